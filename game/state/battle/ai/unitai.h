#pragma once

#include "framework/vec.h"
#include "game/state/battle/ai/aidecision.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Vantorel
{

class BattleUnit;
class GameState;
class SerializationNode;
template <typename T> struct Codec;

// One AI that drives a battle unit; the kind says which class the object is. Constructed active,
// of the kind its class sets (the base alone says LowMorale).
class UnitAI
{
  public:
	enum class Type
	{
		LowMorale = 0,
		Default = 1,
		Behavior = 2,
		Vanilla = 3,
		Hardcore = 4
	};

	UnitAI() = default;
	virtual ~UnitAI() = default;

	Type type = Type::LowMorale;
	bool active = true;

	// The AI's decision for the unit (interrupt: asked out of turn) and whether no later AI of
	// the list is to be asked: each kind's thinking through the table by kind (unitai.cpp); an
	// object whose class is not its kind's answers empty, false.
	virtual std::pair<AIDecision, bool> think(GameState &state, BattleUnit &unit, bool interrupt);
	// A shot passed or struck near the unit, fired from origin (notifyUnderFire), or hit it from
	// origin (notifyHit); the kinds that keep where the fire came from keep it, the others do nothing.
	virtual void notifyUnderFire(Vec3<int> origin);
	virtual void notifyHit(Vec3<int> origin);

	static constexpr std::string_view schemaName = "UnitAI";
	static constexpr bool serializedWhole = true;
	template <typename U = UnitAI> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &U::type), member("active", &U::active)};
	}

  protected:
	explicit UnitAI(Type kind) : type(kind) {}
};

template <> struct EnumTable<UnitAI::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::UnitAI::Type";
	static constexpr std::array<std::pair<UnitAI::Type, std::string_view>, 5> values{{
	    {UnitAI::Type::LowMorale, "LowMorale"},
	    {UnitAI::Type::Default, "Default"},
	    {UnitAI::Type::Behavior, "Behavior"},
	    {UnitAI::Type::Vanilla, "Vanilla"},
	    {UnitAI::Type::Hardcore, "Hardcore"},
	}};
};

// The AI of a unit whose morale broke.
class UnitAILowMorale : public UnitAI
{
  public:
	UnitAILowMorale() : UnitAI(Type::LowMorale) {}

	uint64_t ticksActionAvailable = 0;

	static constexpr std::string_view schemaName = "UnitAILowMorale";
	static constexpr bool serializedWhole = true;
	template <typename U = UnitAILowMorale> static constexpr auto serializedMembers()
	{
		return std::tuple{member<U, Type>("type", &U::type), member<U, bool>("active", &U::active),
		                  member("ticksActionAvailable", &U::ticksActionAvailable)};
	}
};

// The AI every unit has: turning to attackers and picking targets.
class UnitAIDefault : public UnitAI
{
  public:
	UnitAIDefault() : UnitAI(Type::Default) {}

	uint64_t ticksAutoTurnAvailable = 0;
	uint64_t ticksAutoTargetAvailable = 0;
	// Where the last fire came from; (-1, -1, -1) for none, also when a save holds no position.
	Vec3<int> attackerPosition{-1, -1, -1};
	// Keep where the fire came from.
	void notifyUnderFire(Vec3<int> origin) override { attackerPosition = origin; }
	void notifyHit(Vec3<int> origin) override { attackerPosition = origin; }

	static constexpr std::string_view schemaName = "UnitAIDefault";
	static constexpr bool serializedWhole = true;
	template <typename U = UnitAIDefault> static constexpr auto serializedMembers()
	{
		return std::tuple{member<U, Type>("type", &U::type), member<U, bool>("active", &U::active),
		                  member("ticksAutoTurnAvailable", &U::ticksAutoTurnAvailable),
		                  member("ticksAutoTargetAvailable", &U::ticksAutoTargetAvailable),
		                  member("attackerPosition", &U::attackerPosition)};
	}
};

// The AI that follows the unit's behaviour mode; stores nothing beyond the base.
class UnitAIBehavior : public UnitAI
{
  public:
	UnitAIBehavior() : UnitAI(Type::Behavior) {}
};

// The AI of computer-controlled units, as the original game plays them.
class UnitAIVanilla : public UnitAI
{
  public:
	UnitAIVanilla() : UnitAI(Type::Vanilla) {}

	uint64_t ticksLastThink = 0;
	uint64_t ticksUntilReThink = 0;
	AIDecision lastDecision;
	bool enemySpotted = false;
	bool enemySpottedPrevious = false;
	Vec3<int> attackerPosition{-1, -1, -1};
	// Keep where the fire came from.
	void notifyUnderFire(Vec3<int> origin) override { attackerPosition = origin; }
	void notifyHit(Vec3<int> origin) override { attackerPosition = origin; }
	Vec3<int> lastSeenEnemyPosition{-1, -1, -1};
	bool flagEnemySpotted = false;
	Vec3<int> flagLastSeenPosition{-1, -1, -1};
	Vec3<int> flagLastAttackerPosition{-1, -1, -1};

	static constexpr std::string_view schemaName = "UnitAIVanilla";
	static constexpr bool serializedWhole = true;
	template <typename U = UnitAIVanilla> static constexpr auto serializedMembers()
	{
		return std::tuple{member<U, Type>("type", &U::type),
		                  member<U, bool>("active", &U::active),
		                  member("ticksLastThink", &U::ticksLastThink),
		                  member("ticksUntilReThink", &U::ticksUntilReThink),
		                  member("lastDecision", &U::lastDecision),
		                  member("enemySpotted", &U::enemySpotted),
		                  member("enemySpottedPrevious", &U::enemySpottedPrevious),
		                  member("attackerPosition", &U::attackerPosition),
		                  member("lastSeenEnemyPosition", &U::lastSeenEnemyPosition),
		                  member("flagEnemySpotted", &U::flagEnemySpotted),
		                  member("flagLastSeenPosition", &U::flagLastSeenPosition),
		                  member("flagLastAttackerPosition", &U::flagLastAttackerPosition)};
	}
};

// A harder AI for computer-controlled units; stores nothing beyond the base.
class UnitAIHardcore : public UnitAI
{
  public:
	UnitAIHardcore() : UnitAI(Type::Hardcore) {}
};

// One kind of unit AI: how to make, read, write and compare an object of its class. The objects
// handed to read, write and equal must be of that class.
struct UnitAIKind
{
	UnitAI::Type type;
	const std::type_info *objectClass;
	sp<UnitAI> (*make)();
	void (*read)(const GameState *state, SerializationNode *node, UnitAI &value);
	void (*write)(SerializationNode *node, const UnitAI &value, const UnitAI &ref);
	bool (*equal)(const UnitAI &a, const UnitAI &b);
};

// The kind of unit AI for a type; null for a type without a class.
const UnitAIKind *findUnitAIKind(UnitAI::Type type);

// Unit AIs compare by kind first (different kinds are unequal), then member by member with their
// class's comparison; a type without a class logs an error and is unequal.
bool operator==(const UnitAI &a, const UnitAI &b);

// A unit AI pointer: written inline, "type" first, by its own class's writer.
template <> struct Codec<sp<UnitAI>>
{
	// Makes a new object of the class "type" names and reads it from node; a node without "type"
	// or a type without a class leaves value unchanged; an unknown name throws SerializationException.
	static void read(const GameState *state, SerializationNode *node, sp<UnitAI> &value);
	// Nothing for a null pointer or a type without a class; else every member, against ref when it
	// holds an object of the same class, else against a new one.
	static void write(SerializationNode *node, const sp<UnitAI> &value, const sp<UnitAI> &ref);
	// Same object, or both present and equal as unit AIs.
	static bool equal(const sp<UnitAI> &a, const sp<UnitAI> &b);
	static std::string form() { return "polymorphic UnitAI"; }
	template <typename W> static void visitChildren(W &w)
	{
		w.template visit<UnitAI>();
		w.template visit<UnitAILowMorale>();
		w.template visit<UnitAIDefault>();
		w.template visit<UnitAIVanilla>();
	}
};

// The unit AIs of one battle unit and when they last thought.
class UnitAIList
{
  public:
	std::vector<sp<UnitAI>> aiList;
	uint64_t ticksLastThink = 0;
	uint64_t ticksLastOutOfOrderThink = 0;
	uint64_t ticksUntilReThink = 0;

	// The unit's decision (interrupt: asked out of turn): at most every 18 ticks (earlier only for
	// an idle unit that sees someone), in turns only for the side whose turn it is or a unit
	// granted an interrupt; the AIs are asked in list order, a later non-empty decision replaces
	// an earlier one (keeping the earlier movement when it has none) and an AI that asks so has
	// the last word; empty when no AI decides (thinkUnitAIList, unitai_list.h).
	AIDecision think(GameState &state, BattleUnit &unit, bool interrupt);
	// New think timers: the last think now, the next within the coming second (one draw of the
	// state's generator below 144); then every AI of the list is reset.
	void reset(GameState &state, BattleUnit &unit);
	// Every active AI of the list in turn learns where fire came from (a shot near the unit, a hit).
	void notifyUnderFire(Vec3<int> origin);
	void notifyHit(Vec3<int> origin);

	static constexpr std::string_view schemaName = "UnitAIList";
	template <typename L = UnitAIList> static constexpr auto serializedMembers()
	{
		return std::tuple{member("aiList", &L::aiList), member("ticksLastThink", &L::ticksLastThink),
		                  member("ticksLastOutOfOrderThink", &L::ticksLastOutOfOrderThink),
		                  member("ticksUntilReThink", &L::ticksUntilReThink)};
	}
};

} // namespace Vantorel
