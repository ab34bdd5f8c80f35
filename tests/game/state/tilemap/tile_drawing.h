#pragma once

#include "framework/colour.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/tilemap/tileobject.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "game/state/tilemap/tiletransform.h"
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace Vantorel::TestSupport
{

// A renderer that draws nothing: the draw hooks of TileDrawingTest record what the kinds ask for.
class NullRenderer : public Renderer
{
  public:
	void setSurface(std::shared_ptr<Surface>) override {}
	std::shared_ptr<Surface> getSurface() override { return {}; }
	void clear(Colour) override {}
	void setPalette(std::shared_ptr<Palette>) override {}
	std::shared_ptr<Palette> getPalette() override { return {}; }
	void draw(std::shared_ptr<Image>, Vec2<float>) override {}
	void drawRotated(std::shared_ptr<Image>, Vec2<float>, Vec2<float>, float) override {}
	void drawScaled(std::shared_ptr<Image>, Vec2<float>, Vec2<float>, Scaler) override {}
	void drawTinted(std::shared_ptr<Image>, Vec2<float>, Colour) override {}
	void drawFilledRect(Vec2<float>, Vec2<float>, Colour) override {}
	void drawRect(Vec2<float>, Vec2<float>, Colour, float) override {}
	void drawLine(Vec2<float>, Vec2<float>, Colour, float) override {}
	void flush() override {}
	UString getName() override { return "null"; }
	std::shared_ptr<Surface> getDefaultSurface() override { return {}; }
};

// Screen offsets of 10 pixels per tile on x, 100 on y: easy to read back.
class PlainTransform : public TileTransform
{
  public:
	Vec2<float> tileToScreenCoords(Vec3<float> p) const override { return {p.x * 10, p.y * 100}; }
};

// One drawing a tile object asked for: an image through the tinted hook (`visible` as asked) or
// the colour hook (`tint` when one is given), or a unit's shadow (no image; `unit` names it).
struct DrawCall
{
	sp<Image> image;
	Vec2<float> position;
	bool visible = true;
	std::optional<Colour> tint;
	const BattleUnit *unit = nullptr;
};

// Installs recording draw hooks for one test and takes them out again; what was drawn is in
// `drawn`, in order.
class TileDrawingTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		drawn.clear();
		TileObject::setTintedDraw(recordTinted);
		TileObject::setColourDraw(recordColour);
		TileObjectShadow::setUnitShadowDraw(recordUnitShadow);
	}
	void TearDown() override
	{
		TileObject::setTintedDraw(nullptr);
		TileObject::setColourDraw(nullptr);
		TileObjectShadow::setUnitShadowDraw(nullptr);
		drawn.clear();
	}

	static inline std::vector<DrawCall> drawn;
	NullRenderer renderer;
	PlainTransform transform;

  private:
	static void recordTinted(Renderer &, const sp<Image> &image, Vec2<float> position, bool visible)
	{
		drawn.push_back({image, position, visible, std::nullopt});
	}
	static void recordColour(Renderer &, const sp<Image> &image, Vec2<float> position, const Colour *tint)
	{
		drawn.push_back({image, position, true, tint ? std::optional<Colour>(*tint) : std::nullopt});
	}
	static void recordUnitShadow(Renderer &, const BattleUnit &unit, Vec2<float> position, bool visible)
	{
		drawn.push_back({nullptr, position, visible, std::nullopt, &unit});
	}
};

// A blank picture of the size.
inline sp<Image> blankImage(unsigned width, unsigned height = 1)
{
	return std::make_shared<RGBImage>(Vec2<unsigned>{width, height});
}

} // namespace Vantorel::TestSupport
