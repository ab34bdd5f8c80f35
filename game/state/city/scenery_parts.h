#pragma once

#include "framework/vec.h"
#include <array>
#include <memory>
#include <vector>

namespace Vantorel
{

class Scenery;
class TileMap;

// What the scenery's support, fall and repair code asks of the map, and the direction tables of
// city tiles: 0 = (0, -1), 1 = (1, 0), 2 = (0, 1), 3 = (-1, 0).
namespace SceneryParts
{

inline constexpr std::array<Vec2<int>, 4> directionOffset{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
inline constexpr std::array<int, 4> oppositeDirection{2, 3, 0, 1};

// The scenery parts standing in the tile (whose tile objects the tile owns), destroyed ones
// excluded; none for a position outside the map.
std::vector<std::shared_ptr<Scenery>> partsAt(const TileMap &map, Vec3<int> position);
// The first part of the tile that is alive, other than `self`; none when there is none.
std::shared_ptr<Scenery> aliveAt(const TileMap &map, Vec3<int> position, const Scenery *self = nullptr);

} // namespace SceneryParts

} // namespace Vantorel
