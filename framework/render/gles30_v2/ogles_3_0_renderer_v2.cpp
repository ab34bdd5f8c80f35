/*
 * Creates the GLES 3 renderer and routes each draw call to one of three draw machines. Small
 * unfiltered images are queued in the sprite machine; everything else is drawn at once, after
 * flush() has sent the queued sprites, which keeps call order on screen. The queue depends on the
 * current surface and palette, so changing either flushes first. flush() also drains the release
 * queue, so GL names given up elsewhere are deleted here. The GL table must be installed before a
 * renderer is built and must outlast its GL objects.
 */
#include "framework/render/gles30_v2/ogles_3_0_renderer_v2.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/render/gles30_v2/drawmachines.h"
#include "framework/render/gles30_v2/gleswrap_gles3.h"
#include "framework/render/glreleasequeue.h"

namespace Vantorel
{

using gles_wrap::gl;

std::unique_ptr<Renderer> OGLES30RendererFactory::create()
{
	if (initialisationAttempted)
	{
		LogWarning("Initialisation already attempted");
		return nullptr;
	}
	// Set before any test, so a failed attempt also counts: later calls on this factory return
	// null.
	initialisationAttempted = true;
	if (gl != nullptr)
	{
		// The table is process-wide: a second GLES renderer would share it with the first.
		LogError("A GLES 3 renderer already exists in this process");
		return nullptr;
	}
	const UString libName = "libGLESv2.so";
	// The desktop extension is tried first, then a native ES context. The table is installed only
	// after a successful test, which the Gles3 constructor asserts again.
	if (gles_wrap::Gles3::supported(true, libName))
	{
		LogInfo("Using OpenGL ES3 compatibility");
		gl = std::make_unique<gles_wrap::Gles3>(true, libName);
	}
	else if (gles_wrap::Gles3::supported(false, libName))
	{
		LogInfo("Using OpenGL|ES context");
		gl = std::make_unique<gles_wrap::Gles3>(false, libName);
	}
	else
	{
		LogInfo("Failed to find ES3-compatible device");
		return nullptr;
	}
	// The true hands the table to the renderer, whose destructor then empties it; that lets
	// another factory create a renderer later.
	return std::make_unique<OGLES30Renderer>(OGLES30Renderer::Settings(), true);
}

namespace
{
// Both callbacks are run by the release queue and go through the table, so the queue must be
// drained while the table is still installed.
void deleteTexture(uint32_t name)
{
	GLuint id = name;
	gl->DeleteTextures(1, &id);
}

void deleteFramebuffer(uint32_t name)
{
	GLuint id = name;
	gl->DeleteFramebuffers(1, &id);
}
} // namespace

OGLES30Renderer::OGLES30Renderer() : OGLES30Renderer(Settings()) {}

OGLES30Renderer::OGLES30Renderer(Settings settingsIn, bool ownsGLTable)
    : settings(settingsIn), ownsGLTable(ownsGLTable)
{
	LogAssert(gl != nullptr);
	releaseQueue = std::make_shared<GLReleaseQueue>(deleteTexture, deleteFramebuffer);

	// The viewport found here gives the window surface its size; its origin is only logged.
	GLint viewportValues[4] = {0, 0, 0, 0};
	gl->GetIntegerv(GL_VIEWPORT, viewportValues);
	LogInfo("Viewport {{{0},{1},{2},{3}}}", viewportValues[0], viewportValues[1], viewportValues[2],
	        viewportValues[3]);
	gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
	defaultSurface =
	    std::make_shared<Surface>(Vec2<unsigned>{unsigned(viewportValues[2]), unsigned(viewportValues[3])});
	// With this data attached, setSurface() finds framebuffer 0 for the window and does not build
	// an off-screen target for it.
	defaultSurface->rendererPrivateData = std::make_shared<GLSurface>(defaultSurface->size, releaseQueue, true);
	currentSurface = defaultSurface;

	gl->Enable(GL_BLEND);
	// Colour is mixed by source alpha, while alpha becomes source squared plus destination
	// squared. Alpha 0.5 drawn over an opaque target gives 0.25 + 1, clamped to 1 in a normalised
	// format, so the target stays opaque.
	gl->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_DST_ALPHA);
	// Rows of pixels are taken as tightly packed. With GL's default alignment of 4, a 5-byte row
	// would be read as if the next began 8 bytes on.
	gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);

	// The sheets take the page size when the sprite machine is built: clamp it first.
	GLint max_texture_size = 0;
	gl->GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
	LogAssert(max_texture_size > 0);
	const unsigned limit = static_cast<unsigned>(max_texture_size);
	// A reference into the settings, so the clamped size also governs fitsSheet() and
	// getSettings(). With a limit of 2048, a 4096 by 4096 page becomes 2048 by 2048.
	auto &page = settings.spritesheetPageSize;
	if (limit < page.x || limit < page.y)
	{
		LogWarning("Default spritesheet size {{{0},{1}}} larger than HW limit {2} - clamping...", page.x, page.y,
		           limit);
		page.x = std::min(page.x, limit);
		page.y = std::min(page.y, limit);
	}
	LogInfo("Set spritesheet size to {{{0},{1}}}", page.x, page.y);

	spriteMachine = std::make_unique<SpriteDrawMachine>(settings.spriteBufferSize, settings.spriteBufferCount,
	                                                    Vec2<int>(page));
	texturedMachine = std::make_unique<TexturedDrawMachine>(settings.texturedBufferCount, releaseQueue);
	colouredMachine = std::make_unique<ColouredDrawMachine>(settings.colouredBufferCount);
	gl->Viewport(0, 0, defaultSurface->size.x, defaultSurface->size.y);
}

OGLES30Renderer::~OGLES30Renderer()
{
	LogInfo("Max {0} sprite buffers {1} textured buffers {2} coloured buffers", maxSpriteBuffers,
	        maxTexturedBuffers, maxColouredBuffers);
	// What was queued from other threads is deleted while GL may still be used; from now
	// on releases only warn.
	releaseQueue->drain();
	releaseQueue->rendererDestroyed();
	currentPalette.reset();
	currentSurface.reset();
	defaultSurface.reset();
	colouredMachine.reset();
	texturedMachine.reset();
	spriteMachine.reset();
	// Emptied last, so the table is still there while the surfaces, palette and machines above are
	// released.
	if (ownsGLTable)
		gl.reset();
}

Vec2<unsigned> OGLES30Renderer::viewport() const { return currentSurface->size; }

// Both limits must hold, the sprite limit inclusively and the page size strictly. By default 256
// by 256 fits and 257 by 10 does not; with a page of 256 by 256, only images up to 255 by 255
// would fit.
bool OGLES30Renderer::fitsSheet(Vec2<unsigned> size) const
{
	return size.x <= settings.maxSpriteSize.x && size.y <= settings.maxSpriteSize.y &&
	       size.x < settings.spritesheetPageSize.x && size.y < settings.spritesheetPageSize.y;
}

bool OGLES30Renderer::hasPalette() const
{
	// Without one the shaders would read an empty texture and draw opaque black; the GL 2.0
	// renderer draws nothing then, and so does this one.
	if (currentPalette)
		return true;
	LogError("Drawing a palette image without a palette");
	return false;
}

// batchingState is 1 while sprites may be queued and 0 otherwise. Call this before handing
// anything to the sprite machine, or the next flush() will skip those sprites.
void OGLES30Renderer::startBatch()
{
	if (batchingState != 1)
	{
		flush();
		batchingState = 1;
	}
}

void OGLES30Renderer::setSurface(std::shared_ptr<Surface> surface)
{
	if (!surface)
	{
		LogError("Null surface");
		return;
	}
	// Must come before currentSurface changes: flush() takes its viewport and flip from that
	// surface, and the old framebuffer is still bound.
	flush();
	currentSurface = surface;
	// The cast also yields null for data of another kind, which is then replaced. A surface's
	// framebuffer is thus made on first use and reused afterwards.
	auto data = std::dynamic_pointer_cast<GLSurface>(surface->rendererPrivateData);
	if (!data)
	{
		data = std::make_shared<GLSurface>(surface->size, releaseQueue);
		surface->rendererPrivateData = data;
	}
	gl->BindFramebuffer(GL_DRAW_FRAMEBUFFER, data->fbo);
	gl->Viewport(0, 0, surface->size.x, surface->size.y);
}

std::shared_ptr<Surface> OGLES30Renderer::getSurface() { return currentSurface; }

std::shared_ptr<Surface> OGLES30Renderer::getDefaultSurface() { return defaultSurface; }

void OGLES30Renderer::clear(Colour colour)
{
	// Sprites queued before the clear must be drawn before it, or they would appear on top of the
	// cleared surface.
	flush();
	gl->ClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
	gl->Clear(GL_COLOR_BUFFER_BIT);
}

void OGLES30Renderer::setPalette(std::shared_ptr<Palette> palette)
{
	// Queued sprites belong to the old palette, so they are drawn while it is still bound. A null
	// palette binds texture 0 to unit 2, and hasPalette() then refuses paletted draws.
	flush();
	currentPalette = palette;
	GLuint texture = 0;
	if (palette)
	{
		auto data = std::dynamic_pointer_cast<GLPalette>(palette->rendererPrivateData);
		if (!data)
		{
			data = std::make_shared<GLPalette>(palette, releaseQueue);
			palette->rendererPrivateData = data;
		}
		texture = data->tex;
	}
	gl->ActiveTexture(GL_TEXTURE2);
	gl->BindTexture(GL_TEXTURE_2D, texture);
}

std::shared_ptr<Palette> OGLES30Renderer::getPalette() { return currentPalette; }

void OGLES30Renderer::draw(std::shared_ptr<Image> image, Vec2<float> position)
{
	if (!image)
		return;
	drawScaled(image, position, Vec2<float>(image->size), Scaler::Nearest);
}

void OGLES30Renderer::drawScaled(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size,
                                 Scaler scaler)
{
	drawImage(image, position, size, scaler, Colour(255, 255, 255, 255), false);
}

void OGLES30Renderer::drawTinted(std::shared_ptr<Image> image, Vec2<float> position, Colour tint)
{
	if (!image)
		return;
	drawImage(image, position, Vec2<float>(image->size), Scaler::Nearest, tint, true);
}

// Chooses the path by image type. Paletted images are batched whenever they fit a sheet, and the
// scaler is ignored for them. RGB images must also ask for Nearest: a 64 by 64 image with Linear
// goes to the textured machine. Surfaces are never batched. With ignoreUnknown set, as
// drawTinted() does, other types are skipped silently.
void OGLES30Renderer::drawImage(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size,
                                Scaler scaler, Colour tint, bool ignoreUnknown)
{
	if (!image || image->size.x == 0 || image->size.y == 0)
		return;
	if (auto pal = std::dynamic_pointer_cast<PaletteImage>(image))
	{
		if (!hasPalette())
			return;
		if (!fitsSheet(image->size))
		{
			flush();
			texturedMachine->draw(pal, position, size, viewport(), flipY(), {0, 0}, 0.0f, tint);
			return;
		}
		startBatch();
		spriteMachine->draw(pal, position, size, viewport(), flipY(), tint);
	}
	else if (auto rgb = std::dynamic_pointer_cast<RGBImage>(image))
	{
		if (!fitsSheet(image->size) || scaler != Scaler::Nearest)
		{
			flush();
			texturedMachine->draw(rgb, position, size, scaler, viewport(), flipY(), {0, 0}, 0.0f, tint);
			return;
		}
		startBatch();
		spriteMachine->draw(rgb, position, size, viewport(), flipY(), tint);
	}
	else if (auto surface = std::dynamic_pointer_cast<Surface>(image))
	{
		flush();
		texturedMachine->draw(surface, position, size, scaler, viewport(), flipY(), {0, 0}, 0.0f, tint);
	}
	else if (!ignoreUnknown)
	{
		LogError("Unknown image type");
	}
}

void OGLES30Renderer::drawRotated(std::shared_ptr<Image> image, Vec2<float> center, Vec2<float> position,
                                  float angle)
{
	// Rotated images are never batched, whatever their size, so the queue is emptied up front,
	// even if the image turns out to be null or empty.
	flush();
	if (!image || image->size.x == 0 || image->size.y == 0)
		return;
	const Colour white(255, 255, 255, 255);
	const Vec2<float> size(image->size);
	if (auto pal = std::dynamic_pointer_cast<PaletteImage>(image))
	{
		if (hasPalette())
			texturedMachine->draw(pal, position, size, viewport(), flipY(), center, angle, white);
	}
	else if (auto rgb = std::dynamic_pointer_cast<RGBImage>(image))
		texturedMachine->draw(rgb, position, size, Scaler::Linear, viewport(), flipY(), center, angle, white);
	else if (auto surface = std::dynamic_pointer_cast<Surface>(image))
		texturedMachine->draw(surface, position, size, Scaler::Linear, viewport(), flipY(), center, angle, white);
	else
		LogError("Unknown image type");
}

void OGLES30Renderer::drawFilledRect(Vec2<float> position, Vec2<float> size, Colour colour)
{
	flush();
	colouredMachine->draw(position, size, viewport(), flipY(), colour);
}

void OGLES30Renderer::drawRect(Vec2<float> position, Vec2<float> size, Colour colour, float thickness)
{
	drawRectBands(position, size, colour, thickness);
}

void OGLES30Renderer::drawLine(Vec2<float> p1, Vec2<float> p2, Colour colour, float thickness)
{
	flush();
	// Written as a negation so that NaN is turned away along with zero and negative values.
	if (!(thickness > 0.0f))
	{
		LogWarning("Line thickness {0} draws nothing", thickness);
		return;
	}
	colouredMachine->drawLine(p1, p2, viewport(), flipY(), colour, thickness);
}

void OGLES30Renderer::flush()
{
	if (batchingState == 1)
	{
		spriteMachine->flush(viewport(), flipY());
		batchingState = 0;
	}
	// Runs even when no batch is open, and after the sprites are drawn, so textures waiting for
	// deletion outlive the draws queued before this call.
	releaseQueue->drain();
}

UString OGLES30Renderer::getName() { return "GLES30 Renderer"; }

// Raises each high-water mark if the finished frame beat it, then restarts the counts: frames
// using 3, 7 and 5 buffers leave the mark at 7. Nothing is flushed here, so sprites still queued
// count towards the frame in which they are drawn.
void OGLES30Renderer::newFrame()
{
	if (spriteMachine->buffersDrawnThisFrame > maxSpriteBuffers)
	{
		maxSpriteBuffers = spriteMachine->buffersDrawnThisFrame;
		LogInfo("New max sprite buffers: {0}", maxSpriteBuffers);
	}
	if (texturedMachine->quadsDrawnThisFrame > maxTexturedBuffers)
	{
		maxTexturedBuffers = texturedMachine->quadsDrawnThisFrame;
		LogInfo("New max textured buffers: {0}", maxTexturedBuffers);
	}
	if (colouredMachine->primitivesDrawnThisFrame > maxColouredBuffers)
	{
		maxColouredBuffers = colouredMachine->primitivesDrawnThisFrame;
		LogInfo("New max coloured buffers: {0}", maxColouredBuffers);
	}
	spriteMachine->buffersDrawnThisFrame = 0;
	texturedMachine->quadsDrawnThisFrame = 0;
	colouredMachine->primitivesDrawnThisFrame = 0;
}

// These totals run on across frames, since newFrame() resets only the per-frame counts. Take the
// difference of two calls to measure a single frame.
OGLES30Renderer::Stats OGLES30Renderer::getStats() const
{
	Stats stats;
	stats.spriteDrawCalls = spriteMachine->drawCalls;
	stats.texturedDrawCalls = texturedMachine->drawCalls;
	stats.colouredDrawCalls = colouredMachine->drawCalls;
	return stats;
}

size_t OGLES30Renderer::palettedPageCount() const { return spriteMachine->palettedSheet.pages.size(); }

size_t OGLES30Renderer::rgbPageCount() const { return spriteMachine->rgbSheet.pages.size(); }

int OGLES30Renderer::palettedSheetHeight() const { return spriteMachine->palettedSheet.textureHeight; }

int OGLES30Renderer::rgbSheetHeight() const { return spriteMachine->rgbSheet.textureHeight; }

} // namespace Vantorel
