// The unit AI list's timers and order, the decision records' texts and progress checks, and the
// carrying out of decisions through the units' orders.
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/ai/aiexecute.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/ai/unitaihelper.h"
#include "game/state/battle/ai/unitaivanilla.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include "tests/game/state/battle/ai/ai_scene.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using UnitAIListTest = TestSupport::AIDuelTest;

TEST_F(UnitAIListTest, TheListHoldsTheFourKindsWithSpreadTimers)
{
	s.w.state.gameTime = GameClock(500);
	initUnitAIList(s.w.state, *alien);
	const auto &list = alien->aiList;
	ASSERT_EQ(list.aiList.size(), 4u);
	const char *names[] = {"UnitAILowMorale", "UnitAIDefault", "UnitAIBehavior", "UnitAIVanilla"};
	for (size_t i = 0; i < 4; i++)
		EXPECT_EQ(getName(*list.aiList[i]), names[i]);
	EXPECT_EQ(list.ticksLastThink, 500u);
	EXPECT_EQ(list.ticksLastOutOfOrderThink, 0u);
	EXPECT_LT(list.ticksUntilReThink, 144u);
	EXPECT_EQ(getName(UnitAIHardcore{}), "UnitAIHardcore");
	TestSupport::LogCapture log;
	UnitAIHardcore odd;
	odd.type = static_cast<UnitAI::Type>(9);
	EXPECT_EQ(getName(odd), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unimplemented getName for Unit AI Type 9"));
}

TEST_F(UnitAIListTest, AnEmptyAnswerStillMovesTheTimerAndAnEarlyThinkNeedsSomeoneInSight)
{
	// The player's unit: every AI answers nothing.
	auto &list = soldier->aiList;
	list.ticksLastThink = 0;
	list.ticksUntilReThink = 0;
	s.w.state.gameTime = GameClock(100);
	EXPECT_TRUE(list.think(s.w.state, *soldier, false).isEmpty());
	EXPECT_EQ(list.ticksLastThink, 100u);
	EXPECT_EQ(list.ticksUntilReThink, 18u);
	// Five ticks on, seeing nobody: refused, the timers as they were.
	s.w.state.gameTime = GameClock(105);
	EXPECT_TRUE(list.think(s.w.state, *soldier, false).isEmpty());
	EXPECT_EQ(list.ticksLastThink, 100u);
	EXPECT_EQ(list.ticksLastOutOfOrderThink, 0u);
	// Seeing someone, idle: the early think is taken and remembered.
	s.sees(*soldier, *alien);
	s.w.state.gameTime = GameClock(106);
	list.think(s.w.state, *soldier, false);
	EXPECT_EQ(list.ticksLastOutOfOrderThink, 106u);
	EXPECT_EQ(list.ticksLastThink, 106u);
	// In turns, another side's turn without an interrupt for the unit gives nothing at all.
	s.w.battle->mode = Battle::Mode::TurnBased;
	s.w.battle->currentActiveOrganisation = s.w.them;
	s.w.state.gameTime = GameClock(200);
	list.think(s.w.state, *soldier, false);
	EXPECT_EQ(list.ticksLastThink, 106u);
}

// Out of its side's turn a unit thinks only when granted an interrupt of fewer time units than
// it has left (not than its maximum).
TEST_F(UnitAIListTest, AnOutOfTurnThinkNeedsTheGrantBelowTheTimeUnitsLeft)
{
	s.w.battle->mode = Battle::Mode::TurnBased;
	s.w.battle->currentActiveOrganisation = s.w.us;
	s.w.battle->interruptUnits[ref(*alien)] = 10;
	alien->agent->current_stats.time_units = 50;
	auto &list = alien->aiList;
	uint64_t now = 100;
	for (const auto &[left, thinks] : {std::pair{5, false}, std::pair{10, false}, std::pair{11, true}})
	{
		alien->agent->modified_stats.time_units = left;
		list.ticksLastThink = 0;
		list.ticksUntilReThink = 0;
		s.w.state.gameTime = GameClock(now);
		list.think(s.w.state, *alien, false);
		EXPECT_EQ(list.ticksLastThink == now, thinks) << left << " time units left";
		now += 100;
	}
}

TEST_F(UnitAIListTest, TextsNameEachPartWithNullForAMissingOne)
{
	AIDecision decision;
	EXPECT_EQ(decision.getName(), "Action: [NULL] Movement: [NULL]");
	auto action = std::make_shared<AIAction>();
	action->type = AIAction::Type::AttackPsiStun;
	action->targetUnit = ref(*soldier);
	action->item = s.give(*alien, s.w.addItemType(AEquipmentType::Type::MindBender));
	decision.action = action;
	EXPECT_EQ(decision.getName(),
	          format("Action: [Attack {0} with psi stun using {1} ] Movement: [NULL]", soldier->id, action->item->type.id));
	struct Case
	{
		AIMovement::Type type;
		const char *text;
	};
	for (const Case c : {Case{AIMovement::Type::Stop, "Stop"}, Case{AIMovement::Type::Turn, "Turn to {1,2,0}"},
	                     Case{AIMovement::Type::ChangeStance, "Change Stance"},
	                     Case{AIMovement::Type::Patrol, "Move to {1,2,0}"},
	                     Case{AIMovement::Type::Advance, "Advance on target to {1,2,0}"},
	                     Case{AIMovement::Type::Pursue, "Pursue target to {1,2,0}"},
	                     Case{AIMovement::Type::GetInRange, "Get in range, moving to {1,2,0}"},
	                     Case{AIMovement::Type::TakeCover, "Taking cover, moving to {1,2,0}"},
	                     Case{AIMovement::Type::Retreat, "Retreat to {1,2,0}"}})
		EXPECT_EQ(getName(*makeAIMovement(c.type, {1, 2, 0})), c.text);
	TestSupport::LogCapture log;
	AIAction odd;
	odd.type = static_cast<AIAction::Type>(12);
	EXPECT_EQ(getName(odd), "");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unimplemented getName for AIAction 12"));
}

// A psi attack the AI chose and ordered shows as in progress while the energy it spent is still
// missing, and is finished once that energy is back; its maximum never moves.
TEST_F(UnitAIListTest, ProgressIsSeenOnTheUnitAndFinishedOnlyAfterIt)
{
	auto amp = s.give(*alien, s.w.addItemType(AEquipmentType::Type::MindBender), EquipmentSlotType::RightHand);
	alien->agent->modified_stats.psi_energy = alien->agent->current_stats.psi_energy = 100;
	alien->agent->modified_stats.psi_attack = 10;
	soldier->agent->modified_stats.psi_defence = 50;
	s.sees(*alien, *soldier);
	const auto candidate =
	    UnitAIVanillaLogic::getPsiDecision(s.w.state, *alien, amp, ref(*soldier), PsiStatus::Stun);
	ASSERT_TRUE(candidate.decision.action);
	auto &stun = *candidate.decision.action;
	EXPECT_FALSE(inProgress(stun, *alien)) << "not ordered yet";
	executeAIAction(s.w.state, *alien, stun);
	ASSERT_LT(alien->agent->modified_stats.psi_energy, 100) << "the attack spent energy";
	EXPECT_EQ(alien->agent->current_stats.psi_energy, 100);
	EXPECT_TRUE(inProgress(stun, *alien));
	EXPECT_FALSE(isFinished(stun, *alien));
	alien->agent->modified_stats.psi_energy = 100;
	EXPECT_TRUE(isFinished(stun, *alien));
	// Never seen moving: a Stop is not finished.
	auto stop = makeAIMovement(AIMovement::Type::Stop);
	EXPECT_FALSE(isFinished(*stop, *alien));
}

TEST_F(UnitAIListTest, ARepeatedWeaponActionGivesNoSecondOrder)
{
	auto gun = s.weaponType();
	auto item = s.giveWeapon(*alien, gun);
	auto action = std::make_shared<AIAction>();
	action->type = AIAction::Type::AttackWeaponUnit;
	action->targetUnit = ref(*soldier);
	action->item = item;
	action->weaponStatus = WeaponStatus::FiringBothHands;
	executeAIAction(s.w.state, *alien, *action);
	// The item went into the right hand, and only that hand fires.
	EXPECT_EQ(alien->agent->getFirstItemInSlot(EquipmentSlotType::RightHand), item);
	EXPECT_FALSE(action->item);
	EXPECT_EQ(action->weaponStatus, WeaponStatus::FiringRightHand);
	ASSERT_EQ(alien->weaponStatus, WeaponStatus::FiringRightHand);
	ASSERT_EQ(alien->targetingMode, BattleUnit::TargetingMode::Unit);
	alien->ticksUntillNextTargetCheck = 77;
	executeAIAction(s.w.state, *alien, *action);
	EXPECT_EQ(alien->ticksUntillNextTargetCheck, 77u);
	EXPECT_TRUE(action->executed);
}

TEST_F(UnitAIListTest, AGrenadeOutOfReachIsHandedButNotThrown)
{
	auto grenade = s.give(*alien, s.grenadeType(30));
	grenade->type->weight = 1000; // far too heavy to throw anywhere
	auto action = std::make_shared<AIAction>();
	action->type = AIAction::Type::AttackGrenade;
	action->targetUnit = ref(*soldier);
	action->item = grenade;
	executeAIAction(s.w.state, *alien, *action);
	EXPECT_EQ(alien->agent->getFirstItemInSlot(EquipmentSlotType::RightHand), grenade);
	EXPECT_FALSE(grenade->primed);
	EXPECT_TRUE(alien->missions.empty());
}

TEST_F(UnitAIListTest, MovementsBecomeMissionsAndStopHaltsAtTheNextStep)
{
	auto &vanilla = *findVanillaAI(*alien);
	auto move = makeAIMovement(AIMovement::Type::Advance, {1, 8, 0}, MovementMode::Walking);
	vanilla.lastDecision.movement = move;
	executeAIMovement(s.w.state, *alien, *move);
	ASSERT_FALSE(alien->missions.empty());
	EXPECT_EQ(alien->missions.front()->type, BattleUnitMission::Type::GotoLocation);
	EXPECT_EQ(alien->missions.front()->giveWayAttemptsRemaining, 20);
	EXPECT_TRUE(move->executed); // the list was told
	// A few steps along, a stop aims the mission at the tile being stepped onto.
	s.w.run(40);
	auto stop = makeAIMovement(AIMovement::Type::Stop);
	executeAIMovement(s.w.state, *alien, *stop);
	ASSERT_FALSE(alien->missions.empty());
	const auto &m = *alien->missions.front();
	const Vec3<int> goal{static_cast<int>(alien->goalPosition.x), static_cast<int>(alien->goalPosition.y),
	                     static_cast<int>(alien->goalPosition.z)};
	EXPECT_EQ(m.targetLocation, goal);
	EXPECT_TRUE(m.currentPlannedPath.empty());
	// A stance change takes the kneeling mode as given, and is told to the list.
	auto kneel = makeAIMovement(AIMovement::Type::ChangeStance, {0, 0, 0}, MovementMode::Prone, KneelingMode::Kneeling);
	vanilla.lastDecision.movement = kneel;
	executeAIMovement(s.w.state, *soldier, *kneel);
	EXPECT_EQ(soldier->kneeling_mode, KneelingMode::Kneeling);
}

TEST_F(UnitAIListTest, AGroupPatrolIsOneGroupMoveAndAnAdvanceOneMissionEach)
{
	std::list<StateRef<BattleUnit>> group;
	for (int i = 0; i < 3; i++)
		group.push_back(ref(*s.addUnit({1 + i, 6, 0}, s.w.them)));
	AIDecision patrol;
	patrol.movement = makeAIMovement(AIMovement::Type::Patrol, {7, 7, 0}, MovementMode::Walking);
	{
		TestSupport::LogCapture log;
		executeGroupAIDecision(s.w.state, patrol, group);
		size_t moves = 0;
		for (const auto &r : log.records())
			if (r.text.find("Group move order issued") != std::string::npos)
				moves++;
		EXPECT_EQ(moves, 1u);
	}
	for (const auto &u : group)
	{
		ASSERT_FALSE(u->missions.empty());
		EXPECT_EQ(u->missions.front()->type, BattleUnitMission::Type::GotoLocation);
	}
	AIDecision advance;
	// Far from where the patrol goes (a movement whose unit already heads there is in progress).
	advance.movement = makeAIMovement(AIMovement::Type::Advance, {0, 8, 0}, MovementMode::Walking);
	TestSupport::LogCapture log;
	executeGroupAIDecision(s.w.state, advance, group);
	for (const auto &u : group)
	{
		ASSERT_EQ(u->missions.size(), 1u);
		EXPECT_EQ(u->missions.front()->targetLocation, (Vec3<int>{0, 8, 0}));
	}
	EXPECT_FALSE(log.containsText("Group move order issued"));
	// A unit that does not resolve is skipped, never followed.
	group.push_back(StateRef<BattleUnit>(&s.w.state, UString("BATTLEUNIT_GONE")));
	executeGroupAIDecision(s.w.state, advance, group);
}

TEST_F(UnitAIListTest, TheTacticalAISendsIdleLonersOnPatrol)
{
	TacticalAIVanilla tactical;
	const auto decisions = tactical.think(s.w.state, s.w.them);
	ASSERT_EQ(decisions.size(), 1u);
	EXPECT_EQ(decisions.front().first.front().id, alien->id);
	ASSERT_TRUE(decisions.front().second.movement);
	EXPECT_EQ(decisions.front().second.movement->type, AIMovement::Type::Patrol);
	// Seeing the enemy, it goes to it instead.
	s.w.battle->visibleEnemies[s.w.them].insert(ref(*soldier));
	const auto towards = tactical.think(s.w.state, s.w.them);
	ASSERT_EQ(towards.size(), 1u);
	EXPECT_EQ(towards.front().second.movement->targetLocation, (Vec3<int>{6, 2, 0}));
}

TEST_F(UnitAIListTest, ABrokenMoraleHasTheLastWordAndTheStandardAIIsNotAsked)
{
	auto gun = s.weaponType();
	s.giveWeapon(*alien, gun, EquipmentSlotType::RightHand);
	s.sees(*alien, *soldier);
	auto &list = alien->aiList;
	struct Case
	{
		MoraleState morale;
		bool action, movement;
	};
	for (const Case c : {Case{MoraleState::Berserk, true, false}, Case{MoraleState::PanicRun, false, true}})
	{
		SCOPED_TRACE(static_cast<int>(c.morale));
		alien->moraleState = c.morale;
		list.ticksLastThink = 0;
		list.ticksUntilReThink = 0;
		static_cast<UnitAILowMorale &>(*list.aiList.front()).ticksActionAvailable = 0;
		TestSupport::LogCapture log;
		UString name;
		const AIDecision decision = thinkUnitAIList(s.w.state, *alien, false, &name);
		EXPECT_EQ(name, "UnitAILowMorale");
		EXPECT_TRUE(list.aiList.front()->active);
		EXPECT_EQ(static_cast<bool>(decision.action), c.action);
		EXPECT_EQ(static_cast<bool>(decision.movement), c.movement);
		EXPECT_FALSE(log.containsText("Calling UnitAIVanilla on panic/berserk unit!?"));
	}
	// Calm again: the low-morale AI steps back.
	alien->moraleState = MoraleState::Normal;
	list.ticksLastThink = 0;
	list.ticksUntilReThink = 0;
	UString name;
	thinkUnitAIList(s.w.state, *alien, false, &name);
	EXPECT_FALSE(list.aiList.front()->active);
	EXPECT_EQ(name, "UnitAIVanilla");
}

TEST_F(UnitAIListTest, AnItemPutInAHandDisplacesTheHeldOneToTheLayoutOrTheGround)
{
	auto gun = s.weaponType();
	auto held = s.giveWeapon(*alien, gun, EquipmentSlotType::RightHand);
	auto other = s.giveWeapon(*alien, gun);
	UnitAIHelper::ensureItemInSlot(s.w.state, other, EquipmentSlotType::RightHand);
	EXPECT_EQ(alien->agent->getFirstItemInSlot(EquipmentSlotType::RightHand), other);
	// The first cell of the layout that takes it: the left hand.
	EXPECT_EQ(held->equippedSlotType, EquipmentSlotType::LeftHand);
	EXPECT_EQ(held->ownerUnit.id, alien->id);
	EXPECT_TRUE(alien->missions.empty());
	// Already there: nothing moves.
	UnitAIHelper::ensureItemInSlot(s.w.state, other, EquipmentSlotType::RightHand);
	EXPECT_EQ(alien->agent->equipment.size(), 2u);
	// A full layout: the displaced item is dropped.
	for (int i = 0; i < 6; i++)
		s.giveWeapon(*alien, gun)->equippedPosition = {2 + i, 0};
	auto last = s.giveWeapon(*alien, gun);
	alien->agent->removeEquipment(s.w.state, last);
	last->ownerAgent = alien->agent;
	UnitAIHelper::ensureItemInSlot(s.w.state, last, EquipmentSlotType::RightHand);
	ASSERT_FALSE(alien->missions.empty());
	EXPECT_EQ(alien->missions.front()->type, BattleUnitMission::Type::DropItem);
}

// The AI's order to fire a weapon too big for the one-cell hand: nothing moves, nothing is lost.
TEST_F(UnitAIListTest, AWeaponTheHandCannotTakeStaysWhereItIsAndSoDoesTheHeldOne)
{
	auto gun = s.weaponType();
	auto big = s.weaponType();
	big->equipscreen_size = {2, 2};
	auto held = s.giveWeapon(*alien, gun, EquipmentSlotType::RightHand);
	auto wide = s.giveWeapon(*alien, big);
	const std::list<sp<AEquipment>> before = alien->agent->equipment;
	const Vec2<int> widePosition = wide->equippedPosition;
	AIAction action;
	action.type = AIAction::Type::AttackWeaponUnit;
	action.item = wide;
	executeAIAction(s.w.state, *alien, action);
	EXPECT_EQ(alien->agent->equipment, before);
	EXPECT_EQ(alien->agent->getFirstItemInSlot(EquipmentSlotType::RightHand), held);
	EXPECT_EQ(held->equippedSlotType, EquipmentSlotType::RightHand);
	EXPECT_EQ(wide->equippedPosition, widePosition);
	EXPECT_EQ(wide->ownerAgent.id, alien->agent.id);
	EXPECT_TRUE(s.w.battle->items.empty()) << "nothing dropped";
	EXPECT_TRUE(alien->missions.empty());
}

} // namespace
} // namespace Vantorel
