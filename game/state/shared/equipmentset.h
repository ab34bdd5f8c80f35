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

class AEquipmentType;

// One weapon choice of an equipment set: the weapon and, optionally, clip_amount clips of one
// ammunition type.
class EquipmentSetWeapon
{
  public:
	StateRef<AEquipmentType> weapon;
	StateRef<AEquipmentType> clip;
	int clip_amount = 0;

	static constexpr std::string_view schemaName = "EquipmentSetWeapon";
	template <typename E = EquipmentSetWeapon> static constexpr auto serializedMembers()
	{
		return std::tuple{member("weapon", &E::weapon), member("clip", &E::clip),
		                  member("clip_amount", &E::clip_amount)};
	}
};

// One grenade choice of an equipment set: grenade_amount grenades of one type.
class EquipmentSetGrenade
{
  public:
	StateRef<AEquipmentType> grenade;
	int grenade_amount = 0;

	static constexpr std::string_view schemaName = "EquipmentSetGrenade";
	template <typename E = EquipmentSetGrenade> static constexpr auto serializedMembers()
	{
		return std::tuple{member("grenade", &E::grenade),
		                  member("grenade_amount", &E::grenade_amount)};
	}
};

// One choice of other items of an equipment set: every listed type is given, in order.
class EquipmentSetItemGroup
{
  public:
	std::list<StateRef<AEquipmentType>> equipment;

	static constexpr std::string_view schemaName = "EquipmentSetItemGroup";
	template <typename E = EquipmentSetItemGroup> static constexpr auto serializedMembers()
	{
		return std::tuple{member("equipment", &E::equipment)};
	}
};

// A random loadout for generated human or alien agents, served to scores in
// [min_score, max_score).
class EquipmentSet : public StateObject<EquipmentSet>
{
  public:
	enum class Type
	{
		Human = 0,
		Alien = 1
	};

	UString id;
	Type type = Type::Human;
	int min_score = 0;
	int max_score = 0;
	std::vector<EquipmentSetWeapon> weapons;
	std::vector<EquipmentSetGrenade> grenades;
	std::vector<EquipmentSetItemGroup> equipment;

	// The first set of the state (in identifier order) of the given type whose band holds the
	// score (min_score <= score < max_score); none logs "No equipment set of type {0} matching
	// score {1}" and gives null.
	static sp<EquipmentSet> getForType(const GameState &state, Type type, int score);
	// A new random loadout drawn with the state's generator: one weapon row (the weapon, then
	// its clips), one grenade row (its grenades), one item group (its types in order); a vector
	// that is empty is skipped without a draw. References that cannot be resolved are left out; a
	// clip or grenade amount above MaxItemAmount gives MaxItemAmount of them, with an Error.
	std::list<sp<AEquipmentType>> generateEquipmentList(GameState &state) const;
	// The most of one clip or grenade type one loadout gets, whatever the rules data asks.
	static constexpr int MaxItemAmount = 100;

	static constexpr std::string_view schemaName = "EquipmentSet";
	template <typename E = EquipmentSet> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &E::id),
		                  member("type", &E::type),
		                  member("min_score", &E::min_score),
		                  member("max_score", &E::max_score),
		                  member("weapons", &E::weapons),
		                  member("grenades", &E::grenades),
		                  member("equipment", &E::equipment)};
	}
};

template <> struct StateObjectTraits<EquipmentSet>
{
	static constexpr std::string_view prefix = "EQUIPMENTSET_";
	static constexpr std::string_view typeName = "EquipmentSet";
	static constexpr std::string_view lookupMessage = "";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "equipment_sets".
	static const StateRefMap<EquipmentSet> *holder(const GameState &state);
};

template <> struct EnumTable<EquipmentSet::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::EquipmentSet::Type";
	static constexpr std::array<std::pair<EquipmentSet::Type, std::string_view>, 2> values{{
	    {EquipmentSet::Type::Human, "Human"},
	    {EquipmentSet::Type::Alien, "Alien"},
	}};
};

} // namespace Vantorel
