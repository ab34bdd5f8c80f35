/*
 * Turns a grid of chosen sectors into a Battle and prepares the tables that battle needs. Part
 * types come first: loadTilesets fills the state's shared table, and fillMap leaves out a part
 * whose type is not in it. fillMap then walks the grid, loads a sector's tiles when it meets one
 * and copies them into the battle, moved by the cell's offset. Walls that may be doors are
 * collected on the way, and linkDoors later joins them into doors. initVisibility sizes its tables
 * from the battle's participants and line-of-sight blocks, so it belongs after both are settled.
 */
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/saturate.h"
#include "framework/strings.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battlelimits.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/losblockbox.h"
#include "game/state/city/organisation.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include <deque>
#include <map>
#include <set>

namespace Vantorel
{

namespace
{

// Both callers put the data's name through isSafeDataName first, because the name becomes part of
// the path unchanged. Without a host the virtual path itself is used.
UString hostPath(const GameState &state, const UString &virtualPath)
{
	return state.host ? state.host->resolvePath(virtualPath) : virtualPath;
}

// Loads the sector's tiles once (through the host's file system); the sector keeps them.
void loadSectorTiles(GameState &state, BattleMapSector &sector)
{
	// The pointer is also set after a failed load, so a sector that could not be read counts as
	// loaded, stays empty and is not tried again until unloadSectorTiles resets it.
	if (sector.tiles)
	{
		LogInfo("Using already-loaded sector tiles \"{0}\"", sector.sectorTilesName);
		return;
	}
	LogInfo("Loading sector tiles \"{0}\"", sector.sectorTilesName);
	// Made before the name is checked: fillMap dereferences the tiles right after this call,
	// whether or not the load worked.
	sector.tiles = std::make_unique<BattleMapSectorTiles>();
	if (!BattleMap::isSafeDataName(sector.sectorTilesName))
	{
		LogError("Sector tiles name \"{0}\" leaves the maps directory: not loaded", sector.sectorTilesName);
		LogError("Failed to load sector tiles \"{0}\"", sector.sectorTilesName);
		return;
	}
	const UString path = hostPath(state, BattleMap::getMapPath() + "/" + sector.sectorTilesName);
	// A failed load may have stored some tiles already; they are replaced by an empty set, so the
	// sector adds no half-read contents to the battle.
	if (!sector.tiles->loadSector(state, path))
	{
		LogError("Failed to load sector tiles \"{0}\"", sector.sectorTilesName);
		*sector.tiles = BattleMapSectorTiles{};
	}
}

// The fire or smoke a feature of the sector stands for: fire lives twice its hazard type's life at
// power 0, smoke its life at power 1, half grown. A damage type missing from the rules places none.
void placeFeatureHazard(GameState &state, Battle &battle, const StateRef<Organisation> &owner,
                        BattleMapPartType::AutoConvert kind, Vec3<int> tile)
{
	const bool fire = kind == BattleMapPartType::AutoConvert::Fire;
	const UString id = fire ? "DAMAGETYPE_INCENDIARY" : "DAMAGETYPE_SMOKE";
	if (!state.damage_types.count(id))
	{
		LogError("No damage type \"{0}\" for the {1} at {2}: none placed", id, fire ? "fire" : "smoke", tile);
		return;
	}
	const StateRef<DamageType> damageType(&state, id);
	// A damage type without a hazard type gives life 0. A lifetime of 30 gives fire 60 and smoke
	// 30.
	const int life = damageType->hazardType ? static_cast<int>(damageType->hazardType->getLifetime(state)) : 0;
	battle.placeHazard(state, owner, {}, damageType, tile, fire ? 2 * life : life, fire ? 0 : 1, fire ? 1 : 2,
	                   false);
}

// A sector's position moved by its cell's offset, in 64 bits (a hostile sector's position near the
// int range cannot overflow): false when the result is not within [0, limit) on every axis.
bool shiftInto(Vec3<int> p, Vec3<int> offset, Vec3<int> limit, Vec3<int> &out)
{
	// The braces widen the position before the addition: 2147483647 moved by 10 becomes 2147483657
	// and is refused instead of wrapping. The limit itself is outside: with offset 20 and limit
	// 30, position 9 lands on 29 and passes, while 10 lands on 30 and fails. On failure the output
	// is left untouched.
	const int64_t x = int64_t{p.x} + offset.x, y = int64_t{p.y} + offset.y, z = int64_t{p.z} + offset.z;
	if (x < 0 || y < 0 || z < 0 || x >= limit.x || y >= limit.y || z >= limit.z)
		return false;
	out = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
	return true;
}

} // namespace

UString BattleMap::getMapPath() { return "maps"; }

// Refuses an empty name, a leading slash or backslash, a colon anywhere and two dots in a row
// anywhere, so even "a..b" fails. Slashes inside the name pass, which allows subdirectories.
bool BattleMap::isSafeDataName(const UString &name)
{
	const std::string &s = name;
	if (s.empty() || s[0] == '/' || s[0] == '\\' || s.find("..") != std::string::npos ||
	    s.find(':') != std::string::npos)
		return false;
	return true;
}

// A battle already filled does not need these tiles, since fillMap copies the blocks and makes its
// own parts. The next fillMap loads them again, including those that failed before.
void BattleMap::unloadSectorTiles()
{
	for (auto &[id, sector] : sectors)
		if (sector)
			sector->tiles.reset();
	LogInfo("Unloaded sector tiles.");
}

// Returns null when the grid or its size in tiles is unusable. Door candidates and guardians are
// appended to the caller's lists. spawnCivilians is written only when a block allows civilians or
// the owner rules them out; otherwise the caller's value stands, so it must be set beforehand.
sp<Battle> BattleMap::fillMap(DoorCandidates &doors, bool &spawnCivilians, const SectorGrid &sec_map, Vec3<int> size,
                              GameState &state, const StateRef<Organisation> &propertyOwner,
                              const StateRef<Organisation> &opponent, std::list<StateRef<Agent>> &agents,
                              Battle::MissionType mission_type,
                              const StateRef<Vehicle> &player_craft, const StateRef<Building> &mission_location_building,
                              const StateRef<Vehicle> &mission_location_vehicle) const
{
	const int64_t cells = size.x > 0 && size.y > 0 && size.z > 0 ? static_cast<int64_t>(size.x) * size.y * size.z : 0;
	if (cells == 0 || static_cast<int64_t>(sec_map.size()) < cells || chunk_size.x <= 0 || chunk_size.y <= 0 ||
	    chunk_size.z <= 0)
	{
		LogError("Map {0}: grid {1} of {2} cells with chunk size {3} cannot be filled", id, size, sec_map.size(),
		         chunk_size);
		return {};
	}
	// Every table of the battle is sized from its tiles: no more than a tile map holds.
	const Vec3<int64_t> tiles{static_cast<int64_t>(size.x) * chunk_size.x, static_cast<int64_t>(size.y) * chunk_size.y,
	                          static_cast<int64_t>(size.z) * chunk_size.z};
	// Tested while the sizes are still 64 bits wide, because the battle's own size is narrowed to
	// int below.
	if (!TileMap::sizeHoldsTiles(tiles))
	{
		LogError("Map {0}: grid {1} with chunk size {2} makes a battle of {3}x{4}x{5} tiles, which is not a map "
		         "of 1 to {6} tiles",
		         id, size, chunk_size, tiles.x, tiles.y, tiles.z, TileMap::maxTileCount);
		return {};
	}
	auto battle = std::make_shared<Battle>();
	battle->currentPlayer = state.getPlayer();
	battle->currentActiveOrganisation = state.getPlayer();
	battle->currentTurn = 1;
	battle->size = Vec3<int>{tiles};
	battle->battle_map = StateRef<BattleMap>(&state, id);
	battle->mission_type = mission_type;
	battle->mission_location_building = mission_location_building;
	battle->mission_location_vehicle = mission_location_vehicle;
	battle->player_craft = player_craft;
	// Seconds to ticks in 64 bits; an interval whose ticks leave the int range is held to it.
	const int64_t reinforcementTicks = int64_t{reinforcementsInterval} * 144;
	if (reinforcementTicks != saturatedInt(reinforcementTicks))
		LogError("Map {0}: reinforcements interval {1} s is out of range, held to {2} ticks", id,
		         reinforcementsInterval, saturatedInt(reinforcementTicks));
	battle->reinforcementsInterval = saturatedInt(reinforcementTicks);
	battle->ticksUntilNextReinforcement = saturatedInt(reinforcementTicks);

	// The highest tile index on each axis, used to recognise the east and south edges: 59 for a
	// battle 60 tiles wide.
	const Vec3<int> last = battle->size - Vec3<int>{1, 1, 1};
	// A direction missing from the map counts as not allowed.
	auto allowed = [](const std::map<MapDirection, bool> &m, MapDirection d) {
		const auto it = m.find(d);
		return it != m.end() && it->second;
	};
	// The list is read in the order north 0, east 1, south 2, west 3. When it is too short, the
	// tile keeps the ground its sector gave it.
	auto exitGround = [&](size_t index, const StateRef<BattleMapPartType> &fallback) {
		if (index >= exit_grounds.size())
		{
			LogError("Map {0} has {1} exit grounds, none at {2}", id, exit_grounds.size(), index);
			return fallback;
		}
		return exit_grounds[index];
	};
	// A part of a type no loaded tileset holds is left out (a sector of another map, a short tileset).
	auto addPart = [&](const StateRef<BattleMapPartType> &type, Vec3<int> t) -> sp<BattleMapPart> {
		if (!state.battle_map_part_types.count(type.id))
		{
			LogError("Map {0}: no tileset holds the part type \"{1}\" at {2}; left out", id, type.id, t);
			return {};
		}
		auto part = std::make_shared<BattleMapPart>();
		part->owner = propertyOwner;
		// Centred on the tile in x and y but at the bottom of its level: tile (3, 4, 1) gives
		// (3.5, 4.5, 1.0).
		part->position = Vec3<float>{t} + Vec3<float>{0.5f, 0.5f, 0.0f};
		part->type = type;
		battle->map_parts.push_back(part);
		return part;
	};
	// What a sector puts outside the battle is left out, with one Error per sector: how many and
	// the first one.
	std::map<UString, std::pair<size_t, Vec3<int>>> outside;
	// Counted by sector name, so a sector used in several cells has one entry. The position kept
	// is the sector's own, before the cell's offset.
	const auto refuse = [&outside](const BattleMapSector &sector, Vec3<int> p) {
		auto &[count, first] = outside[sector.sectorTilesName];
		if (count++ == 0)
			first = p;
	};
	// One larger than the battle, because a block's end may lie exactly on its far edge: in a
	// battle 60 tiles wide the limit is 61, so an end of 60 passes.
	const Vec3<int> blockLimit = battle->size + Vec3<int>{1, 1, 1};
	for (int x = 0; x < size.x; x++)
		for (int y = 0; y < size.y; y++)
			for (int z = 0; z < size.z; z++)
			{
				// x runs fastest, then y, then z, the same order the map generator writes: in a 3
				// × 2 × 1 grid, cell (2, 1, 0) is entry 2 + 3 × 1 = 5.
				const auto &sector = sec_map[static_cast<size_t>(x) + static_cast<size_t>(size.x) *
				                                                         (static_cast<size_t>(y) +
				                                                          static_cast<size_t>(size.y) * z)];
				// A generated grid names a sector only in its origin cell. The other cells a
				// larger sector covers are null, so its tiles are placed once.
				if (!sector)
					continue;
				const Vec3<int> offset{x * chunk_size.x, y * chunk_size.y, z * chunk_size.z};
				loadSectorTiles(state, *sector);
				const auto &tiles = *sector->tiles;
				// The battle's tile of a position of the sector; false (refused) outside the battle.
				auto inBattle = [&](Vec3<int> p, Vec3<int> &t) {
					if (shiftInto(p, offset, battle->size, t))
						return true;
					refuse(*sector, p);
					return false;
				};
				// The list number records the wall's direction, which linkDoors needs to know
				// along which axis a door runs. A part that was left out is not offered as a door.
				auto place = [&](const std::map<Vec3<int>, StateRef<BattleMapPartType>> &layer, int doorList) {
					for (const auto &[p, type] : layer)
					{
						Vec3<int> t{0, 0, 0};
						if (!inBattle(p, t))
							continue;
						auto part = addPart(type, t);
						if (part && doorList >= 0 && type->door)
							doors[static_cast<size_t>(doorList)].push_back({t, part});
					}
				};
				for (const auto &[p, groundType] : tiles.initial_grounds)
				{
					Vec3<int> t{0, 0, 0};
					if (!inBattle(p, t))
						continue;
					StateRef<BattleMapPartType> type = groundType;
					// One closed edge is enough: the corner tile at (0, 0) can be an exit only if
					// both west and north are allowed.
					const bool edgeBlocked = (t.x == 0 && !allowed(allow_exit, MapDirection::West)) ||
					                         (t.y == 0 && !allowed(allow_exit, MapDirection::North)) ||
					                         (t.x == last.x && !allowed(allow_exit, MapDirection::East)) ||
					                         (t.y == last.y && !allowed(allow_exit, MapDirection::South));
					// Both level bounds are included.
					if (t.z >= exit_level_min && t.z <= exit_level_max && !edgeBlocked)
					{
						// Exit positions are given within a chunk in x and y, but by the battle's
						// own level in z: with chunks 10 wide, tile x 23 looks up 3. The north and
						// south edges are tried first, so a corner listed for both takes their
						// ground.
						if ((t.y == 0 || t.y == last.y) && exitsX.count({t.x % chunk_size.x, 0, t.z}))
							type = exitGround(t.y == 0 ? 0 : 2, type);
						else if ((t.x == 0 || t.x == last.x) && exitsY.count({0, t.y % chunk_size.y, t.z}))
							type = exitGround(t.x == 0 ? 3 : 1, type);
					}
					addPart(type, t);
				}
				place(tiles.initial_left_walls, 0);
				place(tiles.initial_right_walls, 1);
				for (const auto &[p, type] : tiles.initial_features)
				{
					Vec3<int> t{0, 0, 0};
					if (!inBattle(p, t))
						continue;
					// Features that stand for fire or smoke leave no part but a hazard of the owner's.
					if (type && type->autoConvert != BattleMapPartType::AutoConvert::None)
					{
						placeFeatureHazard(state, *battle, propertyOwner, type->autoConvert, t);
						continue;
					}
					addPart(type, t);
				}
				// Loot lies where the sector says, of a kind the opponent leaves at that priority.
				static const decltype(tiles.loot_locations) noLoot;
				// Without an opponent the loop runs over an empty list. Both choices are const
				// objects of one type, so neither is copied.
				for (const auto &[p, priority] : opponent ? tiles.loot_locations : noLoot)
				{
					Vec3<int> t{0, 0, 0};
					if (!inBattle(p, t))
						continue;
					// Looked up before the draw, so a priority with nothing to leave uses up no
					// random number and pickRandom is not handed an empty list.
					const auto kinds = opponent->loot.find(priority);
					if (kinds == opponent->loot.end() || kinds->second.empty())
						continue;
					const StateRef<AEquipmentType> lootType = pickRandom(state.rng, kinds->second);
					if (!lootType)
						continue;
					auto equipment = std::make_shared<AEquipment>();
					equipment->type = lootType;
					equipment->armor = lootType->armor;
					// Items that take no separate ammunition start filled to their maximum; the
					// others keep the default of a new item.
					if (lootType->ammo_types.empty())
						equipment->ammo = lootType->max_ammo;
					equipment->ownerOrganisation = opponent;
					battle->addItem(equipment, Vec3<float>{t});
				}
				for (const auto &block : tiles.losBlocks)
				{
					if (!block)
						continue;
					// The cap also bounds the link tables, which grow with the square of the block
					// count. The break ends this sector's blocks only: its guardians and spawn
					// points still follow, and later sectors with blocks meet the cap again.
					if (battle->losBlocks.size() >= BattleLimits::maxLosBlocks)
					{
						LogError("Map {0} has more than {1} line-of-sight blocks: the rest are dropped", id,
						         BattleLimits::maxLosBlocks);
						break;
					}
					Vec3<int> start{0, 0, 0}, end{0, 0, 0};
					// Both corners must fit, or the whole block is refused and counted once, by
					// its start.
					if (!shiftInto(block->start, offset, blockLimit, start) ||
					    !shiftInto(block->end, offset, blockLimit, end))
					{
						refuse(*sector, block->start);
						continue;
					}
					// Copied because the sector keeps its loaded tiles: moving the original would
					// shift it again for the next cell or battle that uses the sector.
					auto copy = std::make_shared<BattleMapSector::LineOfSightBlock>(*block);
					copy->start = start;
					copy->end = end;
					// In a base defence, blocks keep their spawn priority wherever they lie and do
					// not turn civilians on.
					if (mission_type != Battle::MissionType::BaseDefense)
					{
						// Tested first, so a player block that also allows civilians skips the
						// edge test below and keeps its priority.
						if (copy->spawn_type == SpawnType::Civilian || copy->also_allow_civilians)
							spawnCivilians = true;
						else if (copy->spawn_type == SpawnType::Player && copy->spawn_priority > 0)
						{
							// Here the upper bound is excluded: levels 0 to 1 admit level 0 alone.
							const bool level =
							    copy->start.z >= entrance_level_min && copy->start.z < entrance_level_max;
							// A block touches the west or north edge when it starts at 0, and the
							// east or south edge when its end equals the battle's size.
							const bool edge = (copy->start.x == 0 && allowed(allow_entrance, MapDirection::West)) ||
							                  (copy->start.y == 0 && allowed(allow_entrance, MapDirection::North)) ||
							                  (copy->end.x == battle->size.x &&
							                   allowed(allow_entrance, MapDirection::East)) ||
							                  (copy->end.y == battle->size.y &&
							                   allowed(allow_entrance, MapDirection::South));
							// The block loses its priority but stays in the battle, since line of
							// sight still needs it.
							if (!level || !edge)
								copy->spawn_priority = 0;
						}
					}
					battle->losBlocks.push_back(copy);
				}
				// Guardians stand on their own tiles; their agents exist for this battle only.
				for (const auto &[type, positions] : tiles.guardianLocations)
					for (const auto &p : positions)
					{
						Vec3<int> t{0, 0, 0};
						if (!inBattle(p, t))
							continue;
						// Recorded before the agent is made, so the tile remains a spawn point
						// even if no guardian can be created.
						battle->spawnLocations[type].push_back(t);
						auto agent = state.agent_generator.createAgent(state, propertyOwner, type);
						if (!agent)
						{
							LogError("Map {0}: no guardian of type \"{1}\" could be made", id, type.id);
							continue;
						}
						agent->destroyAfterBattle = true;
						agents.push_back(agent);
					}
				// These belong to the sector itself, not to its loaded tiles, so they are used
				// even when the tiles failed to load.
				for (const auto &[type, positions] : sector->spawnLocations)
					for (const auto &p : positions)
					{
						Vec3<int> t{0, 0, 0};
						if (inBattle(p, t))
							battle->spawnLocations[type].push_back(t);
					}
			}
	for (const auto &[name, refused] : outside)
		LogError("Sector \"{0}\" puts {1} parts, items, blocks or spawn points outside the battle (the first at {2}); "
		         "left out",
		         name, refused.first, refused.second);
	// Comes after the walk so that it overrides whatever the blocks allowed: property of an owner
	// hostile to the player has no civilians, unless the owner is the aliens.
	if (propertyOwner && state.getPlayer() && propertyOwner->isRelatedTo(state.getPlayer()) ==
	                                              Organisation::Relation::Hostile &&
	    propertyOwner != state.getAliens())
		spawnCivilians = false;
	return battle;
}

// Joins candidates on neighbouring tiles into doors by a flood fill. Parts are taken out of the
// lists as they join, so a part belongs to one door and both lists end empty. With a null battle
// they are left as they were.
void BattleMap::linkDoors(const sp<Battle> &battle, DoorCandidates &doors, GameState &state)
{
	if (!battle)
		return;
	// With two doors present, numbering starts at 3; the loop below passes over identifiers
	// already in use.
	int next = static_cast<int>(battle->doors.size()) + 1;
	for (int list = 0; list < 2; list++)
	{
		auto &candidates = doors[static_cast<size_t>(list)];
		while (!candidates.empty())
		{
			auto door = std::make_shared<BattleDoor>();
			UString doorId;
			do
				doorId = UString{"BATTLEDOOR_"} + UString{std::to_string(next++)};
			while (battle->doors.count(doorId));
			door->id = doorId;
			door->operational = true;
			door->right = list == 1;
			door->doorSound = state.battle_common_sample_list ? state.battle_common_sample_list->door : nullptr;
			battle->doors[doorId] = door;
			StateRef<BattleDoor> ref(&state, doorId);
			// The reference is handed its object directly, so the parts can reach the door without
			// a lookup through the state.
			ref.obj = door;
			std::deque<Vec3<int>> queue{candidates.front().first};
			// The door's position is the centre of the tile it was started from, not the middle of
			// the whole door.
			door->position = Vec3<float>{candidates.front().first} + Vec3<float>{0.5f, 0.5f, 0.5f};
			std::set<Vec3<int>> visited;
			while (!queue.empty())
			{
				const Vec3<int> t = queue.front();
				queue.pop_front();
				// Several neighbours may queue the same tile; the candidates are searched only on
				// its first visit.
				if (!visited.insert(t).second)
					continue;
				bool found = false;
				// The scan does not stop at the first match, because several parts can share a
				// tile and all of them join the door.
				for (auto it = candidates.begin(); it != candidates.end();)
				{
					if (it->first != t)
					{
						++it;
						continue;
					}
					found = true;
					auto &part = it->second;
					part->door = ref;
					door->mapParts.push_back(part);
					// The part with the longest animation decides: parts with 4 and 6 frames give
					// a door of 6.
					if (part->type)
						door->animationFrameCount =
						    std::max(door->animationFrameCount, static_cast<int>(part->type->animation_frames.size()));
					it = candidates.erase(it);
				}
				// The fill spreads only from tiles that held a candidate, so a gap of one tile
				// separates two doors.
				if (!found)
					continue;
				// Left walls continue along y and right walls along x. Left-wall candidates at y
				// 3, 4 and 6 on the same x and level make two doors, one of 3 and 4 and one of 6.
				if (list == 0)
				{
					queue.push_back(t + Vec3<int>{0, 1, 0});
					queue.push_back(t + Vec3<int>{0, -1, 0});
				}
				else
				{
					queue.push_back(t + Vec3<int>{1, 0, 0});
					queue.push_back(t + Vec3<int>{-1, 0, 0});
				}
				queue.push_back(t + Vec3<int>{0, 0, 1});
				queue.push_back(t + Vec3<int>{0, 0, -1});
			}
		}
	}
}

// A block's index in losBlocks is its index in these tables, so adding, removing or reordering
// blocks afterwards would make them disagree. Organisations that join the participants later get
// no tables from here.
void BattleMap::initVisibility(const sp<Battle> &battle)
{
	if (!battle)
		return;
	Battle &b = *battle;
	// Must come before the count is read, because the link tables hold the count squared: 100
	// blocks already need 10000 entries.
	capLosBlocks(b.losBlocks);
	const int64_t tiles = b.size.x > 0 && b.size.y > 0 && b.size.z > 0
	                          ? static_cast<int64_t>(b.size.x) * b.size.y * b.size.z
	                          : 0;
	const size_t n = b.losBlocks.size();
	// Bit tables are made anew rather than assigned: a new one is cleared a word at a time.
	for (const auto &org : b.participants)
	{
		b.visibleTiles[org] = std::vector<bool>(static_cast<size_t>(tiles), false);
		b.visibleBlocks[org].assign(n, false);
		b.visibleUnits[org].clear();
	}
	b.linkNeedsUpdate = std::vector<bool>(n * n, false);
	b.blockNeedsUpdate.assign(n, true);
	b.linkAvailable = std::vector<bool>(n * n, false);
	for (size_t i = 0; i < n; i++)
		for (size_t j = 0; j < n; j++)
		{
			// Null blocks keep their index but get no links, and no block is linked to itself.
			if (i == j || !b.losBlocks[i] || !b.losBlocks[j])
				continue;
			const auto &a = *b.losBlocks[i];
			const auto &c = *b.losBlocks[j];
			bool overlap = true;
			// Boxes are widened by one on both sides, so blocks link even across a gap of one
			// tile. If one ends at 10, another starting at 11 passes (10 < 11), while one starting
			// at 12 does not (11 < 11).
			for (int axis = 0; axis < 3; axis++)
				overlap = overlap && a.start[axis] - 1 < c.end[axis] + 1 && c.start[axis] - 1 < a.end[axis] + 1;
			if (overlap)
			{
				b.linkAvailable[i * n + j] = true;
				b.linkAvailable[j * n + i] = true;
			}
		}
	for (int k = 0; k < 4; k++)
	{
		const auto kind = static_cast<BattleUnitType>(k);
		b.blockAvailable[kind].assign(n, false);
		b.blockCenterPos[kind].assign(n, Vec3<int>{0, 0, 0});
		b.linkCost[kind].assign(n * n, -1);
	}
}

// Part types are shared through the state, so one list of tilesets is loaded at a time. A tileset
// that fails is logged and skipped, and the rest still load.
void BattleMap::loadTilesets(GameState &state) const
{
	if (!state.battle_map_part_types.empty())
	{
		// The names must match in order too; the same tilesets in another order are loaded anew.
		if (state.loaded_tilesets == tilesets)
		{
			LogInfo("Tilesets are already loaded.");
			return;
		}
		// What is loaded came from other tilesets (another map's battle): this map's replace them.
		unloadTilesets(state);
	}
	// Set after unloadTilesets, which clears it. It holds the names asked for, including those
	// that fail below, so a failed one is not retried while other part types remain loaded.
	state.loaded_tilesets = tilesets;
	for (const auto &name : tilesets)
	{
		const UString virtualPath = UString{"tilesets/"} + name;
		LogInfo("Loading tileset \"{0}\" from \"{1}\"", name, virtualPath);
		BattleMapTileset tileset;
		if (!BattleMap::isSafeDataName(name))
		{
			LogError("Tileset name \"{0}\" leaves the tilesets directory: not loaded", name);
			LogError("Failed to load tileset \"{0}\" from \"{1}\"", name, virtualPath);
			continue;
		}
		if (!tileset.loadTileset(state, hostPath(state, virtualPath)))
		{
			LogError("Failed to load tileset \"{0}\" from \"{1}\"", name, virtualPath);
			continue;
		}
		int added = 0;
		for (auto &[typeId, type] : tileset.map_part_types)
		{
			if (!type)
				continue;
			// The first tileset to bring an identifier wins, so the order of the list matters.
			if (state.battle_map_part_types.count(typeId))
			{
				LogError("Duplicate tile with ID \"{0}\"", typeId);
				continue;
			}
			// What the part leaves when it is destroyed, and how terrain takes damage.
			switch (type->type)
			{
				case BattleMapPartType::Type::LeftWall:
					type->rubbleTypes = rubble_left_wall;
					break;
				case BattleMapPartType::Type::RightWall:
					type->rubbleTypes = rubble_right_wall;
					break;
				case BattleMapPartType::Type::Ground:
					// Ground leaves the same rubble as a feature, but it alone also gets a ground
					// type to become when destroyed.
					type->rubbleTypes = rubble_feature;
					type->destroyedGroundType = destroyed_ground_tile;
					break;
				case BattleMapPartType::Type::Feature:
					type->rubbleTypes = rubble_feature;
					break;
			}
			type->damageModifier = StateRef<DamageModifier>(&state, UString{"DAMAGEMODIFIER_TERRAIN_1_"});
			// The part's walking and drop sounds are the common lists' entries at its sound index;
			// an index past them is reported here, once, and the part makes no sound.
			if (const auto &samples = state.battle_common_sample_list; samples && type->sfxIndex != -1)
			{
				// A negative index becomes a huge number here, so its sign is tested separately
				// below. The index must exist in both lists: with 20 walking sounds, 19 can pass
				// and 20 cannot.
				const auto index = static_cast<size_t>(type->sfxIndex);
				if (type->sfxIndex < 0 || index >= samples->walkSounds.size() ||
				    index >= samples->objectDropSounds.size())
				{
					LogError("Map part type \"{0}\": sound index {1} is past the {2} walking sounds", typeId,
					         type->sfxIndex, samples->walkSounds.size());
					type->sfxIndex = -1;
				}
			}
			state.battle_map_part_types[typeId] = type;
			added++;
		}
		LogInfo("Loaded {0} tiles from tileset \"{1}\"", added, name);
	}
}

// Part types can refer to one another, and a resolved reference holds its object. Clearing them
// breaks rings that would otherwise keep types alive after the table is emptied.
void BattleMapPartType::destroy()
{
	damaged_map_part.clear();
	alternative_map_part.clear();
	rubbleTypes.clear();
	destroyedGroundType.clear();
}

void BattleMap::unloadTilesets(GameState &state)
{
	// Done before the table is cleared, while the types can still be reached through it.
	for (auto &[id, type] : state.battle_map_part_types)
	{
		if (type)
			type->destroy();
	}
	state.battle_map_part_types.clear();
	state.loaded_tilesets.clear();
	// The maps' own references hold what they resolved to: dropped, so that the next load's
	// part types are the ones they name.
	for (const auto &[id, map] : state.battle_maps)
	{
		if (!map)
			continue;
		// Only the resolved object is dropped. The identifier stays, so the reference can find the
		// new type of that name after the next load.
		map->destroyed_ground_tile.obj.reset();
		// The list holds pointers because a braced list of the containers would hold copies, and
		// resetting those would leave the map's own references as they were.
		for (auto *list : {&map->rubble_left_wall, &map->rubble_right_wall, &map->rubble_feature, &map->exit_grounds})
			for (auto &ref : *list)
				ref.obj.reset();
	}
	LogInfo("Unloaded all tilesets.");
}

} // namespace Vantorel
