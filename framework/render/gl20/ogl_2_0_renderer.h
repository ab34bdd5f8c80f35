/*
 * Declares a renderer for GL 2.0, the factory that creates it, and the GPU-side objects it keeps
 * for images, palettes and surfaces. Those objects derive from RendererImageData; each takes the
 * renderer in its constructor and holds a texture id, a weak link to its source or a framebuffer,
 * and a share of the release queue. The renderer remembers the program, framebuffer, surface and
 * palette in use, and the draw orientation follows from that remembered framebuffer.
 */
#pragma once

#include "framework/renderer.h"
#include <cstdint>
#include <memory>

namespace Vantorel
{

class GLReleaseQueue;
class RGBImage;
class PaletteImage;

// Parses a GL version string: the number before the first "." is the major version, the
// number after it (up to a blank or the end) the minor one. Anything unreadable is 0.
Vec2<int> parseGLVersion(const char *version);

class OGL20RendererFactory : public RendererFactory
{
  public:
	std::unique_ptr<Renderer> create() override;

  private:
	// Two flags can tell a first call apart from a call after a failed attempt, which a single
	// flag could not. They belong to this factory object, not to the process.
	bool initialisationAttempted = false;
	bool functionsLoaded = false;
};

// Declared early because the constructors below take the renderer by reference, while its own
// definition names these classes as friends.
class OGL20Renderer;

namespace gl20data
{

// GPU data of the GL 2.0 renderer. Each shares the renderer's release queue, so it can be
// destroyed on any thread and after the renderer.
class GLRGBImage : public RendererImageData
{
  public:
	GLRGBImage(std::shared_ptr<RGBImage> image, OGL20Renderer &owner);
	~GLRGBImage() override;
	uint32_t texID = 0;
	Vec2<float> size;
	// Does not keep the image alive; lock() yields null once the last owner has gone.
	std::weak_ptr<RGBImage> parent;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

class GLPaletteImage : public RendererImageData
{
  public:
	GLPaletteImage(std::shared_ptr<PaletteImage> image, OGL20Renderer &owner);
	~GLPaletteImage() override;
	uint32_t texID = 0;
	Vec2<float> size;
	std::weak_ptr<PaletteImage> parent;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

class GLPalette : public RendererImageData
{
  public:
	GLPalette(std::shared_ptr<Palette> palette, OGL20Renderer &owner);
	~GLPalette() override;
	uint32_t texID = 0;
	Vec2<float> size;
	std::weak_ptr<Palette> parent;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

class FBOData : public RendererImageData
{
  public:
	// The window: framebuffer 0 and no texture.
	FBOData(Vec2<unsigned> size, OGL20Renderer &owner, bool window);
	~FBOData() override;
	// The surface's pixels, top row first, for the window and off-screen surfaces alike.
	// The framebuffer bound before is bound again afterwards.
	std::shared_ptr<Image> readBack() override;
	// The default 0 is also the window's framebuffer, so this value alone does not show whether a
	// framebuffer was ever created.
	uint32_t fbo = 0;
	uint32_t tex = 0xffffffffu;
	Vec2<float> size;
	bool window = false;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
};

} // namespace gl20data

class OGL20Renderer : public Renderer
{
  public:
	struct Stats
	{
		uint64_t drawCalls = 0;
		uint64_t textureUploads = 0;
	};

	OGL20Renderer();
	// Must be defined where Programs is a complete type, because destroying the unique_ptr to it
	// needs the full definition.
	~OGL20Renderer() override;

	void setSurface(std::shared_ptr<Surface> surface) override;
	std::shared_ptr<Surface> getSurface() override;
	void clear(Colour colour) override;
	void setPalette(std::shared_ptr<Palette> palette) override;
	std::shared_ptr<Palette> getPalette() override;
	void draw(std::shared_ptr<Image> image, Vec2<float> position) override;
	void drawRotated(std::shared_ptr<Image> image, Vec2<float> center, Vec2<float> position, float angle) override;
	void drawScaled(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size, Scaler scaler) override;
	void drawTinted(std::shared_ptr<Image> image, Vec2<float> position, Colour tint) override;
	void drawFilledRect(Vec2<float> position, Vec2<float> size, Colour colour) override;
	void drawRect(Vec2<float> position, Vec2<float> size, Colour colour, float thickness) override;
	void drawLine(Vec2<float> p1, Vec2<float> p2, Colour colour, float thickness) override;
	void flush() override;
	UString getName() override;
	std::shared_ptr<Surface> getDefaultSurface() override;

	// Refers to the live counters; copy the struct to compare two moments.
	const Stats &getStats() const { return stats; }
	const std::shared_ptr<GLReleaseQueue> &getReleaseQueue() const { return releaseQueue; }

  private:
	friend class gl20data::GLRGBImage;
	friend class gl20data::GLPaletteImage;
	friend class gl20data::GLPalette;
	friend class gl20data::FBOData;
	struct Programs;

	void drawScaledImage(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size, Scaler scaler,
	                     Colour tint, Vec2<float> center, float angle);
	void drawRgb(gl20data::GLRGBImage &img, Vec2<float> position, Vec2<float> size, Scaler scaler,
	             Vec2<float> center, float angle, Colour tint);
	// Takes no scaler: blending neighbouring palette indices, say 10 and 20 into 15, would pick an
	// unrelated colour.
	void drawPalette(gl20data::GLPaletteImage &img, Vec2<float> position, Vec2<float> size, Vec2<float> center,
	                 float angle, Colour tint);
	void drawSurface(gl20data::FBOData &fbo, Vec2<float> position, Vec2<float> size, Scaler scaler,
	                 Vec2<float> center, float angle, Colour tint);
	void drawTexturedQuad(unsigned texture, Vec2<float> position, Vec2<float> size, Scaler scaler,
	                      Vec2<float> center, float angle, Colour tint);
	void useProgram(unsigned id);
	void bindTexture(unsigned unit, unsigned target, unsigned texture);
	void setFilter(unsigned target, Scaler scaler);
	void bindFramebuffer(unsigned fbo);
	// True while framebuffer 0, the window, is bound, since GL counts window rows from the bottom.
	// A framebuffer bound without updating boundSurface would be drawn with the wrong orientation.
	bool flipY() const { return boundSurface == 0; }

	std::unique_ptr<Programs> programs;
	unsigned currentBoundProgram = 0;
	unsigned boundSurface = 0;
	// Shared ownership keeps the selected surface and palette alive even after the caller drops
	// them.
	std::shared_ptr<Surface> currentSurface;
	std::shared_ptr<Palette> currentPalette;
	std::shared_ptr<Surface> defaultSurface;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
	Stats stats;
};

} // namespace Vantorel
