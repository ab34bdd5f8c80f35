#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/city/mapdirection.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class Agent;
class Base;
class BattleMapPart;
class BattleMapPartType;
class Building;
class GameState;
class Vehicle;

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

	// ---- battlemap_generate.cpp: sectors arranged into a grid ----
	// The size step of one generation attempt: one cell smaller, as designed, one or two larger.
	enum class GenerationSize
	{
		Smaller = 0,
		Normal = 1,
		Larger = 2,
		MuchLarger = 3
	};
	// A grid of sector cells, x + size.x·(y + size.y·z); a sector stands at its origin cell only.
	using SectorGrid = std::vector<sp<BattleMapSector>>;
	// Door parts found while filling, by tile: [0] left walls, [1] right walls.
	using DoorCandidates = std::array<std::list<std::pair<Vec3<int>, sp<BattleMapPart>>>, 2>;
	// The most cells a grid may have (a map asking for more is refused with an error).
	static constexpr int64_t maxGridCells = 4096;

	// Arranges the sectors into a full grid; false (with the warnings of each try) when four tries
	// fail. Sizes ≤ 0, sectors of size ≤ 0 and reversed occurrence bounds never place anything.
	bool generateMap(SectorGrid &sec_map, Vec3<int> &size, GameState &state, GenerationSize genSize) const;
	// The player's base in the building as an 8 × 8 × 1 grid of corridor and facility sectors;
	// false with an error when no base stands there. A sector index past the sectors leaves the
	// cell empty with an error.
	bool generateBase(SectorGrid &sec_map, Vec3<int> &size, GameState &state,
	                  const StateRef<Building> &building) const;
	// Places the sector at a random free origin (shifting the placed ones towards a corner when
	// allowed and nothing is free); false when it cannot.
	static bool placeSector(GameState &state, SectorGrid &sec_map, const Vec3<int> &size,
	                        const sp<BattleMapSector> &sector, bool allowShifting, bool invertX, bool invertY);
	// Whether a placed sector covers the cell.
	static bool isCellOccupied(const SectorGrid &sec_map, const Vec3<int> &size, int x, int y, int z);
	// Whether every cell is covered.
	static bool isSectorMapFull(const SectorGrid &sec_map, const Vec3<int> &size);
	// The sector of a base cell: 15 + N + 2E + 4S + 8W for a corridor (its corridor neighbours),
	// else N + 2E + 4S + 8W of its facility neighbours; outside 0 … 7 logs an error and gives 0.
	static int getCorridorSectorID(const Base &base, Vec2<int> position);

	// ---- battlemap_fill.cpp: a battle made from a grid ----
	// A new battle of size × chunk_size tiles holding every sector's parts, blocks and spawn
	// points, each moved to its cell; sector tiles are loaded once through the host's file
	// system (a name that climbs out of the maps directory is refused with an error).
	// Each sector's guardians are appended to `agents` (made for the property owner, destroyed
	// after the battle) and their tiles kept as the battle's spawn locations.
	sp<Battle> fillMap(DoorCandidates &doors, bool &spawnCivilians, const SectorGrid &sec_map, Vec3<int> size,
	                   GameState &state, const StateRef<Organisation> &propertyOwner,
	                   const StateRef<Organisation> &opponent, std::list<StateRef<Agent>> &agents,
	                   Battle::MissionType mission_type,
	                   const StateRef<Vehicle> &player_craft, const StateRef<Building> &mission_location_building,
	                   const StateRef<Vehicle> &mission_location_vehicle) const;
	// Joins touching door parts into doors (along y for left walls, x for right walls, and z).
	static void linkDoors(const sp<Battle> &battle, DoorCandidates &doors, GameState &state);
	// Sizes each participant's visibility tables and the block tables for the battle's blocks.
	static void initVisibility(const sp<Battle> &battle);
	// Reads this map's tilesets into the state's map part types (once: part types of other
	// tilesets, left by another map's battle, are unloaded first).
	void loadTilesets(GameState &state) const;
	// Forgets every map part type, and what the maps' references to them had resolved.
	static void unloadTilesets(GameState &state);
	// The directory of the sector archives in the data ("maps").
	static UString getMapPath();
	// Whether a file name from the game's data stays inside its directory: not empty, no "..",
	// not absolute, no drive letter.
	static bool isSafeDataName(const UString &name);
	// Lets every sector drop its tiles.
	void unloadSectorTiles();

	// ---- battlemap_create.cpp: who takes part, and the whole battle ----
	// The most hostile aliens, guards, civilians or base defenders one battle makes or takes.
	static constexpr int maxHostiles = 36;
	// A battle in the building: a base defence ("BATTLEMAP_37base") when it holds the player's
	// base, else a raid or an extermination on the building's own map. `agents` (the player's)
	// grows by every other participant; null counts take the building's own crew and its owner's
	// guards. Empty (with an error) when the building, its map or the base layout is missing.
	static sp<Battle> createBattle(GameState &state, StateRef<Organisation> opponent,
	                               std::list<StateRef<Agent>> &agents,
	                               const std::map<StateRef<AgentType>, int> *aliens, const int *guards,
	                               const int *civilians, StateRef<Vehicle> player_craft,
	                               StateRef<Building> building);
	// A UFO recovery at the craft on its type's map; null aliens take the type's downed crew.
	// Empty (with an error) when the craft or its map is missing.
	static sp<Battle> createBattle(GameState &state, StateRef<Organisation> opponent,
	                               std::list<StateRef<Agent>> &agents,
	                               const std::map<StateRef<AgentType>, int> *aliens, StateRef<Vehicle> player_craft,
	                               StateRef<Vehicle> target_craft);
	// Up to four generation attempts (the first whose map passes the initial check, else the
	// last one made), then doors, units and squads, visibility and the unit packs; the player
	// turns hostile (-100) to the opponent. Empty, with an error, when no attempt made a battle
	// (the map's sectors never arrange or fill) or a base defence finds no base.
	sp<Battle> buildBattle(GameState &state, StateRef<Organisation> propertyOwner, StateRef<Organisation> opponent,
	                       std::list<StateRef<Agent>> &agents, StateRef<Vehicle> player_craft,
	                       Battle::MissionType mission_type, StateRef<Building> mission_location_building,
	                       StateRef<Vehicle> mission_location_vehicle);
	// The participants (the player first), a unit for every agent (civilians only when they may
	// spawn; the others are deleted) and each side's squads: threes first while the side has at
	// most 18 units, then up to six each.
	static void fillSquads(const sp<Battle> &battle, bool spawnCivilians, GameState &state,
	                       std::list<StateRef<Agent>> &agents);

	static constexpr std::string_view schemaName = "BattleMap";
	template <typename B = BattleMap> static constexpr auto serializedMembers()
	{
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
