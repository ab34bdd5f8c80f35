// The rows of each kind of thing a trading screen lists, read from the game state.
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/economy.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/transactioncontrol.h"
#include <algorithm>
#include <limits>

namespace Vantorel
{

namespace
{

using Description = TransactionControl::RowDescription;
constexpr int Market = TransactionStockLedger::MarketIndex;
constexpr int BaseSlots = TransactionStockLedger::MarketIndex;

const MarketEntry *marketEntry(const GameState &state, const UString &id)
{
	const auto it = state.economy.find(id);
	return it == state.economy.end() ? nullptr : &it->second;
}

// Whether the market sells the item this week; the price and market stock are taken from the
// entry whenever there is one.
bool onMarket(const GameState &state, const UString &id, bool researched, Description &desc)
{
	const MarketEntry *entry = marketEntry(state, id);
	if (!entry)
		return false;
	desc.initialStock[Market] = entry->currentStock;
	desc.price = entry->currentPrice;
	return entry->weekAvailable != 0 && state.gameTime.getWeek() >= unsigned(std::max(entry->weekAvailable, 0)) &&
	       researched;
}

// A stored count read as a row quantity: larger than a row holds is the row's limit.
int count(unsigned int stored) { return int(std::min<unsigned>(stored, TransactionStockLedger::MaxStock)); }

int heldAt(const std::map<UString, unsigned int> &inventory, const UString &id)
{
	const auto it = inventory.find(id);
	return it == inventory.end() ? 0 : count(it->second);
}

// The quantity of each base, the bases in the key order of the game state (at most eight).
template <typename F> void fillBases(GameState &state, Description &desc, F quantityAt)
{
	int i = 0;
	for (const auto &entry : state.player_bases)
	{
		if (i >= BaseSlots)
			break;
		if (entry.second)
			desc.initialStock[i] = quantityAt(*entry.second);
		i++;
	}
}

bool anyBaseHolds(const Description &desc)
{
	return std::any_of(desc.initialStock.begin(), desc.initialStock.begin() + BaseSlots, [](int n) { return n > 0; });
}

// The slot of the player base whose id the building's base has; -1 when none.
int baseSlot(GameState &state, const StateRef<Building> &building)
{
	if (!building || !building->base)
		return -1;
	int i = 0;
	for (const auto &entry : state.player_bases)
	{
		if (i >= BaseSlots)
			break;
		if (entry.first == building->base.id)
			return i;
		i++;
	}
	return -1;
}

void checkManufacturer(GameState &state, Description &desc, bool vehicleType)
{
	desc.manufacturerName = desc.manufacturer ? desc.manufacturer->name : UString();
	if (!desc.manufacturer || !state.current_base)
		return;
	const int result = desc.manufacturer->checkPurchase(state, state.current_base->building, vehicleType);
	if (result == Organisation::purchaseSellerHostile)
		desc.manufacturerHostile = true;
	else if (result == Organisation::purchaseNoSourceBuilding && desc.manufacturer != state.getPlayer())
		desc.manufacturerUnavailable = true;
}

// Rounds of an ammunition type as clips, rounded up; a clip size below 1 counts as 1.
int clips(int rounds, int maxAmmo)
{
	const int64_t size = std::max(maxAmmo, 1);
	return int((int64_t(rounds) + size - 1) / size);
}

// The row of a type the market may sell: made when some base holds it or the market sells it
// this week (researched); an item the market does not sell this week cannot be bought from it.
std::shared_ptr<TransactionControl> marketRow(GameState &state, Description &desc, int left, int right)
{
	const bool available = onMarket(state, desc.itemId, desc.researched, desc);
	if (!anyBaseHolds(desc) && !available)
		return nullptr;
	if (!available)
		desc.initialStock[Market] = 0;
	checkManufacturer(state, desc, false);
	return TransactionControl::buildRow(desc, left, right);
}

// The row of an equipment or ammunition type: its id, kind, name, maker and store space.
template <typename T> Description typeDescription(const StateRef<T> &ref, TransactionControl::Type kind)
{
	Description desc;
	desc.itemId = ref.id;
	desc.itemType = kind;
	desc.name = ref->name;
	desc.manufacturer = ref->manufacturer;
	desc.storeSpace = ref->store_space;
	return desc;
}

} // namespace

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<AEquipmentType> typeRef,
                                                                      int left, int right)
{
	if (!typeRef)
		return nullptr;
	const AEquipmentType &type = *typeRef;
	Description desc = typeDescription(typeRef, type.bioStorage ? Type::BioEquipment : Type::AgentEquipment);
	desc.isAmmo = type.type == AEquipmentType::Type::Ammo;
	desc.isBio = type.bioStorage;
	desc.researched = type.bioStorage || type.checkResearchTopic();
	const bool countsClips = desc.isAmmo && !desc.isBio;
	const int clipSize = countsClips ? roundsPerClip(type) : 1;
	fillBases(state, desc, [&](const Base &base) {
		const int stored = heldAt(desc.isBio ? base.inventoryBioEquipment : base.inventoryAgentEquipment, typeRef.id);
		return countsClips ? clips(stored, clipSize) : stored;
	});
	if (desc.isBio)
	{
		if (!anyBaseHolds(desc))
			return nullptr;
		return buildRow(desc, left, right);
	}
	return marketRow(state, desc, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<Agent> agentRef,
                                                                      int left, int right)
{
	if (!agentRef)
		return nullptr;
	const Agent &agent = *agentRef;
	const StateRef<Building> place =
	    agent.currentVehicle ? agent.currentVehicle->currentBuilding : agent.currentBuilding;
	if (!place || !place->base)
		return nullptr;
	if (!agent.type)
		return nullptr;
	Description desc;
	switch (agent.type->role)
	{
		case AgentType::Role::Soldier:
			desc.itemType = Type::Soldier;
			break;
		case AgentType::Role::Physicist:
			desc.itemType = Type::Physicist;
			break;
		case AgentType::Role::BioChemist:
			desc.itemType = Type::BioChemist;
			break;
		case AgentType::Role::Engineer:
			desc.itemType = Type::Engineer;
			break;
		default:
			LogError("Unknown type of agent {0}.", agentRef.id);
			return nullptr;
	}
	const int slot = baseSlot(state, agent.homeBuilding);
	if (slot >= 0)
		desc.initialStock[slot] = 1;
	desc.itemId = agentRef.id;
	desc.name = agent.name;
	desc.manufacturer = agent.owner;
	desc.isPersonnel = true;
	return buildRow(desc, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<VAmmoType> typeRef,
                                                                      int left, int right)
{
	if (!typeRef)
		return nullptr;
	Description desc = typeDescription(typeRef, Type::VehicleAmmo);
	desc.isAmmo = true;
	fillBases(state, desc, [&](const Base &base) { return heldAt(base.inventoryVehicleAmmo, typeRef.id); });
	return marketRow(state, desc, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state,
                                                                      StateRef<VEquipmentType> typeRef, int left,
                                                                      int right)
{
	if (!typeRef)
		return nullptr;
	Description desc = typeDescription(typeRef, Type::VehicleEquipment);
	desc.researched = typeRef->research_dependency.satisfied();
	fillBases(state, desc, [&](const Base &base) { return heldAt(base.inventoryVehicleEquipment, typeRef.id); });
	return marketRow(state, desc, left, right);
}

int vehicleSalePrice(GameState &state, const Vehicle &vehicle)
{
	const UString typeId = vehicle.type.id;
	const MarketEntry *own = marketEntry(state, typeId);
	int64_t price = own ? own->currentPrice : 0;
	LogInfo("Vehicle type {0} starting price {1}", typeId, price);
	for (const auto &item : vehicle.equipment)
	{
		if (!item || !item->type)
			continue;
		const MarketEntry *entry = marketEntry(state, item->type.id);
		if (!entry)
			continue;
		price += entry->currentPrice;
		if (item->ammo > 0 && item->type->ammo_type)
			if (const MarketEntry *ammo = marketEntry(state, item->type->ammo_type.id))
				price += int64_t(ammo->currentPrice) * item->ammo;
		LogInfo("Vehicle type {0} price increased to {1} after counting {2}", typeId, price, item->type.id);
	}
	if (vehicle.type)
		for (const auto &initial : vehicle.type->initial_equipment_list)
		{
			const MarketEntry *entry = marketEntry(state, initial.second.id);
			if (!entry)
				continue;
			price -= entry->currentPrice;
			LogInfo("Vehicle type {0} price decreased to {1} after counting {2}", typeId, price, initial.second.id);
		}
	// Summed in 64 bits; a sale value above int is held at its end, and a sale never costs money
	// (a craft stripped of its initial equipment, or of a type the market does not trade, would).
	price = std::clamp<int64_t>(price, 0, std::numeric_limits<int>::max());
	LogInfo("Vehicle type {0} final price {1}", typeId, price);
	return int(price);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<Vehicle> vehicleRef,
                                                                      int left, int right)
{
	if (!vehicleRef)
		return nullptr;
	const Vehicle &vehicle = *vehicleRef;
	if (!vehicle.currentBuilding || !vehicle.currentBuilding->base)
		return nullptr;
	Description desc;
	desc.itemId = vehicleRef.id;
	desc.itemType = Type::Vehicle;
	desc.name = vehicle.name;
	if (vehicle.type)
	{
		desc.manufacturer = vehicle.type->manufacturer;
		desc.manufacturerName = desc.manufacturer ? desc.manufacturer->name : UString();
	}
	const int slot = baseSlot(state, vehicle.homeBuilding);
	if (slot >= 0)
		desc.initialStock[slot] = 1;
	desc.price = vehicleSalePrice(state, vehicle);
	return buildRow(desc, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<VehicleType> typeRef,
                                                                      int left, int right)
{
	if (left != Market && right != Market)
		return nullptr;
	if (!typeRef)
		return nullptr;
	const VehicleType &type = *typeRef;
	Description desc;
	desc.itemId = typeRef.id;
	desc.itemType = Type::VehicleType;
	desc.name = type.name;
	desc.manufacturer = type.manufacturer;
	if (!onMarket(state, typeRef.id, true, desc))
		return nullptr;
	checkManufacturer(state, desc, true);
	return buildRow(desc, left, right);
}

} // namespace Vantorel
