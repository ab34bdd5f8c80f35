#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writers of battle-map pack fixtures: the XML text of a tileset document (root "tileset") and of
// a sector tiles document (root "mapsector"), built by hand from small descriptions so that the
// game's readers can be checked against them.
namespace Vantorel::TestSupport
{

// One map part type of a tileset fixture.
struct PartTypeFixture
{
	std::string id;
	// A layer name ("Ground", "LeftWall", "RightWall", "Feature"); empty writes no "type".
	std::string type;
	std::optional<int> sfxIndex;
	int constitution = 0;
	// Identifier of the part this one turns into when damaged; empty writes nothing.
	std::string damagedPart;
};

// A tile position and the part type identifier placed there.
using TileFixture = std::pair<std::array<int, 3>, std::string>;

// A line-of-sight block of a sector fixture.
struct LosBlockFixture
{
	std::array<int, 3> start{};
	std::array<int, 3> end{};
	// A spawn type name ("Player", "Enemy", "Civilian").
	std::string spawnType = "Player";
	int spawnPriority = 0;
};

// The tiles of a sector fixture.
struct SectorTilesFixture
{
	std::vector<TileFixture> grounds;
	std::vector<TileFixture> leftWalls;
	std::vector<TileFixture> rightWalls;
	std::vector<TileFixture> features;
	std::vector<LosBlockFixture> losBlocks;
	// Tile positions with a loot priority name ("A", "B", "C").
	std::vector<std::pair<std::array<int, 3>, std::string>> loot;
};

// The text of a "tileset.xml" document holding the part types in order.
std::string tilesetDocument(const std::vector<PartTypeFixture> &parts);
// The text of a "mapsector.xml" document holding the tiles.
std::string sectorTilesDocument(const SectorTilesFixture &tiles);

} // namespace Vantorel::TestSupport
