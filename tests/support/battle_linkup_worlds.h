#pragma once

// Battle maps of map parts laid out for the link-up: a building block, a wall line held at one
// end only, and random heaps of parts of every support rule. A layout can be built any number of
// times, so that two ways of linking can be run on equal maps.

#include "framework/vec.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// The part types of the layouts (each with provides_support unless told):
//   "GROUND" a floor, "LEFTWALL" and "RIGHTWALL" walls, "FEATURE" a solid feature,
//   "FEATURE_HANGING" a feature held from above (supportedByAbove, gives no support),
//   "LEFTWALL_NORTH" a left wall held by its northern neighbour (supportedByDirections North),
//   "FEATURE_SIDES" a feature held from the east or south by a left wall or a feature,
//   "GROUND_FLOATING" a floor that needs nothing, "GROUND_DAMAGED" a floor part marked damaged.
struct LinkUpLayout
{
	struct Part
	{
		std::string type;
		Vec3<int> tile;
	};
	Vec3<int> size{0, 0, 0};
	// In the order of the battle's list of parts.
	std::vector<Part> parts;
};

// A building of `levels` floors on a width × width map: a ground level, walls round the edge of
// every floor, pillars every third tile, and floors above inside the walls only.
LinkUpLayout buildingBlockLayout(int width, int levels);
// `length` left walls along y on level 1, held only at y = 0 by a feature below it; listed from
// the far end, so each full pass links one more wall.
LinkUpLayout wallLineLayout(int length);
// A floor of `span` tiles on level 2 between two holds: at its west end a pillar, under its east
// end a line of `wallLength` north-held left walls that links one wall per full pass, so the
// floor's middle can only link along its chain once the east end holds.
LinkUpLayout bridgeLayout(int span, int wallLength);
// Parts of every type scattered over the map (at most one of each kind on a tile), in a shuffled
// order; the same seed gives the same layout.
LinkUpLayout randomLayout(uint64_t seed, Vec3<int> size);

// A game state whose current battle holds the layout's parts on its map.
struct LinkUpWorld
{
	std::unique_ptr<GameState> state;
	sp<Battle> battle;

	explicit LinkUpWorld(const LinkUpLayout &layout);
	~LinkUpWorld();
	LinkUpWorld(const LinkUpWorld &) = delete;
	LinkUpWorld &operator=(const LinkUpWorld &) = delete;

	// One line per part in list order: type, tile, countdown, hard support and what it holds up.
	std::vector<std::string> outcome() const;
};

} // namespace Vantorel::TestSupport
