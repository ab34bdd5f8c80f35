#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/canentertilehelper.h"
#include "game/state/tilemap/tilemap.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A map built from text, with the positions of its marker letters.
struct TextTileMap
{
	std::unique_ptr<TileMap> map;
	// Every letter met (other than the cost characters), with its positions in reading order.
	std::map<char, std::vector<Vec3<int>>> marks;
	// The first position of a letter; (-1,-1,-1) when it is absent.
	Vec3<int> at(char letter) const;
};

// Builds a battle-scaled map from text: one string per level, bottom level first; in a level,
// lines are rows (first line y = 0) and characters columns (x). '#' is impassable
// (movementCost 255), '.' and any letter open ground of cost 4, a digit d open ground of cost
// 4·d. Rows shorter than the longest are padded with '.'. An empty text gives a 0-sized map.
TextTileMap tileMapFromText(const std::vector<std::string> &levels);

// A map of the given size whose tiles are each impassable with chance `wallPercent` / 100, else
// of cost 4, 8 or 12 at random; the same seed gives the same map.
std::unique_ptr<TileMap> randomTileMap(Vec3<int> size, int wallPercent, uint64_t seed);

// A city-like map: blocks of buildings of random heights separated by roads two tiles wide,
// with open air above them; `seed` picks the heights.
std::unique_ptr<TileMap> cityLikeTileMap(Vec3<int> size, uint64_t seed);

// A flying mover's rules over such maps: any tile of cost other than 255 may be entered from a
// neighbour; a step costs its straight-line length times the entered tile's cost / 4; distances
// are straight-line (to a box: over the per-axis gaps).
class GridTileHelper : public CanEnterTileHelper
{
  public:
	bool canEnterTile(Tile *from, Tile *to, bool flag1 = false, bool flag2 = false,
	                  bool flag3 = false) const override;
	bool canEnterTile(Tile *from, Tile *to, bool allowJump, bool &jumped, float &cost, bool &extraOut, bool flag1,
	                  bool flag2, bool flag3) const override;
	float getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const override;
	float getDistance(Vec3<float> from, Vec3<float> to) const override;
	// The step cost of moving between two neighbouring positions into a tile of this cost.
	static float stepCost(Vec3<int> from, Vec3<int> to, int movementCost);
};

} // namespace Vantorel::TestSupport
