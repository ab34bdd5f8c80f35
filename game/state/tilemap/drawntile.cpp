/*
 * Scans the tiles once, keeping the best key so far.
 */
#include "game/state/tilemap/drawntile.h"
#include "game/state/tilemap/tile.h"

namespace Vantorel
{

Tile *frontmostTileNotAbove(const std::vector<Tile *> &tiles, Tile *fallback, float top, float margin)
{
	int best = -1 - 1 - 1000;
	Tile *bestTile = fallback;
	for (Tile *candidate : tiles)
	{
		const auto &p = candidate->position;
		const int key = p.x + p.y + 1000 * p.z;
		// The strict comparison keeps the first of equal keys; (3, 4, 2) gives 2007 and beats (9,
		// 9, 1) with 1018.
		if (key > best && static_cast<float>(p.z) + margin <= top)
		{
			best = key;
			bestTile = candidate;
		}
	}
	return bestTile;
}

} // namespace Vantorel
