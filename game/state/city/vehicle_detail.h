#pragma once

// Small shared steps of the vehicle behaviour files; not part of the vehicle's interface.

#include "framework/rng.h"
#include "game/state/tilecell.h"
#include "framework/strings.h"
#include "framework/vec.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantorel::VehicleDetail
{

// Ticks a cloaking and a teleporting fitting take to charge (the vehicle's step counts up to them).
constexpr unsigned int cloakChargeTicks = 216;
constexpr unsigned int teleportChargeTicks = 4320;

// A reference to the vehicle (resolved; empty when the vehicle is not held by a shared pointer).
inline StateRef<Vehicle> refTo(GameState &state, Vehicle &v)
{
	auto self = v.weak_from_this().lock();
	return self ? StateRef<Vehicle>(&state, self) : StateRef<Vehicle>(&state);
}

inline bool isPlayer(const GameState &state, const StateRef<Organisation> &owner)
{
	return owner && owner == state.getPlayer();
}

inline bool isAliens(const GameState &state, const StateRef<Organisation> &owner)
{
	return owner && owner == state.getAliens();
}

inline bool isGround(const Vehicle &v) { return v.type && v.type->isGround(); }

using Vantorel::toInt;
using Vantorel::toTile;

// The heading (0 north, clockwise) of a horizontal offset; 0 for none.
inline float headingOf(float dx, float dy)
{
	const float len = std::sqrt(dx * dx + dy * dy);
	if (len == 0.0f || !std::isfinite(len))
		return 0.0f;
	float a = std::acos(std::clamp(-dy / len, -1.0f, 1.0f));
	if (std::asin(std::clamp(dx / len, -1.0f, 1.0f)) < 0.0f)
		a = 6.2831855f - a;
	return a;
}

// A uniform draw in [a, b] from the game's generator, the bounds taken in either order (a
// building's bounds from bad data may be inverted).
inline int randomBetweenEither(GameState &state, int a, int b)
{
	return randBoundsInclusive<int32_t>(state.rng, std::min(a, b), std::max(a, b));
}

// The city map the vehicle is in; null when its city has none.
inline TileMap *mapOf(const Vehicle &v)
{
	auto c = v.city.getSp();
	return c ? c->map.get() : nullptr;
}

// The tile of the vehicle's tile object (its position's tile when the object has none).
inline Vec3<int> tileOf(const Vehicle &v)
{
	if (v.tileObject && v.tileObject->getOwningTile())
		return v.tileObject->getOwningTile()->position;
	return toTile(v.position);
}

// Whether the tile holds standing scenery.
inline bool holdsScenery(const Tile *tile) { return tile && tile->presentScenery; }

} // namespace Vantorel::VehicleDetail
