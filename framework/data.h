#pragma once

#include "framework/fs.h"
#include "framework/ustring.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class Image;
class ImageSet;
class Palette;
class PaletteImage;
class Sample;
class MusicTrack;
class VoxelSlice;
class Video;

// The resource manager: turns resource strings (plain paths in the virtual file
// system, or tagged strings such as "PCK:pack:tab:index") into shared resources,
// keeps recently loaded ones alive, resolves aliases and caches rendered font strings.
// Every load may come from any thread.
class Data
{
  public:
	// The file system every reader opens its files through.
	FileSystem fs;

	virtual ~Data() = default;

	virtual std::shared_ptr<Sample> loadSample(UString path) = 0;
	virtual std::shared_ptr<MusicTrack> loadMusic(const UString &path) = 0;
	virtual std::shared_ptr<Image> loadImage(const UString &path, bool lazy = false) = 0;
	virtual std::shared_ptr<ImageSet> loadImageSet(const UString &path) = 0;
	virtual std::shared_ptr<Palette> loadPalette(const UString &path) = 0;
	virtual std::shared_ptr<VoxelSlice> loadVoxelSlice(const UString &path) = 0;
	virtual std::shared_ptr<Video> loadVideo(const UString &path) = 0;

	virtual void addSampleAlias(const UString &name, const UString &value) = 0;
	virtual void addMusicAlias(const UString &name, const UString &value) = 0;
	virtual void addImageAlias(const UString &name, const UString &value) = 0;
	virtual void addImageSetAlias(const UString &name, const UString &value) = 0;
	virtual void addPaletteAlias(const UString &name, const UString &value) = 0;
	virtual void addVoxelSliceAlias(const UString &name, const UString &value) = 0;

	virtual std::shared_ptr<PaletteImage> getFontStringCacheEntry(const UString &fontName,
	                                                              const UString &text) = 0;
	virtual void putFontStringCacheEntry(const UString &fontName, const UString &text,
	                                     std::shared_ptr<PaletteImage> &image) = 0;

	// Writes an image as a file on the host (not through fs). The file is written
	// beside the target and renamed over it, so a failed write leaves the target as it was.
	virtual bool writeImage(UString systemPath, std::shared_ptr<Image> image,
	                        std::shared_ptr<Palette> palette = nullptr) = 0;

	// Mounts the paths (each in front of the earlier ones) and returns the resource
	// manager over them; the caller owns it.
	static Data *createData(std::vector<UString> paths);

  protected:
	explicit Data(std::vector<UString> paths) : fs(std::move(paths)) {}
};

} // namespace Vantorel
