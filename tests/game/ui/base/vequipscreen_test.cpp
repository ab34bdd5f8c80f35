// The vehicle equipment screen: the stock rules without a window, then under Xvfb fitting a
// weapon to a craft by dragging it from the base's stock and lifting it back.
#include "forms/form.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/components/equipmentpaperdoll.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::ScreenHarness;
using S = EquipmentSlotType;
using User = VEquipmentType::User;

// Corners are in slot units and the far corner is exclusive: (0,0)-(2,2) covers columns 0 and 1,
// so the next slot can start at x = 2 without overlapping.
EquipmentLayoutCell slot(S type, int x0, int y0, int x1, int y1)
{
	EquipmentLayoutCell cell;
	cell.type = type;
	cell.bounds = {{x0, y0}, {x1, y1}};
	return cell;
}

// A craft parked in the player's base, with an engine slot, two weapon slots and a general
// slot; air and ground guns, an engine, a passenger module and an unresearched alien gun.
class VEquipWorld
{
  public:
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	sp<Base> base;
	sp<Vehicle> craft;

	void build()
	{
		state->organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state->player = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		auto building = std::make_shared<Building>();
		state->buildings["BUILDING_BASE"] = building;
		base = std::make_shared<Base>();
		// References are made from the raw state pointer and an id, so the id here must match the
		// key the object is stored under. Base and building refer to each other, which is how a
		// vehicle in the building can be traced back to its base.
		base->building = StateRef<Building>(state.get(), "BUILDING_BASE");
		state->player_bases["BASE_1"] = base;
		building->base = StateRef<Base>(state.get(), "BASE_1");

		auto type = std::make_shared<VehicleType>();
		type->name = "Hawk";
		type->type = VehicleType::Type::Flying;
		type->passengers = 2;
		// The top row holds the engine at x 0 to 2 and the weapons at 2 to 4 and 4 to 6, with a
		// general strip 6 wide below. The tests' positions (2,0), (4,0) and (0,2) are the top-left
		// corners of these slots, so moving a slot means changing them too.
		type->equipment_layout_slots = {slot(S::VehicleEngine, 0, 0, 2, 2), slot(S::VehicleWeapon, 2, 0, 4, 2),
		                                slot(S::VehicleWeapon, 4, 0, 6, 2), slot(S::VehicleGeneral, 0, 2, 6, 4)};
		type->equip_icon_big = std::make_shared<RGBImage>(Vec2<unsigned>{40, 30}, Colour(90, 90, 200, 255));
		state->vehicle_types["VEHICLETYPE_HAWK"] = type;
		craft = std::make_shared<Vehicle>();
		craft->name = "Hawk 1";
		craft->type = StateRef<VehicleType>(state.get(), "VEHICLETYPE_HAWK");
		craft->owner = state->player;
		craft->currentBuilding = StateRef<Building>(state.get(), "BUILDING_BASE");
		state->vehicles["VEHICLE_1"] = craft;

		add("VEQUIPMENTTYPE_AIRGUN", S::VehicleWeapon, {2, 2}, {User::Air}, Colour(250, 60, 60, 255));
		add("VEQUIPMENTTYPE_CANNON", S::VehicleWeapon, {2, 2}, {User::Ground}, Colour(60, 250, 60, 255));
		add("VEQUIPMENTTYPE_ENGINE", S::VehicleEngine, {2, 2}, {User::Air, User::Ground}, Colour(60, 60, 250, 255));
		// With the 2 places of the craft's own type, these 6 give the total of 8 that the
		// passenger test starts from.
		add("VEQUIPMENTTYPE_MODULE", S::VehicleGeneral, {2, 2}, {User::Air}, Colour(250, 250, 60, 255))->passengers = 6;
		auto alien = add("VEQUIPMENTTYPE_ALIENGUN", S::VehicleWeapon, {2, 2}, {User::Air}, Colour(250, 60, 250, 255));
		state->research.topics["RESEARCHTOPIC_ALIEN"] = std::make_shared<ResearchTopic>();
		// The topic asks for 100 hours and no progress is put into it, so the gun that depends on
		// it counts as not researched.
		state->research.topics["RESEARCHTOPIC_ALIEN"]->man_hours = 100;
		alien->research_dependency.topics = {StateRef<ResearchTopic>(state.get(), "RESEARCHTOPIC_ALIEN")};
	}

	// Registers an equipment type under its id and returns it, so a caller can set further fields.
	// The size is in slots and the sprite has 16 pixels for each: a 2 by 2 item gets a 32 by 32
	// image in one flat colour, which lets the screen tests recognise it by a single pixel. The id
	// also serves as the name, and that is the text the stats panel is checked for.
	sp<VEquipmentType> add(const UString &id, S kind, Vec2<int> size, std::set<User> users, Colour colour)
	{
		auto type = std::make_shared<VEquipmentType>();
		type->id = id;
		type->name = id;
		type->type = kind;
		type->users = std::move(users);
		type->equipscreen_size = size;
		type->equipscreen_sprite = std::make_shared<RGBImage>(
		    Vec2<unsigned>{static_cast<unsigned>(size.x * 16), static_cast<unsigned>(size.y * 16)}, colour);
		state->vehicle_equipment[id] = type;
		return type;
	}
	StateRef<VEquipmentType> ref(const UString &id) { return {state.get(), id}; }
	StateRef<Base> baseRef() { return {state.get(), "BASE_1"}; }
	// Hands out a reference to the count, so the tests use the same call to set the stock and to
	// read it after a move.
	unsigned int &stock(const UString &id) { return base->inventoryVehicleEquipment[id]; }
};

class VEquipRules : public ::testing::Test, public VEquipWorld
{
  protected:
	void SetUp() override
	{
		// A fatal failure here makes the framework pass over the test body, so no rule is tested
		// with options that failed to parse.
		ASSERT_FALSE(TestSupport::parseTestOptions());
		build();
	}
};

TEST_F(VEquipRules, StockRowShowsOneCategoryForTheVehiclesKind)
{
	for (const auto &id : {"VEQUIPMENTTYPE_AIRGUN", "VEQUIPMENTTYPE_CANNON", "VEQUIPMENTTYPE_ENGINE"})
		stock(id) = 2;
	// No equipment type is registered under this id, though 4 are in stock. The exact lists
	// expected below would fail if it were shown.
	stock("VEQUIPMENTTYPE_GONE") = 4;
	stock("VEQUIPMENTTYPE_MODULE") = 0;
	// Reduces the listing to its ids in the order returned, so the comparisons below check content
	// and order together.
	auto ids = [&](S kind, User user) {
		std::vector<UString> result;
		for (const auto &entry : listVehicleStock(*state, *base, kind, user))
			result.push_back(entry.type.id);
		return result;
	};
	EXPECT_EQ(ids(S::VehicleWeapon, User::Air), (std::vector<UString>{"VEQUIPMENTTYPE_AIRGUN"}));
	EXPECT_EQ(ids(S::VehicleWeapon, User::Ground), (std::vector<UString>{"VEQUIPMENTTYPE_CANNON"}));
	// The engine names both kinds of user, so it is listed for a ground vehicle as well.
	EXPECT_EQ(ids(S::VehicleEngine, User::Ground), (std::vector<UString>{"VEQUIPMENTTYPE_ENGINE"}));
	// The module suits both this category and an air user, so its count of zero is the one thing
	// that keeps it out.
	EXPECT_TRUE(ids(S::VehicleGeneral, User::Air).empty()) << "an empty count is not shown";

	struct Case
	{
		VehicleType::Type kind;
		User user;
	};
	for (const auto &c : {Case{VehicleType::Type::Flying, User::Air}, Case{VehicleType::Type::UFO, User::Air},
	                      Case{VehicleType::Type::Road, User::Ground}, Case{VehicleType::Type::ATV, User::Ground}})
	{
		// Changes the type object that the craft refers to. Nothing restores it, because each test
		// builds its own world.
		craft->type->type = c.kind;
		EXPECT_EQ(vehicleStockUser(*craft), c.user);
	}
	EXPECT_EQ(vehicleBase(*craft).id, "BASE_1");
	// The base is found through the building the vehicle is in, so a vehicle outside any building
	// has none.
	craft->currentBuilding.clear();
	EXPECT_FALSE(vehicleBase(*craft));
}

TEST_F(VEquipRules, FittingAndLiftingMoveItemsBetweenStockAndVehicle)
{
	stock("VEQUIPMENTTYPE_AIRGUN") = 1;
	EXPECT_EQ(fitVehicleEquipment(*state, *craft, Vec2<int>{2, 0}, ref("VEQUIPMENTTYPE_AIRGUN"), baseRef()),
	          VEquipMove::Done);
	ASSERT_EQ(craft->equipment.size(), 1u);
	EXPECT_EQ(stock("VEQUIPMENTTYPE_AIRGUN"), 0u);

	// None left: nothing is made from nothing.
	LogCapture log;
	// The place at (4,0) is free and the type is allowed, so the empty stock is the sole ground
	// for refusal. The craft must keep its one gun and the count must stay at 0, not wrap below
	// it, since it is unsigned.
	EXPECT_EQ(fitVehicleEquipment(*state, *craft, Vec2<int>{4, 0}, ref("VEQUIPMENTTYPE_AIRGUN"), baseRef()),
	          VEquipMove::NoStock);
	EXPECT_EQ(craft->equipment.size(), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to equip item \"VEQUIPMENTTYPE_AIRGUN\" with zero inventory"));
	EXPECT_EQ(stock("VEQUIPMENTTYPE_AIRGUN"), 0u);

	EXPECT_EQ(liftVehicleEquipment(*state, *craft, craft->equipment.front(), baseRef()), VEquipMove::Done);
	EXPECT_TRUE(craft->equipment.empty());
	EXPECT_EQ(stock("VEQUIPMENTTYPE_AIRGUN"), 1u);

	// A taken place, an unresearched type, the first free place.
	stock("VEQUIPMENTTYPE_ALIENGUN") = 1;
	// The craft was emptied by the lift above, so (2,0) is free and the answer can come from the
	// research rule alone. A refused fit must not use up stock.
	EXPECT_EQ(fitVehicleEquipment(*state, *craft, Vec2<int>{2, 0}, ref("VEQUIPMENTTYPE_ALIENGUN"), baseRef()),
	          VEquipMove::NotResearched);
	EXPECT_EQ(stock("VEQUIPMENTTYPE_ALIENGUN"), 1u);
	// Without a position the fit picks a place itself. The engine slot at (0,0) is of another
	// type, so the first match for a gun is (2,0).
	EXPECT_EQ(fitVehicleEquipment(*state, *craft, std::nullopt, ref("VEQUIPMENTTYPE_AIRGUN"), baseRef()),
	          VEquipMove::Done);
	EXPECT_EQ(craft->equipment.front()->equippedPosition, (Vec2<int>{2, 0}));
	// The fit above used the last gun. One must be back in stock here, or the refusal could be for
	// lack of stock and not for the taken place.
	stock("VEQUIPMENTTYPE_AIRGUN") = 1;
	EXPECT_EQ(fitVehicleEquipment(*state, *craft, Vec2<int>{2, 0}, ref("VEQUIPMENTTYPE_AIRGUN"), baseRef()),
	          VEquipMove::DoesNotFit);
	EXPECT_EQ(stock("VEQUIPMENTTYPE_AIRGUN"), 1u);
}

TEST_F(VEquipRules, PassengerModuleInUseStaysFitted)
{
	stock("VEQUIPMENTTYPE_MODULE") = 1;
	ASSERT_EQ(fitVehicleEquipment(*state, *craft, Vec2<int>{0, 2}, ref("VEQUIPMENTTYPE_MODULE"), baseRef()),
	          VEquipMove::Done);
	// 2 places from the type plus 6 from the module.
	ASSERT_EQ(craft->getMaxPassengers(), 8);
	for (int i = 0; i < 4; i++)
	{
		auto agent = std::make_shared<Agent>();
		const UString id = "AGENT_" + std::to_string(i);
		// Each agent is stored under its id before the craft takes a reference to that id. The ids
		// differ, so the craft counts 4 separate passengers.
		state->agents[id] = agent;
		craft->currentAgents.insert(StateRef<Agent>(state.get(), id));
	}
	// 8 − 6 places leaves 2 for 4 passengers.
	EXPECT_EQ(liftVehicleEquipment(*state, *craft, craft->equipment.front(), baseRef()), VEquipMove::InUse);
	// A refused lift changes neither side: the module stays on the craft and the stock stays at 0.
	EXPECT_EQ(craft->equipment.size(), 1u);
	EXPECT_EQ(stock("VEQUIPMENTTYPE_MODULE"), 0u);
	// Still 8 places in all, 4 of them the module's: 8 − 4 leaves the 4 needed.
	state->vehicle_equipment["VEQUIPMENTTYPE_MODULE"]->passengers = 4;
	// Raising the craft's own places to 4 tests the exact limit: 4 remaining for 4 passengers is
	// enough, so the lift must go through.
	craft->type->passengers = 4;
	EXPECT_EQ(liftVehicleEquipment(*state, *craft, craft->equipment.front(), baseRef()), VEquipMove::Done);
	EXPECT_EQ(stock("VEQUIPMENTTYPE_MODULE"), 1u);
}

class VEquipScreenTest : public ::testing::Test, public VEquipWorld
{
  protected:
	void SetUp() override
	{
		// The skip returns from here at once, so without a display neither the harness nor the
		// world is built.
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>();
		build();
	}
	// Ends the harness while the game state is still alive. This also runs after a skipped set-up,
	// when the pointer is null and the reset does nothing.
	void TearDown() override { harness.reset(); }

	std::unique_ptr<ScreenHarness> harness;
};

TEST_F(VEquipScreenTest, FitsAWeaponToACraftByDraggingAndLiftsItBack)
{
	stock("VEQUIPMENTTYPE_AIRGUN") = 2;
	stock("VEQUIPMENTTYPE_CANNON") = 3;
	// The cast to the concrete class gives access to the getters for the stock row, the doll and
	// the dragged item.
	auto screen = std::dynamic_pointer_cast<VEquipScreen>(makeVEquipScreen(state, craft));
	harness->push(screen);
	harness->step(2);
	ASSERT_EQ(screen->getSelectedVehicle(), craft);
	EXPECT_EQ(screen->getHighlightedSlotType(), S::VehicleWeapon);
	EXPECT_EQ(screen->getPaperDoll()->getCurrentHighlightColour().a, 255);

	// Only the air gun suits a craft; it is drawn in the stock row.
	ASSERT_EQ(screen->getInventoryItems().size(), 1u);
	// The entry is copied, so the bounds and the type stay usable after the drag has changed the
	// stock row.
	const auto [bounds, type] = screen->getInventoryItems().front();
	EXPECT_EQ(type.id, "VEQUIPMENTTYPE_AIRGUN");
	const Vec2<int> from = (bounds.p0 + bounds.p1) / 2;
	EXPECT_EQ(harness->pixel(from.x, from.y), Colour(250, 60, 60, 255));

	// Dragged onto the second weapon slot.
	const auto doll = screen->getPaperDoll();
	// The pointer holds the item by its middle, so the same offset from the item's corner is added
	// to the slot's corner. For bounds 32 by 32 that is (16,16), which puts the item's top-left
	// corner, not the pointer, on slot (4,0).
	const Vec2<int> to = doll->getScreenPositionFromSlotPosition({4, 0}) + (from - bounds.p0);
	harness->moveMouse(from.x, from.y);
	harness->mouseDown(from.x, from.y);
	// The screen has to handle the press before the pointer moves on. The dragged item is checked
	// here because it exists only between press and release.
	harness->step();
	EXPECT_TRUE(screen->getDraggedEquipment());
	harness->moveMouse(to.x, to.y);
	harness->step();
	harness->mouseUp(to.x, to.y);
	harness->step(2);
	ASSERT_EQ(craft->equipment.size(), 1u);
	EXPECT_EQ(craft->equipment.front()->equippedPosition, (Vec2<int>{4, 0}));
	EXPECT_EQ(stock("VEQUIPMENTTYPE_AIRGUN"), 1u);
	// 12 pixels in from the corner lies well inside the 32 by 32 sprite.
	const auto fitted = doll->getScreenPositionFromSlotPosition({4, 0}) + Vec2<int>{12, 12};
	EXPECT_EQ(harness->pixel(fitted.x, fitted.y), Colour(250, 60, 60, 255)) << "the doll draws the fitted gun";

	// Pointing at it shows its figures; lifting it off and letting go beside the grid stocks it.
	harness->moveMouse(fitted.x, fitted.y);
	harness->step();
	auto stats = ScreenHarness::control<Form>(screen->getForm(), "VEHICLE_STATS_VIEW");
	EXPECT_EQ(ScreenHarness::control<Label>(stats, "ITEM_NAME")->getText(), "VEQUIPMENTTYPE_AIRGUN");
	harness->mouseDown(fitted.x, fitted.y);
	harness->step();
	harness->moveMouse(100, 420);
	harness->step();
	harness->mouseUp(100, 420);
	harness->step(2);
	EXPECT_TRUE(craft->equipment.empty());
	// One gun was left after the fit, and the lifted one makes 2 again.
	EXPECT_EQ(stock("VEQUIPMENTTYPE_AIRGUN"), 2u);

	// OK closes.
	harness->clickControl(ScreenHarness::control<Control>(screen->getForm(), "BUTTON_OK"));
	harness->step(2);
	EXPECT_NE(harness->top(), screen);
}

TEST_F(VEquipScreenTest, TheSheetShowsTheVehiclesNewFiguresRightAfterADropOrALift)
{
	stock("VEQUIPMENTTYPE_AIRGUN") = 2;
	// The gun weighs something, so that the craft's figures change with it.
	state->vehicle_equipment["VEQUIPMENTTYPE_AIRGUN"]->weight = 120;
	auto screen = std::dynamic_pointer_cast<VEquipScreen>(makeVEquipScreen(state, craft));
	harness->push(screen);
	harness->step(2);
	auto stats = ScreenHarness::control<Form>(screen->getForm(), "VEHICLE_STATS_VIEW");
	// Reads the label anew at each call. It also checks the caption beside it, so that a change in
	// the order of the rows shows up as such and not as a wrong weight.
	auto weight = [&] {
		EXPECT_EQ(ScreenHarness::control<Label>(stats, "LABEL_6_L")->getText(), "Weight");
		return ScreenHarness::control<Label>(stats, "LABEL_6_R")->getText();
	};
	// Taken before anything is fitted, as the reference for both later comparisons.
	const UString empty = weight();
	ASSERT_EQ(screen->getInventoryItems().size(), 1u);
	const auto [bounds, type] = screen->getInventoryItems().front();
	const Vec2<int> from = (bounds.p0 + bounds.p1) / 2;
	const auto doll = screen->getPaperDoll();
	const Vec2<int> to = doll->getScreenPositionFromSlotPosition({4, 0}) + (from - bounds.p0);
	harness->drag(from, to);
	ASSERT_EQ(craft->equipment.size(), 1u);
	// Without another move of the pointer: the vehicle as it is now, gun and all.
	EXPECT_EQ(weight(), format("{0}", craft->getWeight()));
	// Guards against a sheet that matches the craft merely because the gun's weight was never
	// counted.
	EXPECT_NE(weight(), empty);
	// Lifted off again and let go beside the grid: back to the bare craft's figures.
	harness->drag(to, {100, 420});
	ASSERT_TRUE(craft->equipment.empty());
	EXPECT_EQ(weight(), empty);
}

// A second vehicle whose type has no picture for the vehicle list (the Airtaxi's case) is
// listed by its name, shown, and picked by a click on it.
TEST_F(VEquipScreenTest, AVehicleWithoutAListPictureIsListedByNameAndCanBePicked)
{
	// Unlike the Hawk type, this one is given no icon, which is the condition under test.
	auto taxiType = std::make_shared<VehicleType>();
	taxiType->name = "Airtaxi";
	taxiType->type = VehicleType::Type::Flying;
	taxiType->equipment_layout_slots = {slot(S::VehicleEngine, 0, 0, 2, 2)};
	state->vehicle_types["VEHICLETYPE_AIRTAXI"] = taxiType;
	auto taxi = std::make_shared<Vehicle>();
	taxi->name = "Airtaxi 1";
	taxi->type = StateRef<VehicleType>(state.get(), "VEHICLETYPE_AIRTAXI");
	taxi->owner = state->player;
	taxi->currentBuilding = StateRef<Building>(state.get(), "BUILDING_BASE");
	// The taxi shares the craft's owner and building and is registered before the screen is made,
	// so it is there when the vehicle list is filled.
	state->vehicles["VEHICLE_2"] = taxi;

	auto screen = std::dynamic_pointer_cast<VEquipScreen>(makeVEquipScreen(state, craft));
	harness->push(screen);
	harness->step(2);
	auto list = ScreenHarness::control<ListBox>(screen->getForm(), "VEHICLE_SELECT_BOX");
	ASSERT_TRUE(list);
	std::shared_ptr<Label> row;
	// The row is found by the vehicle's own name, not by its type's name, and entries that are not
	// labels are passed over.
	for (const auto &c : list->Controls)
		if (auto label = std::dynamic_pointer_cast<Label>(c); label && label->getText() == "Airtaxi 1")
			row = label;
	ASSERT_TRUE(row) << "the taxi is listed by its name";
	EXPECT_GT(row->Size.x, 0);
	EXPECT_GT(row->Size.y, 0);
	// Along the row's middle line some pixel differs from the list's back colour: the name,
	// centred in the row, is drawn.
	const Colour back = harness->pixel(row->resolvedLocation.x + 1, row->resolvedLocation.y + 1);
	const int middle = row->resolvedLocation.y + row->Size.y / 2;
	bool drawn = false;
	for (int dy = -2; dy <= 2 && !drawn; dy++)
		for (int x = 0; x < row->Size.x && !drawn; x++)
			drawn = harness->pixel(row->resolvedLocation.x + x, middle + dy) != back;
	EXPECT_TRUE(drawn) << "the taxi's row shows its name";

	harness->click(row->resolvedLocation.x + row->Size.x / 2, row->resolvedLocation.y + row->Size.y / 2);
	harness->step(2);
	// The screen was opened for the other craft, so the selection can be the taxi only if the
	// click changed it.
	EXPECT_EQ(screen->getSelectedVehicle(), taxi);
}

} // namespace
} // namespace Vantorel
