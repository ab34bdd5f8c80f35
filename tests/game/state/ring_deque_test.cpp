#include "game/state/ring_deque.h"
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

// Each script of operations ('f' adds at the front, 'b' at the back, 'p' drops the last, 'c'
// clears) leaves the same sequence as a std::deque given the same script: the ring wraps at
// both ends and keeps its order when it grows while wrapped.
TEST(RingDeque, KeepsTheOrderOfADequeThroughWrapsAndGrowth)
{
	const std::vector<std::string> scripts{
	    "",
	    "p",
	    "ffffffffff",
	    "bbbbbbbbbb",
	    "fbfbfbfbfbfbfbfbfb",
	    "ffffpffffpffffpffffpffffpffffp",
	    "fffffffpppppppppfff",
	    "bbbcfffbbbpppfffffffffff",
	};
	for (const auto &script : scripts)
	{
		RingDeque<int> ring;
		std::deque<int> expected;
		int next = 0;
		for (const char op : script)
		{
			switch (op)
			{
				case 'f':
					ring.push_front(next);
					expected.push_front(next++);
					break;
				case 'b':
					ring.push_back(next);
					expected.push_back(next++);
					break;
				case 'p':
					ring.pop_back();
					if (!expected.empty())
						expected.pop_back();
					break;
				default:
					ring.clear();
					expected.clear();
			}
		}
		ASSERT_EQ(ring.size(), expected.size()) << script;
		EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), std::vector<int>(expected.begin(), expected.end()))
		    << script;
		if (!expected.empty())
		{
			EXPECT_EQ(ring.front(), expected.front()) << script;
			EXPECT_EQ(ring.back(), expected.back()) << script;
		}
	}
}

TEST(RingDeque, EqualsBySizeAndElementsInOrder)
{
	RingDeque<int> wrapped;
	for (int value : {3, 2, 1})
		wrapped.push_front(value);
	EXPECT_EQ(wrapped, (RingDeque<int>{1, 2, 3}));
	EXPECT_FALSE(wrapped == (RingDeque<int>{1, 2}));
	EXPECT_FALSE(wrapped == (RingDeque<int>{1, 2, 4}));
	wrapped = {5};
	EXPECT_EQ(wrapped, (RingDeque<int>{5}));
}

} // namespace
} // namespace Vantorel
