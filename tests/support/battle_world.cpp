/*
 * Builds a fixed two-sided battle by hand and supplies the plain movement rules and part lookups
 * that tests use on it. makeBattleTestWorld registers organisations and part types, makes the map,
 * lays floors, lift, wall and door, and cuts the space into line-of-sight blocks last.
 * BattleWalkerHelper decides steps from tile costs, with blockedByWall covering the tile edges.
 * sectorGridProblems stands apart: it checks a grid of placed sectors against the map they came
 * from.
 */
#include "support/battle_world.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/city/organisation.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace Vantorel::TestSupport
{

namespace
{

// A straight step crosses one edge. A diagonal one has to be clear of four: (3, 3) to (4, 4) tests
// the left walls of (4, 4) and (4, 3) and the right walls of (4, 4) and (3, 4), so a walker cannot
// cut a corner.
bool blockedByWall(const TileMap &map, Vec3<int> from, Vec3<int> to)
{
	// A left wall stands on the low-x edge of its tile, a right wall on the low-y edge: crossing
	// from x to x + 1 passes the left wall of x + 1 (and the same for y).
	auto wallOn = [&](Vec3<int> p, bool left) {
		const Tile *t = map.getTile(p);
		return t && (left ? t->movementCostLeft : t->movementCostRight) == 255;
	};
	if (to.x != from.x)
	{
		// The larger x owns the edge, whichever way it is crossed: 3 to 4 and 4 to 3 both test
		// tile 4.
		const Vec3<int> east{std::max(from.x, to.x), to.y, to.z};
		const Vec3<int> eastFrom{std::max(from.x, to.x), from.y, from.z};
		if (wallOn(east, true) || wallOn(eastFrom, true))
			return true;
	}
	if (to.y != from.y)
	{
		const Vec3<int> south{to.x, std::max(from.y, to.y), to.z};
		const Vec3<int> southFrom{from.x, std::max(from.y, to.y), from.z};
		if (wallOn(south, false) || wallOn(southFrom, false))
			return true;
	}
	return false;
}

} // namespace

bool BattleWalkerHelper::canEnterTile(Tile *from, Tile *to, bool flag1, bool flag2, bool flag3) const
{
	// With no tile to come from, just the target matters: there must be footing or flight (bit 0
	// of flags), and a cost other than the blocking 255.
	if (!from)
		return to && (to->canStand || (flags & 1)) && to->movementCost != 255;
	bool jumped = false, extraOut = false;
	float cost = 0;
	return canEnterTile(from, to, false, jumped, cost, extraOut, flag1, flag2, flag3);
}

bool BattleWalkerHelper::canEnterTile(Tile *from, Tile *to, bool, bool &, float &cost, bool &, bool, bool,
                                      bool) const
{
	if (!from || !to || to->movementCost == 255)
		return false;
	const Vec3<int> d = to->position - from->position;
	if (std::abs(d.x) > 1 || std::abs(d.y) > 1 || std::abs(d.z) > 1)
		return false;
	const bool flying = flags & 1;
	// Levels change straight up or down, by flying or with a lift at both ends.
	if (d.z != 0)
	{
		if (d.x != 0 || d.y != 0)
			return false;
		if (!flying && !(from->hasLift && to->hasLift))
			return false;
	}
	if (!to->canStand && !flying)
		return false;
	if (blockedByWall(*to->map, from->position, to->position))
		return false;
	// Set only when the step is allowed. Ground of cost 4 gives 4 for a straight step and 6 for a
	// diagonal one.
	cost = static_cast<float>(to->movementCost) * ((d.x != 0 && d.y != 0) ? 1.5f : 1.0f);
	return true;
}

// Measures to a box whose end is exclusive. For a box from 5 to 8 on one axis, 2 gives a gap of 3,
// 6 gives 0 and 9 gives 9 - 7 = 2. Gaps of 3, 1 and 0 make 2 * (3 + 3 + 1 + 0) = 14.
float BattleWalkerHelper::getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const
{
	float gaps[3];
	for (int i = 0; i < 3; i++)
	{
		float gap = 0;
		if (from[i] < toStart[i])
			gap = toStart[i] - from[i];
		else if (from[i] >= toEnd[i])
			gap = from[i] - (toEnd[i] - 1);
		gaps[i] = gap;
	}
	return 2.0f * (std::max({gaps[0], gaps[1], gaps[2]}) + gaps[0] + gaps[1] + gaps[2]);
}

// Matches the step costs on ground of cost 4: one tile straight is 2 * (1 + 1) = 4, one diagonal
// is 2 * (1 + 2) = 6.
float BattleWalkerHelper::getDistance(Vec3<float> from, Vec3<float> to) const
{
	const float dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y), dz = std::abs(to.z - from.z);
	return 2.0f * (std::max({dx, dy, dz}) + dx + dy + dz);
}

// Returns the first part of that kind the tile owns, or null when there is no such tile or part.
// The cast reaches the part through the facts interface rather than the tile object's own class.
sp<BattleMapPart> BattleTestWorld::partAt(Vec3<int> tile, BattleMapPartType::Type kind) const
{
	const Tile *t = battle->map->getTile(tile);
	if (!t)
		return {};
	for (const auto &object : t->ownedObjects)
		if (object->getType() == TileObjectBattleMapPart::convertType(kind))
			if (auto *facts = dynamic_cast<const BattleMapPartTileFacts *>(object.get()))
				return facts->getOwner();
	return {};
}

sp<BattleMapPart> addMapPart(GameState &state, Battle &battle, const sp<BattleMapPartType> &type, Vec3<int> tile)
{
	auto part = std::make_shared<BattleMapPart>();
	part->type = StateRef<BattleMapPartType>(&state, type);
	// The middle of the tile across, its bottom in height: (3, 2, 1) gives (3.5, 2.5, 1.0).
	part->position = Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.0f};
	battle.map_parts.push_back(part);
	battle.map->addObjectToMap(part);
	return part;
}

sp<BattleMapPart> BattleTestWorld::addPart(const sp<BattleMapPartType> &type, Vec3<int> tile)
{
	return addMapPart(*state, *battle, type, tile);
}

BattleTestWorld makeBattleTestWorld()
{
	using Kind = BattleMapPartType::Type;
	BattleTestWorld w;
	// Held on the heap, so StateRefs made from its address stay valid when the world is returned
	// by value.
	w.state = std::make_unique<GameState>();
	GameState &state = *w.state;
	for (const char *id : {"ORG_PLAYER", "ORG_ALIENS"})
	{
		auto org = std::make_shared<Organisation>();
		org->id = id;
		state.organisations[id] = org;
	}
	state.player = StateRef<Organisation>(&state, UString{"ORG_PLAYER"});
	w.player = state.player;
	w.aliens = StateRef<Organisation>(&state, UString{"ORG_ALIENS"});

	auto type = [&](const char *id, Kind kind, int cost) {
		auto t = std::make_shared<BattleMapPartType>();
		t->type = kind;
		t->movement_cost = cost;
		t->constitution = 10;
		state.battle_map_part_types[id] = t;
		return t;
	};
	w.groundType = type("BATTLEMAPPART_TEST_GROUND", Kind::Ground, 4);
	w.groundType->floor = true;
	w.groundType->provides_support = true;
	w.wallType = type("BATTLEMAPPART_TEST_WALL", Kind::LeftWall, 255);
	w.wallType->height = 40;
	w.wallType->provides_support = true;
	w.openDoorType = type("BATTLEMAPPART_TEST_DOOR_OPEN", Kind::LeftWall, 4);
	w.openDoorType->door = true;
	w.doorType = type("BATTLEMAPPART_TEST_DOOR", Kind::LeftWall, 4);
	w.doorType->door = true;
	w.doorType->height = 40;
	w.doorType->alternative_map_part = StateRef<BattleMapPartType>(&state, UString{"BATTLEMAPPART_TEST_DOOR_OPEN"});
	w.liftType = type("BATTLEMAPPART_TEST_LIFT", Kind::Feature, 4);
	w.liftType->gravlift = true;
	w.liftType->floor = true;
	w.exitType = type("BATTLEMAPPART_TEST_EXIT", Kind::Ground, 4);
	w.exitType->floor = true;
	w.exitType->exit = true;

	w.battle = std::make_shared<Battle>();
	state.current_battle = w.battle;
	Battle &b = *w.battle;
	b.size = BattleTestWorld::size;
	b.participants = {w.player, w.aliens};
	b.currentPlayer = w.player;
	b.map = std::make_unique<TileMap>(b.size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());

	auto door = std::make_shared<BattleDoor>();
	door->id = "BATTLEDOOR_1";
	door->operational = true;
	door->animationFrameCount = 4;
	door->position = Vec3<float>{BattleTestWorld::doorTile} + Vec3<float>{0.5f, 0.5f, 0.5f};
	b.doors[door->id] = door;
	w.door = door;

	for (int z = 0; z < 2; z++)
		for (int y = 0; y < 10; y++)
			for (int x = 0; x < 10; x++)
			{
				const Vec3<int> p{x, y, z};
				// The lift column gets no ground on level 1, where the lift part brings a floor of
				// its own.
				if (p == BattleTestWorld::hole || (z == 1 && Vec2<int>{x, y} == BattleTestWorld::liftColumn))
					continue;
				w.addPart(p == BattleTestWorld::exitTile ? w.exitType : w.groundType, p);
			}
	for (int z = 0; z < 3; z++)
		w.addPart(w.liftType, {BattleTestWorld::liftColumn.x, BattleTestWorld::liftColumn.y, z});
	for (int y = 0; y < 10; y++)
	{
		const Vec3<int> p{BattleTestWorld::wallX, y, 1};
		if (p == BattleTestWorld::doorTile)
		{
			// Done by hand instead of through addPart, so that the door and its part refer to each
			// other before the part goes on the map.
			auto part = std::make_shared<BattleMapPart>();
			part->type = StateRef<BattleMapPartType>(&state, w.doorType);
			part->position = Vec3<float>{p} + Vec3<float>{0.5f, 0.5f, 0.0f};
			part->door = StateRef<BattleDoor>(&state, door);
			door->mapParts.push_back(part);
			b.map_parts.push_back(part);
			b.map->addObjectToMap(part);
		}
		else
			w.addPart(w.wallType, p);
	}

	// Two blocks a level, x 0 to 4 for the player and 5 to 9 for the enemy, make six over three
	// levels.
	for (int z = 0; z < 3; z++)
		for (int side = 0; side < 2; side++)
		{
			auto block = std::make_shared<BattleMapSector::LineOfSightBlock>();
			block->start = {side * 5, 0, z};
			block->end = {side * 5 + 5, 10, z + 1};
			block->spawn_type = side == 0 ? SpawnType::Player : SpawnType::Enemy;
			b.losBlocks.push_back(block);
		}
	// Needs the finished block list. The links then get one entry for each ordered pair, 6 * 6 =
	// 36, before the first update.
	b.buildLosBlockTable();
	const size_t n = b.losBlocks.size();
	b.linkAvailable.assign(n * n, true);
	b.updateLosBlocks(w.helpers(), 0);
	return w;
}

// Expects a sector to be listed once, in the cell of its lowest corner, with null in the other
// cells it fills. The result is empty when no problem is found.
std::vector<std::string> sectorGridProblems(const BattleMap &map, const std::vector<sp<BattleMapSector>> &grid,
                                            Vec3<int> size)
{
	std::vector<std::string> problems;
	const int64_t cells = static_cast<int64_t>(size.x) * size.y * size.z;
	if (size.x <= 0 || size.y <= 0 || size.z <= 0 || static_cast<int64_t>(grid.size()) != cells)
		return {"grid of " + std::to_string(grid.size()) + " cells for its size"};
	std::vector<int> cover(static_cast<size_t>(cells), 0);
	std::map<const BattleMapSector *, int> count;
	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
			{
				// x runs fastest: in a 4 by 3 by 2 grid, (1, 2, 1) is cell 1 + 4 * (2 + 3 * 1) =
				// 21.
				const auto &s = grid[static_cast<size_t>(x + size.x * (y + size.y * z))];
				if (!s)
					continue;
				count[s.get()]++;
				const std::string at = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
				if (x + s->size.x > size.x || y + s->size.y > size.y || z + s->size.z > size.z)
					problems.push_back("sector at " + at + " reaches outside the grid");
				// The bounds are clipped, so a sector that reaches outside, reported above, does
				// not write past cover.
				for (int k = z; k < std::min(size.z, z + s->size.z); k++)
					for (int j = y; j < std::min(size.y, y + s->size.y); j++)
						for (int i = x; i < std::min(size.x, x + s->size.x); i++)
							cover[static_cast<size_t>(i + size.x * (j + size.y * k))]++;
			}
	// 0 is a gap, 2 or more an overlap.
	for (int64_t i = 0; i < cells; i++)
		if (cover[static_cast<size_t>(i)] != 1)
			problems.push_back("cell " + std::to_string(i) + " covered " + std::to_string(cover[static_cast<size_t>(i)]) +
			                   " times");
	// Sectors too large for the grid are excused from their minimum, not from their maximum. The
	// map's own sectors are erased from count as they are checked, so what remains came from
	// elsewhere.
	for (const auto &[id, sector] : map.sectors)
	{
		const int n = count.count(sector.get()) ? count[sector.get()] : 0;
		count.erase(sector.get());
		const bool fits = sector->size.x <= size.x && sector->size.y <= size.y && sector->size.z <= size.z;
		if ((fits && n < sector->occurrence_min) || n > sector->occurrence_max)
			problems.push_back(id + " placed " + std::to_string(n) + " times");
	}
	if (!count.empty())
		problems.push_back("a sector not of the map");
	return problems;
}

} // namespace Vantorel::TestSupport
