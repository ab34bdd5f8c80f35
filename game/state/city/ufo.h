/*
 * Describes the alien campaign as three kinds of plain data record, with no behaviour of their
 * own. Each record lists its fields as pairs of name and member pointer, and a traits
 * specialisation gives its identifier prefix, its type name and the game state map that holds its
 * objects. Incursions and mission preferences share one mission enum, whose text names stand in a
 * table beside it.
 */
#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

// The alien fleet of one campaign week: vehicle type identifier and count.
class UFOGrowth : public StateObject<UFOGrowth>
{
  public:
	int week = 0;
	// A vector of pairs keeps the order and lets one identifier occur twice. The identifiers are
	// plain strings, so nothing here checks that such a vehicle type exists.
	std::vector<std::pair<UString, int>> vehicleTypeList;

	static constexpr std::string_view schemaName = "UFOGrowth";
	// As a template, the body is instantiated only on use, when the class is complete. A new field
	// is left out of this tuple until it is added by hand.
	template <typename U = UFOGrowth> static constexpr auto serializedMembers()
	{
		return std::tuple{member("week", &U::week), member("vehicleTypeList", &U::vehicleTypeList)};
	}
};

// This specialisation must be declared before anything instantiates the traits for the type; C++
// does not allow it afterwards.
template <> struct StateObjectTraits<UFOGrowth>
{
	static constexpr std::string_view prefix = "UFO_GROWTH_";
	static constexpr std::string_view typeName = "UFOGrowth";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "ufo_growth_lists".
	static const StateRefMap<UFOGrowth> *holder(const GameState &state);
};

// An alien incursion: its mission and the vehicles (type identifier and count) it sends.
class UFOIncursion : public StateObject<UFOIncursion>
{
  public:
	enum class PrimaryMission
	{
		Infiltration = 0,
		Subversion = 1,
		Attack = 2,
		Overspawn = 3
	};

	PrimaryMission primaryMission = PrimaryMission::Infiltration;
	std::vector<std::pair<UString, int>> primaryList;
	std::vector<std::pair<UString, int>> escortList;
	std::vector<std::pair<UString, int>> attackList;
	int priority = 0;

	static constexpr std::string_view schemaName = "UFOIncursion";
	template <typename U = UFOIncursion> static constexpr auto serializedMembers()
	{
		return std::tuple{member("primaryMission", &U::primaryMission),
		                  member("primaryList", &U::primaryList),
		                  member("escortList", &U::escortList),
		                  member("attackList", &U::attackList),
		                  member("priority", &U::priority)};
	}
};

template <> struct StateObjectTraits<UFOIncursion>
{
	static constexpr std::string_view prefix = "UFO_INCURSION_";
	static constexpr std::string_view typeName = "UFOIncursion";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "ufo_incursions".
	static const StateRefMap<UFOIncursion> *holder(const GameState &state);
};

template <> struct EnumTable<UFOIncursion::PrimaryMission>
{
	static constexpr std::string_view typeName = "enum Vantorel::UFOIncursion::PrimaryMission";
	// The array size is written out: a fifth entry does not compile until the 4 is raised, while
	// an enumerator added without an entry compiles unnoticed.
	static constexpr std::array<std::pair<UFOIncursion::PrimaryMission, std::string_view>, 4> values{{
	    {UFOIncursion::PrimaryMission::Infiltration, "Infiltration"},
	    {UFOIncursion::PrimaryMission::Subversion, "Subversion"},
	    {UFOIncursion::PrimaryMission::Attack, "Attack"},
	    {UFOIncursion::PrimaryMission::Overspawn, "Overspawn"},
	}};
};

// The missions the aliens prefer from a campaign week on.
class UFOMissionPreference : public StateObject<UFOMissionPreference>
{
  public:
	int week = 0;
	// Holds values of the incursion enum, not references to incursion objects; a mission may
	// appear more than once.
	std::list<UFOIncursion::PrimaryMission> missionList;

	static constexpr std::string_view schemaName = "UFOMissionPreference";
	template <typename U = UFOMissionPreference> static constexpr auto serializedMembers()
	{
		return std::tuple{member("week", &U::week),
		                  member("missionList", &U::missionList)};
	}
};

template <> struct StateObjectTraits<UFOMissionPreference>
{
	static constexpr std::string_view prefix = "UFO_MISSION_PREFERENCE_";
	static constexpr std::string_view typeName = "UFOMissionPreference";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "ufo_mission_preference".
	static const StateRefMap<UFOMissionPreference> *holder(const GameState &state);
};

} // namespace Vantorel
