/*
 * Moves agent equipment between an agent's grid, a drag in progress and the place the agent is at.
 * getMode works out that place from currentAgent, and adding, removing and listing items all
 * branch on it: base stores, battle map, or a floor list kept per vehicle, building or position. A
 * drag starts with a pick-up that sets draggedEquipment and its origin, and ends in
 * placeItemOnAgent, quickMoveItem or dropDraggedEquipment, which clear it. Base stores count
 * ammunition in rounds and other items in pieces. Floor lists last until storeFloorItems turns
 * them into cargo or discards them.
 */
#include "game/ui/general/aequipinventory.h"
#include "framework/display.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/equipmenttemplate.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/agentequippable.h"
#include <algorithm>
#include <array>
#include <limits>
#include <set>

namespace Vantorel
{

namespace
{

// Marks a dragged item that came from the floor or stores and not from an agent's grid;
// spendPickupTU charges TU just for these.
constexpr Vec2<int> noOrigin{-1, -1};

// The cells tried, in order, when an item is dropped one cell off a place it fits.
constexpr std::array<Vec2<int>, 8> neighbourOffsets{
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

// Fractions are cut off, so positions within one tile compare equal and can serve as a key of
// positionItems: 4.2 and 4.9 both give 4.
Vec3<int> truncated(Vec3<float> position)
{
	return {static_cast<int>(position.x), static_cast<int>(position.y), static_cast<int>(position.z)};
}

bool isAmmo(const AEquipmentType &type) { return type.type == AEquipmentType::Type::Ammo; }

unsigned int stockOf(const Base &base, const UString &id)
{
	auto it = base.inventoryAgentEquipment.find(id);
	return it == base.inventoryAgentEquipment.end() ? 0u : it->second;
}

void addStock(Base &base, const UString &id, unsigned int amount)
{
	auto &stock = base.inventoryAgentEquipment[id];
	// The room left is compared before adding, because an unsigned sum would wrap round to a small
	// stock; a full stock stays at the maximum.
	stock = amount > std::numeric_limits<unsigned int>::max() - stock ? std::numeric_limits<unsigned int>::max()
	                                                                   : stock + amount;
}

// Whether the unit stands on the battle map (it has its map object).
bool isOnMap(const BattleUnit &unit) { return static_cast<bool>(unit.tileObject); }

} // namespace

int AEquipInventory::clipRounds(const AEquipmentType &type)
{
	// The result is at least 1, because listInventory divides by it. The warning is given once per
	// type id.
	if (type.max_ammo > 0)
		return type.max_ammo;
	static std::set<UString> logged;
	if (logged.insert(type.id).second)
		LogWarning("Ammunition type \"{0}\" holds {1} rounds a clip; counted as 1", type.id, type.max_ammo);
	return 1;
}

// Takes the ammunition out of the weapon as an item of its own, moving the rounds and not copying
// them, and returns null when no payload type is set. A payload with 0 rounds still gives a clip,
// an empty one.
std::shared_ptr<AEquipment> unloadClip(AEquipment &weapon)
{
	if (!weapon.payloadType)
		return {};
	auto clip = std::make_shared<AEquipment>();
	clip->type = weapon.payloadType;
	clip->ammo = weapon.ammo;
	clip->armor = weapon.payloadType->armor;
	weapon.ammo = 0;
	weapon.payloadType.clear();
	return clip;
}

AEquipInventory::AEquipInventory(GameState &state) : state(state) {}

// --- Where the agent is ---

StateRef<Building> AEquipInventory::getAgentBuilding(const Agent &agent) const
{
	if (agent.currentBuilding)
		return agent.currentBuilding;
	// An agent aboard a vehicle that is parked in a building counts as in that building.
	if (agent.currentVehicle && agent.currentVehicle->currentBuilding)
		return agent.currentVehicle->currentBuilding;
	return {};
}

StateRef<Vehicle> AEquipInventory::getAgentVehicle(const Agent &agent) const
{
	if (agent.currentBuilding)
		return {};
	if (agent.currentVehicle)
		return agent.currentVehicle;
	return {};
}

StateRef<Base> AEquipInventory::getAgentBase(const Agent &agent) const
{
	auto building = getAgentBuilding(agent);
	if (building && building->base)
		return building->base;
	return {};
}

AEquipScreenMode AEquipInventory::getMode() const
{
	// Order decides here: a base is also a building, and an agent in a parked vehicle has both a
	// building and a vehicle, so the narrower place is tested first. Without an agent the result
	// is Agent, so the other modes all imply that currentAgent is set.
	if (!currentAgent)
		return AEquipScreenMode::Agent;
	if (currentAgent->unit)
	{
		// A unit reference resolves only while its battle exists; without one, the city decides.
		if (state.current_battle)
		{
			// The owner is tested before the map, so a foreign unit gives Enemy wherever it is. A
			// unit of the current player that is not on the map falls through to the city checks.
			if (currentAgent->unit->owner != state.current_battle->currentPlayer)
				return AEquipScreenMode::Enemy;
			if (isOnMap(*currentAgent->unit))
				return AEquipScreenMode::Battle;
		}
	}
	if (getAgentBase(*currentAgent))
		return AEquipScreenMode::Base;
	if (getAgentBuilding(*currentAgent))
		return AEquipScreenMode::Building;
	if (getAgentVehicle(*currentAgent))
		return AEquipScreenMode::Vehicle;
	return AEquipScreenMode::Agent;
}

StateRef<Organisation> AEquipInventory::getOwner() const
{
	if (state.current_battle)
		return state.current_battle->currentPlayer;
	return state.getPlayer();
}

bool AEquipInventory::isAgentSelectable(const Agent &agent, const StateRef<Organisation> &owner) const
{
	if (!agent.owner || agent.owner != owner || !agent.type)
		return false;
	bool eligible = false;
	if (state.current_battle)
	{
		// In battle the state of the unit decides and the role does not matter; in the city only
		// soldiers qualify.
		if (!agent.unit || agent.unit->retreated)
			return false;
		eligible = !agent.unit->isDead();
	}
	else
		eligible = agent.type->role == AgentType::Role::Soldier;
	return eligible && agent.type->allowsDirectControl;
}

bool AEquipInventory::isInVicinity(const Agent &other) const
{
	if (state.current_battle || !currentAgent)
		return true;
	switch (getMode())
	{
		case AEquipScreenMode::Base:
		case AEquipScreenMode::Building:
		{
			auto building = getAgentBuilding(other);
			return building && building == getAgentBuilding(*currentAgent);
		}
		case AEquipScreenMode::Vehicle:
		{
			auto vehicle = getAgentVehicle(other);
			return vehicle && vehicle == getAgentVehicle(*currentAgent);
		}
		case AEquipScreenMode::Agent:
			return truncated(other.position) == truncated(currentAgent->position) && !other.currentVehicle &&
			       !other.currentBuilding;
		// getMode gives these two only during a battle, and that case has already returned true
		// above.
		case AEquipScreenMode::Enemy:
		case AEquipScreenMode::Battle:
			break;
	}
	LogError("Should not be possible for enemy or battle mode to be with no current battle?");
	return true;
}

// --- Stock ---

std::list<std::shared_ptr<AEquipment>> *AEquipInventory::floorOf(AEquipScreenMode mode)
{
	if (!currentAgent)
		return nullptr;
	switch (mode)
	{
		case AEquipScreenMode::Vehicle:
			// operator[] creates the list on first use, so that a first drop has somewhere to go.
			// Base, battle and enemy modes have no list and give null.
			return &vehicleItems[getAgentVehicle(*currentAgent).id];
		case AEquipScreenMode::Building:
			return &buildingItems[getAgentBuilding(*currentAgent).id];
		case AEquipScreenMode::Agent:
			return &positionItems[truncated(currentAgent->position)];
		default:
			return nullptr;
	}
}

const std::list<std::shared_ptr<AEquipment>> *AEquipInventory::floorOf(AEquipScreenMode mode) const
{
	if (!currentAgent)
		return nullptr;
	// Searches without creating a list, as a const method must, so a place where nothing was
	// dropped gives null too.
	auto find = [](const auto &map, const auto &key) -> const std::list<std::shared_ptr<AEquipment>> * {
		auto it = map.find(key);
		return it == map.end() ? nullptr : &it->second;
	};
	switch (mode)
	{
		case AEquipScreenMode::Vehicle:
			return find(vehicleItems, getAgentVehicle(*currentAgent).id);
		case AEquipScreenMode::Building:
			return find(buildingItems, getAgentBuilding(*currentAgent).id);
		case AEquipScreenMode::Agent:
			return find(positionItems, truncated(currentAgent->position));
		default:
			return nullptr;
	}
}

void AEquipInventory::addItemToBase(Base &base, std::shared_ptr<AEquipment> item)
{
	if (!item->type)
	{
		LogError("An agent item without type cannot go into the stores; it is lost");
		return;
	}
	// A loaded weapon is split, since the stores hold weapons and rounds apart: one with 12 rounds
	// adds 1 weapon and 12 rounds. The clip has no payload of its own, so the recursion ends after
	// one step.
	if (item->payloadType && !isAmmo(*item->type))
	{
		if (auto clip = unloadClip(*item))
			addItemToBase(base, clip);
	}
	if (isAmmo(*item->type))
		addStock(base, item->type.id, static_cast<unsigned int>(std::max(item->ammo, 0)));
	else
		addStock(base, item->type.id, 1);
}

// Takes the item out of the stock and adjusts the item itself to what the stock could give, so
// callers must use it as it is afterwards. False means nothing was taken.
bool AEquipInventory::removeItemFromBase(Base &base, const std::shared_ptr<AEquipment> &item)
{
	if (!item->type)
		return false;
	const unsigned int stock = stockOf(base, item->type.id);
	if (isAmmo(*item->type))
	{
		if (item->ammo <= 0 || stock == 0)
			return false;
		// Asked for 20 rounds with 14 in stock, the item leaves with 14 and the stock drops to 0.
		const unsigned int rounds = std::min(stock, static_cast<unsigned int>(item->ammo));
		item->ammo = static_cast<int>(rounds);
		base.inventoryAgentEquipment[item->type.id] = stock - rounds;
		return true;
	}
	if (stock == 0)
		return false;
	base.inventoryAgentEquipment[item->type.id] = stock - 1;
	if (item->type->type == AEquipmentType::Type::Weapon && !item->payloadType)
	{
		const auto &ammoTypes = item->type->ammo_types;
		// Ammunition is tried from the end of the list, and the first type in stock is loaded: up
		// to one clip, fewer when the stock is short. With none in stock the weapon leaves
		// unloaded.
		for (auto it = ammoTypes.rbegin(); it != ammoTypes.rend(); ++it)
		{
			const unsigned int ammoStock = stockOf(base, it->id);
			if (ammoStock == 0 || !*it)
				continue;
			const unsigned int rounds = std::min(ammoStock, static_cast<unsigned int>(clipRounds(**it)));
			base.inventoryAgentEquipment[it->id] = ammoStock - rounds;
			item->ammo = static_cast<int>(rounds);
			item->payloadType = *it;
			break;
		}
	}
	return true;
}

void AEquipInventory::addItemToBattle(std::shared_ptr<AEquipment> item)
{
	auto &battle = state.current_battle;
	// currentAgent is used unchecked, because addItemToInventory comes here in Battle mode alone,
	// which needs an agent with a unit.
	if (!battle || !currentAgent->unit)
	{
		LogError("No battle to drop an item into; it is lost");
		return;
	}
	item->ownerUnit = currentAgent->unit;
	auto battleItem = battle->addItem(item, currentAgent->unit->position);
	if (!battleItem)
		return;
	// Put down on what the unit stands on, it lies there; with nothing under it, it falls.
	if (findItemSupport(*battleItem))
		settleOnSupport(*battleItem);
	else
		battleItem->falling = true;
}

bool AEquipInventory::removeItemFromBattle(const std::shared_ptr<AEquipment> &item)
{
	auto &battle = state.current_battle;
	if (!battle)
		return false;
	auto it = std::find_if(battle->items.begin(), battle->items.end(),
	                       [&item](const auto &battleItem) { return battleItem && battleItem->item == item; });
	if (it == battle->items.end())
	{
		LogError("No battle item object in battle inventory?");
		return false;
	}
	// Copied out of the list, so the reset below does not depend on the iterator surviving
	// removeItem.
	auto battleItem = *it;
	removeItem(state, *battleItem, false, false);
	battleItem->item.reset();
	return true;
}

void AEquipInventory::addItemToInventory(std::shared_ptr<AEquipment> item)
{
	if (!item)
		return;
	// The place is that of currentAgent, even when the item came from another agent or was meant
	// for one.
	const auto mode = getMode();
	switch (mode)
	{
		case AEquipScreenMode::Enemy:
			LogError("Trying to add item to inventory in enemy screen!?");
			return;
		case AEquipScreenMode::Battle:
			addItemToBattle(std::move(item));
			return;
		case AEquipScreenMode::Base:
			addItemToBase(*getAgentBase(*currentAgent), std::move(item));
			return;
		default:
			if (auto *floor = floorOf(mode))
				floor->push_back(std::move(item));
			return;
	}
}

bool AEquipInventory::removeItemFromInventory(const std::shared_ptr<AEquipment> &item)
{
	if (!item)
		return false;
	const auto mode = getMode();
	switch (mode)
	{
		case AEquipScreenMode::Enemy:
			LogError("Trying to remove item from inventory in enemy screen!?");
			return false;
		case AEquipScreenMode::Battle:
			return removeItemFromBattle(item);
		case AEquipScreenMode::Base:
			return removeItemFromBase(*getAgentBase(*currentAgent), item);
		default:
		{
			auto *floor = floorOf(mode);
			if (!floor)
				return false;
			// Compared by pointer: the very item must lie on this floor, not one of the same type.
			auto it = std::find(floor->begin(), floor->end(), item);
			if (it == floor->end())
				return false;
			floor->erase(it);
			return true;
		}
	}
}

// Lists what lies at the current agent's place. Battle and floor entries are the real items with a
// count of 0; base entries are new items standing for a stock, with the number of pieces or clips.
// showArmour matters for a base alone.
std::vector<AEquipStripEntry> AEquipInventory::listInventory(bool showArmour) const
{
	std::vector<AEquipStripEntry> entries;
	const auto mode = getMode();
	switch (mode)
	{
		case AEquipScreenMode::Enemy:
			break;
		case AEquipScreenMode::Battle:
		{
			const auto tile = truncated(currentAgent->unit->position);
			for (const auto &battleItem : state.current_battle->items)
			{
				if (battleItem && battleItem->item && battleItem->item->type &&
				    truncated(battleItem->position) == tile)
					entries.push_back({battleItem->item, 0});
			}
			break;
		}
		case AEquipScreenMode::Base:
		{
			auto base = getAgentBase(*currentAgent);
			for (const auto &[id, stock] : base->inventoryAgentEquipment)
			{
				StateRef<AEquipmentType> type(&state, id);
				if (stock == 0 || !type)
					continue;
				if ((type->type == AEquipmentType::Type::Armor) != showArmour)
					continue;
				unsigned int clips = stock;
				unsigned int rest = 0;
				if (isAmmo(*type))
				{
					const auto perClip = static_cast<unsigned int>(clipRounds(*type));
					// The count rounds up, so a part clip is shown: 50 rounds at 20 a clip give 3
					// clips with a rest of 10.
					clips = stock / perClip + (stock % perClip ? 1 : 0);
					rest = stock % perClip;
				}
				auto item = std::make_shared<AEquipment>();
				item->type = type;
				item->armor = type->armor;
				// A lone part clip shows its true rounds; with more clips the item is a full one,
				// as picking it up takes a full clip. A weapon that takes clips gets no rounds
				// here, because removeItemFromBase loads it when it is taken.
				if (clips == 1 && rest > 0)
					item->ammo = static_cast<int>(rest);
				else if (type->ammo_types.empty())
					item->ammo = isAmmo(*type) ? clipRounds(*type) : type->max_ammo;
				entries.push_back({item, static_cast<int>(std::min<unsigned int>(
				                             clips, std::numeric_limits<int>::max()))});
			}
			break;
		}
		default:
			if (const auto *floor = floorOf(mode))
			{
				for (const auto &item : *floor)
				{
					if (item && item->type)
						entries.push_back({item, 0});
				}
			}
			break;
	}
	return entries;
}

// --- Dragging ---

bool AEquipInventory::pickUpItemFromAgent(Agent &agent, Vec2<int> gridPosition, bool alternative,
                                          bool *alienArtifact)
{
	if (draggedEquipment)
		return false;
	alternative = alternative && Options::advancedInventoryControlsOption.get();
	auto item = itemInSlotAt(agent, gridPosition);
	if (!item)
		return false;
	// In battle an unusable item may still be moved whole, but not unloaded.
	if (!item->canBeUsed(state) && (alternative || getMode() != AEquipScreenMode::Battle))
	{
		if (alienArtifact)
			*alienArtifact = true;
		return false;
	}
	draggedEquipmentOrigin = item->equippedPosition;
	draggedEquipmentAlternativePickup = false;
	// Only the clip is lifted and the weapon stays in its slot, so removeEquipment is not run and
	// updateSpeed is called here instead.
	if (alternative && item->payloadType && item->type && !isAmmo(*item->type))
	{
		draggedEquipmentAlternativePickup = true;
		draggedEquipment = unloadClip(*item);
		agent.updateSpeed();
		return true;
	}
	agent.removeEquipment(state, item);
	draggedEquipment = item;
	return true;
}

bool AEquipInventory::pickUpInventoryEntry(const AEquipStripEntry &entry, bool *alienArtifact)
{
	if (draggedEquipment || !entry.item || !entry.item->type)
		return false;
	if (!entry.item->type->canBeUsed(state, state.getPlayer()) && getMode() != AEquipScreenMode::Battle)
	{
		if (alienArtifact)
			*alienArtifact = true;
		return false;
	}
	return pickUpInventoryItem(entry.item);
}

bool AEquipInventory::pickUpInventoryItem(const std::shared_ptr<AEquipment> &item)
{
	// Removal comes first: if it fails, the drag state is left as it was. In a base it may also
	// lower the item's rounds or load a weapon.
	if (!removeItemFromInventory(item))
		return false;
	draggedEquipment = item;
	draggedEquipmentOrigin = noOrigin;
	draggedEquipmentAlternativePickup = false;
	return true;
}

bool AEquipInventory::pickUpItemOfType(const StateRef<AEquipmentType> &type)
{
	if (draggedEquipment)
		return false;
	for (const auto &entry : listInventory(type && type->type == AEquipmentType::Type::Armor))
	{
		if (entry.item->type == type)
			return pickUpInventoryItem(entry.item);
	}
	return false;
}

int AEquipInventory::getPickupTUCost(const Agent &agent) const
{
	if (!state.current_battle || state.current_battle->mode != Battle::Mode::TurnBased || !agent.unit ||
	    !isOnMap(*agent.unit))
		return 0;
	// Ten per cent of initialTU, rounded down: 55 gives 5. The product is taken in 64 bits so that
	// it cannot overflow.
	return static_cast<int>(int64_t{agent.unit->initialTU} * 10 / 100);
}

bool AEquipInventory::spendPickupTU(Agent &agent, bool *insufficientTU)
{
	// Items lifted from a grid move free, as does everything outside a turn-based battle or with
	// the unit off the map.
	if (draggedEquipmentOrigin != noOrigin || !state.current_battle ||
	    state.current_battle->mode != Battle::Mode::TurnBased || !agent.unit || !isOnMap(*agent.unit))
		return true;
	if (agent.unit->spendTU(state, getPickupTUCost(agent)))
		return true;
	if (insufficientTU)
		*insufficientTU = true;
	return false;
}

void AEquipInventory::loadIntoWeapon(AEquipment &weapon, AEquipment &clip)
{
	// A weapon holding rounds of another ammunition type gives them back as the clip, so that no
	// round changes its type.
	if (weapon.payloadType && weapon.payloadType != clip.type && weapon.ammo > 0)
	{
		// With 5 rounds of one type in the weapon and a clip of 12 of another, the weapon ends
		// with the 12 and the clip object carries the old 5.
		std::swap(weapon.payloadType, clip.type);
		std::swap(weapon.ammo, clip.ammo);
		weapon.lastLoadedAmmoType = weapon.payloadType;
		return;
	}
	// loadAmmo works on a shared copy, so the type and the rounds left are written back to the
	// caller's clip afterwards.
	auto clipShared = std::make_shared<AEquipment>(clip);
	clipShared->ownerAgent.clear();
	weapon.loadAmmo(state, clipShared);
	clip.type = clipShared->type;
	clip.ammo = clipShared->ammo;
}

bool AEquipInventory::placeItemOnAgent(Agent &agent, Vec2<int> gridPosition, bool *insufficientTU,
                                       bool *alienArtifact)
{
	if (!draggedEquipment)
		return false;
	// From here on the drag ends on every path: a false result means the item went to the
	// inventory, not that it is still dragged.
	auto item = draggedEquipment;
	bool fits = agent.canAddEquipment(gridPosition, item->type);
	std::shared_ptr<AEquipment> target;
	if (!fits)
	{
		auto covering = itemInSlotAt(agent, gridPosition);
		// A weapon covering the cell takes a clip it lists as ammunition. This is tried before the
		// neighbouring cells, so that a clip dropped on a weapon loads it.
		if (covering && covering->type && covering->type->type == AEquipmentType::Type::Weapon && item->type &&
		    std::any_of(covering->type->ammo_types.begin(), covering->type->ammo_types.end(),
		                [&item](const auto &ammoType) { return ammoType.id == item->type.id; }))
		{
			if (covering->canBeUsed(state))
			{
				target = covering;
				fits = true;
			}
			else if (alienArtifact)
				*alienArtifact = true;
		}
		if (!target)
		{
			for (const auto &offset : neighbourOffsets)
			{
				// The first neighbour that fits wins and replaces gridPosition, which addEquipment
				// uses at the end.
				const Vec2<int> nearby = gridPosition + offset;
				if (nearby.x < 0 || nearby.y < 0)
					continue;
				if (agent.canAddEquipment(nearby, item->type))
				{
					gridPosition = nearby;
					fits = true;
					break;
				}
			}
		}
	}
	// TU are paid only once a place is known, so a drop that fits nowhere costs nothing; too few
	// TU turn the drop into a failure.
	if (fits && !spendPickupTU(agent, insufficientTU))
		fits = false;

	if (!fits)
		addItemToInventory(item);
	else if (target)
	{
		loadIntoWeapon(*target, *item);
		agent.updateSpeed();
		// Rounds that did not fit, or the old ones after a swap, go back to the cell the clip came
		// from if they can, else to the inventory. An empty clip is not kept.
		if (item->ammo > 0)
		{
			if (draggedEquipmentOrigin != noOrigin && agent.canAddEquipment(draggedEquipmentOrigin, item->type))
				agent.addEquipment(state, draggedEquipmentOrigin, item);
			else
				addItemToInventory(item);
		}
	}
	else
		agent.addEquipment(state, gridPosition, item);
	draggedEquipment.reset();
	return fits;
}

bool AEquipInventory::quickMoveItem(Agent &agent, bool toAgent, bool *insufficientTU)
{
	if (!draggedEquipment)
		return false;
	auto item = draggedEquipment;
	// Cleared before the branches, as each of them hands the item on and ends the drag. The result
	// is true only when the agent got the item.
	draggedEquipment.reset();
	if (!toAgent || !item->type)
	{
		addItemToInventory(item);
		return false;
	}
	// x stays -1 until a slot is found. Weapons try the right hand and armour its body part; items
	// other than weapons then try a general slot, and findFirstSlotByType is the last resort for
	// all.
	Vec2<int> position{-1, 0};
	const auto &type = item->type;
	if (type->type == AEquipmentType::Type::Weapon)
		position = agent.findFirstSlot(EquipmentSlotType::RightHand, type);
	if (position.x == -1 && type->type == AEquipmentType::Type::Armor)
		position = agent.findFirstSlot(AgentType::getArmorSlotType(type->body_part), type);
	if (position.x == -1 && type->type != AEquipmentType::Type::Weapon)
		position = agent.findFirstSlot(EquipmentSlotType::General, type);
	if (position.x == -1)
		position = agent.findFirstSlotByType(type);
	// The fit is tested first, so that no TU are spent on an item that cannot be placed.
	if (position.x != -1 && agent.canAddEquipment(position, type) && spendPickupTU(agent, insufficientTU))
	{
		agent.addEquipment(state, position, item);
		return true;
	}
	addItemToInventory(item);
	return false;
}

void AEquipInventory::dropDraggedEquipment()
{
	if (!draggedEquipment)
		return;
	auto item = draggedEquipment;
	draggedEquipment.reset();
	addItemToInventory(item);
}

// --- Templates ---

bool AEquipInventory::storeTemplate(int index)
{
	if (getMode() != AEquipScreenMode::Base || draggedEquipment || !currentAgent)
		return false;
	if (index < 0 || static_cast<size_t>(index) >= state.agentEquipmentTemplates.size())
	{
		LogWarning("No equipment template {0} among the {1} stored", index, state.agentEquipmentTemplates.size());
		return false;
	}
	auto &stored = state.agentEquipmentTemplates[static_cast<size_t>(index)];
	stored.equipment.clear();
	for (const auto &item : currentAgent->equipment)
	{
		if (!item)
			continue;
		// Rounds are not stored: applyTemplate fills weapons and clips from what is in stock at
		// that time.
		EquipmentTemplateItem entry;
		entry.pos = item->equippedPosition;
		entry.type = item->type;
		entry.payloadType = item->payloadType;
		stored.equipment.push_back(entry);
	}
	return true;
}

bool AEquipInventory::applyTemplate(int index, const std::list<std::shared_ptr<Agent>> &agents)
{
	if (getMode() != AEquipScreenMode::Base || draggedEquipment)
		return false;
	if (index < 0 || static_cast<size_t>(index) >= state.agentEquipmentTemplates.size())
	{
		LogWarning("No equipment template {0} among the {1} stored", index, state.agentEquipmentTemplates.size());
		return false;
	}
	const auto entries = state.agentEquipmentTemplates[static_cast<size_t>(index)].equipment;
	for (const auto &agent : agents)
	{
		if (!agent)
			continue;
		// A copy, because the loop removes items from the agent's own list. Each agent is stripped
		// just before being equipped, so gear still carried by agents later in the list is not yet
		// in stock.
		const auto carried = agent->equipment;
		for (const auto &item : carried)
		{
			agent->removeEquipment(state, item);
			addItemToInventory(item);
		}
		auto base = getAgentBase(*agent);
		if (!base)
			continue;
		for (const auto &entry : entries)
		{
			StateRef<AEquipmentType> type(&state, entry.type.id);
			if (!type)
			{
				LogWarning("Equipment template {0} names unknown item type \"{1}\"; skipped", index, entry.type.id);
				continue;
			}
			const unsigned int stock = stockOf(*base, type.id);
			if (stock == 0)
				continue;
			int rounds = 0;
			unsigned int take = 1;
			if (isAmmo(*type))
			{
				// A clip is filled as far as the stock goes: 7 rounds in stock at 20 a clip give a
				// clip of 7, and take then matches what is deducted below.
				rounds = static_cast<int>(std::min(stock, static_cast<unsigned int>(clipRounds(*type))));
				take = static_cast<unsigned int>(rounds);
			}
			StateRef<AEquipmentType> payload;
			unsigned int payloadRounds = 0;
			if (!entry.payloadType.id.empty() && !isAmmo(*type))
			{
				StateRef<AEquipmentType> candidate(&state, entry.payloadType.id);
				if (candidate && type->ammo_types.contains(candidate))
					payload = candidate;
				else
					LogWarning("Equipment template {0} loads \"{1}\" with \"{2}\", which it does not take; left empty",
					           index, type.id, entry.payloadType.id);
			}
			if (payload)
			{
				// With no such rounds in stock this is 0, and the weapon is handed out with its
				// payload type set but empty.
				payloadRounds = std::min(stockOf(*base, payload.id), static_cast<unsigned int>(clipRounds(*payload)));
				rounds = static_cast<int>(payloadRounds);
			}
			else if (!isAmmo(*type))
				rounds = type->ammo_types.empty() ? type->max_ammo : 0;

			auto item = std::make_shared<AEquipment>();
			item->type = type;
			item->armor = type->armor;
			item->payloadType = payload;
			item->ammo = rounds;
			// Tested before the stock is reduced, so an item that does not fit costs the base
			// nothing.
			if (!agent->canAddEquipment(entry.pos, type))
			{
				LogError("Agent {0} cannot apply template, fail at pos {1} item {2}", agent->name, vectorText(entry.pos), type.id);
				continue;
			}
			agent->addEquipment(state, entry.pos, item);
			base->inventoryAgentEquipment[type.id] = stock - take;
			if (payload)
				base->inventoryAgentEquipment[payload.id] = stockOf(*base, payload.id) - payloadRounds;
		}
	}
	return true;
}

// --- Floors ---

bool AEquipInventory::hasFloorItems() const
{
	auto holds = [](const auto &map) {
		// The lists themselves are checked, because floorOf leaves empty ones behind.
		return std::any_of(map.begin(), map.end(), [](const auto &pair) { return !pair.second.empty(); });
	};
	return holds(vehicleItems) || holds(buildingItems) || holds(positionItems);
}

// Empties all floors and returns the number of cargo entries made, not of units: a weapon with a
// loaded clip counts 2, and a loose clip of 20 rounds counts 1.
int AEquipInventory::storeFloorItems()
{
	int stored = 0;
	// Each floor's items, every weapon's clip as an entry of its own, as cargo to the building.
	auto ship = [this, &stored](std::list<std::shared_ptr<AEquipment>> &items, std::list<Cargo> &cargo,
	                            const StateRef<Building> &destination) {
		std::list<std::shared_ptr<AEquipment>> all;
		for (const auto &item : items)
		{
			if (!item || !item->type)
				continue;
			all.push_back(item);
			if (!isAmmo(*item->type))
			{
				if (auto clip = unloadClip(*item))
					all.push_back(clip);
			}
		}
		items.clear();
		for (const auto &item : all)
		{
			// Ammunition ships by rounds, as the stores count it; empty clips are dropped.
			const int count = isAmmo(*item->type) ? item->ammo : 1;
			if (count <= 0)
				continue;
			cargo.emplace_back(state, item->type, count, 0, StateRef<Organisation>{}, destination);
			++stored;
		}
	};
	// The current base's building, else the first home building of a player's agent standing there.
	auto homeFor = [this](auto standsThere) -> StateRef<Building> {
		if (state.current_base && state.current_base->building)
			return state.current_base->building;
		for (const auto &[id, agent] : state.agents)
		{
			if (agent && agent->owner == state.getPlayer() && standsThere(*agent) && agent->homeBuilding)
				return agent->homeBuilding;
		}
		return {};
	};
	// With the option off the dropped items are discarded and the result is 0.
	if (!Options::storeDroppedEquipmentOption.get())
	{
		vehicleItems.clear();
		buildingItems.clear();
		positionItems.clear();
		return 0;
	}
	// A floor whose holder or destination is gone loses its items, logged.
	auto shipOrLose = [&ship](std::list<std::shared_ptr<AEquipment>> &items, const char *kind, const UString &id,
	                          std::list<Cargo> *cargo, const StateRef<Building> &destination) {
		if (items.empty())
			return;
		if (!cargo || !destination)
		{
			LogError("Items left in {0} \"{1}\" have nowhere to go; they are lost", kind, id);
			items.clear();
			return;
		}
		ship(items, *cargo, destination);
	};
	for (auto &[id, items] : vehicleItems)
	{
		StateRef<Vehicle> vehicle(&state, id);
		shipOrLose(items, "vehicle", id, vehicle ? &vehicle->cargo : nullptr,
		           vehicle ? vehicle->homeBuilding : StateRef<Building>{});
	}
	for (auto &[buildingId, items] : buildingItems)
	{
		// Copied because a lambda cannot capture a structured binding before C++20.
		const UString id = buildingId;
		StateRef<Building> building(&state, id);
		const auto destination =
		    items.empty() ? StateRef<Building>{}
		                  : homeFor([this, &id](const Agent &agent) { return getAgentBuilding(agent).id == id; });
		shipOrLose(items, "building", id, building ? &building->cargo : nullptr, destination);
	}
	for (auto &[position, items] : positionItems)
	{
		if (items.empty())
			continue;
		// A position names no holder by itself, so the first of the player's agents standing there
		// in the open supplies the city to search and the destination.
		sp<Agent> dropper;
		for (const auto &[id, agent] : state.agents)
		{
			if (agent && agent->owner == state.getPlayer() && !agent->currentBuilding && !agent->currentVehicle &&
			    truncated(agent->position) == position)
			{
				dropper = agent;
				break;
			}
		}
		if (!dropper)
		{
			LogError("Somehow items got dropped but no agent dropped them!?");
			items.clear();
			continue;
		}
		sp<Building> holder;
		if (dropper->city)
		{
			for (const auto &building : dropper->city->buildings)
			{
				if (!building)
					continue;
				const auto &b = building->bounds;
				// The bounds include p0 and exclude p1, so a building from 4 to 6 covers 4 and 5.
				// Height plays no part.
				if (position.x >= b.p0.x && position.x < b.p1.x && position.y >= b.p0.y && position.y < b.p1.y)
				{
					holder = building.getSp();
					break;
				}
			}
		}
		if (!holder)
		{
			LogWarning("Items left in the street at {{{0},{1},{2}}} are lost: no building there", position.x, position.y,
			           position.z);
			items.clear();
			continue;
		}
		// The cargo starts in the building found at that position and is bound for the dropper's
		// home.
		ship(items, holder->cargo, dropper->homeBuilding);
	}
	return stored;
}

} // namespace Vantorel
