// The skirmish's screens under Xvfb on the synthetic campaign: the set-up screen, its location
// list and its force dialog, through the real stage stack, up to the briefing of the battle.
#include "forms/checkbox.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleview.h"
#include "game/state/battle/battleunit.h"
#include "game/ui/general/aequipscreen.h"
#include "game/state/savemanager.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/savemenu.h"
#include "game/ui/skirmish/mapselector.h"
#include "game/ui/skirmish/selectforces.h"
#include "skirmish_campaign.h"
#include <algorithm>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::FormStage;
using TestSupport::ScreenHarness;
using TestSupport::SkirmishCampaignTest;
using TestSupport::TempDir;

// Helpers that drive the real screens through the harness. Those that change the campaign, such as
// alienBuilding, must run before a test takes its stored copy, or the change counts as a
// difference.
class SkirmishScreens : public SkirmishCampaignTest
{
  protected:
	// The skirmish screen pushed, its location list (pushed by its begin) cancelled.
	std::shared_ptr<Skirmish> openSkirmish()
	{
		// The screen works on the fixture's own state, so what a skirmish adds or takes out can be
		// read from that campaign afterwards.
		auto skirmish = std::make_shared<Skirmish>(state);
		harness->push(skirmish);
		harness->step(2);
		// The list is pushed by the screen's begin, so it is on top only once frames have run. The
		// checks here do not end the helper: the screen is returned even after a failed one.
		EXPECT_TRUE(harness->topAs<MapSelector>()) << "the location list opens at once";
		harness->press(SDLK_ESCAPE);
		harness->step(2);
		EXPECT_EQ(harness->top(), skirmish);
		return skirmish;
	}

	// A missing label gives an empty text, so a comparison with a real text fails instead of
	// reading through null.
	static UString labelText(const std::shared_ptr<Form> &form, const UString &id)
	{
		auto label = ScreenHarness::control<Label>(form, id);
		return label ? label->getText() : UString();
	}

	// Each row of the list: its text and its button.
	struct Row
	{
		UString text;
		std::shared_ptr<Control> button;
	};
	// Reads the rows in list order, so the first entry is the row at the top. Without the list
	// control the result is empty, which the callers have to check before they index it.
	static std::vector<Row> rowsOf(const MapSelector &selector)
	{
		std::vector<Row> rows;
		auto list = ScreenHarness::control<ListBox>(selector.getForm(), "LISTBOX_MAPS");
		if (!list)
			return rows;
		for (const auto &item : list->Controls)
		{
			// The scroller is among the list's own children. What counts as a row is a child with
			// exactly two controls, the label first and the button second.
			if (!item || item == list->getScroller() || item->Controls.size() != 2)
				continue;
			auto label = std::dynamic_pointer_cast<Label>(item->Controls[0]);
			if (label)
				rows.push_back({label->getText(), item->Controls[1]});
		}
		return rows;
	}

	// A building of the human city whose battle map the synthetic CD builds (one-block
	// sectors), made alien-owned with a small crew.
	StateRef<Building> alienBuilding()
	{
		// The emptiness check is needed because all_of is true for an empty range: a map without
		// sectors would otherwise pass as buildable.
		auto buildable = [](const BattleMap &map) {
			return !map.sectors.empty() && std::all_of(map.sectors.begin(), map.sectors.end(), [](const auto &entry) {
				return entry.second && entry.second->size == Vec3<int>{1, 1, 1};
			});
		};
		// Buildings that hold a base or belong to the player are passed over, and the map's id
		// must be in the data before the reference is followed.
		for (const auto &ref : state->cities["CITYMAP_HUMAN"]->buildings)
			if (ref && !ref->base && ref->owner != state->getPlayer() && ref->battle_map &&
			    state->battle_maps.count(ref->battle_map.id) && buildable(*ref->battle_map))
			{
				// The building is changed in the campaign itself and stays alien until a test
				// gives it another owner. The crew of two brainsuckers replaces whatever crew was
				// set before.
				ref->owner = state->getAliens();
				ref->preset_crew = {{StateRef<AgentType>(state.get(), "AGENTTYPE_BRAINSUCKER"), 2}};
				return ref;
			}
		// A recorded failure does not stop the test; the caller goes on with an empty reference.
		ADD_FAILURE() << "no building with a battle map";
		return {};
	}

	// The first craft type (by id) with a battle map of the data and a downed crew.
	StateRef<VehicleType> ufoType()
	{
		// The downed crew is asked for because the battle is fought at a craft on the ground, as a
		// UFO recovery.
		for (const auto &[id, type] : state->vehicle_types)
			if (type && type->battle_map && state->battle_maps.count(type->battle_map.id) && !type->crew_downed.empty())
				return {state.get(), id};
		ADD_FAILURE() << "no craft type with a battle map and a downed crew";
		return {};
	}

	// OK on the equipment screen the set-up opened: the battle starts behind the briefing.
	void closeEquipmentScreen()
	{
		// A failed assertion leaves only this helper, not the test that called it. The callers
		// then ask waitForBattle, which returns false at once when no briefing is on top, so they
		// stop there.
		auto equip = harness->topAs<AEquipScreen>();
		ASSERT_TRUE(equip);
		harness->clickControl(ScreenHarness::control<Control>(equip->getForm(), "BUTTON_OK"));
		harness->step(4);
		ASSERT_TRUE(harness->topAs<BattleBriefing>());
		EXPECT_EQ(harness->stages().size(), 1u) << "the briefing replaced the whole stack";
	}

	// The skirmish screen on the campaign's first base, Return pressed: its force dialog.
	std::shared_ptr<SelectForces> openBaseForceDialog()
	{
		auto skirmish = openSkirmish();
		// The location is set directly, without the list, so these tests do not depend on the
		// picking of rows.
		skirmish->setLocation(StateRef<Base>(state.get(), state->player_bases.begin()->first));
		harness->press(SDLK_RETURN);
		harness->step(2);
		auto dialog = harness->topAs<SelectForces>();
		EXPECT_TRUE(dialog) << "a base goes through the force dialog";
		// Null when another stage is on top, so the callers assert it before they use it.
		return dialog;
	}

	// Each pointer has three meanings: null leaves the group at its default, a count of 0 or more
	// is a custom number, and -1 hides the controls of a group the location does not have.
	std::shared_ptr<SelectForces> forces(std::shared_ptr<Skirmish> skirmish, std::map<StateRef<AgentType>, int> *aliens,
	                                     int *guards, int *civilians)
	{
		return std::make_shared<SelectForces>(state, *skirmish, aliens, guards, civilians);
	}
};

TEST_F(SkirmishScreens, OpensOnTheLocationListAndCancellingLeavesNoMap)
{
	auto skirmish = openSkirmish();
	const auto form = skirmish->getForm();
	EXPECT_EQ(labelText(form, "LOCATION"), "LOCATION: [No map selected]");
	EXPECT_EQ(skirmish->getLocationText(), "LOCATION: [No map selected]");
	EXPECT_EQ(labelText(form, "TEXT_FUNDS"), state->getPlayerBalanceText());
	// These defaults carry through to later tests: 8 humans, 2 hybrids and 2 androids make the 12
	// soldiers of a skirmish, and 12K becomes a score of 12000. Ordaxis+MB is armour value 4.
	const std::pair<const char *, const char *> defaults[] = {
	    {"NUM_HUMANS", "8"},  {"NUM_HYBRIDS", "2"},   {"NUM_ANDROIDS", "2"}, {"DAYS_PHYSICAL", "7"},  {"DAYS_PSI", "7"},
	    {"PLAYER_TECH", "1"}, {"ALIEN_SCORE", "12K"}, {"ORG_SCORE", "4"},    {"ARMOR", "Ordaxis+MB"},
	};
	for (const auto &[id, text] : defaults)
		EXPECT_EQ(labelText(form, id), text) << id;
	// The sliders are set from code, not dragged, so the labels have to follow the value itself
	// and not the mouse.
	ScreenHarness::control<ScrollBar>(form, "PLAYER_TECH_SLIDER")->setValue(0);
	ScreenHarness::control<ScrollBar>(form, "ARMOR_SLIDER")->setValue(2);
	harness->step();
	EXPECT_EQ(labelText(form, "PLAYER_TECH"), "NO");
	EXPECT_EQ(labelText(form, "ARMOR"), "MEGAPOL+MB");
	// The screen is drawn: its background inside the form, over the stage below.
	const auto centre = ScreenHarness::centreOf(form);
	EXPECT_EQ(harness->pixel(centre.x, 12).r, 24) << "the form's background colour";
}

TEST_F(SkirmishScreens, AWideArmorRangeIsCutToTheSixSets)
{
	// The form is replaced by one with just the armour label and its slider, whose range of -2 to
	// 9 is wider than the armour values. The screen has to come up although its other controls are
	// absent.
	harness->writeForm("skirmish", R"(<?xml version="1.0" encoding="UTF-8"?>
<vantorel><form id="skirmish"><style><position x="0" y="0"/><size width="640" height="480"/>
<label id="ARMOR" text=""><position x="0" y="0"/><size width="100" height="14"/><font>smalfont</font></label>
<scroll id="ARMOR_SLIDER"><position x="0" y="20"/><size width="100" height="14"/><range min="-2" max="9"/></scroll>
</style></form></vantorel>)");
	// Forms already loaded are dropped, so that the screen made next is built from the form just
	// written.
	ui().unloadForms();
	auto skirmish = std::make_shared<Skirmish>(state);
	auto slider = ScreenHarness::control<ScrollBar>(skirmish->getForm(), "ARMOR_SLIDER");
	ASSERT_TRUE(slider);
	EXPECT_EQ(slider->getMinimum(), 0);
	EXPECT_EQ(slider->getMaximum(), 5);
	// 9 lies inside the range the form asked for but beyond the cut one, so the slider stops at 5
	// and both the setting and the label follow it.
	slider->setValue(9);
	EXPECT_EQ(skirmish->settings().armor, 5);
	EXPECT_EQ(labelText(skirmish->getForm(), "ARMOR"), "Ordaxis");
}

TEST_F(SkirmishScreens, TheListHasBasesOneUfoPerBattleMapAndEveryBuilding)
{
	// Two craft types on one map: only the first by id is listed.
	StateRef<BattleMap> map;
	// The twins borrow a map that a type of the data already uses, so three types share it.
	for (const auto &[id, type] : state->vehicle_types)
		if (type && type->battle_map)
		{
			map = type->battle_map;
			break;
		}
	ASSERT_TRUE(map) << "the synthetic CD has a UFO battle map";
	// Both ids have to sort before the type the map was taken from. The first id on a map gets its
	// row, so otherwise that type would be listed and Twin A would not.
	for (const auto &[id, name] :
	     {std::pair{"VEHICLETYPE_0_TWIN_A", "Twin A"}, std::pair{"VEHICLETYPE_0_TWIN_B", "Twin B"}})
	{
		auto type = std::make_shared<VehicleType>();
		type->name = name;
		type->battle_map = map;
		state->vehicle_types[id] = type;
	}
	// The owner changes before the selector is made, since the row's text says whether the
	// building is alien or human.
	auto building = alienBuilding();
	auto skirmish = std::make_shared<Skirmish>(state);
	MapSelector selector(state, *skirmish);
	const auto rows = rowsOf(selector);

	// Counts the maps and not the types: insert reports true only the first time an id goes in, so
	// the two twins and the type they share a map with add one together.
	std::set<UString> maps;
	size_t ufoTypes = 0;
	for (const auto &[id, type] : state->vehicle_types)
		if (type->battle_map && maps.insert(type->battle_map.id).second)
			ufoTypes++;
	// The buildings of all cities are counted, not just those of the human city, and with no
	// condition on a battle map.
	size_t buildings = 0;
	for (const auto &[id, city] : state->cities)
		buildings += city->buildings.size();
	// An assertion, because the next line reads the first row. The bases come ahead of the craft
	// and buildings, so that row is the first base.
	ASSERT_EQ(rows.size(), state->player_bases.size() + ufoTypes + buildings);
	EXPECT_EQ(rows[0].text, format("[Base] {0}", firstBase()->name));
	auto has = [&](const UString &text) {
		return std::any_of(rows.begin(), rows.end(), [&](const Row &r) { return r.text == text; });
	};
	EXPECT_TRUE(has(format("[UFO] Twin A [{0}]", map.id)));
	EXPECT_FALSE(has(format("[UFO] Twin B [{0}]", map.id)));
	EXPECT_TRUE(has(format("[Alien Building] {0} [{1}]", building->name, building->battle_map.id)));
	// A search from position 0 that must also match at 0 tests for a prefix, so the name and map
	// behind it do not matter.
	EXPECT_TRUE(
	    std::any_of(rows.begin(), rows.end(), [](const Row &r) { return r.text.rfind("[Human Building] ", 0) == 0; }));
}

TEST_F(SkirmishScreens, APickedRowSetsTheLocationAndEscapeKeepsIt)
{
	auto skirmish = openSkirmish();
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_SELECTMAP"));
	harness->step(2);
	auto selector = harness->topAs<MapSelector>();
	ASSERT_TRUE(selector);
	// The rows keep shared pointers to their buttons, so a button found here can be clicked after
	// the list has been read.
	const auto rows = rowsOf(*selector);
	ASSERT_FALSE(rows.empty());
	// Picking a row also closes the list: no OK is pressed, and the skirmish screen is on top
	// again after the frames.
	harness->clickControl(rows[0].button);
	harness->step(2);
	EXPECT_EQ(harness->top(), skirmish);
	// A base is shown by name alone, while buildings and craft add the id of their battle map in
	// brackets.
	const UString based = format("LOCATION: [Base] {0}", firstBase()->name);
	EXPECT_EQ(skirmish->getLocationText(), based);

	// Another kind replaces it; the list closed with Escape keeps what the screen had.
	auto building = alienBuilding();
	// The location goes from a base to a building here, and the text must show the building alone,
	// with nothing left of the base.
	skirmish->setLocation(building);
	const UString built = format("LOCATION: [Alien Building] {0} [{1}]", building->name, building->battle_map.id);
	EXPECT_EQ(skirmish->getLocationText(), built);
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_SELECTMAP"));
	harness->step(2);
	ASSERT_TRUE(harness->topAs<MapSelector>());
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->top(), skirmish);
	EXPECT_EQ(skirmish->getLocationText(), built);
}

// One screen is taken through three locations in turn. BASE_SKIRMISH in the campaign tells whether
// the set-up has been built: it must be missing until the alien building is confirmed.
TEST_F(SkirmishScreens, OkRoutesByTheLocation)
{
	auto skirmish = openSkirmish();
	auto ok = ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK");
	// No location: the list again, nothing built.
	harness->clickControl(ok);
	// The list opens on top of the skirmish screen, so Escape is needed before the next location
	// can be tried.
	harness->step(2);
	EXPECT_TRUE(harness->topAs<MapSelector>());
	EXPECT_FALSE(state->player_bases.contains("BASE_SKIRMISH"));
	harness->press(SDLK_ESCAPE);
	harness->step(2);

	// A base: the force dialog, with no guards and five civilians.
	skirmish->setLocation(StateRef<Base>(state.get(), state->player_bases.begin()->first));
	// Return does the same as a click on OK, which the other two locations use.
	harness->press(SDLK_RETURN);
	harness->step(2);
	auto dialog = harness->topAs<SelectForces>();
	ASSERT_TRUE(dialog);
	EXPECT_EQ(labelText(dialog->getForm(), "LOCATION"), skirmish->getLocationText());
	// A base has no guards to choose, so their slider is hidden, while the civilians are offered
	// and become the engineers of the base skirmish.
	EXPECT_FALSE(ScreenHarness::control<Control>(dialog->getForm(), "NUM_GUARD_SLIDER")->Visible);
	EXPECT_EQ(ScreenHarness::control<ScrollBar>(dialog->getForm(), "NUM_CIVILIAN_SLIDER")->getValue(), 5);
	// For a base the box starts clear, so a test that wants the default aliens has to tick it
	// first.
	EXPECT_FALSE(ScreenHarness::control<CheckBox>(dialog->getForm(), "DEFAULT_ALIENS")->isChecked());
	// Escape leaves the set-up as it was.
	harness->press(SDLK_ESCAPE);
	harness->step(2);
	EXPECT_EQ(harness->top(), skirmish);
	EXPECT_FALSE(state->player_bases.contains("BASE_SKIRMISH"));

	// An alien building: built at once, the equipment screen on its first soldier.
	skirmish->setLocation(alienBuilding());
	// With neither box ticked an alien building needs no force dialog, so the same button now goes
	// straight to the equipment screen.
	harness->clickControl(ok);
	harness->step(2);
	auto equip = harness->topAs<AEquipScreen>();
	ASSERT_TRUE(equip);
	// The set-up exists but the battle does not: its start waits until the equipment screen is
	// closed with OK.
	EXPECT_TRUE(skirmish->hasPendingBattleStart());
	// The list must hold an agent before its front is read.
	ASSERT_FALSE(equip->getSelectedAgents().empty());
	EXPECT_EQ(equip->getSelectedAgents().front()->homeBuilding.id, "BUILDING_SKIRMISH");
}

// Every slider of the force dialog has its count beside it from the moment the dialog opens,
// a count of nought included: a base location opens the dialog with every alien slider at 0.
TEST_F(SkirmishScreens, TheForceDialogShowsEverySlidersCountWhenItOpens)
{
	auto skirmish = openSkirmish();
	skirmish->setLocation(StateRef<Base>(state.get(), state->player_bases.begin()->first));
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK"));
	harness->step(2);
	auto dialog = harness->topAs<SelectForces>();
	ASSERT_TRUE(dialog);
	const auto form = dialog->getForm();
	// The names are those of the count labels, and the slider's id is the same with _SLIDER added.
	// The queen is missing because she has a check box, and the guards because a base hides them.
	for (const char *count : {"NUM_BSK", "NUM_CHRYS", "NUM_EGG", "NUM_SPITTER", "NUM_ANTHROPOD", "NUM_MULTIWORM",
	                          "NUM_POPPER", "NUM_SKEL", "NUM_HYPERWORM", "NUM_MEGA", "NUM_PSI", "NUM_MICRO",
	                          "NUM_CIVILIAN"})
	{
		const auto slider = ScreenHarness::control<ScrollBar>(form, (UString(count) + "_SLIDER").c_str());
		ASSERT_TRUE(slider) << count;
		// The label is held against the slider's own value and not against 0, so the same check
		// serves the aliens at 0 and the civilians at 5.
		EXPECT_EQ(labelText(form, count), std::to_string(slider->getValue())) << count;
	}
}

TEST_F(SkirmishScreens, TheCivilianCountIsClearOfTheOkButton)
{
	auto skirmish = std::make_shared<Skirmish>(state);
	// Two digits make the count wider than a single one. The aliens and guards stay at their
	// defaults, as only the civilians' line is looked at.
	int civilians = 12;
	auto dialog = forces(skirmish, nullptr, nullptr, &civilians);
	harness->push(dialog);
	harness->step(3);
	const auto form = dialog->getForm();
	const auto count = ScreenHarness::control<Label>(form, "NUM_CIVILIAN");
	// With an empty count there would be nothing on the line for the button to cover.
	ASSERT_FALSE(count->getText().empty());
	// Drawn by itself at the form's size of 640 by 480, so the controls' locations can be used
	// directly as pixel positions in the picture.
	const auto picture = harness->drawOffscreen(form, {640, 480});
	ASSERT_TRUE(picture);
	// Not one pixel of the button's face over the count's line (the face taken beside the
	// button's left edge, away from its caption).
	const auto ok = ScreenHarness::control<Control>(form, "BUTTON_OK");
	const Colour button = ScreenHarness::pixelOf(picture, ok->Location.x + 4, ok->Location.y + ok->Size.y / 2);
	// If the sample had the colour 24, 28, 48 the button would not have been drawn there, and the
	// scan below would look for the wrong colour.
	ASSERT_FALSE(button.r == 24 && button.g == 28 && button.b == 48) << "the button is drawn";
	int covered = 0;
	// Goes over the label's whole rectangle, right and bottom edges excluded, and counts the
	// pixels that match the sampled face in red, green and blue.
	for (int y = count->Location.y; y < count->Location.y + count->Size.y; y++)
		for (int x = count->Location.x; x < count->Location.x + count->Size.x; x++)
		{
			const Colour c = ScreenHarness::pixelOf(picture, x, y);
			if (c.r == button.r && c.g == button.g && c.b == button.b)
				covered++;
		}
	EXPECT_EQ(covered, 0);
}

// Each block makes its own dialog, so that no slider or box is carried over from one case to the
// next. The dialogs are never pushed: their choice can be read as soon as they are made.
TEST_F(SkirmishScreens, TheForceDialogHandsOnWhatItsControlsShow)
{
	auto skirmish = std::make_shared<Skirmish>(state);
	const StateRef<AgentType> brainsucker(state.get(), "AGENTTYPE_BRAINSUCKER");
	const StateRef<AgentType> queen(state.get(), "AGENTTYPE_QUEENSPAWN");
	// A type for which the dialog has no control, to see what becomes of a count it cannot show.
	const StateRef<AgentType> unknown(state.get(), "AGENTTYPE_NOT_A_ROW");

	// Default aliens: nothing custom, whatever the sliders show.
	{
		auto dialog = forces(skirmish, nullptr, nullptr, nullptr);
		const auto form = dialog->getForm();
		// The slider moves to 4 under the shroud. The label follows, but the choice must stay
		// empty while the default holds.
		ScreenHarness::control<ScrollBar>(form, "NUM_BSK_SLIDER")->setValue(4);
		EXPECT_TRUE(ScreenHarness::control<Graphic>(form, "SHROUD_ALIENS")->Visible);
		EXPECT_TRUE(ScreenHarness::control<Graphic>(form, "SHROUD_GUARDS")->Visible);
		const auto chosen = dialog->choice();
		EXPECT_FALSE(chosen.customAliens);
		EXPECT_TRUE(chosen.aliens.empty());
		EXPECT_FALSE(chosen.customGuards);
		EXPECT_FALSE(chosen.customCivilians);
		EXPECT_EQ(labelText(form, "NUM_BSK"), "4") << "a moved slider shows its count";
	}
	// A map: its rows set, the queen exactly one, unknown types dropped.
	{
		// In: 3 brainsuckers, 2 queens, 4 of the unknown type. Out: 3 brainsuckers and 1 queen,
		// because a check box can only say one, and a type without a control is not handed on.
		std::map<StateRef<AgentType>, int> aliens{{brainsucker, 3}, {queen, 2}, {unknown, 4}};
		int guards = 7;
		// Nought civilians is a choice of its own: it comes back as custom with a count of 0,
		// unlike the null pointer above, which comes back as not custom.
		int civilians = 0;
		auto dialog = forces(skirmish, &aliens, &guards, &civilians);
		EXPECT_TRUE(ScreenHarness::control<CheckBox>(dialog->getForm(), "QUEENSPAWN")->isChecked());
		EXPECT_EQ(labelText(dialog->getForm(), "NUM_BSK"), "3");
		const auto chosen = dialog->choice();
		EXPECT_TRUE(chosen.customAliens);
		const std::map<StateRef<AgentType>, int> expected{{brainsucker, 3}, {queen, 1}};
		EXPECT_EQ(chosen.aliens, expected);
		EXPECT_TRUE(chosen.customGuards);
		EXPECT_EQ(chosen.guards, 7);
		EXPECT_TRUE(chosen.customCivilians);
		EXPECT_EQ(chosen.civilians, 0);
	}
	// Every alien at 0 and no queen: the same as the default.
	{
		// A map is passed here, but its only entry is nought, so the queen's box stays clear and
		// the choice ends up like that of a null map.
		std::map<StateRef<AgentType>, int> aliens{{queen, 0}};
		auto dialog = forces(skirmish, &aliens, nullptr, nullptr);
		const auto chosen = dialog->choice();
		EXPECT_FALSE(chosen.customAliens);
		EXPECT_TRUE(chosen.aliens.empty());
	}
	// No guards and no civilians at the location: hidden, but OK still reads them.
	{
		std::map<StateRef<AgentType>, int> aliens;
		// Two separate variables, because each group gets its own pointer.
		int none = -1;
		int noCivilians = -1;
		auto dialog = forces(skirmish, &aliens, &none, &noCivilians);
		const auto form = dialog->getForm();
		for (const char *id :
		     {"NUM_GUARD_SLIDER", "NUM_GUARD", "DEFAULT_GUARDS", "GUARDS_LABEL1", "GUARDS_LABEL2", "GUARDS_BUTTON1",
		      "GUARDS_BUTTON2", "NUM_CIVILIAN_SLIDER", "NUM_CIVILIAN", "DEFAULT_CIVILIANS", "CIVILIANS_LABEL1",
		      "CIVILIANS_LABEL2", "CIVILIANS_BUTTON1", "CIVILIANS_BUTTON2"})
			EXPECT_FALSE(ScreenHarness::control<Control>(form, id)->Visible) << id;
		// A hidden slider still takes a value, and the guards read from it must be that 2 and not
		// the -1 passed in.
		ScreenHarness::control<ScrollBar>(form, "NUM_GUARD_SLIDER")->setValue(2);
		const auto chosen = dialog->choice();
		// Compared with the box and not with a fixed answer: what matters is that the choice and
		// the control agree while both are out of sight.
		EXPECT_EQ(chosen.customGuards, !ScreenHarness::control<CheckBox>(form, "DEFAULT_GUARDS")->isChecked());
		EXPECT_EQ(chosen.guards, 2);
		EXPECT_EQ(chosen.customCivilians, !ScreenHarness::control<CheckBox>(form, "DEFAULT_CIVILIANS")->isChecked());
	}
}

TEST_F(SkirmishScreens, LeavingWithoutStartingLeavesTheCampaignAsBefore)
{
	TempDir dir;
	auto skirmish = openSkirmish();
	skirmish->setLocation(alienBuilding());
	// Taken after alienBuilding has changed the owner and crew and before OK adds the skirmish
	// base, so only the set-up can make a difference.
	const auto before = storedCopy(dir);
	// The saved and reloaded campaign must equal the live one to begin with; otherwise the
	// comparison at the end would say nothing about the skirmish.
	ASSERT_TRUE(sameStoredForm(*before));
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK"));
	harness->step(2);
	ASSERT_TRUE(harness->topAs<AEquipScreen>());
	EXPECT_TRUE(state->player_bases.contains("BASE_SKIRMISH"));
	// Shows that the comparison notices the set-up, which gives the equality at the end its
	// meaning.
	EXPECT_FALSE(sameStoredForm(*before));
	// The player goes elsewhere with the stack replaced: the set-up is taken out again.
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::ReplaceAll, std::make_shared<FormStage>(ui().getForm("mapselector"))));
	harness->step(2);
	// The test still holds the skirmish screen, so it can be asked after its stage has left the
	// stack.
	EXPECT_FALSE(skirmish->battleStarted());
	EXPECT_FALSE(state->player_bases.contains("BASE_SKIRMISH"));
	EXPECT_TRUE(sameStoredForm(*before));
}

// A battle that cannot be made (a building or UFO without a battle map, no craft to carry the
// soldiers): the player is told and goes back to the city, and the campaign is as it was before
// the skirmish, without its base, building, soldiers, stores, craft or UFO.
TEST_F(SkirmishScreens, ABattleThatCannotBeMadeLeavesTheCampaignAsBefore)
{
	// The first two take the battle map from the place to be fought over, the third takes away the
	// craft type that carries the soldiers.
	enum class Fault
	{
		BuildingWithoutMap,
		UfoWithoutMap,
		NoCraft
	};
	// All three runs share one campaign. The map cleared from a UFO type in the second run stays
	// cleared, so ufoType finds another type in the third and the data needs at least two that
	// fit.
	for (const Fault fault : {Fault::BuildingWithoutMap, Fault::UfoWithoutMap, Fault::NoCraft})
	{
		SCOPED_TRACE(static_cast<int>(fault));
		TempDir dir;
		auto skirmish = openSkirmish();
		StateRef<VehicleType> type;
		if (fault == Fault::BuildingWithoutMap)
		{
			const auto building = alienBuilding();
			skirmish->setLocation(building);
			// Cleared only after the location is set, so the screen accepts the building and the
			// fault shows when the battle is to be made.
			building->battle_map.clear();
		}
		else
		{
			type = ufoType();
			ASSERT_TRUE(type);
			skirmish->setLocation(type);
			if (fault == Fault::UfoWithoutMap)
				type->battle_map.clear();
		}
		std::shared_ptr<VehicleType> craftType;
		if (fault == Fault::NoCraft)
		{
			// The type is kept here before it is erased, so that it can be put back. In the other
			// two runs the pointer stays null and nothing is restored.
			craftType = state->vehicle_types["VEHICLETYPE_BIOTRANS"];
			state->vehicle_types.erase("VEHICLETYPE_BIOTRANS");
		}
		// The copy is taken with the fault already in place, so the missing map or craft type does
		// not count as a change made by the skirmish.
		const auto before = storedCopy(dir);
		ASSERT_TRUE(sameStoredForm(*before));
		const size_t vehicles = state->vehicles.size();
		harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK"));
		harness->step(2);
		auto equip = harness->topAs<AEquipScreen>();
		// The fault does not show during the set-up: the equipment screen opens as usual, and the
		// attempt fails only after its OK.
		ASSERT_TRUE(equip);
		harness->clickControl(ScreenHarness::control<Control>(equip->getForm(), "BUTTON_OK"));
		// Also ends when a battle appears, so a wrong success fails at once on the next check and
		// does not use up the whole 120 seconds.
		harness->stepUntil([this] { return harness->topAs<MessageBox>() || state->current_battle; }, 120);
		EXPECT_FALSE(state->current_battle) << "no battle";
		EXPECT_EQ(harness->topMessageBoxLabel(), "BATTLE UNAVAILABLE");
		EXPECT_FALSE(state->player_bases.contains("BASE_SKIRMISH"));
		EXPECT_FALSE(state->buildings.contains("BUILDING_SKIRMISH"));
		EXPECT_TRUE(skirmishAgents().empty());
		EXPECT_EQ(state->vehicles.size(), vehicles) << "no craft or UFO stays";
		EXPECT_TRUE(sameStoredForm(*before));
		// Put back only after the comparison, because the stored copy was made without this type.
		if (craftType)
			state->vehicle_types["VEHICLETYPE_BIOTRANS"] = craftType;
		// Clears away the message and what lies under it, so that a following run opens its
		// skirmish screen over a single plain form.
		Framework::getInstance().queueStageCommand(
		    StageCmd(StageCmd::Command::ReplaceAll, std::make_shared<FormStage>(ui().getForm("mapselector"))));
		harness->step(2);
	}
}

TEST_F(SkirmishScreens, FromTheOptionsToTheBriefingOfTheBattle)
{
	// Made alien before any screen opens, so the list builds its row with the alien text the test
	// looks for.
	auto building = alienBuilding();
	harness->push(makeInGameOptions(state));
	harness->step(2);
	auto options = harness->top();
	auto optionsForm = std::dynamic_pointer_cast<InGameOptions>(options)->getForm();
	harness->clickControl(ScreenHarness::control<Control>(optionsForm, "BUTTON_SKIRMISH"));
	harness->step(3);
	auto selector = harness->topAs<MapSelector>();
	ASSERT_TRUE(selector) << "the skirmish opens on its location list";
	// The list lies on top and the skirmish screen directly below it, so the screen is the second
	// stage from the end.
	auto skirmish = std::dynamic_pointer_cast<Skirmish>(harness->stages()[harness->stages().size() - 2]);
	ASSERT_TRUE(skirmish);

	// The building's row, scrolled to, then picked with the mouse.
	const UString text = format("[Alien Building] {0} [{1}]", building->name, building->battle_map.id);
	const auto rows = rowsOf(*selector);
	auto row = std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.text == text; });
	ASSERT_NE(row, rows.end());
	auto list = ScreenHarness::control<ListBox>(selector->getForm(), "LISTBOX_MAPS");
	ASSERT_TRUE(list && list->getScroller());
	// The scroller's value is set to the row's own offset, which brings the row into view. A row
	// further down could not be hit by the mouse otherwise.
	list->getScroller()->setValue(row->button->getParent()->Location.y);
	harness->step();
	harness->clickControl(row->button);
	harness->step(2);
	ASSERT_EQ(harness->top(), skirmish);
	EXPECT_EQ(skirmish->getLocationText(), "LOCATION: " + text);

	// Read before OK, because the skirmish puts its own score in place of the campaign's. The
	// battle keeps the old figure in scoreBeforeSkirmish, while the total becomes the 12000 of the
	// 12K default.
	const int tactical = state->totalScore.tacticalMissions;
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK"));
	harness->step(2);
	auto equip = harness->topAs<AEquipScreen>();
	ASSERT_TRUE(equip);
	harness->clickControl(ScreenHarness::control<Control>(equip->getForm(), "BUTTON_OK"));
	harness->step(3);
	ASSERT_TRUE(harness->topAs<BattleBriefing>());
	EXPECT_EQ(harness->stages().size(), 1u) << "the briefing replaced the whole stack";
	// The two flags change over together: once the equipment screen is closed the start is no
	// longer pending but done, even if the battle itself is still being built.
	EXPECT_TRUE(skirmish->battleStarted());
	EXPECT_FALSE(skirmish->hasPendingBattleStart());

	ASSERT_TRUE(waitForBattle(120)) << "the battle is built";
	// Held so that the battle on the final screen can be checked to be this very one and not a
	// second one built on the way.
	auto battle = state->current_battle;
	EXPECT_TRUE(battle->skirmish);
	EXPECT_EQ(battle->scoreBeforeSkirmish, tactical);
	EXPECT_EQ(state->totalScore.tacticalMissions, 12000);
	EXPECT_TRUE(state->player_bases.contains("BASE_SKIRMISH")) << "a started skirmish keeps its base";
	// Their home stays BUILDING_SKIRMISH, by which skirmishAgents finds them; only the current
	// building moves to the target.
	for (const auto &agent : skirmishAgents())
		EXPECT_EQ(agent->currentBuilding.id, building.id) << "the soldiers went to the building";

	// Fought: real time, the squads as they are, then the battle screen through the loading screen.
	harness->press(SDLK_RETURN);
	// Return takes the briefing to the squad screen, and Escape there goes on to the battle and
	// not back.
	harness->step(2);
	ASSERT_TRUE(harness->topAs<BattlePreStart>());
	harness->press(SDLK_ESCAPE);
	harness->step();
	auto view = harness->stepUntilTop<BattleView>(120);
	ASSERT_TRUE(view) << "the battle screen did not come up";
	EXPECT_EQ(state->current_battle, battle);
	// The units are matched by their agent's home building, which leaves out the aliens and
	// whoever else is in the battle.
	size_t fighting = 0;
	for (const auto &[id, unit] : battle->units)
		if (unit && unit->agent && unit->agent->homeBuilding.id == "BUILDING_SKIRMISH")
			fighting++;
	EXPECT_EQ(fighting, skirmishAgents().size()) << "every skirmish soldier has a unit in the battle";
}

TEST_F(SkirmishScreens, ASkirmishBattleSavedAndLoadedGoesOnWithNoError)
{
	auto building = alienBuilding();
	auto skirmish = openSkirmish();
	skirmish->setLocation(building);
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK"));
	harness->step(2);
	closeEquipmentScreen();
	ASSERT_TRUE(waitForBattle(120)) << "the battle is built";
	// The same two keys as in the test before: Return leaves the briefing and Escape the squad
	// screen.
	harness->press(SDLK_RETURN);
	harness->step(2);
	harness->press(SDLK_ESCAPE);
	harness->step();
	ASSERT_TRUE(harness->stepUntilTop<BattleView>(120)) << "the battle screen did not come up";

	const TempDir dir;
	// The manager works in a folder of its own, so the save made here is the one that the menu
	// lists.
	const SaveManager manager(dir.path().string());
	ASSERT_TRUE(manager.newSaveGame("Skirmish", state));
	// Emptied after the save is written, so the records read at the end come from the loading and
	// the play after it.
	ScreenHarness::log().clear();
	auto menu = std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::Load), state, manager);
	harness->push(menu);
	harness->step(3);
	auto list = ScreenHarness::control<ListBox>(menu->getForm(), "LISTBOX_OPTIONS");
	ASSERT_TRUE(list);
	std::shared_ptr<Control> row;
	// The slot must be visible as well as carry the name, so hidden ones are passed over. If
	// several matched, the last would be used.
	for (const auto &c : list->Controls)
		if (c->Name == "EXISTING_SAVE_SLOT" && c->Visible)
			row = c;
	ASSERT_TRUE(row) << "the save is listed";
	harness->clickControl(ScreenHarness::control<Control>(row, "BUTTON_SLOT"));
	harness->step(2);
	// The menu was on top until now, so a battle view on top means that the loading has finished.
	auto view = harness->stepUntilTop<BattleView>(120);
	ASSERT_TRUE(view) << "the loaded save goes back to its battle";
	// Played on for a while: the battle goes on from the save.
	harness->step(30);
	EXPECT_EQ(harness->top(), view);
	// Only records of the error level fail the test; lower levels are let through.
	for (const auto &record : ScreenHarness::log().records())
		EXPECT_NE(record.level, LogLevel::Error) << record.text;
}

TEST_F(SkirmishScreens, AUfoSkirmishSendsTheSoldiersInACraftToANewUfoOfTheType)
{
	const auto type = ufoType();
	ASSERT_TRUE(type);
	// Read before the skirmish, which raises it by one. The new UFO is named after the raised
	// number: with 0 made before, its name ends in 1.
	const auto made = type->numCreated;
	auto skirmish = openSkirmish();
	skirmish->setLocation(type);
	EXPECT_EQ(skirmish->getLocationText(), format("LOCATION: [UFO] {0} [{1}]", type->name, type->battle_map.id));
	harness->clickControl(ScreenHarness::control<Control>(skirmish->getForm(), "BUTTON_OK"));
	harness->step(2);
	closeEquipmentScreen();
	ASSERT_TRUE(waitForBattle(120)) << "the battle is built";
	auto battle = state->current_battle;
	EXPECT_TRUE(battle->skirmish);
	EXPECT_EQ(battle->mission_type, Battle::MissionType::UfoRecovery);
	EXPECT_EQ(type->numCreated, made + 1);
	sp<Vehicle> ufo, craft;
	// The UFO is known by its type alone, the craft by its type and its home building together,
	// since the campaign may have other craft of that type.
	for (const auto &[id, vehicle] : state->vehicles)
	{
		if (vehicle->type == type)
			ufo = vehicle;
		if (vehicle->type.id == "VEHICLETYPE_BIOTRANS" && vehicle->homeBuilding.id == "BUILDING_SKIRMISH")
			craft = vehicle;
	}
	ASSERT_TRUE(ufo);
	EXPECT_EQ(ufo->name, format("{0} {1}", type->name, made + 1));
	// The two sides are told apart by owner: the UFO belongs to the aliens and the craft to the
	// player.
	EXPECT_EQ(ufo->owner.id, state->getAliens().id);
	ASSERT_TRUE(craft) << "the player's craft from the skirmish base";
	EXPECT_EQ(craft->owner.id, state->getPlayer().id);
}

TEST_F(SkirmishScreens, ABaseSkirmishGoesThroughTheForceDialogToADefenceOfTheBase)
{
	auto dialog = openBaseForceDialog();
	ASSERT_TRUE(dialog);
	const auto form = dialog->getForm();
	// Two brainsuckers and the queen are a custom force, so this run does not fall back on the
	// default aliens.
	ScreenHarness::control<ScrollBar>(form, "NUM_BSK_SLIDER")->setValue(2);
	harness->clickControl(ScreenHarness::control<Control>(form, "QUEENSPAWN"));
	harness->step();
	ASSERT_TRUE(ScreenHarness::control<CheckBox>(form, "QUEENSPAWN")->isChecked());
	harness->clickControl(ScreenHarness::control<Control>(form, "BUTTON_OK"));
	harness->step(2);
	// Five engineers join the soldiers: the civilians the dialog offered for a base.
	EXPECT_EQ(skirmishAgents().size(), 8u + 2u + 2u + 5u);
	closeEquipmentScreen();
	ASSERT_TRUE(waitForBattle(120)) << "the battle is built";
	auto battle = state->current_battle;
	EXPECT_TRUE(battle->skirmish);
	EXPECT_EQ(battle->mission_type, Battle::MissionType::BaseDefense);
	// The fight is in the building of the new skirmish base, although the location picked was the
	// campaign's first base.
	EXPECT_EQ(battle->mission_location_building.id, "BUILDING_SKIRMISH");
}

// A new base holds no alien crew: the default aliens of its skirmish are those an alien
// transporter brings into a base it attacks, so ticking "Default aliens" still gives a battle.
TEST_F(SkirmishScreens, ABaseSkirmishWithTheDefaultAliensIsFoughtAgainstAliens)
{
	auto dialog = openBaseForceDialog();
	ASSERT_TRUE(dialog);
	const auto form = dialog->getForm();
	// The box is clear when the dialog opens for a base, so one click ticks it.
	harness->clickControl(ScreenHarness::control<Control>(form, "DEFAULT_ALIENS"));
	harness->step();
	ASSERT_TRUE(ScreenHarness::control<CheckBox>(form, "DEFAULT_ALIENS")->isChecked());
	harness->clickControl(ScreenHarness::control<Control>(form, "BUTTON_OK"));
	harness->step(2);
	closeEquipmentScreen();
	ASSERT_TRUE(waitForBattle(120)) << "the battle is built";
	auto battle = state->current_battle;
	EXPECT_EQ(battle->mission_type, Battle::MissionType::BaseDefense);

	const auto &transporter = state->vehicle_types.at("VEHICLETYPE_ALIEN_TRANSPORTER");
	// Only types with a count above nought are expected, as an entry of 0 brings no alien into the
	// base.
	std::set<UString> crewTypes;
	for (const auto &[type, count] : transporter->crew_deposit)
		if (count > 0)
			crewTypes.insert(type.id);
	ASSERT_FALSE(crewTypes.empty()) << "the synthetic CD gives the transporter a crew";
	size_t aliens = 0;
	for (const auto &[id, unit] : battle->units)
		if (unit && unit->owner.id == state->getAliens().id)
		{
			aliens++;
			// The agent must be there before its type is read on the next line.
			ASSERT_TRUE(unit->agent);
			EXPECT_TRUE(crewTypes.contains(unit->agent->type.id)) << unit->agent->type.id;
		}
	// Without this a battle with no aliens would pass, because the loop above would have had
	// nothing to check.
	EXPECT_GT(aliens, 0u) << "the base is attacked by aliens";
}

TEST_F(SkirmishScreens, ARaidGivesTheOwnerTheChosenTechLevel)
{
	// The helper is used for its buildable map; giving the building to the government then turns
	// it into a human one. This has to come before the location is set.
	auto building = alienBuilding();
	building->owner = state->getGovernment();
	auto skirmish = openSkirmish();
	skirmish->setLocation(building);
	const auto form = skirmish->getForm();
	harness->clickControl(ScreenHarness::control<Control>(form, "ALTERNATIVE_ATTACK"));
	harness->step();
	ASSERT_TRUE(ScreenHarness::control<CheckBox>(form, "ALTERNATIVE_ATTACK")->isChecked());
	// 7 differs from the slider's default of 4, so the level found on the owner can only have come
	// from this choice.
	ScreenHarness::control<ScrollBar>(form, "ORG_SCORE_SLIDER")->setValue(7);
	harness->clickControl(ScreenHarness::control<Control>(form, "BUTTON_OK"));
	harness->step(2);
	// The raid box makes the difference: the same building without it would go to the force dialog
	// first.
	ASSERT_TRUE(harness->topAs<AEquipScreen>()) << "a raided human building starts without the force dialog";
	closeEquipmentScreen();
	// The level is already on the owner once the briefing is up, before the wait for the battle to
	// be built.
	EXPECT_EQ(building->owner->tech_level, 7);
	ASSERT_TRUE(waitForBattle(120)) << "the battle is built";
	EXPECT_EQ(state->current_battle->mission_type, Battle::MissionType::RaidHumans);
}

} // namespace
} // namespace Vantorel
