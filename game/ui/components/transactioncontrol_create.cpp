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

using Spec = TransactionControl::RowSpec;
constexpr int Market = TransactionStockLedger::MarketIndex;
constexpr int BaseSlots = TransactionStockLedger::MarketIndex;

const MarketEntry *marketEntry(const GameState &state, const UString &id)
{
	const auto it = state.economy.find(id);
	return it == state.economy.end() ? nullptr : &it->second;
}

// Whether the market sells the item this week; the price and market stock are taken from the
// entry whenever there is one.
bool onMarket(const GameState &state, const UString &id, bool researched, Spec &spec)
{
	const MarketEntry *entry = marketEntry(state, id);
	if (!entry)
		return false;
	spec.initialStock[Market] = entry->currentStock;
	spec.price = entry->currentPrice;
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
template <typename F> void fillBases(GameState &state, Spec &spec, F quantityAt)
{
	int i = 0;
	for (const auto &entry : state.player_bases)
	{
		if (i >= BaseSlots)
			break;
		if (entry.second)
			spec.initialStock[i] = quantityAt(*entry.second);
		i++;
	}
}

bool anyBaseHolds(const Spec &spec)
{
	return std::any_of(spec.initialStock.begin(), spec.initialStock.begin() + BaseSlots, [](int n) { return n > 0; });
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

void checkManufacturer(GameState &state, Spec &spec, bool vehicleType)
{
	spec.manufacturerName = spec.manufacturer ? spec.manufacturer->name : UString();
	if (!spec.manufacturer || !state.current_base)
		return;
	const int result = spec.manufacturer->checkPurchase(state, state.current_base->building, vehicleType);
	if (result == Organisation::purchaseSellerHostile)
		spec.manufacturerHostile = true;
	else if (result == Organisation::purchaseNoSourceBuilding && spec.manufacturer != state.getPlayer())
		spec.manufacturerUnavailable = true;
}

// Rounds of an ammunition type as clips, rounded up; a clip size below 1 counts as 1.
int clips(int rounds, int maxAmmo)
{
	const int64_t size = std::max(maxAmmo, 1);
	return int((int64_t(rounds) + size - 1) / size);
}

// The row of a type the market may sell: made when some base holds it or the market sells it
// this week (researched); an item the market does not sell this week cannot be bought from it.
std::shared_ptr<TransactionControl> marketRow(GameState &state, Spec &spec, int left, int right)
{
	const bool available = onMarket(state, spec.itemId, spec.researched, spec);
	if (!anyBaseHolds(spec) && !available)
		return nullptr;
	if (!available)
		spec.initialStock[Market] = 0;
	checkManufacturer(state, spec, false);
	return TransactionControl::buildRow(spec, left, right);
}

// The row of an equipment or ammunition type: its id, kind, name, maker and store space.
template <typename T> Spec typeSpec(const StateRef<T> &ref, TransactionControl::Type kind)
{
	Spec spec;
	spec.itemId = ref.id;
	spec.itemType = kind;
	spec.name = ref->name;
	spec.manufacturer = ref->manufacturer;
	spec.storeSpace = ref->store_space;
	return spec;
}

} // namespace

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<AEquipmentType> typeRef,
                                                                      int left, int right)
{
	if (!typeRef)
		return nullptr;
	const AEquipmentType &type = *typeRef;
	Spec spec = typeSpec(typeRef, type.bioStorage ? Type::BioEquipment : Type::AgentEquipment);
	spec.isAmmo = type.type == AEquipmentType::Type::Ammo;
	spec.isBio = type.bioStorage;
	spec.researched = type.bioStorage || type.checkResearchTopic();
	const bool countsClips = spec.isAmmo && !spec.isBio;
	if (countsClips && type.max_ammo <= 0)
		LogWarning("Ammunition type {0} has no clip size; its rounds count as clips of 1", typeRef.id);
	fillBases(state, spec, [&](const Base &base) {
		const int stored = heldAt(spec.isBio ? base.inventoryBioEquipment : base.inventoryAgentEquipment, typeRef.id);
		return countsClips ? clips(stored, type.max_ammo) : stored;
	});
	if (spec.isBio)
	{
		if (!anyBaseHolds(spec))
			return nullptr;
		return buildRow(spec, left, right);
	}
	return marketRow(state, spec, left, right);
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
	Spec spec;
	switch (agent.type->role)
	{
		case AgentType::Role::Soldier:
			spec.itemType = Type::Soldier;
			break;
		case AgentType::Role::Physicist:
			spec.itemType = Type::Physicist;
			break;
		case AgentType::Role::BioChemist:
			spec.itemType = Type::BioChemist;
			break;
		case AgentType::Role::Engineer:
			spec.itemType = Type::Engineer;
			break;
		default:
			LogError("Unknown type of agent {0}.", agentRef.id);
			return nullptr;
	}
	const int slot = baseSlot(state, agent.homeBuilding);
	if (slot >= 0)
		spec.initialStock[slot] = 1;
	spec.itemId = agentRef.id;
	spec.name = agent.name;
	spec.manufacturer = agent.owner;
	spec.isPersonnel = true;
	return buildRow(spec, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<VAmmoType> typeRef,
                                                                      int left, int right)
{
	if (!typeRef)
		return nullptr;
	Spec spec = typeSpec(typeRef, Type::VehicleAmmo);
	spec.isAmmo = true;
	fillBases(state, spec, [&](const Base &base) { return heldAt(base.inventoryVehicleAmmo, typeRef.id); });
	return marketRow(state, spec, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state,
                                                                      StateRef<VEquipmentType> typeRef, int left,
                                                                      int right)
{
	if (!typeRef)
		return nullptr;
	Spec spec = typeSpec(typeRef, Type::VehicleEquipment);
	spec.researched = typeRef->research_dependency.satisfied();
	fillBases(state, spec, [&](const Base &base) { return heldAt(base.inventoryVehicleEquipment, typeRef.id); });
	return marketRow(state, spec, left, right);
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
	// Summed in 64 bits; a sale value outside int is held at its end.
	price = std::clamp<int64_t>(price, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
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
	Spec spec;
	spec.itemId = vehicleRef.id;
	spec.itemType = Type::Vehicle;
	spec.name = vehicle.name;
	if (vehicle.type)
	{
		spec.manufacturer = vehicle.type->manufacturer;
		spec.manufacturerName = spec.manufacturer ? spec.manufacturer->name : UString();
	}
	const int slot = baseSlot(state, vehicle.homeBuilding);
	if (slot >= 0)
		spec.initialStock[slot] = 1;
	spec.price = vehicleSalePrice(state, vehicle);
	return buildRow(spec, left, right);
}

std::shared_ptr<TransactionControl> TransactionControl::createControl(GameState &state, StateRef<VehicleType> typeRef,
                                                                      int left, int right)
{
	if (left != Market && right != Market)
		return nullptr;
	if (!typeRef)
		return nullptr;
	const VehicleType &type = *typeRef;
	Spec spec;
	spec.itemId = typeRef.id;
	spec.itemType = Type::VehicleType;
	spec.name = type.name;
	spec.manufacturer = type.manufacturer;
	if (!onMarket(state, typeRef.id, true, spec))
		return nullptr;
	checkManufacturer(state, spec, true);
	return buildRow(spec, left, right);
}

} // namespace Vantorel
