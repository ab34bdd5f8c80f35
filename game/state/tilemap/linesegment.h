#pragma once

#include "framework/vec.h"
#include <cstddef>
#include <cstdlib>
#include <iterator>

namespace Vantorel
{

// The integer points of a 3-D line from `start` to `end`, both included: Bresenham's walk, one
// step along the axis of the largest difference (x before y before z on equal differences) per
// point, the other axes following when their error term is above 0. Any two points give a walk;
// a line of one point (start = end) yields that point once. Differences beyond the int range are
// the caller's to avoid.
class LineSegment
{
  public:
	class iterator
	{
	  public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = Vec3<int>;
		using difference_type = std::ptrdiff_t;
		using pointer = const Vec3<int> *;
		using reference = const Vec3<int> &;

		iterator() = default;
		reference operator*() const { return point; }
		pointer operator->() const { return &point; }
		iterator &operator++()
		{
			const LineSegment &l = *line;
			if (++index > l.steps)
				return *this;
			point[l.major] += l.step[l.major];
			for (int a = 0; a < 3; a++)
			{
				if (a == l.major)
					continue;
				if (error[a] > 0)
				{
					point[a] += l.step[a];
					error[a] -= 2 * l.steps;
				}
				error[a] += 2 * l.delta[a];
			}
			return *this;
		}
		iterator operator++(int)
		{
			iterator old = *this;
			++*this;
			return old;
		}
		bool operator==(const iterator &other) const { return index == other.index; }
		bool operator!=(const iterator &other) const { return index != other.index; }

	  private:
		friend class LineSegment;
		const LineSegment *line = nullptr;
		Vec3<int> point{0, 0, 0};
		Vec3<long long> error{0, 0, 0};
		long long index = 0;
	};

	LineSegment(Vec3<int> start, Vec3<int> end) : start(start), finish(end)
	{
		for (int a = 0; a < 3; a++)
		{
			const long long d = static_cast<long long>(end[a]) - start[a];
			delta[a] = std::llabs(d);
			step[a] = d < 0 ? -1 : 1;
		}
		major = 0;
		for (int a = 1; a < 3; a++)
			if (delta[a] > delta[major])
				major = a;
		steps = delta[major];
	}

	iterator begin() const
	{
		iterator it;
		it.line = this;
		it.point = start;
		for (int a = 0; a < 3; a++)
			it.error[a] = 2 * delta[a] - steps;
		return it;
	}
	iterator end() const
	{
		iterator it;
		it.line = this;
		it.index = steps + 1;
		return it;
	}
	// The number of points: the largest difference + 1.
	std::size_t size() const { return static_cast<std::size_t>(steps + 1); }
	Vec3<int> getStart() const { return start; }
	Vec3<int> getEnd() const { return finish; }

  private:
	Vec3<int> start;
	Vec3<int> finish;
	Vec3<long long> delta{0, 0, 0};
	Vec3<int> step{1, 1, 1};
	int major = 0;
	long long steps = 0;
};

} // namespace Vantorel
