#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/organisation.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class AgentType;
class BattleMapPartType;
class BattleMapSectorTiles;
class GameState;
class SerializationNode;
template <typename T> struct Codec;

// Who may be placed in a block of tiles when a battle begins.
enum class SpawnType
{
	Player = 0,
	Enemy = 1,
	Civilian = 2
};

template <> struct EnumTable<SpawnType>
{
	static constexpr std::string_view typeName = "enum Vantorel::SpawnType";
	static constexpr std::array<std::pair<SpawnType, std::string_view>, 3> values{{
	    {SpawnType::Player, "Player"},
	    {SpawnType::Enemy, "Enemy"},
	    {SpawnType::Civilian, "Civilian"},
	}};
};

// One building block of a battle map: its size in sector cells, how often it occurs, and its
// tiles (kept in an archive of its own named by `sectorTilesName`, loaded on demand). Held in
// its map's `sectors`; owns its tiles alone, so it is not copyable. Constructed with zero
// numbers, an empty name, no tiles and no spawn locations.
class BattleMapSector : public StateObject<BattleMapSector>
{
  public:
	// A block of tiles used for vision, patrols and spawning. Constructed with zero corners and
	// priorities, "Player" and every flag false.
	class LineOfSightBlock
	{
	  public:
		Vec3<int> start{0, 0, 0};
		Vec3<int> end{0, 0, 0};
		int ai_patrol_priority = 0;
		int ai_target_priority = 0;
		SpawnType spawn_type = SpawnType::Player;
		int spawn_priority = 0;
		bool also_allow_civilians = false;
		bool low_priority = false;
		bool spawn_large_units = false;
		bool spawn_walking_units = false;

		static constexpr std::string_view schemaName = "BattleMapSector::LineOfSightBlock";
		template <typename L = LineOfSightBlock> static constexpr auto serializedMembers()
		{
			return std::tuple{member("start", &L::start),
			                  member("end", &L::end),
			                  member("ai_patrol_priority", &L::ai_patrol_priority),
			                  member("ai_target_priority", &L::ai_target_priority),
			                  member("spawn_type", &L::spawn_type),
			                  member("spawn_priority", &L::spawn_priority),
			                  member("also_allow_civilians", &L::also_allow_civilians),
			                  member("low_priority", &L::low_priority),
			                  member("spawn_large_units", &L::spawn_large_units),
			                  member("spawn_walking_units", &L::spawn_walking_units)};
		}
	};

	// Size in sector cells.
	Vec3<int> size{0, 0, 0};
	int occurrence_min = 0;
	int occurrence_max = 0;
	// Name of the sector's tile archive.
	UString sectorTilesName;
	// The sector's tiles, owned by the sector alone (compared by address).
	up<BattleMapSectorTiles> tiles;
	// Where units of an agent type may be placed.
	std::map<StateRef<AgentType>, std::list<Vec3<int>>> spawnLocations;

	BattleMapSector();
	~BattleMapSector() override;
	BattleMapSector(const BattleMapSector &) = delete;
	BattleMapSector &operator=(const BattleMapSector &) = delete;

	static constexpr std::string_view schemaName = "BattleMapSector";
	template <typename S = BattleMapSector> static constexpr auto serializedMembers()
	{
		return std::tuple{member("size", &S::size),
		                  member("occurrence_min", &S::occurrence_min),
		                  member("occurrence_max", &S::occurrence_max),
		                  member("sectorTilesName", &S::sectorTilesName),
		                  member("tiles", &S::tiles),
		                  member("spawnLocations", &S::spawnLocations)};
	}
};

// Sectors are held by their battle map, not by the game state: no look-up finds them.
template <> struct StateObjectTraits<BattleMapSector>
{
	static constexpr std::string_view prefix = "BATTLEMAPSECTOR_";
	static constexpr std::string_view typeName = "BattleMapSector";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// Always null: the sectors live in their map's `sectors`.
	static const StateRefMap<BattleMapSector> *holder(const GameState &state);
};

// The tile content of a sector: its line-of-sight blocks, loot and guardian positions and the
// part type at each tile of each layer. Kept in an archive of its own (root "mapsector").
class BattleMapSectorTiles
{
  public:
	std::list<sp<BattleMapSector::LineOfSightBlock>> losBlocks;
	std::map<Vec3<int>, Organisation::LootPriority> loot_locations;
	std::map<StateRef<AgentType>, std::list<Vec3<int>>> guardianLocations;
	// Part type per tile position, one map per layer.
	std::map<Vec3<int>, StateRef<BattleMapPartType>> initial_grounds;
	std::map<Vec3<int>, StateRef<BattleMapPartType>> initial_left_walls;
	std::map<Vec3<int>, StateRef<BattleMapPartType>> initial_right_walls;
	std::map<Vec3<int>, StateRef<BattleMapPartType>> initial_features;

	// Reads the sector archive at the host path over these tiles; an archive that cannot be
	// opened logs "Failed to read BattleMapSectorTiles \"{0}\"" at Info and gives false, a bad
	// document logs "Serialization failed" and gives false (what was read before stays).
	bool loadSector(const GameState &state, const UString &path);

	static constexpr std::string_view schemaName = "BattleMapSectorTiles";
	template <typename T = BattleMapSectorTiles> static constexpr auto serializedMembers()
	{
		return std::tuple{member("losBlocks", &T::losBlocks),
		                  member("loot_locations", &T::loot_locations),
		                  member("guardianLocations", &T::guardianLocations),
		                  member("initial_grounds", &T::initial_grounds),
		                  member("initial_left_walls", &T::initial_left_walls),
		                  member("initial_right_walls", &T::initial_right_walls),
		                  member("initial_features", &T::initial_features)};
	}
};

// A sector's tiles as stored: read and written like any sole-owner pointer (a new default object
// when absent, written against the reference's tiles or a default), but equal only when both
// sectors hold the very same tiles or none, so a sector that holds tiles always counts as changed.
template <> struct Codec<std::unique_ptr<BattleMapSectorTiles>>
{
	// Nothing for a null node; bad input throws SerializationException (tiles read so far stay).
	static void read(const GameState *state, SerializationNode *node, std::unique_ptr<BattleMapSectorTiles> &value);
	// Nothing for empty tiles.
	static void write(SerializationNode *node, const std::unique_ptr<BattleMapSectorTiles> &value,
	                  const std::unique_ptr<BattleMapSectorTiles> &ref);
	static bool equal(const std::unique_ptr<BattleMapSectorTiles> &a, const std::unique_ptr<BattleMapSectorTiles> &b)
	{
		return a.get() == b.get();
	}
	static std::string form() { return "shared BattleMapSectorTiles"; }
	template <typename W> static void visitChildren(W &w) { w.template visit<BattleMapSectorTiles>(); }
};

} // namespace Vantorel
