#pragma once

#include "framework/ustring.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class Organisation;
class Building;

// Items or agents in transit to a building, refunded after their expiration tick.
class Cargo
{
  public:
	enum class Type
	{
		Agent = 0,
		Bio = 1,
		VehicleAmmo = 2,
		VehicleEquipment = 3
	};

	Type type = Type::Agent;
	// Identifier of the carried item or agent.
	UString id;
	int count = 0;
	int divisor = 0;
	// Storage space per unit.
	int space = 0;
	int cost = 0;
	StateRef<Organisation> originalOwner;
	StateRef<Building> destination;
	uint64_t expirationDate = 0;
	bool warned = false;
	bool suppressEvents = false;

	static constexpr std::string_view schemaName = "Cargo";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &Cargo::type),
		                  member("id", &Cargo::id),
		                  member("count", &Cargo::count),
		                  member("divisor", &Cargo::divisor),
		                  member("space", &Cargo::space),
		                  member("cost", &Cargo::cost),
		                  member("originalOwner", &Cargo::originalOwner),
		                  member("destination", &Cargo::destination),
		                  member("expirationDate", &Cargo::expirationDate),
		                  member("warned", &Cargo::warned),
		                  member("suppressEvents", &Cargo::suppressEvents)};
	}
};

template <> struct EnumTable<Cargo::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::Cargo::Type";
	static constexpr std::array<std::pair<Cargo::Type, std::string_view>, 4> values{{
	    {Cargo::Type::Agent, "Agent"},
	    {Cargo::Type::Bio, "Bio"},
	    {Cargo::Type::VehicleAmmo, "VehicleAmmo"},
	    {Cargo::Type::VehicleEquipment, "VehicleEquipment"},
	}};
};

} // namespace Vantorel
