#pragma once

#include "framework/vec.h"
#include "game/state/creationorder.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class BattleUnit;
class DamageType;
class GameState;
class Organisation;
class TileMap;

// Orders pairs of a tile and a value by tile (x, y, z), then by value.
struct TilePairOrder
{
	template <typename A, typename B> bool operator()(const std::pair<A, B> &a, const std::pair<A, B> &b) const
	{
		const std::less<A> lessA;
		if (lessA(a.first, b.first))
			return true;
		if (lessA(b.first, a.first))
			return false;
		return std::less<B>()(a.second, b.second);
	}
};

// An explosion spreading over the battle map tile by tile, losing power with every step and at
// every wall, floor and feature in its way. Default-constructed (for loading) with zero numbers,
// every flag false and every container and reference empty.
class BattleExplosion : public std::enable_shared_from_this<BattleExplosion>
{
  public:
	BattleExplosion() = default;
	// A blast at the tile: its first expansion in 8 ticks, the origin the one tile to expand.
	BattleExplosion(Vec3<int> position, StateRef<DamageType> damageType, int power, int depletionRate,
	                bool damageInTheEnd, StateRef<Organisation> ownerOrganisation, StateRef<BattleUnit> ownerUnit);

	Vec3<int> position{0, 0, 0};
	int power = 0;
	int ticksUntilExpansion = 0;
	std::vector<std::set<std::pair<Vec3<int>, Vec2<int>>, TilePairOrder>> locationsToExpand;
	std::set<Vec3<int>> locationsVisited;
	bool damageInTheEnd = false;
	std::set<std::pair<Vec3<int>, int>, TilePairOrder> locationsToDamage;
	StateRef<DamageType> damageType;
	int depletionRate = 0;
	StateRef<BattleUnit> ownerUnit;
	StateRef<Organisation> ownerOrganisation;
	std::set<StateRef<BattleUnit>> affectedUnits;
	// Not saved: where the explosion stands in the order of the battle's explosions.
	CreationSequence creationSequence;

	// ---- battleexplosion.cpp (the battle is the state's current battle; none does nothing) ----
	// Counts the ticks down; every 8 ticks one expansion; dies when nothing is left to expand.
	void update(GameState &state, unsigned int ticks);
	// One expansion step: two sub-steps over the tiles due.
	void expand(GameState &state);
	// Carries the blast from a tile to a neighbour with the power, through what blocks it.
	void expandInto(GameState &state, TileMap &map, Vec3<int> from, Vec3<int> to, int power);
	// Hurts one tile: hazards, map parts, items and units (each unit once per explosion).
	void damage(GameState &state, TileMap &map, Vec3<int> position, int power);
	// Leaves the battle's explosions (held until the end of the call), then deals the damage kept
	// for the end and wakes the hazards of the tiles visited.
	void die(GameState &state);

	static constexpr std::string_view schemaName = "BattleExplosion";
	template <typename E = BattleExplosion> static constexpr auto serializedMembers()
	{
		return std::tuple{member("position", &E::position),
		                  member("power", &E::power),
		                  member("ticksUntilExpansion", &E::ticksUntilExpansion),
		                  member("locationsToExpand", &E::locationsToExpand),
		                  member("locationsVisited", &E::locationsVisited),
		                  member("damageInTheEnd", &E::damageInTheEnd),
		                  member("locationsToDamage", &E::locationsToDamage),
		                  member("damageType", &E::damageType),
		                  member("depletionRate", &E::depletionRate),
		                  member("ownerUnit", &E::ownerUnit),
		                  member("ownerOrganisation", &E::ownerOrganisation),
		                  member("affectedUnits", &E::affectedUnits)};
	}
};

} // namespace Vantorel
