#pragma once

#include "framework/voxel.h"
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vantorel
{

class IFile;

// The line-of-fire templates of one DAT/TAB pair: TAB entries (unsigned 32-bit
// little-endian) give each slice's offset in the DAT file in units of 4 bytes.
class LOFTemps
{
  public:
	LOFTemps(IFile &datFile, IFile &tabFile);
	// The same over the bytes of both files.
	LOFTemps(std::span<const uint8_t> dat, std::span<const uint8_t> tab);

	// Empty (with an error) when the index is not below the slice count.
	std::shared_ptr<VoxelSlice> getSlice(unsigned int index);
	size_t getSliceCount() const { return slices.size(); }

  private:
	void read(std::span<const uint8_t> dat, std::span<const uint8_t> tab);
	std::vector<std::shared_ptr<VoxelSlice>> slices;
};

} // namespace Vantorel
