// The fixed tables of the battle code and the unit AI against their stated values.
#include "game/state/battle/ai/aidecisioncandidate.h"
#include "game/state/battle/battlestatictables.h"
#include "game/state/battle/battleunit.h"
#include "game/state/tilemap/tilemap.h"
#include <gtest/gtest.h>
#include <limits>

using namespace Vantorel;

TEST(BattleStaticTables, FacingsOffsetsAndStepsAgree)
{
	struct Row
	{
		int facing;
		Vec2<int> offset;
	};
	// Facing 0 is {0, −1} and the numbers run clockwise from there with y pointing south, so even
	// numbers are straight steps and odd ones diagonals.
	const Row rows[] = {{0, {0, -1}}, {1, {1, -1}}, {2, {1, 0}},  {3, {1, 1}},
	                    {4, {0, 1}},  {5, {-1, 1}}, {6, {-1, 0}}, {7, {-1, -1}}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.facing);
		EXPECT_EQ(battleFacingOffsets[row.facing], row.offset);
		EXPECT_EQ(BattleUnitMission::facingDirections()[row.facing], row.offset);
		// The lookup in the other direction must undo the table: {1, 1} gives 3 and facing 3 gives
		// {1, 1}.
		EXPECT_EQ(BattleUnitMission::facingIndex(row.offset), row.facing);
		// The float steps are the same offsets with no height. Diagonals are not shortened to
		// length 1.
		EXPECT_EQ(battlePlanarStepVectors[row.facing],
		          (Vec3<float>{static_cast<float>(row.offset.x), static_cast<float>(row.offset.y), 0.0f}));
	}
}

TEST(BattleStaticTables, KeyListsAndBodyStateSets)
{
	EXPECT_EQ(battleDescendingKeys, (std::array<int, 4>{3, 2, 1, 0}));
	EXPECT_EQ(battleViewKeys, (std::array<int, 5>{0, 1, 2, 3, 4}));
	EXPECT_EQ(stanceBodyStates(), (std::set<BodyState>{BodyState::Standing, BodyState::Flying,
	                                                   BodyState::Kneeling, BodyState::Prone}));
	EXPECT_EQ(downedBodyStates(), std::set<BodyState>{BodyState::Downed});
	// The number itself is pinned along with the name, so reordering the enumeration fails here.
	EXPECT_EQ(static_cast<int>(*downedBodyStates().begin()), 6);
	// The same object on every call.
	EXPECT_EQ(&stanceBodyStates(), &stanceBodyStates());
}

TEST(BattleStaticTables, BattleLayerMapHoldsEveryBattleTypeInOneLayer)
{
	const auto layers = battleLayerMap();
	ASSERT_EQ(layers.size(), 1u);
	std::set<int> codes;
	// Gathering the codes in a set checks which types are present, not their order within the
	// layer.
	for (const auto type : layers[0])
		codes.insert(static_cast<int>(type));
	// Codes 8 and 9 are absent here and appear in the city's first layer instead.
	EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11}));
}

TEST(BattleStaticTables, CityLayerMapHoldsTwoLayers)
{
	const auto layers = cityLayerMap();
	ASSERT_EQ(layers.size(), 2u);
	std::set<int> first, second;
	for (const auto type : layers[0])
		first.insert(static_cast<int>(type));
	for (const auto type : layers[1])
		second.insert(static_cast<int>(type));
	EXPECT_EQ(first, (std::set<int>{8, 9, 10}));
	// Codes 4, 7 and 10 occur in both the battle and the city map, so the two maps overlap.
	EXPECT_EQ(second, (std::set<int>{4, 7}));
}

TEST(BattleStaticTables, EmptyCandidateLosesToAnyRealOne)
{
	const AIDecisionCandidate &empty = emptyAIDecisionCandidate();
	EXPECT_EQ(empty.decision.action, nullptr);
	EXPECT_EQ(empty.decision.movement, nullptr);
	// The written constant and the type's lowest value have to be the same float, not just close.
	// It is the most negative finite value, unlike min(), which is the smallest positive normal
	// one.
	EXPECT_EQ(empty.priority, -3.4028235e38f);
	EXPECT_EQ(empty.priority, std::numeric_limits<float>::lowest());
	EXPECT_EQ(empty.reThinkDelay, 0u);
	AIDecisionCandidate real;
	real.priority = 0.0f;
	EXPECT_LT(empty.priority, real.priority);
	// A copy starts a decision function's result; the shared record stays as it was.
	AIDecisionCandidate copy = empty;
	// Had the copy been a reference, this write would have changed the shared record and each
	// later comparison with it.
	copy.priority = 5.0f;
	EXPECT_EQ(emptyAIDecisionCandidate().priority, std::numeric_limits<float>::lowest());
}
