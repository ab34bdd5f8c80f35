/*
 * Writes a small CD image and data directory and returns a record of what they hold, for
 * comparison with what the game shows. Palettes and cursor sprites are put in the fixture first
 * and encoded from there, so record and files agree. The CD's files are gathered in a HostTree
 * before the ISO image is built from it.
 */
#include "support/startup_cd.h"
#include "support/resource_tree.h"
#include "support/smacker_writer.h"

namespace Vantorel::TestSupport
{

Colour StartupFixture::colourOf(const std::array<uint8_t, 3> &entry)
{
	// The same widening of 6-bit components as the video palettes.
	return Colour(expandSmackerComponent(entry[0]), expandSmackerComponent(entry[1]),
	              expandSmackerComponent(entry[2]), 255);
}

StartupFixture writeStartupFixture(const std::filesystem::path &root)
{
	StartupFixture fixture;
	for (unsigned i = 0; i < 256; i++)
	{
		fixture.cursorPalette.push_back({static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7) % 64),
		                                  static_cast<uint8_t>((i * 13) % 64)});
		// Past entry 63 the unsigned difference wraps, and as 2^32 is a multiple of 64 the red
		// ramp simply starts again at 63.
		fixture.cityPalette.push_back({static_cast<uint8_t>((63 - i) % 64), 0, static_cast<uint8_t>(i / 4)});
	}
	// Entry 5 is a plain bright colour, easy to find in a screenshot.
	fixture.cursorPalette[5] = {63, 0, 63};
	// The second sprite and the button pictures use this entry throughout.
	fixture.cursorPalette[9] = {0, 63, 0};

	IndexedPicture framed(24, 24, 0);
	for (unsigned y = 4; y < 20; y++)
		for (unsigned x = 4; x < 20; x++)
			framed.set(x, y, 5);
	fixture.cursorSprites = {framed, IndexedPicture(24, 24, 9)};
	fixture.trailingBytes = 48;

	Bytes mouse;
	for (const auto &sprite : fixture.cursorSprites)
		mouse.insert(mouse.end(), sprite.pixels.begin(), sprite.pixels.end());
	// The sprites have no header or count before them. These 48 bytes are less than the 576 pixels
	// of a sprite, so they cannot make a third.
	mouse.insert(mouse.end(), fixture.trailingBytes, 7);

	HostTree tree;
	// Seven seconds of 16-bit stereo at 22050 Hz: every stretch data/aliases/music.alias names.
	tree["music"] = patternBytes(7 * 88200, 1);
	tree["ordaxis3/citydata/pal_06.dat"] = encodeRawPalette(fixture.cityPalette);
	tree["ordaxis3/tacdata/tactical.pal"] = encodeRawPalette(fixture.cursorPalette);
	tree["ordaxis3/tacdata/mouse.dat"] = mouse;
	// The click every button plays, the scroll bars' beep and their gripper pictures.
	tree["ordaxis3/rawsound/strategc/intrface/button1.raw"] = patternBytes(256, 3);
	tree["ordaxis3/rawsound/extra/textbeep.raw"] = patternBytes(256, 4);
	// The pck and tab files must come from one encodePck call, as they describe the same pictures.
	const PckPack buttons = encodePck(std::vector<IndexedPicture>(8, IndexedPicture(16, 16, 9)), PckCompression::RunLength);
	tree["ordaxis3/citydata/newbut.pck"] = buttons.pck;
	tree["ordaxis3/citydata/newbut.tab"] = buttons.tab;
	auto image = buildIsoImage(isoEntriesFor(tree));
	std::filesystem::create_directories(root / "cd");
	fixture.cuePath = writeCdImage(root / "cd", "cd.bin", image.bytes, CueTrackMode::Mode1_2048);

	fixture.dataDir = root / "data";
	RGBAPicture icon(fixture.iconSize, fixture.iconSize, Colour(200, 40, 40, 255));
	writeHostTree(fixture.dataDir, {{"icons/vantorel.png", encodePngRGBA(icon)}});
	std::filesystem::create_directories(fixture.dataDir / "mods");
	return fixture;
}

} // namespace Vantorel::TestSupport
