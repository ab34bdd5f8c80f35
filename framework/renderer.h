#pragma once

#include "framework/colour.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class Image;
class Palette;
class Surface;

// GPU-side data a renderer hangs off an image, a surface or a palette through its
// rendererPrivateData. The image owns it; it may be destroyed on any thread.
class RendererImageData
{
  public:
	// The pixels the GPU side holds, as a new image. Only surface data has any.
	virtual std::shared_ptr<Image> readBack();
	virtual ~RendererImageData();
};

// The one drawing interface. Coordinates are pixels of the current target, origin
// top-left, y downwards. All calls are made on the thread that created the renderer.
class Renderer
{
  public:
	enum class Scaler
	{
		Nearest = 0,
		Linear = 1,
	};

	virtual void setSurface(std::shared_ptr<Surface> surface) = 0;
	virtual std::shared_ptr<Surface> getSurface() = 0;
	virtual ~Renderer();
	virtual void clear(Colour colour = Colour{0, 0, 0, 0}) = 0;
	virtual void setPalette(std::shared_ptr<Palette> palette) = 0;
	virtual std::shared_ptr<Palette> getPalette() = 0;
	virtual void draw(std::shared_ptr<Image> image, Vec2<float> position) = 0;
	// `center` is in the image's own pixels from its top-left corner; the unrotated
	// top-left corner lies at `position`; `angle` is in radians.
	virtual void drawRotated(std::shared_ptr<Image> image, Vec2<float> center, Vec2<float> position,
	                         float angle) = 0;
	virtual void drawScaled(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size,
	                        Scaler scaler) = 0;
	virtual void drawTinted(std::shared_ptr<Image> image, Vec2<float> position, Colour tint) = 0;
	virtual void drawFilledRect(Vec2<float> position, Vec2<float> size, Colour colour) = 0;
	// The outline lies inside the rectangle: four non-overlapping bands of `thickness`.
	virtual void drawRect(Vec2<float> position, Vec2<float> size, Colour colour, float thickness = 1.0f) = 0;
	virtual void drawLine(Vec2<float> p1, Vec2<float> p2, Colour colour, float thickness = 1.0f) = 0;
	// Completes everything held back: pending batches and GL objects queued for deletion.
	virtual void flush() = 0;
	virtual UString getName() = 0;
	// Once per displayed frame, after flush() and before the buffer swap.
	virtual void newFrame();
	// The surface that stands for the window.
	virtual std::shared_ptr<Surface> getDefaultSurface() = 0;

  protected:
	// drawRect as the four bands drawn with drawFilledRect.
	void drawRectBands(Vec2<float> position, Vec2<float> size, Colour colour, float thickness);
};

// A scoped change of render target: the surface current before is made current
// again when the binding goes out of scope.
class RendererSurfaceBinding
{
  public:
	RendererSurfaceBinding(Renderer &renderer, std::shared_ptr<Surface> surface);
	~RendererSurfaceBinding();
	RendererSurfaceBinding(const RendererSurfaceBinding &) = delete;
	RendererSurfaceBinding &operator=(const RendererSurfaceBinding &) = delete;

  private:
	std::shared_ptr<Surface> previous;
	Renderer &renderer;
};

using SurfaceBinding = RendererSurfaceBinding;

// A scoped stretch of drawing with palettes of its own (a map drawn in the time of day's
// colours): the palette current before is made current again when it goes out of scope, so
// what is drawn afterwards (a screen's forms) keeps its own.
class RendererPaletteScope
{
  public:
	explicit RendererPaletteScope(Renderer &renderer);
	~RendererPaletteScope();
	RendererPaletteScope(const RendererPaletteScope &) = delete;
	RendererPaletteScope &operator=(const RendererPaletteScope &) = delete;

  private:
	std::shared_ptr<Palette> previous;
	Renderer &renderer;
};

// Creates a renderer when it can run on the current GL context; logs why and
// returns nothing otherwise. Never throws.
class RendererFactory
{
  public:
	virtual std::unique_ptr<Renderer> create() = 0;
	virtual ~RendererFactory();
};

// The size of the GL storage behind an off-screen surface. An empty surface (a control
// laid out with no width, say) is logged and gets one texel, so that drawing into it is
// harmless: its viewport is empty and nothing is rasterised.
Vec2<unsigned> surfaceStorageSize(Vec2<unsigned> size);

// A new factory of every kind by name: "GLES_3_0" and "GL_2_0".
std::map<UString, std::unique_ptr<RendererFactory>> createRendererFactories();

// Tries the factories named in `order` (names separated by ':') in turn and returns the
// first renderer that starts, logging "Using renderer: {0}"; unknown names and failed
// factories are logged and skipped. Returns nothing when none starts (the caller decides
// whether that is fatal).
std::unique_ptr<Renderer> createRendererFromList(std::map<UString, std::unique_ptr<RendererFactory>> &factories,
                                                 const UString &order);

} // namespace Vantorel
