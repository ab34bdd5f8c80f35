#pragma once

#include "framework/colour.h"
#include "framework/vec.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
class Image;
class Palette;
class PaletteImage;
class RGBImage;
} // namespace Vantorel

namespace Vantorel::TestSupport
{

// A CPU picture built with the renderers' blend rule, giving the expected pixels of
// unscaled, nearest-filtered draws:
//   colour = source * source alpha + destination * (1 - source alpha)
//   alpha  = source alpha * source alpha + destination alpha * destination alpha (at most 1)
// where the source is the texel times the tint and palette index 0 draws nothing.
class ReferenceCanvas
{
  public:
	explicit ReferenceCanvas(Vec2<unsigned> size, Colour fill = Colour(0, 0, 0, 0));

	void clear(Colour colour);
	// Blends texel x tint (unrounded) over the pixel; outside the canvas nothing happens.
	void blend(int x, int y, Colour source, Colour tint = Colour(255, 255, 255, 255));
	void fillRect(Vec2<int> position, Vec2<int> size, Colour colour);
	void draw(const std::shared_ptr<RGBImage> &image, Vec2<int> position, Colour tint = Colour(255, 255, 255, 255));
	void draw(const std::shared_ptr<PaletteImage> &image, const Palette &palette, Vec2<int> position,
	          Colour tint = Colour(255, 255, 255, 255));

	Colour at(int x, int y) const { return pixels[static_cast<size_t>(y) * size.x + x]; }
	std::shared_ptr<RGBImage> toImage() const;

	Vec2<unsigned> size;
	std::vector<Colour> pixels;
};

// The blend of one source colour over one destination colour, as above.
Colour blendOver(Colour destination, Colour source);

// Compares two pictures of the same size inside a region (the whole picture by default):
// every component may differ by at most `tolerance`. On failure both pictures are written
// as PNGs next to the test's output ("<name>.actual.png", "<name>.expected.png").
::testing::AssertionResult imagesMatch(const std::shared_ptr<RGBImage> &actual,
                                       const std::shared_ptr<RGBImage> &expected, int tolerance,
                                       const std::string &name, Vec2<int> regionStart = {0, 0},
                                       Vec2<int> regionEnd = {-1, -1});

// Writes an RGB image as PNG; false when it cannot.
bool writePNG(const std::shared_ptr<RGBImage> &image, const std::filesystem::path &path);
// Reads an RGBA PNG file; empty when it cannot.
std::shared_ptr<RGBImage> readPNG(const std::filesystem::path &path);

// Where failure pictures go: $VANTOREL_TEST_OUTPUT when set, else the working directory.
std::filesystem::path testOutputDirectory();

} // namespace Vantorel::TestSupport
