#include "framework/voxel.h"
#include <gtest/gtest.h>

using namespace Vantorel;

TEST(VoxelSlice, BitsInsideAreKeptAndPositionsOutsideAreIgnored)
{
	VoxelSlice slice({8, 3});
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 8; x++)
			EXPECT_FALSE(slice.getBit({x, y}));
	slice.setBit({7, 2}, true);
	slice.setBit({0, 1}, true);
	for (Vec2<int> outside : {Vec2<int>{-1, 0}, Vec2<int>{8, 0}, Vec2<int>{0, 3}, Vec2<int>{0, -1}})
	{
		slice.setBit(outside, true);
		EXPECT_FALSE(slice.getBit(outside));
	}
	EXPECT_TRUE(slice.getBit({7, 2}));
	EXPECT_TRUE(slice.getBit({0, 1}));
	// Bit (8, 0) would be bit (0, 1) of the row-major vector: it must not alias.
	EXPECT_FALSE(slice.getBit({8, 0}));
	slice.setBit({7, 2}, false);
	EXPECT_FALSE(slice.getBit({7, 2}));
}

TEST(VoxelSlice, InequalityComparesTheBitsNotTheSizes)
{
	VoxelSlice a({8, 2}), b({8, 2}), transposed({2, 8}), other({8, 3});
	EXPECT_FALSE(a != b);
	b.setBit({3, 1}, true);
	EXPECT_TRUE(a != b);
	a.setBit({3, 1}, true);
	EXPECT_FALSE(a != b);
	// The same number of clear bits in another shape is equal; a different count is not.
	EXPECT_FALSE(VoxelSlice({8, 2}) != transposed);
	EXPECT_TRUE(VoxelSlice({8, 2}) != other);
}

TEST(VoxelMap, GetBitTestsTheMapTheLayerAndTheSlice)
{
	VoxelMap map({8, 8, 3});
	auto wide = std::make_shared<VoxelSlice>(Vec2<int>{16, 16});
	wide->setBit({10, 1}, true);
	wide->setBit({2, 2}, true);
	map.setSlice(0, wide);
	auto exact = std::make_shared<VoxelSlice>(Vec2<int>{8, 8});
	exact->setBit({3, 3}, true);
	map.setSlice(2, exact);
	map.setSlice(5, wide); // beyond the map's depth: ignored
	// Slices smaller than the map in x or y, and empty pointers, store nothing.
	for (const Vec2<int> size : {Vec2<int>{4, 4}, Vec2<int>{16, 7}, Vec2<int>{7, 16}})
	{
		auto small = std::make_shared<VoxelSlice>(size);
		small->setBit({3, 3}, true);
		map.setSlice(1, small);
	}
	map.setSlice(2, nullptr);

	EXPECT_TRUE(map.getBit({2, 2, 0}));
	EXPECT_FALSE(map.getBit({10, 1, 0})); // inside the slice, outside the map
	EXPECT_FALSE(map.getBit({2, 2, 1}));  // empty layer
	EXPECT_FALSE(map.getBit({3, 3, 1}));  // the small slices were refused
	EXPECT_TRUE(map.getBit({3, 3, 2}));
	EXPECT_FALSE(map.getBit({5, 5, 2})); // a clear bit
	EXPECT_FALSE(map.getBit({2, 2, 3}));
	EXPECT_FALSE(map.getBit({-1, 2, 0}));
}

TEST(VoxelMap, EqualityTakesSharedOrEqualSlices)
{
	auto slice = std::make_shared<VoxelSlice>(Vec2<int>{8, 8});
	slice->setBit({1, 1}, true);
	auto copy = std::make_shared<VoxelSlice>(*slice);
	VoxelMap a({8, 8, 2}), b({8, 8, 2});
	EXPECT_TRUE(a == b);
	a.setSlice(1, slice);
	EXPECT_TRUE(a != b);
	b.setSlice(1, slice);
	EXPECT_TRUE(a == b);
	b.setSlice(1, copy);
	EXPECT_TRUE(a == b);
	copy->setBit({2, 1}, true);
	EXPECT_TRUE(a != b);
	// Equal bits in slices of different sizes do not make equal maps.
	b.setSlice(1, std::make_shared<VoxelSlice>(Vec2<int>{16, 8}));
	a.setSlice(1, std::make_shared<VoxelSlice>(Vec2<int>{8, 8}));
	EXPECT_TRUE(a != b);
	EXPECT_TRUE(VoxelMap({8, 8, 2}) != VoxelMap({8, 4, 2}));
}
