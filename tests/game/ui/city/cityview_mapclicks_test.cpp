// Clicks on the city map under Xvfb, as the player makes them: a small city whose parts and
// vehicles have solid voxels, clicked at the screen point of what is meant, with the modifier
// keys held down through the real stage stack.
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/cityview.h"
#include "support/city_text.h"
#include "support/screen_harness.h"
#include "support/tilemap_voxels.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel
{
namespace
{
using TestSupport::ScreenHarness;

// Button numbers as SDL counts them, not the bit masks of the press decision, where the right
// button is 4.
constexpr int Left = 1, Right = 3;

// Each test gets its own city and harness. Vehicles and the selection are put in place before
// pushedView opens the screen, then clickAt sends the input, and the result is read from the
// vehicles' missions, the log or the top stage.
class CityMapClicksTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		// The skip leaves SetUp at once and the test body does not run, but TearDown still does,
		// with harness null.
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>();
		// Ground on level 0, building A in the north-west corner on level 1 and a column of three
		// parts at (5, 5) on levels 1 to 3, with empty sky up to level 7.
		std::string ground, building, column, sky;
		for (int y = 0; y < 9; y++)
		{
			ground += "#########\n";
			// Row 0 holds A at x 0 and 1 and one more part at x 5; row 5 holds the foot of the
			// column.
			building += y == 0 ? "AA...#...\n" : (y == 5 ? ".....#...\n" : ".........\n");
			column += y == 5 ? ".....#...\n" : ".........\n";
			sky += ".........\n";
		}
		// The place in the list is the level: passing column twice gives levels 2 and 3, and the
		// four skies are levels 4 to 7.
		text = TestSupport::cityFromText({ground, building, column, column, sky, sky, sky, sky});
		state = text.state;
		state->current_city = StateRef<City>(state.get(), text.city->id);
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN"})
		{
			auto org = std::make_shared<Organisation>();
			org->name = id;
			state->organisations[id] = org;
		}
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		state->getAliensRef() = StateRef<Organisation>(state.get(), "ORG_ALIEN");
		// The parts need solid voxels for a click to hit them. The image offset {32, 16} is half
		// the 64 by 32 sprite.
		for (auto &[id, type] : state->scenery_tile_types)
		{
			type->sprite = std::make_shared<RGBImage>(Vec2<unsigned>{64u, 32u}, Colour(40, 160, 40, 255));
			type->strategySprite = std::make_shared<RGBImage>(Vec2<unsigned>{8u, 8u}, Colour(40, 160, 40, 255));
			type->imageOffset = {32, 16};
			type->voxelMap = TestSupport::solidVoxels(cityVoxelMapSize());
		}
		auto flyer = std::make_shared<VehicleType>();
		flyer->type = VehicleType::Type::Flying;
		flyer->name = "Flyer";
		flyer->top_speed = 36;
		flyer->health = 100;
		// The size and both voxel maps are entered under the same key, 0.0f, and the one-tile size
		// goes with a list of one voxel map.
		flyer->size[0.0f] = {1, 1, 1};
		flyer->voxelMaps[0.0f] = {TestSupport::solidVoxels(cityVoxelMapSize())};
		flyer->voxelMapsLOS[0.0f] = flyer->voxelMaps[0.0f];
		state->vehicle_types["VEHICLETYPE_FLYER"] = flyer;
		// The middle of the nine by nine map, so that the points the tests click are near the
		// middle of the view.
		text.city->cityViewScreenCenter = {4.5f, 4.5f, 1.0f};
	}
	// Members are destroyed in reverse order of declaration, which would leave the harness, and
	// the views on its stack, until after text and state. The reset makes it go first.
	void TearDown() override { harness.reset(); }

	// A flyer of the owner on the map at the position, flying low.
	sp<Vehicle> onMap(const UString &owner, Vec3<float> position)
	{
		auto v = text.city->createVehicle(*state, {state.get(), "VEHICLETYPE_FLYER"}, {state.get(), owner});
		v->altitude = Vehicle::Altitude::Low;
		v->position = position;
		v->goalPosition = position;
		text.city->map->addObjectToMap(*state, v);
		return v;
	}
	StateRef<Vehicle> ref(const sp<Vehicle> &v) { return StateRef<Vehicle>(state.get(), v); }
	std::shared_ptr<CityView> pushedView(int tab)
	{
		auto view = std::make_shared<CityView>(state);
		harness->push(view);
		view->setSelectedTab(tab);
		harness->step(2);
		return view;
	}
	// Clicks the screen point where the map position is drawn, with the keys held meanwhile.
	void clickAt(const std::shared_ptr<CityView> &view, Vec3<float> position, int button,
	             std::initializer_list<SDL_Keycode> held = {})
	{
		// The step after the key presses lets the view take the modifiers before the click
		// arrives. The keys are released only after the click has had its own step, and the last
		// step takes in the releases, so no modifier is left over for a later click.
		for (auto key : held)
			harness->keyDown(key);
		harness->step();
		// Worked out after the step above, so that it fits the view as it stands when the click is
		// made.
		const Vec2<float> at = view->tileToOffsetScreenCoords(position);
		harness->click(static_cast<int>(at.x), static_cast<int>(at.y), button);
		harness->step();
		for (auto key : held)
			harness->keyUp(key);
		harness->step();
	}
	// Gives the target of the first GotoLocation mission; an empty result means that the vehicle
	// was given no move order.
	static std::optional<Vec3<int>> gotoTarget(const Vehicle &v)
	{
		for (const auto &m : v.missions)
			if (m.type == VehicleMission::MissionType::GotoLocation)
				return m.targetLocation;
		return std::nullopt;
	}
	size_t warningsWith(const std::string &textPart) const
	{
		// Counts records, not occurrences: the comparison adds 0 or 1, so a record holding the
		// text twice counts once. Tests clear the log before the click to leave out earlier
		// warnings.
		size_t n = 0;
		for (const auto &r : ScreenHarness::log().records())
			n += r.level == LogLevel::Warning && r.text.find(textPart) != std::string::npos;
		return n;
	}

	std::unique_ptr<ScreenHarness> harness;
	TestSupport::TextCity text;
	std::shared_ptr<GameState> state;
};

TEST_F(CityMapClicksTest, AShiftRightClickOnTheGroundMovesThePlayersVehiclesAsAGroupAndNoOtherOwnersVehicle)
{
	auto alien = onMap("ORG_ALIEN", {1.5f, 7.5f, 3.5f});
	auto first = onMap("ORG_PLAYER", {2.5f, 7.5f, 3.5f});
	auto second = onMap("ORG_PLAYER", {3.5f, 7.5f, 3.5f});
	// A saved selection may hold another owner's vehicle first.
	text.city->cityViewSelectedOwnedVehicles = {ref(alien), ref(first), ref(second)};
	auto view = pushedView(1);
	ScreenHarness::log().clear();
	clickAt(view, {6.5f, 6.5f, 1.0f}, Right, {SDLK_LSHIFT});
	// The first of the player's vehicles goes to the point itself, the next beside it.
	const auto lead = gotoTarget(*first), next = gotoTarget(*second);
	ASSERT_TRUE(lead);
	ASSERT_TRUE(next);
	// The click at (6.5, 6.5) lies in tile (6, 6), but the height is the vehicle's flying altitude
	// and not the level of the clicked ground.
	EXPECT_EQ(*lead, (Vec3<int>{6, 6, static_cast<int>(Vehicle::Altitude::Low)}));
	EXPECT_NE(*next, *lead) << "the second vehicle takes a formation tile";
	EXPECT_LE(std::abs(next->x - 6), 2);
	EXPECT_LE(std::abs(next->y - 6), 2);
	EXPECT_FALSE(gotoTarget(*alien)) << "another owner's vehicle is not moved";
	// One warning for the one foreign vehicle among the three selected.
	EXPECT_EQ(warningsWith("is not the player's"), 1u);
}

// With Shift and Alt the vehicle decision is None, so the click goes on to the point decision,
// where a right click with Shift is a move. With Shift alone the same click would order a follow,
// which the closing loop rules out.
TEST_F(CityMapClicksTest, ShiftAltOnAVehicleLeavesItAloneAndMovesTheSelectionToThePoint)
{
	auto own = onMap("ORG_PLAYER", {1.5f, 7.5f, 3.5f});
	auto other = onMap("ORG_ALIEN", {6.5f, 3.5f, 3.5f});
	text.city->cityViewSelectedOwnedVehicles = {ref(own)};
	auto view = pushedView(1);
	clickAt(view, other->position, Right, {SDLK_LSHIFT, SDLK_LALT});
	const auto target = gotoTarget(*own);
	ASSERT_TRUE(target) << "the click reached the point orders";
	// The tile is the clicked vehicle's own. The line of sight drops equally on all three axes, so
	// from (6.5, 3.5, 3.5) it would meet the ground's top at about (4, 1), a different tile.
	EXPECT_EQ(target->x, 6);
	EXPECT_EQ(target->y, 3);
	for (const auto &m : own->missions)
		EXPECT_NE(m.type, VehicleMission::MissionType::FollowVehicle);
}

TEST_F(CityMapClicksTest, AClickOnScenerySpellsItOutAndLogsTheVehicleBehindIt)
{
	// On the screen the column's top part (5, 5, 3) lies in front of a vehicle at (4.5, 4.5, 2.5).
	auto hidden = onMap("ORG_ALIEN", {4.5f, 4.5f, 2.5f});
	hidden->name = "Hidden";
	auto view = pushedView(1);
	ScreenHarness::log().clear();
	// The vehicle's point and (5, 5, 3) differ by 0.5 on each axis, so they share one screen point
	// and the column's part is hit first.
	clickAt(view, hidden->position, Left);
	const auto top = text.partAt({5, 5, 3});
	const auto below = text.partAt({5, 5, 2});
	ASSERT_TRUE(top && below);
	// The whole text, logged after each of the three columns of the scan.
	EXPECT_EQ(warningsWith(format("CLICKED OK SCENERY {0} at {{5,5,3}} BUILDING ", top->type.id)), 3u);
	// A general part: type codes 0, no road, hill or tube joins.
	const auto &type = *top->type;
	// The literal 0 after "Type [" below holds only for a general part, so the test stops here for
	// another type.
	ASSERT_EQ(type.tile_type, SceneryTileType::TileType::General);
	EXPECT_EQ(warningsWith(format("\nHt [{0}] Con [{1}] Type [0|{2}|{3}] Road [0000] Hill [0000] Tube [000000]",
	                              type.height, type.constitution, static_cast<int>(type.road_type),
	                              static_cast<int>(type.walk_mode))),
	          3u);
	// The text gives an offset from the clicked part: (5, 5, 3) plus (0, 0, -1) is (5, 5, 2), the
	// part held in below. The first of the three texts is logged before that find, hence 2 and not
	// 3.
	EXPECT_EQ(warningsWith(format("\nActually supported by {0} at 0 0 -1", below->type.id)), 2u)
	    << "the part below holds it: it is found in the middle column, and the last text repeats it";
	EXPECT_EQ(warningsWith("SECONDARY CLICK ON VEHICLE Hidden at"), 1u);
}

TEST_F(CityMapClicksTest, InManualControlALeftClickOnAShotInFlightFiresAtTheShot)
{
	auto own = onMap("ORG_PLAYER", {1.5f, 7.5f, 3.5f});
	auto enemy = onMap("ORG_ALIEN", {7.5f, 1.5f, 3.5f});
	auto shot = std::make_shared<Projectile>();
	shot->position = {3.5f, 3.5f, 5.5f};
	shot->firerVehicle = ref(enemy);
	shot->voxelMapLof = TestSupport::solidVoxels(cityVoxelMapSize());
	shot->voxelMapLos = shot->voxelMapLof;
	// The shot is entered both in the city's set of projectiles and in the tile map.
	text.city->projectiles.insert(shot);
	text.city->map->addObjectToMap(shot);
	text.city->cityViewSelectedOwnedVehicles = {ref(own)};
	auto view = pushedView(1);
	// The n key enters manual control only in the non-classic scheme, so the assertion below also
	// stops the test if the classic controls are on.
	harness->press(SDLK_n);
	harness->step();
	ASSERT_EQ(view->getSelectionState(), CitySelectionState::ManualControl);
	ScreenHarness::log().clear();
	clickAt(view, shot->position, Left);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Info, "CLICKED PROJECTILE"));
	EXPECT_TRUE(own->manualFire);
	EXPECT_EQ(own->manualFirePosition, shot->position) << "at the shot, not at the ground under it";
}

TEST_F(CityMapClicksTest, ClickingABuildingOpensItsScreenOrItsBasesScreen)
{
	auto view = pushedView(0);
	// The middle of A's part in tile (0, 0) on level 1; both clicks use it, so only the button and
	// the base differ.
	const Vec3<float> part{0.5f, 0.5f, 1.5f};
	clickAt(view, part, Right);
	auto screen = harness->stepUntilTop<BuildingScreen>(5);
	ASSERT_TRUE(screen) << "a right click opens the building screen";
	EXPECT_EQ(view->lastScreenRequest()->building.id, "BUILDING_A");
	// The building screen has to go before the second click, which would otherwise reach that
	// screen instead of the map.
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop));
	harness->step(2);
	ASSERT_EQ(harness->top(), view);

	// The player's base there: a left click opens its base screen.
	auto base = std::make_shared<Base>();
	base->name = "Base A";
	// Base and building refer to each other, and the building's reference carries the id "BASE_A",
	// which must match the key in player_bases to be found.
	base->building = StateRef<Building>(state.get(), text.building('A'));
	state->player_bases["BASE_A"] = base;
	text.building('A')->base = StateRef<Base>(state.get(), "BASE_A");
	text.building('A')->owner = state->getPlayer();
	clickAt(view, part, Left);
	EXPECT_TRUE(harness->stepUntilTop<BaseScreen>(5)) << "a left click opens the base screen";
	EXPECT_EQ(state->current_base.id, "BASE_A");
}

} // namespace
} // namespace Vantorel
