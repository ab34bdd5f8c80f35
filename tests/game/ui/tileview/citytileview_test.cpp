// The city tile view without a window: the cycled palettes and the time-of-day choice, the
// debug displays worked by keys, and the draw calls of both modes on a small text city through
// a recording renderer.
#include "framework/data.h"
#include "framework/event.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/tileview/citytileview.h"
#include "support/city_text.h"
#include "support/form_recording_renderer.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <SDL_keycode.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{
namespace
{
using Kind = CityPaletteChoice::Kind;
using Rec = TestSupport::FormRecordingRenderer;

// Every entry has the same colour, so a test can tell from any one entry which source palette a
// copy or blend was made from.
std::shared_ptr<Palette> solidPalette(Colour c, unsigned count = 256)
{
	return std::make_shared<Palette>(count, c);
}

// Turns a time of day into clock ticks, counted from midnight of day zero. at(4, 30) is four and a
// half hours' worth of ticks.
uint64_t at(unsigned hours, unsigned minutes)
{
	return hours * GameClock::TICKS_PER_HOUR + minutes * (GameClock::TICKS_PER_HOUR / 60);
}

// The source is one flat colour, so any entry that differs was written by the cycling code. The
// cycled channels follow 95 + 10 * step: 95 at step 0 and 245 at step 15. Entry 250 is the last
// one copied unchanged, 251 is cleared, and 252 to 255 each light their own channels.
TEST(CityPalettes, CycledCopiesKeepEntry251TransparentAndCycleTheLastFour)
{
	auto source = solidPalette(Colour(10, 20, 30, 255));
	auto step0 = makeCityCyclePalette(source.get(), 0);
	auto step15 = makeCityCyclePalette(source.get(), 15);
	ASSERT_EQ(step15->colours.size(), 256u);
	EXPECT_EQ(step15->colours[250], Colour(10, 20, 30, 255));
	EXPECT_EQ(step15->colours[251], Colour(0, 0, 0, 0));
	EXPECT_EQ(step0->colours[252], Colour(95, 95, 0, 255));
	EXPECT_EQ(step15->colours[253], Colour(245, 0, 0, 255));
	EXPECT_EQ(step15->colours[254], Colour(245, 0, 245, 255));
	EXPECT_EQ(step15->colours[255], Colour(0, 245, 245, 255));
}

// A source shorter than 256 entries is reported but still gives a usable copy. With 100 entries,
// index 99 is the last one taken from the source and index 100 the first transparent one.
TEST(CityPalettes, AShortPaletteLogsAnErrorAndItsMissingEntriesAreTransparent)
{
	TestSupport::LogCapture log;
	auto source = solidPalette(Colour(200, 0, 0, 255), 100);
	auto copy = makeCityCyclePalette(source.get(), 3);
	EXPECT_TRUE(log.contains(LogLevel::Error, "City palette has 100 entries"));
	EXPECT_EQ(copy->colours[99], Colour(200, 0, 0, 255));
	EXPECT_EQ(copy->colours[100], Colour(0, 0, 0, 0));
	EXPECT_EQ(copy->colours[250], Colour(0, 0, 0, 0));
	// A null source is accepted too: the plain entries are transparent, while the cycled ones are
	// still filled in, here with 95 + 10 * 3 = 125 red.
	auto none = makeCityCyclePalette(nullptr, 3);
	EXPECT_EQ(none->colours[0], Colour(0, 0, 0, 0));
	EXPECT_EQ(none->colours[253], Colour(125, 0, 0, 255));
}

// Each blend lasts three hours, and t is the part of it that has passed. At 04:30 the blend from
// 03:00 is 1.5 / 3 = 0.5 done; at 20:59 the one from 18:00 is almost complete. The table sits on
// the boundaries: 02:59 is still night and 03:00 is already a blend with t 0. The alien city has
// day at every hour tried.
TEST(CityPalettes, TheHourChoosesNightDayOrABlend)
{
	struct Case
	{
		unsigned h, m;
		bool alien;
		// The from, to and t fields count only for Blend rows. In the other rows they are filler
		// and are not compared.
		Kind kind, from, to;
		float t;
	};
	const Case cases[] = {
	    {2, 59, false, Kind::Night, Kind::Day, Kind::Day, 0},
	    {21, 0, false, Kind::Night, Kind::Day, Kind::Day, 0},
	    {9, 0, false, Kind::Day, Kind::Day, Kind::Day, 0},
	    {14, 59, false, Kind::Day, Kind::Day, Kind::Day, 0},
	    {3, 0, false, Kind::Blend, Kind::Night, Kind::Twilight, 0},
	    {4, 30, false, Kind::Blend, Kind::Night, Kind::Twilight, 0.5f},
	    {7, 30, false, Kind::Blend, Kind::Twilight, Kind::Day, 0.5f},
	    {15, 0, false, Kind::Blend, Kind::Day, Kind::Twilight, 0},
	    {20, 59, false, Kind::Blend, Kind::Twilight, Kind::Night, (2 + 59 / 60.0f) / 3},
	    {23, 0, true, Kind::Day, Kind::Day, Kind::Day, 0},
	    {4, 30, true, Kind::Day, Kind::Day, Kind::Day, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << (c.alien ? " alien" : ""));
		const auto choice = cityPaletteFor(c.h, c.m, c.alien);
		EXPECT_EQ(choice.kind, c.kind);
		if (c.kind == Kind::Blend)
		{
			EXPECT_EQ(choice.from, c.from);
			EXPECT_EQ(choice.to, c.to);
			EXPECT_NEAR(choice.t, c.t, 1e-5);
		}
	}
	// Hour 24 is just past the valid range of 0 to 23. The choice falls back to day and logs an
	// error, so the caller still gets a palette it can use.
	TestSupport::LogCapture log;
	EXPECT_EQ(cityPaletteFor(24, 0, false).kind, Kind::Day);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unhandled hoursClamped 24"));
}

// Builds a small city from text and an isometric view on it, with no window. Tests call update,
// eventOccurred and renderCity directly and then read the view's own fields or the recorded draw
// calls.
class CityTileViewTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		// Level 0: ground everywhere; level 1: a road and two blocks.
		text = TestSupport::cityFromText({"#####\n#####\n#####\n#####\n#####", ".....\n.rrr.\n.....\n..#..\n....."});
		state = text.state;
		state->current_city = StateRef<City>(state.get(), text.city->id);
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		int n = 0;
		// Each scenery type gets sprites of its own, so a recorded call can be matched to a type
		// by comparing image pointers. Parts of the same type share a sprite, so finding one
		// particular part needs its position as well.
		for (auto &[id, type] : state->scenery_tile_types)
		{
			type->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64u, static_cast<unsigned>(32 + n)});
			type->strategySprite = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u});
			type->imageOffset = {32, 16};
			n++;
		}
		view = std::make_unique<CityTileView>(*text.city->map, Vec3<int>{64, 32, 16}, Vec2<int>{8, 8},
		                                      TileViewMode::Isometric, Vec3<float>{2.5f, 2.5f, 1}, *state,
		                                      Vec2<int>{640, 480});
		// Each source uses a single colour channel, so a blend shows what went into it. The first
		// argument is the day palette: the 04:30 blend has red and blue but no green.
		view->setSourcePalettes(solidPalette(Colour(0, 200, 0, 255)), solidPalette(Colour(100, 0, 0, 255)),
		                        solidPalette(Colour(0, 0, 100, 255)));
	}
	// Hands a key press straight to the view, without an event queue. The event lives on the stack
	// and exists only for the length of the call.
	void key(int code)
	{
		KeyboardEvent e(EventType::KeyDown);
		e.keyboard().keyCode = code;
		view->eventOccurred(&e);
	}
	// Empty slots in the scenery list are skipped, so the result is the number of parts a full
	// render should draw.
	size_t sceneryCount() const
	{
		size_t n = 0;
		for (const auto &s : text.city->scenery)
			n += s ? 1 : 0;
		return n;
	}

	// Members are destroyed in reverse order of declaration, so the view goes first, before the
	// state and the city map it was built on. Keep the view last.
	TestSupport::TextCity text;
	std::shared_ptr<GameState> state;
	std::unique_ptr<CityTileView> view;
};

TEST_F(CityTileViewTest, TheColourCycleRunsUpAndDownShowingEachEndOnce)
{
	std::vector<int> seen;
	for (int i = 0; i < 32; i++)
	{
		view->update();
		seen.push_back(view->colourCycleIndex);
	}
	// The first update shows step 15. The run down to 0 takes 16 updates, the run back up to 15
	// takes 15 more, and the 32nd shows 14. The full cycle is therefore 30 updates, since neither
	// end is repeated.
	std::vector<int> expected;
	for (int i = 15; i >= 0; i--)
		expected.push_back(i);
	for (int i = 1; i <= 15; i++)
		expected.push_back(i);
	expected.push_back(14);
	EXPECT_EQ(seen, expected);
	EXPECT_EQ(view->blinkCounter, 32);
}

TEST_F(CityTileViewTest, At0430TheMapIsBlendedHalfwayFromNightToTwilight)
{
	state->gameTime = GameClock(at(4, 30));
	view->update();
	const size_t c = static_cast<size_t>(view->colourCycleIndex);
	ASSERT_EQ(view->currentPalette(), view->interpolatedPalettes[c]);
	// Halfway between pure red 100 and pure blue 100 gives 50 of each.
	EXPECT_EQ(view->currentPalette()->colours[10], Colour(50, 0, 50, 255));
	// Entry 251 is transparent in both sources, so in the blend too.
	EXPECT_EQ(view->currentPalette()->colours[251], Colour(0, 0, 0, 0));
	EXPECT_EQ(view->interpolatedPaletteMinute[c], 4 * 60 + 30);
	// A minute later a full cycle blends each of the other fifteen copies once as it reaches
	// it; the copy blended at 04:30 is not blended again.
	const int blends = view->paletteBlends;
	state->gameTime = GameClock(at(4, 31));
	for (int i = 0; i < 30; i++)
		view->update();
	EXPECT_EQ(view->paletteBlends, blends + 15);
	// The last of the 30 updates ended on step 15, so the next one shows step 14, blended at
	// 04:31. At 04:33 that copy is two minutes old and is blended again, whereas the
	// one-minute-old copy at step 15 was left alone.
	state->gameTime = GameClock(at(4, 33));
	const int before = view->paletteBlends;
	view->update();
	EXPECT_EQ(view->paletteBlends, before + 1);
}

TEST_F(CityTileViewTest, NightDayAndTheAlienCityUseTheirCopies)
{
	state->gameTime = GameClock(at(21, 0));
	view->update();
	EXPECT_EQ(view->currentPalette(), view->nightPalettes[static_cast<size_t>(view->colourCycleIndex)]);
	state->gameTime = GameClock(at(14, 59));
	view->update();
	EXPECT_EQ(view->currentPalette(), view->dayPalettes[static_cast<size_t>(view->colourCycleIndex)]);
	// At 23:00 an ordinary city would use its night copies, so getting a day copy here can only
	// come from the city id.
	state->gameTime = GameClock(at(23, 0));
	state->current_city.id = "CITYMAP_ALIEN";
	view->update();
	EXPECT_EQ(view->currentPalette(), view->dayPalettes[static_cast<size_t>(view->colourCycleIndex)]);
}

TEST_F(CityTileViewTest, DebugDisplayKeysWorkOnlyInDebugKeyMode)
{
	// Before F1 is pressed, F3 must change nothing. After F1, six presses step the display through
	// 1 to 5 and back to 0.
	key(SDLK_F3);
	EXPECT_EQ(view->debugShowWalkType, 0);
	key(SDLK_F1);
	TestSupport::LogCapture log;
	for (int i = 0; i < 6; i++)
		key(SDLK_F3);
	EXPECT_EQ(view->debugShowWalkType, 0);
	EXPECT_TRUE(log.containsInOrder({{LogLevel::Warning, "Debug walk type display set to 1"},
	                                 {LogLevel::Warning, "Debug walk type display set to 5"},
	                                 {LogLevel::Warning, "Debug walk type display set to 0"}}));
	// Turning the alien display on clears the tube display, so the two are not shown together.
	key(SDLK_F10);
	EXPECT_TRUE(view->debugShowTube);
	key(SDLK_F4);
	EXPECT_TRUE(view->debugShowAlien);
	EXPECT_FALSE(view->debugShowTube);
	// F4 again turns the alien display off and touches nothing else.
	view->debugLayer = 2;
	key(SDLK_F4);
	EXPECT_FALSE(view->debugShowAlien);
	EXPECT_EQ(view->debugLayer, 2);
	// From -1, both page keys go to layer 0. Page up from layer 2 also returns to 0 and does not
	// go on to 3.
	view->debugLayer = -1;
	key(SDLK_PAGEDOWN);
	EXPECT_EQ(view->debugLayer, 0);
	view->debugLayer = -1;
	key(SDLK_PAGEUP);
	EXPECT_EQ(view->debugLayer, 0);
	view->debugLayer = 2;
	key(SDLK_PAGEUP);
	EXPECT_EQ(view->debugLayer, 0);
	key(SDLK_KP_8);
	EXPECT_EQ(view->debugDirection, 4);
	// W is taken by the debug toggle, not by the tile selection.
	key(SDLK_w);
	EXPECT_TRUE(view->debugToggleW);
}

TEST_F(CityTileViewTest, VoxelViewKeysWriteTheImageInTheWorkingDirectory)
{
	// The resources read their options.
	TestSupport::parseTestOptions();
	TestSupport::TempDir dir;
	const auto previous = std::filesystem::current_path();
	// The view writes to a bare file name, so the image lands in the current directory. That is
	// moved to the temporary one here and put back before the temporary directory is removed at
	// the end of the test.
	std::filesystem::current_path(dir.path());
	std::unique_ptr<Data> data(Data::createData({UString(dir.path().string())}));
	// The test keeps ownership of the data object and the view gets only a raw pointer. The object
	// is gone once the test body ends, while the view lives on until the fixture is destroyed.
	view->imageWriter = data.get();
	key(SDLK_F1);
	for (auto [code, message] : std::vector<std::pair<int, const char *>>{
	         {SDLK_F7, "Writing voxel view LOF (fast) to tileviewvoxels.png"},
	         {SDLK_F9, "Writing voxel view LOS (fast) to tileviewvoxels.png"}})
	{
		TestSupport::LogCapture log;
		key(code);
		EXPECT_TRUE(log.contains(LogLevel::Warning, message));
		EXPECT_EQ(log.count(LogLevel::Error), 0u);
		EXPECT_TRUE(std::filesystem::exists(dir / "tileviewvoxels.png")) << message;
		// Both keys write the same file name. Without this removal the second key would pass on
		// the image left by the first.
		std::filesystem::remove(dir / "tileviewvoxels.png");
	}
	std::filesystem::current_path(previous);
}

TEST_F(CityTileViewTest, IsometricModeDrawsEveryVisiblePartAtItsScreenPosition)
{
	Rec r;
	view->renderCity(r);
	ASSERT_FALSE(r.calls.empty());
	EXPECT_EQ(r.calls.front().kind, Rec::Kind::Clear);
	EXPECT_EQ(r.count(Rec::Kind::Draw), sceneryCount());
	// The block at (2, 3, 1): centre (2.5, 3.5, 1.5), less the image offset (32, 16).
	auto part = text.partAt({2, 3, 1});
	ASSERT_TRUE(part);
	const Vec2<float> expected = Vec2<float>{view->getScreenOffset()} +
	                             view->tileToScreenCoords(Vec3<float>{2.5f, 3.5f, 1.5f}) - Vec2<float>{32, 16};
	// The draw order is not fixed by this test, so all calls are searched. Sprite and position
	// must match in the same call, as other parts may share the sprite.
	bool found = false;
	for (const auto &call : r.calls)
		found = found || (call.kind == Rec::Kind::Draw && call.image == part->type->sprite && call.position == expected);
	EXPECT_TRUE(found);
	// Each render advances the selection frame by one, starting from 0.
	EXPECT_EQ(view->selectionFrame, 1);
}

TEST_F(CityTileViewTest, TheWalkTypeDisplayTintsThePartsItHides)
{
	// Only the road's kind of part is walked onto.
	auto road = text.partAt({2, 1, 1});
	ASSERT_TRUE(road);
	// The walk mode belongs to the type, so this changes every road part at once, and they are
	// counted by type below. The two asserts make sure that both groups, shown and hidden, have
	// members.
	road->type->walk_mode = SceneryTileType::WalkMode::Onto;
	size_t upper = 0;
	for (const auto &s : text.city->scenery)
		upper += s && s->type == road->type.getSp() ? 1 : 0;
	ASSERT_GT(upper, 0u);
	ASSERT_LT(upper, sceneryCount());
	view->debugShowWalkType = 3;
	Rec r;
	view->renderCity(r);
	EXPECT_EQ(r.count(Rec::Kind::Draw), upper);
	EXPECT_EQ(r.count(Rec::Kind::DrawTinted), sceneryCount() - upper);
}

TEST_F(CityTileViewTest, StrategyModeDrawsTheMapWithTheDayCopiesAndTheViewportBox)
{
	// 23:00 is night in the isometric view, so finding day copies here shows that strategy mode
	// ignores the hour.
	state->gameTime = GameClock(at(23, 0));
	view->update();
	view->setViewMode(TileViewMode::Strategy);
	Rec r;
	view->renderCity(r);
	for (const auto &call : r.calls)
		if (call.kind == Rec::Kind::Draw)
			EXPECT_EQ(call.palette, view->dayPalettes[static_cast<size_t>(view->colourCycleIndex)]);
	// The map's palette stays with the map: what is drawn after it has the palette of before.
	EXPECT_EQ(r.getPalette(), nullptr);
	EXPECT_EQ(r.count(Rec::Kind::Draw), sceneryCount());
	// The viewport box is four separate lines, drawn last so that it lies on top of the map.
	const auto lines = r.count(Rec::Kind::Line);
	ASSERT_EQ(lines, 4u);
	for (const auto &call : r.calls)
		if (call.kind == Rec::Kind::Line)
		{
			EXPECT_EQ(call.colour, Colour(212, 176, 172, 255));
			EXPECT_EQ(call.thickness, 2.0f);
		}
	EXPECT_EQ(r.calls.back().kind, Rec::Kind::Line);
}

// Replaces the parent's SetUp without calling it: the view starts in strategy mode over one flat
// level with a two by two building A, and there is a player organisation. No source palettes or
// scenery sprites are set here, so these tests look at the overlays and not at the map.
class CityStrategyTest : public CityTileViewTest
{
  protected:
	void SetUp() override
	{
		text = TestSupport::cityFromText({"#####\n#AA##\n#AA##\n#####\n#####"});
		state = text.state;
		state->current_city = StateRef<City>(state.get(), text.city->id);
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		auto player = std::make_shared<Organisation>();
		state->organisations["ORG_PLAYER"] = player;
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		view = std::make_unique<CityTileView>(*text.city->map, Vec3<int>{64, 32, 16}, Vec2<int>{8, 8},
		                                      TileViewMode::Strategy, Vec3<float>{2.5f, 2.5f, 1}, *state,
		                                      Vec2<int>{640, 480});
		view->targetImage = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u});
		view->buildingCircleYellow = std::make_shared<RGBImage>(Vec2<unsigned>{20u, 16u});
	}
	// Gives the screen position of a tile position, using the view's current offset and mode, so
	// expected values follow the same conversion as the drawing.
	Vec2<float> S(Vec3<float> p) const { return Vec2<float>{view->getScreenOffset()} + view->tileToScreenCoords(p); }
	std::vector<Rec::Call> callsOf(const Rec &r, Rec::Kind kind) const
	{
		std::vector<Rec::Call> out;
		for (const auto &c : r.calls)
			if (c.kind == kind)
				out.push_back(c);
		return out;
	}
};

TEST_F(CityStrategyTest, BaseOutlinesGrowByTwoPixelsInTheSecondHalfOfTheBlink)
{
	auto base = std::make_shared<Base>();
	base->building = StateRef<Building>(state.get(), text.building('A'));
	state->player_bases["BASE_1"] = base;
	const auto &bounds = text.building('A')->bounds;
	const Vec2<float> p0 = S({static_cast<float>(bounds.p0.x), static_cast<float>(bounds.p0.y), 0});
	const Vec2<float> p1 = S({static_cast<float>(bounds.p1.x), static_cast<float>(bounds.p1.y), 0});
	for (int blink : {24, 25})
	{
		// The counter is set directly because only update advances it and this test never calls
		// update. At 24 the outline fits the building bounds; at 25 it starts 2 pixels further up
		// and left and is 4 pixels larger each way, which keeps it centred.
		view->blinkCounter = blink;
		Rec r;
		view->renderCity(r);
		const auto rects = callsOf(r, Rec::Kind::Rect);
		ASSERT_EQ(rects.size(), 1u) << blink;
		const float grow = blink == 25 ? 2.0f : 0.0f;
		EXPECT_EQ(rects[0].position, p0 - Vec2<float>(grow, grow));
		EXPECT_EQ(rects[0].size, p1 - p0 + Vec2<float>(2 * grow, 2 * grow));
		EXPECT_EQ(rects[0].colour, Colour(188, 212, 88, 255));
		EXPECT_EQ(rects[0].thickness, 1.0f);
	}
}

TEST_F(CityStrategyTest, APlayerCraftsOrdersAreDrawnAsLinesWithATargetMarkWhileBlinking)
{
	auto v = std::make_shared<Vehicle>();
	v->owner = state->getPlayer();
	v->city = state->current_city;
	v->position = {1.5f, 3.5f, 2};
	VehicleMission go;
	go.type = VehicleMission::MissionType::GotoLocation;
	go.targetLocation = {4, 0, 2};
	v->missions.push_back(go);
	state->vehicles["VEHICLE_1"] = v;
	view->selectionFrame = 11; // the render makes it 12: blink on
	Rec r;
	view->renderCity(r);
	const auto lines = callsOf(r, Rec::Kind::Line);
	ASSERT_EQ(lines.size(), 5u) << "the order and the viewport box";
	EXPECT_EQ(lines[0].position, S(v->position));
	// The order ends at the centre of the target tile, so x and y gain a half while the height
	// stays as given: (4, 0, 2) becomes (4.5, 0.5, 2). A recorded line holds its start and extent,
	// and the sum is its end.
	EXPECT_EQ(lines[0].position + lines[0].size, S({4.5f, 0.5f, 2}));
	EXPECT_EQ(lines[0].colour, Colour(150, 250, 20, 255));
	bool marked = false;
	// The mark is an 8 by 8 image centred on the target, hence the 4 pixels taken off each way.
	for (const auto &c : callsOf(r, Rec::Kind::Draw))
		marked = marked || (c.image == view->targetImage && c.position == S({4.5f, 0.5f, 2}) - Vec2<float>{4, 4});
	EXPECT_TRUE(marked);
	// The render makes this 1, in the dark part of the blink, so the target mark must be missing.
	view->selectionFrame = 0;
	Rec off;
	view->renderCity(off);
	for (const auto &c : callsOf(off, Rec::Kind::Draw))
		EXPECT_NE(c.image, view->targetImage);
}

TEST_F(CityStrategyTest, ExpiredCargoShowsTheYellowCircleAtFullSize)
{
	auto building = text.building('A');
	Cargo cargo;
	cargo.count = 3;
	cargo.destination = StateRef<Building>(state.get(), building);
	building->owner = state->getPlayer();
	cargo.expirationDate = 10;
	building->cargo.push_back(cargo);
	// The clock is now past the expiry at 10, so the circle is drawn at its own size by a plain
	// draw, not a scaled one.
	state->gameTime = GameClock(1000);
	Rec r;
	view->renderCity(r);
	bool full = false;
	for (const auto &c : callsOf(r, Rec::Kind::Draw))
		full = full || c.image == view->buildingCircleYellow;
	EXPECT_TRUE(full);
	EXPECT_TRUE(callsOf(r, Rec::Kind::DrawScaled).empty());
	// Far from expiry the circle is small and drawn scaled.
	building->cargo.front().expirationDate = 1000 + 100000;
	Rec later;
	view->renderCity(later);
	const auto scaled = callsOf(later, Rec::Kind::DrawScaled);
	ASSERT_EQ(scaled.size(), 1u);
	// The 20 is the width of the circle image set in SetUp. With 100000 ticks left the formula
	// gives about 0.32 + 0.55 = 0.87 pixels.
	EXPECT_NEAR(scaled[0].size.x, 100000.0f * 20 / 3110400 * 0.5f + 0.55f, 1e-3);
}

TEST_F(CityTileViewTest, PortalsAnimateOnlyWithPortalImages)
{
	Rec r;
	view->renderCity(r);
	view->renderCity(r);
	// With an empty list of portal images the frame must stay at 0, however often the view is
	// rendered.
	EXPECT_EQ(view->portalFrame, 0);
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{10, 10});
	// Both frames use the same image, so portal draws can be counted by pointer whichever frame is
	// showing.
	state->city_common_image_list->portalStrategic = {image, image};
	text.city->portals.push_back(std::make_shared<Doodad>(Vec3<float>{1, 1, 1}, Vec2<int>{0, 0}, false, 0, image));
	view->setViewMode(TileViewMode::Strategy);
	r.reset();
	for (int i = 0; i < 9; i++)
		view->renderCity(r);
	// Nine renders move the animation on by only one frame, yet the portal is drawn in each of
	// them.
	EXPECT_EQ(view->portalFrame, 1);
	size_t portalDraws = 0;
	for (const auto &call : r.calls)
		portalDraws += call.kind == Rec::Kind::Draw && call.image == image ? 1 : 0;
	EXPECT_EQ(portalDraws, 9u);
}

} // namespace
} // namespace Vantorel
