// Falling, jumping, the cloak clock and panics of battle units, on the battle unit test world.
#include "game/state/battle/battleunit.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/shared/aequipment.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include <cmath>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Drives the movement, morale, stun and cloak code of a unit tick by tick and checks the state it
// ends in. The falling tests place or launch a unit and step it through fall() until it lands or
// is destroyed. The other tests call updateJumping's counterpart, updateMorale or updateCloak
// directly, or run the unit's whole update() where the conditions around a panic or recovery
// matter. Panic rolls come from the state's random generator, seeded in the fixture, so their
// outcome depends on the seed and the order of the rolls.
class BattleUnitFallTest : public ::testing::Test
{
  protected:
	BattleUnitFallTest()
	{
		w.state.rng.seed(31);
		auto body = w.state.agent_body_types["AGENTBODYTYPE_HUMAN"];
		body->allowed_body_states.insert(BodyState::Downed);
		// Jumping is allowed as well as Downed because the jump test sends its units through
		// updateMovementJumping.
		body->allowed_body_states.insert(BodyState::Jumping);
	}

	sp<AEquipment> hold(BattleUnit &unit, AEquipmentType::Type kind, EquipmentSlotType slot)
	{
		return w.giveItem(unit, w.addItemType(kind), slot);
	}

	// Steps only the falling part of the movement, with a new budget on each pass because the call
	// may use it up. It stops on landing, on destruction or after the given number of passes. A
	// unit that never lands is still falling on return, which the callers' checks report.
	void fall(BattleUnit &unit, unsigned int ticks)
	{
		for (unsigned int t = 0; t < ticks && unit.falling && !unit.destroyed; t++)
		{
			unsigned int budget = static_cast<unsigned int>(unit.getSpeedFactor()) * 360;
			unit.updateMovementFalling(w.state, budget);
		}
	}

	BattleUnitWorld w;
};

TEST_F(BattleUnitFallTest, AUnitWithoutSupportFallsAndLandsOnTheLevelBelow)
{
	auto unit = w.addUnit({4, 4, 0});
	unit->setPosition(w.state, {4.5f, 4.5f, 1.5f}, false);
	// Brings the goal into line with the new position, so that no old destination is left from the
	// tile where the unit was added.
	unit->resetGoal();
	unit->checkInitialFalling(w.state);
	ASSERT_TRUE(unit->falling);
	fall(*unit, 500);
	EXPECT_FALSE(unit->falling);
	EXPECT_EQ(unit->position, w.tile({4, 4, 0}).getRestingPosition());
	EXPECT_EQ(unit->velocity, (Vec3<float>{0, 0, 0}));
}

TEST_F(BattleUnitFallTest, AUnitFallingThroughAHoleAtTheBottomDies)
{
	auto unit = w.addUnit({3, 7, 0});
	// The unit is added on the neighbouring tile and then moved over the hole at tile {2, 7, 0}.
	unit->setPosition(w.state, {2.5f, 7.5f, 0.0f}, false);
	unit->resetGoal();
	unit->checkInitialFalling(w.state);
	ASSERT_TRUE(unit->falling) << "the hole holds nobody";
	// Created before the fall, since the message is logged while the unit is moving.
	TestSupport::LogCapture log;
	fall(*unit, 500);
	EXPECT_TRUE(unit->destroyed);
	EXPECT_TRUE(unit->agent->isDead());
	EXPECT_TRUE(log.containsText("fell off the end of the world!?"));
}

// Launched along the ground floor (height 0), the unit sinks below it at once while its collisions
// are still ignored: the floor stops it there, and it does not fall off the world.
TEST_F(BattleUnitFallTest, AUnitLaunchedAlongTheGroundFloorLandsOnIt)
{
	auto unit = w.addUnit({1, 1, 0});
	ASSERT_EQ(unit->position.z, 0.0f);
	ASSERT_EQ(w.tile({1, 1, 0}).getRestingPosition().z, 0.0f) << "a floor of height 0";
	unit->launch(w.state, {4.5f, 1.5f, 0.0f}, BodyState::Standing);
	ASSERT_TRUE(unit->falling && unit->launched);
	// The case depends on this: if collisions counted from the first tick, the floor would be met
	// in the ordinary way and the test would prove nothing.
	ASSERT_GT(unit->collisionIgnoredTicks, 0u);
	TestSupport::LogCapture log;
	fall(*unit, 500);
	EXPECT_FALSE(unit->destroyed);
	EXPECT_FALSE(unit->agent->isDead());
	EXPECT_FALSE(log.containsText("fell off the end of the world!?"));
	EXPECT_FALSE(unit->falling);
	EXPECT_FALSE(unit->launched);
	EXPECT_EQ(unit->position.z, 0.0f);
	EXPECT_EQ(unit->collisionIgnoredTicks, 0u);
}

// Runs the same flight into the same wall twice, changing only whether the unit is conscious. It
// starts at x = 5.6 and moves towards higher x, so x = 6.0 separates passing through from being
// sent back.
TEST_F(BattleUnitFallTest, OnlyAnUnconsciousFallerBouncesAndOnlyOnce)
{
	auto wall = TestSupport::placeVoxelObject(*w.map, TileObject::Type::LeftWall, {6.5f, 4.5f, 0.5f},
	                                          {1.0f, 1.0f, 1.0f}, TestSupport::solidVoxels({24, 24, 20}));
	for (bool conscious : {true, false})
	{
		auto unit = w.addUnit({5, 4, 0});
		// Stun beyond the unit's health makes it unconscious without going through the damage
		// code, which would also start a collapse.
		unit->stunDamage = conscious ? 0 : 1000;
		unit->setPosition(w.state, {5.6f, 4.5f, 0.6f}, false);
		unit->velocity = {48.0f, 0.0f, 0.0f};
		// Set by hand together with the velocity, as neither launch() nor checkInitialFalling() is
		// used here.
		unit->falling = true;
		fall(*unit, 500);
		// Either sign of a bounce counts: the flag, or a position behind the starting point.
		EXPECT_EQ(unit->bounced || unit->position.x < 5.6f, !conscious) << conscious;
		if (conscious)
			EXPECT_GE(unit->position.x, 6.0f) << "a conscious faller passes through what it meets";
		else
			EXPECT_LT(unit->position.x, 6.0f) << "sent back from the wall";
		EXPECT_FALSE(unit->falling);
		// Clears the way, so that the second unit does not meet the first.
		unit->tileObject->removeFromMap();
	}
	wall->removeFromMap();
}

TEST_F(BattleUnitFallTest, AJumpFliesAtHalfATileForOneTileAndThreeQuartersBeyond)
{
	for (float distance : {1.0f, 2.0f})
	{
		auto unit = w.addUnit({1, 1, 0});
		unit->goalPosition = unit->position + Vec3<float>{distance, 0.0f, 0.0f};
		// Zero is enough, since the take-off velocity is set even when no movement budget is left.
		unsigned int budget = 0;
		unit->updateMovementJumping(w.state, budget);
		EXPECT_TRUE(unit->launched);
		// One tile gives 0.5 × 24 = 12 and two tiles give 0.75 × 24 = 18. A distance of exactly
		// one still belongs to the slower case.
		EXPECT_FLOAT_EQ(unit->velocity.x, (distance <= 1.0f ? 0.5f : 0.75f) * 24.0f) << distance;
		EXPECT_GT(unit->velocity.z, 0.0f);
	}
}

TEST_F(BattleUnitFallTest, MoraleZeroPanicsAfter576TicksAndFiftyNever)
{
	auto calm = w.addUnit({1, 1, 0});
	auto scared = w.addUnit({3, 1, 0});
	calm->agent->modified_stats.morale = 50;
	scared->agent->modified_stats.morale = 0;
	// One tick short of a full period, so the single call after the loop shows that the check
	// falls exactly on tick 576.
	for (int t = 0; t < 575; t++)
		scared->updateMorale(w.state, 1);
	EXPECT_EQ(scared->moraleState, MoraleState::Normal);
	scared->updateMorale(w.state, 1);
	EXPECT_NE(scared->moraleState, MoraleState::Normal) << "a roll below 100 always passes";
	EXPECT_EQ(scared->moraleStateTicksRemaining, 576u);
	// The panic itself gives back 15 morale, from 0 to 15.
	EXPECT_EQ(scared->agent->modified_stats.morale, 15);
	// Each call covers a whole period at once, which gives fifty chances to panic at morale 50.
	for (int period = 0; period < 50; period++)
		calm->updateMorale(w.state, 576);
	EXPECT_EQ(calm->moraleState, MoraleState::Normal);
}

TEST_F(BattleUnitFallTest, APanicLastsWhileMoraleStaysLowAndABerserkerKeepsItsItems)
{
	int berserkers = 0;
	for (int i = 0; i < 12; i++)
	{
		// Ten units fill row 2 and the last two go to row 3, so each has a tile of its own.
		auto unit = w.addUnit({i % 10, 2 + i / 10, 0});
		// Without something in hand, keeping the item could not be told from dropping it.
		hold(*unit, AEquipmentType::Type::Loot, EquipmentSlotType::RightHand);
		unit->agent->modified_stats.morale = 0;
		unit->updateMorale(w.state, 576);
		ASSERT_NE(unit->moraleState, MoraleState::Normal);
		if (unit->moraleState == MoraleState::Berserk)
		{
			berserkers++;
			EXPECT_EQ(unit->agent->getFirstItemInSlot(EquipmentSlotType::RightHand) != nullptr, true);
			EXPECT_TRUE(unit->missions.empty()) << "no drop";
		}
		// Morale 15 at the end of the period: another 576 ticks.
		unit->updateMorale(w.state, 576);
		EXPECT_EQ(unit->moraleStateTicksRemaining, 576u);
		// Morale is looked at again when the period runs out; at 60 the panic ends instead of
		// being extended.
		unit->agent->modified_stats.morale = 60;
		unit->updateMorale(w.state, 576);
		EXPECT_EQ(unit->moraleState, MoraleState::Normal);
	}
	// Guards the branch above, which would otherwise pass unnoticed if no unit went berserk.
	// Another seed, or a change in the order of rolls, can make this fail.
	EXPECT_GT(berserkers, 0) << "the seed gives at least one berserker";
}

// A unit knocked out by stun gets up in its own tick once its stun has worn off below its health;
// one still stunned beyond its health stays down.
TEST_F(BattleUnitFallTest, AStunnedUnitRisesWhenItsStunWearsOff)
{
	struct Case
	{
		int stun;
		bool rises;
	};
	for (const Case c : {Case{51, true}, Case{1000, false}})
	{
		// The number of units already in the battle shifts the next one to a different tile.
		auto unit = w.addUnit({1 + static_cast<int>(w.battle->units.size()), 3, 0});
		applyDamageDirect(w.state, *unit, c.stun, false, BodyPart::Body, 9001);
		// Lets the collapse finish: the missions queued by the knockout run until none are left,
		// for at most 8 ticks.
		for (int t = 0; t < 8 && !unit->missions.empty(); t++)
			unit->update(w.state, 1);
		ASSERT_EQ(unit->current_body_state, BodyState::Downed) << c.stun;
		ASSERT_FALSE(unit->isConscious());
		// Equal to 15 periods of 576 ticks: long enough for a stun of 51 to wear off below health,
		// but not one of 1000.
		for (int t = 0; t < 8640; t++)
			unit->update(w.state, 1);
		EXPECT_EQ(unit->isConscious(), c.rises) << c.stun;
		EXPECT_EQ(unit->current_body_state, c.rises ? BodyState::Standing : BodyState::Downed) << c.stun;
		// Equal states mean that no change of posture is still under way, whether the unit rose or
		// stayed down.
		EXPECT_EQ(unit->target_body_state, unit->current_body_state) << c.stun;
	}
}

// The end of a panic leaves the unit's AIs with nothing of what they knew during it.
TEST_F(BattleUnitFallTest, TheEndOfAPanicResetsTheAIList)
{
	auto unit = w.addUnit({1, 1, 0});
	auto remembers = std::make_shared<UnitAIDefault>();
	// The list shares the AI with the test, so the pointer kept here shows whether that very
	// object was reset.
	unit->aiList.aiList.push_back(remembers);
	unit->agent->modified_stats.morale = 0;
	for (int t = 0; t < 576; t++)
		unit->update(w.state, 1);
	ASSERT_NE(unit->moraleState, MoraleState::Normal);
	// The hit has to come after the panic began and gives the AI a position to forget; without it
	// the last check could pass with no reset at all.
	remembers->notifyHit({3, 3, 0});
	unit->agent->modified_stats.morale = 60;
	for (int t = 0; t < 576 && unit->moraleState != MoraleState::Normal; t++)
		unit->update(w.state, 1);
	ASSERT_EQ(unit->moraleState, MoraleState::Normal);
	EXPECT_EQ(remembers->attackerPosition, (Vec3<int>{-1, -1, -1}));
}

// Panics strike in the unit's own tick only a unit that is awake, acts for its own side and, in a
// battle of turns, whose side is on its turn.
TEST_F(BattleUnitFallTest, OnlyAnAwakeUnitOfItsOwnSideOnItsTurnPanics)
{
	struct Case
	{
		const char *what;
		bool unconscious;
		bool controlledByThem;
		bool turnsWithThemActive;
		bool panics;
	};
	const Case cases[] = {
	    {"awake, own side, real time", false, false, false, true},
	    {"unconscious", true, false, false, false},
	    {"under the other side's control", false, true, false, false},
	    {"in turns, the other side's turn", false, false, true, false},
	};
	int n = 0;
	for (const Case &c : cases)
	{
		// All rows share one battle, so mode and active side are set again for each of them.
		w.battle->mode = c.turnsWithThemActive ? Battle::Mode::TurnBased : Battle::Mode::RealTime;
		w.battle->currentActiveOrganisation = c.turnsWithThemActive ? w.them : w.us;
		auto unit = w.addUnit({1 + n++, 5, 0});
		unit->agent->modified_stats.morale = 0;
		if (c.unconscious)
			unit->stunDamage = 1000;
		// Only the unit's owner changes and its agent is left alone, so the unit now acts for a
		// side other than its own.
		if (c.controlledByThem)
			unit->owner = w.them;
		// A little over one period of 576 ticks, so a unit that may panic at morale 0 has done so
		// by the end.
		for (int t = 0; t < 600; t++)
			unit->update(w.state, 1);
		EXPECT_EQ(unit->moraleState != MoraleState::Normal, c.panics) << c.what;
	}
}

// Follows the counter through its three cases: no cloak, cloak in hand, and cloak carried but no
// longer held.
TEST_F(BattleUnitFallTest, TheCloakClockRunsOnlyWithACloakInHand)
{
	auto unit = w.addUnit({1, 1, 0});
	unit->updateCloak(w.state, 100);
	EXPECT_EQ(unit->cloakTicksAccumulated, 0u);
	auto cloak = hold(*unit, AEquipmentType::Type::CloakingField, EquipmentSlotType::LeftHand);
	for (int t = 0; t < 3; t++)
		unit->updateCloak(w.state, 100);
	// The limit is tested before adding and the sum is not cut: 200 is below 288, so the third
	// call adds its full 100. The fourth finds 300 and adds nothing.
	EXPECT_EQ(unit->cloakTicksAccumulated, 300u) << "grows while below 288";
	unit->updateCloak(w.state, 100);
	EXPECT_EQ(unit->cloakTicksAccumulated, 300u);
	// Moves the cloak out of the hand while the unit still carries it. Both the agent's left-hand
	// pointer and the item's own slot type are changed so that they agree.
	unit->agent->leftHandItem.reset();
	cloak->equippedSlotType = EquipmentSlotType::General;
	unit->updateCloak(w.state, 1);
	EXPECT_EQ(unit->cloakTicksAccumulated, 0u);
}

} // namespace
} // namespace Vantorel
