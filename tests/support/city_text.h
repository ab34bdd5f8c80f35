#pragma once

#include "framework/vec.h"
#include "game/state/city/scenery.h"
#include "game/state/stateobject.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
class Building;
class City;
class GameState;
} // namespace Vantorel

namespace Vantorel::TestSupport
{

// A city built from text, with the game state that holds it.
struct TextCity
{
	sp<GameState> state;
	sp<City> city;
	// Every character other than '.' and ' ', with its positions in reading order (level by
	// level from the bottom, rows from y = 0, columns from x = 0).
	std::map<char, std::vector<Vec3<int>>> marks;
	// The first position of a character; (-1,-1,-1) when it is absent.
	Vec3<int> at(char c) const;
	// The scenery part placed at a position; none when there is none.
	sp<Scenery> partAt(Vec3<int> position) const;
	// The building of an upper-case letter ("BUILDING_A" for 'A').
	sp<Building> building(char letter) const;
};

struct CityTextOptions
{
	// The city's identifier in the game state.
	UString cityId = "CITYMAP_HUMAN";
	// Whether to build the map (initCity) and the road network (fillRoadSegmentMap).
	bool initCity = true;
	bool fillRoads = true;
};

// Builds a city from text: one text block per level, bottom level first; in a block, lines are
// rows (the first y = 0) and characters columns (x). The map's size is the largest block.
//   '.' ' '   nothing
//   '#'       a general part (ground, a block)
//   'A'-'Z'   a general part of the building of that letter (its bounds cover its letters)
//   '='       a landing pad, part of the building whose bounds cover it
//   'r'       a road joining every orthogonal neighbour on its level that is a road
//   '-' '|'   a road joining only east and west, only north and south
//   '+'       a road junction joining all four sides
//   '/'       a road rising towards the east (hill to the east; joins east and west)
//   'o'       a people tube joining tube neighbours on its level and above or below
//   'O'       a people tube junction
//   'w'       a city wall
// A road's kind follows from its joins: one join a terminal, two a straight or bend, more a
// junction. A road inside a building's bounds belongs to it (a terminal there is its car
// entrance). Any other character is a mark only (nothing placed). Each distinct kind of part
// gets its own tile type "CITYTILE_<n>"; buildings are "BUILDING_<letter>".
TextCity cityFromText(const std::vector<std::string> &levels, const CityTextOptions &options = {});

// A procedural city of the given size: a road grid every `roadSpacing` tiles on level 1 with
// junctions at the crossings, ground on level 0, and blocks of building parts of random height
// between the roads (the same seed gives the same city).
TextCity proceduralCity(Vec3<int> size, int roadSpacing, uint64_t seed, const CityTextOptions &options = {});

} // namespace Vantorel::TestSupport
