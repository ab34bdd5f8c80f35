/*
 * Exercises paletted and RGB images, palettes, pixel locks, blits, lazy loading, image sets and
 * the size-limited creation functions through GoogleTest cases. Pixels are mostly written straight
 * into an image's row-major data buffer, where (x, y) sits at y * width + x, and the results are
 * read back from there. Table-driven tests build new images for each case, so cases don't affect
 * each other. Logging is checked by keeping a LogCapture in scope around the calls that may log.
 * The lazy image test also replaces a load function set on the class, which outlives any single
 * image.
 */
#include "framework/image.h"
#include "framework/palette.h"
#include "support/classic_formats.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

using namespace Vantorel;
using Vantorel::TestSupport::LogCapture;

namespace
{

// Copies the pixels in row order into a new image. The copy has no bound of its own, so the vector
// must not hold more than size.x * size.y entries; with fewer, the remaining pixels keep the
// constructor's fill.
std::shared_ptr<PaletteImage> pictureFrom(Vec2<unsigned> size, std::vector<uint8_t> pixels)
{
	auto img = std::make_shared<PaletteImage>(size);
	std::copy(pixels.begin(), pixels.end(), img->data.get());
	return img;
}

} // namespace

TEST(ImageModel, NewImagesAreFilledAndSpanTheirWholeSize)
{
	auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{3, 2}, 7);
	for (unsigned i = 0; i < 6; i++)
		EXPECT_EQ(img->data[i], 7);
	// A new image's bounds end at its size, here 3 and 2, whereas calculateBounds yields the last
	// occupied column and row, which would be 2 and 1 for this filled image.
	EXPECT_EQ(img->bounds, Rect<unsigned>(0, 0, 3, 2));
	EXPECT_TRUE(img->dirty);
	EXPECT_TRUE(img->path.empty());
	EXPECT_EQ(img->indexInSet, 0u);
	EXPECT_TRUE(img->owningSet.expired());

	// An equal-component fill and a mixed one must both give the colour everywhere.
	for (Colour fill : {Colour(0, 0, 0, 0), Colour(9, 9, 9, 9), Colour(1, 2, 3, 4)})
	{
		auto rgb = std::make_shared<RGBImage>(Vec2<unsigned>{5, 3}, fill);
		for (unsigned i = 0; i < 15; i++)
			EXPECT_EQ(rgb->data[i], fill);
	}
	// The two defaults differ: an RGBImage without a fill starts as transparent black, but a
	// default Colour is opaque black.
	EXPECT_EQ(RGBImage({1, 1}).data[0], Colour(0, 0, 0, 0));
	EXPECT_EQ(Colour(), Colour(0, 0, 0, 255));

	auto palette = std::make_shared<Palette>();
	ASSERT_EQ(palette->colours.size(), 256u);
	EXPECT_EQ(palette->getColour(255), Colour(0, 0, 0, 0));
	// Three components leave alpha at 255, so an entry set this way becomes opaque.
	palette->setColour(3, {1, 2, 3});
	EXPECT_EQ(palette->getColour(3), Colour(1, 2, 3, 255));
}

TEST(ImageModel, CalculateBoundsIsTheInclusiveBoxOfNonZeroPixels)
{
	struct Case
	{
		std::vector<Vec2<unsigned>> setPixels;
		Rect<unsigned> expected;
	};
	// With no pixel set, the minimum stays at the image size and the maximum at 0, giving {4, 4,
	// 0, 0}, an inverted box that callers can tell from a single pixel at the origin. Each axis is
	// tracked separately: pixels (3, 0) and (0, 3) give {0, 0, 3, 3} although neither (0, 0) nor
	// (3, 3) is set.
	const Case cases[] = {
	    {{{1, 2}, {2, 3}}, {1, 2, 2, 3}},
	    {{}, {4, 4, 0, 0}},
	    {{{0, 0}}, {0, 0, 0, 0}},
	    {{{3, 0}, {0, 3}}, {0, 0, 3, 3}},
	    {{{3, 3}}, {3, 3, 3, 3}},
	};
	for (const auto &c : cases)
	{
		auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{4, 4});
		PaletteImageLock lock(img, ImageLockUse::Write);
		for (auto p : c.setPixels)
			lock.set(p, 5);
		img->calculateBounds();
		EXPECT_EQ(img->bounds, c.expected) << c.setPixels.size();
	}
}

TEST(ImageModel, CalculateBoundsFindsPixelsAtEveryColumnOfWideRows)
{
	// Rows are scanned several pixels at a time: every column of rows around the scan
	// width, alone and with a second pixel further right, must be found.
	for (unsigned width : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 33u})
		for (unsigned x = 0; x < width; x++)
			for (unsigned second : {x, std::min(width - 1, x + 9)})
			{
				// For width 16 and x 3 the second pixel is at column 12, so the box is {3, 1, 12,
				// 2}. Near the right edge x + 9 is clamped to the last column. Row 0 stays empty,
				// so the top must come out as 1.
				SCOPED_TRACE(testing::Message() << width << " " << x << " " << second);
				auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{width, 3});
				img->data[width + x] = 1;
				img->data[2 * width + second] = 200;
				img->calculateBounds();
				EXPECT_EQ(img->bounds, Rect<unsigned>(x, 1, second, 2));
			}
}

TEST(ImageModel, LocksAddressByLinearOffset)
{
	auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{4, 2});
	PaletteImageLock lock(img, ImageLockUse::ReadWrite);
	// Only the linear offset counts, not the column: in a 4-wide image (4, 0) gives 0 * 4 + 4 = 4,
	// the same pixel as (0, 1).
	lock.set({4, 0}, 9);
	EXPECT_EQ(img->data[4], 9);
	EXPECT_EQ(lock.get({0, 1}), 9);
	EXPECT_EQ(lock.getData(), img->data.get());
	EXPECT_TRUE(img->dirty);

	auto rgb = std::make_shared<RGBImage>(Vec2<unsigned>{2, 2});
	RGBImageLock rgbLock(rgb, ImageLockUse::ReadWrite);
	rgbLock.set({1, 1}, {1, 2, 3, 4});
	EXPECT_EQ(rgb->data[3], Colour(1, 2, 3, 4));
	EXPECT_EQ(rgbLock.get({1, 1}), Colour(1, 2, 3, 4));
}

using ImageModelDeathTest = ::testing::Test;

TEST_F(ImageModelDeathTest, MisusedLocksAndPalettesAreAssertions)
{
	// The threadsafe style runs the test binary again for each death check instead of continuing
	// in a plain fork. The expected strings are regular expressions matched against the child's
	// stderr, hence the escaped bars, asterisks and parentheses.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{4, 2});
	auto rgb = std::make_shared<RGBImage>(Vec2<unsigned>{4, 2});
	EXPECT_EXIT(PaletteImageLock(img, ImageLockUse::Read).set({0, 0}, 1), ::testing::ExitedWithCode(1),
	            "this->use == ImageLockUse::Write \\|\\| this->use == ImageLockUse::ReadWrite");
	EXPECT_EXIT(PaletteImageLock(img, ImageLockUse::Write).get({0, 0}), ::testing::ExitedWithCode(1),
	            "this->use == ImageLockUse::Read \\|\\| this->use == ImageLockUse::ReadWrite");
	EXPECT_EXIT(RGBImageLock(rgb, ImageLockUse::Read).set({0, 0}, {}), ::testing::ExitedWithCode(1),
	            "this->use == ImageLockUse::Write");
	EXPECT_EXIT(RGBImageLock(rgb, ImageLockUse::Write).get({0, 0}), ::testing::ExitedWithCode(1),
	            "this->use == ImageLockUse::Read");
	// Offset 2 * 4 + 0 = 8 is the first one past the 8 pixels, so this checks the exact limit.
	EXPECT_EXIT(PaletteImageLock(img, ImageLockUse::ReadWrite).get({0, 2}), ::testing::ExitedWithCode(1),
	            "offset < this->img->size.x \\* this->img->size.y");
	EXPECT_EXIT(RGBImageLock(rgb, ImageLockUse::ReadWrite).set({8, 0}, {}), ::testing::ExitedWithCode(1),
	            "offset < this->img->size.x \\* this->img->size.y");
	auto palette = std::make_shared<Palette>(16);
	EXPECT_EXIT(palette->getColour(16), ::testing::ExitedWithCode(1), "idx < colours.size\\(\\)");
	EXPECT_EXIT(palette->setColour(200, {}), ::testing::ExitedWithCode(1), "idx < colours.size\\(\\)");
}

TEST(ImageModel, BlitCopiesTheRectangleThatFitsBoth)
{
	struct Case
	{
		Vec2<unsigned> srcOffset, dstOffset;
		Vec2<unsigned> copied; // extent expected to land at dstOffset
	};
	// The copied extent is the smaller of what remains in each image. For the first case the
	// source has 2 columns and 10 rows left and the destination 3 by 3, so 2 by 3 pixels land. The
	// 0xFFFFFFFF offset would wrap if an extent were added to it before the range check.
	const Case cases[] = {
	    {{8, 0}, {1, 1}, {2, 3}},
	    {{0, 0}, {0, 0}, {4, 4}},
	    {{9, 9}, {3, 3}, {1, 1}},
	    // Offsets at or beyond an image copy nothing.
	    {{10, 0}, {0, 0}, {0, 0}},
	    {{0, 0}, {4, 0}, {0, 0}},
	    {{0, 0}, {0, 1000}, {0, 0}},
	    {{0xFFFFFFFF, 0}, {0, 0}, {0, 0}},
	};
	for (const auto &c : cases)
	{
		auto src = std::make_shared<PaletteImage>(Vec2<unsigned>{10, 10});
		for (unsigned y = 0; y < 10; y++)
			for (unsigned x = 0; x < 10; x++)
				src->data[y * 10 + x] = static_cast<uint8_t>(y * 10 + x);
		// Index 0 in the source is copied too: fill the destination with something else.
		auto dst = std::make_shared<PaletteImage>(Vec2<unsigned>{4, 4}, 200);
		PaletteImage::blit(src, dst, c.srcOffset, c.dstOffset);
		for (unsigned y = 0; y < 4; y++)
			for (unsigned x = 0; x < 4; x++)
			{
				const bool inside = x >= c.dstOffset.x && x < c.dstOffset.x + c.copied.x && y >= c.dstOffset.y &&
				                    y < c.dstOffset.y + c.copied.y;
				// In the first case destination pixel (2, 3) comes from source (9, 2), so 29 is
				// expected. Source values stop at 99 and can't be mistaken for the fill of 200.
				const unsigned expected =
				    inside ? (c.srcOffset.y + y - c.dstOffset.y) * 10 + (c.srcOffset.x + x - c.dstOffset.x) : 200;
				EXPECT_EQ(dst->data[y * 4 + x], expected) << x << "," << y;
			}

		auto rgbSrc = std::make_shared<RGBImage>(Vec2<unsigned>{10, 10}, Colour(0, 0, 0, 0));
		auto rgbDst = std::make_shared<RGBImage>(Vec2<unsigned>{4, 4}, Colour(1, 2, 3, 4));
		RGBImage::blit(rgbSrc, rgbDst, c.srcOffset, c.dstOffset);
		// Source pixels are all transparent and the destination starts without any, so the number
		// of transparent pixels equals the copied area, 6 in the first case.
		unsigned transparent = 0;
		for (unsigned i = 0; i < 16; i++)
			transparent += rgbDst->data[i] == Colour(0, 0, 0, 0);
		EXPECT_EQ(transparent, c.copied.x * c.copied.y);
	}
}

TEST(ImageModel, ToRGBImageLooksIndicesUpAndToleratesShortPalettes)
{
	auto img = pictureFrom({3, 1}, {0, 1, 2});
	auto palette = std::make_shared<Palette>(256);
	palette->setColour(1, {10, 20, 30});
	palette->setColour(2, {40, 50, 60, 70});
	{
		LogCapture log;
		auto rgb = img->toRGBImage(palette);
		ASSERT_EQ(rgb->size, img->size);
		EXPECT_EQ(rgb->data[0], Colour(0, 0, 0, 0));
		EXPECT_EQ(rgb->data[1], Colour(10, 20, 30, 255));
		EXPECT_EQ(rgb->data[2], Colour(40, 50, 60, 70));
		EXPECT_EQ(log.count(LogLevel::Warning), 0u);
	}
	{
		// Entries beyond a short palette become transparent black, with one warning.
		auto shortPalette = std::make_shared<Palette>(2, Colour(7, 7, 7));
		// Only indices 0 and 1 exist in this palette, so three of the four pixels fall outside it,
		// yet the warning count must be one per conversion, not one per pixel.
		auto wide = pictureFrom({4, 1}, {1, 2, 200, 255});
		LogCapture log;
		auto rgb = wide->toRGBImage(shortPalette);
		EXPECT_EQ(rgb->data[0], Colour(7, 7, 7));
		EXPECT_EQ(rgb->data[1], Colour(0, 0, 0, 0));
		EXPECT_EQ(rgb->data[3], Colour(0, 0, 0, 0));
		EXPECT_EQ(log.count(LogLevel::Warning), 1u);
	}
}

TEST(ImageModel, LazyImageLoadsOnceThroughTheLoadFunction)
{
	auto previous = LazyImage::getLoadFunction();
	unsigned calls = 0;
	bool succeed = false;
	LazyImage::setLoadFunction([&](const UString &path) -> std::shared_ptr<Image> {
		calls++;
		EXPECT_EQ(path, "PCK:a.pck:a.tab:3");
		if (!succeed)
			return nullptr;
		return std::make_shared<PaletteImage>(Vec2<unsigned>{6, 5});
	});
	auto lazy = std::make_shared<LazyImage>();
	lazy->path = "PCK:a.pck:a.tab:3";
	// The size reads as zero until a load succeeds, so code needing the real dimensions must call
	// getRealImage first.
	EXPECT_EQ(lazy->size, Vec2<unsigned>(0, 0));
	{
		// A failed load leaves it unloaded; the next use tries again.
		LogCapture log;
		EXPECT_FALSE(lazy->getRealImage());
		EXPECT_EQ(lazy->size, Vec2<unsigned>(0, 0));
		EXPECT_EQ(log.count(LogLevel::Warning), 1u);
	}
	succeed = true;
	auto real = lazy->getRealImage();
	ASSERT_TRUE(real);
	EXPECT_EQ(lazy->size, Vec2<unsigned>(6, 5));
	// A successful load is kept: the same pointer comes back and the count stays at 2, one failed
	// call and one good one.
	EXPECT_EQ(lazy->getRealImage(), real);
	EXPECT_EQ(calls, 2u);
	// The lambda refers to this test's local variables, so it must not stay installed after they
	// go out of scope.
	LazyImage::setLoadFunction(previous);
}

TEST(ImageModel, ImagesInASetDoNotKeepItAlive)
{
	auto set = std::make_shared<ImageSet>();
	auto img = std::make_shared<PaletteImage>(Vec2<unsigned>{1, 1});
	img->owningSet = set;
	set->images.push_back(img);
	EXPECT_EQ(img->owningSet.lock(), set);
	// This drops the only shared_ptr to the set. The image's back reference is weak, so the set is
	// destroyed while the image lives on.
	set.reset();
	EXPECT_TRUE(img->owningSet.expired());
}

TEST(ImageModel, LoaderImageSizesAreBounded)
{
	struct Case
	{
		Vec2<uint64_t> size;
		bool accepted;
	};
	// The first two cases fix the width limit at 16384 inclusive. A width of 1ull << 33 becomes 0
	// when cut to 32 bits, so the check has to happen on the 64-bit value. An empty size is
	// accepted and still yields an image.
	const Case cases[] = {
	    {{16384, 1}, true}, {{16385, 1}, false}, {{1, 70000}, false}, {{1ull << 33, 1}, false}, {{0, 0}, true},
	};
	for (const auto &c : cases)
	{
		LogCapture log;
		auto img = newPaletteImage(c.size, "test");
		auto rgb = newRGBImage(c.size, "test");
		EXPECT_EQ(bool(img), c.accepted) << c.size.x << "," << c.size.y;
		EXPECT_EQ(bool(rgb), c.accepted);
		// Each of the two creation functions logs one error when it refuses a size, which makes
		// two per rejected case.
		EXPECT_EQ(log.count(LogLevel::Error), c.accepted ? 0u : 2u);
	}
}
