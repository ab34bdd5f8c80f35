#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/stateobject.h"
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class Agent;
class Base;
class Building;
class GameState;
class Organisation;
class Vehicle;

// Where the agent equipment screen takes items from and puts them down.
enum class AEquipScreenMode
{
	Enemy = 0,
	Battle = 1,
	Base = 2,
	Vehicle = 3,
	Building = 4,
	Agent = 5
};

// One entry of the inventory strip: the item offered and the number drawn on it (0 draws none).
struct AEquipStripEntry
{
	std::shared_ptr<AEquipment> item;
	int count = 0;
};

// The inventory side of the agent equipment screen, without a window: the mode of the current
// agent, the stock of each mode (a base's stores, the floors the screen keeps, the battle floor),
// dragging items between an agent and that stock, and the equipment templates. Every operation
// moves items, never makes or loses them: whatever leaves an agent goes to the stock or the
// dragged slot, and the reverse. The screen owns one per opening.
class AEquipInventory
{
  public:
	explicit AEquipInventory(GameState &state);

	// The agent the mode is computed for (the first selected one); null gives mode Agent.
	void setCurrentAgent(std::shared_ptr<Agent> agent) { currentAgent = std::move(agent); }
	const std::shared_ptr<Agent> &getCurrentAgent() const { return currentAgent; }

	// --- Where the agent is ---
	// The agent's building, else the building of its vehicle; empty when neither resolves.
	StateRef<Building> getAgentBuilding(const Agent &agent) const;
	// Empty when the agent is in a building; else its vehicle reference.
	StateRef<Vehicle> getAgentVehicle(const Agent &agent) const;
	// The base of the agent's building; empty without one.
	StateRef<Base> getAgentBase(const Agent &agent) const;
	// The mode of the current agent.
	AEquipScreenMode getMode() const;
	// Whether the agent may be equipped here by the organisation: its own, alive and not retreated
	// in a battle, a soldier outside one, and of a type allowing direct control.
	bool isAgentSelectable(const Agent &agent, const StateRef<Organisation> &owner) const;
	// Whether the other agent is where the current one is (always in a battle or with no
	// current agent).
	bool isInVicinity(const Agent &other) const;
	// The organisation equipping: the battle's current player in a battle, else the player.
	StateRef<Organisation> getOwner() const;

	// --- Stock of the mode ---
	// Puts the item down in the mode's stock (a base counts a loaded weapon as the weapon plus
	// its rounds); Enemy mode logs and keeps nothing.
	void addItemToInventory(std::shared_ptr<AEquipment> item);
	// Takes the item out of the mode's stock (a base loads a weapon from the stores); false,
	// with nothing changed, when the stock does not hold it (an empty or short base stock).
	bool removeItemFromInventory(const std::shared_ptr<AEquipment> &item);
	// The strip of the mode: a base's stores by identifier (armour or the rest), the floor lists in
	// their order, the battle items on the current unit's tile.
	std::vector<AEquipStripEntry> listInventory(bool showArmour) const;

	// --- Dragging ---
	const std::shared_ptr<AEquipment> &getDraggedEquipment() const { return draggedEquipment; }
	Vec2<int> getDraggedEquipmentOrigin() const { return draggedEquipmentOrigin; }
	bool isDraggedAlternativePickup() const { return draggedEquipmentAlternativePickup; }
	// Takes the agent's item at the grid position into the dragged slot (with alternative, only
	// the clip of a loaded weapon); false when there is none or it needs research (artifact set).
	bool pickUpItemFromAgent(Agent &agent, Vec2<int> gridPosition, bool alternative, bool *alienArtifact);
	// Takes the strip entry's item into the dragged slot; false when the player may not use its
	// type outside a battle (artifact set) or the stock no longer holds it.
	bool pickUpInventoryEntry(const AEquipStripEntry &entry, bool *alienArtifact);
	// Takes the first strip item of the type; false when there is none.
	bool pickUpItemOfType(const StateRef<AEquipmentType> &type);
	// Puts the dragged item on the agent at the grid position: into a weapon it loads, at a free
	// neighbour cell, or back into the stock when it fits nowhere or time units are short (tu
	// set). The dragged slot is empty afterwards; true when it went onto the agent.
	bool placeItemOnAgent(Agent &agent, Vec2<int> gridPosition, bool *insufficientTU, bool *alienArtifact);
	// Moves the dragged item to its first suitable slot of the agent (toAgent) or to the stock.
	bool quickMoveItem(Agent &agent, bool toAgent, bool *insufficientTU);
	// Time units a floor item costs the agent in a turn-based battle (a tenth of the unit's
	// initial time units); 0 elsewhere.
	int getPickupTUCost(const Agent &agent) const;
	// Puts a dragged item back into the stock (when the screen closes while dragging).
	void dropDraggedEquipment();

	// --- Templates (base mode, nothing dragged) ---
	// Stores the current agent's layout as template index; false (with a Warning for an index
	// outside the stored list) when nothing was stored.
	bool storeTemplate(int index);
	// Strips each agent into the base's stores and dresses it after template index from them.
	bool applyTemplate(int index, const std::list<std::shared_ptr<Agent>> &agents);

	// --- Floors kept by the screen (by vehicle and building identifier, street position) ---
	const std::map<UString, std::list<std::shared_ptr<AEquipment>>> &getVehicleItems() const { return vehicleItems; }
	const std::map<UString, std::list<std::shared_ptr<AEquipment>>> &getBuildingItems() const { return buildingItems; }
	const std::map<Vec3<int>, std::list<std::shared_ptr<AEquipment>>> &getPositionItems() const
	{
		return positionItems;
	}
	// Whether any floor holds an item.
	bool hasFloorItems() const;
	// With the option to store dropped equipment on, sends every floor item (a loaded weapon's
	// clip as an entry of its own) as cargo: a vehicle's floor home with the vehicle, a building's
	// to the current base or, without one, to the home of an agent standing there, a street floor
	// from the building around it to the dropping agent's home. Items with nowhere to go are
	// logged and lost. Empties the floors; the number of cargo entries made.
	int storeFloorItems();

	// Rounds a clip of the type holds: its max_ammo, or 1 (logged once) when that is 0 or below.
	static int clipRounds(const AEquipmentType &type);

  private:
	GameState &state;
	std::shared_ptr<Agent> currentAgent;
	std::shared_ptr<AEquipment> draggedEquipment;
	Vec2<int> draggedEquipmentOrigin{-1, -1};
	bool draggedEquipmentAlternativePickup = false;
	std::map<UString, std::list<std::shared_ptr<AEquipment>>> vehicleItems;
	std::map<UString, std::list<std::shared_ptr<AEquipment>>> buildingItems;
	std::map<Vec3<int>, std::list<std::shared_ptr<AEquipment>>> positionItems;

	std::list<std::shared_ptr<AEquipment>> *floorOf(AEquipScreenMode mode);
	const std::list<std::shared_ptr<AEquipment>> *floorOf(AEquipScreenMode mode) const;
	void addItemToBase(Base &base, std::shared_ptr<AEquipment> item);
	bool removeItemFromBase(Base &base, const std::shared_ptr<AEquipment> &item);
	void addItemToBattle(std::shared_ptr<AEquipment> item);
	bool removeItemFromBattle(const std::shared_ptr<AEquipment> &item);
	bool spendPickupTU(Agent &agent, bool *insufficientTU);
	// Takes the item out of the stock into the dragged slot, from the strip; false when the
	// stock no longer holds it.
	bool pickUpInventoryItem(const std::shared_ptr<AEquipment> &item);
	void loadIntoWeapon(AEquipment &weapon, AEquipment &clip);
};

// A loaded weapon's rounds as a clip of its loaded type (the weapon left empty); null when the
// weapon holds no clip.
std::shared_ptr<AEquipment> unloadClip(AEquipment &weapon);

} // namespace Vantorel
