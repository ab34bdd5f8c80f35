// The equipment paper doll: where items are placed in their cells and the pulse (tables, no
// window), the outlines and pictures it draws as the calls of a recording renderer, and the
// pixels of a vehicle grid and an agent's armour under Xvfb.
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/renderer.h"
#include "game/state/shared/equippable.h"
#include "game/ui/components/equipmentpaperdoll.h"
#include "support/form_recording_renderer.h"
#include "support/logcapture.h"
#include "support/screen_harness.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using Kind = TestSupport::FormRecordingRenderer::Kind;

std::shared_ptr<Image> solid(Vec2<unsigned> size, Colour colour) { return std::make_shared<RGBImage>(size, colour); }

class FakeItem : public Equipment
{
  public:
	FakeItem(Vec2<int> size, std::shared_ptr<Image> picture, std::shared_ptr<Image> armour)
	    : size(size), picture(std::move(picture)), armour(std::move(armour))
	{
	}
	std::shared_ptr<Image> getEquipmentArmorImage() const override { return armour; }
	std::shared_ptr<Image> getEquipmentImage() const override { return picture; }
	Vec2<int> getEquipmentSlotSize() const override { return size; }
	Vec2<int> size;
	std::shared_ptr<Image> picture, armour;
};

class FakeObject : public EquippableObject
{
  public:
	bool outlines = true;
	std::list<EquipmentLayoutCell> cells;
	std::list<std::pair<Vec2<int>, std::shared_ptr<Equipment>>> items;
	bool showsSlotOutlines() const override { return outlines; }
	std::shared_ptr<Equipment> findEquipmentAt(Vec2<int>) const override { return nullptr; }
	const std::list<EquipmentLayoutCell> &listLayoutSlots() const override { return cells; }
	std::list<std::pair<Vec2<int>, std::shared_ptr<Equipment>>> listFittedEquipment() const override { return items; }
};

EquipmentLayoutCell cell(EquipmentSlotType type, Rect<int> bounds, AlignmentX ax = AlignmentX::Left,
                         AlignmentY ay = AlignmentY::Top)
{
	EquipmentLayoutCell c;
	c.type = type;
	c.bounds = bounds;
	c.align_x = ax;
	c.align_y = ay;
	return c;
}

TEST(PaperDollPlacement, ItemsAreAlignedInTheirCellAndArmourGoesToTheBody)
{
	struct Case
	{
		EquipmentLayoutCell cell;
		Vec2<int> position, size, expected;
	};
	const Case cases[] = {
	    // A 1 x 1 item at the corner of a 3 x 2 cell, centred across and at the bottom.
	    {cell(EquipmentSlotType::General, {{0, 0}, {3, 2}}, AlignmentX::Centre, AlignmentY::Bottom), {0, 0}, {1, 1},
	     {16, 16}},
	    {cell(EquipmentSlotType::General, {{2, 1}, {5, 3}}, AlignmentX::Centre, AlignmentY::Bottom), {2, 1}, {1, 1},
	     {32 + 16, 16 + 16}},
	    {cell(EquipmentSlotType::VehicleWeapon, {{1, 0}, {4, 4}}, AlignmentX::Right, AlignmentY::Centre), {1, 0},
	     {2, 1}, {16 + 16, 24}},
	    {cell(EquipmentSlotType::LeftHand, {{0, 0}, {2, 3}}), {0, 0}, {2, 3}, {0, 0}},
	    // Centre with an odd spare of 16-pixel cells: (3 - 2) x 16 / 2.
	    {cell(EquipmentSlotType::General, {{0, 0}, {3, 1}}, AlignmentX::Centre), {0, 0}, {2, 1}, {8, 0}},
	    // Every armour kind draws at the body point, whatever the cell.
	    {cell(EquipmentSlotType::ArmorBody, {{5, 5}, {7, 8}}), {5, 5}, {2, 3}, {70, 40}},
	    {cell(EquipmentSlotType::ArmorLegs, {{0, 0}, {1, 1}}), {0, 0}, {1, 1}, {70, 40}},
	    {cell(EquipmentSlotType::ArmorHelmet, {{0, 0}, {1, 1}}), {0, 0}, {1, 1}, {70, 40}},
	    {cell(EquipmentSlotType::ArmorLeftHand, {{0, 0}, {1, 1}}), {0, 0}, {1, 1}, {70, 40}},
	    {cell(EquipmentSlotType::ArmorRightHand, {{0, 0}, {1, 1}}), {0, 0}, {1, 1}, {70, 40}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(paperDollItemPosition(c.cell, c.position, c.size, {16, 16}), c.expected)
		    << "cell type " << static_cast<int>(c.cell.type) << " at " << c.position.x << "," << c.position.y;
}

// A worn-armour picture of the whole body stays at the body point; a smaller one that would not
// reach its cell from there is centred on the cell.
TEST(PaperDollPlacement, ArmourPicturesShowOnTheirCell)
{
	struct Case
	{
		EquipmentLayoutCell cell;
		Vec2<int> picture, expected;
	};
	const Case cases[] = {
	    // Legs at cells (6, 9)-(10, 16): middle (128, 200).
	    {cell(EquipmentSlotType::ArmorLegs, {{6, 9}, {10, 16}}), {200, 260}, {70, 40}},
	    {cell(EquipmentSlotType::ArmorLegs, {{6, 9}, {10, 16}}), {16, 16}, {120, 192}},
	    // The helmet at (7, 3)-(9, 5): middle (128, 64), out of reach of a 16-pixel picture.
	    {cell(EquipmentSlotType::ArmorHelmet, {{7, 3}, {9, 5}}), {16, 16}, {120, 56}},
	    // Just reaching the middle from the body point.
	    {cell(EquipmentSlotType::ArmorHelmet, {{7, 3}, {9, 5}}), {59, 25}, {70, 40}},
	    {cell(EquipmentSlotType::ArmorHelmet, {{7, 3}, {9, 5}}), {58, 25}, {99, 52}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(armourDrawPosition(c.cell, c.picture, {16, 16}), c.expected)
		    << c.picture.x << " x " << c.picture.y;
}

TEST(PaperDollPulse, StartsPastTheMiddleAndRepeatsEvery30Steps)
{
	const std::pair<Colour, Colour> colours{Colour(40, 40, 40, 255), Colour(255, 40, 40, 255)};
	const float step = 0.20943952f;
	auto first = paperDollPulseStep(0.0f, step, colours);
	const double w = (std::sin(2 * M_PI / 30) + 1) * 0.5; // about 0.604
	EXPECT_NEAR(first.colour.r, 40 * (1 - w) + 255 * w, 1.0);
	EXPECT_NEAR(first.colour.g, 40, 1);
	EXPECT_EQ(first.colour.a, 255);

	std::vector<Colour> seen;
	float phase = 0.0f;
	for (int i = 0; i < 60; i++)
	{
		auto next = paperDollPulseStep(phase, step, colours);
		phase = next.phase;
		seen.push_back(next.colour);
		EXPECT_LE(static_cast<double>(phase), 2 * M_PI);
		EXPECT_GE(phase, 0.0f);
	}
	// Between the two ends, reaching both within a period (truncated to bytes, so the turns at
	// the ends can repeat a value).
	int low = 255, high = 0, changes = 0;
	for (int i = 0; i < 30; i++)
	{
		low = std::min<int>(low, seen[i].r);
		high = std::max<int>(high, seen[i].r);
		changes += i > 0 && seen[i].r != seen[i - 1].r;
		EXPECT_GE(seen[i].r, 39);
		EXPECT_NEAR(seen[i].g, 40, 1) << "equal ends stay (up to truncation)";
	}
	EXPECT_LE(low, 41);
	EXPECT_GE(high, 254);
	EXPECT_GE(changes, 26);
	for (int i = 0; i < 30; i++)
		EXPECT_NEAR(seen[i + 30].r, seen[i].r, 1) << "period 30, step " << i;
}

TEST(PaperDollConversions, TruncateTowardZeroFromTheScreenPosition)
{
	EquipmentPaperDoll doll({0, 0}, {200, 200}, {16, 16});
	doll.resolvedLocation = {100, 50};
	EXPECT_EQ(doll.getSlotPositionFromScreenPosition({100, 50}), Vec2<int>(0, 0));
	EXPECT_EQ(doll.getSlotPositionFromScreenPosition({100 + 31, 50 + 47}), Vec2<int>(1, 2));
	EXPECT_EQ(doll.getSlotPositionFromScreenPosition({100 - 8, 50 - 8}), Vec2<int>(0, 0));
	EXPECT_EQ(doll.getSlotPositionFromScreenPosition({100 - 16, 50 - 17}), Vec2<int>(-1, -1));
	EXPECT_EQ(doll.getScreenPositionFromSlotPosition({2, 3}), Vec2<int>(100 + 32, 50 + 48));
	// The form moved: both follow.
	doll.resolvedLocation = {10, 10};
	EXPECT_EQ(doll.getScreenPositionFromSlotPosition({2, 3}), Vec2<int>(42, 58));
}

TEST(PaperDollPulse, StopsWithBothAlphasZeroAndKeepsTheLastColour)
{
	EquipmentPaperDoll doll({0, 0}, {64, 64}, {16, 16});
	doll.Dirty = false;
	doll.update();
	EXPECT_FALSE(doll.Dirty) << "no colours set: no pulse";
	doll.setHighlightColours({Colour(40, 40, 40, 255), Colour(255, 40, 40, 255)});
	EXPECT_EQ(doll.getCurrentHighlightColour(), Colour(0, 0, 0, 0)) << "the setter leaves the colour to update";
	doll.update();
	const auto last = doll.getCurrentHighlightColour();
	EXPECT_GT(last.r, 40);
	doll.setHighlightColours({Colour(1, 2, 3, 0), Colour(4, 5, 6, 0)});
	doll.Dirty = false;
	for (int i = 0; i < 5; i++)
		doll.update();
	EXPECT_FALSE(doll.Dirty);
	EXPECT_EQ(doll.getCurrentHighlightColour(), last);
}

class PaperDollScreenTest : public TestSupport::ScreenTest
{
  protected:
	std::shared_ptr<Image> gun = solid({32, 16}, Colour(0, 200, 0, 255));
	std::shared_ptr<Image> engine = solid({16, 16}, Colour(0, 0, 220, 255));
	std::shared_ptr<Image> armour = solid({20, 30}, Colour(220, 0, 220, 255));

	// A craft: a weapon cell 2 x 1 at the top left, an engine cell beside it, a general cell
	// below; the weapon and the engine fitted, and one item outside every cell.
	std::shared_ptr<FakeObject> craft()
	{
		auto o = std::make_shared<FakeObject>();
		o->cells.push_back(cell(EquipmentSlotType::VehicleWeapon, {{0, 0}, {2, 1}}));
		o->cells.push_back(cell(EquipmentSlotType::VehicleEngine, {{3, 0}, {4, 1}}));
		o->cells.push_back(cell(EquipmentSlotType::VehicleGeneral, {{0, 2}, {4, 4}}));
		o->items.push_back({{0, 0}, std::make_shared<FakeItem>(Vec2<int>{2, 1}, gun, nullptr)});
		o->items.push_back({{3, 0}, std::make_shared<FakeItem>(Vec2<int>{1, 1}, engine, nullptr)});
		o->items.push_back({{9, 9}, std::make_shared<FakeItem>(Vec2<int>{1, 1}, engine, nullptr)});
		return o;
	}

	std::shared_ptr<RGBImage> draw(const std::shared_ptr<Control> &control)
	{
		return harness->drawOffscreen(control, {200, 120});
	}
	static Colour at(const std::shared_ptr<RGBImage> &image, int x, int y)
	{
		return TestSupport::ScreenHarness::pixelOf(image, x, y);
	}
};

TEST_F(PaperDollScreenTest, VehicleOutlinesEveryCellThenDrawsItsItems)
{
	auto doll = std::make_shared<EquipmentPaperDoll>(Vec2<int>{0, 0}, Vec2<int>{100, 80}, Vec2<int>{16, 16});
	doll->setObject(craft());
	doll->setHighlight({EquipmentSlotType::VehicleWeapon});
	doll->setHighlightColours({Colour(40, 40, 40, 255), Colour(255, 40, 40, 255)});

	auto recorder = std::make_unique<TestSupport::FormRecordingRenderer>(Vec2<unsigned>{640, 480});
	auto *rec = recorder.get();
	auto realRenderer = std::move(harness->framework().renderer);
	harness->framework().renderer = std::move(recorder);
	TestSupport::LogCapture log;
	auto target = std::make_shared<Surface>(Vec2<unsigned>{200, 120});
	{
		RendererSurfaceBinding binding(*rec, target);
		doll->update();
		doll->render();
	}
	const auto pulse = doll->getCurrentHighlightColour();
	auto lines = rec->callsInto(doll->surface.get(), Kind::Line);
	auto draws = rec->callsInto(doll->surface.get(), Kind::Draw);
	harness->framework().renderer = std::move(realRenderer);

	ASSERT_EQ(lines.size(), 12u) << "four lines for each of three cells";
	// The weapon cell (0,0)-(32,16) in the pulse colour, down, across, up, back.
	EXPECT_EQ(lines[0].position, Vec2<float>(0, 0));
	EXPECT_EQ(lines[0].size, Vec2<float>(0, 16));
	EXPECT_EQ(lines[1].position, Vec2<float>(0, 16));
	EXPECT_EQ(lines[1].size, Vec2<float>(32, 0));
	EXPECT_EQ(lines[2].position, Vec2<float>(32, 16));
	EXPECT_EQ(lines[2].size, Vec2<float>(0, -16));
	EXPECT_EQ(lines[3].position, Vec2<float>(32, 0));
	EXPECT_EQ(lines[3].size, Vec2<float>(-32, 0));
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(lines[i].colour, pulse);
	for (int i = 4; i < 12; i++)
		EXPECT_EQ(lines[i].colour, Colour(0, 0, 0, 255)) << "the other cells stay black";
	EXPECT_FLOAT_EQ(lines[0].thickness, 2.0f);
	// The general cell (0,32)-(64,64).
	EXPECT_EQ(lines[8].position, Vec2<float>(0, 32));
	EXPECT_EQ(lines[8].size, Vec2<float>(0, 32));
	EXPECT_EQ(lines[9].size, Vec2<float>(64, 0));

	ASSERT_EQ(draws.size(), 2u) << "the item outside every cell is skipped";
	EXPECT_EQ(draws[0].image, gun);
	EXPECT_EQ(draws[0].position, Vec2<float>(0, 0));
	EXPECT_EQ(draws[1].image, engine);
	EXPECT_EQ(draws[1].position, Vec2<float>(48, 0));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Equipment at {9,9} not in slot"));

	// Under Xvfb: the pictures at their places.
	doll->surface = nullptr;
	doll->setNonHighlightColour(Colour(0, 0, 0, 0));
	auto picture = draw(doll);
	ASSERT_TRUE(picture);
	EXPECT_EQ(at(picture, 16, 8), Colour(0, 200, 0, 255)) << "the weapon across its cell";
	EXPECT_EQ(at(picture, 56, 8), Colour(0, 0, 220, 255)) << "the engine";
	EXPECT_EQ(at(picture, 20, 48), Colour(0, 0, 0, 255)) << "the empty general cell";
}

// The body armour's picture reaches its cell (4, 3)-(7, 6) from the body point; the helmet's
// small picture would not reach its cell from there and is drawn on the cell.
TEST_F(PaperDollScreenTest, AgentHasNoOutlinesAndWearsArmourAtTheBodyPoint)
{
	auto agent = std::make_shared<FakeObject>();
	agent->outlines = false;
	agent->cells.push_back(cell(EquipmentSlotType::ArmorBody, {{4, 3}, {7, 6}}));
	agent->cells.push_back(cell(EquipmentSlotType::ArmorHelmet, {{0, 0}, {2, 2}}));
	agent->cells.push_back(cell(EquipmentSlotType::RightHand, {{8, 0}, {10, 3}}, AlignmentX::Centre,
	                            AlignmentY::Centre));
	const auto bodyArmour = solid({30, 40}, Colour(220, 0, 220, 255));
	const auto helmet = solid({16, 16}, Colour(220, 220, 0, 255));
	agent->items.push_back({{4, 3}, std::make_shared<FakeItem>(Vec2<int>{2, 3}, gun, bodyArmour)});
	agent->items.push_back({{0, 0}, std::make_shared<FakeItem>(Vec2<int>{2, 2}, gun, helmet)});
	agent->items.push_back({{8, 0}, std::make_shared<FakeItem>(Vec2<int>{1, 1}, engine, nullptr)});

	auto doll = std::make_shared<EquipmentPaperDoll>(Vec2<int>{10, 5}, Vec2<int>{180, 100}, Vec2<int>{16, 16});
	doll->setObject(agent);
	doll->setHighlight({EquipmentSlotType::ArmorBody});
	doll->setHighlightColours({Colour(255, 255, 255, 255), Colour(255, 255, 255, 255)});
	auto picture = draw(doll);
	ASSERT_TRUE(picture);
	EXPECT_EQ(at(picture, 10 + 70 + 5, 5 + 40 + 5), Colour(220, 0, 220, 255)) << "the armour picture at (70, 40)";
	EXPECT_EQ(at(picture, 10 + 64 + 2, 5 + 48 + 2), Colour(0, 0, 0, 255)) << "not the item picture in its cell";
	EXPECT_EQ(at(picture, 10 + 16, 5 + 16), Colour(220, 220, 0, 255)) << "the helmet on its cell";
	EXPECT_EQ(at(picture, 10 + 5, 5 + 5), Colour(0, 0, 0, 255)) << "centred: the cell's corner is bare";
	EXPECT_EQ(at(picture, 10 + 128 + 8 + 4, 5 + 16 + 4), Colour(0, 0, 220, 255)) << "the hand item centred";
	EXPECT_EQ(at(picture, 10, 5 + 10), Colour(0, 0, 0, 255)) << "no outline";

	// No object: only the background.
	doll->setObject(nullptr);
	picture = draw(doll);
	EXPECT_EQ(at(picture, 10 + 75, 5 + 45), Colour(0, 0, 0, 255));
}

} // namespace
} // namespace Vantorel
