// Draws one scripted scene with the renderer named on the command line and writes what it
// read back as a PNG: framework_render_scene <GL_2_0|GLES_3_0> <output.png>
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "support/glwindow.h"
#include "support/render_reference.h"
#include <cmath>
#include <cstdio>
#include <string>

using namespace Vantorel;
using TestSupport::GLContextKind;

namespace
{

std::shared_ptr<Palette> scenePalette()
{
	auto palette = std::make_shared<Palette>();
	// The products wrap to 8 bits: i = 100 gives red 300 - 256 = 44, green 500 - 256 = 244, blue
	// 155, and alpha 255 as 100 % 7 is 2.
	for (unsigned i = 0; i < 256; i++)
		palette->colours[i] = Colour(uint8_t(i * 3), uint8_t(i * 5), uint8_t(255 - i), i % 7 == 0 ? 128 : 255);
	// Opaque white would stand out if a renderer drew index 0.
	palette->colours[0] = Colour(255, 255, 255, 255);
	return palette;
}

void drawScene(Renderer &renderer, const std::shared_ptr<Surface> &target)
{
	auto palette = scenePalette();
	auto sprite = std::make_shared<PaletteImage>(Vec2<unsigned>{12, 10});
	{
		// The lock ends with this block, before the sprite is drawn.
		PaletteImageLock lock(sprite, ImageLockUse::Write);
		for (unsigned y = 0; y < 10; y++)
			for (unsigned x = 0; x < 12; x++)
				lock.set({x, y}, uint8_t((x * y) % 5 == 0 ? 0 : x * 13 + y * 7));
	}
	// At x = -60 the 280 columns run from -60 to 219, so the strip is cut off at both sides of the
	// 160-wide target.
	auto wide = std::make_shared<PaletteImage>(Vec2<unsigned>{280, 6}, uint8_t(77));
	auto rgb = std::make_shared<RGBImage>(Vec2<unsigned>{16, 16});
	{
		RGBImageLock lock(rgb, ImageLockUse::Write);
		for (unsigned y = 0; y < 16; y++)
			for (unsigned x = 0; x < 16; x++)
				lock.set({x, y}, Colour(uint8_t(x * 16), uint8_t(y * 16), uint8_t(128), uint8_t(x < 8 ? 255 : 160)));
	}
	auto inner = std::make_shared<Surface>(Vec2<unsigned>{40, 30});

	renderer.setPalette(palette);
	{
		// The inner surface is finished and unbound in this block, because it serves as a source
		// image further down and cannot be the current target then.
		RendererSurfaceBinding binding(renderer, inner);
		renderer.clear(Colour(30, 60, 90, 255));
		renderer.draw(sprite, {2, 2});
		renderer.drawTinted(rgb, {20, 10}, Colour(255, 128, 255, 255));
		renderer.drawRect({0, 0}, {40, 30}, Colour(255, 255, 0, 255), 1.0f);
	}
	RendererSurfaceBinding binding(renderer, target);
	// The order of the draws from here on is part of the scene: later ones cover or blend over
	// earlier ones.
	renderer.clear(Colour(10, 10, 10, 255));
	for (int i = 0; i < 8; i++)
		renderer.draw(sprite, {float(4 + i * 14), 4.0f});
	renderer.drawTinted(sprite, {4, 18}, Colour(255, 0, 0, 200));
	renderer.draw(wide, {-60, 30});
	renderer.draw(rgb, {120, 4});
	renderer.drawTinted(rgb, {140, 4}, Colour(0, 255, 255, 128));
	renderer.draw(inner, {8, 40});
	renderer.drawScaled(inner, {60, 40}, {80, 60}, Renderer::Scaler::Nearest);
	renderer.drawScaled(rgb, {8, 76}, {32, 32}, Renderer::Scaler::Linear);
	renderer.drawScaled(sprite, {140, 40}, {18, 30}, Renderer::Scaler::Nearest);
	renderer.drawRotated(rgb, {8, 8}, {130, 80}, 0.6f);
	renderer.drawRotated(sprite, {0, 0}, {100, 100}, float(M_PI / 2));
	renderer.drawFilledRect({44, 100}, {20, 12}, Colour(0, 200, 0, 100));
	renderer.drawRect({70, 104}, {24, 12}, Colour(255, 0, 255, 255), 2.0f);
	renderer.drawLine({2, 116}, {60, 116}, Colour(255, 255, 255, 255), 1.0f);
	renderer.drawLine({150, 2}, {150, 30}, Colour(255, 128, 0, 255), 1.0f);
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3)
	{
		std::fprintf(stderr, "usage: %s <GL_2_0|GLES_3_0> <output.png>\n", argv[0]);
		return 2;
	}
	const std::string name = argv[1];
	if (name != "GL_2_0" && name != "GLES_3_0")
	{
		std::fprintf(stderr, "unknown renderer %s\n", name.c_str());
		return 2;
	}
	// The window may be smaller than the scene, which is drawn into a 160 x 120 surface of its
	// own.
	TestSupport::GLTestWindow window(name == "GL_2_0" ? GLContextKind::Desktop20 : GLContextKind::Desktop30,
	                                 {64, 64});
	if (!window.ok())
	{
		std::fprintf(stderr, "%s\n", window.error().c_str());
		// The differential test takes 77 to mean that there is no context and skips.
		return 77;
	}
	auto factories = createRendererFactories();
	auto renderer = factories.at(name)->create();
	if (!renderer)
	{
		std::fprintf(stderr, "%s did not start\n", name.c_str());
		return 3;
	}
	auto target = std::make_shared<Surface>(Vec2<unsigned>{160, 120});
	drawScene(*renderer, target);
	// Sends any queued draws to the target before it is read.
	renderer->flush();
	auto image = std::dynamic_pointer_cast<RGBImage>(target->rendererPrivateData->readBack());
	int status = 0;
	for (auto &error : window.takeGLErrors())
	{
		std::fprintf(stderr, "%s\n", error.c_str());
		// Does not stop the program, so the picture is still written for inspection; a failed
		// write below replaces this status with 5.
		status = 4;
	}
	if (!TestSupport::writePNG(image, argv[2]))
	{
		std::fprintf(stderr, "cannot write %s\n", argv[2]);
		status = 5;
	}
	// Ends the renderer while the window still holds the context.
	renderer.reset();
	return status;
}
