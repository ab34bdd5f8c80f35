#pragma once

#include "framework/colour.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/shared/agent.h"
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
// the colour hook (`tint` when one is given).
struct DrawCall
{
	sp<Image> image;
	Vec2<float> position;
	bool visible = true;
	std::optional<Colour> tint;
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
	}
	void TearDown() override
	{
		TileObject::setTintedDraw(nullptr);
		TileObject::setColourDraw(nullptr);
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
};

// A blank picture of the size.
inline sp<Image> blankImage(unsigned width, unsigned height = 1)
{
	return std::make_shared<RGBImage>(Vec2<unsigned>{width, height});
}

// A unit whose agent's type has the body.
inline sp<BattleUnit> unitWithBody(const sp<AgentBodyType> &body)
{
	auto type = std::make_shared<AgentType>();
	type->bodyType.obj = body;
	auto agent = std::make_shared<Agent>();
	agent->type.obj = type;
	auto unit = std::make_shared<BattleUnit>();
	unit->agent.obj = agent;
	return unit;
}

// A unit whose agent's type has one animation pack and one set of image packs: standing at ease
// and facing (0, 1) it shows its shadow image with the part offset (1, 2), then its body image
// with (3, 4), each taken off the screen position with its pack's image offset (shadow (0, 0),
// body (1, 1)). Other states and facings have no frame.
struct PackedUnit
{
	sp<BattleUnit> unit = std::make_shared<BattleUnit>();
	sp<Image> bodyImage = std::make_shared<RGBImage>(Vec2<unsigned>{3, 5});
	sp<Image> shadowImage = std::make_shared<RGBImage>(Vec2<unsigned>{4, 2});

	PackedUnit()
	{
		using Frame = BattleUnitAnimationPack::AnimationEntry::Frame;
		auto body = std::make_shared<BattleUnitImagePack>();
		body->image_offset = {1, 1};
		body->images = {bodyImage};
		auto shadow = std::make_shared<BattleUnitImagePack>();
		shadow->images = {shadowImage};
		auto pack = std::make_shared<BattleUnitAnimationPack>();
		auto entry = std::make_shared<BattleUnitAnimationPack::AnimationEntry>();
		Frame frame;
		frame.unit_image_parts[Frame::UnitImagePart::Shadow] = {0, {1, 2}};
		frame.unit_image_parts[Frame::UnitImagePart::Body] = {0, {3, 4}};
		frame.unit_image_draw_order = {Frame::UnitImagePart::Shadow, Frame::UnitImagePart::Body};
		entry->frames = {frame};
		entry->frame_count = 1;
		pack->standart_animations[{ItemWieldMode::None, HandState::AtEase, MovementState::None, BodyState::Standing}]
		                         [{0, 1}] = entry;
		auto type = std::make_shared<AgentType>();
		type->animation_packs.resize(1);
		type->animation_packs[0].obj = pack;
		type->image_packs.resize(1);
		type->image_packs[0][BodyPart::Body].obj = body;
		type->shadow_pack.obj = shadow;
		auto agent = std::make_shared<Agent>();
		agent->type.obj = type;
		unit->agent.obj = agent;
		unit->facing = {0, 1};
	}
};

} // namespace Vantorel::TestSupport
