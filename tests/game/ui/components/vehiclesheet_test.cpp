// The vehicle sheet: the rows of the equipment page for weapons, engines, general equipment
// and unresearched types, the vehicle-type page computed from its initial equipment, and,
// under Xvfb with the real font, the rows moved down by an equipment name that wraps.
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/image.h"
#include "framework/options.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/ui/components/vehiclesheet.h"
#include "game/ui/components/sheet_panel.h"
#include "support/logcapture.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace Vantorel
{
namespace
{

using Rows = std::map<int, std::pair<std::string, std::string>>;

struct StatsForm : TestSupport::SheetPanel
{
	explicit StatsForm(std::shared_ptr<BitmapFont> font = nullptr) : SheetPanel("LR", true, std::move(font)) {}
	// Collects the rows where either side has text. A blank row is left out of the map, so
	// comparing whole maps catches a missing row as well as one left over from the page before. A
	// label without a value, such as "Cloaks Craft", is kept.
	Rows filled()
	{
		Rows out;
		for (int row = 1; row <= 10; row++)
			if (!at(row, 'L')->getText().empty() || !at(row, 'R')->getText().empty())
				out[row] = {at(row, 'L')->getText(), at(row, 'R')->getText()};
		return out;
	}
};

// The weight of 100 and storage of 4 are what the two common rows of the page test expect.
std::shared_ptr<VEquipmentType> equipment(EquipmentSlotType kind)
{
	auto t = std::make_shared<VEquipmentType>();
	t->id = "VEQUIPMENTTYPE_X";
	t->name = "Thing";
	t->type = kind;
	t->weight = 100;
	t->store_space = 4;
	return t;
}

TEST(SheetsVehicle, EquipmentPagesByKind)
{
	const Rows base{{1, {"Weight", "100"}}, {2, {"Storage", "4"}}};
	// Adds the common rows to those of one kind. Insert does not replace keys that exist, so a row
	// 1 or 2 passed in would win.
	auto with = [&](Rows more) {
		more.insert(base.begin(), base.end());
		return more;
	};
	// One form and one sheet serve all the pages below, so each display must also clear what the
	// last one wrote: the engine fills four rows after the gun has filled six.
	StatsForm f;
	VehicleSheet sheet(f.form);

	auto gun = equipment(EquipmentSlotType::VehicleWeapon);
	gun->damage = 40;
	// The page shows this as 15, so the range is scaled down before it is written.
	gun->range = 1000;
	gun->accuracy = 70;
	sheet.display(gun, true);
	EXPECT_EQ(f.filled(), with({{3, {"Damage", "40"}}, {4, {"Range", "15"}}, {5, {"Accuracy", "70%"}}}));
	EXPECT_EQ(f.name->getText(), "Thing");
	EXPECT_EQ(f.vehicleName->getText(), "");
	// The Rounds row appears only now; the exact comparison above shows it is absent while no
	// ammunition is set.
	gun->max_ammo = 12;
	sheet.display(gun, true);
	EXPECT_EQ(f.filled()[6], std::make_pair(std::string("Rounds"), std::string("12")));

	auto engine = equipment(EquipmentSlotType::VehicleEngine);
	engine->top_speed = 9;
	engine->power = 800;
	sheet.display(engine, true);
	EXPECT_EQ(f.filled(), with({{3, {"Top Speed", "9"}}, {4, {"Power", "800"}}}));

	auto general = equipment(EquipmentSlotType::VehicleGeneral);
	// The page shows what the modifier leaves of 100: 100 - 20 = 80%.
	general->accuracy_modifier = 20;
	general->cargo_space = 10;
	general->shielding = 5;
	sheet.display(general, true);
	EXPECT_EQ(f.filled(), with({{3, {"Accuracy", "80%"}}, {4, {"Cargo", "10"}}, {5, {"Shielding", "5"}}}));
	auto cloak = equipment(EquipmentSlotType::VehicleGeneral);
	// Values that are not set take no row, so the cloak's line moves up to row 3.
	cloak->cloaking = true;
	sheet.display(cloak, true);
	EXPECT_EQ(f.filled(), with({{3, {"Cloaks Craft", ""}}}));

	// With false the name is replaced and the weapon's own rows disappear; weight and storage
	// stay.
	sheet.display(gun, false);
	EXPECT_EQ(f.name->getText(), "Alien Artifact");
	EXPECT_EQ(f.filled(), base);

	// Must exist before the call whose message it is to catch. A slot type that has no page logs
	// an error but still shows the common rows.
	TestSupport::LogCapture log;
	sheet.display(equipment(EquipmentSlotType::General), true);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unhandled equipment type VEQUIPMENTTYPE_X on vehicle"));
	EXPECT_EQ(f.filled(), base);
}

TEST(SheetsVehicle, TypeAloneSumsItsInitialEquipment)
{
	auto state = std::make_shared<GameState>();
	// Registers the type under its id, because the equipment list refers to types by id through
	// the state.
	auto add = [&](const char *id, EquipmentSlotType kind, int weight) {
		auto t = equipment(kind);
		t->id = id;
		t->weight = weight;
		state->vehicle_equipment[id] = t;
		return t;
	};
	auto g1 = add("VEQUIPMENTTYPE_G1", EquipmentSlotType::VehicleGeneral, 50);
	// The two modifiers leave 20 and 10. The expected 25% equals 20 plus half of 10, not their
	// plain sum of 30.
	g1->accuracy_modifier = 80;
	g1->passengers = 2;
	g1->cargo_space = 6;
	auto g2 = add("VEQUIPMENTTYPE_G2", EquipmentSlotType::VehicleGeneral, 50);
	g2->accuracy_modifier = 90;
	g2->shielding = 7;
	auto engine = add("VEQUIPMENTTYPE_E", EquipmentSlotType::VehicleEngine, 100);
	engine->top_speed = 5;
	engine->power = 1000;
	engine->max_ammo = 30;

	auto type = std::make_shared<VehicleType>();
	type->name = "Hawk";
	type->health = 100;
	type->top_speed = 10.0f;
	type->acceleration = 2.5f;
	type->passengers = 4;
	// With equipment the total is 100 + 50 + 50 + 100 = 300. At that weight the speed is 10 + 5
	// plus a bonus of 4, and the acceleration 1000 / 300 = 3 plus 2.5, cut to 5. Constitution is
	// the health of 100 plus 7 shielding.
	type->weight = 100;
	type->armour[VehicleType::ArmourDirection::Top] = 10.5f;
	type->armour[VehicleType::ArmourDirection::Bottom] = 10.7f;
	for (auto id : {"VEQUIPMENTTYPE_G1", "VEQUIPMENTTYPE_G2", "VEQUIPMENTTYPE_E"})
		type->initial_equipment_list.push_back({{0, 0}, StateRef<VEquipmentType>(state.get(), id)});

	StatsForm f;
	VehicleSheet(f.form).display(type);
	// Armour is truncated after each direction: 10.5 gives 10, then 20.7 gives 20.
	const Rows expected{{1, {"Constitution", "107"}}, {2, {"Armor", "20"}},      {3, {"Accuracy", "25%"}},
	                    {4, {"Top Speed", "19"}},     {5, {"Acceleration", "5"}}, {6, {"Weight", "300"}},
	                    {7, {"Fuel", "30k"}},         {8, {"Passengers", "6"}},  {9, {"Cargo", "6"}}};
	EXPECT_EQ(f.filled(), expected);
	EXPECT_EQ(f.vehicleName->getText(), "Hawk");
	EXPECT_EQ(f.name->getText(), "");

	// At 350 the light-craft bonus goes; 1000 / 350 is 2, plus 2.5.
	type->weight = 150;
	// Shown on the same form, so the new figures must replace the old ones. The speed falls to 10
	// + 5 = 15, and 4.5 is cut to 4.
	VehicleSheet(f.form).display(type);
	EXPECT_EQ(f.filled()[4].second, "15");
	EXPECT_EQ(f.filled()[5].second, "4");
}

// TEST_F takes its suite name from the fixture class, so this empty class only gives the harness a
// name of its own here.
class SheetsVehicleScreenTest : public TestSupport::ScreenTest
{
};

// Under the harness: the option is read from the parsed settings.
TEST_F(SheetsVehicleScreenTest, VehiclePageNamesTheCraftAndFollowsTheCargoOption)
{
	auto state = std::make_shared<GameState>();
	auto type = std::make_shared<VehicleType>();
	type->name = "Hawk";
	type->weight = 100;
	state->vehicle_types["VEHICLETYPE_HAWK"] = type;
	auto craft = std::make_shared<Vehicle>();
	craft->type = StateRef<VehicleType>(state.get(), "VEHICLETYPE_HAWK");
	craft->name = "Hawk 3";
	StatsForm f;
	// The option is global, so its value is put back at the end. The checks between are EXPECTs,
	// which let a failing test run on to that line.
	const bool saved = Options::enforceCargoLimitsOption.get();
	Options::enforceCargoLimitsOption.set(false);
	VehicleSheet(f.form).display(craft);
	auto rows = f.filled();
	EXPECT_EQ(f.vehicleName->getText(), "Hawk 3");
	EXPECT_EQ(rows[1].first, "Constitution");
	// A craft shows two fuel figures, where a type alone shows one.
	EXPECT_EQ(rows[7].second, "0k / 0k");
	EXPECT_EQ(rows[9], std::make_pair(std::string("Cargo"), std::string("0")));
	EXPECT_EQ(rows.count(10), 0u);
	Options::enforceCargoLimitsOption.set(true);
	// The sheet has to be displayed again for the changed option to show: the cargo row then gains
	// a second figure, the limit.
	VehicleSheet(f.form).display(craft);
	EXPECT_EQ(f.filled()[9].second, "0 / 0");
	Options::enforceCargoLimitsOption.set(saved);
}

TEST_F(SheetsVehicleScreenTest, WrappedEquipmentNameAfterAVehicleMovesTheRows)
{
	// Wrapping depends on the measured width of the text, so this test needs a real font.
	auto font = ui().getFont("smalfont");
	ASSERT_TRUE(font);
	StatsForm f(font);
	VehicleSheet sheet(f.form);
	auto type = std::make_shared<VehicleType>();
	type->name = "Hawk";
	type->weight = 100;
	// A vehicle page comes first, so that the equipment name is laid out on a sheet that has
	// already been used for the other kind.
	sheet.display(type);
	auto gun = equipment(EquipmentSlotType::VehicleWeapon);
	gun->name = "Janitor Heavy Laser Cannon Turret";
	sheet.display(gun, true);
	// Two lines of 15 make 30. The rows move down by 12, from 106 to 118 and from 250 to 262, and
	// not by the full extra line.
	EXPECT_EQ(f.name->Size.y, 30);
	EXPECT_EQ(f.at(1, 'L')->Location.y, 118);
	EXPECT_EQ(f.at(10, 'R')->Location.y, 262);
	// A short name must bring the rows back to their first places, so the shift cannot build up
	// from one display to the next.
	gun->name = "Gun";
	sheet.display(gun, true);
	EXPECT_EQ(f.name->Size.y, 15);
	EXPECT_EQ(f.at(1, 'R')->Location.y, 106);
	EXPECT_EQ(f.at(10, 'L')->Location.y, 250);
}

} // namespace
} // namespace Vantorel
