// The first placing of a battle's units: preset tiles, then each group of a side on a spawn block
// drawn by priority, then the whole map; facing, posture, modes and time units afterwards.
#include "game/state/battle/battle_unitspawn.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlestatictables.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cstdlib>
#include <list>

namespace Vantorel
{

namespace
{

// The height a block's room is measured for: a small unit standing.
constexpr int spawnRoomHeight = 32;
// Where a unit stands until it is placed.
const Vec3<float> unplaced{-1.0f, -1.0f, -1.0f};

// Stands in for a key with no list, so that candidates can hand out a pointer that is never null.
// It lives at namespace scope because that pointer outlasts the lookup.
const std::vector<std::shared_ptr<SpawnBlock>> noBlocks;

// Null when the agent, its type or the body type is missing, so callers need one check for the
// whole chain.
const AgentBodyType *bodyOf(const BattleUnit &unit)
{
	return unit.agent && unit.agent->type && unit.agent->type->bodyType ? unit.agent->type->bodyType.operator->()
	                                                                     : nullptr;
}

int maxHeightOf(const BattleUnit &unit)
{
	const AgentBodyType *body = bodyOf(unit);
	return body ? body->maxHeight : 0;
}

// The unit's AI kind as its morale leaves it: the agent type's own while calm.
AIType aiTypeOf(const BattleUnit &unit)
{
	switch (unit.moraleState)
	{
		case MoraleState::PanicFreeze:
			return AIType::PanicFreeze;
		case MoraleState::PanicRun:
			return AIType::PanicRun;
		case MoraleState::Berserk:
			return AIType::Berserk;
		case MoraleState::Normal:
			break;
	}
	// A calm unit without an agent or type counts as None, which placeInBlock treats like a loner.
	return unit.agent && unit.agent->type ? unit.agent->type->aiType : AIType::None;
}

// Whether the unit may take the tile: it fits there and flies or can stand there.
bool canTake(const Tile &tile, const BattleUnit &unit)
{
	const bool large = unit.isLarge();
	return tile.getPassable(large, maxHeightOf(unit)) && (unit.canFly() || tile.getCanStand(large));
}

// The tiles a unit standing on the tile covers: a large unit the 2 × 2 block ending there.
std::vector<Vec3<int>> footprint(Vec3<int> tile, bool large)
{
	if (!large)
		return {tile};
	// A large unit on {5, 7, 2} covers {4, 6, 2}, {4, 7, 2}, {5, 6, 2} and {5, 7, 2}: one level
	// only, and x and y must be at least 1 to stay on the map.
	return {{tile.x - 1, tile.y - 1, tile.z}, {tile.x - 1, tile.y, tile.z}, {tile.x, tile.y - 1, tile.z}, tile};
}

// Units that are placed together, taken from the front of the list as each finds a tile. The flags
// are true as soon as one member needs them, so blocks are chosen for the most demanding unit.
struct SpawnGroup
{
	std::list<sp<BattleUnit>> units;
	bool needsGround = false;
	bool hasLarge = false;
	bool asCivilians = false;
	int spawnType = 0;
};

// One run of the spawn. It keeps references to the state, the battle and its map, so the battle
// must have a map before this is constructed.
class UnitSpawn
{
  public:
	UnitSpawn(GameState &state, Battle &battle) : state(state), battle(battle), map(*battle.map) {}

	void run();

  private:
	// Sets the position and marks the covered tiles, but does not touch the sets of the spawn
	// blocks: placeInBlock trims those itself.
	void placeAt(BattleUnit &unit, Tile &tile)
	{
		const bool large = unit.isLarge();
		unit.position = tile.getRestingPosition(large);
		for (const auto &t : footprint(tile.position, large))
			taken.insert(t);
	}
	// Places units of the group in the block around one drawn tile; how many it placed.
	int placeInBlock(SpawnGroup &group, SpawnBlock &block);
	// The whole map, x outermost, then y, then z; false when units are left.
	bool placeAnywhere(SpawnGroup &group);
	void placeGroup(SpawnGroup &group);
	void settle(BattleUnit &unit);

	GameState &state;
	Battle &battle;
	TileMap &map;
	SpawnFiling filing;
	// Tiles a unit placed by this spawn stands on (the whole-map scan puts nobody else there).
	std::set<Vec3<int>> taken;
	bool mapTooSmall = false;
};

// Searches growing squares around the drawn tile, on that tile's level. The group must not be
// empty. A result of 0 tells placeGroup to drop the block.
int UnitSpawn::placeInBlock(SpawnGroup &group, SpawnBlock &block)
{
	auto &room = block.positions[group.needsGround];
	if (room.empty())
		return 0;
	const Vec3<int> origin = pickRandom(state.rng, room);
	int placed = 0;
	for (int r = 0;; r++)
	{
		// The start is inside the block and the end is not, hence < against >=. The search stops
		// once the square has passed all four sides: for a block from 0 to 10 in x and y and an
		// origin at 3, 4, that is at r = 7.
		if (origin.x - r < block.start.x && origin.y - r < block.start.y && origin.x + r >= block.end.x &&
		    origin.y + r >= block.end.y)
			return placed;
		// The full square is walked again for each r, not just its rim, so a tile that refused one
		// unit can still serve the next.
		for (int x = origin.x - r; x <= origin.x + r; x++)
			for (int y = origin.y - r; y <= origin.y + r; y++)
			{
				const Vec3<int> at{x, y, origin.z};
				if (!room.count(at))
					continue;
				auto &unit = *group.units.front();
				Tile *tile = map.getTile(at);
				if (!tile || !canTake(*tile, unit))
					continue;
				placeAt(unit, *tile);
				// Keeps the unit alive and reachable after it leaves the list, as its size and AI
				// kind are still needed below.
				const sp<BattleUnit> done = group.units.front();
				group.units.pop_front();
				// Both sets lose the tiles, since a later group may draw from the other one. The
				// room is one of these sets, which is harmless here because the loops look tiles
				// up and hold no iterator into it.
				for (const auto &t : footprint(at, done->isLarge()))
				{
					block.positions[false].erase(t);
					block.positions[true].erase(t);
				}
				placed++;
				if (group.units.empty())
					return placed;
				// Units of these kinds do not share a draw: the block is left after one of them,
				// and the next unit of the group gets a new draw. Groups spawned as civilians stay
				// together.
				const AIType ai = aiTypeOf(*done);
				if (!group.asCivilians && (ai == AIType::None || ai == AIType::Civilian || ai == AIType::Loner))
					return placed;
			}
	}
}

bool UnitSpawn::placeAnywhere(SpawnGroup &group)
{
	for (int x = 0; x < map.size.x; x++)
		for (int y = 0; y < map.size.y; y++)
			for (int z = 0; z < map.size.z; z++)
			{
				if (group.units.empty())
					return true;
				Tile &tile = *map.getTile(x, y, z);
				auto &unit = *group.units.front();
				const auto cover = footprint(tile.position, unit.isLarge());
				// Units placed so far are known only through the taken set here, so every covered
				// tile is checked, not just the one being scanned.
				if (std::any_of(cover.begin(), cover.end(), [&](const Vec3<int> &t) { return taken.count(t) != 0; }))
					continue;
				if (!canTake(tile, unit))
					continue;
				placeAt(unit, tile);
				group.units.pop_front();
			}
	// The test inside the loops runs before a placement, so a last unit put on the very last tile
	// is only noticed here.
	return group.units.empty();
}

void UnitSpawn::placeGroup(SpawnGroup &group)
{
	// Each pass places at least one unit, removes a block or returns, so the loop ends.
	while (!group.units.empty())
	{
		std::shared_ptr<SpawnBlock> block;
		// The lists are asked for again on each pass because remove may have emptied some. The
		// first list with a block wins, and later ones count only when those before it are empty.
		for (const auto *list : filing.candidates(group.spawnType, group.needsGround, group.hasLarge))
			if (!list->empty())
			{
				block = pickRandom(state.rng, *list);
				break;
			}
		if (!block)
		{
			LogWarning("Map has not enough blocks with spawn points!?!?!?");
			if (!placeAnywhere(group))
			{
				LogError("Map has not big enough to spawn all units!?!?!?");
				mapTooSmall = true;
			}
			// The whole map has been tried, so another pass could gain nothing. Units still in the
			// group keep the unplaced position, by which run finds them.
			return;
		}
		// The filing is shared by all groups, so a dropped block is gone for the later ones too.
		if (placeInBlock(group, *block) == 0)
			filing.remove(block);
	}
}

void UnitSpawn::settle(BattleUnit &unit)
{
	const Vec2<int> towards = facingTowardsMiddle(unit.position, battle.size, unit.facing);
	const auto allowed = unit.getAllowedFacings();
	// The facing towards the middle is kept only if the unit's allowed facings contain it;
	// otherwise one is drawn from the battle's offsets.
	unit.facing = allowed.count(towards) ? towards : pickRandom(state.rng, battleFacingOffsets);
	// The body state is set before the movement mode, because the choice below reads the current
	// body state.
	if (const AgentBodyType *body = bodyOf(unit))
		unit.setBodyState(state, body->getFirstAllowedState());
	if (Options::runAndKneelOption.get() && unit.owner == state.getPlayer())
	{
		unit.setKneelingMode(KneelingMode::Kneeling);
		unit.setMovementMode(MovementMode::Running);
	}
	else if (unit.current_body_state == BodyState::Kneeling || unit.current_body_state == BodyState::Prone)
		unit.setMovementMode(MovementMode::Prone);
	else
		unit.setMovementMode(MovementMode::Walking);
	unit.beginTurn();
	unit.resetGoal();
}

// The steps depend on their order: blocks are filed before any draw, preset units get positions
// first so that the groups pass over them, and units are settled once it is known who stays.
void UnitSpawn::run()
{
	// The side each organisation spawns on.
	const auto player = state.getPlayer();
	const auto civilian = state.getCivilian();
	const auto sideOf = [&](const StateRef<Organisation> &org) {
		// Any organisation that is neither the player nor the civilians spawns as an enemy.
		return static_cast<int>(org == player ? SpawnType::Player
		                                      : (org == civilian ? SpawnType::Civilian : SpawnType::Enemy));
	};

	for (const auto &block : battle.losBlocks)
		if (block)
			filing.file(SpawnBlock::fromBlock(map, *block), *block);

	// Preset tiles of the unit's kind: one drawn, every copy of it taken out.
	for (const auto &[id, unit] : battle.units)
	{
		if (!unit || unit->retreated || !unit->agent || !unit->agent->type)
			continue;
		const auto presets = battle.spawnLocations.find(unit->agent->type);
		if (presets == battle.spawnLocations.end() || presets->second.empty())
			continue;
		Vec3<int> at = pickRandom(state.rng, presets->second);
		// Removed before the adjustment for large units below, while the value still equals the
		// stored one.
		presets->second.remove(at);
		const bool large = unit->isLarge();
		if (large)
		{
			// A large unit also covers x - 1 and y - 1, so both are kept at 1 or more. The height
			// is capped one level below the top: on a map 10 levels high, z = 9 becomes 8.
			at.x = std::max(at.x, 1);
			at.y = std::max(at.y, 1);
			at.z = std::min(at.z, map.size.z - 2);
		}
		if (Tile *tile = map.getTile(at))
			placeAt(*unit, *tile);
	}

	// The sides in map order; within a side first the units of no squad, then each squad.
	std::set<StateRef<Organisation>> sides;
	for (const auto &[org, forces] : battle.forces)
		sides.insert(org);
	// Owners are added as well, so units whose organisation has no entry in the forces are still
	// placed.
	for (const auto &[id, unit] : battle.units)
		if (unit)
			sides.insert(unit->owner);
	for (const auto &org : sides)
	{
		const auto forces = battle.forces.find(org);
		// The squad number on the unit is not enough: the forces must hold the unit at that very
		// position, or it is placed with the units of no squad.
		const auto inSquad = [&](const BattleUnit &unit) {
			return forces != battle.forces.end() && unit.squadNumber != -1 &&
			       forces->second.holds(unit.squadNumber, static_cast<int>(unit.squadPosition), unit);
		};
		// The exact comparison works because a waiting unit still has the marker value itself, not
		// a computed one.
		const auto waiting = [&](const sp<BattleUnit> &unit) {
			return unit && !unit->retreated && !unit->destroyed && unit->position == unplaced;
		};
		std::vector<std::list<sp<BattleUnit>>> groups(1);
		for (const auto &[id, unit] : battle.units)
			if (waiting(unit) && unit->owner == org && !inSquad(*unit))
				groups[0].push_back(unit);
		if (forces != battle.forces.end())
			for (const auto &squad : forces->second.squads)
			{
				groups.emplace_back();
				for (const auto &unit : squad)
					if (waiting(unit))
						groups.back().push_back(unit);
			}
		for (auto &units : groups)
		{
			if (units.empty())
				continue;
			SpawnGroup group;
			group.units = std::move(units);
			for (const auto &unit : group.units)
			{
				group.needsGround = group.needsGround || !unit->canFly();
				group.hasLarge = group.hasLarge || unit->isLarge();
				group.asCivilians = group.asCivilians || (unit->agent && unit->agent->type && !unit->agent->type->inventory);
			}
			// One member without an inventory is enough to make the whole group spawn as
			// civilians, but only in a base defence and for the current player's side.
			group.asCivilians = group.asCivilians && battle.mission_type == Battle::MissionType::BaseDefense &&
			                    org == battle.currentPlayer;
			group.spawnType = group.asCivilians ? static_cast<int>(SpawnType::Civilian) : sideOf(org);
			placeGroup(group);
		}
	}

	// A unit left without a place would stand off the map: it leaves the battle instead.
	for (const auto &[id, unit] : battle.units)
		if (unit && !unit->retreated && !unit->destroyed && unit->position == unplaced)
		{
			LogError("Unit {0} found no place on the map: it retreats", id);
			unit->retreated = true;
		}
	if (mapTooSmall)
		LogWarning("Units of the battle were left without a place");

	for (const auto &[id, unit] : battle.units)
		if (unit && !unit->retreated && !unit->destroyed)
			settle(*unit);
}

} // namespace

std::shared_ptr<SpawnBlock> SpawnBlock::fromBlock(TileMap &map, const BattleMapSector::LineOfSightBlock &block)
{
	auto spawn = std::make_shared<SpawnBlock>();
	spawn->start = block.start;
	spawn->end = block.end;
	// Indexing creates both sets, so each key exists even when no tile qualifies. The true set
	// holds tiles a small unit can stand on and is a subset of the false set.
	spawn->positions[false];
	spawn->positions[true];
	for (int x = block.start.x; x < block.end.x; x++)
		for (int y = block.start.y; y < block.end.y; y++)
		{
			// Only the block's lowest level is offered. Tiles are measured for a small unit, and
			// placeInBlock tests the real one with canTake.
			const Tile *tile = map.getTile(x, y, block.start.z);
			if (!tile || !tile->getPassable(false, spawnRoomHeight))
				continue;
			spawn->positions[false].insert(tile->position);
			if (tile->getCanStand(false))
				spawn->positions[true].insert(tile->position);
		}
	return spawn;
}

void SpawnFiling::file(const std::shared_ptr<SpawnBlock> &spawnBlock, const BattleMapSector::LineOfSightBlock &block)
{
	// Such a block is never drawn; only the scan of the whole map can put a unit there.
	if (block.spawn_priority < 0)
		return;
	if (block.spawn_priority == 0)
	{
		lastResort.push_back(spawnBlock);
		return;
	}
	const int t = static_cast<int>(block.spawn_type);
	const int large = block.spawn_large_units ? 1 : 0;
	const int flyingOnly = block.spawn_walking_units ? 0 : 1;
	const int lowPriority = block.low_priority ? 1 : 0;
	// Files the block under its exact key and under the keys that leave size, movement or both
	// open. It is repeated by its priority: with priority 3 it has three entries in each of the
	// four lists, against one for a block of priority 1.
	const auto under = [&](std::map<SpawnKey, std::vector<std::shared_ptr<SpawnBlock>>> &lists, int type) {
		for (const SpawnKey &key : {SpawnKey{type, large, flyingOnly, lowPriority},
		                            SpawnKey{type, large, spawnKeyAny, lowPriority},
		                            SpawnKey{type, spawnKeyAny, flyingOnly, lowPriority},
		                            SpawnKey{type, spawnKeyAny, spawnKeyAny, lowPriority}})
			lists[key].insert(lists[key].end(), static_cast<size_t>(block.spawn_priority), spawnBlock);
	};
	const int playerType = static_cast<int>(SpawnType::Player);
	const int enemyType = static_cast<int>(SpawnType::Enemy);
	const int civilianType = static_cast<int>(SpawnType::Civilian);
	under(main, t);
	if (block.also_allow_civilians)
		under(main, civilianType);
	// The remaining sides may borrow the block when their own lists run out. A player block that
	// also allows civilians is in the main lists of both and in the fallback lists of the enemy
	// alone.
	if (t != playerType)
		under(fallback, playerType);
	if (t != enemyType)
		under(fallback, enemyType);
	if (t != civilianType && !block.also_allow_civilians)
		under(fallback, civilianType);
}

// Every copy has to go from every list, or a block without room would be drawn again under another
// key. Emptied lists stay in the maps, and placeGroup skips them.
void SpawnFiling::remove(const std::shared_ptr<SpawnBlock> &spawnBlock)
{
	const auto drop = [&](std::vector<std::shared_ptr<SpawnBlock>> &list) { std::erase(list, spawnBlock); };
	for (auto &[key, list] : main)
		drop(list);
	for (auto &[key, list] : fallback)
		drop(list);
	drop(lastResort);
}

// Gives the lists in the order they are to be tried. The pointers lead into this filing, so they
// must not outlive it.
std::vector<const std::vector<std::shared_ptr<SpawnBlock>> *> SpawnFiling::candidates(int k, bool needsGround,
                                                                                      bool hasLarge) const
{
	std::vector<const std::vector<std::shared_ptr<SpawnBlock>> *> order;
	const auto find = [](const std::map<SpawnKey, std::vector<std::shared_ptr<SpawnBlock>>> &lists, SpawnKey key) {
		const auto it = lists.find(key);
		return it == lists.end() ? &noBlocks : &it->second;
	};
	// For one kind of block, the side's own lists come before the borrowed ones, and within each
	// pair normal priority comes before low.
	const auto four = [&](int large, int flyingOnly) {
		order.push_back(find(main, {k, large, flyingOnly, 0}));
		order.push_back(find(main, {k, large, flyingOnly, 1}));
		order.push_back(find(fallback, {k, large, flyingOnly, 0}));
		order.push_back(find(fallback, {k, large, flyingOnly, 1}));
	};
	if (needsGround && hasLarge)
	{
		// Blocks for large units come first, those for walkers ahead of those for fliers only,
		// then the other blocks in the same order. With four lists each and the last resort, that
		// makes 17.
		for (const auto &[large, flyingOnly] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 0}, std::pair{0, 1}})
			four(large, flyingOnly);
	}
	else if (needsGround)
	{
		four(spawnKeyAny, 0);
		four(spawnKeyAny, 1);
	}
	else if (hasLarge)
	{
		four(1, spawnKeyAny);
		four(0, spawnKeyAny);
	}
	else
		four(spawnKeyAny, spawnKeyAny);
	order.push_back(&lastResort);
	return order;
}

// Changes only the axis on which the unit is further from the middle; a tie goes to y. On a 100 by
// 100 map, a unit at 20.5, 60.5 has dx = -29 and dy = 10, so facing {0, 1} becomes {1, 1}.
Vec2<int> facingTowardsMiddle(Vec3<float> position, Vec3<int> mapSize, Vec2<int> facing)
{
	const int dx = static_cast<int>(position.x - static_cast<float>(mapSize.x / 2));
	const int dy = static_cast<int>(position.y - static_cast<float>(mapSize.y / 2));
	if (std::abs(dy) < std::abs(dx))
		facing.x = dx < 1 ? 1 : -1;
	else
		facing.y = dy < 1 ? 1 : -1;
	return facing;
}

void Battle::initialUnitSpawn(GameState &state)
{
	// UnitSpawn dereferences the map in its constructor, so this test has to come first.
	if (!map)
	{
		LogError("The battle has no map to spawn its units on");
		return;
	}
	UnitSpawn(state, *this).run();
}

} // namespace Vantorel
