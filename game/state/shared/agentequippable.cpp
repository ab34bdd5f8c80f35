#include "game/state/shared/agentequippable.h"
#include "framework/logger.h"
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
		return gridPosition.x >= cell.bounds.p0.x && gridPosition.x < cell.bounds.p1.x &&
		       gridPosition.y >= cell.bounds.p0.y && gridPosition.y < cell.bounds.p1.y;
	});
	return inSlot ? agent.getEquipmentAt(gridPosition) : nullptr;
}

AEquipmentPicture::AEquipmentPicture(std::shared_ptr<AEquipment> item) : item(std::move(item)) {}

std::shared_ptr<Image> AEquipmentPicture::getEquipmentArmorImage() const
{
	if (!item || !item->type)
	{
		LogError("Agent item without type has no armour picture");
		return {};
	}
	return item->type->body_sprite;
}

std::shared_ptr<Image> AEquipmentPicture::getEquipmentImage() const
{
	if (!item || !item->type)
		return {};
	return item->type->equipscreen_sprite;
}

Vec2<int> AEquipmentPicture::getEquipmentSlotSize() const
{
	if (!item || !item->type)
		return {0, 0};
	return item->type->equipscreen_size;
}

AgentEquippable::AgentEquippable(std::shared_ptr<Agent> agent) : agent(std::move(agent)) {}

std::shared_ptr<Equipment> AgentEquippable::findEquipmentAt(Vec2<int> position) const
{
	if (!agent)
		return {};
	auto item = itemInSlotAt(*agent, position);
	if (!item)
		return {};
	return std::make_shared<AEquipmentPicture>(item);
}

const std::list<EquipmentLayoutCell> &AgentEquippable::listLayoutSlots() const
{
	static const std::list<EquipmentLayoutCell> none;
	if (!agent || !agent->type || !agent->type->equipment_layout)
		return none;
	return agent->type->equipment_layout->slots;
}

std::list<std::pair<Vec2<int>, std::shared_ptr<Equipment>>> AgentEquippable::listFittedEquipment() const
{
	std::list<std::pair<Vec2<int>, std::shared_ptr<Equipment>>> list;
	if (!agent)
		return list;
	for (const auto &item : agent->equipment)
	{
		if (item)
			list.emplace_back(item->equippedPosition, std::make_shared<AEquipmentPicture>(item));
	}
	return list;
}

} // namespace Vantorel
