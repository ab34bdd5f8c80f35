// Death and collapse of battle units on the battle unit test world.
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battleunit_death.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/organisation.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Checks what follows when a unit dies or collapses: explosions, battle score, morale, kill
// credit, dropped items and visibility. The tests share a fixture with two units of the player's
// side and one hostile unit. They trigger the event through killUnit, applyDamageDirect or
// dropDown and then read the results from the units, the battle and the organisations. The morale
// formula is also tested alone, and the test after it follows that formula through a real death.
class BattleUnitDeathTest : public ::testing::Test
{
  protected:
	BattleUnitDeathTest()
	{
		w.state.rng.seed(99);
		w.setHostile(true);
		// The casualty penalty depends on whose unit died, so the player's side has to be known
		// before any kill.
		w.state.player = w.us;
		auto body = w.state.agent_body_types["AGENTBODYTYPE_HUMAN"];
		// The fall needs a body state to end in, and both a quiet death and a collapse are
		// expected to end in this one.
		body->allowed_body_states.insert(BodyState::Downed);
		w.state.agent_types["AGENTTYPE_HUMAN"]->score = 12;
		auto blast = std::make_shared<DamageType>();
		blast->explosive = true;
		// Registered under its id because carry() refers to the damage type by that id only.
		w.state.damage_types["DAMAGETYPE_BLAST"] = blast;
		ours = w.addUnit({2, 2, 0}, w.us);
		mate = w.addUnit({3, 2, 0}, w.us);
		theirs = w.addUnit({6, 6, 0}, w.them);
		for (auto &u : {ours, mate, theirs})
		{
			u->agent->modified_stats.morale = 50;
			// With bravery 50 and no leadership bonus, the loss for a death is (110 - 50) / 100 =
			// 0 in whole numbers. The morale checks on a killer therefore see only the effect of
			// the kill itself.
			u->agent->modified_stats.bravery = 50;
		}
	}

	// Makes a new item type on each call and gives the unit one item of it. The damage and
	// depletion rate are the values an explosion of the item must show as its power and
	// depletionRate.
	sp<AEquipment> carry(BattleUnit &unit, AEquipmentType::Type kind)
	{
		auto type = w.addItemType(kind);
		type->damage = 80;
		type->explosion_depletion_rate = 5;
		type->damage_type = {&w.state, UString("DAMAGETYPE_BLAST")};
		return w.giveItem(unit, type);
	}

	StateRef<BattleUnit> ref(const sp<BattleUnit> &u) { return {&w.state, u->id}; }

	BattleUnitWorld w;
	sp<BattleUnit> ours, mate, theirs;
};

TEST_F(BattleUnitDeathTest, APoppersSuicideGivesOneExplosionAndDestroysTheUnit)
{
	carry(*theirs, AEquipmentType::Type::Popper);
	killUnit(w.state, *theirs, {}, true);
	// Has to be an ASSERT: the next line dereferences the first explosion, which is undefined on
	// an empty collection.
	ASSERT_EQ(w.battle->explosions.size(), 1u);
	const auto &explosion = **w.battle->explosions.begin();
	EXPECT_EQ(explosion.position, (Vec3<int>{6, 6, 0}));
	EXPECT_EQ(explosion.power, 80);
	EXPECT_EQ(explosion.depletionRate, 5);
	EXPECT_EQ(explosion.ownerOrganisation, w.them);
	EXPECT_TRUE(theirs->destroyed);
	EXPECT_FALSE(theirs->tileObject) << "blown apart, not collapsed";
	EXPECT_TRUE(theirs->agent->isDead());
}

TEST_F(BattleUnitDeathTest, AQuietDeathSetsNoPopperOff)
{
	carry(*theirs, AEquipmentType::Type::Popper);
	// Same unit and same popper as in the suicide test; only the last argument differs, so it
	// alone decides whether the popper goes off.
	killUnit(w.state, *theirs, {}, false);
	EXPECT_TRUE(w.battle->explosions.empty());
	EXPECT_FALSE(theirs->destroyed);
	EXPECT_EQ(theirs->target_body_state, BodyState::Downed) << "no Dead state in the body: the fall ends Downed";
}

TEST_F(BattleUnitDeathTest, AFriendlyKillCostsTheKillerMoraleAndTheBattleScore)
{
	// The killer's morale drops by 20, from 50 to 30. The dead unit's score of 12 counts against
	// him in his rating, and against the player in the casualty penalty.
	killUnit(w.state, *mate, ref(ours), true);
	EXPECT_EQ(ours->agent->modified_stats.morale, 30);
	EXPECT_EQ(w.battle->score.friendlyFire, -10);
	EXPECT_EQ(w.battle->score.casualtyPenalty, -12) << "the player lost a unit";
	EXPECT_EQ(ours->combatRating, -12);
	EXPECT_EQ(ours->agent->killCount, 0) << "no credit for a friend";
}

TEST_F(BattleUnitDeathTest, AHostileKillCreditsTheKillerAndTheBattle)
{
	w.battle->leadershipBonus[w.us] = 1;
	// Both directions start hostile, so the kill takes the branch for sides that are already
	// enemies: -80 becomes -85.
	w.them->current_relations[w.us] = w.us->current_relations[w.them] = -80.0f;
	killUnit(w.state, *theirs, ref(ours), true);
	EXPECT_EQ(ours->agent->killCount, 1);
	EXPECT_EQ(ours->combatRating, 12);
	EXPECT_EQ(ours->experience.killScore, 12);
	EXPECT_EQ(w.battle->score.combatRating, 12);
	EXPECT_EQ(w.battle->score.casualtyPenalty, 0);
	EXPECT_EQ(ours->agent->modified_stats.morale, 70) << "leadership 1 × 20";
	EXPECT_FLOAT_EQ(w.them->current_relations[w.us], -85.0f) << "already hostile: 5 less";
}

TEST_F(BattleUnitDeathTest, AnUnresolvableAttackerCountsAsNone)
{
	// The reference carries an id that no unit has. The death must still go through, but without
	// credit to anyone.
	killUnit(w.state, *theirs, {&w.state, UString("BATTLEUNIT_GONE")}, true);
	EXPECT_TRUE(theirs->agent->isDead());
	EXPECT_EQ(w.battle->score.combatRating, 0);
	EXPECT_EQ(ours->agent->killCount, 0);
}

// Two whole-number divisions give the loss: q = (110 - bravery) / (100 + bonus), then q × factor /
// 500, where the factor is 100, 110 and 175 for ranks 0, 2 and 6. Both round down, so a small q
// gives no loss at all, and changing the order of the divisions would change the results.
TEST_F(BattleUnitDeathTest, MoraleLossFollowsRankBraveryAndLeadership)
{
	struct Case
	{
		int rank, bravery, bonus, expected;
	} cases[] = {
	    {6, 20, 0, 0},    // q = 90 / 100 = 0
	    {6, 10, 0, 0},    // q = 1: 175 / 500 = 0
	    {6, 20, -70, 1},  // q = 90 / 30 = 3: 525 / 500 = 1
	    {2, 10, -90, 2},  // q = 10: 1100 / 500 = 2
	    {0, 10, -95, 4},  // q = 20: 2000 / 500 = 4
	    {7, 10, -95, 0},  // no factor above rank 6
	    {6, 10, -100, 0}, // a zero divisor from data: no loss
	};
	for (const auto &c : cases)
		EXPECT_EQ(moraleLossOnDeath(c.rank, c.bravery, c.bonus), c.expected)
		    << c.rank << " " << c.bravery << " " << c.bonus;
}

// The side of the dead loses morale by the rank of the dead, under the leadership of those left:
// a commander shot dead no longer leads the side whose morale his death costs.
TEST_F(BattleUnitDeathTest, AVictimsSideLosesMoraleByTheRankOfTheDead)
{
	ours->agent->rank = Rank::Commander;
	// The rank was written straight into the agent, so the bonus stored in the battle has to be
	// recomputed by hand.
	w.battle->refreshLeadershipBonus(w.us);
	ASSERT_EQ(w.battle->leadershipBonus[w.us], 50);
	// Far below zero to make q large enough for a visible loss; the fixture's 50 would give none.
	mate->agent->modified_stats.bravery = -900;
	applyDamageDirect(w.state, *ours, 1000, false, BodyPart::Body, 0);
	ASSERT_TRUE(ours->agent->isDead());
	EXPECT_EQ(w.battle->leadershipBonus[w.us], 0);
	// This also pins the order of steps. With the dead commander's bonus of 50 still counted, q
	// would be 1010 / 150 = 6 and the loss 6 × 175 / 500 = 2, leaving 48.
	EXPECT_EQ(mate->agent->modified_stats.morale, 47) << "q = 1010 / 100 = 10: 10 × 175 / 500";
	EXPECT_EQ(theirs->agent->modified_stats.morale, 50) << "the other side is untouched";
}

TEST_F(BattleUnitDeathTest, ACollapsingUnitStopsAttackingAndDropsWhatItCarries)
{
	carry(*ours, AEquipmentType::Type::Loot);
	carry(*ours, AEquipmentType::Type::Armor);
	ours->weaponStatus = WeaponStatus::FiringBothHands;
	ours->targetingMode = BattleUnit::TargetingMode::Unit;
	ours->targetUnit = ref(theirs);
	// Sightings are entered by hand on both levels, the side's and the single unit's, so that
	// their absence at the end proves a removal.
	w.battle->visibleUnits[w.them].insert(ref(ours));
	theirs->visibleUnits.insert(ref(ours));
	dropDown(w.state, *ours);
	EXPECT_EQ(ours->weaponStatus, WeaponStatus::NotFiring);
	EXPECT_FALSE(ours->targetUnit);
	EXPECT_EQ(ours->current_body_state, BodyState::Downed);
	// Dropping is not finished when dropDown returns; the battle needs some ticks before the
	// equipment is empty.
	w.run(10);
	EXPECT_TRUE(ours->agent->equipment.empty()) << "loot at once, armour behind it";
	ASSERT_EQ(w.battle->items.size(), 2u);
	// Both come down on the floor of the unit's tile, as the battle's tick moves them.
	for (int t = 0; t < 200; t++)
		for (const auto &item : std::vector<sp<BattleItem>>(w.battle->items.begin(), w.battle->items.end()))
			updateItem(w.state, *item, 1);
	for (const auto &item : w.battle->items)
	{
		EXPECT_TRUE(item->tileObject);
		EXPECT_FALSE(item->falling);
		EXPECT_EQ(item->position, (Vec3<float>{2.5f, 2.5f, 0.0f}));
	}
	EXPECT_EQ(w.tile({2, 2, 0}).getItems().size(), 2u);
	EXPECT_FALSE(w.battle->visibleUnits[w.them].contains(ref(ours)));
	EXPECT_FALSE(theirs->visibleUnits.contains(ref(ours)));
}

} // namespace
} // namespace Vantorel
