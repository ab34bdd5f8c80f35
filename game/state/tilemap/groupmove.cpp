/*
 * Works out where the members of a group stand around a target. A heading, as cityHeading or
 * battleHeading gives it, goes to choose, which picks a table and a number of quarter turns;
 * rotate then applies those turns to an offset from that table. Nothing is kept between calls but
 * the two constant tables.
 */
#include "game/state/tilemap/groupmove.h"
#include <algorithm>
#include <cmath>

namespace Vantorel::GroupFormation
{

const Table &straightTable()
{
	// For the heading (0, -1) the first places after the centre, (-1, 1) and (1, 1), lie behind
	// it.
	static const Table table{{{0, 0, 0},   {-1, 1, 0},  {1, 1, 0},   {0, 2, 0},   {-2, 2, 0},
	                          {2, 2, 0},   {-1, 3, 0},  {1, 3, 0},   {0, 4, 0},   {-3, 1, 0},
	                          {3, 1, 0},   {-2, 0, 0},  {2, 0, 0},   {-4, 0, 0},  {4, 0, 0},
	                          {-1, -1, 0}, {1, -1, 0},  {-3, -1, 0}, {3, -1, 0},  {0, -2, 0},
	                          {-2, -2, 0}, {2, -2, 0},  {-1, -3, 0}, {1, -3, 0},  {0, -4, 0}}};
	return table;
}

const Table &diagonalTable()
{
	static const Table table{{{0, 0, 0},   {-1, -1, 0}, {1, 1, 0},   {-1, 1, 0},  {-2, 0, 0},
	                          {0, 2, 0},   {-2, 2, 0},  {-3, 1, 0},  {-1, 3, 0},  {-4, 0, 0},
	                          {0, 4, 0},   {-3, -1, 0}, {1, 3, 0},   {-2, -2, 0}, {2, 2, 0},
	                          {1, -1, 0},  {0, -2, 0},  {2, 0, 0},   {-1, -3, 0}, {3, 1, 0},
	                          {2, -2, 0},  {1, -3, 0},  {3, -1, 0},  {0, -4, 0},  {4, 0, 0}}};
	return table;
}

Choice choose(Vec2<int> h)
{
	if (h.x != 0 && h.y != 0)
	{
		// (1,-1) → 0, (1,1) → 1, (-1,1) → 2, (-1,-1) → 3.
		const int rotation = h.x > 0 ? (h.y < 0 ? 0 : 1) : (h.y > 0 ? 2 : 3);
		return {&diagonalTable(), rotation};
	}
	// (0,-1) → 0, (1,0) → 1, (0,1) → 2, (-1,0) → 3.
	int rotation = 0;
	if (h.x > 0)
		rotation = 1;
	else if (h.y > 0)
		rotation = 2;
	else if (h.x < 0)
		rotation = 3;
	return {&straightTable(), rotation};
}

Vec3<int> rotate(Vec3<int> o, int rotation)
{
	// The added 4 brings negative turns into 0 to 3: -1 % 4 is -1, which becomes 3.
	switch (((rotation % 4) + 4) % 4)
	{
		case 1:
			return {-o.y, o.x, o.z};
		case 2:
			return {-o.x, -o.y, o.z};
		case 3:
			return {o.y, -o.x, o.z};
		default:
			return o;
	}
}

Vec2<int> cityHeading(Vec3<float> position, Vec3<int> target)
{
	const float dx = static_cast<float>(target.x) - position.x;
	const float dy = static_cast<float>(target.y) - position.y;
	// Past this test at least one gap is 1 or more in size, so the length divided by below is not
	// 0.
	if (static_cast<int>(dx) == 0 && static_cast<int>(dy) == 0)
		return {0, -1};
	const float length = std::sqrt(dx * dx + dy * dy);
	// Gaps of (3, 1) have a length of about 3.16 and give 0.95 and 0.32, so the heading is (1, 0).
	const Vec2<int> h{static_cast<int>(std::round(dx / length)), static_cast<int>(std::round(dy / length))};
	return h == Vec2<int>{0, 0} ? Vec2<int>{0, -1} : h;
}

Vec2<int> battleHeading(Vec3<int> from, Vec3<int> target)
{
	// Any gap on both axes makes a diagonal: (3, 1) gives (1, 1) here, where cityHeading gives (1,
	// 0).
	const Vec2<int> h{std::clamp(target.x - from.x, -1, 1), std::clamp(target.y - from.y, -1, 1)};
	return h == Vec2<int>{0, 0} ? Vec2<int>{0, -1} : h;
}

} // namespace Vantorel::GroupFormation
