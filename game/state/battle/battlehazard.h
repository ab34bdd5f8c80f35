#pragma once

#include "framework/vec.h"
#include "game/state/creationorder.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <memory>
#include <string_view>
#include <tuple>

namespace Vantorel
{

class BattleUnit;
class GameState;
class TileMap;
class TileObjectBattleHazard;
class DamageType;
class HazardType;
class Organisation;

// Fire, smoke or gas lying on a tile of the battle map: it lives, animates, hurts what is on its
// tile at a steady pulse and spreads. Default-constructed (for loading) at the origin with zero
// numbers and empty references.
class BattleHazard : public std::enable_shared_from_this<BattleHazard>
{
  public:
	BattleHazard() = default;
	// A hazard of the damage type (its hazard type copied), a random frame and frame phase; with
	// delayVisibility hidden for the hazard doodad's lifetime × 4 − 16 ticks.
	BattleHazard(GameState &state, StateRef<DamageType> damageType, bool delayVisibility = false);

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

	// ---- battlehazard.cpp (the battle is the state's current battle) ----
	// One battle tick: visibility, animation and (real time) ageing; true when the hazard ended.
	bool update(GameState &state, unsigned int ticks);
	// A turn's ageing in turn-based play (two pulses); true when the hazard ended.
	bool updateTB(GameState &state);
	// The ageing of the ticks: one pulse per 288; true when the hazard ended (and died).
	bool updateInner(GameState &state, unsigned int ticks);
	// Publishes the smoke level to the tile; a change queues a vision refresh.
	void updateTileVisionBlock(GameState &state);
	// One spreading attempt to the neighbouring tiles.
	void grow(GameState &state);
	// Tries to put (or refresh) a hazard on a neighbouring tile; true when it did.
	bool expand(GameState &state, const TileMap &map, Vec3<int> to, unsigned int ttl, bool fireSmoke);
	// Hurts (or burns) what lies on the tile.
	void applyEffect(GameState &state);
	// Leaves the map; a fire with leaveSmoke leaves smoke behind.
	void die(GameState &state, bool leaveSmoke = true);
	// die, then leaves the battle's hazards.
	void dieAndRemove(GameState &state, bool leaveSmoke = true);

	static constexpr std::string_view schemaName = "BattleHazard";
	template <typename H = BattleHazard> static constexpr auto serializedMembers()
	{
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
