#pragma once

#include "framework/colour.h"
#include "framework/rect.h"
#include "framework/resobject.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vantorel
{

class ImageSet;
class Palette;
class RGBImage;
// Defined by the renderers; images only carry it.
class RendererImageData;

class Image : public ResObject
{
  public:
	Vec2<unsigned> size;
	std::shared_ptr<RendererImageData> rendererPrivateData;
	bool dirty = true;
	// At construction (0, 0)-size: p1 is one past the last pixel (exclusive).
	// PaletteImage::calculateBounds replaces it with the box of the non-zero pixels,
	// and then p1 is the last such pixel (inclusive).
	Rect<unsigned> bounds;
	// The set this image was loaded into (empty for stand-alone images); an image
	// does not keep its set alive.
	std::weak_ptr<ImageSet> owningSet;
	unsigned indexInSet = 0;

	~Image() override;

  protected:
	Image(Vec2<unsigned> size);
};

// An 8-bit image of palette indices, row-major (pixel (x, y) at y * width + x).
// Index 0 is transparent for every loader.
class PaletteImage : public Image
{
  public:
	std::unique_ptr<uint8_t[]> data;

	PaletteImage(Vec2<unsigned> size, uint8_t initialIndex = 0);
	~PaletteImage() override;

	// Sets bounds to the inclusive box of the non-zero pixels; an image without one
	// gets p0 = size, p1 = (0, 0).
	void calculateBounds();
	// Converts through the palette. An index beyond a short palette becomes
	// (0, 0, 0, 0), with one warning per conversion.
	std::shared_ptr<RGBImage> toRGBImage(std::shared_ptr<Palette> p);
	// Copies the largest rectangle that fits both images from srcOffset to dstOffset.
	// An offset beyond its image copies nothing.
	static void blit(std::shared_ptr<PaletteImage> src, std::shared_ptr<PaletteImage> dst,
	                 Vec2<unsigned> srcOffset = {0, 0}, Vec2<unsigned> dstOffset = {0, 0});
};

// A true-colour image, row-major.
class RGBImage : public Image
{
  public:
	std::unique_ptr<Colour[]> data;

	RGBImage(Vec2<unsigned> size, Colour initialColour = Colour(0, 0, 0, 0));
	~RGBImage() override;

	static void blit(std::shared_ptr<RGBImage> src, std::shared_ptr<RGBImage> dst,
	                 Vec2<unsigned> srcOffset = {0, 0}, Vec2<unsigned> dstOffset = {0, 0});
};

// An off-screen render target: its content lives in the renderer's data.
class Surface : public Image
{
  public:
	Surface(Vec2<unsigned> size);
	~Surface() override;
};

// Stands in for an image until it is first needed. Size (0, 0) until loaded.
class LazyImage : public Image
{
  public:
	using LoadFunction = std::function<std::shared_ptr<Image>(const UString &path)>;

	std::shared_ptr<Image> realImage;

	LazyImage();
	~LazyImage() override;

	// Loads `path` (not lazily) on the first call through the load function and copies
	// the real image's size. When nothing can be loaded the lazy image stays unloaded
	// and the returned pointer is empty; a later call tries again.
	std::shared_ptr<Image> &getRealImage();

	// The resource manager installs the function that loads images by resource string.
	static void setLoadFunction(LoadFunction function);
	static LoadFunction getLoadFunction();
};

// The images of one pack by index; an entry may be empty.
class ImageSet
{
  public:
	UString path;
	std::vector<std::shared_ptr<Image>> images;
	// Largest width and largest height among the images, each taken separately.
	Vec2<unsigned> maxSize = {0, 0};
	std::shared_ptr<RendererImageData> rendererPrivateData;
};

enum class ImageLockUse
{
	Read = 0,
	Write = 1,
	ReadWrite = 2,
};

// Checked pixel access. A lock keeps its image alive, takes no mutex and copies
// nothing. A wrong use or an offset outside the image is a logged assertion.
class PaletteImageLock
{
  public:
	PaletteImageLock(std::shared_ptr<PaletteImage> img, ImageLockUse use = ImageLockUse::ReadWrite);
	~PaletteImageLock();

	uint8_t get(const Vec2<unsigned> &pos) const;
	void set(const Vec2<unsigned> &pos, uint8_t idx);
	void *getData();

  private:
	std::shared_ptr<PaletteImage> img;
	ImageLockUse use;
};

class RGBImageLock
{
  public:
	RGBImageLock(std::shared_ptr<RGBImage> img, ImageLockUse use = ImageLockUse::ReadWrite);
	~RGBImageLock();

	Colour get(const Vec2<unsigned> &pos) const;
	void set(const Vec2<unsigned> &pos, Colour c);
	void *getData();

  private:
	std::shared_ptr<RGBImage> img;
	ImageLockUse use;
};

// The largest image side any loader accepts; bigger sizes in a header are bad data.
constexpr unsigned MaxImageSide = 16384;

// False (after logging an error naming `what`) for a side above MaxImageSide; loaders
// that allocate through a library test the size before handing it on.
bool imageSizeAcceptable(Vec2<uint64_t> size, const UString &what);

// New blank images for loaders, sized from file data: a side above MaxImageSide or
// a failed allocation logs an error (naming `what`) and gives an empty pointer.
std::shared_ptr<PaletteImage> newPaletteImage(Vec2<uint64_t> size, const UString &what);
std::shared_ptr<RGBImage> newRGBImage(Vec2<uint64_t> size, const UString &what);

} // namespace Vantorel
