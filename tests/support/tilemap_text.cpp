/*
 * Makes tile maps for path and collision tests, from drawn text, from random costs or as a city of
 * blocks, and supplies movement rules to cross them. The builders share one convention with
 * GridTileHelper: a movement cost of 255 is a wall, and 4 is plain open ground, where a straight
 * step costs 1. Random maps depend on the seed and on the order of the draws, so changing either
 * gives different maps.
 */
#include "support/tilemap_text.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>

namespace Vantorel::TestSupport
{

Vec3<int> TextTileMap::at(char letter) const
{
	auto it = marks.find(letter);
	if (it == marks.end() || it->second.empty())
		return {-1, -1, -1};
	return it->second.front();
}

TextTileMap tileMapFromText(const std::vector<std::string> &levels)
{
	std::vector<std::vector<std::string>> rows;
	int width = 0;
	int depth = 0;
	for (const auto &level : levels)
	{
		std::vector<std::string> lines;
		std::istringstream in(level);
		std::string line;
		while (std::getline(in, line))
		{
			// Blank lines are dropped only before a level's first row, so a raw string may open
			// with a line break. Later blank lines count as rows, padded with open ground.
			if (line.empty() && lines.empty())
				continue;
			lines.push_back(line);
			width = std::max(width, static_cast<int>(line.size()));
		}
		depth = std::max(depth, static_cast<int>(lines.size()));
		rows.push_back(std::move(lines));
	}
	TextTileMap result;
	result.map = std::make_unique<TileMap>(Vec3<int>{width, depth, static_cast<int>(rows.size())},
	                                       battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
	for (int z = 0; z < static_cast<int>(rows.size()); z++)
	{
		for (int y = 0; y < depth; y++)
		{
			for (int x = 0; x < width; x++)
			{
				const auto &lines = rows[z];
				const char c = (y < static_cast<int>(lines.size()) && x < static_cast<int>(lines[y].size()))
				                   ? lines[y][x]
				                   : '.';
				Tile *tile = result.map->getTile(x, y, z);
				// A digit is a cost and leaves no mark: '3' gives 12, three times plain ground,
				// and '0' gives free ground.
				if (c == '#')
					tile->movementCost = 255;
				else if (c >= '0' && c <= '9')
					tile->movementCost = 4 * (c - '0');
				else
				{
					tile->movementCost = 4;
					if (c != '.')
						result.marks[c].push_back({x, y, z});
				}
			}
		}
	}
	return result;
}

std::unique_ptr<TileMap> randomTileMap(Vec3<int> size, int wallPercent, uint64_t seed)
{
	auto map = std::make_unique<TileMap>(size, battleVelocityScale(), battleVoxelMapSize(), battleLayerMap());
	std::mt19937_64 rng(seed);
	std::uniform_int_distribution<int> percent(0, 99);
	std::uniform_int_distribution<int> costs(1, 3);
	// A cost is drawn only for open tiles, so changing wallPercent also shifts the later draws.
	// With 0 no tile is a wall, with 100 each one is.
	for (auto &tile : map->tiles)
		tile.movementCost = percent(rng) < wallPercent ? 255 : 4 * costs(rng);
	return map;
}

std::unique_ptr<TileMap> cityLikeTileMap(Vec3<int> size, uint64_t seed)
{
	auto map = std::make_unique<TileMap>(size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	std::mt19937_64 rng(seed);
	// Blocks of 8 × 8 tiles: 6 × 6 of building, 2 of road around.
	constexpr int block = 8;
	constexpr int road = 2;
	// Rounded up so that a cut-off block at the edge has a height too: 20 tiles need (20 + 7) / 8
	// = 3 blocks.
	const int blocksX = (size.x + block - 1) / block;
	const int blocksY = (size.y + block - 1) / block;
	// Leaves open levels above the tallest building: with 10 levels, heights run from 1 to 7 and
	// levels 8 and 9 stay clear. Maps of fewer than 5 levels get height 1 throughout.
	std::uniform_int_distribution<int> heights(1, std::max(1, size.z - 3));
	std::vector<int> blockHeight(static_cast<size_t>(blocksX) * blocksY);
	for (auto &h : blockHeight)
		h = heights(rng);
	for (int z = 0; z < size.z; z++)
	{
		for (int y = 0; y < size.y; y++)
		{
			for (int x = 0; x < size.x; x++)
			{
				Tile *tile = map->getTile(x, y, z);
				const bool isRoad = (x % block) < road || (y % block) < road;
				const int h = blockHeight[(x / block) + (y / block) * blocksX];
				// The bottom level is solid under roads as well, so movement starts at level 1.
				tile->movementCost = (z == 0) ? 255 : (!isRoad && z <= h) ? 255 : 4;
			}
		}
	}
	return map;
}

bool GridTileHelper::canEnterTile(Tile *from, Tile *to, bool flag1, bool flag2, bool flag3) const
{
	bool jumped = false, extraOut = false;
	float cost = 0;
	return canEnterTile(from, to, false, jumped, cost, extraOut, flag1, flag2, flag3);
}

// On refusal cost keeps the caller's value, and the two bool outputs are not written in either
// case. Nothing checks that the tiles are neighbours.
bool GridTileHelper::canEnterTile(Tile *from, Tile *to, bool, bool &, float &cost, bool &, bool, bool, bool) const
{
	if (!from || !to || to->movementCost == 255)
		return false;
	cost = stepCost(from->position, to->position, to->movementCost);
	return true;
}

namespace
{
// The lengths of the steps to the 26 neighbours, by their squared length: 1 (a face), 2 (an
// edge), 3 (a corner).
const float neighbourStepLengths[4] = {0.0f, 1.0f, std::sqrt(2.0f), std::sqrt(3.0f)};
} // namespace

float GridTileHelper::stepCost(Vec3<int> from, Vec3<int> to, int movementCost)
{
	const Vec3<int> d = to - from;
	const int64_t squared = int64_t{d.x} * d.x + int64_t{d.y} * d.y + int64_t{d.z} * d.z;
	// A diagonal step in one plane into cost 8 has squared length 2 and costs 1.414 * 8 / 4 =
	// 2.83.
	const float length = squared < 4 ? neighbourStepLengths[squared] : std::sqrt(static_cast<float>(squared));
	// A quarter by multiplication: the same number as dividing by 4.
	return length * static_cast<float>(movementCost) * 0.25f;
}

float GridTileHelper::getDistance(Vec3<float> from, Vec3<float> toStart, Vec3<float> toEnd) const
{
	float sum = 0;
	for (int i = 0; i < 3; i++)
	{
		float gap = 0;
		// The box's end is exclusive, so the far side is measured to its last tile. For a box from
		// 2 to 4, a point at 5 gets min(2, 3) = 2, the distance to tile 3; a point at 2 or 3 has
		// no gap.
		if (from[i] < toStart[i] || from[i] >= toEnd[i])
			gap = std::min(std::abs(toEnd[i] - from[i] - 1), std::abs(toStart[i] - from[i]));
		sum += gap * gap;
	}
	return std::sqrt(sum);
}

float GridTileHelper::getDistance(Vec3<float> from, Vec3<float> to) const
{
	const Vec3<float> d = to - from;
	return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace Vantorel::TestSupport
