/*
 * Fits, removes and looks up the equipment of a vehicle, and moves items and ammunition between a
 * vehicle and a base's stores. Positions are cells in the layout of the vehicle type, and a fitted
 * item is stored under the corner of the slot it was put in. Fitting at a position checks only for
 * a slot, so callers that need the full test of kind, size and overlap ask canAddEquipment first.
 * Changes to the equipment list clear generalAbilities.valid, because those abilities derive from
 * what is fitted. Store accounting stands apart: it changes the base's counts and the item's ammo,
 * never the vehicle's list.
 */
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Vantorel
{

namespace
{

// The far edges are excluded: a slot from 0 to 2 holds cells 0 and 1, so neighbouring slots never
// share a cell.
bool contains(const Rect<int> &r, Vec2<int> p) { return p.x >= r.p0.x && p.x < r.p1.x && p.y >= r.p0.y && p.y < r.p1.y; }

// Whether the point lies in the rectangle at `at` of `size` cells, in 64 bits (positions come from
// saves and sizes from rules data).
bool covers(Vec2<int> at, Vec2<int> size, Vec2<int> p)
{
	return p.x >= at.x && int64_t{p.x} < int64_t{at.x} + size.x && p.y >= at.y &&
	       int64_t{p.y} < int64_t{at.y} + size.y;
}

// Whether two rectangles (corner and size in cells) overlap, in 64 bits.
bool overlap(Vec2<int> a, Vec2<int> aSize, Vec2<int> b, Vec2<int> bSize)
{
	// Strict comparisons let items touch: one at x 0 of width 2 and one at x 2 do not overlap,
	// since 2 < 2 fails.
	return int64_t{a.x} < int64_t{b.x} + bSize.x && int64_t{b.x} < int64_t{a.x} + aSize.x &&
	       int64_t{a.y} < int64_t{b.y} + bSize.y && int64_t{b.y} < int64_t{a.y} + aSize.y;
}

// The result points into the type's own layout list, so it is valid only while that list is
// unchanged.
const EquipmentLayoutCell *firstSlotAt(const VehicleType &type, Vec2<int> pos)
{
	for (const auto &slot : type.equipment_layout_slots)
	{
		if (contains(slot.bounds, pos))
			return &slot;
	}
	return nullptr;
}

} // namespace

// Any cell of a slot will do as the position. Free space, matching kind and size are not tested
// here. Each failure returns an empty pointer before the list is touched, so a refused item leaves
// the vehicle as it was.
sp<VEquipment> Vehicle::addEquipment(GameState &state, Vec2<int> pos, StateRef<VEquipmentType> equipmentType)
{
	wake();
	if (!type || !equipmentType)
	{
		LogError("Equipping vehicle \"{0}\" failed: no vehicle or equipment type", name);
		return {};
	}
	const EquipmentLayoutCell *slot = firstSlotAt(*type, pos);
	if (!slot)
	{
		LogError("Equipping \"{0}\" on \"{1}\" at {2} failed: No valid slot", equipmentType->name, name,
		         format("{{{0},{1}}}", pos.x, pos.y));
		return {};
	}
	auto item = std::make_shared<VEquipment>();
	item->type = equipmentType;
	// The slot's corner is kept, not the cell asked for: cell (5,3) in a slot from (4,2) to (6,4)
	// is stored as (4,2). The occupancy test in canAddEquipment compares against this corner.
	item->equippedPosition = slot->bounds.p0;
	switch (equipmentType->type)
	{
		case EquipmentSlotType::VehicleGeneral:
			LogInfo("Equipped \"{0}\" with general equipment \"{1}\"", name, equipmentType->name);
			break;
		case EquipmentSlotType::VehicleWeapon:
			item->owner = VehicleDetail::refTo(state, *this);
			if (!item->owner)
			{
				// A weapon must know its vehicle; one that no shared pointer holds has no reference.
				LogError("Equipping \"{0}\" with weapon \"{1}\" failed: the vehicle is not held by the game", name,
				         equipmentType->name);
				return {};
			}
			LogInfo("Equipped \"{0}\" with weapon \"{1}\"", name, equipmentType->name);
			break;
		case EquipmentSlotType::VehicleEngine:
			item->owner = VehicleDetail::refTo(state, *this);
			if (!item->owner)
			{
				// A engine must know its vehicle; one that no shared pointer holds has no reference.
				LogError("Equipping \"{0}\" with engine \"{1}\" failed: the vehicle is not held by the game", name,
				         equipmentType->name);
				return {};
			}
			LogInfo("Equipped \"{0}\" with engine \"{1}\"", name, equipmentType->name);
			break;
		default:
			LogError("Equipment \"{0}\" for \"{1}\" at pos ({2},{3}) has invalid type", equipmentType->name, name,
			         pos.x, pos.y);
			return {};
	}
	equipment.push_back(item);
	generalAbilities.valid = false;
	return item;
}

// Takes the first slot in layout order that passes canAddEquipment. When nothing fits, the empty
// result comes without a log entry.
sp<VEquipment> Vehicle::addEquipment(GameState &state, StateRef<VEquipmentType> equipmentType)
{
	wake();
	if (!type)
		return {};
	for (const auto &slot : type->equipment_layout_slots)
	{
		if (canAddEquipment(slot.bounds.p0, equipmentType))
			return addEquipment(state, slot.bounds.p0, equipmentType);
	}
	return {};
}

bool Vehicle::canAddEquipment(Vec2<int> pos, StateRef<VEquipmentType> equipmentType) const
{
	if (!type || !equipmentType)
		return false;
	const EquipmentLayoutCell *slot = firstSlotAt(*type, pos);
	if (!slot)
		return false;
	const Vec2<int> size = equipmentType->equipscreen_size;
	for (const auto &item : equipment)
	{
		if (!item)
			continue;
		// Tested apart from the overlap because an item without a type has size 0 by 0, which
		// overlaps nothing that starts at its own corner.
		if (item->equippedPosition == slot->bounds.p0)
			return false;
		const Vec2<int> itemSize = item->type ? item->type->equipscreen_size : Vec2<int>{0, 0};
		const Vec2<int> at = item->equippedPosition;
		if (overlap(at, itemSize, pos, size))
			return false;
	}
	// Every cell must lie in a slot of the item's kind: an item larger than those slots together
	// (a size from data) fits nowhere, and the cell walk stays within the layout's size.
	int64_t room = 0;
	// With two slots of 2 by 2 of the right kind the room is 8, so a 3 by 3 item (9 cells) is
	// refused before any cell is walked. Inverted bounds add 0.
	for (const auto &s : type->equipment_layout_slots)
		if (s.type == equipmentType->type)
			room += int64_t{std::max(0, s.bounds.p1.x - s.bounds.p0.x)} * std::max(0, s.bounds.p1.y - s.bounds.p0.y);
	if (int64_t{std::max(size.x, 0)} * std::max(size.y, 0) > room)
		return false;
	// Keeps the int additions in the cell walk below from overflowing.
	if (int64_t{pos.x} + size.x > std::numeric_limits<int>::max() ||
	    int64_t{pos.y} + size.y > std::numeric_limits<int>::max())
		return false;
	for (int i = 0; i < size.y; i++)
	{
		for (int j = 0; j < size.x; j++)
		{
			const Vec2<int> cell{pos.x + j, pos.y + i};
			// Each cell may lie in a different slot of the kind, so a large item can span
			// adjoining slots.
			const bool inKind = std::any_of(type->equipment_layout_slots.begin(), type->equipment_layout_slots.end(),
			                                [&](const EquipmentLayoutCell &s) {
				                                return s.type == equipmentType->type && contains(s.bounds, cell);
			                                });
			if (!inKind)
				return false;
		}
	}
	return true;
}

void Vehicle::removeEquipment(sp<VEquipment> object)
{
	wake();
	equipment.remove(object);
	generalAbilities.valid = false;
	// Read after the removal, so that a lost shield item lowers the limit and the current shield
	// is cut down to it.
	const int maxShield = getMaxShield();
	if (shield > maxShield)
		shield = maxShield;
}

void Vehicle::equipDefaultEquipment(GameState &state)
{
	wake();
	equipment.clear();
	generalAbilities.valid = false;
	loot.clear();
	if (!type)
	{
		LogError("Vehicle \"{0}\" has no type to equip", name);
		return;
	}
	LogInfo("Equipping \"{0}\" with default equipment", type->name);
	const bool alien = VehicleDetail::isAliens(state, owner);
	for (const auto &[pos, equipmentType] : type->initial_equipment_list)
	{
		// An item held back by the score is left out of the loot as well. A score equal to the
		// requirement is enough.
		if (alien && equipmentType && state.totalScore.craftShotDownUFO < equipmentType->scoreRequirement)
			continue;
		// The loot list keeps the identifiers of the fitted types as saves store them; nothing
		// resolves its entries, so their reference kind is never asked.
		loot.push_back(StateRef<AEquipmentType>(&state, equipmentType.id));
		// The listed position is used without canAddEquipment, so the type's data must not place
		// two items in one slot.
		auto item = addEquipment(state, pos, equipmentType);
		if (item)
			item->ammo = item->type->max_ammo;
	}
	// Must follow the fitting loop, since the maximum depends on the items fitted.
	shield = getMaxShield();
	health = type->health;
}

// One entry per fitted item, so a type fitted twice appears twice.
std::list<sp<VEquipmentType>> Vehicle::getEquipmentTypes() const
{
	std::list<sp<VEquipmentType>> types;
	for (const auto &item : equipment)
	{
		if (item && item->type)
			types.push_back(item->type.getSp());
	}
	return types;
}

sp<VEquipment> Vehicle::getEngine() const
{
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == EquipmentSlotType::VehicleEngine)
			return item;
	}
	return {};
}

bool Vehicle::hasEngine() const
{
	// Without a type, or with a layout that has no engine slot, the vehicle counts as having an
	// engine. False therefore means an engine slot exists and no engine is fitted.
	if (!type)
		return true;
	const bool engineSlot = std::any_of(type->equipment_layout_slots.begin(), type->equipment_layout_slots.end(),
	                                    [](const EquipmentLayoutCell &s) { return s.type == EquipmentSlotType::VehicleEngine; });
	return !engineSlot || static_cast<bool>(getEngine());
}

bool Vehicle::hasWeapons() const
{
	return std::any_of(equipment.begin(), equipment.end(), [](const sp<VEquipment> &item) {
		return item && item->type && item->type->type == EquipmentSlotType::VehicleWeapon;
	});
}

bool Vehicle::hasDimensionShifter() const
{
	if (type && type->canEnterDimensionGate)
		return true;
	return std::any_of(equipment.begin(), equipment.end(), [](const sp<VEquipment> &item) {
		return item && item->type && item->type->type == EquipmentSlotType::VehicleGeneral &&
		       item->type->dimensionShifting;
	});
}

// The longest range among the fitted weapons; 0 when there are none.
float Vehicle::getFiringRange() const
{
	float range = 0.0f;
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == EquipmentSlotType::VehicleWeapon)
			range = std::max(range, static_cast<float>(item->type->range));
	}
	return range;
}

sp<Equipment> Vehicle::findEquipmentAt(Vec2<int> position) const
{
	if (!type)
		return {};
	Vec2<int> corner{0, 0};
	for (const auto &slot : type->equipment_layout_slots)
	{
		if (contains(slot.bounds, position))
			corner = slot.bounds.p0;
	}
	// The slot's corner is looked up, not the point itself, so a one-cell item at (4,2) is found
	// from anywhere in its larger slot.
	for (const auto &item : equipment)
	{
		if (!item)
			continue;
		if (covers(item->equippedPosition, item->getEquipmentSlotSize(), corner))
			return item;
	}
	return {};
}

const std::list<EquipmentLayoutCell> &Vehicle::listLayoutSlots() const
{
	// Static, so that the returned reference outlives the call when there is no type.
	static const std::list<EquipmentLayoutCell> none;
	return type ? type->equipment_layout_slots : none;
}

std::list<std::pair<Vec2<int>, sp<Equipment>>> Vehicle::listFittedEquipment() const
{
	std::list<std::pair<Vec2<int>, sp<Equipment>>> list;
	for (const auto &item : equipment)
	{
		if (item)
			list.emplace_back(item->equippedPosition, item);
	}
	return list;
}

int VEquipment::addAmmo(int amount)
{
	if (!type || amount <= 0)
		return 0;
	// With 7 of 10 loaded and 5 offered, the room is 3 and 3 are added. An item already over its
	// maximum has room 0 and keeps its ammo.
	const int64_t room = std::max<int64_t>(0, static_cast<int64_t>(type->max_ammo) - ammo);
	const int added = static_cast<int>(std::min<int64_t>(room, amount));
	ammo += added;
	return added;
}

bool VEquipment::reload(GameState &state, StateRef<Base> base)
{
	if (!type)
		return false;
	// Without a base the item is filled at no cost; addAmmo caps the amount at the free room.
	if (!base)
		return addAmmo(type->max_ammo) > 0;
	if (type->max_ammo == 0)
		return false;
	// Ammunition of no particular kind is not stocked, so it is topped up without charge.
	if (!type->ammo_type)
		return addAmmo(type->max_ammo) > 0;
	unsigned int &stock = base->inventoryVehicleAmmo[type->ammo_type.id];
	// Held to the int range, because a larger stock would turn negative in the conversion and load
	// nothing.
	const int offered = static_cast<int>(std::min<unsigned int>(stock, std::numeric_limits<int>::max()));
	const int added = addAmmo(offered);
	// Cannot wrap below 0, as no more is added than was offered: a stock of 10 with room for 3
	// leaves 7.
	stock -= static_cast<unsigned int>(added);
	if (stock == 0 && added > 0)
	{
		noAmmoToReload(state, this);
		return false;
	}
	return added > 0;
}

void VEquipment::fitFromStores(GameState &state, StateRef<Base> base)
{
	if (!type || !base)
		return;
	unsigned int &count = base->inventoryVehicleEquipment[type.id];
	// The count is unsigned, so taking one from 0 would wrap to a huge stock. The item is still
	// loaded afterwards.
	if (count == 0)
		LogError("Fitting \"{0}\" that the base does not store", type.id);
	else
		count--;
	reload(state, base);
}

void VEquipment::returnToStores(GameState &, StateRef<Base> base)
{
	if (!type || !base)
		return;
	base->inventoryVehicleEquipment[type.id]++;
	// Only ammo of a stocked kind is credited, matching what reload charges for. The item's own
	// count is not reset, so a second call would credit it again.
	if (ammo > 0 && type->ammo_type)
		base->inventoryVehicleAmmo[type->ammo_type.id] += static_cast<unsigned int>(ammo);
}

void VEquipment::noAmmoToReload(GameState &state, const VEquipment *item)
{
	if (!item || !item->type)
		return;
	// The owner can be empty: addEquipment sets it for weapons and engines, not for general
	// equipment.
	const UString ownerName = item->owner ? item->owner->name : UString{};
	switch (item->type->type)
	{
		case EquipmentSlotType::VehicleGeneral:
			LogWarning("We should not try to reload VehicleGeneral Equipment");
			break;
		case EquipmentSlotType::VehicleWeapon:
			LogInfo("Failed to rearm weapon: {0}", ownerName);
			state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::NotEnoughAmmo, item->owner));
			break;
		case EquipmentSlotType::VehicleEngine:
			LogInfo("Failed to refuel engine: {0}", ownerName);
			state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::NotEnoughFuel, item->owner));
			break;
		default:
			break;
	}
}

} // namespace Vantorel
