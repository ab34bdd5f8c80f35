#pragma once

#include "game/state/battle/ai/aidecision.h"
#include "game/state/city/organisation.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <utility>

namespace Vantorel
{

// In turns, the ticks a side's units may stay busy with nothing happening in the battle before
// the side's turn may end all the same (twenty game seconds, far past the quiet that ends a turn).
// A last safety only: by the rules the turn ends once the units have done what they can, long
// before; a turn that reaches it shows a fault in some unit's orders, and its Warning names the side.
constexpr unsigned int stuckTurnTicks = 20 * 144;

class AIDecision;
class BattleUnit;
class GameState;
class SerializationNode;
template <typename T> struct Codec;

// The AI that plays one organisation's side of a battle; the kind says which class the object is.
class TacticalAI
{
  public:
	enum class Type
	{
		Vanilla = 0
	};

	TacticalAI() = default;
	virtual ~TacticalAI() = default;

	Type type = Type::Vanilla;

	// Made ready to play the organisation's side (once per battle, and after a load); the base
	// does nothing.
	virtual void init(GameState &state, StateRef<Organisation> org);
	// The organisation's turn starts; the base does nothing.
	virtual void beginTurnRoutine(GameState &state, StateRef<Organisation> org);
	// The decisions for groups of the organisation's units; the base has none.
	virtual std::list<std::pair<std::list<StateRef<BattleUnit>>, AIDecision>> think(GameState &state,
	                                                                               StateRef<Organisation> org);

	static constexpr std::string_view schemaName = "TacticalAI";
	static constexpr bool serializedWhole = true;
	template <typename T = TacticalAI> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &T::type)};
	}

  protected:
	explicit TacticalAI(Type kind) : type(kind) {}
};

template <> struct EnumTable<TacticalAI::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::TacticalAI::Type";
	static constexpr std::array<std::pair<TacticalAI::Type, std::string_view>, 1> values{{
	    {TacticalAI::Type::Vanilla, "Vanilla"},
	}};
};

// The tactical AI of the original game; stores nothing beyond the base.
class TacticalAIVanilla : public TacticalAI
{
  public:
	TacticalAIVanilla() : TacticalAI(Type::Vanilla) {}

	// Nothing to prepare.
	void init(GameState &state, StateRef<Organisation> org) override;
	// Every conscious unit of the side checks its footing and runs its unit AIs' upkeep.
	void beginTurnRoutine(GameState &state, StateRef<Organisation> org) override;
	// Idle units of the side that see no enemy go on patrol (loners alone, the group together)
	// towards the first enemy the side sees, else a drawn tile; in turns a side with nothing left
	// to do lets its turn end.
	std::list<std::pair<std::list<StateRef<BattleUnit>>, AIDecision>> think(GameState &state,
	                                                                       StateRef<Organisation> org) override;

	static constexpr std::string_view schemaName = "TacticalAIVanilla";
	static constexpr bool serializedWhole = true;
	template <typename T = TacticalAIVanilla> static constexpr auto serializedMembers()
	{
		return std::tuple{member<TacticalAIVanilla, Type>("type", &T::type)};
	}
};

// One kind of tactical AI: how to make, read, write and compare an object of its class. The
// objects handed to read, write and equal must be of that class.
struct TacticalAIKind
{
	TacticalAI::Type type;
	const std::type_info *objectClass;
	sp<TacticalAI> (*make)();
	void (*read)(const GameState *state, SerializationNode *node, TacticalAI &value);
	void (*write)(SerializationNode *node, const TacticalAI &value, const TacticalAI &ref);
	bool (*equal)(const TacticalAI &a, const TacticalAI &b);
};

// The kind of tactical AI for a type; null for a type without a class.
const TacticalAIKind *findTacticalAIKind(TacticalAI::Type type);

// Tactical AIs compare by kind first, then member by member; a type without a class logs an error
// and is unequal.
bool operator==(const TacticalAI &a, const TacticalAI &b);

// A tactical AI pointer: written inline, "type" first, by its own class's writer.
template <> struct Codec<sp<TacticalAI>>
{
	// Makes a new object of the class "type" names and reads it from node; a node without "type"
	// leaves value unchanged; an unknown name throws SerializationException.
	static void read(const GameState *state, SerializationNode *node, sp<TacticalAI> &value);
	// Nothing for a null pointer or a type without a class; else every member, against ref when it
	// holds an object of the same class, else against a new one.
	static void write(SerializationNode *node, const sp<TacticalAI> &value, const sp<TacticalAI> &ref);
	// Same object, or both present and equal as tactical AIs.
	static bool equal(const sp<TacticalAI> &a, const sp<TacticalAI> &b);
	static std::string form() { return "polymorphic TacticalAI"; }
	template <typename W> static void visitChildren(W &w)
	{
		w.template visit<TacticalAI>();
		w.template visit<TacticalAIVanilla>();
	}
};

// The tactical AIs of a battle, one per organisation they play, and when they last thought.
class TacticalAIList
{
  public:
	std::map<StateRef<Organisation>, sp<TacticalAI>> aiList;
	uint64_t ticksLastThink = 0;
	uint64_t ticksUntilReThink = 0;

	// A tactical AI for every side of the current battle that no person plays (kept when loaded),
	// each initialised; the first think is spread over the next second.
	void init(GameState &state);
	// The side's AI (if any) starts its turn.
	void beginTurnRoutine(GameState &state, StateRef<Organisation> org);
	// The decisions of every AI side (only the active one in turns), at most every 36 ticks.
	std::list<std::pair<std::list<StateRef<BattleUnit>>, AIDecision>> think(GameState &state);

	static constexpr std::string_view schemaName = "TacticalAIList";
	template <typename L = TacticalAIList> static constexpr auto serializedMembers()
	{
		return std::tuple{member("aiList", &L::aiList), member("ticksLastThink", &L::ticksLastThink),
		                  member("ticksUntilReThink", &L::ticksUntilReThink)};
	}
};

// Carries out a decision the tactical AI made for a group of units: for one unit its action and
// movement; for more the action for each, then a patrol as one group move (each unit taking the
// movement's modes first) or any other movement for each. Units that do not resolve are skipped;
// an empty list does nothing.
void executeGroupAIDecision(GameState &state, const AIDecision &decision, const std::list<StateRef<BattleUnit>> &units);

} // namespace Vantorel
