// The unit AI list: asking a unit's AIs for a decision, the timing of their thinks, and the
// operations of each kind of unit AI through one table by kind.
#include "game/state/battle/ai/unitai.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/ai/unitaihelper.h"
#include "game/state/battle/ai/unitaivanilla.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <array>

namespace Vantorel
{

namespace
{
using ThinkResult = std::pair<AIDecision, bool>;

// A broken unit waits this long between its orders.
constexpr uint64_t lowMoraleActionTicks = 144;

bool isLowMorale(AIType t) { return t == AIType::PanicFreeze || t == AIType::PanicRun || t == AIType::Berserk; }

ThinkResult noDecision(GameState &, UnitAI &, BattleUnit &, bool) { return {AIDecision{}, false}; }

// A unit whose morale broke: frozen it stops, running it runs from the danger, berserk it fires
// at someone it sees; the list asks no later AI while the morale is broken.
ThinkResult thinkLowMorale(GameState &state, UnitAI &base, BattleUnit &unit, bool)
{
	auto &ai = static_cast<UnitAILowMorale &>(base);
	const AIType aiType = unit.getAIType();
	ai.active = isLowMorale(aiType);
	if (!ai.active)
		return {AIDecision{}, false};
	const uint64_t now = state.gameTime.getTicks();
	if (now < ai.ticksActionAvailable)
		return {AIDecision{}, true};
	ai.ticksActionAvailable = now + lowMoraleActionTicks;
	AIDecision decision;
	switch (aiType)
	{
		case AIType::PanicFreeze:
			if (hasGotoMission(unit))
				decision.movement = makeAIMovement(AIMovement::Type::Stop);
			break;
		case AIType::PanicRun:
		{
			Vec3<int> threat;
			if (UnitAIHelper::nearestVisibleEnemy(unit, threat))
				decision.movement = UnitAIHelper::getTakeCoverMovement(state, unit, threat, MovementMode::Running);
			break;
		}
			break;
		case AIType::Berserk:
		{
			std::vector<StateRef<BattleUnit>> seen;
			for (const auto &other : unit.visibleUnits)
				if (other && other->isConscious())
					seen.push_back(other);
			if (seen.empty())
				break;
			auto action = std::make_shared<AIAction>();
			action->type = AIAction::Type::AttackWeaponUnit;
			action->targetUnit = seen[randomBelow(state.rng, static_cast<uint32_t>(seen.size()))];
			action->weaponStatus = WeaponStatus::FiringBothHands;
			decision.action = action;
			break;
		}
		default:
			break;
	}
	return {decision, true};
}

void resetLowMorale(GameState &, UnitAI &base, BattleUnit &)
{
	static_cast<UnitAILowMorale &>(base).ticksActionAvailable = 0;
}

ThinkResult thinkBehavior(GameState &, UnitAI &ai, BattleUnit &, bool)
{
	ai.active = false;
	return {AIDecision{}, false};
}

// How often (ticks) a unit of the player's side looks for a target of its own, and turns
// towards fire from an unseen attacker: a quarter and a half of a second.
constexpr uint64_t autoTargetTicks = 36;
constexpr uint64_t autoTurnTicks = 72;
// No attacker position known.
const Vec3<int> noPosition{-1, -1, -1};

bool isHostile(const BattleUnit &unit, const BattleUnit &other)
{
	return unit.owner && other.owner && unit.owner->isRelatedTo(other.owner) == Organisation::Relation::Hostile;
}

// An attack on the target with the hands whose weapons reach it: empty when the target is not
// conscious, not hostile, not seen by the unit's side, out of the line of fire or out of reach.
AIDecision attackIfPossible(GameState &state, const Battle &battle, BattleUnit &unit, BattleUnit &target)
{
	if (!target.isConscious() || !isHostile(unit, target))
		return {};
	const auto seen = battle.visibleEnemies.find(unit.owner);
	if (seen == battle.visibleEnemies.end() || !seen->second.count(StateRef<BattleUnit>(&state, target.id)) ||
	    !hasLineOfFireTo(unit, target))
		return {};
	const WeaponStatus hands = canAttackTarget(state, unit, target);
	if (hands == WeaponStatus::NotFiring)
		return {};
	auto action = std::make_shared<AIAction>();
	action->type = AIAction::Type::AttackWeaponUnit;
	action->targetUnit = StateRef<BattleUnit>(&state, target.id);
	action->weaponStatus = hands;
	AIDecision decision;
	decision.action = action;
	return decision;
}

// Whether the unit's missions leave it free to act on its own: none, or only walking, turning
// and stance changes (a move the player ordered goes on while the unit fires); a throw, a drop,
// a jump, a teleport or a brainsuck is an act of its own that it finishes first.
bool freeToActOnItsOwn(const BattleUnit &unit)
{
	using M = BattleUnitMission::Type;
	for (const auto &mission : unit.missions)
		if (mission && mission->type != M::GotoLocation && mission->type != M::ReachGoal && mission->type != M::Turn &&
		    mission->type != M::ChangeBodyState && mission->type != M::Snooze &&
		    mission->type != M::RestartNextMission)
			return false;
	return unit.psiStatus == PsiStatus::NotEngaged;
}

// An attack on the nearest hostile unit the unit's side sees that it can fire at now (by the
// path distance estimate, the lowest identifier of equals); empty for none.
AIDecision attackNearest(GameState &state, const Battle &battle, BattleUnit &unit)
{
	const auto seen = battle.visibleEnemies.find(unit.owner);
	if (seen == battle.visibleEnemies.end())
		return {};
	AIDecision best;
	UString bestId;
	float bestDistance = 0.0f;
	for (const auto &ref : seen->second)
	{
		auto other = battle.units.findObject(ref.id);
		if (!other)
			continue;
		const float d = aiDistance(unit.position, other->position);
		if (!best.isEmpty() && (d > bestDistance || (d == bestDistance && !(other->id < bestId))))
			continue;
		AIDecision attack = attackIfPossible(state, battle, unit, *other);
		if (attack.isEmpty())
			continue;
		best = attack;
		bestId = other->id;
		bestDistance = d;
	}
	return best;
}

// In real time a unit fires at the unit it keeps in focus (the player's right click) while that
// one is conscious, hostile, seen by its side and within a line of fire, with the hands whose
// weapons reach it; the attack then goes on until the target is down, out of sight or out of
// reach. A unit of the player's side without a focus that is up, not attacking and free to act
// (freeToActOnItsOwn) fires, when its fire permission is AtWill, at the nearest target it can
// hit, looking at most once per autoTargetTicks; finding none, an idle one turns towards fire
// from an unseen attacker at most once per autoTurnTicks. In a turn-based battle, or for a unit
// already attacking its focus, no decision.
ThinkResult thinkDefault(GameState &state, UnitAI &base, BattleUnit &unit, bool)
{
	auto &ai = static_cast<UnitAIDefault &>(base);
	const auto &battle = state.current_battle;
	if (!battle || battle->mode != Battle::Mode::RealTime || !unit.isConscious())
		return {AIDecision{}, false};
	if (!unit.focusUnit.id.empty())
	{
		auto focus = battle->units.findObject(unit.focusUnit.id);
		if (focus && focus->isConscious())
		{
			if (isAttacking(unit) && unit.targetUnit.id == focus->id)
				return {AIDecision{}, false};
			return {attackIfPossible(state, *battle, unit, *focus), false};
		}
	}
	if (unit.owner != battle->currentPlayer || isAttacking(unit) || !freeToActOnItsOwn(unit))
		return {AIDecision{}, false};
	const uint64_t now = state.gameTime.getTicks();
	if (unit.fire_permission_mode == BattleUnit::FirePermissionMode::AtWill && now >= ai.ticksAutoTargetAvailable)
	{
		ai.ticksAutoTargetAvailable = now + autoTargetTicks;
		AIDecision attack = attackNearest(state, *battle, unit);
		if (!attack.isEmpty())
		{
			ai.attackerPosition = noPosition;
			return {attack, false};
		}
	}
	if (ai.attackerPosition == noPosition || !unit.missions.empty() || now < ai.ticksAutoTurnAvailable)
		return {AIDecision{}, false};
	ai.ticksAutoTurnAvailable = now + autoTurnTicks;
	AIDecision decision;
	decision.movement = UnitAIHelper::getTurnMovement(unit, ai.attackerPosition);
	ai.attackerPosition = noPosition;
	return {decision, false};
}

void resetDefault(GameState &, UnitAI &base, BattleUnit &)
{
	auto &ai = static_cast<UnitAIDefault &>(base);
	ai.ticksAutoTurnAvailable = 0;
	ai.ticksAutoTargetAvailable = 0;
	ai.attackerPosition = noPosition;
}

ThinkResult thinkVanilla(GameState &state, UnitAI &ai, BattleUnit &unit, bool interrupt)
{
	return UnitAIVanillaLogic::think(state, static_cast<UnitAIVanilla &>(ai), unit, interrupt);
}
void resetVanilla(GameState &state, UnitAI &ai, BattleUnit &) { UnitAIVanillaLogic::reset(state, static_cast<UnitAIVanilla &>(ai)); }
void routineVanilla(GameState &state, UnitAI &ai, BattleUnit &unit)
{
	UnitAIVanillaLogic::routine(state, static_cast<UnitAIVanilla &>(ai), unit);
}
void movementVanilla(UnitAI &ai, const AIMovement &movement)
{
	UnitAIVanillaLogic::notifyMovementExecuted(static_cast<UnitAIVanilla &>(ai), movement);
}
void spottedVanilla(UnitAI &base, Vec3<int> position)
{
	auto &ai = static_cast<UnitAIVanilla &>(base);
	ai.lastSeenEnemyPosition = position;
	ai.enemySpotted = true;
}

void noReset(GameState &, UnitAI &, BattleUnit &) {}
void noRoutine(GameState &, UnitAI &, BattleUnit &) {}
void noMovement(UnitAI &, const AIMovement &) {}
void noSpotted(UnitAI &, Vec3<int>) {}

struct UnitAIOps
{
	UnitAI::Type type;
	const char *name;
	ThinkResult (*think)(GameState &, UnitAI &, BattleUnit &, bool);
	void (*reset)(GameState &, UnitAI &, BattleUnit &);
	void (*routine)(GameState &, UnitAI &, BattleUnit &);
	void (*movementExecuted)(UnitAI &, const AIMovement &);
	void (*enemySpotted)(UnitAI &, Vec3<int>);
};

constexpr std::array<UnitAIOps, 5> unitAIOps{{
    {UnitAI::Type::LowMorale, "UnitAILowMorale", thinkLowMorale, resetLowMorale, noRoutine, noMovement, noSpotted},
    {UnitAI::Type::Default, "UnitAIDefault", thinkDefault, resetDefault, noRoutine, noMovement, noSpotted},
    {UnitAI::Type::Behavior, "UnitAIBehavior", thinkBehavior, noReset, noRoutine, noMovement, noSpotted},
    {UnitAI::Type::Vanilla, "UnitAIVanilla", thinkVanilla, resetVanilla, routineVanilla, movementVanilla,
     spottedVanilla},
    {UnitAI::Type::Hardcore, "UnitAIHardcore", noDecision, noReset, noRoutine, noMovement, noSpotted},
}};

// The operations of the AI's kind; null (logged) for a type without a table row, or an object
// whose class is not the one its type names (a patched save), which is never cast.
const UnitAIOps *opsOf(const UnitAI &ai)
{
	for (const auto &ops : unitAIOps)
	{
		if (ops.type != ai.type)
			continue;
		const auto *kind = findUnitAIKind(ai.type);
		if (kind && *kind->objectClass != typeid(ai))
		{
			LogError("Unit AI of type {0} is not of its class", static_cast<int>(ai.type));
			return nullptr;
		}
		return &ops;
	}
	return nullptr;
}

bool isTurnBased(const GameState &state)
{
	return state.current_battle && state.current_battle->mode == Battle::Mode::TurnBased;
}
} // namespace

UString getName(const UnitAI &ai)
{
	for (const auto &ops : unitAIOps)
		if (ops.type == ai.type)
			return ops.name;
	LogError("Unimplemented getName for Unit AI Type {0}", static_cast<int>(ai.type));
	return {};
}

std::pair<AIDecision, bool> UnitAI::think(GameState &state, BattleUnit &unit, bool interrupt)
{
	const auto *ops = opsOf(*this);
	return ops ? ops->think(state, *this, unit, interrupt) : ThinkResult{AIDecision{}, false};
}

void resetUnitAI(GameState &state, UnitAI &ai, BattleUnit &unit)
{
	if (const auto *ops = opsOf(ai))
		ops->reset(state, ai, unit);
}

void routineUnitAI(GameState &state, UnitAI &ai, BattleUnit &unit)
{
	if (const auto *ops = opsOf(ai))
		ops->routine(state, ai, unit);
}

void notifyUnitAIMovementExecuted(UnitAI &ai, const AIMovement &movement)
{
	if (const auto *ops = opsOf(ai))
		ops->movementExecuted(ai, movement);
}

void notifyUnitAIEnemySpotted(UnitAI &ai, Vec3<int> position)
{
	if (const auto *ops = opsOf(ai))
		ops->enemySpotted(ai, position);
}

AIDecision UnitAIList::think(GameState &state, BattleUnit &unit, bool interrupt)
{
	return thinkUnitAIList(state, unit, interrupt, nullptr);
}

AIDecision thinkUnitAIList(GameState &state, BattleUnit &unit, bool interrupt, UString *aiName)
{
	auto &list = unit.aiList;
	auto &ticksLastThink = list.ticksLastThink;
	auto &ticksUntilReThink = list.ticksUntilReThink;
	auto &ticksLastOutOfOrderThink = list.ticksLastOutOfOrderThink;
	const uint64_t now = state.gameTime.getTicks();
	if (now < ticksLastThink + ticksUntilReThink)
	{
		const bool mayThinkEarly = !unit.visibleUnits.empty() && !hasGotoMission(unit) && !isAttacking(unit) &&
		                           unit.psiStatus == PsiStatus::NotEngaged &&
		                           now >= ticksLastOutOfOrderThink + ticksUntilReThink;
		if (!mayThinkEarly)
			return {};
		ticksLastOutOfOrderThink = now;
	}
	if (!interrupt && isTurnBased(state))
	{
		const auto &battle = *state.current_battle;
		if (!battle.interruptQueue.empty())
			return {};
		if (battle.currentActiveOrganisation != unit.owner || !battle.interruptUnits.empty())
		{
			const auto it = battle.interruptUnits.find(StateRef<BattleUnit>(&state, unit.id));
			if (it == battle.interruptUnits.end())
				return {};
			if (!unit.agent || it->second >= unit.agent->modified_stats.time_units)
				return {};
			interrupt = true;
		}
	}
	ticksLastThink = now;
	ticksUntilReThink = UnitAIListTimes::reThinkTicks;
	AIDecision result;
	for (const auto &ai : list.aiList)
	{
		if (!ai)
			continue;
		if (interrupt)
			resetUnitAI(state, *ai, unit);
		auto [decision, lastWord] = ai->think(state, unit, interrupt);
		if (!decision.isEmpty())
		{
			if (!decision.movement && result.movement)
				decision.movement = result.movement;
			result = decision;
			if (aiName)
				*aiName = getName(*ai);
		}
		if (lastWord)
			break;
	}
	return result;
}

void UnitAI::notifyUnderFire(Vec3<int>) {}
void UnitAI::notifyHit(Vec3<int>) {}

void UnitAIList::notifyUnderFire(Vec3<int> origin)
{
	for (const auto &ai : aiList)
	{
		if (ai && ai->active)
			ai->notifyUnderFire(origin);
	}
}

void UnitAIList::notifyHit(Vec3<int> origin)
{
	for (const auto &ai : aiList)
	{
		if (ai && ai->active)
			ai->notifyHit(origin);
	}
}

void UnitAIList::reset(GameState &state, BattleUnit &unit)
{
	ticksLastThink = state.gameTime.getTicks();
	ticksLastOutOfOrderThink = 0;
	ticksUntilReThink = randomBelow(state.rng, UnitAIListTimes::reThinkSpread);
	for (const auto &ai : aiList)
		if (ai)
			resetUnitAI(state, *ai, unit);
}

void initUnitAIList(GameState &state, BattleUnit &unit)
{
	auto &list = unit.aiList.aiList;
	list.clear();
	list.push_back(std::make_shared<UnitAILowMorale>());
	list.push_back(std::make_shared<UnitAIDefault>());
	list.push_back(std::make_shared<UnitAIBehavior>());
	list.push_back(std::make_shared<UnitAIVanilla>());
	unit.aiList.reset(state, unit);
}

UnitAIVanilla *findVanillaAI(const BattleUnit &unit)
{
	for (const auto &ai : unit.aiList.aiList)
	{
		if (!ai || ai->type != UnitAI::Type::Vanilla)
			continue;
		const UnitAI &object = *ai;
		if (typeid(object) == typeid(UnitAIVanilla))
			return static_cast<UnitAIVanilla *>(ai.get());
	}
	return nullptr;
}

void routineUnitAIList(GameState &state, BattleUnit &unit)
{
	for (const auto &ai : unit.aiList.aiList)
		if (ai)
			routineUnitAI(state, *ai, unit);
}

void notifyUnitAIListMovementExecuted(BattleUnit &unit, const AIMovement &movement)
{
	for (const auto &ai : unit.aiList.aiList)
		if (ai)
			notifyUnitAIMovementExecuted(*ai, movement);
}

void notifyUnitAIListEnemySpotted(BattleUnit &unit, Vec3<int> position)
{
	for (const auto &ai : unit.aiList.aiList)
		if (ai && ai->active)
			notifyUnitAIEnemySpotted(*ai, position);
}

} // namespace Vantorel
