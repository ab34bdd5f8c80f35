#pragma once

#include "framework/rect.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/facility.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class Building;

// The layout a base built in a building gets: its corridors and the access lift.
class BaseLayout : public StateObject<BaseLayout>
{
  public:
	std::set<Rect<int>> baseCorridors;
	// Position of the access lift.
	Vec2<int> baseLift = {0, 0};

	static constexpr std::string_view schemaName = "BaseLayout";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("baseCorridors", &BaseLayout::baseCorridors), member("baseLift", &BaseLayout::baseLift)};
	}
};

template <> struct StateObjectTraits<BaseLayout>
{
	static constexpr std::string_view prefix = "BASELAYOUT_";
	static constexpr std::string_view typeName = "BaseLayout";
	static constexpr std::string_view lookupMessage = "No base layout type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "base_layouts".
	static const StateRefMap<BaseLayout> *holder(const GameState &state);
};

// A player base: its corridor grid, facilities and stores. A new base is empty.
class Base : public StateObject<Base>, public std::enable_shared_from_this<Base>
{
  public:
	// Corridor grid, one row of flags per vector.
	std::vector<std::vector<bool>> corridors;
	std::vector<sp<Facility>> facilities;
	// Not stored: the facility that the base screen is showing.
	wp<Facility> selectedFacility;
	// Item identifier to count.
	std::map<UString, unsigned int> inventoryBioEquipment;
	std::map<UString, unsigned int> inventoryAgentEquipment;
	std::map<UString, unsigned int> inventoryVehicleEquipment;
	std::map<UString, unsigned int> inventoryVehicleAmmo;
	UString name;
	// The building the base lies in.
	StateRef<Building> building;

	static constexpr std::string_view schemaName = "Base";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("corridors", &Base::corridors),
		                  member("facilities", &Base::facilities),
		                  member("inventoryBioEquipment", &Base::inventoryBioEquipment),
		                  member("inventoryAgentEquipment", &Base::inventoryAgentEquipment),
		                  member("inventoryVehicleEquipment", &Base::inventoryVehicleEquipment),
		                  member("inventoryVehicleAmmo", &Base::inventoryVehicleAmmo),
		                  member("name", &Base::name),
		                  member("building", &Base::building)};
	}
};

template <> struct StateObjectTraits<Base>
{
	static constexpr std::string_view prefix = "BASE_";
	static constexpr std::string_view typeName = "Base";
	static constexpr std::string_view lookupMessage = "No baseas matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No base matching pointer {0:p}";
	// The game state's "player_bases".
	static const StateRefMap<Base> *holder(const GameState &state);
};

} // namespace Vantorel
