#pragma once

// Small fixed tables of the battle code, built once and never changed. Each is either a
// constant expression or a function-local static, so that a unit reading it while it starts up
// never sees it unbuilt. Tables held elsewhere:
//   battle map draw layer: battleLayerMap() (game/state/tilemap/tilemap.h);
//   facing index to offset: BattleUnitMission::facingDirections(), the inverse
//   BattleUnitMission::facingIndex() (game/state/battle/battleunit.h).

#include "framework/vec.h"
#include "game/state/shared/unitstate.h"
#include <array>
#include <set>

namespace Vantorel
{

// The eight facings of a battle unit, by facing index 0..7, clockwise from north (y points south).
inline constexpr std::array<Vec2<int>, 8> battleFacingOffsets{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

// The facings as level steps of one tile, in the order of the facing indices.
inline constexpr std::array<Vec3<float>, 8> battlePlanarStepVectors = []
{
	std::array<Vec3<float>, 8> steps{};
	for (std::size_t i = 0; i < steps.size(); i++)
		steps[i] = Vec3<float>{static_cast<float>(battleFacingOffsets[i].x),
		                       static_cast<float>(battleFacingOffsets[i].y), 0.0f};
	return steps;
}();

// The keys the battle and its map give their per-level maps, in the order they are added.
inline constexpr std::array<int, 4> battleDescendingKeys{3, 2, 1, 0};

// The keys the battle screen gives its per-frame map of the current battle, ascending.
inline constexpr std::array<int, 5> battleViewKeys{0, 1, 2, 3, 4};

// The body states a unit can hold as its stance: standing, flying, kneeling and prone.
const std::set<BodyState> &stanceBodyStates();
// The one body state of a unit that is down.
const std::set<BodyState> &downedBodyStates();

} // namespace Vantorel
