/*
 * Lets the player refit a vehicle from the stores of the base it stands in. The free functions
 * hold the stock rules: which items a vehicle may use, and what must be true before an item is
 * lifted off or fitted. The screen turns mouse and key events into calls to them, then refreshes
 * the paper doll, the stats sheet and the stock strip. It tracks two vehicles, the selected one
 * being refitted and the displayed one on the sheet, which differ while the pointer rests on
 * another list icon. An item in hand is only a type and a drawing offset; the stores change when
 * an item is lifted off or fitted, not while it is dragged.
 */
#include "game/ui/base/vequipscreen.h"
#include "game/ui/base/basestage.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/ui/components/equipmentpaperdoll.h"
#include "game/ui/components/equipscreenparts.h"
#include "game/ui/components/formids.h"
#include "game/ui/components/vehiclesheet.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
// The ids and control types looked up below; an id used in a lookup here should stand in this
// table with the same type.
constexpr FormControlId vequipControls[] = {
    controlId<Form>("VEHICLE_STATS_VIEW"),         controlId<ListBox>("VEHICLE_SELECT_BOX"),
    controlId<Graphic>("PAPER_DOLL"),              controlId<Graphic>("BACKGROUND"),
    controlId<Graphic>("INVENTORY"),               controlId<Label>("TEXT_FUNDS"),
    controlId<TextEdit>("TEXT_VEHICLE_NAME"),      controlId<RadioButton>("BUTTON_SHOW_WEAPONS"),
    controlId<RadioButton>("BUTTON_SHOW_ENGINES"), controlId<RadioButton>("BUTTON_SHOW_GENERAL"),
    controlId<TextButton>("BUTTON_OK"),
};
constexpr FormIdTable vequipTable{"vequipscreen", vequipControls};

constexpr int CellPixels = 16;
constexpr int StockGap = 4;
// Used twice: as the colour of slots that are not highlighted and as the dark one of the two
// highlight colours.
const Colour PulseDark{40, 40, 40, 255};

// Whole cells by integer division: 47 pixels from the grid's edge is cell 2.
int cellOf(int pixels) { return pixels / CellPixels; }

// The size in pixels a stock item takes up in the strip. Without a sprite the size in cells is
// scaled, so a 2 by 2 item still gets a 32 by 32 box that can be hovered and picked up.
Vec2<int> spriteSize(const VEquipmentType &type)
{
	if (type.equipscreen_sprite)
		return {static_cast<int>(type.equipscreen_sprite->size.x), static_cast<int>(type.equipscreen_sprite->size.y)};
	return type.equipscreen_size * CellPixels;
}

} // namespace

const FormIdTable &vequipScreenFormIds() { return vequipTable; }

// --- The stock rules ---

VEquipmentType::User vehicleStockUser(const Vehicle &vehicle)
{
	// A vehicle without a type, or with a type value outside the switch, falls through to the
	// logged error and is treated as Air, so the caller still gets a usable filter.
	if (vehicle.type)
	{
		switch (vehicle.type->type)
		{
			case VehicleType::Type::Flying:
			case VehicleType::Type::UFO:
				return VEquipmentType::User::Air;
			case VehicleType::Type::Road:
			case VehicleType::Type::ATV:
				return VEquipmentType::User::Ground;
		}
	}
	LogError("Trying to draw equipment screen of unsupported vehicle type for vehicle \"{0}\"", vehicle.name);
	return VEquipmentType::User::Air;
}

// The base whose stores serve the vehicle. The result is empty when the vehicle is in no building
// or the building has no base; the screen then lists no stock and ignores presses and drops.
StateRef<Base> vehicleBase(const Vehicle &vehicle)
{
	if (vehicle.currentBuilding && vehicle.currentBuilding->base)
		return vehicle.currentBuilding->base;
	return {};
}

std::vector<VEquipStockEntry> listVehicleStock(const GameState &state, const Base &base, EquipmentSlotType slotType,
                                               VEquipmentType::User user)
{
	std::vector<VEquipStockEntry> entries;
	for (const auto &[id, count] : base.inventoryVehicleEquipment)
	{
		// An entry is skipped when its id is unknown to the game state or its count is zero, so
		// every entry returned has a type that can be dereferenced and at least one item.
		auto it = state.vehicle_equipment.find(id);
		if (it == state.vehicle_equipment.end() || !it->second || count == 0)
			continue;
		const auto &type = *it->second;
		if (type.type != slotType || !type.users.contains(user))
			continue;
		entries.push_back({StateRef<VEquipmentType>(&state, id), count});
	}
	return entries;
}

// Takes an item off the vehicle and hands it to the base's stores. The base must be valid, as it
// is not checked here; eventOccurred tests it before pickUp runs. On a refusal nothing has
// changed.
VEquipMove liftVehicleEquipment(GameState &state, Vehicle &vehicle, std::shared_ptr<VEquipment> item,
                                const StateRef<Base> &base)
{
	if (!item || !item->type)
		return VEquipMove::DoesNotFit;
	// The seats left without the item must hold the passengers aboard. With 10 seats, a module of
	// 5 and 6 passengers, 5 < 6 refuses; with 5 passengers the module comes off.
	if (vehicle.getMaxPassengers() - item->type->passengers < vehicle.getPassengers())
		return VEquipMove::InUse;
	vehicle.removeEquipment(item);
	item->returnToStores(state, base);
	return VEquipMove::Done;
}

// Fits one item of the type from the base's stores, at the given cell, or wherever the vehicle
// finds room when no position is given. The checks run before anything changes, and their order
// decides which reason the player sees: an item that does not fit the cell is reported as that
// even if it is also not researched.
VEquipMove fitVehicleEquipment(GameState &state, Vehicle &vehicle, std::optional<Vec2<int>> position,
                               const StateRef<VEquipmentType> &type, const StateRef<Base> &base)
{
	if (!type || !base)
		return VEquipMove::DoesNotFit;
	if (position && !vehicle.canAddEquipment(*position, type))
		return VEquipMove::DoesNotFit;
	if (!type->research_dependency.satisfied())
		return VEquipMove::NotResearched;
	auto stock = base->inventoryVehicleEquipment.find(type.id);
	if (stock == base->inventoryVehicleEquipment.end() || stock->second == 0)
	{
		// Fitting it anyway would make an item from nothing.
		LogError("Trying to equip item \"{0}\" with zero inventory", type.id);
		return VEquipMove::NoStock;
	}
	// Without a position there was no room check above, so a null result here is how a full
	// vehicle is noticed.
	auto fitted = position ? vehicle.addEquipment(state, *position, type) : vehicle.addEquipment(state, type);
	if (!fitted)
		return VEquipMove::DoesNotFit;
	// Reached only once the item is on the vehicle, so a failed fit leaves the stores as they
	// were.
	fitted->fitFromStores(state, base);
	return VEquipMove::Done;
}

// --- The screen ---

std::shared_ptr<Stage> makeVEquipScreen(std::shared_ptr<GameState> state, std::shared_ptr<Vehicle> vehicle)
{
	// The constructor already selects the player's first vehicle; a vehicle given here replaces
	// that choice, and begin() then brings the stats sheet into line with it.
	auto screen = std::make_shared<VEquipScreen>(std::move(state));
	if (vehicle)
		screen->setSelectedVehicle(std::move(vehicle));
	return screen;
}

VEquipScreen::VEquipScreen(std::shared_ptr<GameState> gameState) : state(std::move(gameState))
{
	form = ui().getForm("vequipscreen");
	if (!form)
	{
		// The screen still exists without its form, so form, paperDoll and statsView may be null
		// and the other methods test them.
		LogError("Failed to load the form \"vequipscreen\"");
		return;
	}
	palette = Framework::getInstance().data->loadPalette("ordaxis3/citydata/vroadwar.pcx");
	labelFont = ui().getFont("smalfont");
	statsView = form->findControlTyped<Form>("VEHICLE_STATS_VIEW");
	// Must agree with the slot type set at the end of the constructor, or the checked button and
	// the listed stock would differ.
	if (auto weapons = form->findControlTyped<RadioButton>("BUTTON_SHOW_WEAPONS"))
		weapons->setChecked(true);
	if (auto dollArea = form->findControlTyped<Graphic>("PAPER_DOLL"))
	{
		paperDoll = form->createChild<EquipmentPaperDoll>(dollArea->Location, dollArea->Size,
		                                                  Vec2<int>{CellPixels, CellPixels});
		// Coming from the vehicle list, the sheet may show another vehicle; over the grid it
		// returns to the one being refitted.
		paperDoll->addCallback(FormEventType::MouseEnter, [this](FormsEvent *) {
			displayedVehicle = selectedVehicle;
			showVehicle(displayedVehicle);
		});
	}
	// Picks the first vehicle the player owns. With none, selectedVehicle stays null and the
	// screen opens without a vehicle.
	for (const auto &[id, vehicle] : state->vehicles)
	{
		if (vehicle && vehicle->owner == state->getPlayer())
		{
			setSelectedVehicle(vehicle);
			displayedVehicle = vehicle;
			showVehicle(vehicle);
			break;
		}
	}
	// Both callbacks read selectedVehicle when they run, so this one connection serves whichever
	// vehicle is selected later. They return false when there is none.
	connectNameEdit(
	    statsView, "TEXT_VEHICLE_NAME",
	    [this](const UString &name) {
		    if (selectedVehicle)
			    selectedVehicle->name = name;
		    return static_cast<bool>(selectedVehicle);
	    },
	    [this](UString &name) {
		    if (selectedVehicle)
			    name = selectedVehicle->name;
		    return static_cast<bool>(selectedVehicle);
	    });
	if (paperDoll)
		paperDoll->setNonHighlightColour(PulseDark);
	setHighlightedSlotType(EquipmentSlotType::VehicleWeapon);
}

VEquipScreen::~VEquipScreen() = default;

// Changes the vehicle being refitted, its background and the paper doll, but not the stats sheet
// or displayedVehicle, which the caller updates. A null vehicle is logged and the old selection
// stays.
void VEquipScreen::setSelectedVehicle(std::shared_ptr<Vehicle> vehicle)
{
	if (!vehicle)
	{
		LogError("Trying to set invalid selected vehicle");
		return;
	}
	LogInfo("Selecting vehicle \"{0}\"", vehicle->name);
	selectedVehicle = std::move(vehicle);
	std::shared_ptr<Image> picture;
	if (selectedVehicle->type)
	{
		picture = selectedVehicle->type->equipment_screen;
		if (!picture)
			LogError("Trying to view equipment screen of vehicle \"{0}\" which has no equipment screen background",
			         selectedVehicle->type->name);
	}
	// A missing picture is set too, so the previous vehicle's background does not remain.
	if (auto background = form ? form->findControlTyped<Graphic>("BACKGROUND") : nullptr)
		background->setImage(picture);
	if (paperDoll)
		paperDoll->setObject(selectedVehicle);
}

// Chooses the category for both the lit slots on the doll and the stock strip. The strip reads the
// stored type in layOutStock, which the caller runs or the next render does.
void VEquipScreen::setHighlightedSlotType(EquipmentSlotType type)
{
	highlightedSlotType = type;
	if (paperDoll)
		paperDoll->setHighlight({type});
	Colour pulse;
	switch (type)
	{
		case EquipmentSlotType::VehicleGeneral:
			pulse = {255, 40, 255, 255};
			break;
		case EquipmentSlotType::VehicleWeapon:
			pulse = {255, 40, 40, 255};
			break;
		case EquipmentSlotType::VehicleEngine:
			pulse = {255, 255, 40, 255};
			break;
		default:
			LogError("Non-vehicle slot type in VEquipScreen?");
			return;
	}
	if (paperDoll)
		paperDoll->setHighlightColours({PulseDark, pulse});
}

void VEquipScreen::showVehicle(const std::shared_ptr<Vehicle> &vehicle)
{
	if (statsView && vehicle)
		VehicleSheet(statsView).display(vehicle);
}

// Called after a refit. The item shown is forgotten as well, so that selecting a vehicle next
// shows the vehicle and not the item's sheet.
void VEquipScreen::showRefittedVehicle()
{
	displayedEquipment.clear();
	displayedVehicle = selectedVehicle;
	showVehicle(selectedVehicle);
}

void VEquipScreen::showEquipmentType(const StateRef<VEquipmentType> &type)
{
	if (statsView && type)
		VehicleSheet(statsView).display(type.getSp(), type->research_dependency.satisfied());
}

void VEquipScreen::begin()
{
	if (!form)
		return;
	if (auto funds = form->findControlTyped<Label>("TEXT_FUNDS"))
		funds->setText(state->getPlayerBalanceText());
	// Icons change the sheet as the pointer passes over them; leaving the list puts the selected
	// vehicle back.
	vehicleSelectBox = connectControl<ListBox>(form, "VEHICLE_SELECT_BOX", FormEventType::MouseLeave, [this](FormsEvent *) {
		displayedVehicle = selectedVehicle;
		showVehicle(displayedVehicle);
	});
	if (vehicleSelectBox)
	{
		for (const auto &[id, vehicle] : state->vehicles)
		{
			if (!vehicle || vehicle->owner != state->getPlayer())
				continue;
			std::shared_ptr<Control> icon;
			if (vehicle->type && vehicle->type->equip_icon_big)
			{
				auto picture = std::make_shared<Graphic>(vehicle->type->equip_icon_big);
				picture->AutoSize = true;
				icon = picture;
			}
			else
			{
				// A type without a picture for this list (the Airtaxi has none) is listed by
				// the vehicle's name, so that it can still be found and picked.
				auto name = std::make_shared<Label>(vehicle->name, ui().getFont("smalfont"));
				name->Size = vehicleSelectBox->itemArea();
				name->TextHAlign = HorizontalAlignment::Centre;
				name->TextVAlign = VerticalAlignment::Centre;
				icon = name;
			}
			// The callback holds only a weak pointer, so the icon does not keep the vehicle alive
			// through it; if the vehicle is gone the sheet stays as it is.
			std::weak_ptr<Vehicle> weak = vehicle;
			icon->addCallback(FormEventType::MouseEnter, [this, weak](FormsEvent *) {
				if (auto shown = weak.lock())
				{
					displayedVehicle = shown;
					showVehicle(shown);
				}
			});
			vehicleSelectBox->addItem(icon);
			// A press event names only the control that raised it; eventOccurred uses this map to
			// get from the icon to its vehicle.
			vehicleSelectionControls[icon.get()] = vehicle;
			if (vehicle == selectedVehicle)
			{
				vehicleSelectBox->setSelected(icon);
				displayedVehicle = vehicle;
				showVehicle(vehicle);
			}
		}
	}
	layOutStock();
}

// A shift key released while another stage was on top may never be reported here, and would
// otherwise count as held and turn plain presses into quick moves.
void VEquipScreen::resume() { leftShiftHeld = rightShiftHeld = false; }

void VEquipScreen::update()
{
	if (form)
		form->update();
}

// The item fitted on the selected vehicle under a screen position, or null when there is no
// vehicle, the point is in no slot, or the slot is empty.
std::shared_ptr<VEquipment> VEquipScreen::equipmentAt(Vec2<int> position) const
{
	if (!selectedVehicle || !paperDoll)
		return {};
	const Vec2<int> slot = paperDoll->getSlotPositionFromScreenPosition(position);
	// A point beside the grid is in no slot: nothing is under it.
	const auto &slots = selectedVehicle->listLayoutSlots();
	if (std::none_of(slots.begin(), slots.end(), [slot](const auto &cell) { return cell.bounds.within(slot); }))
		return {};
	return std::dynamic_pointer_cast<VEquipment>(selectedVehicle->findEquipmentAt(slot));
}

// The form sees the event first and may keep it. What remains is split by type: keys, then form
// events, then the mouse. Each branch returns, so an event is handled once.
void VEquipScreen::eventOccurred(Event *e)
{
	if (!handToFormFirst(form, e))
		return;
	if (e->type() == EventType::KeyDown || e->type() == EventType::KeyUp)
	{
		const bool down = e->type() == EventType::KeyDown;
		const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
		// Shift is tracked before the name field is checked, so its state stays right while the
		// player types a name.
		if (key == SDLK_LSHIFT)
			leftShiftHeld = down;
		else if (key == SDLK_RSHIFT)
			rightShiftHeld = down;
		else if (down)
		{
			auto name = statsView ? statsView->findControlTyped<TextEdit>("TEXT_VEHICLE_NAME") : nullptr;
			// Return and Escape belong to the name field while it has the focus, and must not
			// close the screen.
			if (name && name->isFocused())
				return;
			if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER)
			{
				// With an item in hand the keys do not close the screen; the item has to be
				// dropped first.
				if (!draggedEquipment)
					if (auto ok = form->findControl("BUTTON_OK"))
						ok->click();
			}
		}
		return;
	}
	if (e->type() == EventType::FormInteraction)
	{
		auto &forms = static_cast<FormsEvent *>(e)->forms();
		if (forms.EventFlag == FormEventType::MouseDown && forms.RaisedBy)
		{
			auto found = vehicleSelectionControls.find(forms.RaisedBy.get());
			if (found != vehicleSelectionControls.end())
			{
				setSelectedVehicle(found->second);
				// If an item's sheet is showing it stays, so the player can go through vehicles
				// while reading about one item.
				if (displayedEquipment)
					showEquipmentType(displayedEquipment);
				else
					showVehicle(selectedVehicle);
				return;
			}
		}
		if (forms.EventFlag == FormEventType::ButtonClick && forms.RaisedBy && forms.RaisedBy->Name == "BUTTON_OK")
		{
			Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
			return;
		}
		if (forms.EventFlag == FormEventType::CheckBoxChange)
		{
			const std::pair<const char *, EquipmentSlotType> categories[] = {
			    {"BUTTON_SHOW_WEAPONS", EquipmentSlotType::VehicleWeapon},
			    {"BUTTON_SHOW_ENGINES", EquipmentSlotType::VehicleEngine},
			    {"BUTTON_SHOW_GENERAL", EquipmentSlotType::VehicleGeneral}};
			// The event is not asked which button changed; the first checked one of the three
			// decides the category.
			for (const auto &[id, slotType] : categories)
			{
				auto radio = form->findControlTyped<RadioButton>(id);
				if (radio && radio->isChecked())
				{
					setHighlightedSlotType(slotType);
					layOutStock();
					return;
				}
			}
		}
		return;
	}
	if (e->type() != EventType::MouseMove && e->type() != EventType::MouseDown && e->type() != EventType::MouseUp)
		return;
	auto &mouse = static_cast<MouseEvent *>(e)->mouse();
	pointer = {mouse.x, mouse.y};
	if (e->type() == EventType::MouseMove)
	{
		// Cleared on every move and set again by hover() only over a stock item. While dragging
		// there is no hover, so no frame is drawn.
		inventoryHighlightShown = false;
		if (!draggedEquipment)
			hover(pointer);
		return;
	}
	// pickUp dereferences selectedVehicle and passes the base on unchecked, so both are tested
	// here.
	if (e->type() == EventType::MouseDown && selectedVehicle && vehicleBase(*selectedVehicle))
		pickUp(pointer);
	else if (e->type() == EventType::MouseUp && draggedEquipment)
		drop(pointer);
}

// Shows the sheet of the item under the pointer, trying fitted equipment before the stock strip;
// over neither, the sheet goes back to the displayed vehicle. Returns whether an item was found.
bool VEquipScreen::hover(Vec2<int> position)
{
	displayedEquipment.clear();
	if (auto item = equipmentAt(position))
	{
		displayedEquipment = item->type;
		showEquipmentType(displayedEquipment);
		return true;
	}
	for (const auto &[bounds, type] : inventoryItems)
	{
		if (bounds.within(position))
		{
			displayedEquipment = type;
			inventoryHighlightShown = true;
			inventoryHighlightColour = Colour(255, 255, 255, 255);
			inventoryHighlightBox = bounds;
			showEquipmentType(type);
			return true;
		}
	}
	showVehicle(displayedVehicle);
	return false;
}

void VEquipScreen::showMessage(VEquipMove result)
{
	std::shared_ptr<Stage> box;
	if (result == VEquipMove::InUse)
		box = makeMessageBox(tr("EQUIPMENT IN USE"), tr("Passenger module cannot be removed as it is currently in use."),
		                     MessageBox::Ok);
	else if (result == VEquipMove::NotResearched)
		box = makeMessageBox(tr("Alien Artifact"), tr("You must research Alien technology before you can use it."),
		                     MessageBox::Ok);
	// Only two results have a message. Done, DoesNotFit and NoStock leave box null and pass
	// without one.
	if (box)
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, box));
}

// Starts a drag, or does the whole move at once when shift is held and the advanced controls
// option is on. Fitted equipment goes to the stores and stock goes to the vehicle.
void VEquipScreen::pickUp(Vec2<int> position)
{
	const auto base = vehicleBase(*selectedVehicle);
	const bool quick = (leftShiftHeld || rightShiftHeld) && Options::advancedInventoryControlsOption.get();
	if (auto item = equipmentAt(position))
	{
		// The passengers are counted on the vehicle whose grid this is.
		const auto type = item->type;
		const auto result = liftVehicleEquipment(*state, *selectedVehicle, item, base);
		if (result != VEquipMove::Done)
		{
			showMessage(result);
			return;
		}
		// The item is already back in the stores here; the hand holds only its type. Dropping it
		// off the grid thus leaves it in stock, and a quick move needs only to empty the hand.
		draggedEquipment = type;
		draggedEquipmentOffset = {0, 0};
		if (paperDoll)
			paperDoll->updateEquipment();
		showRefittedVehicle();
		if (quick)
			draggedEquipment.clear();
		layOutStock();
		return;
	}
	for (const auto &[bounds, type] : inventoryItems)
	{
		if (!bounds.within(position))
			continue;
		draggedEquipment = type;
		// Keeps the sprite under the pointer where it was grabbed: a box at (100, 400) pressed at
		// (110, 405) gives (-10, -5). Nothing leaves the stores yet.
		draggedEquipmentOffset = bounds.p0 - position;
		if (quick)
		{
			showMessage(fitVehicleEquipment(*state, *selectedVehicle, std::nullopt, type, base));
			if (paperDoll)
				paperDoll->updateEquipment();
			showRefittedVehicle();
			draggedEquipment.clear();
			// This comes last because bounds and type refer into inventoryItems, which layOutStock
			// clears; neither may be used after it.
			layOutStock();
		}
		return;
	}
}

// Ends a drag by trying to fit the item at the cell under its upper left corner. If that is
// refused the item is still in the stores, so nothing has to be put back.
void VEquipScreen::drop(Vec2<int> position)
{
	const Vec2<int> dollOrigin = paperDoll ? paperDoll->resolvedLocation : Vec2<int>{0, 0};
	// The corner relative to the grid, in cells: pointer x 250, offset -10 and grid origin 200
	// give 40 pixels, which is cell 2.
	const Vec2<int> slot{cellOf(position.x + draggedEquipmentOffset.x - dollOrigin.x),
	                     cellOf(position.y + draggedEquipmentOffset.y - dollOrigin.y)};
	const auto base = selectedVehicle ? vehicleBase(*selectedVehicle) : StateRef<Base>{};
	if (selectedVehicle && base)
	{
		const auto result = fitVehicleEquipment(*state, *selectedVehicle, slot, draggedEquipment, base);
		showMessage(result);
		if (result == VEquipMove::Done)
		{
			if (paperDoll)
				paperDoll->updateEquipment();
			showRefittedVehicle();
		}
	}
	// The hand is emptied whatever the result, so a refused item must be picked up again.
	draggedEquipment.clear();
	layOutStock();
}

// Rebuilds the boxes of the stock strip that hover, pickUp and render share. The old list is
// cleared first, so without a form, vehicle, base or strip nothing is left to click. References
// into inventoryItems do not outlive this call.
void VEquipScreen::layOutStock()
{
	inventoryItems.clear();
	if (!form || !selectedVehicle)
		return;
	const auto base = vehicleBase(*selectedVehicle);
	auto strip = form->findControlTyped<Graphic>("INVENTORY");
	if (!base || !strip)
		return;
	Vec2<int> at = form->Location + strip->Location;
	for (const auto &entry : listVehicleStock(*state, *base, highlightedSlotType, vehicleStockUser(*selectedVehicle)))
	{
		const Vec2<int> size = spriteSize(*entry.type);
		inventoryItems.emplace_back(Rect<int>{at, at + size}, entry.type);
		// Items run left to right: one 32 pixels wide at x 100 ends at 132 and the next starts at
		// 136.
		at.x += size.x + StockGap;
	}
}

void VEquipScreen::render()
{
	auto *drawing = renderOverStageBelow(shared_from_this(), palette, form);
	if (!drawing)
		return;
	auto &renderer = *drawing;
	// Rebuilt for each frame, so the strip follows changes in the stores and in the vehicle's
	// whereabouts.
	layOutStock();
	const auto base = selectedVehicle ? vehicleBase(*selectedVehicle) : StateRef<Base>{};
	for (const auto &[bounds, type] : inventoryItems)
	{
		if (type->equipscreen_sprite)
			renderer.draw(type->equipscreen_sprite, bounds.p0);
		// The base needs no test in this loop: layOutStock adds items only when the vehicle has
		// one.
		auto count = base->inventoryVehicleEquipment.find(type.id);
		if (!labelFont || count == base->inventoryVehicleEquipment.end())
			continue;
		if (auto text = labelFont->getString(format("{0}", count->second)))
		{
			// Centres the count under the item: a box at x 100, 32 wide, with text 10 wide puts
			// the text at 100 + 16 - 5 = 111.
			const int width = bounds.size().x;
			renderer.draw(text, Vec2<int>{bounds.p0.x + width / 2 - static_cast<int>(text->size.x) / 2,
			                              bounds.p1.y + 4});
		}
	}
	if (inventoryHighlightShown)
	{
		const auto &box = inventoryHighlightBox;
		const Vec2<float> p00{box.p0}, p01{static_cast<float>(box.p0.x), static_cast<float>(box.p1.y)}, p11{box.p1},
		    p10{static_cast<float>(box.p1.x), static_cast<float>(box.p0.y)};
		renderer.drawLine(p00, p01, inventoryHighlightColour, 1.0f);
		renderer.drawLine(p01, p11, inventoryHighlightColour, 1.0f);
		renderer.drawLine(p11, p10, inventoryHighlightColour, 1.0f);
		renderer.drawLine(p10, p00, inventoryHighlightColour, 1.0f);
	}
	if (draggedEquipment && draggedEquipment->equipscreen_sprite)
	{
		// The same sum of pointer and grab offset that drop() turns into a cell, so the picture
		// and the target cell start from the same corner.
		Vec2<int> p = pointer + draggedEquipmentOffset;
		if (paperDoll)
			p = snapToPaperDoll(p, paperDoll->resolvedLocation);
		renderer.draw(draggedEquipment->equipscreen_sprite, p);
	}
}

} // namespace Vantorel
