/*
 * Checks how a base's starting rooms are arranged on an 8 x 8 corridor grid, by hand, by search
 * and at random. The layout tests put the wanted rooms into the game state, build a layout from it
 * and follow its occupancy mask, remaining counts and placements through adding, removing and
 * searching. The random tests copy the game's generator state into a reference generator before
 * placing a room, so that the chosen cell and the draws made can be predicted. The last tests run
 * a base's whole start, where the search steps in after a hundred failed random attempts.
 */
#include "game/state/city/startingbaselayout.h"
#include "game/state/city/base_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BaseWorld;
using TestSupport::LogCapture;
using Placements = std::vector<StartingBaseLayout::Placement>;

const std::vector<std::string> fullGrid(8, "########");

// The layout of the world's building with the given initial facilities.
StartingBaseLayout layoutOf(BaseWorld &world, std::map<UString, unsigned int> initial)
{
	// The wanted rooms must be in the state before the layout is built, because the constructor
	// takes them from there and has no parameter for them.
	world.state->initial_facilities = std::move(initial);
	return StartingBaseLayout(*world.state, *world.layout);
}

TEST(StartingBaseLayoutTest, WithoutInitialFacilitiesTheLayoutIsCompleteAtOnce)
{
	BaseWorld world;
	auto layout = layoutOf(world, {});
	EXPECT_TRUE(layout.isValid());
	EXPECT_TRUE(layout.isComplete());
	EXPECT_EQ(layout.getLiftMask(), 1u);
	EXPECT_TRUE(layout.autoPlace());
	EXPECT_TRUE(layout.getPlacements().empty());
}

TEST(StartingBaseLayoutTest, SetUpProblemsLeaveTheLayoutInvalid)
{
	struct Case
	{
		const char *what;
		std::vector<std::string> corridors;
		Vec2<int> lift;
		bool liftFixed;
		std::map<UString, unsigned int> initial;
		LogLevel level;
		std::string message;
	};
	const Case cases[] = {
	    {"lift off the corridors", {"........", "########"}, {0, 0}, true, {}, LogLevel::Error,
	     "Invalid starting base access lift at"},
	    {"lift not fixed", fullGrid, {0, 0}, false, {}, LogLevel::Error, "Invalid starting base access lift at"},
	    {"unknown type", fullGrid, {0, 0}, true, {{"FACILITYTYPE_NONE", 1}}, LogLevel::Error,
	     "Invalid starting facility type FACILITYTYPE_NONE"},
	    {"a second lift", fullGrid, {0, 0}, true, {{"FACILITYTYPE_ACCESS_LIFT", 1}}, LogLevel::Error,
	     "Invalid starting facility type FACILITYTYPE_ACCESS_LIFT"},
	    {"size 9", fullGrid, {0, 0}, true, {{"FACILITYTYPE_HUGE", 1}}, LogLevel::Error,
	     "Invalid starting facility type FACILITYTYPE_HUGE"},
	    // 63 free cells hold the area of 15 squares of 2 x 2, not 16.
	    {"too much area", fullGrid, {0, 0}, true, {{"FACILITYTYPE_WORKSHOP", 16}}, LogLevel::Warning,
	     "Starting facility FACILITYTYPE_WORKSHOP exceeds available base area"},
	    // Rooms are taken in identifier order: the quarters leave 59 cells, 14 squares' worth.
	    {"too much area together", fullGrid, {0, 0}, true,
	     {{"FACILITYTYPE_WORKSHOP", 15}, {"FACILITYTYPE_QUARTERS", 4}}, LogLevel::Warning,
	     "Starting facility FACILITYTYPE_WORKSHOP exceeds available base area"},
	};
	for (const auto &c : cases)
	{
		BaseWorld world;
		world.addType("FACILITYTYPE_HUGE", FacilityType::Capacity::Nothing, 0, 9, 0, 0);
		world.setCorridors(c.corridors);
		world.layout->baseLift = c.lift;
		world.state->facility_types["FACILITYTYPE_ACCESS_LIFT"]->fixed = c.liftFixed;
		LogCapture log;
		auto layout = layoutOf(world, c.initial);
		EXPECT_FALSE(layout.isValid()) << c.what;
		EXPECT_FALSE(layout.isComplete()) << c.what;
		// On the full grid the 2 x 2 square at (4, 4) is free, so in the cases that ask for
		// workshops it is the invalid state that refuses the room, not the cell.
		EXPECT_FALSE(layout.canAdd("FACILITYTYPE_WORKSHOP", {4, 4})) << c.what;
		EXPECT_FALSE(layout.autoPlace()) << c.what;
		EXPECT_TRUE(log.contains(c.level, c.message)) << c.what;
	}
}

TEST(StartingBaseLayoutTest, PlacingByHandFollowsTheCountsTheCorridorsAndTheOtherRooms)
{
	BaseWorld world;
	world.setCorridors({"#####...", "#####...", "########", "########"});
	auto layout = layoutOf(world, {{"FACILITYTYPE_WORKSHOP", 1}, {"FACILITYTYPE_QUARTERS", 2}});
	ASSERT_TRUE(layout.isValid());
	struct Step
	{
		const char *type;
		Vec2<int> cell;
		bool added;
	};
	// The order matters: each step meets the rooms placed by the earlier ones, and a refused step
	// must change nothing. The workshop at (1, 0) covers x 1 to 2 and y 0 to 1, so its far corner
	// (2, 1) is taken as well.
	const Step steps[] = {
	    {"FACILITYTYPE_WORKSHOP", {0, 0}, false}, // on the lift
	    {"FACILITYTYPE_WORKSHOP", {4, 0}, false}, // off the corridors at (5, 0)
	    {"FACILITYTYPE_WORKSHOP", {1, 0}, true},
	    {"FACILITYTYPE_WORKSHOP", {3, 2}, false}, // none left
	    {"FACILITYTYPE_QUARTERS", {2, 1}, false}, // on the workshop
	    {"FACILITYTYPE_QUARTERS", {3, 0}, true},
	    {"FACILITYTYPE_STORES", {4, 0}, false}, // not a room of this layout
	    {"FACILITYTYPE_QUARTERS", {7, 3}, true},
	    {"FACILITYTYPE_QUARTERS", {6, 3}, false}, // none left
	};
	for (const auto &step : steps)
	{
		const std::string label = std::string{step.type} + " at " + std::to_string(step.cell.x) + "," +
		                          std::to_string(step.cell.y);
		// canAdd is asked first, because a successful add uses up the count and the cells, and the
		// same question would then get the opposite answer.
		EXPECT_EQ(layout.canAdd(step.type, step.cell), step.added) << label;
		EXPECT_EQ(layout.add(step.type, step.cell), step.added) << label;
	}
	EXPECT_TRUE(layout.isComplete());
	EXPECT_EQ(layout.getOccupied(), StartingBaseLayout::footprintMask({0, 0}, 1) |
	                                    StartingBaseLayout::footprintMask({1, 0}, 2) |
	                                    StartingBaseLayout::footprintMask({3, 0}, 1) |
	                                    StartingBaseLayout::footprintMask({7, 3}, 1));

	EXPECT_EQ(layout.remove({0, 0}), "") << "the lift";
	EXPECT_EQ(layout.remove({6, 2}), "") << "an empty cell";
	// A room is also found by a cell other than its corner: the workshop was added at (1, 0) and
	// is taken out through (2, 1).
	EXPECT_EQ(layout.remove({2, 1}), "FACILITYTYPE_WORKSHOP");
	EXPECT_FALSE(layout.isComplete());
	EXPECT_EQ(layout.getRemaining().at("FACILITYTYPE_WORKSHOP"), 1);
	EXPECT_EQ(layout.getPlacements(),
	          (Placements{{"FACILITYTYPE_QUARTERS", {3, 0}}, {"FACILITYTYPE_QUARTERS", {7, 3}}}));
	EXPECT_TRUE(layout.add("FACILITYTYPE_WORKSHOP", {3, 2}));
	EXPECT_TRUE(layout.isComplete());

	// Clearing restores the initial counts, two quarters and one workshop, and leaves the lift's
	// bit set, because the lift is not one of the placements.
	layout.clear();
	EXPECT_TRUE(layout.getPlacements().empty());
	EXPECT_EQ(layout.getOccupied(), layout.getLiftMask());
	EXPECT_EQ(layout.getRemaining().at("FACILITYTYPE_QUARTERS"), 2);
	EXPECT_EQ(layout.getRemaining().at("FACILITYTYPE_WORKSHOP"), 1);
}

TEST(StartingBaseLayoutTest, FootprintMasksSetOneBitPerCell)
{
	EXPECT_EQ(StartingBaseLayout::footprintMask({0, 0}, 1), 1u);
	// Cell (x, y) is bit y * 8 + x, so the 2 x 2 room at (1, 0) sets bits 1 and 2 for row 0 and
	// bits 9 and 10 for row 1.
	EXPECT_EQ(StartingBaseLayout::footprintMask({1, 0}, 2), (1u << 1) | (1u << 2) | (1u << 9) | (1u << 10));
	// The last cell is bit 7 * 8 + 7 = 63, so the shifted value must be 64 bits wide; shifting a
	// 32-bit one that far is undefined.
	EXPECT_EQ(StartingBaseLayout::footprintMask({7, 7}, 1), uint64_t{1} << 63);
	EXPECT_EQ(StartingBaseLayout::footprintMask({0, 0}, 8), ~uint64_t{0});
	EXPECT_EQ(StartingBaseLayout::footprintMask({3, 3}, 0), 0u);
	EXPECT_EQ(StartingBaseLayout::footprintMask({3, 3}, -2), 0u);
}

TEST(StartingBaseLayoutTest, AutomaticPlacementTakesTheFirstFreeCellsLargestRoomsFirst)
{
	BaseWorld world;
	auto layout = layoutOf(world, {{"FACILITYTYPE_QUARTERS", 2}, {"FACILITYTYPE_WORKSHOP", 2}});
	ASSERT_TRUE(layout.add("FACILITYTYPE_QUARTERS", {5, 5}));
	ASSERT_TRUE(layout.autoPlace());
	EXPECT_TRUE(layout.isComplete());
	// Size goes before identifier order here: the workshops are placed first although QUARTERS
	// sorts before WORKSHOP. The first one skips the lift at (0, 0), and each 2 x 2 room moves the
	// next free corner two cells on.
	EXPECT_EQ(layout.getPlacements(), (Placements{{"FACILITYTYPE_WORKSHOP", {1, 0}},
	                                              {"FACILITYTYPE_WORKSHOP", {3, 0}},
	                                              {"FACILITYTYPE_QUARTERS", {5, 0}},
	                                              {"FACILITYTYPE_QUARTERS", {6, 0}}}))
	    << "the hand placement at (5, 5) is gone";
	// The root, then one call per further item; the call past the last item spends nothing.
	EXPECT_EQ(layout.getLastSearchSteps(), 4u);
}

TEST(StartingBaseLayoutTest, RoomsOfOneSizeAreInterchangeableWhateverTheirType)
{
	BaseWorld world;
	world.setCorridors({"####....", "........", "........", "........"});
	auto layout = layoutOf(world, {{"FACILITYTYPE_QUARTERS", 2}, {"FACILITYTYPE_ALIENS", 1}});
	ASSERT_TRUE(layout.isValid());
	ASSERT_TRUE(layout.autoPlace());
	// Identifier order: ALIENS before QUARTERS; each later item takes a cell after the earlier.
	EXPECT_EQ(layout.getPlacements(), (Placements{{"FACILITYTYPE_ALIENS", {1, 0}},
	                                              {"FACILITYTYPE_QUARTERS", {2, 0}},
	                                              {"FACILITYTYPE_QUARTERS", {3, 0}}}));
	EXPECT_EQ(layout.getLastSearchSteps(), 3u);
}

TEST(StartingBaseLayoutTest, EnoughAreaInTheWrongShapeIsValidButCannotBeArranged)
{
	BaseWorld world;
	// Two 2 x 2 rooms fit only at (1, 0) and (2, 0), which overlap; the bottom row adds area only.
	world.setCorridors({"####....", "####....", "........", "########"});
	auto layout = layoutOf(world, {{"FACILITYTYPE_WORKSHOP", 2}});
	ASSERT_TRUE(layout.isValid());
	ASSERT_TRUE(layout.add("FACILITYTYPE_WORKSHOP", {1, 0}));
	LogCapture log;
	EXPECT_FALSE(layout.autoPlace());
	// The root, the call after (1, 0), and the call after (2, 0), whose start is past the list.
	EXPECT_EQ(layout.getLastSearchSteps(), 3u);
	// The search ran out of candidates after 3 steps, which is a different failure from running
	// out of steps; the warning is kept for the latter.
	EXPECT_FALSE(log.contains(LogLevel::Warning, "Starting base layout search reached its limit"));
	EXPECT_EQ(layout.getPlacements(), (Placements{{"FACILITYTYPE_WORKSHOP", {1, 0}}})) << "left unchanged";
}

// Every 2 x 2 square of the grid covers exactly one cell with both coordinates odd. Without
// (1, 1) and (5, 5) only 14 such squares fit, though 61 free cells hold the area of 15.
void useOddCellHoles(BaseWorld &world)
{
	world.setCorridors(
	    {"########", "#.######", "########", "########", "########", "#####.##", "########", "########"});
}

TEST(StartingBaseLayoutTest, TheSearchGivesUpAfterItsStepBudget)
{
	BaseWorld world;
	useOddCellHoles(world);
	// Fifteen rooms need 60 of the 61 free cells, so the layout counts as valid and the
	// impossibility shows up only in the search.
	auto layout = layoutOf(world, {{"FACILITYTYPE_WORKSHOP", 15}});
	ASSERT_TRUE(layout.isValid());
	LogCapture log;
	EXPECT_FALSE(layout.autoPlace());
	EXPECT_EQ(layout.getLastSearchSteps(), StartingBaseLayout::searchStepLimit);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Starting base layout search reached its limit"));
	EXPECT_TRUE(layout.getPlacements().empty());
}

// The generator step and the bounded draw, written out from their definition.
struct ReferenceDraw
{
	uint64_t s0, s1;

	// One xorshift128+ step with shifts 23, 18 and 5. The old s1 moves into s0, the new s1 mixes
	// both old words, and the result is the low 32 bits of the new words' sum, where unsigned
	// overflow wraps.
	uint32_t next()
	{
		const uint64_t x = s0 ^ (s0 << 23);
		const uint64_t old1 = s1;
		s0 = old1;
		s1 = x ^ old1 ^ (x >> 18) ^ (old1 >> 5);
		return static_cast<uint32_t>(s0 + s1);
	}
	// Maps a 32-bit draw to 0..n-1 by multiplying by n and keeping the upper 32 bits: with n = 8 a
	// draw of 2^31 gives 2^34, whose upper half is 4. n must not be zero, because the loop divides
	// by it.
	uint32_t below(uint32_t n)
	{
		uint64_t p = static_cast<uint64_t>(next()) * n;
		// (0 - n) % n is 2^32 mod n, the number of low halves that would favour some results; a
		// draw that falls there is repeated. For n = 8 it is 0, so nothing is repeated.
		while (static_cast<uint32_t>(p) < static_cast<uint32_t>(0u - n) % n)
			p = static_cast<uint64_t>(next()) * n;
		return static_cast<uint32_t>(p >> 32);
	}
};

TEST(RandomPlacementTest, TheCellIsDrawnFromTheLegalCellsInRowOrder)
{
	for (const uint64_t seed : {1u, 2u, 77u, 12345u})
	{
		BaseWorld world;
		// Rows 0 and 1 offer a 2 x 2 room the corners x = 1 to 3, because x = 0 is the lift; rows
		// 3 and 4 offer x = 2 to 6. The empty row 2 keeps the two blocks apart, which makes 8
		// legal cells.
		world.setCorridors({"#####...", "#####...", "........", "..######", "..######"});
		auto base = world.makeBase();
		world.state->rng.seed(seed);
		const std::vector<Vec2<int>> legal = {{1, 0}, {2, 0}, {3, 0}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}};
		ReferenceDraw reference{world.state->rng.s0, world.state->rng.s1};
		const Vec2<int> expected = legal[reference.below(static_cast<uint32_t>(legal.size()))];
		ASSERT_TRUE(randomlyPlaceFacility(*world.state, *base, world.type("FACILITYTYPE_WORKSHOP")));
		ASSERT_EQ(base->facilities.size(), 2u);
		EXPECT_EQ(base->facilities[1]->pos, expected) << "seed " << seed;
		EXPECT_EQ(base->facilities[1]->buildTime, 0) << "free and finished";
		// Equal state words show that the placement made the same draws as the reference: with 8
		// candidates exactly one, since none is rejected.
		EXPECT_EQ(world.state->rng.s0, reference.s0);
		EXPECT_EQ(world.state->rng.s1, reference.s1);
	}
}

TEST(RandomPlacementTest, OneCandidateStillStepsTheGeneratorAndNoneFails)
{
	BaseWorld world;
	world.setCorridors({"##......"});
	auto base = world.makeBase();
	world.state->rng.seed(9);
	ReferenceDraw reference{world.state->rng.s0, world.state->rng.s1};
	// The value is ignored, for one candidate leaves no choice, but the step must be made or the
	// draws that follow would differ.
	reference.next();
	ASSERT_TRUE(randomlyPlaceFacility(*world.state, *base, world.type("FACILITYTYPE_QUARTERS")));
	EXPECT_EQ(world.state->rng.s0, reference.s0);
	EXPECT_EQ(world.state->rng.s1, reference.s1);
	EXPECT_EQ(base->facilities.back()->pos, (Vec2<int>{1, 0}));
	EXPECT_FALSE(randomlyPlaceFacility(*world.state, *base, world.type("FACILITYTYPE_QUARTERS")));
	EXPECT_EQ(world.state->rng.s0, reference.s0) << "no candidate, no draw";
}

TEST(StartingBaseTest, TheInitialFacilitiesArePlacedAtRandomFreeOfCharge)
{
	BaseWorld world;
	world.state->initial_facilities = {{"FACILITYTYPE_QUARTERS", 3}, {"FACILITYTYPE_WORKSHOP", 2}};
	auto base = world.makeBase();
	base->startingBase(*world.state);
	std::map<std::string, int> counts;
	for (const auto &facility : base->facilities)
		counts[facility->type.id]++;
	EXPECT_EQ(counts, (std::map<std::string, int>{
	                      {"FACILITYTYPE_ACCESS_LIFT", 1}, {"FACILITYTYPE_QUARTERS", 3}, {"FACILITYTYPE_WORKSHOP", 2}}));
	EXPECT_EQ(world.player->balance, 100000);
	EXPECT_EQ(world.state->research.labs.size(), 2u);
}

TEST(StartingBaseTest, AfterTheLastRandomAttemptTheSearchArrangesTheRooms)
{
	// Fifteen 2 x 2 rooms fill the grid beside a lift in the far corner only when aligned to the
	// even cells; random cells almost never manage it.
	BaseWorld world;
	world.layout->baseLift = {7, 7};
	world.state->initial_facilities = {{"FACILITYTYPE_PHYSICSLAB", 15}};
	auto base = world.makeBase();
	LogCapture log;
	base->startingBase(*world.state);
	ASSERT_EQ(base->facilities.size(), 16u);
	for (const auto &facility : base->facilities)
	{
		if (facility->type.id != "FACILITYTYPE_PHYSICSLAB")
			continue;
		// First free cells in row order give (0, 0), (2, 0), (4, 0) and (6, 0), then the same on
		// rows 2 and 4, and three rooms on row 6.
		EXPECT_EQ(facility->pos.x % 2, 0);
		EXPECT_EQ(facility->pos.y % 2, 0);
	}
	EXPECT_EQ(world.state->research.labs.size(), 15u) << "the labs of cleared attempts are gone";
	size_t retries = 0;
	for (const auto &record : log.records())
	{
		if (record.text == "Failed to place facilities, trying again")
			retries++;
	}
	EXPECT_EQ(retries, 100u);
}

TEST(StartingBaseTest, FacilitiesThatNeverFitEndTheAttemptsAndKeepWhatWasPlaced)
{
	BaseWorld world;
	useOddCellHoles(world);
	// With at most 14 squares possible, both the random attempts and the search must fail,
	// whatever the generator draws.
	world.state->initial_facilities = {{"FACILITYTYPE_PHYSICSLAB", 15}};
	auto base = world.makeBase();
	LogCapture log;
	base->startingBase(*world.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "could not all be placed after 100 attempts"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Starting base layout search reached its limit"));
	EXPECT_GE(base->facilities.size(), 2u);
	EXPECT_LT(base->facilities.size(), 16u);
	EXPECT_EQ(base->facilities[0]->type.id, "FACILITYTYPE_ACCESS_LIFT");
	// Each facility but the lift has one lab, which also shows that the labs of discarded attempts
	// were removed with them.
	EXPECT_EQ(world.state->research.labs.size(), base->facilities.size() - 1);
}

} // namespace
} // namespace Vantorel
