/*
 * Checks how a MorvCursor turns a sprite file and a palette into images, and how events move it. A
 * test mounts a temporary directory, usually writes a generated sprite file at the path the cursor
 * reads, constructs the cursor and inspects its images and position. The file has to be in place
 * before the cursor is constructed, because the sprites are checked straight after construction.
 */
#include "framework/cursor.h"
#include "framework/event.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "support/logcapture.h"
#include "support/mounteddir.h"
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{

namespace
{

using namespace TestSupport;

constexpr const char *CursorFile = "ordaxis3/tacdata/mouse.dat";

std::shared_ptr<Palette> greyPalette()
{
	auto palette = std::make_shared<Palette>(256);
	// Red and green repeat the index, so a colour read back tells which index it came from; index
	// 0 alone is transparent.
	for (unsigned i = 0; i < 256; i++)
		palette->setColour(i, Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, i == 0 ? 0 : 255));
	return palette;
}

// Sprite s has the index s + 1 everywhere except pixel (x, y) = (s, 2 s), which is 5 + s.
std::vector<unsigned char> spriteFile(unsigned sprites, unsigned extraBytes)
{
	std::vector<unsigned char> bytes;
	for (unsigned s = 0; s < sprites; s++)
		for (unsigned y = 0; y < 24; y++)
			for (unsigned x = 0; x < 24; x++)
				bytes.push_back(static_cast<unsigned char>(x == s && y == 2 * s ? 5 + s : s + 1));
	// A sprite takes 24 * 24 = 576 bytes, so the 48 or 100 extra bytes used below form an
	// incomplete record that must not become a sprite.
	bytes.insert(bytes.end(), extraBytes, 0xEE);
	return bytes;
}

Colour pixel(const std::shared_ptr<RGBImage> &image, unsigned x, unsigned y)
{
	RGBImageLock lock(image, ImageLockUse::Read);
	return lock.get({x, y});
}

TEST(MorvCursorTest, SpritesAreWholeRecordsInFileOrderInTheGivenPalette)
{
	struct Case
	{
		unsigned sprites, extra;
	};
	for (auto c : {Case{2, 48}, Case{4, 0}, Case{0, 100}})
	{
		MountedDir mounted;
		mounted.write(CursorFile, spriteFile(c.sprites, c.extra));
		auto palette = greyPalette();
		MorvCursor cursor(mounted.fs(), palette);
		ASSERT_EQ(cursor.images.size(), c.sprites) << c.sprites << " sprites + " << c.extra;
		EXPECT_EQ(cursor.imageIndex, 0);
		EXPECT_EQ(cursor.position, Vec2<int>(0, 0));
		// A later change of the palette leaves the converted sprites as they were.
		palette->setColour(5, Colour(1, 2, 3, 4));
		// Sprite 0 holds index 5 at (0, 0), the entry just changed, so a cursor that looked
		// colours up late would fail there.
		for (unsigned s = 0; s < c.sprites; s++)
		{
			EXPECT_EQ(cursor.images[s]->size, Vec2<unsigned>(24, 24));
			EXPECT_EQ(pixel(cursor.images[s], 23, 23), Colour(s + 1, s + 1, 0, 255));
			// For s = 1 the pixel (1, 2) has index 6 and its mirror (2, 1) has index 2, so swapped
			// axes are noticed.
			EXPECT_EQ(pixel(cursor.images[s], s, 2 * s), Colour(5 + s, 5 + s, 0, 255));
		}
	}
}

TEST(MorvCursorTest, MissingFileOrPaletteLeavesNoSprites)
{
	struct Case
	{
		bool file;
		bool palette;
		const char *error;
	};
	for (auto c : {Case{false, true, "Failed to open ordaxis3/tacdata/mouse.dat"},
	               Case{true, false, "No palette for the cursor sprites of ordaxis3/tacdata/mouse.dat"}})
	{
		MountedDir mounted;
		if (c.file)
			mounted.write(CursorFile, spriteFile(2, 0));
		// Must exist before the cursor, whose constructor logs the error.
		LogCapture log;
		MorvCursor cursor(mounted.fs(), c.palette ? greyPalette() : nullptr);
		EXPECT_TRUE(cursor.images.empty()) << c.error;
		EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
	}
}

TEST(MorvCursorTest, OnlyMouseMovesMoveIt)
{
	MountedDir mounted;
	mounted.write(CursorFile, spriteFile(1, 0));
	MorvCursor cursor(mounted.fs(), greyPalette());

	MouseEvent move(EventType::MouseMove);
	move.mouse().x = 40;
	move.mouse().y = 30;
	cursor.eventOccurred(&move);
	EXPECT_EQ(cursor.position, Vec2<int>(40, 30));

	for (auto type : {EventType::MouseDown, EventType::MouseUp, EventType::MouseScroll})
	{
		// These events carry (1, 2) instead of (40, 30), so a cursor that followed them would show
		// it.
		MouseEvent other(type);
		other.mouse().x = 1;
		other.mouse().y = 2;
		cursor.eventOccurred(&other);
	}
	KeyboardEvent key(EventType::KeyDown);
	cursor.eventOccurred(&key);
	FormsEvent form;
	form.forms().MouseInfo.x = 7;
	cursor.eventOccurred(&form);
	cursor.eventOccurred(nullptr);
	EXPECT_EQ(cursor.position, Vec2<int>(40, 30));
}

} // namespace

} // namespace Vantorel
