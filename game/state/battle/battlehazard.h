#pragma once

#include "framework/vec.h"
#include "game/state/creationorder.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <string_view>
#include <tuple>

namespace Vantorel
{

class BattleUnit;
class TileObjectBattleHazard;
class DamageType;
class HazardType;
class Organisation;

// Fire, smoke or gas lying on a tile of the battle map. Constructed at the origin with zero
// numbers and empty references.
class BattleHazard
{
  public:
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	StateRef<DamageType> damageType;
	StateRef<HazardType> hazardType;
	int power = 0;
	unsigned int lifetime = 0;
	unsigned int age = 0;
	unsigned int frame = 0;
	unsigned int ticksUntilVisible = 0;
	unsigned int frameChangeTicksAccumulated = 0;
	unsigned int nextUpdateTicksAccumulated = 0;
	StateRef<Organisation> ownerOrganisation;
	StateRef<BattleUnit> ownerUnit;
	// Not saved: where the hazard stands in the order of the battle's hazards.
	CreationSequence creationSequence;

	// Not saved: the hazard's tile object; empty while off the map.
	sp<TileObjectBattleHazard> tileObject;

	static constexpr std::string_view schemaName = "BattleHazard";
	static constexpr auto serializedMembers()
	{
		using H = BattleHazard;
		return std::tuple{member("position", &H::position),
		                  member("damageType", &H::damageType),
		                  member("hazardType", &H::hazardType),
		                  member("power", &H::power),
		                  member("lifetime", &H::lifetime),
		                  member("age", &H::age),
		                  member("frame", &H::frame),
		                  member("ticksUntilVisible", &H::ticksUntilVisible),
		                  member("frameChangeTicksAccumulated", &H::frameChangeTicksAccumulated),
		                  member("nextUpdateTicksAccumulated", &H::nextUpdateTicksAccumulated),
		                  member("ownerOrganisation", &H::ownerOrganisation),
		                  member("ownerUnit", &H::ownerUnit)};
	}
};

} // namespace Vantorel
