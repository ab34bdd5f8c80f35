/*
 * Reads and writes PNG pictures through lodepng, turning decoded bytes into images or 256-entry
 * palettes. Both readers inspect the header first and test the size found there, so an unsuitable
 * picture is refused before the costly decode. The loader and writer classes are reached through
 * the two factories, and the path version of loadPNGPalette reads the file and hands its bytes to
 * the span version. A refused file comes back as an empty pointer.
 */
#include "framework/imageloader/lodepng_image.h"
#include "framework/fs.h"
#include "framework/imageloader_interface.h"
#include "framework/logger.h"
#include "framework/morvresources/bytereader.h"
#include <cstring>
#include <lodepng.h>
#include <new>
#include <vector>

namespace Vantorel
{

namespace
{

// Decodes to 8-bit RGBA; false when no whole picture came out (`error` holds lodepng's code).
bool decodeRGBA(std::span<const uint8_t> bytes, std::vector<unsigned char> &pixels, unsigned &width,
                unsigned &height, unsigned &error)
{
	try
	{
		// The vector must come in empty, because the size test at the end counts everything in it.
		error = lodepng::decode(pixels, width, height, bytes.data(), bytes.size(), LCT_RGBA, 8);
	}
	catch (const std::bad_alloc &)
	{
		error = 83; // lodepng's own code for a failed allocation
		// width and height may already be set at this point; clearing the pixels makes the final
		// test fail.
		pixels.clear();
	}
	// Success is judged by the byte count, not by the error code: a 2 by 3 picture must give 24
	// bytes. The empty test rejects a zero-sized result, where 0 == 0 would pass.
	return pixels.size() == static_cast<size_t>(width) * height * 4 && !pixels.empty();
}

class LodepngImageLoader : public ImageLoader
{
  public:
	std::shared_ptr<Image> loadImage(IFile &file) override
	{
		auto bytes = readFileBytes(file);
		if (!bytes)
			return nullptr;
		return loadPNGImage(bytes.span(), file.fileName());
	}
	UString getName() override { return "lodepng"; }
};

class LodepngImageWriter : public ImageWriter
{
  public:
	bool writeImage(std::shared_ptr<PaletteImage> image, std::ostream &outStream,
	                std::shared_ptr<Palette> palette) override
	{
		if (!image || !palette)
		{
			LogWarning("No image or palette to write");
			return false;
		}
		// With a full table, every value an 8-bit pixel can hold has an entry.
		if (palette->colours.size() != 256)
		{
			LogWarning("Only 256 colour palettes supported (got {0})", palette->colours.size());
			return false;
		}
		// info_raw describes the pixels handed to the encoder, one palette index per byte; the
		// settings for the file's own colour format stay at lodepng's defaults.
		lodepng::State state;
		state.info_raw.colortype = LCT_PALETTE;
		state.info_raw.bitdepth = 8;
		for (unsigned i = 0; i < 256; i++)
		{
			const Colour &c = palette->colours[i];
			// Each call appends one entry, so the loop order is what makes entry i the colour of
			// index i.
			const unsigned error = lodepng_palette_add(&state.info_raw, c.r, c.g, c.b, c.a);
			if (error)
			{
				LogWarning("Failed to add palette index {0} to PNG: {1}: {2}", i, error, lodepng_error_text(error));
				return false;
			}
		}
		// The lock gets a copy of the pointer, so image is still valid for the size arguments
		// below.
		PaletteImageLock lock(image, ImageLockUse::Read);
		std::vector<unsigned char> png;
		const unsigned error = lodepng::encode(png, static_cast<const unsigned char *>(lock.getData()), image->size.x,
		                                       image->size.y, state);
		if (error)
		{
			LogWarning("Failed to encode PNG: {0}: {1}", error, lodepng_error_text(error));
			return false;
		}
		if (!writeAll(png, outStream))
			return false;
		LogInfo("Successfully wrote palette PNG image");
		return true;
	}

	bool writeImage(std::shared_ptr<RGBImage> image, std::ostream &outStream) override
	{
		if (!image)
		{
			LogWarning("No image to write");
			return false;
		}
		RGBImageLock lock(image, ImageLockUse::Read);
		std::vector<unsigned char> png;
		// The Colour array is passed as raw bytes, which relies on Colour being four bytes in r,
		// g, b, a order.
		const unsigned error = lodepng::encode(png, static_cast<const unsigned char *>(lock.getData()), image->size.x,
		                                       image->size.y, LCT_RGBA, 8);
		if (error)
		{
			LogWarning("Failed to encode PNG: {0}: {1}", error, lodepng_error_text(error));
			return false;
		}
		if (!writeAll(png, outStream))
			return false;
		LogInfo("Successfully wrote RGB PNG image");
		return true;
	}

	UString getName() override { return "lodepng"; }

  private:
	static bool writeAll(const std::vector<unsigned char> &png, std::ostream &outStream)
	{
		// The bytes are binary data: a file stream should be opened in binary mode, or Windows
		// would expand each 0A byte to 0D 0A. The test below also fails if the stream was already
		// in a failed state.
		outStream.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
		if (!outStream)
		{
			LogWarning("Failed to write {0} bytes to stream", png.size());
			return false;
		}
		return true;
	}
};

} // namespace

std::shared_ptr<RGBImage> loadPNGImage(std::span<const uint8_t> bytes, const UString &name)
{
	unsigned width = 0, height = 0;
	lodepng::State state;
	// Reads only the header, which is enough for the size test; the colour details in state serve
	// just the log line.
	unsigned error = lodepng_inspect(&width, &height, &state, bytes.data(), bytes.size());
	if (error)
	{
		LogInfo("Failed to read PNG headers from \"{0}\" ({1}) : {2}", name, error, lodepng_error_text(error));
		return nullptr;
	}
	LogInfo("Loading PNG \"{0}\" size {{{1},{2}}} - colour mode {3} depth {4}", name, width, height,
	        static_cast<int>(state.info_png.color.colortype), state.info_png.color.bitdepth);
	// Refuse absurd sizes before the decoder tries to allocate them.
	const UString what = format("PNG \"{0}\"", name);
	if (!imageSizeAcceptable({width, height}, what))
		return nullptr;

	std::vector<unsigned char> pixels;
	const bool decoded = decodeRGBA(bytes, pixels, width, height, error);
	if (error)
		LogInfo("LodePNG error code: {0}: {1}", error, lodepng_error_text(error));
	if (!decoded)
	{
		LogInfo("Failed to load image {0} (not a PNG?)", name);
		return nullptr;
	}
	// The picture is allocated only once its data has decoded.
	auto img = newRGBImage({width, height}, what);
	if (!img)
		return nullptr;
	// decodeRGBA guarantees width * height * 4 bytes, which fills the new image exactly as long as
	// Colour is four bytes in RGBA order.
	std::memcpy(static_cast<void *>(img->data.get()), pixels.data(), pixels.size());
	return img;
}

std::shared_ptr<Palette> loadPNGPalette(std::span<const uint8_t> bytes, const UString &name)
{
	unsigned width = 0, height = 0;
	lodepng::State state;
	unsigned error = lodepng_inspect(&width, &height, &state, bytes.data(), bytes.size());
	if (error)
	{
		LogInfo("Failed to read PNG headers from \"{0}\" ({1}) : {2} - skipping", name, error,
		        lodepng_error_text(error));
		return nullptr;
	}
	// Any shape with 256 pixels will do, such as 16 by 16 or 256 by 1. The 64-bit product matters:
	// 256 by 16777217 would wrap to 256 in 32 bits.
	if (static_cast<uint64_t>(width) * height != 256)
	{
		LogWarning("PNG \"{0}\" size {{{1},{2}}} too large for palette (must be 256 pixels total)", name, width,
		           height);
		return nullptr;
	}
	std::vector<unsigned char> pixels;
	// The decoder writes width and height again, so the byte count is tested too before the loop
	// below reads 1024 bytes.
	if (!decodeRGBA(bytes, pixels, width, height, error) || pixels.size() != 256 * 4)
	{
		LogInfo("Failed to read PNG \"{0}\" ({1}) : {2}", name, error, lodepng_error_text(error));
		return nullptr;
	}
	auto palette = std::make_shared<Palette>(256);
	// Pixels in row order become the entries: entry 17 comes from bytes 68 to 71, pixel (1, 1) of
	// a 16 by 16 picture. Alpha is taken from the file, so entry 0 is not forced to be
	// transparent.
	for (unsigned i = 0; i < 256; i++)
		palette->colours[i] = Colour(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]);
	return palette;
}

// The path also serves as the name in messages; its extension is not tested.
std::shared_ptr<Palette> loadPNGPalette(const FileSystem &fs, const UString &path)
{
	auto file = fs.open(path);
	if (!file)
	{
		LogInfo("Failed to open file \"{0}\" - skipping", path);
		return nullptr;
	}
	auto bytes = readFileBytes(file);
	if (!bytes)
		return nullptr;
	return loadPNGPalette(bytes.span(), path);
}

std::unique_ptr<ImageLoader> LodepngImageLoaderFactory::create() { return std::make_unique<LodepngImageLoader>(); }

std::unique_ptr<ImageWriter> LodepngImageWriterFactory::create() { return std::make_unique<LodepngImageWriter>(); }

} // namespace Vantorel
