/*
 * Computes lists of part ids and tiles, and turns such a list into a battle whose parts can be
 * linked and then compared. The layout functions touch no game state; LinkUpWorld registers the
 * types that the ids name and places the parts in list order, so the layout's order becomes that
 * of the battle's part list. outcome writes the linking state of the parts as text, which lets two
 * worlds built from one layout be checked line by line.
 */
#include "support/battle_linkup_worlds.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/tilemap/tilemap.h"
#include "support/battle_world.h"
#include <algorithm>
#include <random>
#include <sstream>

namespace Vantorel::TestSupport
{

namespace
{

using Kind = BattleMapPartType::Type;

// The ids must match the strings the layouts use. add returns the shared type it has just
// registered, so rules set on the result reach the state's entry too.
void addTypes(GameState &state)
{
	const auto add = [&](const char *id, Kind kind, bool support) {
		auto t = std::make_shared<BattleMapPartType>();
		t->type = kind;
		t->provides_support = support;
		t->constitution = 10;
		t->movement_cost = 4;
		if (kind == Kind::Ground)
			t->floor = true;
		if (kind == Kind::LeftWall || kind == Kind::RightWall)
			t->height = 40;
		state.battle_map_part_types[id] = t;
		return t;
	};
	add("GROUND", Kind::Ground, true);
	add("GROUND_DAMAGED", Kind::Ground, true);
	add("GROUND_FLOATING", Kind::Ground, true)->floating = true;
	add("LEFTWALL", Kind::LeftWall, true);
	add("RIGHTWALL", Kind::RightWall, true);
	add("FEATURE", Kind::Feature, true);
	add("FEATURE_HANGING", Kind::Feature, false)->supportedByAbove = true;
	add("LEFTWALL_NORTH", Kind::LeftWall, true)->supportedByDirections = {MapDirection::North};
	auto sides = add("FEATURE_SIDES", Kind::Feature, true);
	sides->supportedByDirections = {MapDirection::East, MapDirection::South};
	sides->supportedByTypes = {Kind::LeftWall, Kind::Feature};
}

} // namespace

LinkUpLayout buildingBlockLayout(int width, int levels)
{
	LinkUpLayout layout;
	layout.size = {width, width, levels + 1};
	for (int z = 0; z < levels; z++)
		for (int y = 0; y < width; y++)
			for (int x = 0; x < width; x++)
			{
				// For width 8 this is 1 to 6 on both axes. The outer ring gets ground on level 0
				// and nothing else.
				const bool inside = x >= 1 && y >= 1 && x < width - 1 && y < width - 1;
				if (z == 0 || inside)
					layout.parts.push_back({"GROUND", {x, y, z}});
				if (!inside)
					continue;
				if (x == 1 || x == width - 2)
					layout.parts.push_back({"LEFTWALL", {x, y, z}});
				if (y == 1 || y == width - 2)
					layout.parts.push_back({"RIGHTWALL", {x, y, z}});
				if (x % 3 == 0 && y % 3 == 0)
					layout.parts.push_back({"FEATURE", {x, y, z}});
				// The top level is left out, since no floor lies above it for the feature to hang
				// from.
				if (z + 1 < levels && x % 4 == 2 && y % 4 == 2)
					layout.parts.push_back({"FEATURE_HANGING", {x, y, z}});
			}
	return layout;
}

LinkUpLayout wallLineLayout(int length)
{
	LinkUpLayout layout;
	layout.size = {2, length + 2, 3};
	// Length 3 lists y = 2, 1, 0: a wall comes before the neighbour at y - 1 that holds it.
	for (int y = length - 1; y >= 0; y--)
		layout.parts.push_back({"LEFTWALL_NORTH", {1, y, 1}});
	layout.parts.push_back({"FEATURE", {1, 0, 0}});
	return layout;
}

// Span 4 and wallLength 3 put the pillar at (1, 3) on levels 0 and 1, the floor on x 1 to 4 at y 3
// on level 2, and walls at x 4 from y 3 down to 0. The feature at (4, 0, 0) is under the last of
// these, and the wall at y 3 stands under the floor's east end.
LinkUpLayout bridgeLayout(int span, int wallLength)
{
	LinkUpLayout layout;
	layout.size = {span + 2, wallLength + 2, 3};
	const int y = wallLength;
	layout.parts.push_back({"FEATURE", {1, y, 0}});
	layout.parts.push_back({"FEATURE", {1, y, 1}});
	layout.parts.push_back({"FEATURE", {span, 0, 0}});
	for (int x = 1; x <= span; x++)
		layout.parts.push_back({"GROUND", {x, y, 2}});
	for (int w = wallLength; w >= 0; w--)
		layout.parts.push_back({"LEFTWALL_NORTH", {span, w, 1}});
	return layout;
}

LinkUpLayout randomLayout(uint64_t seed, Vec3<int> size)
{
	// One generator serves the chances, the picks and the shuffle, so adding or moving a draw
	// changes the layouts that existing seeds give.
	std::mt19937_64 random(seed);
	std::uniform_int_distribution<int> percent(0, 99);
	// A name given more than once is that much likelier: GROUND is three of five below.
	const auto pick = [&](std::initializer_list<const char *> names) {
		std::uniform_int_distribution<size_t> which(0, names.size() - 1);
		return std::string(*(names.begin() + which(random)));
	};
	LinkUpLayout layout;
	layout.size = size;
	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
			{
				if (percent(random) < 60)
					layout.parts.push_back({pick({"GROUND", "GROUND", "GROUND", "GROUND_FLOATING", "GROUND_DAMAGED"}),
					                        {x, y, z}});
				if (percent(random) < 25)
					layout.parts.push_back({pick({"LEFTWALL", "LEFTWALL_NORTH"}), {x, y, z}});
				if (percent(random) < 25)
					layout.parts.push_back({"RIGHTWALL", {x, y, z}});
				if (percent(random) < 20)
					layout.parts.push_back({pick({"FEATURE", "FEATURE_HANGING", "FEATURE_SIDES"}), {x, y, z}});
			}
	std::shuffle(layout.parts.begin(), layout.parts.end(), random);
	return layout;
}

LinkUpWorld::LinkUpWorld(const LinkUpLayout &layout) : state(std::make_unique<GameState>())
{
	addTypes(*state);
	battle = std::make_shared<Battle>();
	state->current_battle = battle;
	battle->size = layout.size;
	battle->map = std::make_unique<TileMap>(layout.size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
	// Tile updates are held off while the parts go in, then made once for the whole map after the
	// loop.
	battle->map->updatesSuspended = true;
	for (const auto &part : layout.parts)
	{
		const auto &type = state->battle_map_part_types[part.type];
		auto added = addMapPart(*state, *battle, type, part.tile);
		added->damaged = part.type == "GROUND_DAMAGED";
	}
	battle->map->updatesSuspended = false;
	battle->map->updateAllBattlescapeParameters();
}

// The battle member goes before state, so giving up the state's share here lets the battle be
// destroyed while the state exists.
LinkUpWorld::~LinkUpWorld() { state->current_battle.reset(); }

std::vector<std::string> LinkUpWorld::outcome() const
{
	std::vector<std::string> lines;
	for (const auto &part : battle->map_parts)
	{
		std::ostringstream line;
		const Vec3<int> t = part->getTilePosition();
		line << part->type.id << " " << t.x << "," << t.y << "," << t.z << " countdown " << part->ticksUntilCollapse
		     << (part->providesHardSupport ? " hard" : " soft") << " holds";
		for (const auto &[where, kind] : part->supportedParts)
			line << " " << where.x << "," << where.y << "," << where.z << "/" << static_cast<int>(kind);
		lines.push_back(line.str());
	}
	return lines;
}

} // namespace Vantorel::TestSupport
