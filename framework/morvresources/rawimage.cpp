#include "framework/morvresources/rawimage.h"
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/morvresources/bytereader.h"
#include <cstring>
#include <optional>

namespace Vantorel
{

namespace
{

UString sizeText(const Vec2<int> &size) { return format("{{{0},{1}}}", size.x, size.y); }

// Opens a raw file for images of the given size; nothing (logged) when it does not
// open or the size is not positive. `what` names the images in the log line.
std::optional<IFile> openRaw(const FileSystem &fs, const UString &filename, const Vec2<int> &size, const char *what)
{
	auto file = fs.open(filename);
	if (!file)
	{
		LogWarning("Failed to open file \"{0}\"", filename);
		return std::nullopt;
	}
	if (size.x <= 0 || size.y <= 0)
	{
		LogWarning("Trying to read {0} of invalid size {1}", what, sizeText(size));
		return std::nullopt;
	}
	return file;
}

// Reads the next image of the given size; nothing (logged) when the file ends first.
// `index` comes before the position in the log line: "" for a lone image, "3:" for the
// fourth of a set.
std::shared_ptr<PaletteImage> readRawImage(IFile &file, const UString &filename, const Vec2<int> &size,
                                           const UString &index)
{
	const uint64_t pixels = uint64_t(size.x) * uint64_t(size.y);
	auto img = newPaletteImage({uint64_t(size.x), uint64_t(size.y)}, format("RAW \"{0}\"", filename));
	if (!img)
		return nullptr;
	file.read(reinterpret_cast<char *>(img->data.get()), static_cast<std::streamsize>(pixels));
	const uint64_t got = static_cast<uint64_t>(file.gcount());
	if (got < pixels)
	{
		LogError("Unexpected EOF in file \"{0}\" at {{{1}{2},{3}}}", filename, index, got % uint64_t(size.x),
		         got / uint64_t(size.x));
		return nullptr;
	}
	return img;
}

} // namespace

std::shared_ptr<PaletteImage> RawImage::load(const FileSystem &fs, const UString &filename, const Vec2<int> &size)
{
	auto file = openRaw(fs, filename, size, "image");
	if (!file)
		return nullptr;
	const uint64_t fileSize = file->size();
	const uint64_t pixels = uint64_t(size.x) * uint64_t(size.y);
	if (fileSize != pixels)
		LogWarning("File \"{0}\" has incorrect size for raw image of size {1}", filename, sizeText(size));
	if (fileSize < pixels)
	{
		// The read would run out at this pixel: refuse before allocating anything.
		LogError("Unexpected EOF in file \"{0}\" at {{{1},{2}}}", filename, fileSize % uint64_t(size.x),
		         fileSize / uint64_t(size.x));
		return nullptr;
	}
	return readRawImage(*file, filename, size, "");
}

std::shared_ptr<ImageSet> RawImage::loadSet(const FileSystem &fs, const UString &filename, const Vec2<int> &size)
{
	auto file = openRaw(fs, filename, size, "images");
	if (!file)
		return nullptr;
	const uint64_t fileSize = file->size();
	const uint64_t pixels = uint64_t(size.x) * uint64_t(size.y);
	if (fileSize % pixels != 0)
		LogWarning("File \"{0}\" has incorrect size for raw images of size {1}", filename, sizeText(size));
	const uint64_t count = fileSize / pixels;

	auto imageSet = std::make_shared<ImageSet>();
	imageSet->maxSize = {static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)};
	imageSet->images.resize(count);
	for (uint64_t i = 0; i < count; i++)
	{
		auto img = readRawImage(*file, filename, size, format("{0}:", i));
		if (!img)
			return nullptr;
		img->owningSet = imageSet;
		img->indexInSet = static_cast<unsigned>(i);
		imageSet->images[i] = std::move(img);
	}
	return imageSet;
}

std::shared_ptr<Palette> loadRawPalette(std::span<const uint8_t> bytes)
{
	const size_t count = bytes.size() / 3;
	auto palette = std::make_shared<Palette>(static_cast<unsigned>(count));
	for (size_t i = 1; i < count; i++)
	{
		auto scale = [](uint8_t v) { return static_cast<uint8_t>(((v * 4) & 0xFF) | ((v / 16) & 0x03)); };
		palette->colours[i] = Colour(scale(bytes[3 * i]), scale(bytes[3 * i + 1]), scale(bytes[3 * i + 2]), 255);
	}
	if (count > 0)
		palette->colours[0] = Colour(0, 0, 0, 0);
	return palette;
}

std::shared_ptr<Palette> loadRawPalette(const FileSystem &fs, const UString &path)
{
	auto file = fs.open(path);
	if (!file)
		return nullptr;
	auto bytes = readFileBytes(file);
	if (!bytes)
		return nullptr;
	return loadRawPalette(bytes.span());
}

} // namespace Vantorel
