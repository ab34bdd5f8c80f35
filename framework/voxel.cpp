/*
 * Stores a voxel shape as a stack of bit slices and answers whether a position is filled. Reads
 * outside the map, or in a layer without a slice, give false, so callers need no range checks of
 * their own.
 */
#include "framework/voxel.h"

namespace Vantorel
{

// A zero or negative dimension gives no bits at all, and every position then counts as outside.
VoxelSlice::VoxelSlice(Vec2<int> size)
    : size(size), bits(size.x > 0 && size.y > 0 ? static_cast<size_t>(size.x) * static_cast<size_t>(size.y) : 0)
{
}

bool VoxelSlice::getBit(Vec2<int> pos) const
{
	if (pos.x < 0 || pos.y < 0 || pos.x >= size.x || pos.y >= size.y)
		return false;
	// Row by row: in a slice 4 wide, (1, 2) is bit 1 + 2 * 4 = 9.
	return bits[static_cast<size_t>(pos.y) * static_cast<size_t>(size.x) + static_cast<size_t>(pos.x)];
}

void VoxelSlice::setBit(Vec2<int> pos, bool b)
{
	if (pos.x < 0 || pos.y < 0 || pos.x >= size.x || pos.y >= size.y)
		return;
	bits[static_cast<size_t>(pos.y) * static_cast<size_t>(size.x) + static_cast<size_t>(pos.x)] = b;
}

bool VoxelSlice::operator!=(const VoxelSlice &other) const { return bits != other.bits; }

VoxelMap::VoxelMap(Vec3<int> size) : size(size), slices(size.z > 0 ? static_cast<size_t>(size.z) : 0) {}

void VoxelMap::setSlice(int z, std::shared_ptr<VoxelSlice> slice)
{
	if (z < 0 || z >= size.z || !slice)
		return;
	// A slice narrower than the map would leave the rest of its layer to whatever reads past it.
	const Vec2<int> sliceSize = slice->getSize();
	if (sliceSize.x < size.x || sliceSize.y < size.y)
		return;
	if (static_cast<size_t>(z) >= slices.size())
		slices.resize(static_cast<size_t>(z) + 1);
	slices[static_cast<size_t>(z)] = std::move(slice);
}

bool VoxelMap::getBit(Vec3<int> pos) const
{
	if (pos.x < 0 || pos.y < 0 || pos.z < 0 || pos.x >= size.x || pos.y >= size.y || pos.z >= size.z)
		return false;
	if (static_cast<size_t>(pos.z) >= slices.size())
		return false;
	const auto &slice = slices[static_cast<size_t>(pos.z)];
	if (!slice)
		return false;
	return slice->getBit({pos.x, pos.y});
}

bool VoxelMap::operator==(const VoxelMap &other) const
{
	if (size != other.size || slices.size() != other.slices.size())
		return false;
	for (size_t i = 0; i < slices.size(); i++)
	{
		const auto &a = slices[i];
		const auto &b = other.slices[i];
		// The same shared slice, or two empty layers, needs no bit comparison.
		if (a == b)
			continue;
		// Sizes are compared separately because slices of 2 by 6 and 3 by 4 both hold 12 bits. An
		// empty layer differs from an all-clear slice, though both read as false.
		if (!a || !b || a->getSize() != b->getSize() || *a != *b)
			return false;
	}
	return true;
}

} // namespace Vantorel
