#pragma once

#include "framework/vec.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <string_view>
#include <tuple>

namespace Vantorel
{

class AEquipmentType;

// One item of an agent equipment template: where it sat on the agent's layout, its type and
// the ammunition it held (may be empty). Rounds and armour values are not kept.
class EquipmentTemplateItem
{
  public:
	Vec2<int> pos{0, 0};
	StateRef<AEquipmentType> type;
	StateRef<AEquipmentType> payloadType;

	static constexpr std::string_view schemaName = "EquipmentTemplateItem";
	template <typename E = EquipmentTemplateItem> static constexpr auto serializedMembers()
	{
		return std::tuple{member("pos", &E::pos),
		                  member("type", &E::type),
		                  member("payloadType", &E::payloadType)};
	}
};

// A stored agent equipment layout; an empty list is an empty template.
class EquipmentTemplate
{
  public:
	std::list<EquipmentTemplateItem> equipment;

	static constexpr std::string_view schemaName = "EquipmentTemplate";
	template <typename E = EquipmentTemplate> static constexpr auto serializedMembers()
	{
		return std::tuple{member("equipment", &E::equipment)};
	}
};

} // namespace Vantorel
