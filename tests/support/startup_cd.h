#pragma once

#include "framework/colour.h"
#include "support/cdimage.h"
#include "support/classic_formats.h"
#include <array>
#include <filesystem>
#include <vector>

// The files the game opens while it starts, as a CUE/BIN CD image and a data directory.
namespace Vantorel::TestSupport
{

class StartupFixture
{
  public:
	// The cue sheet of the CD image and the data directory, for --Framework.CD and
	// --Framework.Data.
	std::filesystem::path cuePath;
	std::filesystem::path dataDir;
	// "ordaxis3/tacdata/tactical.pal": the cursor's palette, as 6-bit triples.
	std::vector<std::array<uint8_t, 3>> cursorPalette;
	// "ordaxis3/citydata/pal_06.dat": the palette the main loop starts with.
	std::vector<std::array<uint8_t, 3>> cityPalette;
	// "ordaxis3/tacdata/mouse.dat": 24 x 24 sprites, followed by `trailingBytes` more.
	std::vector<IndexedPicture> cursorSprites;
	size_t trailingBytes = 0;
	// "icons/vantorel.png" in the data directory.
	unsigned iconSize = 32;

	// The colour a 6-bit triple is shown in (index 0 is transparent black).
	static Colour colourOf(const std::array<uint8_t, 3> &entry);
};

// Writes the CD image ("music", the two palettes, the cursor sprites, the button click, the scroll
// bars' beep and pictures) and the data directory below root. The first sprite is index 5 with a transparent (index 0) border of 4 pixels;
// the second is index 9 throughout.
StartupFixture writeStartupFixture(const std::filesystem::path &root);

} // namespace Vantorel::TestSupport
