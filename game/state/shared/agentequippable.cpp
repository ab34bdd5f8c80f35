/*
 * Maps a grid position to the item an agent carries there, and hands out the layout slots and the
 * fitted items with their positions. The agent's lookup goes through the free slot test, so a
 * position outside the slots gives null without asking for equipment.
 */
#include "game/state/shared/agentequippable.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>

namespace Vantorel
{

std::shared_ptr<AEquipment> itemInSlotAt(const Agent &agent, Vec2<int> gridPosition)
{
	if (!agent.type || !agent.type->equipment_layout)
		return {};
	const auto &slots = agent.type->equipment_layout->slots;
	const bool inSlot = std::any_of(slots.begin(), slots.end(), [gridPosition](const auto &cell) {
		// The far edge is excluded: bounds from 2 to 4 hold x 2 and 3.
		return gridPosition.x >= cell.bounds.p0.x && gridPosition.x < cell.bounds.p1.x &&
		       gridPosition.y >= cell.bounds.p0.y && gridPosition.y < cell.bounds.p1.y;
	});
	return inSlot ? agent.getEquipmentAt(gridPosition) : nullptr;
}

sp<Equipment> Agent::findEquipmentAt(Vec2<int> position) const { return itemInSlotAt(*this, position); }

const std::list<EquipmentLayoutCell> &Agent::listLayoutSlots() const
{
	// Static because a reference is returned and must outlive the call.
	static const std::list<EquipmentLayoutCell> none;
	if (!type || !type->equipment_layout)
		return none;
	return type->equipment_layout->slots;
}

std::list<std::pair<Vec2<int>, sp<Equipment>>> Agent::listFittedEquipment() const
{
	std::list<std::pair<Vec2<int>, sp<Equipment>>> list;
	for (const auto &item : equipment)
	{
		if (item)
			list.emplace_back(item->equippedPosition, item);
	}
	return list;
}

} // namespace Vantorel
