#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class Image;
class VoxelMap;
class Organisation;
class BattleMap;
class AgentType;
class CodexiumEntry;
class ResearchTopic;
class VEquipmentType;

// A kind of city vehicle: its flying or ground class, looks, sizes, armour, equipment layout and
// the equipment a new vehicle of the type gets. Rules data, held in the game state's
// "vehicle_types". Constructed with every member zero, empty or false and `type` "Flying".
class VehicleType : public StateObject<VehicleType>
{
  public:
	enum class Type
	{
		Flying = 0,
		UFO = 1,
		Road = 2,
		ATV = 3
	};
	// The sixteen sprite directions clockwise from north; direction k faces k·π/8 radians.
	enum class Direction
	{
		N = 0,
		NNE = 1,
		NE = 2,
		NEE = 3,
		E = 4,
		SEE = 5,
		SE = 6,
		SSE = 7,
		S = 8,
		SSW = 9,
		SW = 10,
		SWW = 11,
		W = 12,
		NWW = 13,
		NW = 14,
		NNW = 15
	};
	enum class Banking
	{
		Flat = 0,
		Left = 1,
		Right = 2,
		Ascending = 3,
		Descending = 4
	};
	enum class ArmourDirection
	{
		Top = 0,
		Bottom = 1,
		Front = 2,
		Rear = 3,
		Left = 4,
		Right = 5
	};
	enum class MapIconType
	{
		Arrow = 0,
		SmallCircle = 1,
		LargeCircle = 2
	};

	// Equipment types in a fit, as the totals below walk them.
	using EquipmentTypeList = std::list<sp<VEquipmentType>>;
	using EquipmentTypeIterator = EquipmentTypeList::const_iterator;

	unsigned int numCreated = 0;
	Type type = Type::Flying;
	UString name;
	StateRef<Organisation> manufacturer;
	Vec2<float> image_offset{0.0f, 0.0f};
	float acceleration = 0.0f;
	float top_speed = 0.0f;
	int health = 0;
	int crash_health = 0;
	int weight = 0;
	std::map<ArmourDirection, float> armour;
	int passengers = 0;
	float aggressiveness = 0.0f;
	int score = 0;
	sp<Image> icon;
	StateRef<BattleMap> battle_map;
	// Crew agent types (and counts) left behind when the craft is downed or deposited.
	std::map<StateRef<AgentType>, int> crew_downed;
	std::map<StateRef<AgentType>, int> crew_deposit;
	sp<Image> equipment_screen;
	sp<Image> equip_icon_big;
	sp<Image> equip_icon_small;
	MapIconType mapIconType = MapIconType::Arrow;
	std::map<Banking, std::map<Direction, sp<Image>>> directional_sprites;
	Vec2<float> shadow_offset{0.0f, 0.0f};
	std::map<Direction, sp<Image>> directional_shadow_sprites;
	std::list<sp<Image>> animation_sprites;
	sp<Image> crashed_sprite;
	int height = 0;
	// Size in tiles, keyed by facing angle in radians.
	std::map<float, Vec3<int>> size;
	std::map<float, std::vector<sp<VoxelMap>>> voxelMaps;
	std::map<float, std::vector<sp<VoxelMap>>> voxelMapsLOS;
	std::list<EquipmentLayoutCell> equipment_layout_slots;
	// Equipment fitted to a new vehicle, by slot position.
	std::list<std::pair<Vec2<int>, StateRef<VEquipmentType>>> initial_equipment_list;
	StateRef<CodexiumEntry> codexium_entry;
	bool provideFreightAgent = false;
	bool provideFreightCargo = false;
	bool provideFreightBio = false;
	bool canRescueCrashed = false;
	bool canEnterDimensionGate = false;
	std::list<StateRef<ResearchTopic>> researchUnlock;
	// Not stored: a facing without a size or a voxel map of the index asked was reported (once per
	// type, as casts ask for maps every tick).
	mutable bool missingVoxelMapReported = false;

	// The unit vector (z 0, y pointing south) of a direction; a value outside the sixteen logs
	// "Failed to find a direction vector for {0}" and gives a zero vector.
	static const Vec3<float> &directionToVector(Direction direction);
	// The direction whose angle is nearest to angle (radians, expected in [0, 2π)) by circular
	// distance; a tie keeps the smaller angle. A NaN gives "N".
	static Direction angleToDirection(float angle);
	// The key of `voxelMaps` nearest to angle by circular distance (a tie keeps the smaller key):
	// the facing whose maps and `size` a vehicle uses. A type without voxel maps takes the keys
	// of `size`; 0 when both are empty.
	float getVoxelMapFacing(float angle) const;
	// True for the ground kinds "Road" and "ATV".
	bool isGround() const;

	// The type's weight plus every fitted equipment type's weight; a total of 0 logs "Vehicle
	// with no weight" and gives 0. Null entries in the range are skipped. This total and the
	// two below are held at the int range, whatever the rules data holds.
	int getWeight(EquipmentTypeIterator begin, EquipmentTypeIterator end) const;
	// The type's top speed plus every engine's; 4 more when an engine is fitted and the total
	// weight is below 350. Null entries are skipped.
	float getTopSpeed(EquipmentTypeIterator begin, EquipmentTypeIterator end) const;
	// The sum of the general equipment's shielding; 0 without any. Null entries are skipped.
	int getMaxShield(EquipmentTypeIterator begin, EquipmentTypeIterator end) const;
	// The general equipment's accuracy bonuses 100 − m (m > 0), largest first, the k-th halved k
	// times; 0 without any. Null entries are skipped.
	int getAccuracyModifier(EquipmentTypeIterator begin, EquipmentTypeIterator end) const;

	static constexpr std::string_view schemaName = "VehicleType";
	template <typename V = VehicleType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("numCreated", &V::numCreated),
		                  member("type", &V::type),
		                  member("name", &V::name),
		                  member("manufacturer", &V::manufacturer),
		                  member("image_offset", &V::image_offset),
		                  member("acceleration", &V::acceleration),
		                  member("top_speed", &V::top_speed),
		                  member("health", &V::health),
		                  member("crash_health", &V::crash_health),
		                  member("weight", &V::weight),
		                  member("armour", &V::armour),
		                  member("passengers", &V::passengers),
		                  member("aggressiveness", &V::aggressiveness),
		                  member("score", &V::score),
		                  member("icon", &V::icon),
		                  member("battle_map", &V::battle_map),
		                  member("crew_downed", &V::crew_downed),
		                  member("crew_deposit", &V::crew_deposit),
		                  member("equipment_screen", &V::equipment_screen),
		                  member("equip_icon_big", &V::equip_icon_big),
		                  member("equip_icon_small", &V::equip_icon_small),
		                  member("mapIconType", &V::mapIconType),
		                  member("directional_sprites", &V::directional_sprites),
		                  member("shadow_offset", &V::shadow_offset),
		                  member("directional_shadow_sprites", &V::directional_shadow_sprites),
		                  member("animation_sprites", &V::animation_sprites),
		                  member("crashed_sprite", &V::crashed_sprite),
		                  member("height", &V::height),
		                  member("size", &V::size),
		                  member("voxelMaps", &V::voxelMaps),
		                  member("voxelMapsLOS", &V::voxelMapsLOS),
		                  member("equipment_layout_slots", &V::equipment_layout_slots),
		                  member("initial_equipment_list", &V::initial_equipment_list),
		                  member("codexium_entry", &V::codexium_entry),
		                  member("provideFreightAgent", &V::provideFreightAgent),
		                  member("provideFreightCargo", &V::provideFreightCargo),
		                  member("provideFreightBio", &V::provideFreightBio),
		                  member("canRescueCrashed", &V::canRescueCrashed),
		                  member("canEnterDimensionGate", &V::canEnterDimensionGate),
		                  member("researchUnlock", &V::researchUnlock)};
	}
};

template <> struct StateObjectTraits<VehicleType>
{
	static constexpr std::string_view prefix = "VEHICLETYPE_";
	static constexpr std::string_view typeName = "VehicleType";
	static constexpr std::string_view lookupMessage = "No vehicle type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No vehicle type matching pointer {0:p}";
	// The game state's "vehicle_types".
	static const StateRefMap<VehicleType> *holder(const GameState &state);
};

template <> struct EnumTable<VehicleType::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::VehicleType::Type";
	static constexpr std::array<std::pair<VehicleType::Type, std::string_view>, 4> values{{
	    {VehicleType::Type::Flying, "Flying"},
	    {VehicleType::Type::UFO, "UFO"},
	    {VehicleType::Type::Road, "Road"},
	    {VehicleType::Type::ATV, "ATV"},
	}};
};

template <> struct EnumTable<VehicleType::Direction>
{
	static constexpr std::string_view typeName = "enum Vantorel::VehicleType::Direction";
	static constexpr std::array<std::pair<VehicleType::Direction, std::string_view>, 16> values{{
	    {VehicleType::Direction::N, "N"},     {VehicleType::Direction::NNE, "NNE"},
	    {VehicleType::Direction::NE, "NE"},   {VehicleType::Direction::NEE, "NEE"},
	    {VehicleType::Direction::E, "E"},     {VehicleType::Direction::SEE, "SEE"},
	    {VehicleType::Direction::SE, "SE"},   {VehicleType::Direction::SSE, "SSE"},
	    {VehicleType::Direction::S, "S"},     {VehicleType::Direction::SSW, "SSW"},
	    {VehicleType::Direction::SW, "SW"},   {VehicleType::Direction::SWW, "SWW"},
	    {VehicleType::Direction::W, "W"},     {VehicleType::Direction::NWW, "NWW"},
	    {VehicleType::Direction::NW, "NW"},   {VehicleType::Direction::NNW, "NNW"},
	}};
};

template <> struct EnumTable<VehicleType::Banking>
{
	static constexpr std::string_view typeName = "enum Vantorel::VehicleType::Banking";
	static constexpr std::array<std::pair<VehicleType::Banking, std::string_view>, 5> values{{
	    {VehicleType::Banking::Flat, "Flat"},
	    {VehicleType::Banking::Left, "Left"},
	    {VehicleType::Banking::Right, "Right"},
	    {VehicleType::Banking::Ascending, "Ascending"},
	    {VehicleType::Banking::Descending, "Descending"},
	}};
};

template <> struct EnumTable<VehicleType::ArmourDirection>
{
	static constexpr std::string_view typeName = "enum Vantorel::VehicleType::ArmourDirection";
	static constexpr std::array<std::pair<VehicleType::ArmourDirection, std::string_view>, 6> values{{
	    {VehicleType::ArmourDirection::Top, "Top"},
	    {VehicleType::ArmourDirection::Bottom, "Bottom"},
	    {VehicleType::ArmourDirection::Front, "Front"},
	    {VehicleType::ArmourDirection::Rear, "Rear"},
	    {VehicleType::ArmourDirection::Left, "Left"},
	    {VehicleType::ArmourDirection::Right, "Right"},
	}};
};

template <> struct EnumTable<VehicleType::MapIconType>
{
	static constexpr std::string_view typeName = "enum Vantorel::VehicleType::MapIconType";
	static constexpr std::array<std::pair<VehicleType::MapIconType, std::string_view>, 3> values{{
	    {VehicleType::MapIconType::Arrow, "Arrow"},
	    {VehicleType::MapIconType::SmallCircle, "SmallCircle"},
	    {VehicleType::MapIconType::LargeCircle, "LargeCircle"},
	}};
};

} // namespace Vantorel
