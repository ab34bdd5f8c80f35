#pragma once

#include "framework/vec.h"
#include "game/state/creationorder.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <functional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class BattleUnit;
class DamageType;
class Organisation;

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

// An explosion spreading over the battle map. Constructed with zero numbers, every flag false and
// every container and reference empty.
class BattleExplosion
{
  public:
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

	static constexpr std::string_view schemaName = "BattleExplosion";
	static constexpr auto serializedMembers()
	{
		using E = BattleExplosion;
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
