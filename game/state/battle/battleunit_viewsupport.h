#pragma once

// Questions the battle screen asks about a unit before it gives an order. Free functions over a
// unit, so the unit's class stays as saved.

#include "framework/vec.h"

namespace Vantorel
{

class AEquipment;
class BattleUnit;

// Whether nothing solid stands between the unit's muzzle and the target's aim point (the centre
// of its voxels): the line of fire, ignoring both units themselves. False when either unit is
// off the map or the target is the unit itself.
bool hasLineOfFireTo(const BattleUnit &u, const BattleUnit &target);

// The farthest a jump reaches (tiles, horizontally) and climbs or drops (levels).
constexpr int JUMP_MOST_TILES = 3;
constexpr int JUMP_MOST_LEVELS = 1;

// Where a jump of the unit towards the tile lands: the tile's resting point when the tile is on
// the map, another than the unit's own, one the unit can stand on, and within JUMP_MOST_TILES
// horizontally and JUMP_MOST_LEVELS vertically. False (out unchanged) otherwise, or when the unit
// is off the map.
bool findJumpTarget(const BattleUnit &u, Vec3<int> target, Vec3<float> &out);

// The arc of a throw of the item by the unit at the tile: from the unit's throwing point, with its
// agent's strength and the item's weight (findThrowArc). False (speeds unchanged) for a unit off
// the map or without an agent, or when no arc reaches the tile.
bool findUnitThrowArc(const BattleUnit &u, const AEquipment &item, Vec3<int> target, float &velocityXY,
                      float &velocityZ);

} // namespace Vantorel
