// The renderer cases, built once per renderer: GL 2.0, GLES 3 on a desktop context through
// ES3 compatibility, and GLES 3 on a native ES context. Every case draws for real into a
// window's context and reads the pixels back.
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/render/gl20/ogl_2_0_renderer.h"
#include "framework/render/gles30_v2/drawmachines.h"
#include "framework/render/gles30_v2/ogles_3_0_renderer_v2.h"
#include "framework/render/glreleasequeue.h"
#include "framework/renderer.h"
#include "support/glwindow.h"
#include "support/logcapture.h"
#include "support/render_reference.h"
#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace Vantorel
{

using TestSupport::GLContextKind;
using TestSupport::GLTestWindow;
using TestSupport::imagesMatch;
using TestSupport::LogCapture;
using TestSupport::ReferenceCanvas;

namespace
{

#if defined(VANTOREL_RENDER_KIND_gl2)
constexpr GLContextKind contextKind = GLContextKind::Desktop20;
constexpr bool isGL2 = true;
// The macros rename the fixture and its suites, so each build reports its cases under names of its
// own.
#define RendererTest GL2RendererTest
#define RendererChoiceDeathTest GL2RendererChoiceDeathTest
#elif defined(VANTOREL_RENDER_KIND_gles)
constexpr GLContextKind contextKind = GLContextKind::Desktop30;
constexpr bool isGL2 = false;
#define RendererTest GLESRendererTest
#define RendererChoiceDeathTest GLESRendererChoiceDeathTest
#else
constexpr GLContextKind contextKind = GLContextKind::NativeES3;
constexpr bool isGL2 = false;
#define RendererTest GLESNativeRendererTest
#define RendererChoiceDeathTest GLESNativeRendererChoiceDeathTest
#endif
// Both GLES builds ask for the same factory; only contextKind tells them apart.
const char *const factoryName = isGL2 ? "GL_2_0" : "GLES_3_0";

const Colour white(255, 255, 255, 255);

// An image of no kind the renderers know.
class PlainImage : public Image
{
  public:
	PlainImage() : Image({4, 4}) {}
};

std::shared_ptr<RGBImage> rgbImage(Vec2<unsigned> size, std::function<Colour(unsigned, unsigned)> colourAt)
{
	// A size with a zero side runs no iterations and gives an empty image. The lock ends on
	// return, before the caller can draw.
	auto image = std::make_shared<RGBImage>(size);
	RGBImageLock lock(image, ImageLockUse::Write);
	for (unsigned y = 0; y < size.y; y++)
		for (unsigned x = 0; x < size.x; x++)
			lock.set({x, y}, colourAt(x, y));
	return image;
}

std::shared_ptr<PaletteImage> paletteImage(Vec2<unsigned> size, std::function<uint8_t(unsigned, unsigned)> indexAt)
{
	auto image = std::make_shared<PaletteImage>(size);
	PaletteImageLock lock(image, ImageLockUse::Write);
	// Writes the indices straight into the locked memory, one byte per pixel and row after row: in
	// a 4-wide image pixel (1, 2) is byte 2 * 4 + 1 = 9.
	auto *data = static_cast<uint8_t *>(lock.getData());
	for (unsigned y = 0; y < size.y; y++)
		for (unsigned x = 0; x < size.x; x++)
			data[y * size.x + x] = indexAt(x, y);
	return image;
}

// Index 0 holds an opaque colour on purpose: it must draw nothing all the same.
std::shared_ptr<Palette> testPalette()
{
	auto palette = std::make_shared<Palette>();
	for (unsigned i = 0; i < 256; i++)
		palette->colours[i] = Colour(uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 0xff), 255);
	palette->colours[0] = Colour(255, 0, 0, 255);
	// The only translucent entry, used by the blending case. Cases that compare with tolerance 0
	// keep their indices away from 5.
	palette->colours[5] = Colour(0, 0, 255, 128);
	return palette;
}

Colour pixelOf(const std::shared_ptr<RGBImage> &image, int x, int y)
{
	// Locks anew on each call, which suits single pixels; the image must not be null.
	RGBImageLock lock(image, ImageLockUse::Read);
	return lock.get({unsigned(x), unsigned(y)});
}

bool near(Colour a, Colour b, int tolerance)
{
	// The tolerance is inclusive and applies to each channel, alpha too; 0 asks for equality.
	return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
	       std::abs(a.a - b.a) <= tolerance;
}

std::string text(Colour c)
{
	return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
	       std::to_string(c.a) + ")";
}

std::string testName()
{
	// There is a current test only while one runs, so this must be called from within a case. The
	// suite name keeps the two GLES builds apart, whose factory name is the same.
	auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
	return std::string(factoryName) + "_" + info->test_suite_name() + "_" + info->name();
}

} // namespace

// Gives each case a fresh window, factories and renderer, and fails it on GL errors left over at
// the end. A case may reset the renderer or the window itself; TearDown copes with either being
// gone.
class RendererTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		window = std::make_unique<GLTestWindow>(contextKind, Vec2<int>{96, 64});
		// Without a context the case is skipped before any factory runs.
		if (!window->ok())
			GTEST_SKIP() << "no " << TestSupport::contextKindName(contextKind)
			             << " context on this machine: " << window->error();
		factories = createRendererFactories();
		renderer = factories.at(factoryName)->create();
		ASSERT_TRUE(renderer) << factoryName << " did not start on " << TestSupport::contextKindName(contextKind);
		// Without debug output only glGetError would be left to catch errors.
		if (contextKind != GLContextKind::Legacy)
		{
			EXPECT_TRUE(window->debugOutput()) << "no debug output on this context";
		}
		// Throws away what starting up may have reported, so a case answers only for its own
		// errors.
		window->takeGLErrors();
	}

	void TearDown() override
	{
		// TearDown also runs after a skip in SetUp, when the window has no context, and after a
		// case that destroyed the window itself.
		if (!window || !window->ok())
			return;
		if (renderer)
			renderer->flush();
		// Checked once for what the case drew and again after the reset for the renderer's own
		// clean-up, which needs the context still there.
		expectNoGLErrors();
		renderer.reset();
		expectNoGLErrors();
	}

	void expectNoGLErrors()
	{
		// Taking the errors also empties the list, so a second call reports only newer ones.
		auto errors = window->takeGLErrors();
		std::string all;
		for (auto &e : errors)
			all += e + "\n";
		EXPECT_TRUE(errors.empty()) << all;
	}

	std::shared_ptr<RGBImage> readBack(const std::shared_ptr<Surface> &surface)
	{
		// Draws may still be waiting in a batch, so they are flushed before the pixels are read.
		renderer->flush();
		// A surface that has no renderer data yet gives null.
		if (!surface->rendererPrivateData)
			return nullptr;
		return std::dynamic_pointer_cast<RGBImage>(surface->rendererPrivateData->readBack());
	}

	// A new surface, made current and cleared.
	std::shared_ptr<Surface> target(Vec2<unsigned> size, Colour background)
	{
		// The new surface stays current, so a second call redirects the draws that follow it;
		// cases comparing two surfaces rely on this.
		auto surface = std::make_shared<Surface>(size);
		renderer->setSurface(surface);
		renderer->clear(background);
		return surface;
	}

	// The reference casts throw std::bad_cast when used in a build for the other renderer.
	OGL20Renderer &gl2() { return dynamic_cast<OGL20Renderer &>(*renderer); }
	OGLES30Renderer &gles() { return dynamic_cast<OGLES30Renderer &>(*renderer); }

	// Members are destroyed in reverse order: the renderer first, the window with its context
	// last.
	std::unique_ptr<GLTestWindow> window;
	std::map<UString, std::unique_ptr<RendererFactory>> factories;
	std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, GLErrorsReachTheFixture)
{
	using BindTextureFn = void (*)(unsigned, unsigned);
	// The entry point is fetched through SDL, as this call has to go past the renderer; it needs
	// the window's context to be current.
	auto bindTexture = reinterpret_cast<BindTextureFn>(SDL_GL_GetProcAddress("glBindTexture"));
	ASSERT_NE(bindTexture, nullptr);
	bindTexture(0x1234, 0); // not a texture target
	// The error must be reported once and then be gone. If this failed, the error checks in
	// TearDown would prove nothing for the other cases.
	EXPECT_FALSE(window->takeGLErrors().empty());
	EXPECT_TRUE(window->takeGLErrors().empty());
}

TEST_F(RendererTest, NameAndDefaultSurface)
{
	EXPECT_EQ(renderer->getName(), isGL2 ? "OGL2.0 Renderer" : "GLES30 Renderer");
	// This local hides the fixture's window. Its size is the one SetUp asked for, and it is the
	// current target before any setSurface call.
	auto window = renderer->getDefaultSurface();
	ASSERT_TRUE(window);
	EXPECT_EQ(window->size, Vec2<unsigned>(96, 64));
	EXPECT_EQ(renderer->getSurface(), window);
}

TEST_F(RendererTest, ClearFillsTheWholeSurfaceAlphaIncluded)
{
	// Alpha 40 and 0 show that clearing writes the colour and does not blend it: with blending,
	// the last colour would leave the white in place.
	const Colour colours[] = {Colour(10, 20, 30, 40), Colour(255, 255, 255, 255), Colour(0, 0, 0, 0)};
	auto surface = std::make_shared<Surface>(Vec2<unsigned>{7, 5});
	renderer->setSurface(surface);
	for (auto colour : colours)
	{
		renderer->clear(colour);
		EXPECT_TRUE(imagesMatch(readBack(surface), ReferenceCanvas({7, 5}, colour).toImage(), 0, testName()));
	}
}

TEST_F(RendererTest, OpaqueUnscaledDrawsMatchTheReferenceExactly)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	EXPECT_EQ(renderer->getPalette(), palette);
	const Colour background(20, 40, 60, 255);
	auto surface = target({64, 48}, background);
	// The canvas is the expected result. Each renderer call below is mirrored on it in the same
	// order, so a draw added to one side must be added to the other.
	ReferenceCanvas expected({64, 48}, background);

	auto rgb = rgbImage({9, 7}, [](unsigned x, unsigned y) { return Colour(x * 25, y * 30, 200, 255); });
	// Every third diagonal is index 0 and leaves holes. The other indices lie between 11 and 105,
	// so the translucent entry 5 does not occur and the result can be compared exactly.
	auto pal = paletteImage({11, 6}, [](unsigned x, unsigned y) { return uint8_t((x + y) % 3 == 0 ? 0 : 10 + x * 9 + y); });
	auto big = paletteImage({300, 2}, [](unsigned x, unsigned) { return uint8_t(x % 4 == 0 ? 0 : 200 + x % 50); });
	renderer->draw(rgb, {3, 5});
	expected.draw(rgb, {3, 5});
	renderer->draw(pal, {30, 10});
	expected.draw(pal, *palette, {30, 10});
	// Wider than any sheet sprite: the single-texture path.
	renderer->draw(big, {-100, 40});
	// 300 columns from -100 reach column 199, so the image overhangs the 64-wide target on both
	// sides.
	expected.draw(big, *palette, {-100, 40});
	renderer->drawFilledRect({50, 2}, {6, 30}, Colour(1, 2, 3, 255));
	expected.fillRect({50, 2}, {6, 30}, Colour(1, 2, 3, 255));
	// Later draws cover earlier ones: call order is draw order.
	renderer->draw(rgb, {48, 20});
	// Covers columns 48 to 56 and rows 20 to 26, which cuts across the rectangle at columns 50 to
	// 55.
	expected.draw(rgb, {48, 20});
	// This tint removes green but has full alpha, so the result is still exact.
	renderer->drawTinted(pal, {2, 30}, Colour(255, 0, 255, 255));
	expected.draw(pal, *palette, {2, 30}, Colour(255, 0, 255, 255));
	EXPECT_TRUE(imagesMatch(readBack(surface), expected.toImage(), 0, testName()));
}

TEST_F(RendererTest, TranslucentDrawsFollowTheBlendRule)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	// The background is itself translucent, so the alpha written to the target is compared as well
	// as the colours.
	const Colour background(200, 100, 50, 128);
	auto surface = target({40, 30}, background);
	ReferenceCanvas expected({40, 30}, background);

	// Alpha varies from pixel to pixel: 0 at (0, 0), and at (7, 7) 259 + 77 = 336, which wraps to
	// 80.
	auto rgb = rgbImage({8, 8}, [](unsigned x, unsigned y) { return Colour(x * 30, 255 - y * 30, 90, (x * 37 + y * 11) % 256); });
	// The diagonal is transparent and the rest uses palette entry 5 with alpha 128, so palette
	// alpha goes through the blend too.
	auto pal = paletteImage({6, 6}, [](unsigned x, unsigned y) { return uint8_t(x == y ? 0 : 5); });
	renderer->draw(rgb, {1, 1});
	expected.draw(rgb, {1, 1});
	renderer->drawTinted(rgb, {12, 1}, Colour(128, 255, 64, 200));
	expected.draw(rgb, {12, 1}, Colour(128, 255, 64, 200));
	renderer->draw(pal, {24, 3});
	expected.draw(pal, *palette, {24, 3});
	renderer->drawTinted(pal, {24, 12}, Colour(255, 255, 255, 100));
	expected.draw(pal, *palette, {24, 12}, Colour(255, 255, 255, 100));
	renderer->drawFilledRect({0, 20}, {40, 5}, Colour(0, 255, 0, 77));
	expected.fillRect({0, 20}, {40, 5}, Colour(0, 255, 0, 77));
	// A tolerance of 1 allows for rounding in the blend; the opaque cases use 0.
	EXPECT_TRUE(imagesMatch(readBack(surface), expected.toImage(), 1, testName()));
}

TEST_F(RendererTest, PaletteIndexZeroIsTransparentWhateverThePaletteHolds)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	const Colour background(0, 0, 0, 255);
	auto zeros = paletteImage({4, 4}, [](unsigned, unsigned) { return uint8_t(0); });
	// Too wide for a sprite sheet, so with the small image and the rotated draw each way of
	// drawing palette images meets index 0.
	auto bigZeros = paletteImage({260, 4}, [](unsigned, unsigned) { return uint8_t(0); });
	auto surface = target({8, 8}, background);
	renderer->draw(zeros, {0, 0});
	renderer->draw(bigZeros, {-100, 4});
	renderer->drawRotated(zeros, {0, 0}, {4, 0}, 0.3f);
	// Entry 0 of the test palette is opaque red, so one wrongly drawn pixel would show on the
	// black background.
	EXPECT_TRUE(imagesMatch(readBack(surface), ReferenceCanvas({8, 8}, background).toImage(), 0, testName()));
}

TEST_F(RendererTest, APaletteChangeAppliesToLaterDrawsOnly)
{
	auto first = testPalette();
	auto second = std::make_shared<Palette>();
	for (unsigned i = 0; i < 256; i++)
		second->colours[i] = Colour(uint8_t(255 - i), 40, uint8_t(i), 255);
	const Colour background(0, 0, 0, 255);
	auto surface = target({24, 8}, background);
	// Column 0 is transparent and the others use indices 8 to 10, whose colours differ between the
	// two palettes.
	auto sprite = paletteImage({4, 4}, [](unsigned x, unsigned) { return uint8_t(x == 0 ? 0 : 7 + x); });
	auto big = paletteImage({260, 4}, [](unsigned x, unsigned) { return uint8_t(20 + x % 3); });
	ReferenceCanvas expected({24, 8}, background);
	// Sheet and single-texture draws on either side of each change, back to the first at the end.
	const std::shared_ptr<Palette> order[] = {first, second, first};
	for (int i = 0; i < 3; i++)
	{
		// Earlier draws may still be queued when the palette changes; each of them has to keep the
		// palette that was set when it was made.
		renderer->setPalette(order[i]);
		renderer->draw(sprite, {float(i * 8), 0});
		expected.draw(sprite, *order[i], {i * 8, 0});
		renderer->draw(big, {float(i * 8 - 252), 4});
		expected.draw(big, *order[i], {i * 8 - 252, 4});
	}
	EXPECT_TRUE(imagesMatch(readBack(surface), expected.toImage(), 0, testName()));
}

TEST_F(RendererTest, DrawIsDrawScaledAtNaturalSizeWithNearest)
{
	auto rgb = rgbImage({10, 20}, [](unsigned x, unsigned y) { return Colour(x * 20, y * 10, (x ^ y) * 8, 255); });
	auto a = target({16, 24}, Colour(0, 0, 0, 255));
	renderer->draw(rgb, {3, 2});
	// Making the second target current leaves the first with its one draw, so both can be read at
	// the end.
	auto b = target({16, 24}, Colour(0, 0, 0, 255));
	renderer->drawScaled(rgb, {3, 2}, {10.0f, 20.0f}, Renderer::Scaler::Nearest);
	EXPECT_TRUE(imagesMatch(readBack(a), readBack(b), 0, testName()));
}

TEST_F(RendererTest, RectOutlineCoversEachBorderPixelOnce)
{
	// A translucent colour shows any pixel covered twice.
	const Colour colour(255, 255, 255, 128);
	const Colour background(0, 0, 0, 255);
	struct Case
	{
		Vec2<int> position, size;
		int thickness;
		int covered;
	};
	// The last number is the area less the hollow middle: 4 * 3 - 2 * 1 = 10, 10 * 10 - 8 * 8 =
	// 36, and 9 x 7 with thickness 2 leaves a 5 x 3 hole.
	const Case cases[] = {{{0, 0}, {4, 3}, 1, 10}, {{0, 0}, {10, 10}, 1, 36}, {{2, 3}, {9, 7}, 2, 9 * 7 - 5 * 3}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.covered);
		auto surface = target({12, 12}, background);
		renderer->drawRect(Vec2<float>(c.position), Vec2<float>(c.size), colour, float(c.thickness));
		ReferenceCanvas expected({12, 12}, background);
		int covered = 0;
		for (int y = c.position.y; y < c.position.y + c.size.y; y++)
			for (int x = c.position.x; x < c.position.x + c.size.x; x++)
			{
				// A pixel belongs to the hole when it is at least the thickness away from all four
				// sides.
				const bool inner = x >= c.position.x + c.thickness && x < c.position.x + c.size.x - c.thickness &&
				                   y >= c.position.y + c.thickness && y < c.position.y + c.size.y - c.thickness;
				if (!inner)
				{
					// Blends once per border pixel. If the renderer drew a corner twice, that
					// corner would come out brighter than here.
					expected.blend(x, y, colour);
					covered++;
				}
			}
		// Checks the loop above against the hand-counted number, so that a wrong reference is
		// noticed too.
		EXPECT_EQ(covered, c.covered);
		EXPECT_TRUE(imagesMatch(readBack(surface), expected.toImage(), 1, testName()));
	}
}

TEST_F(RendererTest, SurfaceBindingRestoresTargetsInReverseOrder)
{
	auto outer = std::make_shared<Surface>(Vec2<unsigned>{8, 8});
	auto inner = std::make_shared<Surface>(Vec2<unsigned>{4, 4});
	auto window = renderer->getDefaultSurface();
	{
		// Each binding makes its surface current and puts the previous one back when its scope
		// ends, so the scopes must nest.
		RendererSurfaceBinding first(*renderer, outer);
		EXPECT_EQ(renderer->getSurface(), outer);
		{
			RendererSurfaceBinding second(*renderer, inner);
			EXPECT_EQ(renderer->getSurface(), inner);
			renderer->clear(Colour(0, 255, 0, 255));
			{
				// Binding the surface that is already current restores that same surface.
				RendererSurfaceBinding same(*renderer, inner);
				EXPECT_EQ(renderer->getSurface(), inner);
			}
			EXPECT_EQ(renderer->getSurface(), inner);
		}
		EXPECT_EQ(renderer->getSurface(), outer);
		// Drawing goes to the restored target, with its own viewport.
		renderer->clear(Colour(0, 0, 255, 255));
	}
	EXPECT_EQ(renderer->getSurface(), window);
	// The inner surface is still green although blue was cleared after it, so that clear went to
	// the restored outer surface.
	EXPECT_TRUE(imagesMatch(readBack(inner), ReferenceCanvas({4, 4}, Colour(0, 255, 0, 255)).toImage(), 0,
	                        testName() + "_inner"));
	EXPECT_TRUE(imagesMatch(readBack(outer), ReferenceCanvas({8, 8}, Colour(0, 0, 255, 255)).toImage(), 0,
	                        testName() + "_outer"));
}

TEST_F(RendererTest, SurfacesDrawnIntoSurfacesKeepTheirOrientation)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	auto inner = target({12, 10}, Colour(0, 0, 0, 255));
	// The colours change along both axes and the bar added below lies on the top row only, so a
	// flip in either direction would be noticed.
	auto rgb = rgbImage({5, 3}, [](unsigned x, unsigned y) { return Colour(40 * x, 80 * y, 255, 255); });
	renderer->draw(rgb, {1, 2});
	renderer->drawFilledRect({0, 0}, {12, 1}, Colour(255, 0, 0, 255));
	ReferenceCanvas innerExpected({12, 10}, Colour(0, 0, 0, 255));
	innerExpected.draw(rgb, {1, 2});
	innerExpected.fillRect({0, 0}, {12, 1}, Colour(255, 0, 0, 255));

	// Unbinds the inner surface by making another one current, which is needed before it can be
	// drawn as an image.
	auto outer = target({30, 20}, Colour(9, 9, 9, 255));
	renderer->draw(inner, {15, 6});
	ReferenceCanvas outerExpected({30, 20}, Colour(9, 9, 9, 255));
	// The finished inner reference serves as the source image of the outer one.
	outerExpected.draw(innerExpected.toImage(), {15, 6});
	EXPECT_TRUE(imagesMatch(readBack(inner), innerExpected.toImage(), 0, testName() + "_inner"));
	EXPECT_TRUE(imagesMatch(readBack(outer), outerExpected.toImage(), 0, testName() + "_outer"));

	// And the window shows the surface the same way up.
	renderer->setSurface(renderer->getDefaultSurface());
	renderer->clear(Colour(9, 9, 9, 255));
	renderer->draw(outer, {0, 0});
	auto shown = readBack(renderer->getDefaultSurface());
	ASSERT_TRUE(shown);
	// The inner surface sits at (15, 6) of the outer one, so window pixel (16, 6) is its pixel (1,
	// 0), in the red top bar.
	EXPECT_TRUE(near(pixelOf(shown, 16, 6), Colour(255, 0, 0, 255), 0)) << text(pixelOf(shown, 16, 6));
	// Window pixel (20, 10) is pixel (5, 4) of the inner surface and so texel (4, 2) of the image:
	// 40 * 4 = 160 and 80 * 2 = 160.
	EXPECT_TRUE(near(pixelOf(shown, 16 + 4, 6 + 2 + 2), Colour(160, 160, 255, 255), 0));
}

TEST_F(RendererTest, WindowReadBackIsTopRowFirstAndMatchesRawPixels)
{
	auto window = renderer->getDefaultSurface();
	renderer->setSurface(window);
	renderer->clear(Colour(0, 0, 0, 255));
	// Red marks the top, blue the bottom and green a block off the middle, so a picture read
	// upside down fails all three checks.
	renderer->drawFilledRect({0, 0}, {96, 2}, Colour(255, 0, 0, 255));
	renderer->drawFilledRect({0, 62}, {96, 2}, Colour(0, 0, 255, 255));
	renderer->drawFilledRect({10, 20}, {5, 7}, Colour(0, 255, 0, 255));
	renderer->flush();
	auto image = readBack(window);
	ASSERT_TRUE(image);
	ASSERT_EQ(image->size, Vec2<unsigned>(96, 64));
	EXPECT_EQ(pixelOf(image, 50, 0).r, 255);
	EXPECT_EQ(pixelOf(image, 50, 63).b, 255);
	EXPECT_EQ(pixelOf(image, 12, 22).g, 255);

	// The raw read gives rows bottom first: row r of the read-back is raw row height - 1 - r.
	const Vec2<unsigned> raw = window->size;
	// Needs this-> because the local of the same name is the renderer's surface, not the test
	// window.
	auto pixels = this->window->readPixels(0, 0, 96, 64);
	RGBImageLock lock(image, ImageLockUse::Read);
	int differing = 0;
	for (unsigned y = 0; y < raw.y; y++)
		for (unsigned x = 0; x < raw.x; x++)
		{
			// Four bytes per pixel. In this 96 x 64 window row y = 0 comes from raw row 63, whose
			// first pixel is 63 * 96 = 6048. Alpha is left out of the comparison.
			const uint8_t *p = &pixels[((raw.y - 1 - y) * raw.x + x) * 4];
			const Colour c = lock.get({x, y});
			if (c.r != p[0] || c.g != p[1] || c.b != p[2])
				differing++;
		}
	EXPECT_EQ(differing, 0);
}

TEST_F(RendererTest, ReadBackRestoresTheFramebufferThatWasBound)
{
	auto a = target({6, 6}, Colour(255, 0, 0, 255));
	auto b = target({6, 6}, Colour(0, 255, 0, 255));
	// Flushed first so that the remembered binding is the one after drawing; otherwise the flush
	// inside readBack could change it.
	renderer->flush();
	const unsigned before = window->readFramebufferBinding();
	auto image = readBack(a);
	EXPECT_EQ(window->readFramebufferBinding(), before);
	EXPECT_TRUE(imagesMatch(image, ReferenceCanvas({6, 6}, Colour(255, 0, 0, 255)).toImage(), 0, testName()));
	// Reading the window's own surface must leave the binding alone as well.
	auto windowImage = readBack(renderer->getDefaultSurface());
	EXPECT_EQ(window->readFramebufferBinding(), before);
	// Drawing still goes to b.
	renderer->drawFilledRect({0, 0}, {3, 6}, Colour(0, 0, 255, 255));
	auto after = readBack(b);
	EXPECT_EQ(pixelOf(after, 1, 1), Colour(0, 0, 255, 255));
	EXPECT_EQ(pixelOf(after, 4, 1), Colour(0, 255, 0, 255));
	// The first surface still equals its earlier read-back, so the blue rectangle went to the
	// second one only.
	EXPECT_TRUE(imagesMatch(readBack(a), image, 0, testName() + "_a"));
}

TEST_F(RendererTest, ScaledDrawsStretchTheImage)
{
	auto rgb = rgbImage({4, 4}, [](unsigned x, unsigned y) { return Colour(x * 80, y * 80, 100, 255); });
	auto palette = testPalette();
	renderer->setPalette(palette);
	// Sixteen different opaque entries, 10 to 25, so a swapped row or column picks a wrong colour.
	auto pal = paletteImage({4, 4}, [](unsigned x, unsigned y) { return uint8_t(10 + x + 4 * y); });
	auto surface = target({64, 32}, Colour(0, 0, 0, 255));
	renderer->drawScaled(rgb, {0, 0}, {16, 16}, Renderer::Scaler::Nearest);
	renderer->drawScaled(pal, {16, 0}, {16, 16}, Renderer::Scaler::Nearest);
	renderer->drawScaled(rgb, {32, 0}, {32, 32}, Renderer::Scaler::Linear);
	auto image = readBack(surface);
	ASSERT_TRUE(image);
	for (unsigned ty = 0; ty < 4; ty++)
		for (unsigned tx = 0; tx < 4; tx++)
		{
			// Interior of each 4 x 4 block of a nearest draw is its texel.
			const int x = int(tx) * 4 + 1, y = int(ty) * 4 + 1;
			// With the 1 added above this samples offset 2 of a 4-pixel block, away from the
			// block's edge.
			EXPECT_EQ(pixelOf(image, x + 1, y + 1), Colour(tx * 80, ty * 80, 100, 255));
			EXPECT_EQ(pixelOf(image, 16 + x + 1, y + 1), palette->colours[10 + tx + 4 * ty]);
		}
	// Linear: at texel centres the texel itself, between them a blend, increasing along x.
	const Colour atCentre = pixelOf(image, 32 + 12, 12);
	// At 8 pixels per texel, pixel 12 has its centre at 12.5 / 8 = 1.5625, a little past the
	// centre of texel 1 at 1.5. Linear filtering gives about 85 there, which the tolerance admits.
	EXPECT_TRUE(near(atCentre, Colour(80, 80, 100, 255), 12)) << text(atCentre);
	int previous = -1;
	// Runs between the centres of the first and last texel, offsets 4 to 28, where the blend
	// changes. Starting from -1 lets the first value pass.
	for (int x = 32 + 4; x < 32 + 28; x += 2)
	{
		const int red = pixelOf(image, x, 16).r;
		EXPECT_GE(red, previous) << x;
		previous = red;
	}
	// Offset 16 is the border between texels 1 and 2, with red 80 and 160, so about their mean of
	// 120 is expected.
	const Colour between = pixelOf(image, 32 + 16, 16);
	EXPECT_TRUE(near(between, Colour(120, 120, 100, 255), 12)) << text(between);
}

TEST_F(RendererTest, PaletteImagesIgnoreTheLinearScaler)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	// Blending indices would name unrelated palette entries, and these, with 16 between columns,
	// make that visible in the picture.
	auto pal = paletteImage({4, 4}, [](unsigned x, unsigned y) { return uint8_t(1 + x * 16 + y); });
	auto nearest = target({16, 16}, Colour(0, 0, 0, 255));
	renderer->drawScaled(pal, {0, 0}, {16, 16}, Renderer::Scaler::Nearest);
	auto linear = target({16, 16}, Colour(0, 0, 0, 255));
	{
		LogCapture capture;
		renderer->drawScaled(pal, {0, 0}, {16, 16}, Renderer::Scaler::Linear);
		renderer->drawScaled(pal, {0, 0}, {16, 16}, Renderer::Scaler::Linear);
		// GL 2.0 logs an error for each linear draw of a palette image, hence two; GLES falls back
		// without a message.
		const size_t logged = isGL2 ? 2 : 0;
		EXPECT_EQ(capture.count(LogLevel::Error), logged);
		if (isGL2)
		{
			EXPECT_TRUE(capture.contains(LogLevel::Error, "Only nearest scaler is supported on paletted images"));
		}
	}
	EXPECT_TRUE(imagesMatch(readBack(linear), readBack(nearest), 0, testName()));
}

TEST_F(RendererTest, RotatedDraws)
{
	// Left half blue, right half green, 16 x 8.
	auto rgb = rgbImage({16, 8}, [](unsigned x, unsigned) { return x < 8 ? Colour(0, 0, 255, 255) : Colour(0, 255, 0, 255); });
	auto plain = target({48, 48}, Colour(0, 0, 0, 255));
	renderer->draw(rgb, {20, 20});
	auto zero = target({48, 48}, Colour(0, 0, 0, 255));
	renderer->drawRotated(rgb, {0, 0}, {20, 20}, 0.0f);
	// At angle 0 the same pixels are covered; only filtering may differ inside.
	auto plainImage = readBack(plain), zeroImage = readBack(zero);
	for (int y = 0; y < 48; y++)
		for (int x = 0; x < 48; x++)
		{
			const bool inside = x >= 20 && x < 36 && y >= 20 && y < 28;
			// Compares coverage only: a pixel counts as drawn when it is no longer the background
			// colour.
			EXPECT_EQ(pixelOf(zeroImage, x, y) != Colour(0, 0, 0, 255), inside) << x << "," << y;
		}
	// The last two arguments keep the comparison within the drawn area of 20 to 36 by 20 to 28,
	// away from its rim, where filtering may differ.
	EXPECT_TRUE(imagesMatch(zeroImage, plainImage, 0, testName() + "_zero", {21, 21}, {35, 27}));

	// A quarter turn about the top-left: the right half (green) ends up below the position.
	auto quarter = target({48, 48}, Colour(0, 0, 0, 255));
	renderer->drawRotated(rgb, {0, 0}, {20, 20}, float(M_PI / 2));
	auto q = readBack(quarter);
	// After the turn the image covers columns 12 to 20 and rows 20 to 36. Row 23 lies 3 along the
	// former width, in the blue half, and row 32 lies 12 along it, in the green half.
	EXPECT_TRUE(near(pixelOf(q, 16, 23), Colour(0, 0, 255, 255), 2)) << text(pixelOf(q, 16, 23));
	EXPECT_TRUE(near(pixelOf(q, 16, 32), Colour(0, 255, 0, 255), 2)) << text(pixelOf(q, 16, 32));
	// This pixel would be covered if the image had not been turned, and the next one checked lies
	// just above the turned image.
	EXPECT_EQ(pixelOf(q, 24, 24), Colour(0, 0, 0, 255));
	EXPECT_EQ(pixelOf(q, 16, 17), Colour(0, 0, 0, 255));

	// About the centre by a half turn the halves swap places.
	auto half = target({48, 48}, Colour(0, 0, 0, 255));
	// The position still names the top-left of the unturned image. Turning about its middle, at
	// (28, 24), keeps the same area covered, with only the colours changing sides.
	renderer->drawRotated(rgb, {8, 4}, {20, 20}, float(M_PI));
	auto h = readBack(half);
	EXPECT_TRUE(near(pixelOf(h, 23, 24), Colour(0, 255, 0, 255), 2)) << text(pixelOf(h, 23, 24));
	EXPECT_TRUE(near(pixelOf(h, 32, 24), Colour(0, 0, 255, 255), 2)) << text(pixelOf(h, 32, 24));
}

TEST_F(RendererTest, LinesRunBetweenPixelCentres)
{
	const Colour background(0, 0, 0, 255), colour(255, 255, 0, 255);
	auto surface = target({16, 16}, background);
	renderer->drawLine({0, 0}, {10, 0}, colour, 1.0f);
	renderer->drawLine({5, 4}, {5, 12}, colour, 1.0f);
	auto image = readBack(surface);
	// Pixels 0 to 9 must be set and 11 onwards clear. The end point at 10 is left unchecked, and
	// likewise row 12 of the vertical line.
	for (int x = 0; x < 10; x++)
		EXPECT_EQ(pixelOf(image, x, 0), colour) << x;
	for (int x = 11; x < 16; x++)
		EXPECT_EQ(pixelOf(image, x, 0), background) << x;
	for (int x = 0; x < 16; x++)
		EXPECT_EQ(pixelOf(image, x, 1), background) << x;
	for (int y = 4; y < 12; y++)
		EXPECT_EQ(pixelOf(image, 5, y), colour) << y;
	for (int y = 4; y < 12; y++)
	{
		EXPECT_EQ(pixelOf(image, 4, y), background) << y;
		EXPECT_EQ(pixelOf(image, 6, y), background) << y;
	}

	// A line of no thickness draws nothing and makes no GL error.
	renderer->clear(background);
	LogCapture capture;
	renderer->drawLine({0, 3}, {15, 3}, colour, 0.0f);
	// The missing picture has to be explained in the log, and the clear before it makes any stray
	// pixel show up below.
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Line thickness 0 draws nothing"));
	EXPECT_TRUE(imagesMatch(readBack(surface), ReferenceCanvas({16, 16}, background).toImage(), 0, testName()));

	// A thick line covers more than one row.
	renderer->drawLine({0, 8}, {15, 8}, colour, 3.0f);
	image = readBack(surface);
	EXPECT_EQ(pixelOf(image, 7, 7), colour);
	EXPECT_EQ(pixelOf(image, 7, 8), colour);
	EXPECT_EQ(pixelOf(image, 7, 9), colour);
	// A thickness of 3 about row 8 fills rows 7 to 9. Row 10 is left open and row 11 must be
	// clear.
	EXPECT_EQ(pixelOf(image, 7, 11), background);
}

TEST_F(RendererTest, UnknownImageKinds)
{
	auto plain = std::make_shared<PlainImage>();
	auto surface = target({8, 8}, Colour(0, 0, 0, 255));
	{
		LogCapture capture;
		renderer->drawScaled(plain, {0, 0}, {4, 4}, Renderer::Scaler::Nearest);
		// The two renderers word this refusal differently.
		EXPECT_TRUE(capture.contains(LogLevel::Error, isGL2 ? "Unsupported image type" : "Unknown image type"));
	}
	{
		LogCapture capture;
		renderer->drawRotated(plain, {0, 0}, {0, 0}, 1.0f);
		EXPECT_TRUE(capture.contains(LogLevel::Error, isGL2 ? "Unsupported image type" : "Unknown image type"));
	}
	{
		LogCapture capture;
		renderer->drawTinted(plain, {0, 0}, white);
		// GLES passes over an unknown kind silently when it is tinted; what GL 2.0 logs here is
		// left open.
		if (!isGL2)
		{
			EXPECT_EQ(capture.records().size(), 0u);
		}
	}
	// None of the refused draws may have touched the target.
	EXPECT_TRUE(imagesMatch(readBack(surface), ReferenceCanvas({8, 8}, Colour(0, 0, 0, 255)).toImage(), 0, testName()));
}

TEST_F(RendererTest, SurfacesThatCannotBeSourcesAreRefused)
{
	auto surface = target({8, 8}, Colour(0, 0, 255, 255));
	{
		// Reading a target while drawing into it is undefined in GL: refused instead.
		LogCapture capture;
		renderer->draw(surface, {2, 2});
		renderer->drawRotated(surface, {0, 0}, {1, 1}, 0.5f);
		// One error for each of the two calls, so both the plain and the rotated draw check for
		// this.
		EXPECT_EQ(capture.count(LogLevel::Error), 2u);
		EXPECT_TRUE(capture.contains(LogLevel::Error, "A surface cannot be drawn into itself"));
	}
	{
		LogCapture capture;
		// The window's surface is refused as a source even though another surface is the current
		// target.
		renderer->draw(renderer->getDefaultSurface(), {0, 0});
		EXPECT_TRUE(capture.contains(LogLevel::Error, "The window's surface cannot be drawn as an image"));
	}
	EXPECT_TRUE(imagesMatch(readBack(surface), ReferenceCanvas({8, 8}, Colour(0, 0, 255, 255)).toImage(), 0, testName()));
}

TEST_F(RendererTest, EmptyImagesAndPaletteImagesWithoutAPaletteDrawNothing)
{
	const Colour background(0, 0, 255, 255);
	renderer->setPalette(testPalette());
	auto surface = target({16, 16}, background);
	{
		// Covers zero width, zero height and a surface with both at zero; each goes through the
		// scaled, tinted and rotated calls.
		const std::shared_ptr<Image> empties[] = {
		    rgbImage({0, 4}, [](unsigned, unsigned) { return white; }),
		    paletteImage({4, 0}, [](unsigned, unsigned) { return uint8_t(7); }),
		    std::make_shared<Surface>(Vec2<unsigned>{0, 0}),
		};
		LogCapture capture;
		for (const auto &image : empties)
		{
			for (auto scaler : {Renderer::Scaler::Nearest, Renderer::Scaler::Linear})
				renderer->drawScaled(image, {2, 2}, {8, 8}, scaler);
			renderer->drawTinted(image, {2, 2}, white);
			renderer->drawRotated(image, {0, 0}, {2, 2}, 0.5f);
		}
		// Having nothing to draw is not an error, so the log must stay free of them.
		EXPECT_EQ(capture.count(LogLevel::Error), 0u);
	}
	// Takes the palette away after the empty images, so the draws below fail for this reason
	// alone.
	renderer->setPalette(nullptr);
	{
		auto small = paletteImage({4, 4}, [](unsigned, unsigned) { return uint8_t(7); });
		// Wide enough to be drawn from its own texture, while the small one would go through a
		// sheet; both ways need a palette.
		auto large = paletteImage({300, 2}, [](unsigned, unsigned) { return uint8_t(7); });
		LogCapture capture;
		renderer->draw(small, {1, 1});
		renderer->drawTinted(small, {6, 1}, white);
		renderer->draw(large, {-100, 10});
		renderer->drawRotated(small, {0, 0}, {8, 8}, 0.5f);
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Drawing a palette image without a palette"));
	}
	EXPECT_TRUE(imagesMatch(readBack(surface), ReferenceCanvas({16, 16}, background).toImage(), 0, testName()));
}

TEST_F(RendererTest, DrawingIntoAnEmptySurfaceIsHarmless)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	const Colour background(0, 0, 255, 255);
	auto outer = target({16, 16}, background);
	auto sprite = paletteImage({4, 4}, [](unsigned, unsigned) { return uint8_t(7); });
	auto rgb = rgbImage({4, 4}, [](unsigned, unsigned) { return white; });
	// One zero side is enough to leave no pixels, so each side is also tried alone.
	for (const Vec2<unsigned> size : {Vec2<unsigned>{0, 0}, Vec2<unsigned>{0, 5}, Vec2<unsigned>{5, 0}})
	{
		auto empty = std::make_shared<Surface>(size);
		LogCapture capture;
		{
			// The empty surface does become current and the draws made meanwhile are dropped. They
			// must not land in the outer surface, which the last check confirms.
			RendererSurfaceBinding binding(*renderer, empty);
			EXPECT_EQ(renderer->getSurface(), empty);
			renderer->clear(Colour(255, 0, 0, 255));
			renderer->draw(sprite, {0, 0});
			renderer->drawScaled(rgb, {0, 0}, {8, 8}, Renderer::Scaler::Linear);
			renderer->drawRotated(rgb, {0, 0}, {1, 1}, 0.5f);
			renderer->drawRect({0, 0}, {4, 4}, white, 1.0f);
			renderer->drawLine({0, 0}, {4, 4}, white, 1.0f);
		}
		// The message names the size as width x height, for instance "0x5".
		EXPECT_TRUE(capture.contains(LogLevel::Error, "Surface of size " + std::to_string(size.x) + "x" +
		                                                  std::to_string(size.y) + " has nothing to draw into"));
		EXPECT_EQ(renderer->getSurface(), outer);
		auto back = readBack(empty);
		// Reading an empty surface gives an image of the same empty size, not null.
		ASSERT_TRUE(back);
		EXPECT_EQ(back->size, size);
	}
	EXPECT_TRUE(imagesMatch(readBack(outer), ReferenceCanvas({16, 16}, background).toImage(), 0, testName()));
}

TEST_F(RendererTest, UnknownScalerDrawsNearestAndOnlySurfacesReadBack)
{
	auto rgb = rgbImage({4, 4}, [](unsigned x, unsigned y) { return Colour(x * 60, y * 60, 100, 255); });
	auto nearest = target({16, 16}, Colour(0, 0, 0, 255));
	renderer->drawScaled(rgb, {0, 0}, {16, 16}, Renderer::Scaler::Nearest);
	auto unknown = target({16, 16}, Colour(0, 0, 0, 255));
	{
		LogCapture capture;
		// A value the renderers have no filter for. Both must fall back to nearest, but only GL
		// 2.0 is required to log it.
		renderer->drawScaled(rgb, {0, 0}, {16, 16}, static_cast<Renderer::Scaler>(7));
		if (isGL2)
		{
			EXPECT_TRUE(capture.contains(LogLevel::Error, "Unknown scaler requested"));
		}
	}
	EXPECT_TRUE(imagesMatch(readBack(unknown), readBack(nearest), 0, testName()));

	// The data of images and palettes holds no picture to give back.
	auto palette = testPalette();
	renderer->setPalette(palette);
	for (const auto &data : {rgb->rendererPrivateData, palette->rendererPrivateData})
	{
		// The image got its data from being drawn and the palette from being set, so neither is
		// null here.
		ASSERT_TRUE(data);
		LogCapture capture;
		EXPECT_EQ(data->readBack(), nullptr);
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "NOT IMPLEMENTED"));
	}
}

// The GL names an image's data holds, for the release tests.
std::vector<unsigned> texturesOf(const std::shared_ptr<Image> &image)
{
	std::vector<unsigned> names;
	// Each cast matches one type of data and the others add nothing. A GLES sprite placed on a
	// sheet has no texture of its own, which is why the release cases use images 300 wide.
	if (auto d = std::dynamic_pointer_cast<gl20data::GLRGBImage>(image->rendererPrivateData))
		names.push_back(d->texID);
	if (auto d = std::dynamic_pointer_cast<gl20data::GLPaletteImage>(image->rendererPrivateData))
		names.push_back(d->texID);
	if (auto d = std::dynamic_pointer_cast<gl20data::FBOData>(image->rendererPrivateData))
		names.push_back(d->tex);
	if (auto d = std::dynamic_pointer_cast<GLESImageData>(image->rendererPrivateData))
	{
		if (d->rgbTexture)
			names.push_back(d->rgbTexture->tex);
		if (d->paletteTexture)
			names.push_back(d->paletteTexture->tex);
	}
	if (auto d = std::dynamic_pointer_cast<GLSurface>(image->rendererPrivateData))
		names.push_back(d->tex);
	return names;
}

const std::shared_ptr<GLReleaseQueue> &releaseQueueOf(Renderer &renderer)
{
	// The pointer cast gives null for a GLES renderer, which then takes the reference cast below.
	if (auto *r = dynamic_cast<OGL20Renderer *>(&renderer))
		return r->getReleaseQueue();
	return dynamic_cast<OGLES30Renderer &>(renderer).getReleaseQueue();
}

TEST_F(RendererTest, ReleasedOnAWorkerThreadIsDeletedAtTheNextFlush)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	// Held as the base type so that all three can go through the same loops.
	std::shared_ptr<Image> rgb = rgbImage({300, 4}, [](unsigned, unsigned) { return white; });
	std::shared_ptr<Image> pal = paletteImage({300, 4}, [](unsigned, unsigned) { return uint8_t(3); });
	std::shared_ptr<Image> surface = std::make_shared<Surface>(Vec2<unsigned>{8, 8});
	auto target = std::make_shared<Surface>(Vec2<unsigned>{32, 32});
	renderer->setSurface(target);
	renderer->draw(rgb, {0, 0});
	renderer->draw(pal, {0, 8});
	// Making the surface current gives it a texture and a framebuffer. The target is then set
	// again, as a current surface cannot be drawn as an image.
	renderer->setSurface(std::static_pointer_cast<Surface>(surface));
	renderer->setSurface(target);
	renderer->draw(surface, {0, 16});
	renderer->flush();
	std::vector<unsigned> names;
	// The list holds copies of the pointers only until the loop ends, so afterwards the locals
	// above can be the last owners.
	for (auto &image : {rgb, pal, surface})
	{
		auto own = texturesOf(image);
		// Exactly one texture each, which makes the count of three below meaningful.
		ASSERT_EQ(own.size(), 1u);
		names.push_back(own[0]);
	}
	for (auto name : names)
		EXPECT_TRUE(window->isTexture(name)) << name;

	auto &queue = releaseQueueOf(*renderer);
	// Dropping the last owners here runs the destructors on the worker, away from the GL context.
	std::thread worker([&] {
		rgb.reset();
		pal.reset();
		surface.reset();
	});
	worker.join();
	// Nothing was deleted off the render thread: the names wait in the queues.
	EXPECT_EQ(queue->queuedTextureCount(), 3u);
	EXPECT_EQ(queue->queuedFramebufferCount(), 1u);
	for (auto name : names)
		EXPECT_TRUE(window->isTexture(name)) << name;
	// The flush on the render thread empties both queues, and only then do the names stop being
	// textures.
	renderer->flush();
	EXPECT_EQ(queue->queuedTextureCount(), 0u);
	EXPECT_EQ(queue->queuedFramebufferCount(), 0u);
	for (auto name : names)
		EXPECT_FALSE(window->isTexture(name)) << name;

	// Released on the render thread it goes at once.
	auto image = rgbImage({300, 2}, [](unsigned, unsigned) { return white; });
	renderer->draw(image, {0, 0});
	renderer->flush();
	// Taken before the reset, as the name cannot be asked for once the image is gone.
	const unsigned name = texturesOf(image).at(0);
	image.reset();
	EXPECT_EQ(queue->queuedTextureCount(), 0u);
	EXPECT_FALSE(window->isTexture(name));
}

TEST_F(RendererTest, PaletteReleasedOnAWorkerThreadWaitsForTheRenderThread)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	// Makes the renderer let go of the palette, so that the reset on the worker drops the last
	// owner.
	renderer->setPalette(nullptr);
	unsigned name = 0;
	// One cast per renderer, so in each build one of them finds the data. Setting the palette was
	// enough to create its texture.
	if (auto d = std::dynamic_pointer_cast<gl20data::GLPalette>(palette->rendererPrivateData))
		name = d->texID;
	if (auto d = std::dynamic_pointer_cast<GLPalette>(palette->rendererPrivateData))
		name = d->tex;
	ASSERT_NE(name, 0u);
	// Joined at once. The texture still exists afterwards because the worker only queued its name.
	std::thread([&] { palette.reset(); }).join();
	EXPECT_TRUE(window->isTexture(name));
	renderer->flush();
	EXPECT_FALSE(window->isTexture(name));
}

TEST_F(RendererTest, DataOutlivingTheRendererOnlyWarns)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	auto rgb = rgbImage({300, 4}, [](unsigned, unsigned) { return white; });
	auto pal = paletteImage({300, 4}, [](unsigned, unsigned) { return uint8_t(3); });
	auto surface = target({8, 8}, white);
	renderer->draw(rgb, {0, 0});
	renderer->draw(pal, {0, 0});
	// Takes the surface out of use as the target so that it can be drawn as an image.
	renderer->setSurface(renderer->getDefaultSurface());
	renderer->draw(surface, {0, 0});
	renderer->flush();
	// The renderer goes first while the context is still there, so its own clean-up can be checked
	// for GL errors.
	renderer.reset();
	expectNoGLErrors();
	// No context any more: a GL call from here on would crash.
	window.reset();
	LogCapture capture;
	// The surface's data notices that the renderer is gone and gives null instead of reading.
	EXPECT_EQ(surface->rendererPrivateData->readBack(), nullptr);
	rgb.reset();
	pal.reset();
	surface.reset();
	palette.reset();
	// Each released object warns under its own type name; the names differ between the renderers
	// except for the palette.
	EXPECT_TRUE(capture.contains(LogLevel::Warning, isGL2 ? "GLRGBImage being destroyed after renderer"
	                                                      : "GLRGBTexture being destroyed after renderer"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, isGL2 ? "GLPaletteImage being destroyed after renderer"
	                                                      : "GLPaletteTexture being destroyed after renderer"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, isGL2 ? "FBOData being destroyed after renderer"
	                                                      : "GLSurface being destroyed after renderer"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "GLPalette being destroyed after renderer"));
}

TEST_F(RendererTest, SecondCreateOnTheSameFactory)
{
	// SetUp has already used this factory once, so this is its second attempt.
	auto &factory = factories.at(factoryName);
	if (isGL2)
	{
		// The outcome of the first attempt is repeated.
		auto second = factory->create();
		ASSERT_TRUE(second);
		EXPECT_EQ(second->getName(), "OGL2.0 Renderer");
	}
	else
	{
		LogCapture capture;
		// GLES refuses a second attempt even though the first one succeeded.
		EXPECT_FALSE(factory->create());
		EXPECT_TRUE(capture.contains(LogLevel::Warning, "Initialisation already attempted"));
	}
}

// ---- what only one of the renderers has ----

#if defined(VANTOREL_RENDER_KIND_gl2)
TEST_F(RendererTest, GL2UploadsEachImageOnce)
{
	auto rgb = rgbImage({5, 5}, [](unsigned, unsigned) { return white; });
	// Counted from a baseline, since starting up may have uploaded textures already.
	const auto uploads = gl2().getStats().textureUploads;
	auto a = target({8, 8}, Colour(0, 0, 0, 255));
	renderer->draw(rgb, {0, 0});
	renderer->draw(rgb, {2, 2});
	EXPECT_EQ(gl2().getStats().textureUploads, uploads + 1);
	auto b = target({8, 8}, Colour(0, 0, 0, 255));
	renderer->draw(rgb, {1, 1});
	// Still one upload: neither drawing again nor changing the target sends the image a second
	// time.
	EXPECT_EQ(gl2().getStats().textureUploads, uploads + 1);
}
#else

TEST_F(RendererTest, GLESBatchesSmallSpritesIntoInstancedDraws)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	auto surface = target({64, 64}, Colour(0, 0, 0, 255));
	auto sprite = paletteImage({1, 1}, [](unsigned, unsigned) { return uint8_t(7); });
	// Empties the queue so that the counts below belong to the sprites alone.
	renderer->flush();
	const auto before = gles().getStats();
	// The 64 x 64 positions repeat after 4096 sprites, so 16384 of them cover the surface four
	// times and the last one starts again at (0, 0).
	for (int i = 0; i < 16385; i++)
		renderer->draw(sprite, {float(i % 64), float((i / 64) % 64)});
	// One draw call was issued on the way, when a batch was full. The sprites left over wait for
	// the flush, which makes the second.
	EXPECT_EQ(gles().getStats().spriteDrawCalls, before.spriteDrawCalls + 1);
	renderer->flush();
	EXPECT_EQ(gles().getStats().spriteDrawCalls, before.spriteDrawCalls + 2);
	// Sprites from a sheet must not be drawn one by one with a texture of their own.
	EXPECT_EQ(gles().getStats().texturedDrawCalls, before.texturedDrawCalls);
	auto image = readBack(surface);
	EXPECT_EQ(pixelOf(image, 10, 10), palette->colours[7]);
	LogCapture capture;
	renderer->newFrame();
	// A new frame reports the peak of the one before, here the two batches.
	EXPECT_TRUE(capture.contains(LogLevel::Info, "New max sprite buffers: 2"));
	// The peaks are reported once more when the renderer goes.
	renderer.reset();
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Max 2 sprite buffers 0 textured buffers 0 coloured buffers"));
}

TEST_F(RendererTest, GLESRoutesImagesBySizeAndScaler)
{
	auto palette = testPalette();
	renderer->setPalette(palette);
	auto surface = target({300, 300}, Colour(0, 0, 0, 255));
	struct Case
	{
		const char *name;
		std::shared_ptr<Image> image;
		Renderer::Scaler scaler;
		bool sheet;
	};
	// The sheet takes images up to 256 a side, so 257 in either direction goes the other way.
	// Linear scaling sends an RGB image to a texture of its own, but not a palette image, which
	// ignores that scaler.
	const Case cases[] = {
	    {"256 x 256 paletted", paletteImage({256, 256}, [](unsigned, unsigned) { return uint8_t(9); }),
	     Renderer::Scaler::Nearest, true},
	    {"257 x 1 paletted", paletteImage({257, 1}, [](unsigned, unsigned) { return uint8_t(9); }),
	     Renderer::Scaler::Nearest, false},
	    {"small paletted, linear", paletteImage({8, 8}, [](unsigned, unsigned) { return uint8_t(9); }),
	     Renderer::Scaler::Linear, true},
	    {"small RGB", rgbImage({8, 8}, [](unsigned, unsigned) { return white; }), Renderer::Scaler::Nearest, true},
	    {"small RGB, linear", rgbImage({8, 8}, [](unsigned, unsigned) { return white; }), Renderer::Scaler::Linear,
	     false},
	    {"1 x 257 RGB", rgbImage({1, 257}, [](unsigned, unsigned) { return white; }), Renderer::Scaler::Nearest,
	     false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		// Flushing before and after the draw makes the difference of the two counts belong to this
		// one image.
		renderer->flush();
		const auto before = gles().getStats();
		renderer->drawScaled(c.image, {0, 0}, Vec2<float>(c.image->size), c.scaler);
		renderer->flush();
		const auto after = gles().getStats();
		EXPECT_EQ(after.spriteDrawCalls - before.spriteDrawCalls, c.sheet ? 1u : 0u);
		EXPECT_EQ(after.texturedDrawCalls - before.texturedDrawCalls, c.sheet ? 0u : 1u);
	}
	// Everything that went to a sheet fits on one page of its kind; palette and RGB images have
	// separate sheets.
	EXPECT_EQ(gles().palettedPageCount(), 1u);
	EXPECT_EQ(gles().rgbPageCount(), 1u);

	// A surface never drawn into has no contents yet: it is drawn all the same, with a warning.
	LogCapture capture;
	renderer->draw(std::make_shared<Surface>(Vec2<unsigned>{4, 4}), {0, 0});
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Drawing using undefined surface contents"));
}

TEST_F(RendererTest, GLESSheetsGrowPagesAndReuploadLiveSprites)
{
	auto palette = testPalette();
	OGLES30Renderer::Settings settings;
	// A page this small is full after four sprites of 32 x 32, so the fifth needs a second page.
	settings.spritesheetPageSize = {64, 64};
	LogCapture capture;
	// Lives beside the fixture's renderer in the same context and has to be destroyed before the
	// case ends.
	auto small = std::make_unique<OGLES30Renderer>(settings);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Set spritesheet size to {64,64}"));
	small->setPalette(palette);
	auto surface = std::make_shared<Surface>(Vec2<unsigned>{200, 40});
	small->setSurface(surface);
	small->clear(Colour(0, 0, 0, 255));
	std::vector<std::shared_ptr<PaletteImage>> sprites;
	for (int i = 0; i < 5; i++)
		sprites.push_back(paletteImage({32, 32}, [i](unsigned, unsigned) { return uint8_t(20 + i); }));
	for (int i = 0; i < 4; i++)
		small->draw(sprites[i], {float(i * 40), 0});
	EXPECT_EQ(small->palettedPageCount(), 1u);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Creating spritesheet page 0"));
	EXPECT_EQ(small->rgbPageCount(), 0u);
	// A released sprite keeps its place but is not uploaded again.
	sprites[1].reset();
	small->draw(sprites[4], {160, 0});
	EXPECT_EQ(small->palettedPageCount(), 2u);
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Creating spritesheet page 1"));
	// The released sprite is passed over without a complaint about its missing image.
	EXPECT_FALSE(capture.containsText("Spritesheet entry has no parent"));
	// Removes the first round of draws, among them the one of the released sprite, so the second
	// round shows what the sheet holds after growing.
	small->clear(Colour(0, 0, 0, 255));
	for (int i = 0; i < 5; i++)
		if (sprites[i])
			small->draw(sprites[i], {float(i * 40), 4});
	// As wide as a page: not for the sheet, drawn on its own.
	auto pageWide = paletteImage({64, 2}, [](unsigned, unsigned) { return uint8_t(30); });
	const auto before = small->getStats();
	small->draw(pageWide, {0, 38});
	small->flush();
	EXPECT_EQ(small->getStats().texturedDrawCalls, before.texturedDrawCalls + 1);
	// The page-wide image was drawn without adding a page.
	EXPECT_EQ(small->palettedPageCount(), 2u);
	auto image = std::dynamic_pointer_cast<RGBImage>(surface->rendererPrivateData->readBack());
	for (int i = 0; i < 5; i++)
	{
		// Sprites lie 40 apart from row 4, so (i * 40 + 16, 20) is the middle of each. The second
		// one was released and leaves the cleared black.
		const Colour expected = i == 1 ? Colour(0, 0, 0, 255) : palette->colours[20 + i];
		EXPECT_EQ(pixelOf(image, i * 40 + 16, 20), expected) << i;
	}
	EXPECT_EQ(pixelOf(image, 10, 38), palette->colours[30]);
	small.reset();
	// The factory's renderer still has its table.
	renderer->clear(white);
}

// A sheet's texture is only as tall as its sprites need; growing it draws what is queued first,
// so a sprite whose image went while it waited is still drawn.
TEST_F(RendererTest, GLESSheetLayersGrowWithTheirSprites)
{
	auto palette = testPalette();
	OGLES30Renderer::Settings settings;
	// Large enough to hold all the sprites here on one page, so only the height of the texture
	// grows.
	settings.spritesheetPageSize = {256, 256};
	auto small = std::make_unique<OGLES30Renderer>(settings);
	small->setPalette(palette);
	auto surface = std::make_shared<Surface>(Vec2<unsigned>{256, 160});
	small->setSurface(surface);
	small->clear(Colour(0, 0, 0, 255));
	// No texture rows are allocated before the first sprite arrives.
	EXPECT_EQ(small->palettedSheetHeight(), 0);
	auto first = paletteImage({32, 32}, [](unsigned, unsigned) { return uint8_t(20); });
	small->draw(first, {0, 0});
	EXPECT_EQ(small->palettedSheetHeight(), 64);
	EXPECT_EQ(small->rgbSheetHeight(), 0);
	auto gone = paletteImage({16, 16}, [](unsigned, unsigned) { return uint8_t(22); });
	small->draw(gone, {40, 0});
	// The draw is still queued when its image goes, so its pixels can come only from the sheet as
	// it is now.
	gone.reset();
	// Too wide to sit beside the first: packed below it, past the texture's 64 rows.
	auto wide = paletteImage({250, 60}, [](unsigned, unsigned) { return uint8_t(21); });
	small->draw(wide, {0, 40});
	// Below the first sprite it needs 32 + 60 = 92 rows, more than 64, so the height goes to 128.
	EXPECT_EQ(small->palettedSheetHeight(), 128);
	small->draw(rgbImage({8, 8}, [](unsigned, unsigned) { return white; }), {0, 120});
	// The RGB sheet grows on its own and needs just its first 64 rows.
	EXPECT_EQ(small->rgbSheetHeight(), 64);
	small->flush();
	auto image = std::dynamic_pointer_cast<RGBImage>(surface->rendererPrivateData->readBack());
	EXPECT_EQ(pixelOf(image, 16, 16), palette->colours[20]);
	// Inside the sprite whose image was released before the sheet grew: it was drawn from the old
	// texture in time.
	EXPECT_EQ(pixelOf(image, 48, 8), palette->colours[22]);
	EXPECT_EQ(pixelOf(image, 200, 70), palette->colours[21]);
	EXPECT_EQ(pixelOf(image, 4, 124), white);
	EXPECT_EQ(small->palettedPageCount(), 1u);
	small.reset();
	renderer->clear(white);
}

TEST_F(RendererTest, GLESClampsThePageSizeToTheTextureLimit)
{
	GLint limit = 0;
	// The limit comes from the driver, so the expected numbers are worked out from it and not
	// written down.
	gles_wrap::gl->GetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
	ASSERT_GT(limit, 0);
	OGLES30Renderer::Settings settings;
	settings.spritesheetPageSize = {unsigned(limit) * 2, 16};
	LogCapture capture;
	auto clamped = std::make_unique<OGLES30Renderer>(settings);
	// Only the side above the limit is cut; the height of 16 stays.
	EXPECT_EQ(clamped->getSettings().spritesheetPageSize, Vec2<unsigned>(unsigned(limit), 16));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "Default spritesheet size {" + std::to_string(limit * 2) +
	                                                    ",16} larger than HW limit " + std::to_string(limit) +
	                                                    " - clamping..."));
	EXPECT_TRUE(capture.contains(LogLevel::Info, "Set spritesheet size to {" + std::to_string(limit) + ",16}"));
}

TEST_F(RendererTest, GLESReportsItsMode)
{
	// The mode is logged while starting up, so the renderer has to be made again under a capture.
	// The factories are made anew because a used GLES factory refuses a second attempt.
	renderer.reset();
	factories = createRendererFactories();
	LogCapture capture;
	renderer = factories.at("GLES_3_0")->create();
	ASSERT_TRUE(renderer);
	if (contextKind == GLContextKind::NativeES3)
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Using OpenGL|ES context"));
	else
		EXPECT_TRUE(capture.contains(LogLevel::Info, "Using OpenGL ES3 compatibility"));
	// The native build runs on a real ES context; the other one reaches the same functions through
	// a desktop extension.
	EXPECT_EQ(gles_wrap::gl->desktopExtension, contextKind != GLContextKind::NativeES3);
	EXPECT_TRUE(gles_wrap::gl->khrDebug.supported);
	EXPECT_NE(gles_wrap::gl->khrDebug.DebugMessageCallback, nullptr);
}

TEST_F(RendererTest, GLESShadersThatDoNotCompileOrLinkGiveNoProgram)
{
	const UString vertex = "#version 300 es\n"
	                       "in vec2 position;\n"
	                       "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
	const UString fragment = "#version 300 es\n"
	                         "precision mediump float;\n"
	                         "out vec4 colour;\n"
	                         "void main() { colour = vec4(1.0); }\n";
	// Reads a varying the vertex shader never writes.
	const UString unmatched = "#version 300 es\n"
	                          "precision mediump float;\n"
	                          "in vec2 missing;\n"
	                          "out vec4 colour;\n"
	                          "void main() { colour = vec4(missing, 0.0, 1.0); }\n";
	const UString broken = "#version 300 es\nvoid main() { not glsl }\n";
	// The sources are held by reference, so the strings must outlive the table; an empty error
	// list means that a program is expected.
	struct Case
	{
		const char *what;
		const UString &vertex;
		const UString &fragment;
		std::vector<std::string> errors;
	};
	const Case cases[] = {
	    {"both compile and link", vertex, fragment, {}},
	    {"broken vertex shader", broken, fragment, {"Shader compile error: ", "Failed to compile vertex shader"}},
	    {"broken fragment shader", vertex, broken, {"Shader compile error: ", "Failed to compile fragment shader"}},
	    {"inputs that do not link", vertex, unmatched, {"Program link error: "}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		LogCapture capture;
		const GLuint program = CompileProgram(c.vertex, c.fragment);
		// A program comes back exactly when no errors are expected, and 0 stands for failure.
		EXPECT_EQ(program != 0, c.errors.empty());
		for (const auto &error : c.errors)
			EXPECT_TRUE(capture.contains(LogLevel::Error, error)) << error;
		if (program)
			gles_wrap::gl->DeleteProgram(program);
		// The driver may report the failed compile or link on the debug output too.
		window->takeGLErrors();
	}
}

#endif

// ---- choosing a renderer when the driver is cut down (desktop contexts only) ----
#if !defined(VANTOREL_RENDER_KIND_glesNative)

namespace
{
// Runs in a fresh process (a threadsafe death test): sets the driver override, opens a
// context, runs the factories and reports on stderr what was logged; the exit code is 0
// when the renderer named `expected` came out, 1 when none did, 2 for any other.
[[noreturn]] void chooseRendererWith(const char *variable, const char *value, const char *order,
                                     const char *expected, bool secondAttempt)
{
	// Set before the window opens, because the driver takes the override into account when the
	// context is made.
	setenv(variable, value, 1);
	GLTestWindow window(GLContextKind::Legacy, {32, 32});
	if (!window.ok())
	{
		std::fprintf(stderr, "no context: %s\n", window.error().c_str());
		// Ends the child without running destructors. Code 3 differs from the codes the caller
		// expects, so a missing context cannot pass for a result.
		std::_Exit(3);
	}
	int code = 2;
	{
		LogCapture capture;
		auto factories = createRendererFactories();
		auto renderer = createRendererFromList(factories, order);
		// The second attempt uses the whole order string as one factory name, and at() throws for
		// an unknown key, so it may be asked for only with a single name.
		if (secondAttempt && !renderer)
			renderer = factories.at(order)->create();
		if (!renderer)
			code = 1;
		else if (renderer->getName() == expected)
			code = 0;
		// The capture holds the log, while EXPECT_EXIT matches its pattern against the child's
		// stderr, so the records are copied there.
		for (auto &record : capture.records())
			std::fprintf(stderr, "%s\n", record.text.c_str());
		std::fflush(stderr);
		// Destroyed while the window and its context still exist.
		renderer.reset();
	}
	std::_Exit(code);
}

// In a fresh process: a desktop context without GL_KHR_debug still gives a GLES renderer,
// with every debug entry point left empty. Exit code 0 when so.
[[noreturn]] void startGLESWithoutKhrDebug()
{
	// The leading minus takes the extension off the driver's list.
	setenv("MESA_EXTENSION_OVERRIDE", "-GL_KHR_debug", 1);
	GLTestWindow window(GLContextKind::Legacy, {32, 32});
	if (!window.ok())
		std::_Exit(3);
	int code = 2;
	{
		LogCapture capture;
		auto factories = createRendererFactories();
		auto renderer = factories.at("GLES_3_0")->create();
		if (renderer)
		{
			const auto &debug = gles_wrap::gl->khrDebug;
			const bool empty = !debug.DebugMessageControl && !debug.DebugMessageInsert &&
			                   !debug.DebugMessageCallback && !debug.GetDebugMessageLog && !debug.GetPointerv &&
			                   !debug.PushDebugGroup && !debug.ObjectLabel && !debug.GetObjectLabel &&
			                   !debug.ObjectPtrLabel && !debug.GetObjectPtrLabel;
			// 0 when the extension is reported missing and all entry points are null, 1 when
			// either does not hold; 2 stays when no renderer came out.
			code = !debug.supported && empty ? 0 : 1;
		}
		for (auto &record : capture.records())
			std::fprintf(stderr, "%s\n", record.text.c_str());
		std::fflush(stderr);
	}
	std::_Exit(code);
}
} // namespace

TEST(RendererChoiceDeathTest, FallbackChainUnderDriverOverrides)
{
	// Only the parent probes: the child must set the override before its first context.
	if (GTEST_FLAG_GET(internal_run_death_test).empty())
	{
		// Tells a machine without a context from a real failure, as the children would otherwise
		// exit with 3 and fail the case.
		GLTestWindow probe(GLContextKind::Legacy, {8, 8});
		if (!probe.ok())
			GTEST_SKIP() << "no desktop GL context on this machine: " << probe.error();
	}
	// A new process per child gives each override a driver that has not been started yet.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// In the patterns below, (.|\n)* lets other log lines stand between the expected ones, so only
	// their order is fixed.
	if (!isGL2)
	{
		// Without ES3 compatibility on a desktop context the GLES renderer refuses and the
		// chain goes on to GL 2.0.
		EXPECT_EXIT(chooseRendererWith("MESA_EXTENSION_OVERRIDE", "-GL_ARB_ES3_compatibility", "GLES_3_0:GL_2_0",
		                               "OGL2.0 Renderer", false),
		            ::testing::ExitedWithCode(0),
		            "Failed to find ES3-compatible device(.|\n)*Renderer \"GLES_3_0\" failed to init(.|\n)*"
		            "Using renderer: OGL2.0 Renderer");
		EXPECT_EXIT(chooseRendererWith("MESA_EXTENSION_OVERRIDE", "", "GLES_3_0:GL_2_0", "GLES30 Renderer", false),
		            ::testing::ExitedWithCode(0), "Using OpenGL ES3 compatibility");
		// The extension only serves debug output, so its absence must be logged but must not stop
		// the renderer.
		EXPECT_EXIT(startGLESWithoutKhrDebug(), ::testing::ExitedWithCode(0), "Extension GL_KHR_debug not supported");
	}
	else
	{
		// GL 2.0 refuses a 1.5 driver, and a second attempt repeats the refusal silently.
		EXPECT_EXIT(chooseRendererWith("MESA_GL_VERSION_OVERRIDE", "1.5", "GL_2_0", "", true),
		            ::testing::ExitedWithCode(1),
		            "GL version not at least 2.0, got 1.5(.|\n)*Renderer \"GL_2_0\" failed to init");
		// An unknown name is reported and passed over. The next one is refused for its version, so
		// no renderer is left and the child exits with 1.
		EXPECT_EXIT(chooseRendererWith("MESA_GL_VERSION_OVERRIDE", "1.5", "nonsense:GL_2_0", "", false),
		            ::testing::ExitedWithCode(1), "Renderer \"nonsense\" not in supported list");
	}
}
#endif

} // namespace Vantorel
