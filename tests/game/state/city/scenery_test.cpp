#include "framework/image.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "game/state/city/city_world.h"
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

using TestSupport::CityWorld;
using TestSupport::LogCapture;

// Ticks enough for a countdown and a fall of a few levels.
constexpr unsigned int settleTicks = 400;

TEST(SceneryTest, APartLosingItsSupportFallsAndLandsOnWhatStands)
{
	// One column of four blocks on the ground: destroying the third brings the top one down
	// onto the second.
	CityWorld w({"...\n.#.\n...", "...\n.#.\n...", "...\n.#.\n...", "...\n.#.\n..."});
	auto second = w.text.partAt({1, 1, 1});
	auto third = w.text.partAt({1, 1, 2});
	auto top = w.text.partAt({1, 1, 3});
	top->type->value = 7;
	ASSERT_TRUE(top->isAlive());
	EXPECT_EQ(top->supportedBy, (std::list<Vec3<int>>{{1, 1, 2}}));

	LogCapture log;
	third->die(w.state, true);
	EXPECT_TRUE(third->destroyed);
	EXPECT_FALSE(third->tileObject);
	// Its loss leaves the top part counting down (4 ticks), not yet falling.
	EXPECT_EQ(top->ticksUntilCollapse, 4u);
	EXPECT_FALSE(top->falling);
	w.run(4);
	EXPECT_TRUE(top->falling);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "now falling"));
	w.run(settleTicks);
	EXPECT_TRUE(top->destroyed);
	EXPECT_FALSE(top->tileObject);
	// It came down on the second level's block, which still stands.
	EXPECT_GE(top->currentPosition.z, 1.0f);
	EXPECT_LT(top->currentPosition.z, 2.0f);
	EXPECT_TRUE(second->isAlive());
	// Two explosions (the destroyed part and the landing), one landing sound, the score.
	EXPECT_EQ(w.countDoodads("DOODAD_3_EXPLOSION"), 2u);
	EXPECT_EQ(w.recorder.timesPlayed(w.state.city_common_sample_list->sceneryExplosion), 1u);
	EXPECT_EQ(w.state.totalScore.cityDamage, -14);
	EXPECT_EQ(w.state.weekScore.cityDamage, -14);
}

TEST(SceneryTest, ALowPartCannotFallAndIsOnlyDamaged)
{
	CityWorld w({"#", "#", "#"});
	auto low = w.text.partAt({0, 0, 1});
	LogCapture log;
	low->collapse(w.state);
	EXPECT_TRUE(low->damaged);
	EXPECT_FALSE(low->falling);
	EXPECT_TRUE(log.containsText("  type CITYTILE_0 can't fall as below 2"));
	// A destroyed part in the alien city leaves the score alone.
	CityWorld alien({"#", "#", "#"}, TestSupport::CityTextOptions{.cityId = "CITYMAP_ALIEN"});
	alien.text.partAt({0, 0, 2})->type->value = 50;
	alien.text.partAt({0, 0, 2})->die(alien.state, true);
	EXPECT_TRUE(alien.text.partAt({0, 0, 2})->destroyed);
	EXPECT_EQ(alien.state.totalScore.cityDamage, 0);
}

TEST(SceneryTest, RoadChainsHoldWhenBothEndsHold)
{
	// A bridge of road on level 2 with nothing under it: running off the map at both ends it
	// stays up; ending on empty tiles it is left to fall.
	CityWorld offMap({"#####\n#####\n#####", ".....\n.....\n.....", ".....\n-----\n....."});
	for (int x = 0; x < 5; x++)
		EXPECT_TRUE(offMap.text.partAt({x, 1, 2})->isAlive()) << x;
	CityWorld hanging({"#######\n#######\n#######", ".......\n.......\n.......", ".......\n.-----.\n......."});
	for (int x = 1; x < 6; x++)
		EXPECT_NE(hanging.text.partAt({x, 1, 2})->ticksUntilCollapse, 0u) << x;
}

TEST(SceneryTest, ARoadChainThroughCollapsingTilesRescuesThem)
{
	CityWorld w({"#####\n#####\n#####", ".....\n.....\n.....", ".....\n-----\n....."});
	for (int x = 0; x < 5; x++)
		w.text.partAt({x, 1, 2})->queueCollapse(10);
	auto middle = w.text.partAt({2, 1, 2});
	middle->cancelCollapse();
	middle->supportedBy.clear();
	ASSERT_TRUE(middle->findSupport(false));
	for (int x : {0, 1, 3, 4})
	{
		auto part = w.text.partAt({x, 1, 2});
		EXPECT_EQ(part->ticksUntilCollapse, 0u) << x;
		// Each rescued tile is held by its neighbour nearer the middle and holds it.
		const int inner = x < 2 ? x + 1 : x - 1;
		EXPECT_TRUE(part->supportedParts.contains({inner, 1, 2})) << x;
	}
}

TEST(SceneryTest, ARecheckedSetDoesNotHoldItselfUp)
{
	// Two road crossings on level 2 with nothing under or beside them, at the west edge of the
	// map. West of the first the walk leaves the map (it holds); east it meets the second tile. Were the
	// second, itself in doubt, still taken as firm, it would end the first one's walk and hold it
	// up. The whole set is in doubt at once, so the walk passes on to the empty tile beyond and
	// both are left to fall. Running off the map at both ends, the same two hold.
	const char *ground = "#######\n#######\n#######";
	const char *empty = ".......\n.......\n.......";
	struct Case
	{
		const char *name;
		std::vector<std::string> levels;
		bool hold;
	};
	const std::vector<Case> cases{
	    {"one end on the map edge", {ground, empty, ".......\n++.....\n......."}, false},
	    {"both ends on the map edge", {"##\n##\n##", "..\n..\n..", "..\n++\n.."}, true},
	};
	for (const auto &k : cases)
	{
		CityWorld w(k.levels);
		auto first = w.text.partAt({0, 1, 2});
		auto second = w.text.partAt({1, 1, 2});
		ASSERT_TRUE(first && second) << k.name;
		for (const auto &part : {first, second})
		{
			part->cancelCollapse();
			part->supportedBy.clear();
			part->supportedParts.clear();
		}
		auto set = std::make_shared<std::set<SupportedMapPart *>>();
		set->insert(first.get());
		set->insert(second.get());
		SupportedMapPart::recheckSupport(set);
		EXPECT_EQ(first->ticksUntilCollapse == 0, k.hold) << k.name;
		EXPECT_EQ(second->ticksUntilCollapse == 0, k.hold) << k.name;
	}
}

TEST(SceneryTest, GeneralPartsBridgeOnlyBetweenTwoFirmEnds)
{
	// Level 2 spans between two columns; with the right column missing it hangs from one end.
	const char *ground = "#######\n#######\n#######";
	CityWorld both({ground, ".......\n.#...#.\n.......", ".......\n.#####.\n......."});
	CityWorld one({ground, ".......\n.#.....\n.......", ".......\n.#####.\n......."});
	auto bridged = both.text.partAt({3, 1, 2});
	EXPECT_TRUE(bridged->isAlive());
	bridged->supportedBy.clear();
	EXPECT_TRUE(bridged->findSupport(false));
	auto hanging = one.text.partAt({3, 1, 2});
	hanging->supportedBy.clear();
	EXPECT_FALSE(hanging->findSupport(false));
}

TEST(SceneryTest, TheTwoFirmestNeighboursAreFoundForAnySavedHardness)
{
	// Both neighbours hold the lowest hardness a save can give: the search ends at once and the
	// part's own hardness does not wrap.
	const char *ground = "#######\n#######\n#######";
	CityWorld w({ground, ".......\n..#.#..\n.......", ".......\n..###..\n......."});
	auto middle = w.text.partAt({3, 1, 2});
	for (const int x : {2, 4})
	{
		auto side = w.text.partAt({x, 1, 2});
		side->supportHardness = std::numeric_limits<int>::min();
	}
	middle->supportedBy.clear();
	EXPECT_TRUE(middle->findSupport(true));
	EXPECT_EQ(middle->supportHardness, std::numeric_limits<int>::min());
	// Of a firm and a soft neighbour, the firmer decides: hardness 0 and -3 give -4.
	w.text.partAt({2, 1, 2})->supportHardness = 0;
	w.text.partAt({4, 1, 2})->supportHardness = -3;
	middle->supportedBy.clear();
	EXPECT_TRUE(middle->findSupport(true));
	EXPECT_EQ(middle->supportHardness, -4);
}

TEST(SceneryTest, RememberedSupportersDecideFirst)
{
	// A block resting on two blocks (it clung to both) stays while both stand; with one of them
	// gone a general part fails at once, without searching again.
	CityWorld w({"###\n###\n###", "...\n#.#\n...", "...\n###\n..."});
	auto middle = w.text.partAt({1, 1, 2});
	middle->supportedBy = {{0, 1, 2}, {2, 1, 2}};
	EXPECT_TRUE(middle->findSupport(true));
	w.text.partAt({2, 1, 2})->destroyed = true;
	w.text.partAt({2, 1, 2})->tileObject->removeFromMap();
	w.text.partAt({2, 1, 2})->tileObject.reset();
	middle->supportedBy = {{0, 1, 2}, {2, 1, 2}};
	EXPECT_FALSE(middle->findSupport(true));
	// A ground-level part always stands, with hardness 1.
	auto ground = w.text.partAt({0, 1, 1});
	ground->supportHardness = -3;
	EXPECT_TRUE(ground->findSupport(false));
	EXPECT_EQ(ground->supportHardness, 1);
}

struct DamageCase
{
	const char *name;
	int constitution;
	int damage;
	bool invulnerableRoads;
	bool armoredRoads;
	bool destroyed;
};

class SceneryDamage : public ::testing::TestWithParam<DamageCase>
{
  protected:
	void SetUp() override { ASSERT_FALSE(TestSupport::parseTestOptions()); }
	void TearDown() override
	{
		Options::invulnerableRoadsOption.set(false);
		Options::armoredRoadsOption.set(true);
	}
};

TEST_P(SceneryDamage, RoadsTakeHitsByTheOptions)
{
	const auto &c = GetParam();
	Options::invulnerableRoadsOption.set(c.invulnerableRoads);
	Options::armoredRoadsOption.set(c.armoredRoads);
	CityWorld w({"###", "###", "---"});
	auto road = w.text.partAt({1, 0, 2});
	road->type->constitution = c.constitution;
	const auto before = w.state.rng;
	road->applyDamage(w.state, c.damage, nullptr);
	EXPECT_EQ(road->destroyed, c.destroyed);
	if (c.damage <= 0)
	{
		EXPECT_EQ(w.state.rng, before) << "no draw for a harmless hit";
	}
}

// Damage 10 rolls 5..15; damage 100 rolls 50..150.
INSTANTIATE_TEST_SUITE_P(Cases, SceneryDamage,
                         ::testing::Values(DamageCase{"weak_road_plain", 4, 10, false, false, true},
                                           DamageCase{"strong_road_plain", 15, 10, false, false, false},
                                           DamageCase{"armored_needs_twenty_more", 30, 100, false, true, true},
                                           DamageCase{"armored_saves_a_weak_roll", 0, 10, false, true, false},
                                           DamageCase{"invulnerable", 0, 100, true, false, false},
                                           DamageCase{"zero_damage", 0, 0, false, false, false},
                                           DamageCase{"negative_damage", 0, -5, false, false, false},
                                           DamageCase{"huge_damage_does_not_wrap", 0, 800000000, false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SceneryTest, ADamagingHitTurnsAPartIntoItsDamagedType)
{
	CityWorld w({"###", "###", "###"});
	auto part = w.text.partAt({1, 0, 2});
	auto damagedType = std::make_shared<SceneryTileType>();
	w.state.scenery_tile_types["CITYTILE_DAMAGED"] = damagedType;
	part->type->damagedTile = StateRef<SceneryTileType>(&w.state, "CITYTILE_DAMAGED");
	part->type->constitution = 0;
	part->applyDamage(w.state, 10, nullptr);
	EXPECT_TRUE(part->damaged);
	EXPECT_FALSE(part->destroyed);
	EXPECT_EQ(part->type.id, "CITYTILE_DAMAGED");
	EXPECT_TRUE(part->tileObject);
	// The damaged type has no overlay sprite: no overlay doodad.
	EXPECT_FALSE(part->overlayDoodad);
	// Landing pads take no hits.
	auto pad = std::make_shared<SceneryTileType>();
	pad->isLandingPad = true;
	w.state.scenery_tile_types["CITYTILE_PAD"] = pad;
	auto other = w.text.partAt({0, 0, 2});
	other->type = StateRef<SceneryTileType>(&w.state, "CITYTILE_PAD");
	other->applyDamage(w.state, 1000, nullptr);
	EXPECT_FALSE(other->damaged);
	EXPECT_FALSE(other->destroyed);
}

TEST(SceneryTest, ADamagedOrRepairedPartWithAnOverlaySpriteGetsItsOverlayDoodad)
{
	CityWorld w({"###", "###", "###"});
	auto part = w.text.partAt({1, 0, 2});
	const auto overlay = std::make_shared<PaletteImage>(Vec2<unsigned int>{4, 4});
	auto damagedType = std::make_shared<SceneryTileType>();
	damagedType->overlaySprite = overlay;
	damagedType->imageOffset = {3.0f, 7.0f};
	w.state.scenery_tile_types["CITYTILE_DAMAGED"] = damagedType;
	part->type->damagedTile = StateRef<SceneryTileType>(&w.state, "CITYTILE_DAMAGED");
	part->die(w.state, false);
	ASSERT_TRUE(part->overlayDoodad);
	EXPECT_EQ(part->overlayDoodad->sprite, overlay);
	EXPECT_EQ(part->overlayDoodad->position, (Vec3<float>{1.5f, 0.5f, 2.5f}));
	EXPECT_EQ(part->overlayDoodad->imageOffset, (Vec2<int>{3, 7}));
	EXPECT_TRUE(part->overlayDoodad->tileObject) << "on the city's map";
	const auto first = part->overlayDoodad;
	// Destroyed: the doodad goes with the part.
	part->die(w.state, true);
	ASSERT_TRUE(part->destroyed);
	EXPECT_FALSE(part->overlayDoodad);
	EXPECT_FALSE(first->tileObject);
	// Repaired to a type with an overlay: a new doodad.
	w.city.initial_tiles[{1, 0, 2}] = StateRef<SceneryTileType>(&w.state, "CITYTILE_DAMAGED");
	part->repair(w.state);
	ASSERT_TRUE(part->overlayDoodad);
	EXPECT_TRUE(part->overlayDoodad->tileObject);
}

TEST(SceneryTest, RepairPutsAPartBackAsPlaced)
{
	CityWorld w({"#", "#", "#", "#"});
	auto part = w.text.partAt({0, 0, 3});
	const auto initialType = part->type;
	part->die(w.state, true);
	ASSERT_TRUE(part->destroyed);
	part->repair(w.state);
	EXPECT_FALSE(part->destroyed);
	EXPECT_TRUE(part->isAlive());
	EXPECT_EQ(part->type, initialType);
	EXPECT_EQ(part->currentPosition, (Vec3<float>{0, 0, 3}));
	ASSERT_TRUE(part->tileObject);
	EXPECT_EQ(part->getTilePosition(), (Vec3<int>{0, 0, 3}));
	// Its supporter holds it again: losing that brings it down.
	EXPECT_TRUE(w.text.partAt({0, 0, 2})->supportedParts.contains({0, 0, 3}));
	LogCapture log;
	part->repair(w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to fix something that isn't broken"));
	EXPECT_TRUE(part->isAlive());
}

TEST(SceneryTest, ABuildingLosingAllItsPartsCollapses)
{
	// Building A: two columns of three blocks; its crew quarters is its top part.
	CityWorld w({"####\n####", ".AA.\n....", ".AA.\n....", ".AA.\n...."});
	auto a = w.text.building('A');
	ASSERT_TRUE(a);
	EXPECT_EQ(a->countIntactScenery(), 6u);
	EXPECT_TRUE(a->isAlive());
	a->collapse(w.state);
	w.run(settleTicks);
	EXPECT_EQ(a->countIntactScenery(), 0u);
	EXPECT_FALSE(a->isAlive());
	EXPECT_TRUE(a->buildingParts.empty());
	// The low parts are left damaged, the high ones fell and are gone.
	EXPECT_TRUE(w.text.partAt({1, 0, 1})->damaged);
	EXPECT_TRUE(w.text.partAt({1, 0, 3})->destroyed);
}

TEST(SceneryTest, FallingScenerySmokesTheTilesAroundItsLanding)
{
	// The part on level 3 falls through the hole on level 2 onto level 1; the 8 tiles around
	// its landing (on level 2) hold standing blocks whose walk mode is None: no smoke there.
	CityWorld w({"###\n###\n###", "###\n###\n###", "###\n###\n###", "...\n.#.\n..."});
	w.text.partAt({1, 1, 2})->die(w.state, true);
	w.run(settleTicks);
	EXPECT_TRUE(w.text.partAt({1, 1, 3})->destroyed);
	EXPECT_EQ(w.countDoodads("DOODAD_5_SMOKE_EXPLOSION"), 0u);
	CityWorld open({"###\n###\n###", "...\n.#.\n...", "...\n.#.\n...", "...\n.#.\n..."});
	open.text.partAt({1, 1, 2})->die(open.state, true);
	open.run(settleTicks);
	EXPECT_EQ(open.countDoodads("DOODAD_5_SMOKE_EXPLOSION"), 8u);
}

} // namespace
} // namespace Vantorel
