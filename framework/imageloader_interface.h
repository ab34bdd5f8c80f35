#pragma once

#include "framework/ustring.h"
#include <memory>
#include <ostream>

namespace Vantorel
{

class IFile;
class Image;
class Palette;
class PaletteImage;
class RGBImage;

// Reads one image from an open file; an empty pointer when the file is not of its kind.
class ImageLoader
{
  public:
	virtual ~ImageLoader() = default;
	virtual std::shared_ptr<Image> loadImage(IFile &file) = 0;
	virtual UString getName() = 0;
};

class ImageLoaderFactory
{
  public:
	virtual std::unique_ptr<ImageLoader> create() = 0;
	virtual ~ImageLoaderFactory() = default;
};

// Writes one image to a stream; false (after logging) when it could not.
class ImageWriter
{
  public:
	virtual ~ImageWriter() = default;
	virtual bool writeImage(std::shared_ptr<PaletteImage> image, std::ostream &outStream,
	                        std::shared_ptr<Palette> palette) = 0;
	virtual bool writeImage(std::shared_ptr<RGBImage> image, std::ostream &outStream) = 0;
	virtual UString getName() = 0;
};

class ImageWriterFactory
{
  public:
	virtual std::unique_ptr<ImageWriter> create() = 0;
	virtual ~ImageWriterFactory() = default;
};

// The loaders and writers this library provides. The resource manager registers
// them by name: "lodepng" (loader and writer) and "pcx" (loader).
class LodepngImageLoaderFactory : public ImageLoaderFactory
{
  public:
	std::unique_ptr<ImageLoader> create() override;
};

class LodepngImageWriterFactory : public ImageWriterFactory
{
  public:
	std::unique_ptr<ImageWriter> create() override;
};

class PCXImageLoaderFactory : public ImageLoaderFactory
{
  public:
	std::unique_ptr<ImageLoader> create() override;
};

} // namespace Vantorel
