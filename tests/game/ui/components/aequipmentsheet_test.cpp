// The agent equipment sheet: what it writes into the panel's grid for armour, weapons with
// none, one, a loaded or several kinds of ammunition, grenades, devices and unresearched
// items, and, under Xvfb with the real font, the rows moved down by a name that wraps.
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/image.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/ui/components/aequipmentsheet.h"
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

// Reads the panel as a whole: empty cells are left out, so comparing filled() with an expected map
// fails on stray text as well as on missing text. That is how a row left over from an earlier
// display is noticed.
struct Panel : TestSupport::SheetPanel
{
	// Three columns, left, centre and right. With the default null font no text is measured; the
	// wrapping test passes the real one.
	explicit Panel(std::shared_ptr<BitmapFont> font = nullptr) : SheetPanel("LCR", false, std::move(font)) {}
	// Every non-empty cell as "row column: text".
	std::map<std::string, std::string> filled()
	{
		std::map<std::string, std::string> out;
		// at() is dereferenced unchecked, so the panel must hold all thirty cells, rows 1 to 10 in
		// each of the three columns.
		for (int row = 1; row <= 10; row++)
			for (char column : {'L', 'C', 'R'})
				if (auto text = at(row, column)->getText(); !text.empty())
					out[std::to_string(row) + column] = text;
		return out;
	}
};

// A game state with just enough in it for the sheet: the Laser damage type and whatever equipment
// a test registers. StateRefs made here keep a plain pointer to the state, so the Armoury has to
// outlive their use.
struct Armoury
{
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::shared_ptr<Image> sprite = std::make_shared<RGBImage>(Vec2<unsigned>{8, 8});

	// Registers the type under its id and returns the same object, so a field changed later
	// through the pointer is also seen through ref(id). Weight 5 and storage 2 are the figures
	// every page starts with. An id used twice replaces the earlier entry.
	std::shared_ptr<AEquipmentType> type(const char *id, const char *name, AEquipmentType::Type kind)
	{
		auto t = std::make_shared<AEquipmentType>();
		t->id = id;
		t->name = name;
		t->type = kind;
		t->weight = 5;
		t->store_space = 2;
		t->equipscreen_sprite = sprite;
		state->agent_equipment[id] = t;
		return t;
	}
	StateRef<AEquipmentType> ref(const char *id) { return StateRef<AEquipmentType>(state.get(), id); }
	Armoury()
	{
		// Registered before any ammo() call refers to it; its name is the text expected in the
		// damage rows.
		auto laser = std::make_shared<DamageType>();
		laser->name = "Laser";
		state->damage_types["DAMAGETYPE_LASER"] = laser;
	}
	// Only the accuracy varies between clips. The expected texts depend on the other numbers: fire
	// delay 16 is shown as 9.00 and range 480 as 20, so a change here needs a change in the
	// tables.
	std::shared_ptr<AEquipmentType> ammo(const char *id, const char *name, int accuracy)
	{
		auto a = type(id, name, AEquipmentType::Type::Ammo);
		a->accuracy = accuracy;
		a->fire_delay = 16;
		a->range = 480;
		a->damage = 30;
		a->max_ammo = 10;
		a->damage_type = StateRef<DamageType>(state.get(), "DAMAGETYPE_LASER");
		return a;
	}
};

// One sheet shows all pages in turn, so each display also has to clear what the one before wrote.
TEST(SheetsAEquipment, PagesByKind)
{
	Armoury w;
	auto clip = w.ammo("AEQUIPMENTTYPE_CLIP", "Clip", 70);
	// Gives the "(Recharges)" line in row 10; clips made without it leave that row empty.
	clip->recharge = 1;
	auto rifle = w.type("AEQUIPMENTTYPE_RIFLE", "Rifle", AEquipmentType::Type::Weapon);
	rifle->ammo_types.insert(w.ref("AEQUIPMENTTYPE_CLIP"));
	auto armour = w.type("AEQUIPMENTTYPE_VEST", "Vest", AEquipmentType::Type::Armor);
	armour->armor = 40;
	auto grenade = w.type("AEQUIPMENTTYPE_GRENADE", "Grenade", AEquipmentType::Type::Grenade);
	grenade->damage = 90;
	grenade->damage_type = StateRef<DamageType>(w.state.get(), "DAMAGETYPE_LASER");
	auto scanner = w.type("AEQUIPMENTTYPE_SCANNER", "Scanner", AEquipmentType::Type::MotionScanner);

	using Cells = std::map<std::string, std::string>;
	const Cells base{{"1L", "Weight"}, {"1R", "5"}, {"2L", "Storage"}, {"2R", "2"}};
	// Takes its map by value and adds the two base rows. insert() keeps a key that is already
	// there, so a page's own cell would win over the base one.
	auto with = [&](Cells more) {
		more.insert(base.begin(), base.end());
		return more;
	};
	// Shared by the rifle's page and the clip's: with one ammunition type the weapon shows that
	// clip's figures, so 70, 30 and 10 come from ammo(), not from the rifle.
	const Cells firing{{"3L", "Accuracy"}, {"3R", "70"},        {"4L", "Fire rate"},   {"4R", "9.00"},
	                   {"5L", "Range"},    {"5R", "20"},        {"6C", "Ammo Type:"},  {"7C", "Laser"},
	                   {"8L", "Power"},    {"8R", "30"},        {"9L", "Rounds"},      {"9R", "10"},
	                   {"10C", "(Recharges)"}};

	Panel p;
	AEquipmentSheet sheet(p.form);
	sheet.display(*rifle, true);
	EXPECT_EQ(p.filled(), with(firing)) << "one ammunition type: its figures, even without an item";
	EXPECT_EQ(p.name->getText(), "Rifle");
	EXPECT_EQ(p.picture->getImage(), w.sprite);
	// Rows are 16 pixels apart from y 106, which puts row 10 at 250.
	EXPECT_EQ(p.at(1, 'L')->Location.y, 106);
	EXPECT_EQ(p.at(10, 'R')->Location.y, 106 + 16 * 9);

	sheet.display(*armour, true);
	EXPECT_EQ(p.filled(), with({{"3L", "Protection"}, {"3R", "40"}}));
	sheet.display(*grenade, true);
	EXPECT_EQ(p.filled(), with({{"3C", "Laser"}, {"4L", "Power"}, {"4R", "90"}}));
	// A scanner adds no rows, so this also shows that the grenade's rows 3 and 4 were cleared.
	sheet.display(*scanner, true);
	EXPECT_EQ(p.filled(), base);
	sheet.display(*clip, true);
	EXPECT_EQ(p.filled(), with(firing));
	// A fire delay of 0 (a mod's) has no rate to show: "-", on the weapon's page and the clip's.
	clip->fire_delay = 0;
	// The rifle refers to the clip by id, so one change to the clip must reach both pages.
	for (const AEquipmentType *shown : {rifle.get(), clip.get()})
	{
		sheet.display(*shown, true);
		EXPECT_EQ(p.filled()["4R"], "-") << shown->name;
	}
	clip->fire_delay = 16;

	// Unresearched: the alien names, weight and storage only.
	sheet.display(*rifle, false);
	EXPECT_EQ(p.name->getText(), "Alien Artifact");
	EXPECT_EQ(p.filled(), base);
	// bioStorage alone turns the name from artifact to organism.
	scanner->bioStorage = true;
	sheet.display(*scanner, false);
	EXPECT_EQ(p.name->getText(), "Alien Organism");

	// Items: a loaded rifle shows the rounds left; worn armour what is left of it.
	auto item = std::make_shared<AEquipment>();
	item->type = w.ref("AEQUIPMENTTYPE_RIFLE");
	item->payloadType = w.ref("AEQUIPMENTTYPE_CLIP");
	// 7 rounds of the clip's 10 give "7 / 10"; the weight is 5 for the rifle plus 5 for the clip.
	item->ammo = 7;
	sheet.display(item, true);
	auto cells = p.filled();
	EXPECT_EQ(cells["9R"], "7 / 10");
	EXPECT_EQ(cells["1R"], "10") << "the weapon with its loaded clip";
	auto vest = std::make_shared<AEquipment>();
	vest->type = w.ref("AEQUIPMENTTYPE_VEST");
	// The item's own armour is what is left, the type's 40 is the full value.
	vest->armor = 25;
	sheet.display(vest, true);
	EXPECT_EQ(p.filled()["3R"], "25 / 40");
}

TEST(SheetsAEquipment, SeveralAmmunitionTypesShowTheFirstFiguresAndThreeNames)
{
	Armoury w;
	auto gun = w.type("AEQUIPMENTTYPE_GUN", "Gun", AEquipmentType::Type::Weapon);
	// Four different accuracies make it plain whose figures are shown: 61 can only be the first
	// type's. The ids ascend in the order of insertion.
	for (auto [id, name, accuracy] : {std::tuple{"AEQUIPMENTTYPE_A1", "Ammo One", 61},
	                                  std::tuple{"AEQUIPMENTTYPE_A2", "Ammo Two", 62},
	                                  std::tuple{"AEQUIPMENTTYPE_A3", "Ammo Three", 63},
	                                  std::tuple{"AEQUIPMENTTYPE_A4", "Ammo Four", 64}})
	{
		w.ammo(id, name, accuracy);
		gun->ammo_types.insert(w.ref(id));
	}
	Panel p;
	AEquipmentSheet(p.form).display(*gun, true);
	auto cells = p.filled();
	EXPECT_EQ(cells["3R"], "61");
	EXPECT_EQ(cells["6C"], "Ammo types:");
	EXPECT_EQ(cells["7C"], "Ammo One");
	EXPECT_EQ(cells["8C"], "Ammo Two");
	EXPECT_EQ(cells["9C"], "Ammo Three");
	// The fourth name is dropped. count() is used because reading a missing key with [] would add
	// it as empty text.
	EXPECT_EQ(cells.count("10C"), 0u);
	EXPECT_EQ(cells.count("9R"), 0u);
	// Row 7 keeps its usual place, 106 + 6 * 16 = 202, but the names below it are 15 apart, so row
	// 8 is at 217 and not 218.
	EXPECT_EQ(p.at(7, 'C')->Location.y, 202);
	EXPECT_EQ(p.at(8, 'C')->Location.y, 202 + 15);
}

TEST(SheetsAEquipment, MissingCellsAndTypelessItemsAreLogged)
{
	// Made before the sheet, so a message is caught whether it comes from the constructor or from
	// display().
	TestSupport::LogCapture log;
	auto form = std::make_shared<Form>();
	AEquipmentSheet sheet(form);
	sheet.display(std::make_shared<AEquipment>(), true);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to find UI control matching \"LABEL_1_L\""));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "without a type"));
}

class SheetsAEquipmentScreenTest : public TestSupport::ScreenTest
{
};

// A name of two 15 pixel lines moves the first row from 106 to 118, and the 16 pixel step between
// rows stays.
TEST_F(SheetsAEquipmentScreenTest, NameThatWrapsMovesTheRowsDown)
{
	auto font = ui().getFont("smalfont");
	// Panel also accepts a null font, so without this check the test would go on with nothing to
	// wrap the name.
	ASSERT_TRUE(font);
	Armoury w;
	auto rifle = w.type("AEQUIPMENTTYPE_RIFLE", "Marsec Automatic Heavy Rifle", AEquipmentType::Type::Weapon);
	Panel p(font);
	AEquipmentSheet sheet(p.form);
	sheet.display(*rifle, true);
	EXPECT_EQ(p.name->Size.y, 30);
	EXPECT_EQ(p.at(1, 'L')->Location.y, 118);
	EXPECT_EQ(p.at(3, 'R')->Location.y, 118 + 32);
	// The short name on the same sheet must bring the rows back: the shift is worked out afresh,
	// not added to the last one.
	rifle->name = "Gun";
	sheet.display(*rifle, true);
	EXPECT_EQ(p.name->Size.y, 15);
	EXPECT_EQ(p.at(1, 'L')->Location.y, 106);
}

} // namespace
} // namespace Vantorel
