/*
 * Checks the random generator, the bounded draws built on it and the random picks from containers.
 * Most tests copy the generator before a draw, repeat the expected draw on the copy and compare
 * results or states, so they fix how many outputs a call takes as well as its value. That count
 * matters because an extra or missing draw shifts every later value from the same seed.
 */
#include "framework/rng.h"
#include <climits>
#include <gtest/gtest.h>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace Vantorel
{

namespace
{

// Overwrites the seeded words, so a test can start from a state worked out by hand.
Xorshift128Plus withState(uint64_t s0, uint64_t s1)
{
	Xorshift128Plus rng;
	rng.s0 = s0;
	rng.s1 = s1;
	return rng;
}

// Counts the outputs a draw takes.
struct CountingDraw
{
	Xorshift128Plus rng{1234};
	// Draws on the member generator, then steps a copy of the old state until the two match; the
	// number of steps is the number of outputs taken. The limit of 10 ends the loop if they never
	// meet. The member stays advanced, so each call starts where the last one ended.
	int outputsTaken(const std::function<void(Xorshift128Plus &)> &draw)
	{
		Xorshift128Plus copy = rng;
		draw(rng);
		int steps = 0;
		while (!(copy == rng) && steps < 10)
		{
			copy();
			steps++;
		}
		return steps;
	}
};

} // namespace

TEST(RngTest, OneStepFromAKnownState)
{
	auto rng = withState(1, 2);
	const uint64_t output = rng();
	// By hand: x = 0x800001, x >> 18 = 32 and 2 >> 5 = 0, so s1 = 0x800001 ^ 2 ^ 32 = 0x800023 and
	// the output is 0x800025.
	const uint64_t x = 1ull ^ (1ull << 23);
	const uint64_t s1 = x ^ 2ull ^ (x >> 18) ^ (2ull >> 5);
	EXPECT_EQ(rng.s0, 2u);
	EXPECT_EQ(rng.s1, s1);
	EXPECT_EQ(output, 2u + s1);
}

TEST(RngTest, SeedingFillsTheLowWordsOnly)
{
	for (uint64_t seed : {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull, 1700000000ull})
	{
		Xorshift128Plus rng(seed);
		EXPECT_LE(rng.s0, 0xFFFFFFFFull);
		EXPECT_LE(rng.s1, 0xFFFFFFFFull);
		// From an all-zero state the shifts and xors give zero forever, so no seed may produce
		// one.
		EXPECT_FALSE(rng.s0 == 0 && rng.s1 == 0);
		EXPECT_EQ(rng, Xorshift128Plus(seed));
	}
	EXPECT_NE(Xorshift128Plus(1), Xorshift128Plus(2));
	EXPECT_EQ(Xorshift128Plus(), Xorshift128Plus(0));
}

TEST(RngTest, BoundsAndTheDrawsTheyTake)
{
	CountingDraw counter;
	struct Case
	{
		const char *what;
		std::function<void(Xorshift128Plus &)> draw;
		int outputs;
	};
	const Case cases[] = {
	    {"inclusive min == max", [](auto &r) { EXPECT_EQ(randBoundsInclusive(r, 5, 5), 5); }, 0},
	    {"exclusive unsigned max == min + 1",
	     [](auto &r) { EXPECT_EQ(randBoundsExclusive(r, 7u, 8u), 7u); }, 0},
	    {"inclusive full signed range",
	     [](auto &r)
	     {
		     auto copy = r;
		     // The range holds 2^32 values, so any low word is a valid offset. The sum is done
		     // unsigned because signed addition could overflow.
		     EXPECT_EQ(randBoundsInclusive(r, INT_MIN, INT_MAX),
		               static_cast<int32_t>(static_cast<uint32_t>(INT_MIN) + static_cast<uint32_t>(copy())));
	     },
	     1},
	    {"exclusive unsigned up to 0 is the whole range",
	     [](auto &r)
	     {
		     auto copy = r;
		     // With unsigned bounds an exclusive max of 0 stands for 2^32, so this is not the
		     // empty range that 5, 5 is.
		     EXPECT_EQ(randBoundsExclusive(r, 0u, 0u), static_cast<uint32_t>(copy()));
	     },
	     1},
	    {"a power of two never rejects: the top bits of one output",
	     [](auto &r)
	     {
		     auto copy = r;
		     EXPECT_EQ(randomBelow(r, 1u << 30), static_cast<uint32_t>(copy()) >> 2);
	     },
	     1},
	    {"distribution of one value still draws",
	     [](auto &r) { EXPECT_EQ(UniformIntDistribution<int>(4, 4)(r), 4); }, 1},
	    {"64-bit distribution over the whole range takes two",
	     [](auto &r) { UniformIntDistribution<int64_t>(INT64_MIN, INT64_MAX)(r); }, 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(counter.outputsTaken(c.draw), c.outputs);
	}
}

TEST(RngTest, EmptyRangesThrow)
{
	Xorshift128Plus rng(3);
	const auto before = rng;
	EXPECT_THROW(randBoundsInclusive(rng, 5, 4), std::runtime_error);
	EXPECT_THROW(randBoundsExclusive(rng, 5, 5), std::runtime_error);
	EXPECT_THROW(randBoundsExclusive(rng, INT_MIN, INT_MIN), std::runtime_error);
	EXPECT_THROW(randBoundsInclusive(rng, 9u, 3u), std::runtime_error);
	// The bounds are checked before any draw, so a failed call leaves the generator where it was.
	EXPECT_EQ(rng, before);
	try
	{
		randBoundsInclusive(rng, 1, 0);
	}
	catch (const std::runtime_error &e)
	{
		EXPECT_STREQ(e.what(), "Bounds max < min");
	}
}

TEST(RngTest, DrawsStayInRangeAndCoverIt)
{
	Xorshift128Plus rng(42);
	struct Range
	{
		int32_t min, max;
	};
	for (const Range range : {Range{0, 1}, Range{-3, 3}, Range{10, 15}, Range{-100, -95}})
	{
		SCOPED_TRACE(range.min);
		std::vector<int> counts(range.max - range.min + 1);
		const int draws = 6000;
		for (int i = 0; i < draws; i++)
		{
			const int32_t v = randBoundsInclusive(rng, range.min, range.max);
			ASSERT_GE(v, range.min);
			ASSERT_LE(v, range.max);
			counts[v - range.min]++;
		}
		// For -3 to 3 this is 6000 / 7, about 857, and each count may be off by about 171. The
		// fixed seed makes the counts the same on every run.
		const double expected = double(draws) / counts.size();
		for (int count : counts)
			EXPECT_NEAR(count, expected, expected * 0.2);
	}
	// A bound near 2^31 makes the rejection step reject about half of the candidates.
	const uint32_t n = 0x80000001u;
	for (int i = 0; i < 2000; i++)
		ASSERT_LT(randomBelow(rng, n), n);
	// A bound of 0 gives 0 instead of an error, unlike the empty ranges of the randBounds
	// functions.
	EXPECT_EQ(randomBelow(rng, 0), 0u);
	const uint64_t big = (1ull << 40) + 3;
	for (int i = 0; i < 2000; i++)
		ASSERT_LT(randomBelow64(rng, big), big);
	for (int i = 0; i < 2000; i++)
	{
		const auto v = UniformIntDistribution<int64_t>(-5, 5)(rng);
		ASSERT_GE(v, -5);
		ASSERT_LE(v, 5);
	}
}

TEST(RngTest, PickRandom)
{
	Xorshift128Plus rng(7);
	std::vector<int> empty;
	EXPECT_THROW(pickRandom(rng, empty), std::runtime_error);

	std::list<int> one = {9};
	const auto before = rng;
	EXPECT_EQ(pickRandom(rng, one), 9);
	// With one element there is nothing to choose, so no output is used.
	EXPECT_EQ(rng, before);

	std::list<int> three = {1, 2, 3};
	// Indexed by the value itself, so slot 0 stays unused.
	bool seen[4] = {};
	for (int i = 0; i < 100; i++)
		seen[pickRandom(rng, three)] = true;
	EXPECT_TRUE(seen[1] && seen[2] && seen[3]);

	// The pick comes from an exclusive draw over the size.
	auto copy = rng;
	const int index = randBoundsExclusive<int32_t>(copy, 0, 3);
	EXPECT_EQ(pickRandom(rng, three), index + 1);
}

TEST(RngTest, PickRandomOverSetsAndVectorsWalksFromTheFront)
{
	Xorshift128Plus rng(11);
	// The set iterates in ascending order whatever the order here, so index 2 is 30, or 10 * (2 +
	// 1).
	const std::set<int> set = {40, 10, 30, 20};
	const std::vector<int> vector = {5, 6, 7, 8, 9};
	for (int i = 0; i < 20; i++)
	{
		auto copy = rng;
		const int index = randBoundsInclusive<int32_t>(copy, 0, 3);
		EXPECT_EQ(pickRandom(rng, set), 10 * (index + 1));
		EXPECT_EQ(rng, copy);
		copy = rng;
		EXPECT_EQ(pickRandom(rng, vector), vector[randBoundsInclusive<int32_t>(copy, 0, 4)]);
		EXPECT_EQ(rng, copy);
	}
	std::set<int> emptySet;
	try
	{
		pickRandom(rng, emptySet);
		// Reached just when nothing was thrown; without it a missing error would pass unnoticed.
		ADD_FAILURE() << "no error";
	}
	catch (const std::runtime_error &e)
	{
		EXPECT_STREQ(e.what(), "Trying to randomize within empty container");
	}
	const std::vector<int> single = {3};
	const auto before = rng;
	EXPECT_EQ(pickRandom(rng, single), 3);
	EXPECT_EQ(rng, before);
}

TEST(RngTest, WeightedPickRunsTheSumsInKeyOrder)
{
	Xorshift128Plus rng(5);
	const std::map<char, float> empty;
	try
	{
		pickRandom(rng, empty);
		ADD_FAILURE() << "no error";
	}
	catch (const std::runtime_error &e)
	{
		EXPECT_STREQ(e.what(), "Called with empty probabilityMap");
	}

	// A weight of 0 is never picked; one draw of a unit double per pick.
	const std::map<char, float> zeroFirst = {{'A', 0.0f}, {'B', 1.0f}};
	for (int i = 0; i < 50; i++)
	{
		auto copy = rng;
		(void)randomUnitDouble(copy);
		EXPECT_EQ(pickRandom(rng, zeroFirst), 'B');
		EXPECT_EQ(rng, copy);
	}
	// Seeds whose unit double lies so close to 1 that the draw rounds up to the total.
	for (uint64_t seed : {6782186ull, 65775754ull, 80132962ull})
	{
		// A draw rounded up to the total of 1 is exceeded by no running sum. Falling back to the
		// first key would then return 'A', whose weight is 0.
		Xorshift128Plus nearTop(seed);
		EXPECT_EQ(pickRandom(nearTop, zeroFirst), 'B') << "seed " << seed;
	}

	// The draw d = u x total picks the first key whose running sum exceeds it.
	const std::map<char, float> weights = {{'A', 1.0f}, {'B', 2.0f}, {'C', 1.0f}};
	for (int i = 0; i < 50; i++)
	{
		auto copy = rng;
		// The weights total 4 and their running sums are 1, 3 and 4, so a draw of 2.5 gives 'B'.
		// The cast to float comes before the comparisons, since rounding can move a draw across a
		// boundary.
		const float d = static_cast<float>(randomUnitDouble(copy) * 4.0);
		const char expected = d < 1.0f ? 'A' : d < 3.0f ? 'B' : 'C';
		EXPECT_EQ(pickRandom(rng, weights), expected) << d;
	}

	// When no running sum exceeds the draw (weights summing to 0 here), the first key.
	const std::map<char, float> none = {{'A', -1.0f}, {'B', 1.0f}};
	// The sums run -1, 0 and the draw is u x 0 = 0, which neither exceeds.
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(pickRandom(rng, none), 'A');
}

TEST(RngTest, SplitMix64NextMatchesTheReferenceSequence)
{
	// The first two outputs of the reference SplitMix64 generator started at 0.
	EXPECT_EQ(splitMix64Next(0), 0xE220A8397B1DCDAFull);
	// The function takes the state as an argument and keeps none, so the second output is asked
	// for by passing the state one step on from 0.
	EXPECT_EQ(splitMix64Next(0x9E3779B97F4A7C15ull), 0x6E789E6AA1B965F4ull);
}

} // namespace Vantorel
