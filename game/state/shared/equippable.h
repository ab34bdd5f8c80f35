#pragma once

#include "framework/vec.h"
#include "game/state/shared/equipmentlayout.h"
#include <list>
#include <memory>
#include <utility>

namespace Vantorel
{

class Image;

// An item that sits in an equipment layout (a vehicle's or an agent's): the pictures the equip
// screens draw and the cells it covers.
class Equipment
{
  public:
	virtual ~Equipment() = default;
	// The picture worn on the body; an item without one logs an error and gives an empty image.
	virtual std::shared_ptr<Image> getEquipmentArmorImage() const = 0;
	// The picture drawn in the layout; empty when the item has no type.
	virtual std::shared_ptr<Image> getEquipmentImage() const = 0;
	// The layout cells the item covers; (0, 0) when it has no type.
	virtual Vec2<int> getEquipmentSlotSize() const = 0;
};

// Whatever an equip screen fits items to (a vehicle or an agent).
class EquippableObject
{
  public:
	virtual ~EquippableObject() = default;
	// Whether the layout shows its slot outlines (a vehicle's does).
	virtual bool showsSlotOutlines() const = 0;
	// The item covering the origin of the last layout slot holding the position ((0, 0) when none
	// does); empty when no item covers it.
	virtual std::shared_ptr<Equipment> findEquipmentAt(Vec2<int> position) const = 0;
	// The layout's slots; an empty list without a layout.
	virtual const std::list<EquipmentLayoutCell> &listLayoutSlots() const = 0;
	// The fitted items with their layout positions, in fitting order.
	virtual std::list<std::pair<Vec2<int>, std::shared_ptr<Equipment>>> listFittedEquipment() const = 0;
};

} // namespace Vantorel
