#pragma once

#include "framework/colour.h"
#include "framework/vec.h"
#include "support/cdimage.h"
#include "support/classic_formats.h"
#include "support/tempdir.h"
#include <filesystem>
#include <string>
#include <vector>

// Fixture trees for the resource manager: a classic CD tree (ordaxis3/...) and a data
// directory, written with the format encoders, with the pictures they hold so tests can
// check what comes back. Mount them under a PhysfsSession (support/cdimage.h).
namespace Vantorel::TestSupport
{

// A true-colour picture, row-major.
class RGBAPicture
{
  public:
	unsigned width = 0;
	unsigned height = 0;
	std::vector<Colour> pixels;

	RGBAPicture() = default;
	RGBAPicture(unsigned width, unsigned height, Colour fill = Colour(0, 0, 0, 0))
	    : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill)
	{
	}
	Colour at(unsigned x, unsigned y) const { return pixels[static_cast<size_t>(y) * width + x]; }
	void set(unsigned x, unsigned y, Colour c) { pixels[static_cast<size_t>(y) * width + x] = c; }
};

// An 8-bit RGBA PNG file of the picture.
Bytes encodePngRGBA(const RGBAPicture &picture);
// The picture in a PNG file; an unreadable file throws std::runtime_error.
RGBAPicture decodePngFile(const std::filesystem::path &path);

// What the classic CD tree holds. Paths are virtual paths below the tree's root.
class ClassicCdTree
{
  public:
	// "ordaxis3/citydata/pal_01.dat": RAW palette; `rawPalette` are its 6-bit triples.
	std::vector<std::array<uint8_t, 3>> rawPalette;
	// "ordaxis3/citydata/base.pcx": an 8-bit PCX of `pcxPicture` with `pcxPalette`.
	IndexedPicture pcxPicture;
	std::vector<Colour> pcxPalette;
	// "ordaxis3/citydata/city.pck" / ".tab": run-length pack of `packPictures`.
	std::vector<IndexedPicture> packPictures;
	// "ordaxis3/citydata/stratmap.pck" / ".tab": strategy-map pack (8 x 8 icons).
	std::vector<IndexedPicture> stratPictures;
	// "ordaxis3/citydata/shadow.pck" / ".tab": shadow pack drawn in index 244.
	std::vector<IndexedPicture> shadowPictures;
	// "ordaxis3/citydata/minibase.dat": RAW set of `rawSetPictures`, each 4 x 4.
	std::vector<IndexedPicture> rawSetPictures;
	// "ordaxis3/citydata/isobord1.dat": one RAW image.
	IndexedPicture rawPicture;
	// "ordaxis3/tacdata/loftemps.dat" / ".tab": line-of-fire templates.
	std::vector<VoxelPicture> voxelSlices;
	// "ordaxis3/rawsound/extra/textbeep.raw": 8-bit unsigned mono sound bytes.
	Bytes rawSound;
	// "ordaxis3/smk/intro1.smk": a Smacker video of this size and frame count, with
	// an 8-bit mono sound track.
	Vec2<unsigned> videoSize{16, 8};
	unsigned videoFrames = 2;

	// The colours the palette readers make of "pal_01.dat" and of the PCX's palette
	// (index 0 transparent in both, as for sprites).
	std::vector<Colour> rawPaletteColours() const;
	std::vector<Colour> pcxSpriteColours() const;
};

// Writes the classic CD tree below `root` and returns what it holds.
ClassicCdTree writeClassicCdTree(const std::filesystem::path &root);

// What the data directory holds.
class DataDirectory
{
  public:
	// "images/rgb.png": a small true-colour picture.
	RGBAPicture rgbPicture;
	// "images/voxel.png": white (255, 255, 255, 255) where a voxel bit is set.
	RGBAPicture voxelPicture;
	// "palettes/pal.png": 16 x 16 pixels, one palette entry each.
	RGBAPicture palettePicture;
	// "palettes/big.png": 20 x 20 pixels, more than a PNG palette may have.
	RGBAPicture bigPalettePicture;
};

// Writes the data directory below `root` (no alias files: tests add their own).
DataDirectory writeDataDirectory(const std::filesystem::path &root);

// The CD tree and the data directory written into a fresh temporary directory under a
// PhysFS session, for fuzz targets and benchmarks that keep one resource manager for
// their whole run.
class ResourceTrees
{
  public:
	TempDir dir;
	PhysfsSession physfs;
	ClassicCdTree cd;
	DataDirectory data;

	ResourceTrees();
	// The resource paths of a resource manager over both: the CD, then the data directory.
	std::vector<std::string> paths() const;
};

} // namespace Vantorel::TestSupport
