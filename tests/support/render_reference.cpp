/*
 * Computes expected pixels on the CPU and compares them with rendered pictures. In
 * ReferenceCanvas, fillRect() and both draw() overloads go through blend(), which clips to the
 * canvas and applies one shared formula to the pixel already there, so the order of drawing
 * matters. toImage() turns the canvas into an RGBImage that can be given to imagesMatch(), which
 * saves both pictures through writePNG() when pixels differ. Pixels lie row by row, at y * width +
 * x.
 */
#include "support/render_reference.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "support/resource_tree.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Vantorel::TestSupport
{

namespace
{
// A unorm value as the GPU stores it: rounded to the nearest of 0..255.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// The blend with the source kept unrounded, as the GPU keeps the tinted texel.
Colour blendTinted(Colour destination, Colour texel, Colour tint)
{
	// Texel 100 with tint 100 gives about 39.2 of 255 and stays a fraction; rounding here as well
	// as in toByte() could shift a result by one.
	auto source = [](uint8_t t, uint8_t m) { return (t / 255.0f) * (m / 255.0f); };
	const float sa = source(texel.a, tint.a), da = destination.a / 255.0f;
	// Red 255 at alpha 128 over opaque black gives sa = 0.502 and red 128. The alpha sum, 0.252 +
	// 1, is above one and toByte() clamps it to 255.
	auto mix = [&](float s, uint8_t d) { return toByte(s * sa + d / 255.0f * (1.0f - sa)); };
	return Colour(mix(source(texel.r, tint.r), destination.r), mix(source(texel.g, tint.g), destination.g),
	              mix(source(texel.b, tint.b), destination.b), toByte(sa * sa + da * da));
}
} // namespace

Colour blendOver(Colour destination, Colour source)
{
	// A white tint multiplies by exactly one, so the source passes through unchanged.
	return blendTinted(destination, source, Colour(255, 255, 255, 255));
}

ReferenceCanvas::ReferenceCanvas(Vec2<unsigned> size, Colour fill)
    : size(size), pixels(static_cast<size_t>(size.x) * size.y, fill)
{
}

void ReferenceCanvas::clear(Colour colour) { std::fill(pixels.begin(), pixels.end(), colour); }

void ReferenceCanvas::blend(int x, int y, Colour source, Colour tint)
{
	// Callers may place a picture or rectangle partly or wholly outside the canvas, at negative
	// positions too; only the overlap is drawn.
	if (x < 0 || y < 0 || x >= static_cast<int>(size.x) || y >= static_cast<int>(size.y))
		return;
	auto &pixel = pixels[static_cast<size_t>(y) * size.x + x];
	// Even a fully transparent source changes a translucent pixel: the colour stays, but the
	// destination alpha is squared, so 128 becomes 64.
	pixel = blendTinted(pixel, source, tint);
}

void ReferenceCanvas::fillRect(Vec2<int> position, Vec2<int> rectSize, Colour colour)
{
	// The colour is blended, not stored, so a translucent fill lets the old pixels show through. A
	// zero or negative size draws nothing.
	for (int y = position.y; y < position.y + rectSize.y; y++)
		for (int x = position.x; x < position.x + rectSize.x; x++)
			blend(x, y, colour);
}

void ReferenceCanvas::draw(const std::shared_ptr<RGBImage> &image, Vec2<int> position, Colour tint)
{
	RGBImageLock lock(image, ImageLockUse::Read);
	for (unsigned y = 0; y < image->size.y; y++)
		for (unsigned x = 0; x < image->size.x; x++)
			blend(position.x + static_cast<int>(x), position.y + static_cast<int>(y), lock.get({x, y}), tint);
}

void ReferenceCanvas::draw(const std::shared_ptr<PaletteImage> &image, const Palette &palette, Vec2<int> position,
                           Colour tint)
{
	PaletteImageLock lock(image, ImageLockUse::Read);
	const auto *indices = static_cast<const uint8_t *>(lock.getData());
	for (unsigned y = 0; y < image->size.y; y++)
		for (unsigned x = 0; x < image->size.x; x++)
		{
			const uint8_t index = indices[static_cast<size_t>(y) * image->size.x + x];
			// Skipped texels must not reach blend(), which would square the destination alpha even
			// for a transparent colour. The second test keeps the lookup inside a short palette:
			// with 16 colours, indices 1 to 15 draw.
			if (index == 0 || index >= palette.colours.size())
				continue;
			blend(position.x + static_cast<int>(x), position.y + static_cast<int>(y), palette.colours[index], tint);
		}
}

std::shared_ptr<RGBImage> ReferenceCanvas::toImage() const
{
	auto image = std::make_shared<RGBImage>(size);
	RGBImageLock lock(image, ImageLockUse::Write);
	// This is one block copy, so the image must hold its rows as Colour values without padding
	// between them.
	std::copy(pixels.begin(), pixels.end(), static_cast<Colour *>(lock.getData()));
	return image;
}

std::filesystem::path testOutputDirectory()
{
	// A variable that is set but empty counts as not set.
	if (const char *dir = std::getenv("VANTOREL_TEST_OUTPUT"); dir && *dir)
		return dir;
	return std::filesystem::current_path();
}

bool writePNG(const std::shared_ptr<RGBImage> &image, const std::filesystem::path &path)
{
	if (!image)
		return false;
	RGBAPicture picture(image->size.x, image->size.y);
	{
		// The inner scope ends the read lock as soon as the pixels are copied, before encoding and
		// file output.
		RGBImageLock lock(image, ImageLockUse::Read);
		const auto *pixels = static_cast<const Colour *>(lock.getData());
		std::copy(pixels, pixels + picture.pixels.size(), picture.pixels.begin());
	}
	const Bytes png = encodePngRGBA(picture);
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
	return static_cast<bool>(out);
}

std::shared_ptr<RGBImage> readPNG(const std::filesystem::path &path)
{
	RGBAPicture picture;
	// decodePngFile() throws for a missing or broken file. Callers get null instead, which
	// imagesMatch() reports as a missing picture.
	try
	{
		picture = decodePngFile(path);
	}
	catch (const std::exception &)
	{
		return nullptr;
	}
	if (picture.width == 0 || picture.height == 0)
		return nullptr;
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{picture.width, picture.height});
	RGBImageLock lock(image, ImageLockUse::Write);
	std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<Colour *>(lock.getData()));
	return image;
}

::testing::AssertionResult imagesMatch(const std::shared_ptr<RGBImage> &actual,
                                       const std::shared_ptr<RGBImage> &expected, int tolerance,
                                       const std::string &name, Vec2<int> regionStart, Vec2<int> regionEnd)
{
	if (!actual || !expected)
		return ::testing::AssertionFailure() << name << ": missing picture";
	if (actual->size != expected->size)
		return ::testing::AssertionFailure() << name << ": sizes differ: " << actual->size.x << "x"
		                                     << actual->size.y << " against " << expected->size.x << "x"
		                                     << expected->size.y;
	// Only x is tested for the default. The end is exclusive: {2, 0} to {4, 1} covers pixels (2,
	// 0) and (3, 0). A region given by the caller must lie inside the picture, as it is not
	// clipped.
	if (regionEnd.x < 0)
		regionEnd = Vec2<int>(actual->size);
	RGBImageLock a(actual, ImageLockUse::Read), e(expected, ImageLockUse::Read);
	int mismatches = 0;
	std::ostringstream first;
	for (int y = regionStart.y; y < regionEnd.y; y++)
		for (int x = regionStart.x; x < regionEnd.x; x++)
		{
			const Colour ca = a.get({unsigned(x), unsigned(y)}), ce = e.get({unsigned(x), unsigned(y)});
			// The worst component decides: 10,20,30,255 against 12,20,25,255 differs by 5, which
			// passes at tolerance 5 and fails at 4.
			const int diff = std::max({std::abs(ca.r - ce.r), std::abs(ca.g - ce.g), std::abs(ca.b - ce.b),
			                           std::abs(ca.a - ce.a)});
			if (diff <= tolerance)
				continue;
			// Every mismatch is counted, but only the first five are described, which keeps the
			// message short when a whole picture is off.
			if (mismatches++ < 5)
				first << " (" << x << "," << y << ") got " << int(ca.r) << "," << int(ca.g) << "," << int(ca.b)
				      << "," << int(ca.a) << " want " << int(ce.r) << "," << int(ce.g) << "," << int(ce.b) << ","
				      << int(ce.a) << ";";
		}
	if (mismatches == 0)
		return ::testing::AssertionSuccess();
	const auto dir = testOutputDirectory();
	// The name becomes part of both file names, so comparisons sharing a name and directory
	// overwrite each other's pictures.
	writePNG(actual, dir / (name + ".actual.png"));
	writePNG(expected, dir / (name + ".expected.png"));
	return ::testing::AssertionFailure() << name << ": " << mismatches << " pixels differ by more than "
	                                     << tolerance << ":" << first.str() << " pictures written to " << dir;
}

} // namespace Vantorel::TestSupport
