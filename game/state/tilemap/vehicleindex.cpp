/*
 * Keeps every filed object in one list per owner and block and remembers that spot in slots, so
 * moving or removing it needs no search through a list. place() turns a position into a block with
 * blockOf(), takes the object out when its block or owner changed and appends it to the new list;
 * remove() does only the taking out. Slots point into byOwner, which works because a std::map does
 * not move its entries and no owner is erased.
 */
#include "game/state/tilemap/vehicleindex.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vantorel
{

VehicleIndex::VehicleIndex(Vec3<int> mapSize)
{
	// A map too large to be built keeps a single block (it holds no tiles anyway).
	constexpr int64_t maxColumns = int64_t{1} << 23;
	if (int64_t{std::max(mapSize.x, 1)} * int64_t{std::max(mapSize.y, 1)} > maxColumns)
		return;
	// Rounds up, so a partly filled block counts: 20 tiles give 3 blocks.
	blocks.x = (std::max(mapSize.x, 1) + blockSize - 1) / blockSize;
	blocks.y = (std::max(mapSize.y, 1) + blockSize - 1) / blockSize;
}

Vec2<int> VehicleIndex::blockOf(Vec3<float> position) const
{
	auto axis = [](float v, int count) {
		// Written as a negation so that NaN also lands in block 0.
		if (!(v >= 0.0f))
			return 0;
		const float b = std::floor(v / static_cast<float>(blockSize));
		return b >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(b);
	};
	return {axis(position.x, blocks.x), axis(position.y, blocks.y)};
}

void VehicleIndex::takeOut(std::unordered_map<const TileObjectVehicle *, Slot>::iterator slot)
{
	auto &list = slot->second.owner->blocks[slot->second.block];
	const size_t index = slot->second.index;
	// The last entry fills the gap and its slot gets the new index; the caller then erases the
	// slot of the object taken out.
	if (index + 1 != list.size())
	{
		list[index] = list.back();
		slots[list[index]].index = index;
	}
	list.pop_back();
	slot->second.owner->count--;
}

void VehicleIndex::place(TileObjectVehicle *object, Vec3<float> position, const UString &owner)
{
	if (!object)
		return;
	const Vec2<int> b = blockOf(position);
	const int block = b.x + b.y * blocks.x;
	auto found = slots.find(object);
	if (found != slots.end())
	{
		if (found->second.block == block && found->second.owner->owner == owner)
			return;
		takeOut(found);
		slots.erase(found);
	}
	auto entry = byOwner.find(owner);
	if (entry == byOwner.end())
	{
		entry = byOwner.emplace(owner, OwnerBlocks{}).first;
		entry->second.owner = owner;
		entry->second.blocks.resize(static_cast<size_t>(blocks.x) * static_cast<size_t>(blocks.y));
	}
	auto &list = entry->second.blocks[block];
	slots[object] = Slot{&entry->second, block, list.size()};
	list.push_back(object);
	entry->second.count++;
}

void VehicleIndex::remove(const TileObjectVehicle *object)
{
	auto found = slots.find(object);
	if (found == slots.end())
		return;
	takeOut(found);
	slots.erase(found);
}

} // namespace Vantorel
