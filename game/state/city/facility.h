#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/research.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class Image;
class CodexiumEntry;

// The rules of a kind of base facility: its costs, build time, what it provides room for and the
// research it needs. A new type is one grid cell wide and needs no research.
class FacilityType : public StateObject<FacilityType>
{
  public:
	enum class Capacity
	{
		Nothing = 0,
		Quarters = 1,
		Stores = 2,
		Medical = 3,
		Training = 4,
		Psi = 5,
		Repair = 6,
		Chemistry = 7,
		Physics = 8,
		Workshop = 9,
		Aliens = 10
	};

	UString name;
	// Cannot be built or removed by the player.
	bool fixed = false;
	int buildCost = 0;
	int buildTime = 0;
	int weeklyCost = 0;
	Capacity capacityType = Capacity::Nothing;
	int capacityAmount = 0;
	// Edge length in grid cells.
	int size = 1;
	sp<Image> sprite;
	ResearchDependency dependency;
	StateRef<CodexiumEntry> codexium_entry;
	int sector = 0;

	// Whether the player may build it: never for a fixed facility, else when its research
	// dependency is satisfied (unresolvable topics count as not complete).
	bool isVisible() const;

	static constexpr std::string_view schemaName = "FacilityType";
	template <typename F = FacilityType> static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &F::name),
		                  member("fixed", &F::fixed),
		                  member("buildCost", &F::buildCost),
		                  member("buildTime", &F::buildTime),
		                  member("weeklyCost", &F::weeklyCost),
		                  member("capacityType", &F::capacityType),
		                  member("capacityAmount", &F::capacityAmount),
		                  member("size", &F::size),
		                  member("sprite", &F::sprite),
		                  member("dependency", &F::dependency),
		                  member("codexium_entry", &F::codexium_entry),
		                  member("sector", &F::sector)};
	}
};

template <> struct StateObjectTraits<FacilityType>
{
	static constexpr std::string_view prefix = "FACILITYTYPE_";
	static constexpr std::string_view typeName = "FacilityType";
	static constexpr std::string_view lookupMessage = "No facility type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "facility_types".
	static const StateRefMap<FacilityType> *holder(const GameState &state);
};

template <> struct EnumTable<FacilityType::Capacity>
{
	static constexpr std::string_view typeName = "enum Vantorel::FacilityType::Capacity";
	static constexpr std::array<std::pair<FacilityType::Capacity, std::string_view>, 11> values{{
	    {FacilityType::Capacity::Nothing, "Nothing"},
	    {FacilityType::Capacity::Quarters, "Quarters"},
	    {FacilityType::Capacity::Stores, "Stores"},
	    {FacilityType::Capacity::Medical, "Medical"},
	    {FacilityType::Capacity::Training, "Training"},
	    {FacilityType::Capacity::Psi, "Psi"},
	    {FacilityType::Capacity::Repair, "Repair"},
	    {FacilityType::Capacity::Chemistry, "Chemistry"},
	    {FacilityType::Capacity::Physics, "Physics"},
	    {FacilityType::Capacity::Workshop, "Workshop"},
	    {FacilityType::Capacity::Aliens, "Aliens"},
	}};
};

// A facility placed in a base.
class Facility
{
  public:
	StateRef<FacilityType> type;
	// Grid position.
	Vec2<int> pos = {0, 0};
	// Days left to build.
	int buildTime = 0;
	// The lab of a research or manufacturing facility.
	StateRef<Lab> lab;

	Facility() = default;
	// A finished facility of the type at (0, 0), without a lab.
	explicit Facility(StateRef<FacilityType> type) : type(std::move(type)) {}
	// The edge length of its square: the type's size, or 1 when the type cannot be resolved.
	int size() const;

	static constexpr std::string_view schemaName = "Facility";
	template <typename F = Facility> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &F::type), member("pos", &F::pos),
		                  member("buildTime", &F::buildTime), member("lab", &F::lab)};
	}
};

} // namespace Vantorel
