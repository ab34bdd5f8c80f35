#pragma once

#include "framework/rect.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/facility.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class AEquipmentType;
class Building;

// The corridor grid of a base: 8 columns of 8 cells, indexed [x][y]; true cells may hold
// facilities.
using CorridorGrid = std::vector<std::vector<bool>>;

// Orders corridor rectangles by width, then height, then left edge, then top edge (all
// ascending): the order the corridor merge visits them in, and the order they are saved in.
struct BaseCorridorOrder
{
	bool operator()(const Rect<int> &a, const Rect<int> &b) const
	{
		return std::tuple{a.p1.x - a.p0.x, a.p1.y - a.p0.y, a.p0.x, a.p0.y} <
		       std::tuple{b.p1.x - b.p0.x, b.p1.y - b.p0.y, b.p0.x, b.p0.y};
	}
};

// The layout a base built in a building gets: its corridors and the access lift.
class BaseLayout : public StateObject<BaseLayout>
{
  public:
	std::set<Rect<int>, BaseCorridorOrder> baseCorridors;
	// Position of the access lift.
	Vec2<int> baseLift = {0, 0};

	// Whether a square of the size (1 to 8) at the cell lies inside the 8 x 8 grid and only on
	// corridor cells; a grid of the wrong shape answers false for cells it does not have.
	static bool fitsGrid(const CorridorGrid &grid, Vec2<int> cell, int size);

	static constexpr std::string_view schemaName = "BaseLayout";
	template <typename B = BaseLayout> static constexpr auto serializedMembers()
	{
		return std::tuple{member("baseCorridors", &B::baseCorridors), member("baseLift", &B::baseLift)};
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

// The 8 x 8 corridor grid of a layout: the cells of its corridor rectangles (far corners
// excluded), clipped to the grid.
CorridorGrid makeCorridorGrid(const BaseLayout &layout);

// The rounds one stored unit of an agent item stands for: max_ammo for ammunition (a
// max_ammo of 0 or less counts as 1, with one Warning for each type), else 1.
int roundsPerClip(const AEquipmentType &type);

// A player base: its corridor grid, facilities and stores. A new base is empty.
class Base : public StateObject<Base>, public std::enable_shared_from_this<Base>
{
  public:
	// What the build and destroy checks answer; the names are the texts of their warnings.
	enum class BuildError
	{
		NoError = 0,
		Occupied = 1,
		OutOfBounds = 2,
		NoMoney = 3,
		Indestructible = 4
	};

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

	// The empty base (used by the loaders).
	Base() = default;
	// A base in the building: corridors from its layout, empty stores, and the access lift at
	// the layout's lift cell, free. A lift that does not fit logs "Building {0} has invalid lift
	// location" and the base has none; a building without a layout gives a grid without
	// corridors.
	Base(GameState &state, StateRef<Building> building);

	// Whether a facility of the type may be built with its top-left at the cell; unless free,
	// the building's owner must afford it (a vanished building logs "Building disappeared").
	BuildError canBuildFacility(StateRef<FacilityType> type, Vec2<int> cell, bool free) const;
	// Builds it when allowed (else a Warning names the error): pays and starts the build time
	// unless free, and gives research and workshop facilities a new lab.
	void buildFacility(GameState &state, StateRef<FacilityType> type, Vec2<int> cell, bool free);
	// Whether the facility covering the cell may be destroyed.
	BuildError canDestroyFacility(GameState &state, Vec2<int> cell) const;
	// Destroys it when allowed (else a Warning names the error): its lab goes, and a facility
	// under construction refunds its cost in proportion to the time left.
	void destroyFacility(GameState &state, Vec2<int> cell);
	// The first facility whose square covers the cell; empty when none does.
	sp<Facility> getFacilitiesAt(Vec2<int> cell) const;
	// The capacity the finished facilities of the kind give.
	int getCapacityTotal(FacilityType::Capacity type) const;
	// How much of the kind is used (agents, stored units, repairs); 0 for Nothing or an unknown
	// kind.
	int getCapacityUsed(GameState &state, FacilityType::Capacity type) const;
	// The percentage shown for the kind with delta more used: 999 at most, 999 for any use of a
	// capacity of 0.
	float getUsage(GameState &state, FacilityType::Capacity type, int delta = 0) const;
	// The percentage shown for one facility: a lab's share of agents per place (not capped, 0
	// without a project), else that of its kind.
	float getUsage(GameState &state, const sp<Facility> &facility, int delta = 0) const;
	// True when the base has alien containment capacity.
	bool alienContainmentExists() const;
	// False when an alien containment exists while aliens are held.
	bool checkFacilities(GameState &state) const;
	// Removes, each with an Error, the facilities (of a damaged save) whose square does not lie
	// inside the base grid; returns how many went.
	int dropMisplacedFacilities();
	// Destroys the base: the event, the base's goods in transit, its building handed back to the
	// government, the next current base, or the lost game when it was the last. collapse is true
	// when the building fell down, false when enemy forces took the base.
	void die(GameState &state, bool collapse);
	// Places the game state's initial facilities at random cells (a bounded number of tries, then
	// an automatic arrangement; failing that, logs an Error and keeps what was placed).
	void startingBase(GameState &state);

	static constexpr std::string_view schemaName = "Base";
	template <typename B = Base> static constexpr auto serializedMembers()
	{
		return std::tuple{member("corridors", &B::corridors),
		                  member("facilities", &B::facilities),
		                  member("inventoryBioEquipment", &B::inventoryBioEquipment),
		                  member("inventoryAgentEquipment", &B::inventoryAgentEquipment),
		                  member("inventoryVehicleEquipment", &B::inventoryVehicleEquipment),
		                  member("inventoryVehicleAmmo", &B::inventoryVehicleAmmo),
		                  member("name", &B::name),
		                  member("building", &B::building)};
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

template <> struct EnumTable<Base::BuildError>
{
	static constexpr std::string_view typeName = "enum Vantorel::Base::BuildError";
	static constexpr std::array<std::pair<Base::BuildError, std::string_view>, 5> values{{
	    {Base::BuildError::NoError, "NoError"},
	    {Base::BuildError::Occupied, "Occupied"},
	    {Base::BuildError::OutOfBounds, "OutOfBounds"},
	    {Base::BuildError::NoMoney, "NoMoney"},
	    {Base::BuildError::Indestructible, "Indestructible"},
	}};
};

} // namespace Vantorel
