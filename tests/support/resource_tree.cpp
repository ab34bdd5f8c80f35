/*
 * Writes fixture files and returns their contents in decoded form, so that a test can load a file
 * and compare the result with what went in. writeClassicCdTree() makes palettes, indexed pictures,
 * packs, voxel slices, a sound and a video; writeDataDirectory() makes PNG pictures and palettes.
 * Both build the content in memory, encode it where the format needs that, and pass it to
 * writeBytes(), which throws on failure so that no test runs on a partial tree. ResourceTrees
 * holds one of each below a common directory.
 */
#include "support/resource_tree.h"
#include "support/smacker_writer.h"
#include <fstream>
#include <lodepng.h>
#include <stdexcept>

namespace Vantorel::TestSupport
{

Bytes encodePngRGBA(const RGBAPicture &picture)
{
	// Components are copied one by one in the order LCT_RGBA expects, so the result does not
	// depend on how Colour lies in memory.
	std::vector<unsigned char> raw;
	raw.reserve(picture.pixels.size() * 4);
	for (const auto &c : picture.pixels)
	{
		raw.push_back(c.r);
		raw.push_back(c.g);
		raw.push_back(c.b);
		raw.push_back(c.a);
	}
	std::vector<unsigned char> png;
	const unsigned error = lodepng::encode(png, raw, picture.width, picture.height, LCT_RGBA, 8);
	if (error)
		throw std::runtime_error(lodepng_error_text(error));
	return png;
}

RGBAPicture decodePngFile(const std::filesystem::path &path)
{
	std::vector<unsigned char> rgba;
	unsigned width = 0, height = 0;
	// With its default arguments lodepng converts to 8-bit RGBA, so palette and grey files also
	// give four bytes per pixel.
	const unsigned error = lodepng::decode(rgba, width, height, readFileBytes(path));
	if (error)
		throw std::runtime_error(path.string() + ": " + lodepng_error_text(error));
	RGBAPicture picture(width, height);
	for (size_t i = 0; i < picture.pixels.size(); i++)
		picture.pixels[i] = Colour(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
	return picture;
}

namespace
{

void writeBytes(const std::filesystem::path &root, const std::string &relative, const Bytes &bytes)
{
	auto path = root / relative;
	// An ofstream creates the file but not its parent directories, so these must exist first.
	std::filesystem::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	if (!out)
		throw std::runtime_error("cannot write fixture " + path.string());
}

} // namespace

// For example, 63 widens to 252 | 3 = 255 and 20 to 80 | 1 = 81, so the 6-bit range reaches both
// ends of 0..255.
std::vector<Colour> ClassicCdTree::rawPaletteColours() const
{
	// 6-bit components widened to 8 bits by repeating their top bits.
	auto widen = [](uint8_t v) { return static_cast<uint8_t>(((v * 4) & 0xFF) | ((v / 16) & 3)); };
	std::vector<Colour> colours;
	for (auto &entry : rawPalette)
		colours.push_back(Colour(widen(entry[0]), widen(entry[1]), widen(entry[2]), 255));
	// Index 0 is the transparent one, whatever colour the file stores there. at() throws when the
	// palette was never filled, where plain indexing would write out of bounds.
	colours.at(0) = Colour(0, 0, 0, 0);
	return colours;
}

std::vector<Colour> ClassicCdTree::pcxSpriteColours() const
{
	// The change is made on a copy, so pcxPalette keeps the opaque first entry that was written to
	// the file.
	auto colours = pcxPalette;
	colours.at(0) = Colour(0, 0, 0, 0);
	return colours;
}

ClassicCdTree writeClassicCdTree(const std::filesystem::path &root)
{
	ClassicCdTree tree;

	// Components stay below 64, as the 6-bit format needs. The factors make the channels differ,
	// so swapped channels show: entry 10 is (10, 30, 6). The colours repeat every 64 entries, so
	// entry 74 is the same.
	for (unsigned i = 0; i < 256; i++)
		tree.rawPalette.push_back({static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 3) % 64),
		                           static_cast<uint8_t>((i * 7) % 64)});
	writeBytes(root, "ordaxis3/citydata/pal_01.dat", encodeRawPalette(tree.rawPalette));

	tree.pcxPicture = patternPicture(6, 3, 11);
	for (unsigned i = 0; i < 256; i++)
		tree.pcxPalette.push_back(Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
		                                 static_cast<uint8_t>(i / 2), 255));
	writeBytes(root, "ordaxis3/citydata/base.pcx", encodePcx(tree.pcxPicture, tree.pcxPalette));

	// The sizes run from 8x5 to 11x8, so a picture taken from the wrong record shows by its size
	// alone.
	for (unsigned i = 0; i < 4; i++)
		tree.packPictures.push_back(patternPicture(8 + i, 5 + i, 20 + i));
	auto pack = encodePck(tree.packPictures, PckCompression::RunLength);
	writeBytes(root, "ordaxis3/citydata/city.pck", pack.pck);
	writeBytes(root, "ordaxis3/citydata/city.tab", pack.tab);

	std::vector<Bytes> stratRecords;
	for (unsigned i = 0; i < 2; i++)
	{
		tree.stratPictures.push_back(patternPicture(8, 8, 40 + i));
		stratRecords.push_back(encodeStrategy(tree.stratPictures.back()));
	}
	auto strat = joinByteOffsetRecords(stratRecords);
	writeBytes(root, "ordaxis3/citydata/stratmap.pck", strat.pck);
	writeBytes(root, "ordaxis3/citydata/stratmap.tab", strat.tab);

	// Every fourth pixel of the first row shaded: one stipple pattern repeated.
	IndexedPicture shadow(8, 2);
	// This sets pixels 0 and 4 of the first row. The value 244 is also passed to encodeShadow()
	// below, and the two must stay equal.
	for (unsigned x = 0; x < 8; x += 4)
		shadow.set(x, 0, 244);
	tree.shadowPictures.push_back(shadow);
	std::vector<Bytes> shadowRecords;
	for (auto &picture : tree.shadowPictures)
		shadowRecords.push_back(encodeShadow(picture, 244));
	auto shadows = joinByteOffsetRecords(shadowRecords);
	writeBytes(root, "ordaxis3/citydata/shadow.pck", shadows.pck);
	writeBytes(root, "ordaxis3/citydata/shadow.tab", shadows.tab);

	// The pictures lie back to back without a header or table, 16 bytes each, so picture 3 starts
	// at byte 48.
	Bytes rawSet;
	for (unsigned i = 0; i < 20; i++)
	{
		auto picture = patternPicture(4, 4, 60 + i);
		rawSet.insert(rawSet.end(), picture.pixels.begin(), picture.pixels.end());
		// The move comes last because it may leave the picture empty, and its pixels are needed
		// for rawSet first.
		tree.rawSetPictures.push_back(std::move(picture));
	}
	writeBytes(root, "ordaxis3/citydata/minibase.dat", rawSet);

	tree.rawPicture = patternPicture(16, 8, 90);
	// The file holds bare indices and no size, so a reader must be told that the picture is 16x8.
	writeBytes(root, "ordaxis3/citydata/isobord1.dat", tree.rawPicture.pixels);

	for (unsigned i = 0; i < 3; i++)
	{
		VoxelPicture slice(16, 16);
		// Row 0 of slice 0 sets x = 0..2, 7..9 and 14..15, while row 1 starts its runs at 4 and
		// row 0 of slice 1 at 2. Swapped axes or slices therefore give a different picture.
		for (uint32_t y = 0; y < 16; y++)
			for (uint32_t x = 0; x < 16; x++)
				slice.set(x, y, ((x + y * 3 + i * 5) % 7) < 3);
		tree.voxelSlices.push_back(slice);
	}
	auto voxels = encodeLofTemps(tree.voxelSlices);
	writeBytes(root, "ordaxis3/tacdata/loftemps.dat", voxels.dat);
	writeBytes(root, "ordaxis3/tacdata/loftemps.tab", voxels.tab);

	// The samples climb from 112 to 143 and start again every 32 bytes, staying near 128, the
	// middle of the unsigned 8-bit range.
	for (unsigned i = 0; i < 441; i++)
		tree.rawSound.push_back(static_cast<unsigned char>(128 + (i % 32) - 16));
	writeBytes(root, "ordaxis3/rawsound/extra/textbeep.raw", tree.rawSound);

	SmackerSpec video;
	video.width = tree.videoSize.x;
	video.height = tree.videoSize.y;
	video.tracks[0].rate = 22050; // 8-bit mono: 2205 bytes in each 100 ms frame
	for (unsigned f = 0; f < tree.videoFrames; f++)
	{
		SmackerFrame frame;
		frame.blocks = smackerChecker(video, static_cast<uint8_t>(10 + f), static_cast<uint8_t>(200 - f), f);
		// Only the first frame carries a palette; it stays in force for the later ones.
		if (f == 0)
			frame.palette = smackerPalette(0);
		frame.audio[0] = smackerAudioRamp(2205, static_cast<uint8_t>(f));
		video.frames.push_back(frame);
	}
	writeBytes(root, "ordaxis3/smk/intro1.smk", writeSmacker(video));

	return tree;
}

DataDirectory writeDataDirectory(const std::filesystem::path &root)
{
	DataDirectory data;

	data.rgbPicture = RGBAPicture(3, 2);
	// Each pixel is different, and alpha falls by one per column, so a lost alpha or swapped axes
	// show: (2, 1) is (80, 100, 7, 253).
	for (unsigned y = 0; y < 2; y++)
		for (unsigned x = 0; x < 3; x++)
			data.rgbPicture.set(x, y, Colour(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(100 * y), 7,
			                                 static_cast<uint8_t>(255 - x)));
	writeBytes(root, "images/rgb.png", encodePngRGBA(data.rgbPicture));

	// White goes where x + y is even, ten of the twenty pixels. Pixel (4, 3) has an odd sum, so
	// recolouring it below takes no voxel away.
	data.voxelPicture = RGBAPicture(5, 4, Colour(0, 0, 0, 255));
	for (unsigned y = 0; y < 4; y++)
		for (unsigned x = 0; x < 5; x++)
			if ((x + y) % 2 == 0)
				data.voxelPicture.set(x, y, Colour(255, 255, 255, 255));
	// Nearly white is no voxel.
	data.voxelPicture.set(4, 3, Colour(255, 255, 254, 255));
	writeBytes(root, "images/voxel.png", encodePngRGBA(data.voxelPicture));

	// One pixel stands for one palette entry, row by row: entry 17 is pixel (1, 1), with colour
	// (238, 17, 33).
	data.palettePicture = RGBAPicture(16, 16);
	for (unsigned i = 0; i < 256; i++)
		data.palettePicture.pixels[i] = Colour(static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 33, 255);
	writeBytes(root, "palettes/pal.png", encodePngRGBA(data.palettePicture));

	// The 400 pixels are more than a 256-entry palette holds. Green tells the surplus apart: pixel
	// 300 is (44, 1, 9), pixel 44 is (44, 0, 9).
	data.bigPalettePicture = RGBAPicture(20, 20);
	for (unsigned i = 0; i < 400; i++)
		data.bigPalettePicture.pixels[i] = Colour(static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i / 256), 9, 255);
	writeBytes(root, "palettes/big.png", encodePngRGBA(data.bigPalettePicture));

	return data;
}

// Both trees are written during construction, so dir must be constructed before cd and data.
ResourceTrees::ResourceTrees() : cd(writeClassicCdTree(dir / "cd")), data(writeDataDirectory(dir / "data")) {}

std::vector<std::string> ResourceTrees::paths() const { return {(dir / "cd").string(), (dir / "data").string()}; }

} // namespace Vantorel::TestSupport
