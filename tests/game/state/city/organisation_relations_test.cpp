/*
 * Checks how organisations see each other, and what follows from it in money, treaties, takeovers,
 * guards and choice of buildings. Each test sets relations on four bare organisations, calls one
 * operation and compares the stored values, the balances and the collected events. Relations are
 * directed: the view from A to B is kept in A and may differ from the view from B to A. For
 * operations that draw, the test copies the generator, repeats the expected draw on the copy and
 * compares the two afterwards, which proves both the result and the number of draws.
 */
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/support/recorded_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

using TestSupport::RecordingHost;

// Four organisations: the player, the aliens, the government and one corporation; no relation
// stored between them at the start.
class OrganisationRelationsTest : public ::testing::Test
{
  public:
	void SetUp() override
	{
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN", "ORG_GOVERNMENT", "ORG_CORP"})
		{
			auto org = std::make_shared<Organisation>();
			org->id = id;
			state.organisations[id] = org;
		}
		state.player = UString("ORG_PLAYER");
		state.aliens = StateRef<Organisation>(&state, UString("ORG_ALIEN"));
		state.government = StateRef<Organisation>(&state, UString("ORG_GOVERNMENT"));
		state.host = &host;
	}
	// Members are destroyed in reverse order, so host goes before state. The pointer is taken back
	// here so that state does not hold a dead host while it is being destroyed.
	void TearDown() override { state.host = nullptr; }

	StateRef<Organisation> ref(const char *id) { return StateRef<Organisation>(&state, UString(id)); }
	Organisation &org(const char *id) { return *state.organisations.at(id); }
	// The stored current relation, or NaN when there is no entry.
	float stored(const char *from, const char *to)
	{
		// Reads the map directly, because getRelationTo answers 0 for a missing entry and would
		// hide the difference. NaN is not equal to any number, so an equality check on a missing
		// entry fails.
		const auto &map = org(from).current_relations;
		const auto it = map.find(ref(to));
		return it == map.end() ? std::numeric_limits<float>::quiet_NaN() : it->second;
	}

	GameState state;
	RecordingHost host;
};

TEST_F(OrganisationRelationsTest, RelationWordsFollowStrictBandBounds)
{
	using R = Organisation::Relation;
	// Pairs a value with the band it falls in. A bound belongs to the band above it: -50 is
	// already Unfriendly, -25 Neutral, 25 Friendly and 75 Allied.
	struct Case
	{
		float value;
		R expected;
	};
	const Case cases[] = {{-100.0f, R::Hostile},   {-50.5f, R::Hostile},    {-50.0f, R::Unfriendly},
	                      {-25.01f, R::Unfriendly}, {-25.0f, R::Neutral},    {24.9f, R::Neutral},
	                      {25.0f, R::Friendly},     {74.9f, R::Friendly},    {75.0f, R::Allied},
	                      {100.0f, R::Allied}};
	for (const auto &c : cases)
	{
		org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), c.value);
		EXPECT_EQ(org("ORG_CORP").getRelationTo(ref("ORG_GOVERNMENT")), c.value);
		EXPECT_EQ(org("ORG_CORP").isRelatedTo(ref("ORG_GOVERNMENT")), c.expected) << "relation " << c.value;
	}
}

TEST_F(OrganisationRelationsTest, SelfIsAlliedAndMissingIsNeutralWithoutStoring)
{
	Organisation &corp = org("ORG_CORP");
	// The relation to itself is a fixed 100 and a missing one reads as 0. Neither may be written
	// into the map, which the last check shows by finding it still empty.
	EXPECT_EQ(corp.getRelationTo(ref("ORG_CORP")), 100.0f);
	EXPECT_EQ(corp.isRelatedTo(ref("ORG_CORP")), Organisation::Relation::Allied);
	EXPECT_EQ(corp.getRelationTo(ref("ORG_ALIEN")), 0.0f);
	EXPECT_EQ(corp.isRelatedTo(ref("ORG_ALIEN")), Organisation::Relation::Neutral);
	EXPECT_TRUE(corp.current_relations.empty());
}

TEST_F(OrganisationRelationsTest, SetRelationStoresCurrentAndLongTermUnclamped)
{
	// Setting takes the value as it is, even outside -100 to 100; the limits apply to adjustments.
	// The long-term relation is written at the same time.
	org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 130.0f);
	EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), 130.0f);
	EXPECT_EQ(org("ORG_CORP").long_term_relations.at(ref("ORG_GOVERNMENT")), 130.0f);
}

TEST_F(OrganisationRelationsTest, AdjustmentIsClampedToTheRange)
{
	constexpr float inf = std::numeric_limits<float>::infinity();
	struct Case
	{
		float start, delta, expected;
	};
	// An infinite change counts as a change by the range's end: ±100.
	const Case cases[] = {{90.0f, 20.0f, 100.0f}, {-95.0f, -10.0f, -100.0f}, {10.0f, 5.0f, 15.0f},
	                      {-100.0f, inf, 0.0f},   {100.0f, -inf, 0.0f},      {30.0f, inf, 100.0f},
	                      {0.0f, 250.0f, 100.0f}};
	// Each case starts from a fresh value with propagation off. An infinite change is first cut to
	// 100 and then added, so -100 plus infinity gives 0; clamping just the sum would give 100.
	for (const auto &c : cases)
	{
		org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), c.start);
		org("ORG_CORP").adjustRelationTo(state, ref("ORG_GOVERNMENT"), c.delta, false);
		EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), c.expected) << c.start << " + " << c.delta;
	}
	// A change towards an organisation without an entry starts from 0.
	org("ORG_CORP").adjustRelationTo(state, ref("ORG_ALIEN"), -30.0f, false);
	EXPECT_EQ(stored("ORG_CORP", "ORG_ALIEN"), -30.0f);
}

TEST_F(OrganisationRelationsTest, NotANumberChangeIsLoggedAndIgnored)
{
	LogCapture log;
	// The relation must stay at 12 after the bad change. Since any later sum with NaN is NaN
	// again, letting one in would ruin the relation for good.
	org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 12.0f);
	org("ORG_CORP").adjustRelationTo(state, ref("ORG_GOVERNMENT"), std::numeric_limits<float>::quiet_NaN(), true);
	EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), 12.0f);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(OrganisationRelationsTest, InfiniteChangeRipplesFinitely)
{
	// The aliens like the corporation (weight 0.5 x 40 = 20) and see the government at 10.
	org("ORG_ALIEN").setRelationTo(ref("ORG_CORP"), 40.0f);
	org("ORG_ALIEN").setRelationTo(ref("ORG_GOVERNMENT"), 10.0f);
	org("ORG_CORP").adjustRelationTo(state, ref("ORG_GOVERNMENT"), -std::numeric_limits<float>::infinity(), true);
	EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), -100.0f);
	// The change counts as -100: 10 + 20 x (-100) / 100.
	EXPECT_FLOAT_EQ(stored("ORG_ALIEN", "ORG_GOVERNMENT"), -10.0f);
}

TEST_F(OrganisationRelationsTest, ThirdPartiesFollowTheirAttitudeToTheActor)
{
	struct Case
	{
		// The aliens are the third party, the corporation acts and the government is the other
		// side. The third party's weight is half its view of the actor, halved once more when that
		// view is negative. Its own view then moves by weight x delta / 100. A result that would
		// reach 100 or -100 is dropped and the old value kept: 88 + 50 x 24 / 100 = 100 leaves 88.
		float thirdToActor, thirdToOther, delta, expected;
	};
	const Case cases[] = {
	    {60.0f, 10.0f, 40.0f, 22.0f},   // weight 30: 10 + 30 x 40 / 100
	    {-40.0f, 10.0f, 40.0f, 6.0f},   // weight -40 x 0.5 x 0.5 = -10: 10 - 4
	    {100.0f, 88.0f, 24.0f, 88.0f},  // would reach exactly 100: kept
	    {100.0f, -88.0f, -24.0f, -88.0f}, // would reach exactly -100: kept
	    {0.0f, 30.0f, 50.0f, 30.0f},    // indifferent: unchanged
	};
	for (const auto &c : cases)
	{
		org("ORG_ALIEN").setRelationTo(ref("ORG_CORP"), c.thirdToActor);
		org("ORG_ALIEN").setRelationTo(ref("ORG_GOVERNMENT"), c.thirdToOther);
		// The player gets a strong view of the actor on purpose. If the player took part, the
		// first case would move 33 to 33 + 30 x 40 / 100 = 45.
		org("ORG_PLAYER").setRelationTo(ref("ORG_CORP"), 60.0f);
		org("ORG_PLAYER").setRelationTo(ref("ORG_GOVERNMENT"), 33.0f);
		// Starting from 0 makes the actor's own new view equal to the delta.
		org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 0.0f);
		org("ORG_CORP").adjustRelationTo(state, ref("ORG_GOVERNMENT"), c.delta, true);
		EXPECT_EQ(stored("ORG_ALIEN", "ORG_GOVERNMENT"), c.expected) << c.thirdToActor << "/" << c.thirdToOther;
		// The player does not take part, and the actor's own view is the plain change.
		EXPECT_EQ(stored("ORG_PLAYER", "ORG_GOVERNMENT"), 33.0f);
		EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), c.delta);
	}
}

TEST_F(OrganisationRelationsTest, WithoutPropagationOrDuringABattleThirdPartiesStay)
{
	org("ORG_ALIEN").setRelationTo(ref("ORG_CORP"), 60.0f);
	org("ORG_ALIEN").setRelationTo(ref("ORG_GOVERNMENT"), 10.0f);
	org("ORG_CORP").adjustRelationTo(state, ref("ORG_GOVERNMENT"), 40.0f, false);
	EXPECT_EQ(stored("ORG_ALIEN", "ORG_GOVERNMENT"), 10.0f);

	// A current battle stops the spreading even when it is asked for. The actor's own view still
	// changes, from 40 to 60.
	state.current_battle = std::make_shared<Battle>();
	org("ORG_CORP").adjustRelationTo(state, ref("ORG_GOVERNMENT"), 20.0f, true);
	state.current_battle.reset();
	EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), 60.0f);
	EXPECT_EQ(stored("ORG_ALIEN", "ORG_GOVERNMENT"), 10.0f);
}

TEST_F(OrganisationRelationsTest, ChangesTouchingThePlayerMirrorEveryonesViewOfThePlayer)
{
	// The starting views are chosen to differ from the result: the player and the aliens like each
	// other, and the player's 70 for the government does not match the government's -20.
	org("ORG_PLAYER").setRelationTo(ref("ORG_ALIEN"), 50.0f);
	org("ORG_ALIEN").setRelationTo(ref("ORG_PLAYER"), 50.0f);
	org("ORG_PLAYER").setRelationTo(ref("ORG_GOVERNMENT"), 70.0f);
	org("ORG_GOVERNMENT").setRelationTo(ref("ORG_PLAYER"), -20.0f);
	// A friendly change still sets the player and the aliens against each other.
	org("ORG_CORP").adjustRelationTo(state, ref("ORG_PLAYER"), 30.0f, false);
	EXPECT_EQ(stored("ORG_CORP", "ORG_PLAYER"), 30.0f);
	EXPECT_EQ(stored("ORG_ALIEN", "ORG_PLAYER"), -100.0f);
	EXPECT_EQ(stored("ORG_PLAYER", "ORG_ALIEN"), -100.0f);
	EXPECT_EQ(stored("ORG_PLAYER", "ORG_CORP"), 30.0f);
	// The player's view is a copy of what the other side thinks of the player, so the 70 is
	// replaced by -20. This happens to the government although the change was between the
	// corporation and the player.
	EXPECT_EQ(stored("ORG_PLAYER", "ORG_GOVERNMENT"), -20.0f);

	// The player acting on someone mirrors back as well.
	org("ORG_PLAYER").adjustRelationTo(state, ref("ORG_GOVERNMENT"), 90.0f, false);
	EXPECT_EQ(stored("ORG_PLAYER", "ORG_GOVERNMENT"), -20.0f);
}

TEST_F(OrganisationRelationsTest, BribePriceByBandDifficultyAndWealth)
{
	struct Case
	{
		// The price is 3000 x difficulty + gap x (difficulty + 1) x wealth + 5000. The gap is the
		// distance to the next band, cut to a whole number and at least 1. Wealth is the bribed
		// organisation's balance in thousands, held between 1 and 400. For -60 at difficulty 2
		// with 50000: 6000 + 10 x 3 x 50 + 5000 = 12500.
		float relation;
		int difficulty, balance, expected;
	};
	const Case cases[] = {
	    {80.0f, 2, 50000, 0},          // allied: nothing to buy
	    {75.0f, 0, 0, 0},              // allied at the bound
	    {-60.0f, 2, 50000, 12500},     // 6000 + 10 x 3 x 50 + 5000
	    {-30.0f, 0, 500, 5005},        // wealth below 1000 counts as 1; gap 5
	    {24.5f, 4, 1000000, 19000},    // wealth capped at 400; gap 0.5 truncates to 0, raised to 1
	    {0.0f, 1, -5000, 8050},        // debts count as 1; 3000 + 25 x 2 + 5000
	    {74.0f, 3, 120000, 14480},     // 9000 + 1 x 4 x 120 + 5000
	    {-50.0f, 0, 3000, 5075},       // -50 belongs to the band up to -25: gap 25 x 3
	    {-std::numeric_limits<float>::infinity(), 0, 1000, 5050}, // a damaged value counts as -100
	};
	for (const auto &c : cases)
	{
		state.difficulty = c.difficulty;
		org("ORG_CORP").balance = c.balance;
		org("ORG_CORP").setRelationTo(ref("ORG_PLAYER"), c.relation);
		EXPECT_EQ(org("ORG_CORP").costOfBribeBy(state, ref("ORG_PLAYER")), c.expected) << "relation " << c.relation;
	}
}

TEST_F(OrganisationRelationsTest, BribeOutcomes)
{
	// At this difficulty, and with the balance and relation set below, the price is 12500, the
	// same as in the price table.
	state.difficulty = 2;
	Organisation &corp = org("ORG_CORP");
	Organisation &player = org("ORG_PLAYER");
	corp.balance = 50000;
	corp.setRelationTo(ref("ORG_PLAYER"), -60.0f);
	struct Case
	{
		int playerBalance, amount;
	};
	// Refused: below the price of 12500, nothing offered, more than the briber has.
	for (const Case c : {Case{20000, 12499}, Case{20000, 0}, Case{20000, -13000}, Case{12499, 12500}})
	{
		// A refused bribe must leave both balances and the relation as they were. The last case
		// offers enough, but the briber is one short of the amount.
		player.balance = c.playerBalance;
		EXPECT_FALSE(corp.bribedBy(state, ref("ORG_PLAYER"), c.amount)) << c.amount;
		EXPECT_EQ(corp.balance, 50000);
		EXPECT_EQ(player.balance, c.playerBalance);
		EXPECT_EQ(corp.getRelationTo(ref("ORG_PLAYER")), -60.0f);
	}
	// Accepted at exactly the price, with exactly the briber's funds.
	player.balance = 12500;
	EXPECT_TRUE(corp.bribedBy(state, ref("ORG_PLAYER"), 12500));
	EXPECT_EQ(corp.balance, 62500);
	EXPECT_EQ(player.balance, 0);
	// The bribe lifts the relation from -60 exactly to the bound of the next band. The briber pays
	// the amount, the bribed organisation receives it, and the player's own view is mirrored to
	// the same value.
	EXPECT_EQ(corp.getRelationTo(ref("ORG_PLAYER")), -50.0f);
	EXPECT_EQ(corp.isRelatedTo(ref("ORG_PLAYER")), Organisation::Relation::Unfriendly);
	EXPECT_EQ(stored("ORG_PLAYER", "ORG_CORP"), -50.0f);

	// A damaged relation of minus infinity is bought up to -50 like -100 would be.
	corp.setRelationTo(ref("ORG_PLAYER"), -std::numeric_limits<float>::infinity());
	// Counting the relation as -100 gives a price a little above 20000 at the present wealth, so
	// the offer covers it easily.
	player.balance = 1000000;
	EXPECT_TRUE(corp.bribedBy(state, ref("ORG_PLAYER"), 1000000));
	EXPECT_EQ(corp.getRelationTo(ref("ORG_PLAYER")), -50.0f);

	// At 80 there is no band left to buy.
	corp.setRelationTo(ref("ORG_PLAYER"), 80.0f);
	player.balance = 1000000;
	// The price for an ally is 0, which means there is nothing to sell and not that the bribe is
	// free. The offer is refused and the money stays.
	EXPECT_FALSE(corp.bribedBy(state, ref("ORG_PLAYER"), 1000000));
	EXPECT_EQ(corp.getRelationTo(ref("ORG_PLAYER")), 80.0f);
	EXPECT_EQ(player.balance, 1000000);
}

TEST_F(OrganisationRelationsTest, RiftOfferIsOneDrawOverAFixedPart)
{
	state.difficulty = 1;
	org("ORG_CORP").balance = 10000; // wealth 10
	struct Case
	{
		float relation;
		// Here d is the difficulty, k the wealth and m half of the negative relation cut to a
		// whole number, at least 1. For -61: 2 x (10 x 30 + 1000) = 2600.
		int fixed; // (d + 1) x (k x m + 1000)
	};
	const Case cases[] = {
	    {25.0f, 2020},   // not above 25: m = 1
	    {0.0f, 2020},    // m = 1
	    {-61.0f, 2600},  // -61 / 2 = -30: m = 30
	    {-1.0f, 2020},   // -1 / 2 truncates to 0: m = 1
	    {-100.0f, 3000}, // m = 50
	};
	for (const auto &c : cases)
	{
		for (uint64_t seed : {1u, 7u, 99u})
		{
			state.rng.seed(seed);
			// The copy is taken after seeding and before the call, so it repeats the one draw from
			// 0 to 6000. If the method drew twice or not at all, the final comparison would fail.
			Xorshift128Plus copy = state.rng;
			org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), c.relation);
			const int offer = org("ORG_CORP").diplomaticRiftOffer(state, ref("ORG_GOVERNMENT"));
			EXPECT_EQ(offer, randBoundsInclusive<int32_t>(copy, 0, 6000) + c.fixed) << c.relation;
			EXPECT_EQ(state.rng, copy);
		}
	}
	// Above 25 nothing is asked and nothing drawn.
	org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 25.5f);
	// Exactly 25 still gets an offer in the table above; 25.5 is over the limit and the answer is
	// 0.
	const Xorshift128Plus before = state.rng;
	EXPECT_EQ(org("ORG_CORP").diplomaticRiftOffer(state, ref("ORG_GOVERNMENT")), 0);
	EXPECT_EQ(state.rng, before);
}

TEST_F(OrganisationRelationsTest, TreatiesSetBothSidesAndMoveTheMoney)
{
	struct Case
	{
		// Without an alliance a view above 0 gains 25, up to 100, and any other view becomes 0.
		// The other side gets the same new value unless its own is already higher: 30 becomes 55,
		// while the other's 70 stays.
		float current, othersView;
		bool alliance;
		float expected, expectedOthersView;
	};
	const Case cases[] = {
	    {90.0f, 10.0f, false, 100.0f, 100.0f}, // capped at 100
	    {-80.0f, -80.0f, true, 100.0f, 100.0f}, // an alliance always sets 100
	    {-10.0f, -40.0f, false, 0.0f, 0.0f},
	    {30.0f, 70.0f, false, 55.0f, 70.0f}, // the other side keeps a better view
	    {0.0f, 5.0f, false, 0.0f, 5.0f},      // 0 is not above 0
	};
	for (const auto &c : cases)
	{
		org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), c.current);
		org("ORG_GOVERNMENT").setRelationTo(ref("ORG_CORP"), c.othersView);
		// Both start each case with 1000, so the payment can be read off: the organisation that
		// signs receives 300 and its partner pays it.
		org("ORG_CORP").balance = 1000;
		org("ORG_GOVERNMENT").balance = 1000;
		org("ORG_CORP").signTreatyWith(state, ref("ORG_GOVERNMENT"), 300, c.alliance);
		EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), c.expected) << c.current;
		EXPECT_EQ(org("ORG_CORP").long_term_relations.at(ref("ORG_GOVERNMENT")), c.expected);
		EXPECT_EQ(stored("ORG_GOVERNMENT", "ORG_CORP"), c.expectedOthersView);
		// The long-term relation must follow the current one on both sides.
		EXPECT_EQ(org("ORG_GOVERNMENT").long_term_relations.at(ref("ORG_CORP")), c.expectedOthersView);
		EXPECT_EQ(org("ORG_CORP").balance, 1300);
		EXPECT_EQ(org("ORG_GOVERNMENT").balance, 700);
	}
}

TEST_F(OrganisationRelationsTest, TreatyWithoutPaymentOrAllianceDoesNothing)
{
	org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 30.0f);
	for (int amount : {0, -500})
	{
		org("ORG_CORP").signTreatyWith(state, ref("ORG_GOVERNMENT"), amount, false);
		EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), 30.0f);
		// The government had no entry to begin with, so an empty map shows that a treaty without
		// payment did not even store an unchanged view.
		EXPECT_TRUE(org("ORG_GOVERNMENT").current_relations.empty());
		EXPECT_EQ(org("ORG_CORP").balance, 0);
	}
	// An alliance needs no payment.
	org("ORG_CORP").signTreatyWith(state, ref("ORG_GOVERNMENT"), 0, true);
	EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), 100.0f);
}

TEST_F(OrganisationRelationsTest, ForcedTakeOverTurnsTheOrganisationAndRaisesTheEvent)
{
	// An organisation already taken over is friendly to the next one: the two end at 90 towards
	// each other. The aliens get 100 and the player -100, in both directions.
	org("ORG_GOVERNMENT").takenOver = true;
	Organisation &corp = org("ORG_CORP");
	// A good relation with the player is set first, so the test shows that it is overwritten and
	// not merely lowered.
	corp.setRelationTo(ref("ORG_PLAYER"), 60.0f);
	const Xorshift128Plus before = state.rng;
	corp.takeOver(state, true);
	EXPECT_EQ(state.rng, before); // forced: no draw
	EXPECT_TRUE(corp.takenOver);
	EXPECT_TRUE(corp.militarized);
	// The value ends at 200, the level at which an unforced takeover is certain.
	EXPECT_EQ(corp.infiltrationValue, 200);
	EXPECT_EQ(stored("ORG_CORP", "ORG_PLAYER"), -100.0f);
	EXPECT_EQ(stored("ORG_PLAYER", "ORG_CORP"), -100.0f);
	EXPECT_EQ(stored("ORG_CORP", "ORG_ALIEN"), 100.0f);
	EXPECT_EQ(stored("ORG_ALIEN", "ORG_CORP"), 100.0f);
	EXPECT_EQ(stored("ORG_CORP", "ORG_GOVERNMENT"), 90.0f);
	EXPECT_EQ(stored("ORG_GOVERNMENT", "ORG_CORP"), 90.0f);
	EXPECT_EQ(corp.long_term_relations.at(ref("ORG_GOVERNMENT")), 90.0f);
	ASSERT_EQ(host.events.size(), 1u);
	EXPECT_EQ(host.events[0]->gameEventType, GameEventType::AlienTakeover);
	// The type alone does not say who was taken over. The cast checks that the event is of the
	// kind that carries the organisation.
	auto *event = dynamic_cast<GameOrganisationEvent *>(host.events[0].get());
	ASSERT_NE(event, nullptr);
	EXPECT_EQ(event->organisation.id, "ORG_CORP");
}

TEST_F(OrganisationRelationsTest, TakeOverChanceIsInfiltrationOverTwoHundred)
{
	for (int infiltration : {0, 1, 100, 199, 200})
	{
		for (uint64_t seed = 0; seed < 20; ++seed)
		{
			// A successful takeover changes both the flag and the infiltration value, so they are
			// set again for each seed, and the events are cleared.
			org("ORG_CORP").takenOver = false;
			org("ORG_CORP").infiltrationValue = infiltration;
			host.events.clear();
			state.rng.seed(seed);
			Xorshift128Plus copy = state.rng;
			// The draw runs from 0 to 199 and must be below the infiltration. At 0 that cannot
			// happen, at 200 it must, and at 199 a draw of 199 is the one that fails.
			const bool expected = randBoundsExclusive<int32_t>(copy, 0, 200) < infiltration;
			org("ORG_CORP").takeOver(state, false);
			EXPECT_EQ(org("ORG_CORP").takenOver, expected) << infiltration << " seed " << seed;
			EXPECT_EQ(host.events.size(), expected ? 1u : 0u);
			// One draw is made whether or not the takeover succeeds.
			EXPECT_EQ(state.rng, copy);
			if (infiltration == 0)
			{
				EXPECT_FALSE(expected);
			}
			if (infiltration == 200)
			{
				EXPECT_TRUE(expected);
			}
		}
	}
}

TEST_F(OrganisationRelationsTest, DailyRelationReportsTheChangeSinceTheLastSnapshot)
{
	Organisation &corp = org("ORG_CORP");
	corp.setRelationTo(ref("ORG_PLAYER"), 10.0f);
	corp.setRelationTo(ref("ORG_GOVERNMENT"), 5.0f);
	// Without an earlier snapshot the old value counts as 0, so the whole 10 is reported. The call
	// then copies all relations into the snapshot and not just the one asked for.
	EXPECT_EQ(corp.computeDailyRelation(ref("ORG_PLAYER")), 10.0f);
	EXPECT_EQ(corp.previous_relations.at(ref("ORG_PLAYER")), 10.0f);
	EXPECT_EQ(corp.previous_relations.at(ref("ORG_GOVERNMENT")), 5.0f);

	corp.setRelationTo(ref("ORG_PLAYER"), 4.0f);
	corp.setRelationTo(ref("ORG_GOVERNMENT"), 9.0f);
	// The change is 4 - 10 = -6. This call also records the government's 9, so its rise from 5 can
	// no longer be reported. Code that wants the change towards several organisations has to allow
	// for that.
	EXPECT_EQ(corp.computeDailyRelation(ref("ORG_PLAYER")), -6.0f);
	// No entry towards the aliens: 0, and the snapshot still moves on.
	corp.setRelationTo(ref("ORG_GOVERNMENT"), 20.0f);
	EXPECT_EQ(corp.computeDailyRelation(ref("ORG_ALIEN")), 0.0f);
	EXPECT_EQ(corp.previous_relations.at(ref("ORG_GOVERNMENT")), 20.0f);
	EXPECT_EQ(corp.previous_relations.count(ref("ORG_ALIEN")), 0u);
	// The question about the aliens renewed the snapshot for the player as well, so nothing has
	// changed since then.
	EXPECT_EQ(corp.computeDailyRelation(ref("ORG_PLAYER")), 0.0f);
}

TEST_F(OrganisationRelationsTest, GuardCountStaysInItsRangeAndUnderTwenty)
{
	struct Case
	{
		// The limits fit a range from three quarters to five quarters of the average, cut to whole
		// numbers: 8 gives 6 to 10, and 1 gives 0 to 1. For 40 both ends lie above 20 and are cut
		// to it. Zero and negative averages give no guards.
		int average, low, high;
	};
	const Case cases[] = {{40, 20, 20}, {1, 0, 1}, {8, 6, 10}, {0, 0, 0}, {-4, 0, 0}};
	for (const auto &c : cases)
	{
		org("ORG_CORP").average_guards = c.average;
		std::set<int> seen;
		for (uint64_t seed = 0; seed < 64; ++seed)
		{
			state.rng.seed(seed);
			const int guards = org("ORG_CORP").getGuardCount(state);
			EXPECT_GE(guards, c.low) << c.average;
			EXPECT_LE(guards, c.high) << c.average;
			seen.insert(guards);
		}
		// The set is sorted, so its first and last elements are the smallest and largest counts
		// drawn. Both ends of the range must really occur, not just hold as limits.
		EXPECT_EQ(*seen.begin(), c.low) << c.average;
		EXPECT_EQ(*seen.rbegin(), c.high) << c.average;
	}
}

TEST_F(OrganisationRelationsTest, RandomBuildingIsPickedAmongThoseInTheCity)
{
	// The building in CITY_B stands between those of CITY_A in the list, so a draw over the
	// unfiltered list would pick wrongly.
	const std::pair<const char *, const char *> placed[] = {{"BUILDING_1", "CITY_A"},
	                                                         {"BUILDING_2", "CITY_B"},
	                                                         {"BUILDING_3", "CITY_A"},
	                                                         {"BUILDING_4", "CITY_A"}};
	for (const char *cityId : {"CITY_A", "CITY_B", "CITY_C"})
		state.cities[cityId] = std::make_shared<City>();
	for (const auto &[buildingId, cityId] : placed)
	{
		auto building = std::make_shared<Building>();
		building->city = StateRef<City>(&state, UString(cityId));
		building->owner = ref("ORG_CORP");
		state.buildings[buildingId] = building;
		// The building is entered twice: the state's map makes the reference resolve, and the
		// owner's list is the one the pick goes through.
		org("ORG_CORP").buildings.emplace_back(&state, UString(buildingId));
	}
	const auto city = [&](const char *id) { return StateRef<City>(&state, UString(id)); };
	Organisation &corp = org("ORG_CORP");

	// A single building is taken without a draw; a city without any gives nothing.
	Xorshift128Plus before = state.rng;
	EXPECT_EQ(corp.getRandomBuildingInCity(state, city("CITY_B")).id, "BUILDING_2");
	EXPECT_FALSE(corp.getRandomBuildingInCity(state, city("CITY_C")));
	EXPECT_TRUE(corp.getRandomBuildingInCity(state, city("CITY_C")).id.empty());
	EXPECT_EQ(state.rng, before);

	// The buildings of CITY_A in the order they were added. The drawn number, 0 to 2, is an index
	// into this filtered list, so the order has to be kept for a seed to give the same building.
	const char *inA[] = {"BUILDING_1", "BUILDING_3", "BUILDING_4"};
	std::set<UString> seen;
	for (uint64_t seed = 0; seed < 32; ++seed)
	{
		state.rng.seed(seed);
		Xorshift128Plus copy = state.rng;
		const UString expected = inA[randBoundsExclusive<int32_t>(copy, 0, 3)];
		const UString picked = corp.getRandomBuildingInCity(state, city("CITY_A")).id;
		EXPECT_EQ(picked, expected) << "seed " << seed;
		EXPECT_EQ(state.rng, copy);
		seen.insert(picked);
	}
	// All three have to turn up over the 32 seeds, which shows that neither end of the list is
	// left out.
	EXPECT_EQ(seen.size(), 3u);
}

} // namespace
} // namespace Vantorel
