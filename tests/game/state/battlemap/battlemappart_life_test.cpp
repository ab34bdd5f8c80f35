// Battle map parts: what holds them up, the collapse of what they carried, falling into rubble,
// damage and fire, and the battle dropping destroyed parts.
#include "support/battle_ground.h"
#include "support/logcapture.h"
#include "game/state/battle/battledoor.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestGround::Ground;
using TestGround::Kind;

// A 3 × 3 × 3 battle with a ground type and a left wall type.
struct GroundAndWall
{
	Ground g{{3, 3, 3}};
	sp<BattleMapPartType> ground = g.partType("BATTLEMAPPART_GROUND", Kind::Ground);
	sp<BattleMapPartType> wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
};

// Neither part has anything to rest on: one stands at level 0, the other floats at level 2. Both
// searches succeed without leaving an entry in another part's supportedParts, so no later death
// can bring them down through such a link.
TEST(BattleMapPartSupportTest, LevelZeroAndFloatingPartsStandWithoutASupporter)
{
	Ground g({3, 3, 3});
	auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	auto floating = g.partType("BATTLEMAPPART_FLOAT", Kind::Feature);
	floating->floating = true;
	auto low = g.add(wall, {1, 1, 0});
	auto high = g.add(floating, {1, 1, 2});
	EXPECT_TRUE(low->findSupport(true));
	EXPECT_TRUE(high->findSupport(true));
	EXPECT_TRUE(low->providesHardSupport);
	EXPECT_FALSE(g.registeredWithSomeone({1, 1, 0}, Kind::LeftWall));
	EXPECT_FALSE(g.registeredWithSomeone({1, 1, 2}, Kind::Feature));
	EXPECT_EQ(low->getSupportLabel(), "HARD");
}

TEST(BattleMapPartSupportTest, AWallRestsOnTheGroundOfItsLevelAndAWallBelow)
{
	GroundAndWall w;
	auto &g = w.g;
	auto &wall = w.wall;
	auto floor = g.add(w.ground, {1, 1, 1});
	auto onFloor = g.add(wall, {1, 1, 1});
	ASSERT_TRUE(onFloor->findSupport(true));
	// The link is kept by the supporter, as the tile and kind of the part it carries, not as a
	// pointer. The wall at (1, 1, 1) therefore appears in the floor's list as that tile with
	// LeftWall.
	ASSERT_EQ(floor->supportedParts.size(), 1u);
	EXPECT_EQ(floor->supportedParts.front().first, (Vec3<int>{1, 1, 1}));
	EXPECT_EQ(floor->supportedParts.front().second, Kind::LeftWall);

	auto below = g.add(wall, {2, 2, 0});
	auto above = g.add(wall, {2, 2, 1});
	ASSERT_TRUE(above->findSupport(true));
	EXPECT_EQ(below->supportedParts.size(), 1u);
	// A damaged wall carries nothing; the one above then finds nothing and is in doubt.
	below->supportedParts.clear();
	// The old link was cleared by hand first, so the second search starts without it. A failed
	// search also takes away providesHardSupport, and the label turns from HARD to SOFT.
	below->damaged = true;
	EXPECT_FALSE(above->findSupport(true));
	EXPECT_FALSE(above->providesHardSupport);
	EXPECT_EQ(above->getSupportLabel(), "SOFT");
}

// Walls stand at x 0 to 3 and a floating anchor at x 4, all on level 1 with nothing below. The
// wall at x 2 is held from both sides: westwards the line reaches the map edge, eastwards it
// reaches the anchor.
TEST(BattleMapPartSupportTest, AWallLineHeldByTheMapEdgeAndAHardWallRestsOnBothNeighbours)
{
	Ground g({5, 1, 2});
	auto wall = g.partType("BATTLEMAPPART_RWALL", Kind::RightWall);
	auto anchor = g.partType("BATTLEMAPPART_ANCHOR", Kind::RightWall);
	anchor->floating = true;
	std::vector<sp<BattleMapPart>> line;
	for (int x = 0; x < 4; x++)
		line.push_back(g.add(wall, {x, 0, 1}));
	auto end = g.add(anchor, {4, 0, 1});
	ASSERT_TRUE(end->findSupport(true));
	ASSERT_TRUE(line[2]->findSupport(true));
	// Support along a line is noted at both direct neighbours, not at the far ends, so the loss of
	// either one reaches the wall between them.
	ASSERT_EQ(line[1]->supportedParts.size(), 1u);
	ASSERT_EQ(line[3]->supportedParts.size(), 1u);
	EXPECT_EQ(line[1]->supportedParts.front().first, (Vec3<int>{2, 0, 1}));
	EXPECT_EQ(line[3]->supportedParts.front().first, (Vec3<int>{2, 0, 1}));
	// A gap in the line: nothing holds that side.
	line[1]->destroyed = true;
	// The wall at x 0 still touches the map edge, but the destroyed wall at x 1 leaves its other
	// side open. One held side is not enough for a wall line.
	EXPECT_FALSE(line[0]->findSupport(true));
}

// Parts on the map's edges and corners look for supporters only on the map: the neighbours off
// it are no tiles and no error.
TEST(BattleMapPartSupportTest, PartsOnTheMapEdgeSeekAndLeaveSupportersOnTheMapOnly)
{
	// Capturing starts before the battle is built, so the check at the end also covers messages
	// logged while the parts are created.
	TestSupport::LogCapture log;
	GroundAndWall w;
	auto &g = w.g;
	auto corner = g.add(w.ground, {0, 0, 1});
	auto below = g.add(g.partType("BATTLEMAPPART_FEATURE", Kind::Feature), {0, 0, 0});
	auto edgeWall = g.add(w.wall, {0, 2, 2});
	EXPECT_TRUE(corner->findSupport(true));
	EXPECT_EQ(below->supportedParts.size(), 1u);
	// The result does not matter here. The call is made for the neighbours it looks at, some of
	// which would lie off the map from this tile.
	edgeWall->findSupport(true);
	// The far corner clings to neighbours beyond the map's far edges.
	g.add(w.wall, {2, 2, 2})->findSupport(true);
	g.add(g.partType("BATTLEMAPPART_RWALL", Kind::RightWall), {2, 2, 1})->findSupport(true);
	// Detaching removes the entry the ground left with the feature below it, which is the reverse
	// of what findSupport added.
	corner->detachFromSupporters();
	EXPECT_TRUE(below->supportedParts.empty());
	EXPECT_FALSE(log.containsText("Incorrect tile coordinates"));
}

TEST(BattleMapPartSupportTest, AFeatureHeldFromASideRestsOnTheWallOfThatSide)
{
	struct Case
	{
		MapDirection side;
		Kind wallKind;
		Vec3<int> wallTile;
	};
	// Walls stand on the north and west edges of their tile, so the wall for those sides is on the
	// part's own tile. For east and south it belongs to the next tile: a part at (1, 1, 1) held
	// from the east rests on the left wall of (2, 1, 1), held from the south on the right wall of
	// (1, 2, 1).
	const Case cases[] = {{MapDirection::North, Kind::RightWall, {1, 1, 1}},
	                      {MapDirection::East, Kind::LeftWall, {2, 1, 1}},
	                      {MapDirection::South, Kind::RightWall, {1, 2, 1}},
	                      {MapDirection::West, Kind::LeftWall, {1, 1, 1}}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.side));
		// A new battle for each side, so that a wall from an earlier case cannot hold the shelf.
		Ground g({3, 3, 2});
		auto shelf = g.partType("BATTLEMAPPART_SHELF", Kind::Feature);
		shelf->supportedByDirections = {c.side};
		auto wallType = g.partType("BATTLEMAPPART_SIDE", c.wallKind);
		auto wall = g.add(wallType, c.wallTile);
		auto part = g.add(shelf, {1, 1, 1});
		ASSERT_TRUE(part->findSupport(true));
		ASSERT_EQ(wall->supportedParts.size(), 1u);
		EXPECT_EQ(wall->supportedParts.front().first, (Vec3<int>{1, 1, 1}));
		EXPECT_EQ(wall->supportedParts.front().second, Kind::Feature);
	}
}

TEST(BattleMapPartSupportTest, TheLinkUpFallbackClingsToANeighbourUnlessItMustBeHard)
{
	Ground g({3, 3, 4});
	auto crate = g.partType("BATTLEMAPPART_CRATE", Kind::Feature);
	auto part = g.add(crate, {1, 1, 1});
	auto above = g.add(crate, {1, 1, 2});
	auto top = g.add(crate, {0, 0, 3});
	// The crate at level 1 has nothing under it, so the normal search fails. The fallback that
	// asks for a hard neighbour fails too, since the crate above is not one.
	ASSERT_FALSE(part->findSupport(true));
	EXPECT_FALSE(part->attachToNeighbour(false, true));
	// Without that demand the crate hangs on to the one above it, which now lists it as carried.
	// The link keeps it in place but does not make it a hard supporter for others.
	EXPECT_TRUE(part->attachToNeighbour(false, false));
	ASSERT_EQ(above->supportedParts.size(), 1u);
	EXPECT_EQ(above->supportedParts.front().first, (Vec3<int>{1, 1, 1}));
	EXPECT_FALSE(part->providesHardSupport);
	// The top level always holds.
	EXPECT_TRUE(top->attachToNeighbour(true, true));
}

TEST(BattleMapPartSupportTest, LosingTheSupporterOfAStackStartsCountdownsLevelByLevel)
{
	Ground g({3, 3, 4});
	auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	std::vector<sp<BattleMapPart>> stack;
	for (int z = 0; z < 4; z++)
		stack.push_back(g.add(wall, {1, 1, z}));
	// The walls are asked from the bottom up, so each one finds the wall below it already settled
	// and registers there.
	for (auto &p : stack)
		ASSERT_TRUE(p->findSupport(true));
	g.laser->modifiers[g.terrain] = 100;
	// The death is passed up the chain of supportedParts with 4 more ticks for each level: the
	// wall at level 1 gets 4, the one at level 2 gets 8 and the one at level 3 gets 12.
	stack[0]->die(*g.state, false, false);
	EXPECT_TRUE(stack[0]->destroyed);
	EXPECT_FALSE(stack[0]->tileObject);
	EXPECT_EQ(stack[1]->ticksUntilCollapse, 4u);
	EXPECT_EQ(stack[2]->ticksUntilCollapse, 8u);
	EXPECT_EQ(stack[3]->ticksUntilCollapse, 12u);
	// Each level falls 4 ticks after the one it rested on.
	g.tickParts(3);
	EXPECT_FALSE(stack[1]->falling);
	// This is the fourth tick, so the countdown of 4 ends and the wall at level 1 starts to fall,
	// which also marks its tile as changed for vision. The next wall has 4 ticks left.
	g.tickParts(1);
	EXPECT_TRUE(stack[1]->falling);
	EXPECT_FALSE(stack[2]->falling);
	EXPECT_TRUE(g.battle->tilesChangedForVision.count({1, 1, 1}));
	g.tickParts(4);
	EXPECT_TRUE(stack[2]->falling);
	// The destroyed supporter is gone from the battle's parts.
	for (const auto &p : g.battle->map_parts)
		EXPECT_NE(p, stack[0]);
}

TEST(BattleMapPartSupportTest, ARescuedPartCancelsTheCountdownsOfWhatItCarries)
{
	GroundAndWall w;
	auto &g = w.g;
	auto &wall = w.wall;
	auto lower = g.add(wall, {1, 1, 0});
	auto middle = g.add(wall, {1, 1, 1});
	auto top = g.add(wall, {1, 1, 2});
	// The middle wall also stands on a floor of its level, which it finds when it looks again.
	g.add(w.ground, {0, 1, 1});
	ASSERT_TRUE(middle->findSupport(true));
	ASSERT_TRUE(top->findSupport(true));
	// The link is added by hand, so the death of the lower wall reaches the middle one whichever
	// supporter its own search had chosen.
	lower->supportedParts.push_back({{1, 1, 1}, Kind::LeftWall});
	lower->die(*g.state, false, false);
	// The middle wall looks for support again, finds the floor and stays. Its rescue must also
	// reach the top wall, which would otherwise fall although the wall under it still stands.
	EXPECT_EQ(middle->ticksUntilCollapse, 0u);
	EXPECT_EQ(top->ticksUntilCollapse, 0u);
	EXPECT_TRUE(middle->isAlive());
}

// A wall type and two rubble types of the same kind, with a helper that drops a single part. The
// wall has no rubble until withRubble is called, so a test can cover both cases.
struct FallWorld
{
	Ground g{{3, 3, 3}};
	sp<BattleMapPartType> wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	sp<BattleMapPartType> rubble1 = g.partType("BATTLEMAPPART_RUBBLE_1", Kind::LeftWall);
	sp<BattleMapPartType> rubble2 = g.partType("BATTLEMAPPART_RUBBLE_2", Kind::LeftWall);

	void withRubble()
	{
		// The order of the list is the order of growth: a landing wall leaves the first type, and
		// rubble of the first type that is hit becomes the second.
		wall->rubbleTypes = {StateRef<BattleMapPartType>(g.state.get(), rubble1),
		                     StateRef<BattleMapPartType>(g.state.get(), rubble2)};
	}
	// Lets the part fall until it is gone (at most a few hundred ticks).
	void fall(const sp<BattleMapPart> &part)
	{
		// Setting the flag directly skips the search for support and the countdown. The limit of
		// 600 ticks ends the loop even if the part never lands, and the destroyed check in the
		// test then fails.
		part->falling = true;
		for (int i = 0; i < 600 && !part->destroyed; i++)
			part->update(*g.state, 1);
	}
};

TEST(BattleMapPartFallTest, AFallingWallGrowsTheRubbleOfTheWallItMeets)
{
	FallWorld f;
	f.withRubble();
	auto standing = f.g.add(f.rubble1, {1, 1, 0});
	auto falling = f.g.add(f.wall, {1, 1, 1});
	f.fall(falling);
	ASSERT_TRUE(falling->destroyed);
	EXPECT_FALSE(falling->tileObject);
	// The falling wall adds no rubble part of its own. The part it meets keeps its place and only
	// changes its type, from the first rubble to the second.
	EXPECT_EQ(standing->type.id, "BATTLEMAPPART_RUBBLE_2");
	// It leaves smoke where it landed, at once visible.
	auto smoke = f.g.hazardAt({1, 1, 0});
	ASSERT_TRUE(smoke);
	EXPECT_EQ(smoke->ticksUntilVisible, 0u);
	EXPECT_EQ(smoke->damageType.id, "DAMAGETYPE_SMOKE");
}

TEST(BattleMapPartFallTest, WithoutARubbleListAFallingWallVanishes)
{
	FallWorld f;
	f.g.add(f.wall, {1, 1, 0});
	auto falling = f.g.add(f.wall, {1, 1, 1});
	// Only the part itself is updated during the fall, not the battle's pass that drops destroyed
	// parts. The falling wall thus stays in the list, and an unchanged count means that no rubble
	// was added.
	const size_t parts = f.g.battle->map_parts.size();
	f.fall(falling);
	EXPECT_TRUE(falling->destroyed);
	EXPECT_EQ(f.g.battle->map_parts.size(), parts);
}

TEST(BattleMapPartFallTest, LandingOnGroundWithoutRubbleLeavesTheLightestRubble)
{
	FallWorld f;
	f.withRubble();
	auto ground = f.g.partType("BATTLEMAPPART_GROUND", Kind::Ground);
	f.g.add(ground, {1, 1, 0});
	auto falling = f.g.add(f.wall, {1, 1, 1});
	f.fall(falling);
	ASSERT_TRUE(falling->destroyed);
	// New rubble is appended to the battle's parts, so it is the last one. It counts as damaged,
	// has its own tile object and stands at the middle of the tile: tile (1, 1, 0) gives (1.5,
	// 1.5, 0).
	const auto &last = f.g.battle->map_parts.back();
	EXPECT_EQ(last->type.id, "BATTLEMAPPART_RUBBLE_1");
	EXPECT_TRUE(last->damaged);
	EXPECT_EQ(last->position, (Vec3<float>{1.5f, 1.5f, 0.0f}));
	EXPECT_TRUE(last->tileObject);
}

TEST(BattleMapPartDamageTest, DamageAboveTheConstitutionBreaksOrCollapsesAPart)
{
	struct Case
	{
		const char *what;
		bool explosive;
		bool damagedType;
		int power;
		bool destroyed, damaged;
		unsigned int countdown;
	};
	// The wall's constitution is 10. An explosive power of 11 passes it, and 10 does not. What
	// follows depends on the part: with a damaged type to change into it stays standing, without
	// one an explosion starts the collapse, and a strong hit that is not explosive removes it at
	// once.
	const Case cases[] = {
	    {"explosive, nothing to turn into: collapses in 4 ticks", true, false, 11, false, false, 4},
	    {"explosive at the constitution: unharmed", true, false, 10, false, false, 0},
	    {"not explosive, three times the constitution: removed", false, false, 30, true, false, 0},
	    {"a damaged look to take: damaged and standing", true, true, 11, false, true, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Ground g({3, 3, 2});
		auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
		auto broken = g.partType("BATTLEMAPPART_WALL_BROKEN", Kind::LeftWall);
		if (c.damagedType)
			wall->damaged_map_part = StateRef<BattleMapPartType>(g.state.get(), broken);
		auto part = g.add(wall, {1, 1, 1});
		// The lower wall must find its support before the tested one does, so that the tested wall
		// stands firmly and any countdown comes from the damage alone.
		g.add(wall, {1, 1, 0})->findSupport(true);
		part->findSupport(true);
		const bool result = part->applyDamage(*g.state, c.power, c.explosive ? g.blast : g.laser);
		// The return value does not tell whether the part was hurt: it is false in each case, for
		// the destroyed wall as well as for the unharmed one.
		EXPECT_FALSE(result);
		EXPECT_EQ(part->destroyed, c.destroyed);
		EXPECT_EQ(part->damaged, c.damaged);
		EXPECT_EQ(part->ticksUntilCollapse, c.countdown);
		if (c.countdown)
		{
			g.tickParts(4);
			EXPECT_TRUE(part->falling);
		}
	}
}

TEST(BattleMapPartDamageTest, AGroundAtLevelZeroBecomesDestroyedGround)
{
	Ground g({3, 3, 2});
	auto ground = g.partType("BATTLEMAPPART_GROUND", Kind::Ground);
	auto crater = g.partType("BATTLEMAPPART_CRATER", Kind::Ground);
	ground->destroyedGroundType = StateRef<BattleMapPartType>(g.state.get(), crater);
	auto part = g.add(ground, {1, 1, 0});
	// At level 0 the ground is not removed even by a power of 100. The same part stays in the
	// battle, takes the destroyed ground type and is marked as damaged.
	part->applyDamage(*g.state, 100, g.laser);
	EXPECT_FALSE(part->destroyed);
	EXPECT_TRUE(part->damaged);
	EXPECT_EQ(part->type.id, "BATTLEMAPPART_CRATER");
	// A negative damage (a modifier below zero) does nothing rather than fail.
	g.laser->modifiers[g.terrain] = -100;
	// A second part is used because the first is already damaged, which would hide whether the
	// negative damage had an effect.
	auto other = g.add(ground, {2, 2, 0});
	EXPECT_FALSE(other->applyDamage(*g.state, 50, g.laser));
	EXPECT_FALSE(other->damaged);
}

TEST(BattleMapPartDamageTest, AnExplodingPartStartsABlastWhereItStood)
{
	Ground g({3, 3, 2});
	auto barrel = g.explosiveFeature("BATTLEMAPPART_BARREL", 40);
	auto part = g.add(barrel, {1, 1, 0});
	// The part has to hand its tile to the explosion before it is gone, since the blast is
	// expected at (1, 1, 0) although the part ends up destroyed.
	part->applyDamage(*g.state, 100, g.laser);
	ASSERT_EQ(g.battle->explosions.size(), 1u);
	EXPECT_EQ((*g.battle->explosions.begin())->position, (Vec3<int>{1, 1, 0}));
	EXPECT_TRUE(part->destroyed);
}

TEST(BattleMapPartFireTest, TheChanceOfCatchingFireFallsWithThePower)
{
	struct Case
	{
		int power, fireResist, burnTime, burnt;
		bool burns;
	};
	// The cases sit on both sides of each limit. At power 90 a resistance of 2 burns and 3 does
	// not, while at power 0 even 254 burns and only 255 holds. A burn time of 255 never burns. A
	// burn time of 10 lasts 1440 ticks, so 1439 burnt ticks still allow fire and 1440 do not.
	const Case cases[] = {
	    {90, 2, 10, 0, true},   {90, 3, 10, 0, false},    {0, 254, 10, 0, true}, {0, 255, 10, 0, false},
	    {0, 0, 255, 0, false},  {0, 0, 10, 1439, true},   {0, 0, 10, 1440, false},
	};
	Ground g({2, 2, 1});
	auto t = g.partType("BATTLEMAPPART_BURNING", Kind::Feature);
	auto part = g.add(t, {0, 0, 0});
	// One part serves all cases, because each case sets every value that canBurn is tested on and
	// leaves nothing behind for the next.
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "power " << c.power << " resist " << c.fireResist << " burn time "
		                                << c.burnTime << " burnt " << c.burnt);
		t->fire_resist = c.fireResist;
		t->fire_burn_time = c.burnTime;
		part->burnTicksAccumulated = c.burnt;
		EXPECT_EQ(part->canBurn(c.power), c.burns);
	}
}

TEST(BattleMapPartFireTest, APartBurnsOutAndDies)
{
	Ground g({2, 2, 1});
	auto t = g.partType("BATTLEMAPPART_BURNING", Kind::Feature);
	t->fire_burn_time = 8; // 8 seconds: two touches of fire of 576 ticks each
	auto part = g.add(t, {0, 0, 0});
	// Eight seconds are 1152 ticks. The first touch brings the part to 576 and leaves it standing,
	// the second reaches 1152 and destroys it. That second call still returns true; only a call on
	// the destroyed part returns false.
	EXPECT_TRUE(part->applyBurning(*g.state, 0));
	EXPECT_FALSE(part->destroyed);
	EXPECT_TRUE(part->applyBurning(*g.state, 0));
	EXPECT_TRUE(part->destroyed);
	EXPECT_FALSE(part->applyBurning(*g.state, 0));
}

TEST(BattleMapPartLifeTest, DestroyedPartsLeaveTheBattleUnlessADoorHoldsThem)
{
	Ground g({3, 3, 1});
	auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	auto loose = g.add(wall, {0, 0, 0});
	auto held = g.add(wall, {1, 0, 0});
	auto door = std::make_shared<BattleDoor>();
	door->mapParts.push_back(held);
	g.battle->doors["BATTLEDOOR_1"] = door;
	// The flags are set directly rather than through die, so the test covers only the battle's
	// removal pass. The held wall stays because the door still points to it.
	loose->destroyed = true;
	held->destroyed = true;
	g.battle->updateMapParts(*g.state, 1);
	ASSERT_EQ(g.battle->map_parts.size(), 1u);
	EXPECT_EQ(g.battle->map_parts.front(), held);
}

TEST(BattleMapPartLifeTest, TheBuildingIsDisabledOnceWhenItsLastObjectiveFalls)
{
	Ground g({3, 3, 1});
	auto console = g.partType("BATTLEMAPPART_CONSOLE", Kind::Feature);
	console->missionObjective = true;
	auto a = g.add(console, {0, 0, 0});
	auto b = g.add(console, {1, 1, 0});
	g.battle->buildingCanBeDisabled = true;
	// The first console falls while the second still stands, so the building is not yet disabled.
	// Only the loss of the last objective sets the flag.
	a->applyDamage(*g.state, 100, g.laser);
	EXPECT_FALSE(g.battle->buildingDisabled);
	b->applyDamage(*g.state, 100, g.laser);
	EXPECT_TRUE(g.battle->buildingDisabled);
}

TEST(BattleMapPartLifeTest, AnAnimatedPartLoopsItsFrames)
{
	Ground g({2, 2, 1});
	auto t = g.partType("BATTLEMAPPART_SCREEN", Kind::Feature);
	t->animation_frames.resize(3);
	auto part = g.add(t, {0, 0, 0});
	EXPECT_EQ(part->getAnimationFrame(), 0);
	// Frames of 8 ticks fit both numbers: 17 ticks give 17 / 8 = 2, and 7 more make 24, where 24 /
	// 8 = 3 wraps around to frame 0 of the three.
	part->update(*g.state, 17);
	EXPECT_EQ(part->getAnimationFrame(), 2);
	part->update(*g.state, 7);
	EXPECT_EQ(part->getAnimationFrame(), 0);
}

} // namespace
} // namespace Vantorel
