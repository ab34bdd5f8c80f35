// The tile view's camera: the transforms both ways, the screen offset, scrolling per frame,
// the clamped centre and selection, and the keys, pointer and touch that move them.
#include "framework/event.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/tileview/tileview.h"
#include "support/logcapture.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{
namespace
{

// With these sizes one tile along x is drawn 32 pixels right and 16 down, one along y 32 left and
// 16 down, and one level up 16 pixels higher.
constexpr Vec3<int> Iso{64, 32, 16};
constexpr Vec2<int> Strat{8, 8};

// The empty render is enough to make the view constructible, and centre() gives the tests the
// protected camera position that the event and update calls change.
class PlainTileView : public TileView
{
  public:
	PlainTileView(TileMap &map, TileViewMode mode, Vec2<int> display = {640, 480})
	    : TileView(map, Iso, Strat, mode, display)
	{
	}
	void render() override {}
	Vec3<float> centre() const { return centerPos; }
};

// The default x and y sizes differ, so a clamp that mixed up the two axes would give a different
// result.
std::unique_ptr<TileMap> smallMap(Vec3<int> size = {10, 12, 4})
{
	return std::make_unique<TileMap>(size, Vec3<float>{1, 1, 1}, Vec3<int>{1, 1, 1},
	                                 std::vector<std::set<TileObject::Type>>{{TileObject::Type::Scenery}});
}

// The event must outlive the call it is passed to; the tests pass key(...).get() directly, and the
// temporary lives until the end of that statement.
std::unique_ptr<KeyboardEvent> key(EventType type, int code)
{
	auto e = std::make_unique<KeyboardEvent>(type);
	e->keyboard().keyCode = code;
	return e;
}

TEST(TileTransforms, IntegerForwardTransformsTruncateEachHalf)
{
	struct Case
	{
		Vec3<int> tile;
		TileViewMode mode;
		Vec3<int> iso;
		Vec2<int> expected;
	};
	// In the odd-width case, halving the difference in one go would give 63/2 = 31 instead of 32.
	// The strategy case ignores the level: (3, 5, 2) is just 3·8 and 5·8.
	const Case cases[] = {
	    {{1, 0, 0}, TileViewMode::Isometric, Iso, {32, 16}},
	    {{0, 1, 0}, TileViewMode::Isometric, Iso, {-32, 16}},
	    {{0, 0, 1}, TileViewMode::Isometric, Iso, {0, -16}},
	    // An odd width: 63·2/2 − 63·1/2 = 63 − 31.
	    {{2, 1, 0}, TileViewMode::Isometric, {63, 32, 16}, {32, 48}},
	    {{3, 5, 2}, TileViewMode::Strategy, Iso, {24, 40}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(tileToScreenInt(c.tile, c.mode, c.iso, Strat), c.expected)
		    << c.tile.x << "," << c.tile.y << "," << c.tile.z;
}

TEST(TileTransforms, FloatTransformsRoundTrip)
{
	for (auto mode : {TileViewMode::Isometric, TileViewMode::Strategy})
		for (Vec3<float> p : {Vec3<float>{1.5f, 2.25f, 0}, Vec3<float>{7, 3, 2}, Vec3<float>{0.5f, 9.5f, 1}})
		{
			const auto s = tileToScreenFloat(p, mode, Iso, Strat);
			// A screen position doesn't tell which level it came from, so the inverse has to be
			// given z and hands it back untouched; hence the exact comparison of z below and the
			// tolerance for x and y.
			const auto back = screenToTileFloat(s, p.z, mode, Iso, Strat);
			EXPECT_NEAR(back.x, p.x, 1e-4);
			EXPECT_NEAR(back.y, p.y, 1e-4);
			EXPECT_EQ(back.z, p.z);
		}
	EXPECT_EQ(tileToScreenFloat({1, 0, 0}, TileViewMode::Isometric, Iso, Strat), (Vec2<float>{32, 16}));
}

// The inverse takes a = x/32 and b = y/16, then (b + a)/2 and (b − a)/2, and every one of these
// divisions drops its fraction. In the last case y is (1 − 2)/2 = −1/2, which becomes 0.
TEST(TileTransforms, IntegerInverseTruncatesTowardZero)
{
	// (−40, 10): a = −40/32 = −1, b = 10/16 = 0: x = (−1 + 0)/2 = 0 (flooring would give −1),
	// y = (0 + 1)/2 = 0.
	EXPECT_EQ(screenToTileInt({-40, 10}, 0, TileViewMode::Isometric, Iso, Strat), (Vec3<int>{0, 0, 0}));
	// −9/8 truncates to −1 and −7/8 to 0, where flooring would give −2 and −1. The tile at 0
	// therefore also takes in the seven pixels before it.
	EXPECT_EQ(screenToTileInt({-9, -9}, 0, TileViewMode::Strategy, Iso, Strat), (Vec3<int>{-1, -1, 0}));
	EXPECT_EQ(screenToTileInt({-7, -7}, 0, TileViewMode::Strategy, Iso, Strat), (Vec3<int>{0, 0, 0}));
	// The level lifts the screen position: (64, 0) at z 1 is a = 2, b = 16/16 = 1.
	EXPECT_EQ(screenToTileInt({64, 0}, 1, TileViewMode::Isometric, Iso, Strat), (Vec3<int>{1, 0, 1}));
}

TEST(TileTransforms, AnInvalidModeLogsAndGivesTheOrigin)
{
	TestSupport::LogCapture log;
	const auto bad = static_cast<TileViewMode>(7);
	EXPECT_EQ(tileToScreenInt({3, 3, 3}, bad, Iso, Strat), (Vec2<int>{0, 0}));
	// The level passed in survives an invalid mode; x and y alone fall back to 0.
	EXPECT_EQ(screenToTileFloat({5, 5}, 2.0f, bad, Iso, Strat), (Vec3<float>{0, 0, 2}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid view mode"));
}

TEST(TileView, TheCentreLandsInTheMiddleOfTheScreen)
{
	auto map = smallMap();
	PlainTileView view(*map, TileViewMode::Isometric);
	view.setScreenCenterTile(Vec3<float>{4, 4, 0});
	// The middle of the default 640 by 480 display is (320, 240).
	EXPECT_EQ(view.tileToOffsetScreenCoords(Vec3<int>{4, 4, 0}), (Vec2<int>{320, 240}));
	EXPECT_EQ(view.offsetScreenToTileCoords({320, 240}, 0), (Vec3<int>{4, 4, 0}));
	view.setViewMode(TileViewMode::Strategy);
	// The change of mode keeps the centre tile, so its neighbour along x lies one 8-pixel strategy
	// tile to the right: 320 + 8.
	EXPECT_EQ(view.tileToOffsetScreenCoords(Vec3<int>{5, 4, 0}), (Vec2<int>{328, 240}));
}

TEST(TileView, TheCentreIsClampedToTheMapSizeAndTheVec2FormSetsLevelOne)
{
	auto map = smallMap({10, 12, 4});
	PlainTileView view(*map, TileViewMode::Isometric);
	view.setScreenCenterTile(Vec3<float>{-5, 3, 0});
	EXPECT_EQ(view.centre(), (Vec3<float>{0, 3, 0}));
	// The centre may reach the map size itself, one past the last tile: 20 becomes 10 on a map 10
	// wide.
	view.setScreenCenterTile(Vec3<float>{20, 30, 9});
	EXPECT_EQ(view.centre(), (Vec3<float>{10, 12, 4}));
	view.setScreenCenterTile(Vec2<float>{2, 2});
	EXPECT_EQ(view.centre(), (Vec3<float>{2, 2, 1}));
	// Unlike the centre, the selection has to be an existing tile, so 40 becomes 11 on a map 12
	// deep.
	view.setSelectedTilePosition({-1, 40, 3});
	EXPECT_EQ(view.getSelectedTilePosition(), (Vec3<int>{0, 11, 3}));
}

TEST(TileView, ScrollingMovesByTheSpeedEveryFrame)
{
	struct Case
	{
		TileViewMode mode;
		std::vector<int> keys;
		Vec2<float> moved;
	};
	const Case cases[] = {
	    // Up and Left together: x by −1.0, y by 0.
	    {TileViewMode::Isometric, {SDLK_UP, SDLK_LEFT}, {-1.0f, 0.0f}},
	    {TileViewMode::Isometric, {SDLK_DOWN}, {0.5f, 0.5f}},
	    {TileViewMode::Isometric, {SDLK_d}, {0.5f, -0.5f}},
	    {TileViewMode::Strategy, {SDLK_LEFT, SDLK_s}, {-2.0f, 2.0f}},
	};
	for (const auto &c : cases)
	{
		auto map = smallMap({20, 20, 4});
		PlainTileView view(*map, c.mode);
		// Two frames move the centre by at most 4 tiles, so a start at 10 on a map of 20 keeps the
		// clamp out of the result.
		view.setScreenCenterTile(Vec3<float>{10, 10, 1});
		// No KeyUp follows, so the keys count as held and a second update scrolls again without a
		// new event.
		for (int k : c.keys)
			view.eventOccurred(key(EventType::KeyDown, k).get());
		view.update();
		EXPECT_FLOAT_EQ(view.centre().x, 10 + c.moved.x);
		EXPECT_FLOAT_EQ(view.centre().y, 10 + c.moved.y);
		view.update();
		EXPECT_FLOAT_EQ(view.centre().x, 10 + 2 * c.moved.x);
		// Releasing the keys (or a pause) stops the scroll.
		view.pause();
		view.update();
		EXPECT_FLOAT_EQ(view.centre().x, 10 + 2 * c.moved.x);
	}
}

TEST(TileView, DebugKeysMoveTheSelectionInsteadOfScrolling)
{
	auto map = smallMap({10, 12, 4});
	PlainTileView view(*map, TileViewMode::Isometric);
	view.setScreenCenterTile(Vec3<float>{5, 5, 1});
	// The capture has to exist before F1 is pressed, or the warning would be missed.
	TestSupport::LogCapture log;
	view.eventOccurred(key(EventType::KeyDown, SDLK_F1).get());
	EXPECT_TRUE(view.debugHotkeys);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "DEBUG MODE true"));
	// a at x = 0 neither moves the selection nor scrolls.
	view.eventOccurred(key(EventType::KeyDown, SDLK_a).get());
	EXPECT_FALSE(view.scrollLeft);
	EXPECT_EQ(view.getSelectedTilePosition(), (Vec3<int>{0, 0, 0}));
	// With debug keys on, d, s and r raise x, y and z of the selection by one, and f lowers z
	// again.
	view.eventOccurred(key(EventType::KeyDown, SDLK_d).get());
	view.eventOccurred(key(EventType::KeyDown, SDLK_s).get());
	view.eventOccurred(key(EventType::KeyDown, SDLK_r).get());
	EXPECT_EQ(view.getSelectedTilePosition(), (Vec3<int>{1, 1, 1}));
	view.eventOccurred(key(EventType::KeyDown, SDLK_f).get());
	EXPECT_EQ(view.getSelectedTilePosition(), (Vec3<int>{1, 1, 0}));
	// A scroll flag set by one of the keys above would move the centre here.
	view.update();
	EXPECT_EQ(view.centre(), (Vec3<float>{5, 5, 1}));
}

TEST(TileView, ThePointerOnTheEdgeScrollsOnlyWithEdgeScrollingOn)
{
	auto map = smallMap({20, 20, 4});
	PlainTileView view(*map, TileViewMode::Strategy);
	view.setScreenCenterTile(Vec3<float>{10, 10, 1});
	auto move = [&](int x, int y) {
		MouseEvent e(EventType::MouseMove);
		e.mouse().x = x;
		e.mouse().y = y;
		view.eventOccurred(&e);
	};
	view.autoScroll = false;
	// On a display 480 high, y 479 is the last row, so this one position touches the left and the
	// bottom edge together.
	move(0, 479);
	EXPECT_FALSE(view.autoScrollLeft);
	EXPECT_FALSE(view.autoScrollDown);
	view.autoScroll = true;
	move(0, 479);
	EXPECT_TRUE(view.autoScrollLeft);
	EXPECT_TRUE(view.autoScrollDown);
	EXPECT_FALSE(view.autoScrollRight);
	view.update();
	// Both edge flags act in the same frame at the strategy speed of 2: x is 10 − 2 and y is 10 +
	// 2.
	EXPECT_EQ(view.centre(), (Vec3<float>{8, 12, 1}));
	// A pause keeps the edge flags; the next move away clears them.
	view.pause();
	EXPECT_TRUE(view.autoScrollLeft);
	move(300, 200);
	EXPECT_FALSE(view.autoScrollLeft);
}

TEST(TileView, TheMapFollowsAPrimaryFinger)
{
	auto map = smallMap({20, 20, 4});
	PlainTileView view(*map, TileViewMode::Isometric);
	view.setScreenCenterTile(Vec3<float>{10, 10, 1});
	// The same event is sent twice with nothing but isPrimary changed, so that flag alone decides
	// whether the map moves.
	FingerEvent e(EventType::FingerMove);
	// A move of 64 by 32 pixels is what two tiles along x cover on the screen (2·32 and 2·16),
	// which is why the centre shifts by 2 in x and not at all in y.
	e.finger().deltaX = 64;
	e.finger().deltaY = 32;
	e.finger().isPrimary = false;
	view.eventOccurred(&e);
	EXPECT_EQ(view.centre(), (Vec3<float>{10, 10, 1}));
	e.finger().isPrimary = true;
	view.eventOccurred(&e);
	// a = 1, b = 1: the centre moves by (b + a, b − a) = (2, 0) against the finger.
	EXPECT_EQ(view.centre(), (Vec3<float>{8, 10, 1}));
}

} // namespace
} // namespace Vantorel
