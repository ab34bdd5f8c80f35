/*
 * Fills a list with the places a skirmish can be set in: the player's bases, vehicle types with a
 * battle map and the buildings of every city, in that order. Each row's button passes its own
 * location to the skirmish screen and then closes this one. The constructor does all the
 * collecting; the createMapRow methods turn one reference into a row, or into null when it does
 * not resolve, and nothing is refreshed afterwards.
 */
#include "game/ui/skirmish/mapselector.h"
#include "forms/form.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/ui/components/formids.h"
#include "game/ui/skirmish/skirmish.h"
#include <set>
#include <vector>

namespace Vantorel
{

namespace
{
constexpr FormControlId mapSelectorControls[] = {
    controlId<Label>("TEXT_FUNDS"),
    controlId<ListBox>("LISTBOX_MAPS"),
    controlId<TextButton>("BUTTON_OK"),
};
constexpr FormIdTable mapSelectorTable{"mapselector", mapSelectorControls};

constexpr const char *rowButtonImage =
    "PCK:ordaxis3/citydata/newbut.pck:ordaxis3/citydata/newbut.tab:57:ui/menuopt.pal";
// A row is 488 + 22 = 510 wide, the button starting where the text ends.
constexpr int RowTextWidth = 488;
constexpr int RowButtonWidth = 22;
constexpr int RowHeight = 21;

// A row of the text and the button that runs pick (which gets the skirmish screen).
std::shared_ptr<Control> makeRow(const UString &text, std::function<void()> pick)
{
	auto &fw = Framework::getInstance();
	auto image = fw.data ? fw.data->loadImage(rowButtonImage) : nullptr;
	auto row = std::make_shared<Control>();
	row->Size = {RowTextWidth + RowButtonWidth, RowHeight};
	auto font = ui().getFont("smalfont");
	// A name longer than the row is cut, so that the row keeps its one line.
	auto label = row->createChild<Label>(font ? font->elidedText(text, RowTextWidth) : text, font);
	label->Location = {0, 0};
	label->Size = {RowTextWidth, RowHeight};
	auto button = row->createChild<GraphicButton>(image, image);
	button->Location = {RowTextWidth, 0};
	button->Size = {RowButtonWidth, RowHeight};
	// pick runs before the pop because it holds a bare pointer to the selector that the pop
	// closes.
	button->addCallback(FormEventType::ButtonClick, [pick = std::move(pick)](FormsEvent *) {
		pick();
		popStage();
	});
	return row;
}
} // namespace

const FormIdTable &mapSelectorFormIds() { return mapSelectorTable; }

// The skirmish screen is held by reference and must outlive this selector, since the row buttons
// call it.
MapSelector::MapSelector(std::shared_ptr<GameState> state, Skirmish &skirmish)
    : DialogStage("mapselector"), skirmish(skirmish)
{
	if (!menuform || !state)
		return;
	if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
		funds->setText(state->getPlayerBalanceText());
	auto list = menuform->findControlTyped<ListBox>("LISTBOX_MAPS");
	if (!list)
		return;
	std::vector<std::shared_ptr<Control>> rows;
	for (const auto &[id, base] : state->player_bases)
		rows.push_back(createMapRowBase(StateRef<Base>(state.get(), id), state));
	std::set<UString> listedMaps;
	for (const auto &[id, type] : state->vehicle_types)
	{
		// Vehicle types can share a battle map; the first one met gets the row and later ones are
		// skipped. The set is touched last, so a type without a map enters nothing.
		if (!type || !type->battle_map || !listedMaps.insert(type->battle_map.id).second)
			continue;
		rows.push_back(createMapRowVehicle(StateRef<VehicleType>(state.get(), id), state));
	}
	// Buildings are not filtered by map, so two that share one get a row each.
	for (const auto &[id, city] : state->cities)
		if (city)
			for (const auto &building : city->buildings)
				if (building)
					rows.push_back(createMapRowBuilding(building, state));
	// Null rows from references that did not resolve go before the list sees them.
	std::erase(rows, nullptr);
	list->addItems(rows);
}

MapSelector::~MapSelector() = default;

// The callback keeps its own copy of the reference, so it works after the constructor's loop has
// ended.
std::shared_ptr<Control> MapSelector::createMapRowBase(StateRef<Base> base, std::shared_ptr<GameState>)
{
	if (!base)
		return nullptr;
	return makeRow(skirmishBaseText(*base), [this, base]() { skirmish.setLocation(base); });
}

std::shared_ptr<Control> MapSelector::createMapRowBuilding(StateRef<Building> building,
                                                           std::shared_ptr<GameState> state)
{
	if (!state || !building)
		return nullptr;
	return makeRow(skirmishBuildingText(*state, *building), [this, building]() { skirmish.setLocation(building); });
}

std::shared_ptr<Control> MapSelector::createMapRowVehicle(StateRef<VehicleType> vehicleType, std::shared_ptr<GameState>)
{
	if (!vehicleType)
		return nullptr;
	return makeRow(skirmishVehicleText(*vehicleType), [this, vehicleType]() { skirmish.setLocation(vehicleType); });
}

} // namespace Vantorel
