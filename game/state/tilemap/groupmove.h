#pragma once

#include "framework/vec.h"
#include <array>

namespace Vantorel
{

// The formation of a group move: where each mover after the first goes around the target, as
// offsets of a table for a group heading north (0, -1) or north-east (1, -1), turned to the
// group's heading. Both tables hold the 25 offsets (x, y) with |x| + |y| ≤ 4 and x + y even, the
// leading (0, 0, 0) included.
namespace GroupFormation
{

using Table = std::array<Vec3<int>, 25>;

// The table for straight headings (given for (0, -1)).
const Table &straightTable();
// The table for diagonal headings (given for (1, -1)).
const Table &diagonalTable();

// The table and quarter turns for a heading of components −1 … 1: diagonal when both are not 0,
// else straight. A heading outside the maps (0, 0 included) gives the straight table unturned.
struct Choice
{
	const Table *table;
	int rotation;
};
Choice choose(Vec2<int> heading);

// An offset turned by quarter turns: 0 (x, y), 1 (−y, x), 2 (−x, −y), 3 (y, −x); z kept.
Vec3<int> rotate(Vec3<int> offset, int rotation);

// The city's heading from a vehicle at `position` towards `target`: (0, -1) when both gaps
// truncate to 0; else the gaps divided by their length and rounded (halves away from zero),
// (0, -1) again when both round to 0.
Vec2<int> cityHeading(Vec3<float> position, Vec3<int> target);

// The battle's heading from a point of the leader's path to the target: the gaps clamped to
// −1 … 1, and (0, -1) when both are 0.
Vec2<int> battleHeading(Vec3<int> from, Vec3<int> target);

} // namespace GroupFormation

} // namespace Vantorel
