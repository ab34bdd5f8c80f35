// The standard unit AI's decisions in scripted scenes: whom it decides for, the candidates it
// weighs and the one it keeps.
#include "game/state/battle/ai/unitaivanilla.h"
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include "tests/game/state/battle/ai/ai_scene.h"
#include <cmath>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::AIScene;
using Logic = UnitAIVanillaLogic;

class UnitAIVanillaTest : public TestSupport::AIDuelTest
{
  protected:
	UnitAIVanilla &ai(BattleUnit &u) { return *findVanillaAI(u); }
};

TEST_F(UnitAIVanillaTest, ThePlayersUnitsInterruptsAndHotseatStrangersGetNothing)
{
	auto gun = s.weaponType();
	s.giveWeapon(*alien, gun, EquipmentSlotType::RightHand);
	s.giveWeapon(*soldier, gun, EquipmentSlotType::RightHand);
	s.sees(*alien, *soldier);
	s.sees(*soldier, *alien);
	// The player's own unit, however much it sees.
	auto [mine, mineLast] = Logic::think(s.w.state, ai(*soldier), *soldier, false);
	EXPECT_TRUE(mine.isEmpty());
	EXPECT_FALSE(mineLast);
	// Asked out of turn.
	EXPECT_TRUE(Logic::think(s.w.state, ai(*alien), *alien, true).first.isEmpty());
	// A hotseat battle: only the civilians are the computer's.
	s.w.battle->hotseat = true;
	EXPECT_TRUE(Logic::think(s.w.state, ai(*alien), *alien, false).first.isEmpty());
	s.w.battle->hotseat = false;
	// Outside a battle (a unit kept after it ended): nothing, and nothing read of a battle.
	const auto battle = s.w.state.current_battle;
	s.w.state.current_battle.reset();
	EXPECT_TRUE(Logic::think(s.w.state, ai(*alien), *alien, false).first.isEmpty());
	s.w.state.current_battle = battle;
	auto [theirs, theirsLast] = Logic::think(s.w.state, ai(*alien), *alien, false);
	ASSERT_TRUE(theirs.action);
	EXPECT_EQ(theirs.action->type, AIAction::Type::AttackWeaponUnit);
	EXPECT_FALSE(theirsLast);
}

// A brainsucker leaps, it never aims: with an item of the Brainsucker kind, or with the
// brainsucker's built-in weapon as the game's data gives it (a weapon, known by its id or by
// its own ammunition's brainsucker damage), it runs up to a victim two tiles away and attacks
// from one; the built-in weapon is never weighed as a gun.
TEST_F(UnitAIVanillaTest, ABrainsuckerRunsUpToTwoTilesAndAttacksFromOne)
{
	auto sucker = std::make_shared<DamageType>();
	sucker->modifiers[s.flesh] = 100;
	sucker->effectType = DamageType::EffectType::Brainsucker;
	s.w.state.damage_types["DAMAGETYPE_BRAINSUCKER"] = sucker;
	// 0 the Brainsucker kind, 1 a weapon of brainsucker damage, 2 the built-in weapon by its id.
	for (const int form : {0, 1, 2})
	{
		SCOPED_TRACE(form);
		alien->agent->equipment.clear();
		sucker->modifiers[s.flesh] = 100;
		if (form == 0)
			s.give(*alien, s.w.addItemType(AEquipmentType::Type::Brainsucker));
		else
		{
			auto weapon = s.weaponType(20, 2);
			if (form == 1)
				weapon->damage_type = {&s.w.state, UString("DAMAGETYPE_BRAINSUCKER")};
			else
			{
				s.w.state.agent_equipment["AEQUIPMENTTYPE_BRAINSUCKER_WEAPON"] = s.w.state.agent_equipment[weapon.id];
				weapon = {&s.w.state, UString("AEQUIPMENTTYPE_BRAINSUCKER_WEAPON")};
				weapon->id = "AEQUIPMENTTYPE_BRAINSUCKER_WEAPON";
			}
			s.giveWeapon(*alien, weapon, EquipmentSlotType::RightHand);
		}
		alien->agent->updateIsBrainsucker();
		EXPECT_TRUE(alien->agent->isBrainsucker);
		struct Case
		{
			Vec3<int> at;
			bool attacks;
		};
		for (const Case c : {Case{{4, 2, 0}, false}, Case{{3, 2, 0}, true}})
		{
			SCOPED_TRACE(c.at.x);
			soldier->setPosition(s.w.state, s.w.tile(c.at).getRestingPosition(), false);
			s.sees(*alien, *soldier);
			const auto candidate = Logic::getAttackDecision(s.w.state, ai(*alien), *alien);
			ASSERT_TRUE(candidate.decision.movement);
			EXPECT_EQ(candidate.decision.movement->type, AIMovement::Type::GetInRange);
			EXPECT_EQ(candidate.decision.movement->movementMode, MovementMode::Running);
			EXPECT_EQ(candidate.decision.movement->targetLocation, c.at);
			EXPECT_TRUE(candidate.decision.movement->subordinate);
			EXPECT_EQ(candidate.reThinkDelay, 72u);
			EXPECT_EQ(candidate.priority, 0.0f);
			ASSERT_EQ(static_cast<bool>(candidate.decision.action), c.attacks);
			if (c.attacks)
			{
				EXPECT_EQ(candidate.decision.action->type, AIAction::Type::AttackBrainsucker);
				EXPECT_EQ(candidate.decision.action->targetUnit.id, soldier->id);
			}
		}
		// Nobody it can affect: no candidate.
		sucker->modifiers.clear();
		EXPECT_TRUE(Logic::getBrainsuckerDecision(s.w.state, *alien).decision.isEmpty());
	}
}

TEST_F(UnitAIVanillaTest, OfTwoEqualCandidatesTheFirstMadeIsKept)
{
	auto gun = s.weaponType();
	auto first = s.giveWeapon(*alien, gun);
	auto second = s.giveWeapon(*alien, gun);
	s.sees(*alien, *soldier);
	const auto candidate = Logic::getAttackDecision(s.w.state, ai(*alien), *alien);
	ASSERT_TRUE(candidate.decision.action);
	EXPECT_EQ(candidate.decision.action->item, first);
	EXPECT_NE(candidate.decision.action->item, second);
	EXPECT_GT(candidate.priority, 0.0f);
}

TEST_F(UnitAIVanillaTest, WithoutUsableItemsAUnitSeeingEnemiesTakesCover)
{
	s.sees(*alien, *soldier);
	const auto candidate = Logic::getAttackDecision(s.w.state, ai(*alien), *alien);
	EXPECT_FALSE(candidate.decision.action);
	ASSERT_TRUE(candidate.decision.movement);
	EXPECT_EQ(candidate.decision.movement->type, AIMovement::Type::TakeCover);
	// Away from the enemy at (6, 2): towards lower x, clamped to the map.
	EXPECT_EQ(candidate.decision.movement->targetLocation, (Vec3<int>{0, 2, 0}));
}

// A loaded rifle in reach is no weapon the unit can fire when its body holds weapons up in no
// stance: it makes no attack of it and takes cover as a unit without usable items.
TEST_F(UnitAIVanillaTest, AWeaponTheBodyCannotRaiseIsNoUsableItem)
{
	s.giveWeapon(*alien, s.weaponType(20, 20, 100), EquipmentSlotType::RightHand);
	s.sees(*alien, *soldier);
	ASSERT_TRUE(Logic::getAttackDecision(s.w.state, ai(*alien), *alien).decision.action) << "the body aims";
	s.w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_fire_movement_states.clear();
	const auto candidate = Logic::getAttackDecision(s.w.state, ai(*alien), *alien);
	EXPECT_FALSE(candidate.decision.action);
	ASSERT_TRUE(candidate.decision.movement);
	EXPECT_EQ(candidate.decision.movement->type, AIMovement::Type::TakeCover);
}

TEST_F(UnitAIVanillaTest, AGrenadeScoreBelowZeroGivesNoCandidateAndZeroGivesPriorityZero)
{
	// The thrower itself is within the blast it scores (distance from the thrower), and is no
	// enemy of itself: a blast that hurts it scores below zero. The enemy at distance 24 is out
	// of the blast's reach of 16.
	auto grenade = s.give(*alien, s.grenadeType(40));
	soldier->setPosition(s.w.state, s.w.tile({8, 2, 0}).getRestingPosition(), false);
	s.sees(*alien, *soldier);
	EXPECT_TRUE(Logic::getGrenadeDecision(s.w.state, *alien, grenade, ref(*soldier)).decision.isEmpty());
	// Leg armour that takes all of it: nobody is hurt, the score is 0.
	s.w.state.agent_types["AGENTTYPE_HUMAN"]->armor[BodyPart::Legs] = 1000;
	const auto zero = Logic::getGrenadeDecision(s.w.state, *alien, grenade, ref(*soldier));
	ASSERT_TRUE(zero.decision.action);
	EXPECT_EQ(zero.decision.action->type, AIAction::Type::AttackGrenade);
	EXPECT_EQ(zero.decision.action->item, grenade);
	EXPECT_EQ(zero.priority, 0.0f);
	// Better than nothing: the attack decision takes it.
	const auto best = Logic::getAttackDecision(s.w.state, ai(*alien), *alien);
	ASSERT_TRUE(best.decision.action);
	EXPECT_EQ(best.decision.action->type, AIAction::Type::AttackGrenade);
}

TEST_F(UnitAIVanillaTest, PsiPrioritiesWeighTheChanceByTheAttack)
{
	auto amp = s.give(*alien, s.w.addItemType(AEquipmentType::Type::MindBender), EquipmentSlotType::RightHand);
	alien->agent->modified_stats.psi_energy = alien->agent->current_stats.psi_energy = 100;
	soldier->agent->modified_stats.psi_defence = 50;
	// Attack 10 against defence 50 gives Control a chance of 10; attack 3 gives Panic 10.
	alien->agent->modified_stats.psi_attack = 10;
	const auto control = Logic::getPsiDecision(s.w.state, *alien, amp, ref(*soldier), PsiStatus::Control);
	alien->agent->modified_stats.psi_attack = 3;
	const auto panic = Logic::getPsiDecision(s.w.state, *alien, amp, ref(*soldier), PsiStatus::Panic);
	EXPECT_EQ(control.priority, 1280.0f);
	EXPECT_EQ(panic.priority, 160.0f);
	ASSERT_TRUE(control.decision.action && panic.decision.action);
	EXPECT_EQ(control.decision.action->type, AIAction::Type::AttackPsiMC);
	EXPECT_EQ(panic.decision.action->type, AIAction::Type::AttackPsiPanic);
	EXPECT_TRUE(control.decision.action->preventOutOfTurnReThink);
	EXPECT_EQ(control.decision.action->psiEnergySnapshot, 100);
	EXPECT_FALSE(control.decision.movement);
	EXPECT_EQ(control.reThinkDelay, 72u);
	// No chance, no candidate; a status that is no attack is refused.
	alien->agent->modified_stats.psi_attack = 0;
	EXPECT_TRUE(Logic::getPsiDecision(s.w.state, *alien, amp, ref(*soldier), PsiStatus::Stun).decision.isEmpty());
	TestSupport::LogCapture log;
	EXPECT_TRUE(Logic::getPsiDecision(s.w.state, *alien, amp, ref(*soldier), PsiStatus::Probe).decision.isEmpty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid psi attack state for getPsiDecision 4"));
}

TEST_F(UnitAIVanillaTest, AWeaponOutOfReachRunsIntoRangeKeepingTheAttack)
{
	auto pistol = s.giveWeapon(*alien, s.weaponType(20, 2));
	const auto candidate = Logic::getWeaponDecision(s.w.state, *alien, pistol, ref(*soldier));
	ASSERT_TRUE(candidate.decision.action);
	EXPECT_EQ(candidate.decision.action->type, AIAction::Type::AttackWeaponUnit);
	EXPECT_EQ(candidate.decision.action->item, pistol);
	ASSERT_TRUE(candidate.decision.movement);
	EXPECT_EQ(candidate.decision.movement->type, AIMovement::Type::GetInRange);
	EXPECT_EQ(candidate.decision.movement->movementMode, MovementMode::Running);
	EXPECT_EQ(candidate.decision.movement->targetLocation, (Vec3<int>{6, 2, 0}));
	EXPECT_EQ(candidate.reThinkDelay, 576u);
	// Expected damage 30 (20 × 1.5, no armour) / 100 / distance 16 (2 × (4 + 4)).
	EXPECT_FLOAT_EQ(candidate.priority, 30.0f / 100.0f / 16.0f);
}

TEST_F(UnitAIVanillaTest, AWeaponInReachWeighsDamageByHitChanceAndRate)
{
	auto rifle = s.giveWeapon(*alien, s.weaponType(20, 20, 100));
	const auto candidate = Logic::getWeaponDecision(s.w.state, *alien, rifle, ref(*soldier));
	ASSERT_TRUE(candidate.decision.movement);
	EXPECT_EQ(candidate.decision.movement->type, AIMovement::Type::Stop);
	EXPECT_EQ(candidate.reThinkDelay, 576u);
	EXPECT_GT(candidate.priority, 0.0f);
	// A weapon whose rounds have no fire delay fires nothing: no candidate (never a division).
	auto broken = s.weaponType();
	broken->fire_delay = 0;
	auto dud = s.giveWeapon(*alien, broken);
	EXPECT_TRUE(Logic::getWeaponDecision(s.w.state, *alien, dud, ref(*soldier)).decision.isEmpty());
}

// The weapon in reach is judged by the unit's own can-attack test: in turns a unit without the
// time units for the shot gets into range instead of firing.
TEST_F(UnitAIVanillaTest, InTurnsAWeaponTheUnitCannotAffordGetsInRange)
{
	auto rifle = s.giveWeapon(*alien, s.weaponType(20, 20, 100));
	struct Case
	{
		Battle::Mode mode;
		int timeUnits;
		AIMovement::Type movement;
	};
	for (const Case c : {Case{Battle::Mode::RealTime, 0, AIMovement::Type::Stop},
	                     Case{Battle::Mode::TurnBased, 50, AIMovement::Type::Stop},
	                     Case{Battle::Mode::TurnBased, 0, AIMovement::Type::GetInRange}})
	{
		s.w.battle->mode = c.mode;
		alien->agent->modified_stats.time_units = c.timeUnits;
		const auto candidate = Logic::getWeaponDecision(s.w.state, *alien, rifle, ref(*soldier));
		ASSERT_TRUE(candidate.decision.movement);
		EXPECT_EQ(candidate.decision.movement->type, c.movement) << c.timeUnits;
	}
}

// A weapon's damage from the data near the int range is weighed without overflow: one and a half
// times it is held to the int range.
TEST_F(UnitAIVanillaTest, AHugeWeaponDamageIsWeighedWithinTheIntRange)
{
	struct Case
	{
		int damage;
		int expected;
	};
	for (const Case c : {Case{20, 30}, Case{2000000000, INT32_MAX}})
	{
		auto rifle = s.giveWeapon(*alien, s.weaponType(c.damage, 20, 100));
		EXPECT_EQ(Logic::getExpectedDamage(*rifle->getPayloadType(), c.damage, *soldier), c.expected) << c.damage;
		const auto candidate = Logic::getWeaponDecision(s.w.state, *alien, rifle, ref(*soldier));
		EXPECT_TRUE(std::isfinite(candidate.priority)) << c.damage;
	}
}

// A damage type without a percentage for the target's class is weighed at its raw damage (as it
// is dealt), and the thinking that weighs it at every think logs nothing: each Error would be a
// box in front of the player.
TEST_F(UnitAIVanillaTest, AnIncompleteDamageTypeIsWeighedWithoutAWord)
{
	auto gun = s.weaponType(20, 20, 100);
	s.w.state.damage_types["DAMAGETYPE_PLAIN"]->modifiers.clear();
	auto rifle = s.giveWeapon(*alien, gun, EquipmentSlotType::RightHand);
	s.sees(*alien, *soldier);
	ai(*alien).enemySpotted = true;
	TestSupport::LogCapture log;
	// 20 x 1.5 unchanged by the missing entry, no armour.
	EXPECT_EQ(Logic::getExpectedDamage(*rifle->getPayloadType(), 20, *soldier), 30);
	for (int think = 0; think < 5; think++)
	{
		s.w.state.gameTime = GameClock(1000 + 1000 * static_cast<uint64_t>(think));
		const auto decision = Logic::think(s.w.state, ai(*alien), *alien, false).first;
		ASSERT_TRUE(decision.action) << think;
		EXPECT_EQ(decision.action->type, AIAction::Type::AttackWeaponUnit) << think;
	}
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	// Dealt, the damage still reports the missing entry.
	EXPECT_EQ(gun->damage_type->dealDamage(20, s.flesh), 20);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Do not know how to deal damage type to modifier DAMAGEMODIFIER_FLESH!"));
}

TEST_F(UnitAIVanillaTest, ThinkKeepsTheDecisionUntilItIsDoneAndPanickingUnitsGetNone)
{
	auto gun = s.weaponType();
	s.giveWeapon(*alien, gun, EquipmentSlotType::RightHand);
	s.sees(*alien, *soldier);
	ai(*alien).enemySpotted = true;
	s.w.state.gameTime = GameClock(1000);
	const AIDecision first = Logic::thinkInternal(s.w.state, ai(*alien), *alien);
	ASSERT_TRUE(first.action);
	EXPECT_EQ(ai(*alien).ticksUntilReThink, 576u);
	EXPECT_EQ(ai(*alien).ticksLastThink, 1000u);
	// A little later nothing has changed: the same decision comes back.
	s.w.state.gameTime = GameClock(1100);
	const AIDecision again = Logic::thinkInternal(s.w.state, ai(*alien), *alien);
	EXPECT_EQ(again.action, first.action);
	// Broken morale: an error and no decision.
	alien->moraleState = MoraleState::PanicRun;
	TestSupport::LogCapture log;
	EXPECT_TRUE(Logic::thinkInternal(s.w.state, ai(*alien), *alien).isEmpty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Calling UnitAIVanilla on panic/berserk unit!?"));
	// A civilian kind: nothing, without a message.
	alien->moraleState = MoraleState::Normal;
	s.w.state.agent_types["AGENTTYPE_HUMAN"]->aiType = AIType::Civilian;
	log.clear();
	EXPECT_TRUE(Logic::thinkInternal(s.w.state, ai(*alien), *alien).isEmpty());
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(UnitAIVanillaTest, TheUpkeepReloadsAndHandsTheBestWeaponPassingTheReportsOn)
{
	auto weak = s.weaponType(10);
	auto strong = s.weaponType(40);
	strong->score = 5;
	auto held = s.giveWeapon(*alien, weak, EquipmentSlotType::RightHand);
	auto best = s.giveWeapon(*alien, strong);
	auto &vanilla = ai(*alien);
	vanilla.enemySpotted = true;
	vanilla.attackerPosition = {1, 1, 0};
	Logic::routine(s.w.state, vanilla, *alien);
	EXPECT_EQ(alien->agent->getFirstItemInSlot(EquipmentSlotType::RightHand), best);
	// The displaced weapon is still carried.
	EXPECT_NE(std::find(alien->agent->equipment.begin(), alien->agent->equipment.end(), held),
	          alien->agent->equipment.end());
	EXPECT_TRUE(vanilla.enemySpottedPrevious);
	EXPECT_FALSE(vanilla.enemySpotted);
	EXPECT_EQ(vanilla.attackerPosition, (Vec3<int>{-1, -1, -1}));
}

TEST_F(UnitAIVanillaTest, TwoRunsOfOneSeedGiveTheSameBattle)
{
	// Both sides on the computer: the player is a third side.
	const auto digest = [](uint64_t seed) {
		AIScene scene(seed);
		scene.w.state.organisations["ORG_WATCHER"] = std::make_shared<Organisation>();
		scene.w.battle->currentPlayer = {&scene.w.state, UString("ORG_WATCHER")};
		auto gun = scene.weaponType(20, 20, 60);
		std::vector<sp<BattleUnit>> units;
		for (int i = 0; i < 3; i++)
		{
			units.push_back(scene.addUnit({1, 2 * i + 1, 0}, scene.w.them));
			units.push_back(scene.addUnit({8, 2 * i + 1, 0}, scene.w.us));
		}
		for (auto &u : units)
		{
			scene.giveWeapon(*u, gun, EquipmentSlotType::RightHand);
			for (auto &other : units)
				if (other->owner != u->owner)
					scene.sees(*u, *other);
		}
		UString text;
		for (unsigned int t = 0; t < 400; t++)
		{
			scene.w.state.gameTime = GameClock(t);
			scene.w.run(1);
		}
		for (auto &u : units)
		{
			text += format("{0} {1},{2},{3} {4} {5} {6} {7};", u->id, u->position.x, u->position.y, u->position.z, static_cast<int>(u->weaponStatus),
			               u->missions.size(), u->aiList.ticksUntilReThink, findVanillaAI(*u)->lastDecision.getName());
		}
		return text + format("{0}", randomBelow(scene.w.state.rng, 1u << 30));
	};
	const UString a = digest(77);
	EXPECT_EQ(a, digest(77));
	EXPECT_NE(a, digest(78));
}

} // namespace
} // namespace Vantorel
