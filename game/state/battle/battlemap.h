#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/city/mapdirection.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class BattleMapPartType;

// One kind of battle map: its sector grid, entrances and exits, the tilesets it uses, the part
// types that replace destroyed ones, and its sectors. Held in the game state's "battle_maps",
// one document per map. Constructed empty.
class BattleMap : public StateObject<BattleMap>
{
  public:
	UString id;
	// Size of one sector cell in tiles.
	Vec3<int> chunk_size{0, 0, 0};
	Vec3<int> max_battle_size{0, 0, 0};
	std::map<MapDirection, bool> allow_entrance;
	std::map<MapDirection, bool> allow_exit;
	int entrance_level_min = 0;
	int entrance_level_max = 0;
	int exit_level_min = 0;
	int exit_level_max = 0;
	std::set<Vec3<int>> exitsX;
	std::set<Vec3<int>> exitsY;
	int reinforcementsInterval = 0;
	// Names of the tilesets to load.
	std::list<UString> tilesets;
	StateRef<BattleMapPartType> destroyed_ground_tile;
	std::vector<StateRef<BattleMapPartType>> rubble_left_wall;
	std::vector<StateRef<BattleMapPartType>> rubble_right_wall;
	std::vector<StateRef<BattleMapPartType>> rubble_feature;
	std::vector<StateRef<BattleMapPartType>> exit_grounds;
	StateRefMap<BattleMapSector> sectors;

	static constexpr std::string_view schemaName = "BattleMap";
	static constexpr auto serializedMembers()
	{
		using B = BattleMap;
		return std::tuple{member("id", &B::id),
		                  member("chunk_size", &B::chunk_size),
		                  member("max_battle_size", &B::max_battle_size),
		                  member("allow_entrance", &B::allow_entrance),
		                  member("allow_exit", &B::allow_exit),
		                  member("entrance_level_min", &B::entrance_level_min),
		                  member("entrance_level_max", &B::entrance_level_max),
		                  member("exit_level_min", &B::exit_level_min),
		                  member("exit_level_max", &B::exit_level_max),
		                  member("exitsX", &B::exitsX),
		                  member("exitsY", &B::exitsY),
		                  member("reinforcementsInterval", &B::reinforcementsInterval),
		                  member("tilesets", &B::tilesets),
		                  member("destroyed_ground_tile", &B::destroyed_ground_tile),
		                  member("rubble_left_wall", &B::rubble_left_wall),
		                  member("rubble_right_wall", &B::rubble_right_wall),
		                  member("rubble_feature", &B::rubble_feature),
		                  member("exit_grounds", &B::exit_grounds),
		                  member("sectors", &B::sectors)};
	}
};

template <> struct StateObjectTraits<BattleMap>
{
	static constexpr std::string_view prefix = "BATTLEMAP_";
	static constexpr std::string_view typeName = "BattleMap";
	static constexpr std::string_view lookupMessage = "No battle_map matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "battle_maps".
	static const StateRefMap<BattleMap> *holder(const GameState &state);
};

} // namespace Vantorel
