#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

namespace Vantorel
{

class TileObjectVehicle;

// The vehicles on a tile map filed by owner organisation and by square blocks of tile columns,
// so that a search for the nearest vehicle of some owners looks at the blocks around a point
// instead of every vehicle of the game. A vehicle's tile object files itself on every move and
// takes itself out when it leaves the map; the index holds plain pointers to those objects only
// while they are on the map.
class VehicleIndex
{
  public:
	// Tile columns per side of one block.
	static constexpr int blockSize = 8;

	// The vehicles of one owner, block by block (x fastest).
	struct OwnerBlocks
	{
		UString owner;
		std::vector<std::vector<TileObjectVehicle *>> blocks;
		size_t count = 0;
	};

	// An index over a map of the size (in tiles); sizes below 1 count as 1, and a map of more
	// than 2^23 columns gets a single block.
	explicit VehicleIndex(Vec3<int> mapSize);
	VehicleIndex(const VehicleIndex &) = delete;
	VehicleIndex &operator=(const VehicleIndex &) = delete;

	// Files the object at the position (tiles; outside the map it goes to the nearest block)
	// under the owner, moving it when it was filed elsewhere. A null object is ignored.
	void place(TileObjectVehicle *object, Vec3<float> position, const UString &owner);
	// Takes the object out; nothing when it is not filed.
	void remove(const TileObjectVehicle *object);

	// The block holding a position's column (clamped to the map).
	Vec2<int> blockOf(Vec3<float> position) const;
	// Blocks across x and y.
	Vec2<int> blockCount() const { return blocks; }
	// Every owner that has or had vehicles here, by owner id.
	const std::map<UString, OwnerBlocks> &owners() const { return byOwner; }
	// The objects of one owner in one block (in no particular order).
	const std::vector<TileObjectVehicle *> &at(const OwnerBlocks &owner, Vec2<int> block) const
	{
		return owner.blocks[block.x + block.y * blocks.x];
	}
	// Vehicles filed.
	size_t size() const { return slots.size(); }

  private:
	struct Slot
	{
		OwnerBlocks *owner = nullptr;
		int block = 0;
		size_t index = 0;
	};
	void takeOut(std::unordered_map<const TileObjectVehicle *, Slot>::iterator slot);

	Vec2<int> blocks{1, 1};
	std::map<UString, OwnerBlocks> byOwner;
	std::unordered_map<const TileObjectVehicle *, Slot> slots;
};

} // namespace Vantorel
