#pragma once

#include "framework/rect.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

// The kind of item a cell of an equipment layout takes (agent slots first, then vehicle slots).
enum class EquipmentSlotType
{
	General = 0,
	ArmorBody = 1,
	ArmorLegs = 2,
	ArmorHelmet = 3,
	ArmorLeftHand = 4,
	ArmorRightHand = 5,
	LeftHand = 6,
	RightHand = 7,
	VehicleGeneral = 8,
	VehicleWeapon = 9,
	VehicleEngine = 10
};

template <> struct EnumTable<EquipmentSlotType>
{
	static constexpr std::string_view typeName = "enum Vantorel::EquipmentSlotType";
	static constexpr std::array<std::pair<EquipmentSlotType, std::string_view>, 11> values{{
	    {EquipmentSlotType::General, "General"},
	    {EquipmentSlotType::ArmorBody, "ArmorBody"},
	    {EquipmentSlotType::ArmorLegs, "ArmorLegs"},
	    {EquipmentSlotType::ArmorHelmet, "ArmorHelmet"},
	    {EquipmentSlotType::ArmorLeftHand, "ArmorLeftHand"},
	    {EquipmentSlotType::ArmorRightHand, "ArmorRightHand"},
	    {EquipmentSlotType::LeftHand, "LeftHand"},
	    {EquipmentSlotType::RightHand, "RightHand"},
	    {EquipmentSlotType::VehicleGeneral, "VehicleGeneral"},
	    {EquipmentSlotType::VehicleWeapon, "VehicleWeapon"},
	    {EquipmentSlotType::VehicleEngine, "VehicleEngine"},
	}};
};

// Where an item is drawn across a layout cell that is wider than the item.
enum class AlignmentX
{
	Left = 0,
	Right = 1,
	Centre = 2
};

template <> struct EnumTable<AlignmentX>
{
	static constexpr std::string_view typeName = "enum Vantorel::AlignmentX";
	static constexpr std::array<std::pair<AlignmentX, std::string_view>, 3> values{{
	    {AlignmentX::Left, "Left"},
	    {AlignmentX::Right, "Right"},
	    {AlignmentX::Centre, "Centre"},
	}};
};

// Where an item is drawn down a layout cell that is taller than the item.
enum class AlignmentY
{
	Top = 0,
	Bottom = 1,
	Centre = 2
};

template <> struct EnumTable<AlignmentY>
{
	static constexpr std::string_view typeName = "enum Vantorel::AlignmentY";
	static constexpr std::array<std::pair<AlignmentY, std::string_view>, 3> values{{
	    {AlignmentY::Top, "Top"},
	    {AlignmentY::Bottom, "Bottom"},
	    {AlignmentY::Centre, "Centre"},
	}};
};

// One slot of an agent's or a vehicle's equipment layout: its kind, the item alignment and the
// cells it covers (a cell (x, y) is inside when p0 <= (x, y) < p1).
class EquipmentLayoutCell
{
  public:
	EquipmentSlotType type = EquipmentSlotType::General;
	AlignmentX align_x = AlignmentX::Left;
	AlignmentY align_y = AlignmentY::Top;
	Rect<int> bounds;

	static constexpr std::string_view schemaName = "EquipmentLayoutCell";
	template <typename E = EquipmentLayoutCell> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &E::type), member("align_x", &E::align_x),
		                  member("align_y", &E::align_y),
		                  member("bounds", &E::bounds)};
	}
};

} // namespace Vantorel
