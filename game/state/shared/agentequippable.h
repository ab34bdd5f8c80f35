#pragma once

#include "game/state/shared/equippable.h"
#include <memory>

namespace Vantorel
{

class Agent;
class AEquipment;

// The agent's item at the origin of the layout slot holding the grid position; null when the
// position is in no slot (a press beside the grid takes nothing) or the agent has no layout.
std::shared_ptr<AEquipment> itemInSlotAt(const Agent &agent, Vec2<int> gridPosition);

// An agent item as the equip screens draw it: its type's pictures and size.
class AEquipmentPicture : public Equipment
{
  public:
	// A null item draws nothing and covers no cells.
	explicit AEquipmentPicture(std::shared_ptr<AEquipment> item);

	// The type's body sprite; an item without type logs an error and gives an empty image.
	std::shared_ptr<Image> getEquipmentArmorImage() const override;
	// The type's equip-screen sprite; empty without a type.
	std::shared_ptr<Image> getEquipmentImage() const override;
	// The type's equip-screen size; (0, 0) without a type.
	Vec2<int> getEquipmentSlotSize() const override;

	const std::shared_ptr<AEquipment> &getItem() const { return item; }

  private:
	std::shared_ptr<AEquipment> item;
};

// An agent's equipment grid seen through the equippable-object interface: the type's layout
// slots (no outlines drawn) and the carried items. It reads the agent's stored members only, so
// an agent without type or layout shows an empty grid.
class AgentEquippable : public EquippableObject
{
  public:
	// A null agent shows an empty grid.
	explicit AgentEquippable(std::shared_ptr<Agent> agent);

	bool showsSlotOutlines() const override { return false; }
	// The item at the origin of the last layout slot holding the position (as
	// Agent::getEquipmentAt); empty when none or when the position is in no slot.
	std::shared_ptr<Equipment> findEquipmentAt(Vec2<int> position) const override;
	// The agent type's layout slots; an empty list without type or layout.
	const std::list<EquipmentLayoutCell> &listLayoutSlots() const override;
	// The carried items at their equipped positions, in the agent's list order.
	std::list<std::pair<Vec2<int>, std::shared_ptr<Equipment>>> listFittedEquipment() const override;

	const std::shared_ptr<Agent> &getAgent() const { return agent; }

  private:
	std::shared_ptr<Agent> agent;
};

} // namespace Vantorel
