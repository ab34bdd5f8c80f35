/*
 * Implements the in-memory image types and the helpers that decoders use to allocate them. Pixel
 * buffers are flat row-major arrays whose length is fixed by the size given at construction, and
 * the blits, the bounds search and the locks all compute offsets from that size. File loaders go
 * through newPaletteImage or newRGBImage, which check the sides and turn a failed allocation into
 * an empty pointer. Lazy images resolve themselves through one shared load function kept under a
 * mutex, so it has to be installed before getRealImage can succeed.
 */
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>

namespace Vantorel
{


Image::Image(Vec2<unsigned> size) : size(size), bounds({0, 0}, size) {}

Image::~Image() = default;

PaletteImage::PaletteImage(Vec2<unsigned> size, uint8_t initialIndex)
    : Image(size), data(new uint8_t[static_cast<size_t>(size.x) * size.y])
{
	// A plain new uint8_t[] leaves its bytes indeterminate, so this fill gives the pixels their
	// first value.
	std::memset(data.get(), initialIndex, static_cast<size_t>(size.x) * size.y);
}

PaletteImage::~PaletteImage() = default;

namespace
{

// The first non-zero byte of [begin, end), or end; eight bytes at a time.
const uint8_t *firstNonZero(const uint8_t *begin, const uint8_t *end)
{
	const uint8_t *p = begin;
	for (; end - p >= 8; p += 8)
	{
		uint64_t word;
		// memcpy reads the word without requiring p to be aligned to eight bytes.
		std::memcpy(&word, p, 8);
		if (word != 0)
		{
			// The lowest address is the least significant byte on little-endian machines, so
			// trailing zero bits count the leading zero bytes. Bytes 00 00 05 give 16 trailing
			// zero bits, and 16 / 8 = 2 is the index of the 05. Big-endian machines need the count
			// from the other end.
			if constexpr (std::endian::native == std::endian::little)
				return p + std::countr_zero(word) / 8;
			else
				return p + std::countl_zero(word) / 8;
		}
	}
	// Handles the last zero to seven bytes; with nothing found p stops at end, which
	// calculateBounds tests for.
	while (p < end && *p == 0)
		p++;
	return p;
}

// The last non-zero byte of [begin, end), or nullptr; eight bytes at a time.
const uint8_t *lastNonZero(const uint8_t *begin, const uint8_t *end)
{
	// p stays one past the last byte not yet examined, so a hit is always counted back from p - 1.
	const uint8_t *p = end;
	for (; p - begin >= 8; p -= 8)
	{
		uint64_t word;
		std::memcpy(&word, p - 8, 8);
		if (word != 0)
		{
			// Here the highest address is the most significant byte on little-endian. If only byte
			// 5 of the word is set, to 01, there are 23 leading zero bits, 23 / 8 = 2, and p - 3
			// is that byte.
			if constexpr (std::endian::native == std::endian::little)
				return p - 1 - std::countl_zero(word) / 8;
			else
				return p - 1 - std::countr_zero(word) / 8;
		}
	}
	while (p > begin)
	{
		p--;
		if (*p != 0)
			return p;
	}
	return nullptr;
}

} // namespace

void PaletteImage::calculateBounds()
{
	// The minimums start beyond any valid coordinate and the maximums at the lowest one, so the
	// first non-empty row sets all four.
	unsigned minX = size.x, minY = size.y, maxX = 0, maxY = 0;
	const uint8_t *row = data.get();
	for (unsigned y = 0; y < size.y; y++, row += size.x)
	{
		// Whole rows of index 0 are the common case; find the first and last set pixel.
		const uint8_t *first = firstNonZero(row, row + size.x);
		if (first == row + size.x)
			continue;
		// The search starts at a byte known to be non-zero, so the result cannot be nullptr and
		// the subtraction from row below is valid.
		const uint8_t *last = lastNonZero(first, row + size.x);
		minX = std::min(minX, static_cast<unsigned>(first - row));
		maxX = std::max(maxX, static_cast<unsigned>(last - row));
		minY = std::min(minY, y);
		maxY = std::max(maxY, y);
	}
	// A single set pixel at (3, 2) gives p0 = p1 = (3, 2), so a width taken from this box is p1.x
	// - p0.x + 1.
	bounds = {{minX, minY}, {maxX, maxY}};
}

std::shared_ptr<RGBImage> PaletteImage::toRGBImage(std::shared_ptr<Palette> p)
{
	LogAssert(p);
	auto img = std::make_shared<RGBImage>(size);
	const size_t count = static_cast<size_t>(size.x) * size.y;
	const size_t paletteSize = p->colours.size();
	const Colour *colours = p->colours.data();
	Colour *out = img->data.get();
	bool beyondPalette = false;
	for (size_t i = 0; i < count; i++)
	{
		const uint8_t idx = data[i];
		if (idx < paletteSize)
			out[i] = colours[idx];
		else
		{
			// Short palettes come from data files: the pixel stays transparent black.
			out[i] = Colour(0, 0, 0, 0);
			beyondPalette = true;
		}
	}
	if (beyondPalette)
		LogWarning("Image of size {{{0},{1}}} has indices beyond its palette of {2} colours", size.x, size.y,
		           paletteSize);
	return img;
}

namespace
{

// The copied extent of one axis; 0 when an offset lies beyond its image.
unsigned blitExtent(unsigned srcSize, unsigned srcOffset, unsigned dstSize, unsigned dstOffset)
{
	// This test also keeps the unsigned subtractions below from wrapping. With source size 10 and
	// offset 4, target size 8 and offset 5, the extent is min(6, 3) = 3.
	if (srcOffset >= srcSize || dstOffset >= dstSize)
		return 0;
	return std::min(srcSize - srcOffset, dstSize - dstOffset);
}

// Pixel must be the element type of ImageType's data, because both the pointer steps and the byte
// count depend on it.
template <typename ImageType, typename Pixel>
void blitRows(const ImageType &src, ImageType &dst, Vec2<unsigned> srcOffset, Vec2<unsigned> dstOffset)
{
	const unsigned w = blitExtent(src.size.x, srcOffset.x, dst.size.x, dstOffset.x);
	const unsigned h = blitExtent(src.size.y, srcOffset.y, dst.size.y, dstOffset.y);
	if (w == 0 || h == 0)
		return;
	for (unsigned r = 0; r < h; r++)
	{
		// Each side steps by its own image's width, since the two may differ; the row product is
		// taken in size_t so it is not limited to unsigned.
		const Pixel *from = src.data.get() + static_cast<size_t>(srcOffset.y + r) * src.size.x + srcOffset.x;
		Pixel *to = dst.data.get() + static_cast<size_t>(dstOffset.y + r) * dst.size.x + dstOffset.x;
		std::memmove(to, from, static_cast<size_t>(w) * sizeof(Pixel));
	}
}

} // namespace

void PaletteImage::blit(std::shared_ptr<PaletteImage> src, std::shared_ptr<PaletteImage> dst,
                        Vec2<unsigned> srcOffset, Vec2<unsigned> dstOffset)
{
	LogAssert(src && dst);
	blitRows<PaletteImage, uint8_t>(*src, *dst, srcOffset, dstOffset);
}

RGBImage::RGBImage(Vec2<unsigned> size, Colour initialColour)
    : Image(size), data(new Colour[static_cast<size_t>(size.x) * size.y])
{
	const size_t count = static_cast<size_t>(size.x) * size.y;
	// Four equal channels make the colour one repeated byte, so memset can write it; the default
	// (0, 0, 0, 0) takes this path. It relies on Colour consisting of just these four one-byte
	// channels.
	if (initialColour.r == initialColour.g && initialColour.r == initialColour.b &&
	    initialColour.r == initialColour.a)
		std::memset(static_cast<void *>(data.get()), initialColour.r, count * sizeof(Colour));
	else
		std::fill_n(data.get(), count, initialColour);
}

RGBImage::~RGBImage() = default;

void RGBImage::blit(std::shared_ptr<RGBImage> src, std::shared_ptr<RGBImage> dst, Vec2<unsigned> srcOffset,
                    Vec2<unsigned> dstOffset)
{
	LogAssert(src && dst);
	blitRows<RGBImage, Colour>(*src, *dst, srcOffset, dstOffset);
}

Surface::Surface(Vec2<unsigned> size) : Image(size) {}

Surface::~Surface() = default;

namespace
{

// The mutex and the function are function-local statics, built on first use, so a call from
// another file's static initialiser finds them ready.
std::mutex &lazyLoadMutex()
{
	static std::mutex mutex;
	return mutex;
}

LazyImage::LoadFunction &lazyLoadFunction()
{
	static LazyImage::LoadFunction function;
	return function;
}

} // namespace

LazyImage::LazyImage() : Image({0, 0}) {}

LazyImage::~LazyImage() = default;

void LazyImage::setLoadFunction(LoadFunction function)
{
	std::lock_guard<std::mutex> lock(lazyLoadMutex());
	lazyLoadFunction() = std::move(function);
}

// Returns a copy, so the caller runs the function after the mutex is released. A loader that
// itself resolves a lazy image would otherwise lock the same non-recursive mutex twice.
LazyImage::LoadFunction LazyImage::getLoadFunction()
{
	std::lock_guard<std::mutex> lock(lazyLoadMutex());
	return lazyLoadFunction();
}

// The reference is to the member itself, even when loading failed, so it lasts only as long as
// this lazy image. The mutex covers the load function, not realImage or size; calls on one object
// must be serialised by the caller.
std::shared_ptr<Image> &LazyImage::getRealImage()
{
	if (realImage)
		return realImage;
	auto load = getLoadFunction();
	if (!load)
	{
		LogError("No image loader to resolve lazy image \"{0}\"", path);
		return realImage;
	}
	auto image = load(path);
	if (!image)
	{
		LogWarning("Failed to load lazy image \"{0}\"", path);
		return realImage;
	}
	realImage = image;
	size = realImage->size;
	return realImage;
}

PaletteImageLock::PaletteImageLock(std::shared_ptr<PaletteImage> img, ImageLockUse use)
    : img(std::move(img)), use(use)
{
	// this-> is needed: plain img names the parameter, which the initialiser has already moved
	// from.
	LogAssert(this->img);
}

PaletteImageLock::~PaletteImageLock() = default;

uint8_t PaletteImageLock::get(const Vec2<unsigned> &pos) const
{
	LogAssert(this->use == ImageLockUse::Read || this->use == ImageLockUse::ReadWrite);
	// The assertion tests the flat offset, so callers must keep pos.x below the width themselves:
	// in a 10-wide image (12, 0) gives offset 12, which is pixel (2, 1).
	const unsigned offset = pos.y * this->img->size.x + pos.x;
	LogAssert(offset < this->img->size.x * this->img->size.y);
	return img->data[offset];
}

void PaletteImageLock::set(const Vec2<unsigned> &pos, uint8_t idx)
{
	LogAssert(this->use == ImageLockUse::Write || this->use == ImageLockUse::ReadWrite);
	const unsigned offset = pos.y * this->img->size.x + pos.x;
	LogAssert(offset < this->img->size.x * this->img->size.y);
	img->data[offset] = idx;
}

// Gives a borrowed pointer to the whole buffer, without testing the lock's use; it must not
// outlive the image.
void *PaletteImageLock::getData() { return img->data.get(); }

RGBImageLock::RGBImageLock(std::shared_ptr<RGBImage> img, ImageLockUse use) : img(std::move(img)), use(use)
{
	LogAssert(this->img);
}

RGBImageLock::~RGBImageLock() = default;

Colour RGBImageLock::get(const Vec2<unsigned> &pos) const
{
	LogAssert(this->use == ImageLockUse::Read || this->use == ImageLockUse::ReadWrite);
	const unsigned offset = pos.y * this->img->size.x + pos.x;
	LogAssert(offset < this->img->size.x * this->img->size.y);
	return img->data[offset];
}

void RGBImageLock::set(const Vec2<unsigned> &pos, Colour c)
{
	LogAssert(this->use == ImageLockUse::Write || this->use == ImageLockUse::ReadWrite);
	const unsigned offset = pos.y * this->img->size.x + pos.x;
	LogAssert(offset < this->img->size.x * this->img->size.y);
	img->data[offset] = c;
}

void *RGBImageLock::getData() { return img->data.get(); }

// Takes 64-bit sides so that values from a file are compared before being narrowed. A side of
// exactly MaxImageSide passes, and so does 0.
bool imageSizeAcceptable(Vec2<uint64_t> size, const UString &what)
{
	if (size.x > MaxImageSide || size.y > MaxImageSide)
	{
		LogError("{0}: image size {{{1},{2}}} is larger than {3} pixels a side", what, size.x, size.y,
		         MaxImageSide);
		return false;
	}
	return true;
}

// The narrowing to unsigned loses nothing because it follows the size check. The catch covers both
// the image object and its pixel array, as either allocation can throw bad_alloc.
std::shared_ptr<PaletteImage> newPaletteImage(Vec2<uint64_t> size, const UString &what)
{
	if (!imageSizeAcceptable(size, what))
		return nullptr;
	try
	{
		return std::make_shared<PaletteImage>(Vec2<unsigned>(size));
	}
	catch (const std::bad_alloc &)
	{
		LogError("{0}: failed to allocate an image of size {{{1},{2}}}", what, size.x, size.y);
		return nullptr;
	}
}

std::shared_ptr<RGBImage> newRGBImage(Vec2<uint64_t> size, const UString &what)
{
	if (!imageSizeAcceptable(size, what))
		return nullptr;
	try
	{
		return std::make_shared<RGBImage>(Vec2<unsigned>(size));
	}
	catch (const std::bad_alloc &)
	{
		LogError("{0}: failed to allocate an image of size {{{1},{2}}}", what, size.x, size.y);
		return nullptr;
	}
}

} // namespace Vantorel
