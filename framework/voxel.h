#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <memory>
#include <vector>

namespace Vantorel
{

// A 2-D occupancy bitmap: bit (x, y) at x + y * size.x, all clear at construction.
class VoxelSlice
{
  public:
	UString path;

	VoxelSlice(Vec2<int> size);

	Vec2<int> getSize() const { return size; }
	// False outside the slice.
	bool getBit(Vec2<int> pos) const;
	// Positions outside the slice are ignored.
	void setBit(Vec2<int> pos, bool b);
	// True when the bit counts or the bits differ (the sizes themselves are not compared).
	bool operator!=(const VoxelSlice &other) const;
	bool operator==(const VoxelSlice &other) const { return !(*this != other); }

  private:
	Vec2<int> size;
	std::vector<bool> bits;
};

// Slices stacked into a 3-D map, one per z layer (an entry may be empty).
class VoxelMap
{
  public:
	Vec3<int> size;
	std::vector<std::shared_ptr<VoxelSlice>> slices;

	VoxelMap(Vec3<int> size);

	bool getBit(Vec3<int> pos) const;
	// Stores the slice at layer z; a layer outside the map, an empty pointer or a slice smaller
	// than the map in x or y stores nothing (a larger slice is read only where the map reaches).
	void setSlice(int z, std::shared_ptr<VoxelSlice> slice);
	bool operator==(const VoxelMap &other) const;
	bool operator!=(const VoxelMap &other) const { return !(*this == other); }
};

} // namespace Vantorel
