/*
 * Shows feature and mod options as controls and writes them back to the configuration. begin()
 * fills the two lists and the fixed check boxes, and finish() stores both, so ticking a box
 * changes nothing in the store until then. All but two of the listed keys become check boxes;
 * those two become text fields with arrow buttons, each carrying its full key so that saveLists()
 * can store it without the key lists. Values are read through readOption(), so a key without one
 * does not stop the screen.
 */
#include "game/ui/general/moreoptions.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/optionfields.h"
#include "game/ui/general/optionrows.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <exception>

namespace Vantorel
{

namespace
{
// The lookups below name these ids with the same classes. A new check box needs its id here as
// well as in fixedToggles.
constexpr FormControlId moreOptionsControls[] = {
    controlId<Label>("TEXT_FUNDS"),
    controlId<CheckBox>("DEBUGVIS_TOGGLE"),
    controlId<CheckBox>("SCROLLSOUND_TOGGLE"),
    controlId<CheckBox>("MOREICONS_TOGGLE"),
    controlId<CheckBox>("ADVINVENTORY_TOGGLE"),
    controlId<CheckBox>("TEMPLATES_TOGGLE"),
    controlId<CheckBox>("SEEDRNG_TOGGLE"),
    controlId<CheckBox>("MOUSEGRAB_TOGGLE"),
    controlId<ListBox>("CITY_NOTIFICATIONS_LIST"),
    controlId<Label>("CITYLIST_NAME"),
    controlId<ListBox>("BATTLE_NOTIFICATIONS_LIST"),
    controlId<Label>("BATTLELIST_NAME"),
    controlId<TextButton>("BUTTON_OK"),
};
constexpr FormIdTable moreOptionsTable{"moreoptions", moreOptionsControls};

// Check box id and full key of its boolean option. begin() reads and finish() writes by this one
// table, so the two cannot drift apart.
const std::pair<const char *, const char *> fixedToggles[] = {
    {"DEBUGVIS_TOGGLE", "Vantorel.NewFeature.DebugCommandsVisible"},
    {"SCROLLSOUND_TOGGLE", "Vantorel.NewFeature.NoScrollSounds"},
    {"MOREICONS_TOGGLE", "Vantorel.NewFeature.AdditionalUnitIcons"},
    {"ADVINVENTORY_TOGGLE", "Vantorel.NewFeature.AdvancedInventoryControls"},
    {"TEMPLATES_TOGGLE", "Vantorel.NewFeature.EnableAgentTemplates"},
    {"SEEDRNG_TOGGLE", "Vantorel.NewFeature.SeedRng"},
    {"MOUSEGRAB_TOGGLE", "Framework.MouseCapture"},
};

// The two options that are numbers. Comparing with these keys decides which control fillList()
// builds and which type saveLists() stores, so they must match the joined section and name in the
// city list exactly; otherwise the option would be treated as a check box.
const UString integerKey = "Vantorel.Mod.MaxTileRepair";
const UString decimalKey = "Vantorel.Mod.SceneryRepairCostFactor";

constexpr const char *arrowImage = "PCK:ordaxis3/citydata/icons.pck:ordaxis3/citydata/icons.tab:{0}:ui/menuopt.pal";

// The store's reads throw for a key without a value; the screen shows the default instead.
template <typename T, typename Read> T readOption(const UString &key, Read read, T fallback)
{
	try
	{
		return read(key);
	}
	catch (const std::exception &)
	{
		LogError("No option \"{0}\" to show", key);
		return fallback;
	}
}
} // namespace

const FormIdTable &moreOptionsFormIds() { return moreOptionsTable; }

// The order here is the order on the screen. Section and name stay apart because describe() takes
// them separately, while reads and writes use the joined key. The list is built on the first call
// and then shared.
const std::vector<std::pair<UString, UString>> &moreOptionsCityList()
{
	static const std::vector<std::pair<UString, UString>> list = {
	    {"Vantorel.NewFeature", "FerryChecksRelationshipWhenBuying"},
	    {"Vantorel.NewFeature", "AllowManualCityTeleporters"},
	    {"Vantorel.NewFeature", "AllowManualCargoFerry"},
	    {"Vantorel.NewFeature", "AllowSoldierTaxiUse"},
	    {"Vantorel.NewFeature", "AllowAttackingOwnedVehicles"},
	    {"Vantorel.NewFeature", "CallExistingFerry"},
	    {"Vantorel.NewFeature", "StoreDroppedEquipment"},
	    {"Vantorel.NewFeature", "EnforceCargoLimits"},
	    {"Vantorel.NewFeature", "AllowNearbyVehicleLootPickup"},
	    {"Vantorel.NewFeature", "AllowBuildingLootDeposit"},
	    {"Vantorel.NewFeature", "ArmoredRoads"},
	    {"Vantorel.NewFeature", "CrashingGroundVehicles"},
	    {"Vantorel.NewFeature", "VantorelCityControls"},
	    {"Vantorel.NewFeature", "CollapseRaidedBuilding"},
	    {"Vantorel.NewFeature", "ScrambleOnUnintentionalHit"},
	    {"Vantorel.NewFeature", "MarketOnRight"},
	    {"Vantorel.NewFeature", "LeftClickIconEquip"},
	    {"Vantorel.NewFeature", "CrashingDimensionGate"},
	    {"Vantorel.NewFeature", "SkipTurboMovement"},
	    {"Vantorel.NewFeature", "CrashingOutOfFuel"},
	    {"Vantorel.NewFeature", "ShowCurrentDimensionVehicles"},
	    {"Vantorel.NewFeature", "ShowNonORDAXISVehiclesPrefix"},
	    {"Vantorel.NewFeature", "IsoOnlyFollow"},
	    {"Vantorel.NewFeature", "formatAsCurrency"},
	    {"Vantorel.Mod", "MaxTileRepair"},
	    {"Vantorel.Mod", "SceneryRepairCostFactor"},
	    {"Vantorel.Mod", "RaidHostileAction"},
	    {"Vantorel.Mod", "InvulnerableRoads"},
	};
	return list;
}

// Holds neither of the numeric keys, so this list consists of check boxes only.
const std::vector<std::pair<UString, UString>> &moreOptionsBattleList()
{
	static const std::vector<std::pair<UString, UString>> list = {
	    {"Vantorel.NewFeature", "InstantExplosionDamage"},
	    {"Vantorel.NewFeature", "ClassicDamageModel"},
	    {"Vantorel.NewFeature", "GravliftSounds"},
	    {"Vantorel.NewFeature", "NoInstantThrows"},
	    {"Vantorel.NewFeature", "GravliftLineOfFire"},
	    {"Vantorel.NewFeature", "PayloadExplosion"},
	    {"Vantorel.NewFeature", "DisplayUnitPaths"},
	    {"Vantorel.NewFeature", "AllowForceFiringParallel"},
	    {"Vantorel.NewFeature", "AlternateVehicleShieldSound"},
	    {"Vantorel.NewFeature", "RunAndKneel"},
	    {"Vantorel.NewFeature", "AutoReload"},
	    {"Vantorel.NewFeature", "BattlescapeVertScroll"},
	    {"Vantorel.NewFeature", "SingleSquadSelect"},
	    {"Vantorel.NewFeature", "LoadSameAmmo"},
	    {"Vantorel.Mod", "StunHostileAction"},
	};
	return list;
}

// "Vantorel.Mod" and "MaxTileRepair" give "Vantorel.Mod.MaxTileRepair", the form in which
// integerKey and decimalKey are written.
UString MoreOptions::getOptionFullName(const UString &section, const UString &name) { return section + "." + name; }

MoreOptions::MoreOptions(std::shared_ptr<GameState> state) : DialogStage("moreoptions"), state(std::move(state))
{
}

MoreOptions::~MoreOptions() = default;

void MoreOptions::begin()
{
	if (!menuform)
		return;
	if (state)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
	loadLists();
	// A key without a value shows as unticked, and finish() then stores false for it unless the
	// player ticks the box.
	for (const auto &[id, key] : fixedToggles)
		if (auto box = menuform->findControlTyped<CheckBox>(id))
			box->setChecked(readOption<bool>(key, [](const UString &k) { return config().getBool(k); }, false));
}

void MoreOptions::loadLists()
{
	if (!menuform)
		return;
	// The rows are the only holders of changes not yet stored, and clear() below would lose them,
	// so they are saved before the lists are rebuilt.
	saveLists();
	struct ListOfKeys
	{
		const char *list;
		const char *title;
		const char *titleText;
		// A reference is enough, since both lists are function statics that outlive this table.
		const std::vector<std::pair<UString, UString>> &keys;
	};
	const ListOfKeys lists[] = {
	    {"CITY_NOTIFICATIONS_LIST", "CITYLIST_NAME", "Cityscape Options", moreOptionsCityList()},
	    {"BATTLE_NOTIFICATIONS_LIST", "BATTLELIST_NAME", "Battlescape Options", moreOptionsBattleList()},
	};
	for (const auto &l : lists)
	{
		if (auto title = menuform->findControlTyped<Label>(l.title))
			title->setText(l.titleText);
		auto list = menuform->findControlTyped<ListBox>(l.list);
		// A form that lacks one list still gets the other filled.
		if (!list)
			continue;
		list->clear();
		fillList(list, l.keys);
	}
}

// Adds one row per key. A numeric row is the text field itself, with the arrows and the
// description as its children, so the list holds a single item for it and saveLists() finds the
// field directly among the list's controls.
void MoreOptions::fillList(const std::shared_ptr<ListBox> &list, const std::vector<std::pair<UString, UString>> &keys)
{
	auto &fw = Framework::getInstance();
	auto font = ui().getFont("smalfont");
	auto image = [&fw](int entry) { return fw.data ? fw.data->loadImage(formatRuntime(arrowImage, entry)) : nullptr; };
	for (const auto &[section, name] : keys)
	{
		const UString key = getOptionFullName(section, name);
		const UString description = config().describe(section, name);
		if (key != integerKey && key != decimalKey)
		{
			list->addItem(makeOptionCheckBox(key, description, *list));
			continue;
		}
		const bool integer = key == integerKey;
		// The text is made by type, since reading the decimal option as an integer would lose its
		// fraction. An integer without a value starts as 0.
		const UString value =
		    integer ? format("{0}", readOption<int>(key, [](const UString &k) { return config().getInt(k); }, 0))
		            : oneDecimalText(readOption<float>(key, [](const UString &k) { return config().getFloat(k); }, 0.0f));
		auto edit = createTextEditForNumericOptions(section, name, list, value);
		// The arrows are children of the field, so a shared pointer in their callbacks would close
		// a cycle and the field would never be freed.
		std::weak_ptr<TextEdit> weakEdit = edit;
		// step(up) only makes the callback; the direction is fixed when the arrow is built, and
		// the text is read at each click.
		auto step = [weakEdit, integer](bool up) {
			return [weakEdit, integer, up](FormsEvent *) {
				auto field = weakEdit.lock();
				if (!field)
					return;
				// Counts from the text now in the field, so digits just typed are included and not
				// only the stored value. Without a result the text stays as it is.
				const auto next = integer ? steppedIntegerText(field->getText(), up)
				                          : steppedDecimalText(field->getText(), up);
				if (next)
					field->setText(*next);
			};
		};
		// One pair of picture entries per arrow. Index 0 is the arrow that steps up, index 1 the
		// one that steps down, to match step(i == 0) below.
		const int arrowEntries[2][2] = {{13, 14}, {15, 16}};
		for (int i = 0; i < 2; i++)
		{
			auto arrow = edit->createChild<GraphicButton>(image(arrowEntries[i][0]), image(arrowEntries[i][1]));
			// Relative to the field, which is 25 wide. The second arrow ends at 45 + 20 = 65,
			// where the description begins; moving the arrows means changing both 65s below.
			arrow->Location = {i == 0 ? 27 : 45, 0};
			arrow->Size = {20, list->ItemSize};
			arrow->addCallback(FormEventType::ButtonClick, step(i == 0));
		}
		auto label = edit->createChild<Label>(description, font);
		label->Location = {65, 0};
		// The description gets what is left of the row: an item area of 300 leaves 235, and one
		// narrower than 65 gives 0 instead of a negative width.
		label->Size = {std::max(list->itemArea().x - 65, 0), list->ItemSize};
		label->TextVAlign = VerticalAlignment::Centre;
		label->ToolTipText = description;
		label->ToolTipFont = font;
		list->addItem(edit);
	}
}

std::shared_ptr<TextEdit> MoreOptions::createTextEditForNumericOptions(const UString &section, const UString &name,
                                                                       const std::shared_ptr<ListBox> &list,
                                                                       const UString &value) const
{
	auto edit = std::make_shared<TextEdit>(config().describe(section, name), ui().getFont("smalfont"));
	edit->setText(value);
	edit->Size = {25, list->ItemSize};
	// Ties the field to its option; saveLists() passes over a text field without this key.
	edit->setData(std::make_shared<UString>(getOptionFullName(section, name)));
	std::weak_ptr<TextEdit> weakEdit = edit;
	// Cleans the text on each change. It is set again only if cleaning altered it, so a further
	// change event from setText() itself ends at the first text that needs no cleaning.
	edit->addCallback(FormEventType::TextChanged, [weakEdit](FormsEvent *) {
		auto field = weakEdit.lock();
		if (!field)
			return;
		const UString text = field->getText();
		const UString kept = sanitiseNumericText(text);
		if (kept != text)
			field->setText(kept);
	});
	// Confirming and cancelling share this handler, so the text gets the same final pass whichever
	// way the player leaves the field.
	auto finished = [weakEdit](FormsEvent *) {
		auto field = weakEdit.lock();
		if (!field)
			return;
		const UString text = field->getText();
		const UString kept = finishedNumericText(text);
		if (kept != text)
			field->setText(kept);
	};
	edit->addCallback(FormEventType::TextEditFinish, finished);
	edit->addCallback(FormEventType::TextEditCancel, finished);
	return edit;
}

// Takes the text fields first and leaves the check boxes of the same list to
// storeOptionCheckBoxes(). A missing form or list is skipped.
void MoreOptions::saveLists()
{
	for (const char *id : {"CITY_NOTIFICATIONS_LIST", "BATTLE_NOTIFICATIONS_LIST"})
	{
		auto list = menuform ? menuform->findControlTyped<ListBox>(id) : nullptr;
		if (!list)
			continue;
		for (const auto &item : list->Controls)
		{
			auto edit = std::dynamic_pointer_cast<TextEdit>(item);
			if (!edit)
				continue;
			auto key = edit->getData<UString>();
			if (!key)
				continue;
			// The key decides the type of the value that is set. The value stored so far goes
			// along with the field's text, and 0 takes its place when the key has none.
			if (*key == integerKey)
				config().set(*key, storedIntegerValue(
				                       edit->getText(), readOption<int>(*key, [](const UString &k) { return config().getInt(k); }, 0)));
			else if (*key == decimalKey)
				config().set(*key, storedDecimalValue(edit->getText(),
				                                      readOption<float>(*key, [](const UString &k) { return config().getFloat(k); }, 0.0f)));
		}
		storeOptionCheckBoxes(*list);
	}
}

void MoreOptions::finish()
{
	if (!menuform)
		return;
	for (const auto &[id, key] : fixedToggles)
		if (auto box = menuform->findControlTyped<CheckBox>(id))
			config().set(key, box->isChecked());
	// Follows the loop because one of the toggles just stored is Framework.MouseCapture.
	Framework::getInstance().applyMouseCapture();
	saveLists();
}

void MoreOptions::eventOccurred(Event *e)
{
	if (!e)
		return;
	// The keys that end a numeric field's editing are the field's, as it stood before this key.
	bool editing = false;
	for (const char *id : {"CITY_NOTIFICATIONS_LIST", "BATTLE_NOTIFICATIONS_LIST"})
		if (auto list = menuform ? menuform->findControlTyped<ListBox>(id) : nullptr)
			for (const auto &item : list->Controls)
				if (auto edit = std::dynamic_pointer_cast<TextEdit>(item); edit && edit->isEditing())
					editing = true;
	// The form gets the event only after the check above: the key may end the editing, and
	// isEditing() asked afterwards would say no, so one press of Return could both finish the
	// field and close the screen.
	if (menuform)
		menuform->eventOccured(e);
	// While a field was being edited the confirm keys are not tried at all; otherwise a handled
	// key ends the event here.
	if (!editing && clickOnConfirmKeys(e))
		return;
	// Only closes the screen; storing the values is left to finish().
	if (clickedButtonId(e) == "BUTTON_OK")
		popStage();
}

} // namespace Vantorel
