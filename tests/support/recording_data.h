#pragma once

#include "framework/data.h"
#include "framework/vec.h"
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// A resource manager for tests: it hands out a one-pixel image named after each image it is
// asked for and notes each request with its lazy flag, and likewise an empty sample named
// after each sample; voxel slices and everything else come back empty unless asked for below.
// Its file system mounts the given paths.
class RecordingData final : public Data
{
  public:
	explicit RecordingData(std::vector<UString> mounts = {});
	// Every image request, in order: (resource string, lazy).
	std::vector<std::pair<UString, bool>> images;
	// Every sample request, in order.
	std::vector<UString> samples;
	// Every voxel slice request, in order.
	std::vector<UString> voxelSlices;
	// When not zero, each voxel slice request gets an empty slice of this size named after it.
	Vec2<int> voxelSliceSize{0, 0};

	std::shared_ptr<Image> loadImage(const UString &path, bool lazy) override;
	std::shared_ptr<Sample> loadSample(UString path) override;
	std::shared_ptr<VoxelSlice> loadVoxelSlice(const UString &path) override;
	std::shared_ptr<MusicTrack> loadMusic(const UString &) override { return nullptr; }
	std::shared_ptr<ImageSet> loadImageSet(const UString &) override { return nullptr; }
	std::shared_ptr<Palette> loadPalette(const UString &) override { return palette; }
	std::shared_ptr<Video> loadVideo(const UString &) override { return nullptr; }
	void addSampleAlias(const UString &, const UString &) override {}
	void addMusicAlias(const UString &, const UString &) override {}
	void addImageAlias(const UString &, const UString &) override {}
	void addImageSetAlias(const UString &, const UString &) override {}
	void addPaletteAlias(const UString &, const UString &) override {}
	void addVoxelSliceAlias(const UString &, const UString &) override {}
	std::shared_ptr<PaletteImage> getFontStringCacheEntry(const UString &, const UString &) override
	{
		return nullptr;
	}
	void putFontStringCacheEntry(const UString &, const UString &, std::shared_ptr<PaletteImage> &) override {}
	bool writeImage(UString, std::shared_ptr<Image>, std::shared_ptr<Palette>) override { return false; }

	// Image requests for these resource strings come back empty.
	std::set<UString> missing;
	// When not empty, only resource strings starting with this give an image, a sample or a voxel
	// slice; the others come back empty (and are noted all the same).
	UString acceptedPrefix;
	// When set, a lazy image request gets a lazy image (named, without pixels) instead.
	bool lazyImages = false;
	// What palette requests get (empty by default).
	std::shared_ptr<Palette> palette;

  private:
	bool accepted(const UString &path) const;
};

} // namespace Vantorel::TestSupport
