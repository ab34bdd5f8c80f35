#pragma once

#include "framework/renderer.h"
#include "support/render_reference.h"
#include <map>
#include <memory>
#include <vector>

namespace Vantorel::TestSupport
{

// A renderer that records every call with the surface it went to and, when asked, paints a
// CPU picture of each surface with the renderers' blend rule (unscaled and nearest-scaled
// draws, rectangles and axis-aligned lines), for expected pictures of whole forms.
class FormRecordingRenderer : public Renderer
{
  public:
	enum class Kind
	{
		Clear,
		Draw,
		DrawScaled,
		DrawTinted,
		FilledRect,
		Rect,
		Line,
	};
	struct Call
	{
		Kind kind;
		// The surface drawn into (the default surface for the window).
		Surface *target = nullptr;
		std::shared_ptr<Image> image;
		Vec2<float> position = {0, 0};
		Vec2<float> size = {0, 0};
		Colour colour;
		float thickness = 0;
		// The palette current when the call was made.
		std::shared_ptr<Palette> palette = nullptr;
	};

	// The default surface stands for a window of this size.
	explicit FormRecordingRenderer(Vec2<unsigned> windowSize = {640, 480}, bool paint = false);
	~FormRecordingRenderer() override;

	std::vector<Call> calls;
	// Calls drawn into one surface, optionally of one kind.
	std::vector<Call> callsInto(const Surface *target) const;
	std::vector<Call> callsInto(const Surface *target, Kind kind) const;
	size_t count(Kind kind) const;
	// Draws the recorded images, lines and rectangles again through another renderer, in order
	// (clears and surfaces are left out): the cost of the same sprite list drawn directly.
	void replay(Renderer &r) const;
	// The surfaces bound as target since the calls were last cleared, in order (restoring a
	// previous target does not count).
	std::vector<Surface *> boundSurfaces;
	void reset();

	// The painted picture of a surface; empty when painting is off or it was never drawn.
	std::shared_ptr<RGBImage> picture(const std::shared_ptr<Surface> &surface) const;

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

  private:
	struct Canvas
	{
		std::weak_ptr<Surface> owner;
		ReferenceCanvas pixels;
	};
	bool paint;
	std::shared_ptr<Surface> defaultSurface;
	std::shared_ptr<Surface> current;
	std::shared_ptr<Palette> palette;
	std::map<const Surface *, Canvas> canvases;
	// The targets bound, innermost last: a binding's end restores the one below.
	std::vector<Surface *> bindings;

	void record(Kind kind, std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size, Colour colour,
	            float thickness = 0);
	ReferenceCanvas *canvasOf(const std::shared_ptr<Surface> &surface);
	// The colour of a texel of any image kind; transparent outside it.
	Colour texel(const std::shared_ptr<Image> &image, unsigned x, unsigned y);
	void paintImage(const std::shared_ptr<Image> &image, Vec2<int> position, Vec2<int> size, Colour tint);
	void paintRect(Vec2<int> position, Vec2<int> size, Colour colour);
};

} // namespace Vantorel::TestSupport
