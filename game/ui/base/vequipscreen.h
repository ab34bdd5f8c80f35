#pragma once

#include "forms/forms_enums.h"
#include "framework/colour.h"
#include "framework/rect.h"
#include "framework/stage.h"
#include "framework/vec.h"
#include "game/state/city/vequipment.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/stateobject.h"
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Vantorel
{

struct FormIdTable;
// The ids the vehicle equipment screen takes from its form.
const FormIdTable &vequipScreenFormIds();

class Base;
class BitmapFont;
class Control;
class EquipmentPaperDoll;
class Form;
class GameState;
class ListBox;
class Palette;
class Vehicle;

// --- The stock rules, without a window ---

// The kind of user the vehicle's stock must suit: Air for flying craft and UFOs, Ground for
// road vehicles and all-terrain vehicles; another kind (or no type) logs and gives Air.
VEquipmentType::User vehicleStockUser(const Vehicle &vehicle);
// The player base in the building where the vehicle stands; empty when there is none.
StateRef<Base> vehicleBase(const Vehicle &vehicle);

// One type of the stock row and how many the base holds.
struct VEquipStockEntry
{
	StateRef<VEquipmentType> type;
	unsigned int count = 0;
};
// The base's vehicle equipment of the slot kind that suits the user, in identifier order;
// types the game does not know and empty counts are left out.
std::vector<VEquipStockEntry> listVehicleStock(const GameState &state, const Base &base, EquipmentSlotType slotType,
                                               VEquipmentType::User user);

// What a fit or a lift did.
enum class VEquipMove
{
	Done,
	// A passenger module whose places are taken stays fitted.
	InUse,
	// The type is not researched: nothing fitted.
	NotResearched,
	// The base holds none of the type: nothing fitted.
	NoStock,
	// No free place takes the type: nothing fitted.
	DoesNotFit
};
// Takes the fitted item off the vehicle into the base's stores (with its loaded ammunition);
// InUse when it carries passenger places the passengers aboard still need.
VEquipMove liftVehicleEquipment(GameState &state, Vehicle &vehicle, std::shared_ptr<VEquipment> item,
                                const StateRef<Base> &base);
// Fits one item of the type from the base's stores at the grid position (none: the first place
// that takes it) and loads it from the base's ammunition.
VEquipMove fitVehicleEquipment(GameState &state, Vehicle &vehicle, std::optional<Vec2<int>> position,
                               const StateRef<VEquipmentType> &type, const StateRef<Base> &base);

// The vehicle equipment screen: the selected vehicle's grid on a paper doll, one category of the
// stock of the base where it stands, the player's vehicles to switch between and the sheet of
// whatever the pointer rests on. Equipment is dragged between the stock and the grid; every move
// changes the base's counts at once. It pops itself when closed.
class VEquipScreen : public Stage
{
  public:
	// Selects the player's first vehicle in identifier order (none: nothing selected). A missing
	// form is logged; the screen then only closes.
	explicit VEquipScreen(std::shared_ptr<GameState> state);
	~VEquipScreen() override;

	// A null vehicle logs and changes nothing.
	void setSelectedVehicle(std::shared_ptr<Vehicle> vehicle);
	// The category shown; a slot type of no vehicle logs and keeps the pulse colours.
	void setHighlightedSlotType(EquipmentSlotType type);

	void begin() override;
	void resume() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	const std::shared_ptr<Vehicle> &getSelectedVehicle() const { return selectedVehicle; }
	EquipmentSlotType getHighlightedSlotType() const { return highlightedSlotType; }
	const std::list<std::pair<Rect<int>, StateRef<VEquipmentType>>> &getInventoryItems() const
	{
		return inventoryItems;
	}
	const StateRef<VEquipmentType> &getDraggedEquipment() const { return draggedEquipment; }
	std::shared_ptr<Form> getForm() const { return form; }
	std::shared_ptr<EquipmentPaperDoll> getPaperDoll() const { return paperDoll; }

  private:
	std::shared_ptr<Form> form;
	std::shared_ptr<Form> statsView;
	std::shared_ptr<ListBox> vehicleSelectBox;
	std::shared_ptr<Vehicle> selectedVehicle;
	EquipmentSlotType highlightedSlotType = EquipmentSlotType::VehicleWeapon;
	std::shared_ptr<Palette> palette;
	std::shared_ptr<BitmapFont> labelFont;
	std::shared_ptr<Vehicle> displayedVehicle;
	StateRef<VEquipmentType> displayedEquipment;
	bool inventoryHighlightShown = false;
	Colour inventoryHighlightColour{0, 0, 0, 255};
	Rect<int> inventoryHighlightBox;
	Vec2<int> draggedEquipmentOffset{0, 0};
	StateRef<VEquipmentType> draggedEquipment;
	std::shared_ptr<EquipmentPaperDoll> paperDoll;
	std::list<std::pair<Rect<int>, StateRef<VEquipmentType>>> inventoryItems;
	std::map<const Control *, std::shared_ptr<Vehicle>> vehicleSelectionControls;
	std::shared_ptr<GameState> state;
	bool leftShiftHeld = false;
	bool rightShiftHeld = false;
	Vec2<int> pointer{0, 0};

	void showVehicle(const std::shared_ptr<Vehicle> &vehicle);
	// After a fit or a lift: the sheet shows the selected vehicle's figures as they are now.
	void showRefittedVehicle();
	void showEquipmentType(const StateRef<VEquipmentType> &type);
	std::shared_ptr<VEquipment> equipmentAt(Vec2<int> position) const;
	bool hover(Vec2<int> position);
	void pickUp(Vec2<int> position);
	void drop(Vec2<int> position);
	void showMessage(VEquipMove result);
	// The stock row of the selected vehicle's base at the strip's position.
	void layOutStock();
};

// The vehicle equipment screen for the vehicle (null: the player's first vehicle), for the
// base and city screens to push.
std::shared_ptr<Stage> makeVEquipScreen(std::shared_ptr<GameState> state, std::shared_ptr<Vehicle> vehicle);

} // namespace Vantorel
