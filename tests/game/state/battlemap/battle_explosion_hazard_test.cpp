// Explosions spreading over the battle map and the hazards they and other causes leave: blocking,
// depletion, the end of a blast, hazard lifetimes, smoke levels, spreading and placement rules.
#include "support/battle_ground.h"
#include "game/state/battle/battleitem.h"
#include "game/state/shared/aequipment.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include <gtest/gtest.h>
#include <set>

namespace Vantorel
{
namespace
{

using TestGround::Ground;
using TestGround::Kind;

// The tiles of a level that got a hazard (the blast's smoke marks every tile it damaged).
std::set<Vec3<int>> hazardTiles(const Ground &g)
{
	std::set<Vec3<int>> tiles;
	for (const auto &h : g.battle->hazards)
		tiles.insert({static_cast<int>(h->position.x), static_cast<int>(h->position.y),
		              static_cast<int>(h->position.z)});
	return tiles;
}

TEST(BattleExplosionTest, AWeakBlastHitsOnlyItsOriginAndDiesAfterOneStep)
{
	Ground g({5, 5, 1});
	auto e = g.battle->addExplosion(*g.state, {2, 2, 0}, {}, g.blast, 19, 10, g.player);
	ASSERT_TRUE(e);
	g.battle->updateExplosions(*g.state, 7);
	EXPECT_EQ(g.battle->explosions.size(), 1u);
	g.battle->updateExplosions(*g.state, 1);
	EXPECT_TRUE(g.battle->explosions.empty());
	EXPECT_EQ(hazardTiles(g), (std::set<Vec3<int>>{{2, 2, 0}}));
}

TEST(BattleExplosionTest, TheBlastSpreadsLosingPowerPerStep)
{
	Ground g({9, 9, 1});
	// Power 40, depletion 10: a straight step costs 10, a diagonal 15, a blast below 20 stops.
	g.battle->addExplosion(*g.state, {4, 4, 0}, {}, g.blast, 40, 10, g.player);
	g.runExplosions();
	EXPECT_TRUE(g.battle->explosions.empty());
	const auto tiles = hazardTiles(g);
	EXPECT_TRUE(tiles.count({4, 4, 0}));
	EXPECT_TRUE(tiles.count({5, 4, 0}));
	EXPECT_TRUE(tiles.count({6, 4, 0}));  // 40 → 30 → 20
	EXPECT_TRUE(tiles.count({7, 4, 0}));  // 20 still spreads: 10 there
	EXPECT_FALSE(tiles.count({8, 4, 0})); // 10 is below twice the depletion
	EXPECT_TRUE(tiles.count({5, 5, 0}));  // 40 → 25 diagonally
	EXPECT_TRUE(tiles.count({6, 6, 0}));  // 25 → 10
	EXPECT_FALSE(tiles.count({7, 7, 0}));
	EXPECT_FALSE(tiles.count({4, 8, 0})); // straight: 40 30 20 10, then nothing
	EXPECT_TRUE(tiles.count({4, 7, 0}));
}

// A depletion rate from the data near the int range depletes as its figures say, without wrapping:
// a rate whose double is above the power spreads nowhere; one just below spreads a single step.
TEST(BattleExplosionTest, AHugeDepletionRateDoesNotWrap)
{
	struct Case
	{
		int power;
		int depletion;
		size_t tiles;
	};
	for (const Case c : {Case{100, INT32_MAX, 1}, Case{INT32_MAX, 1 << 30, 1}, Case{INT32_MAX, (1 << 30) - 1, 9}})
	{
		Ground g({3, 3, 1});
		ASSERT_TRUE(g.battle->addExplosion(*g.state, {1, 1, 0}, {}, g.blast, c.power, c.depletion, g.player));
		g.runExplosions();
		EXPECT_EQ(hazardTiles(g).size(), c.tiles) << c.power << " " << c.depletion;
	}
}

// A rate of 0 (or below, from a mod) never weakens the blast: it enters every tile of the map once,
// at full power or more, and ends when no tile is left.
TEST(BattleExplosionTest, ABlastThatNeverWeakensCoversTheMapOnceAndEnds)
{
	for (const int depletion : {0, -7})
	{
		Ground g({9, 9, 1});
		ASSERT_TRUE(g.battle->addExplosion(*g.state, {4, 4, 0}, {}, g.blast, 40, depletion, g.player));
		g.runExplosions();
		EXPECT_TRUE(g.battle->explosions.empty()) << depletion;
		EXPECT_EQ(hazardTiles(g).size(), 81u) << depletion;
		EXPECT_EQ(g.battle->hazards.size(), 81u) << depletion << ": one smoke a tile";
	}
}

TEST(BattleExplosionTest, AWallStopsTheBlastAndAFeatureWeakensOnlyTheSpread)
{
	Ground g({7, 3, 1});
	auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	wall->block[DamageType::BlockType::Physical] = 30; // twice 30 is above the power left
	wall->constitution = 1000;
	for (int y = 0; y < 3; y++)
		g.add(wall, {4, y, 0});
	g.battle->addExplosion(*g.state, {3, 1, 0}, {}, g.blast, 60, 10, g.player);
	g.runExplosions();
	auto tiles = hazardTiles(g);
	EXPECT_TRUE(tiles.count({2, 1, 0}));
	EXPECT_FALSE(tiles.count({4, 1, 0}));
	EXPECT_FALSE(tiles.count({5, 1, 0}));

	Ground h({7, 3, 1});
	auto crate = h.partType("BATTLEMAPPART_CRATE", Kind::Feature);
	crate->block[DamageType::BlockType::Physical] = 10; // spreads on with 20 less, hit in full
	crate->constitution = 1000;
	crate->height = 10;
	h.add(crate, {4, 1, 0});
	h.battle->addExplosion(*h.state, {3, 1, 0}, {}, h.blast, 40, 10, h.player);
	h.runExplosions();
	tiles = hazardTiles(h);
	EXPECT_TRUE(tiles.count({4, 1, 0}));  // 40 − 10 = 30 dealt there
	EXPECT_FALSE(tiles.count({5, 1, 0})); // 30 − 20 = 10 left to spread: below 20
	EXPECT_TRUE(tiles.count({2, 1, 0}));
}

TEST(BattleExplosionTest, GasHitsEveryTileReachedWithItsFullPowerAndLeavesPartsAlone)
{
	Ground g({7, 1, 1});
	auto crate = g.partType("BATTLEMAPPART_CRATE", Kind::Feature);
	crate->height = 10;
	auto part = g.add(crate, {4, 0, 0});
	g.gas->explosionDoodad = StateRef<DoodadType>(g.state.get(), UString{"DOODAD_BATTLE_EXPLOSION_11"});
	g.battle->addExplosion(*g.state, {3, 0, 0}, {}, g.gas, 40, 10, g.player);
	g.runExplosions();
	ASSERT_TRUE(g.hazardAt({4, 0, 0}));
	ASSERT_TRUE(g.hazardAt({5, 0, 0}));
	EXPECT_EQ(g.hazardAt({4, 0, 0})->power, 40);
	EXPECT_EQ(g.hazardAt({5, 0, 0})->power, 40);
	EXPECT_FALSE(part->destroyed);
	EXPECT_FALSE(part->damaged);
}

TEST(BattleExplosionTest, DamageKeptForTheEndHitsPartsOnlyWhenTheBlastDies)
{
	Ground g({5, 1, 1});
	auto crate = g.partType("BATTLEMAPPART_CRATE", Kind::Feature);
	crate->height = 10;
	auto part = g.add(crate, {3, 0, 0});
	auto e = std::make_shared<BattleExplosion>(Vec3<int>{2, 0, 0}, g.blast, 40, 10, true, g.player,
	                                           StateRef<BattleUnit>{});
	g.battle->explosions.insert(e);
	// Two expansions reach the crate's tile; the blast's doodads show as it spreads ...
	g.battle->updateExplosions(*g.state, 16);
	ASSERT_FALSE(g.battle->explosions.empty());
	EXPECT_FALSE(g.battle->doodads.empty());
	EXPECT_TRUE(part->isAlive());
	EXPECT_FALSE(e->locationsToDamage.empty());
	EXPECT_TRUE(g.battle->hazards.empty());
	// ... the hit (explosive: the crate is left to collapse) and the smoke when it ends.
	g.runExplosions();
	EXPECT_TRUE(g.battle->explosions.empty());
	EXPECT_EQ(part->ticksUntilCollapse, 4u);
	EXPECT_TRUE(g.hazardAt({2, 0, 0}));
}

TEST(BattleExplosionTest, AnExplosionOffTheMapOrWithoutADamageTypeIsRefused)
{
	Ground g({3, 3, 1});
	EXPECT_FALSE(g.battle->addExplosion(*g.state, {3, 0, 0}, {}, g.blast, 40, 10, g.player));
	EXPECT_FALSE(g.battle->addExplosion(*g.state, {0, 0, 0}, {}, {}, 40, 10, g.player));
	EXPECT_TRUE(g.battle->explosions.empty());
}

TEST(BattleExplosionTest, ABlastNamingNoDoodadShowsTheMiddleExplosionDoodadAtItsOrigin)
{
	Ground g({5, 5, 1});
	// A fuel drum blown up: its blast names no doodad, and the blast type has none either.
	auto drum = g.explosiveFeature("BATTLEMAPPART_DRUM", 30);
	auto part = g.add(drum, {2, 3, 0});
	part->die(*g.state, false, true);
	ASSERT_EQ(g.battle->explosions.size(), 1u);
	std::vector<Vec3<float>> blasts;
	for (const auto &doodad : g.battle->doodads)
		if (doodad->type.id == "DOODAD_BATTLE_EXPLOSION_11")
			blasts.push_back(doodad->position);
	EXPECT_EQ(blasts, (std::vector<Vec3<float>>{{2.5f, 3.5f, 0.5f}})) << "beside the drum's debris";
	// A named doodad, then the damage type's own, come first.
	g.battle->doodads.clear();
	g.battle->addExplosion(*g.state, {1, 1, 0}, {g.state.get(), UString{"DOODAD_HAZARD"}}, g.blast, 30, 10, g.player);
	g.blast->explosionDoodad = {g.state.get(), UString{"DOODAD_BATTLE_EXPLOSION_00"}};
	g.battle->addExplosion(*g.state, {3, 1, 0}, {}, g.blast, 30, 10, g.player);
	ASSERT_EQ(g.battle->doodads.size(), 2u);
	EXPECT_EQ(g.battle->doodads.front()->type.id, "DOODAD_HAZARD");
	EXPECT_EQ(g.battle->doodads.back()->type.id, "DOODAD_BATTLE_EXPLOSION_00");
}

// Grenades lying in a row: a blast sets off the first, whose own blast sets off the next. Each
// charge goes off on the explosions' step after the one that reached it, never inside it.
TEST(BattleExplosionTest, AGrenadeCaughtInABlastGoesOffAndItsBlastSetsOffTheNext)
{
	Ground g({12, 3, 1});
	auto type = std::make_shared<AEquipmentType>();
	type->type = AEquipmentType::Type::Grenade;
	type->damage = 60;
	type->explosion_depletion_rate = 10;
	type->damage_type = g.blast;
	g.state->agent_equipment["AEQUIPMENTTYPE_GRENADE"] = type;
	auto loot = std::make_shared<AEquipmentType>();
	loot->type = AEquipmentType::Type::Loot;
	g.state->agent_equipment["AEQUIPMENTTYPE_LOOT"] = loot;
	auto lay = [&](const char *id, Vec3<float> at) {
		auto item = std::make_shared<AEquipment>();
		item->type = {g.state.get(), UString{id}};
		return g.battle->addItem(item, at);
	};
	auto first = lay("AEQUIPMENTTYPE_GRENADE", {4.5f, 1.5f, 0.0f});
	auto second = lay("AEQUIPMENTTYPE_GRENADE", {8.5f, 1.5f, 0.0f});
	auto crate = lay("AEQUIPMENTTYPE_LOOT", {3.5f, 1.5f, 0.0f});
	// Power 60, depletion 20: 40 on the crate, 20 on the first grenade, no farther; the first
	// grenade's blast (60, depletion 10) reaches the second with 20.
	g.battle->addExplosion(*g.state, {2, 1, 0}, {}, g.blast, 60, 20, g.player);
	std::vector<Vec3<int>> origins;
	std::set<sp<BattleExplosion>> seen;
	for (int tick = 0; tick < 2000 && !g.battle->explosions.empty(); tick++)
	{
		const size_t before = g.battle->explosions.size();
		g.battle->updateExplosions(*g.state, 1);
		// One step sets off at most the charges its own blasts reached.
		EXPECT_LE(g.battle->explosions.size(), before + 1) << tick;
		for (const auto &e : g.battle->explosions)
			if (seen.insert(e).second)
				origins.push_back(e->position);
	}
	EXPECT_EQ(origins, (std::vector<Vec3<int>>{{2, 1, 0}, {4, 1, 0}, {8, 1, 0}}));
	EXPECT_TRUE(g.battle->items.empty()) << "the crate is destroyed without a blast of its own";
	EXPECT_FALSE(first->tileObject);
	EXPECT_FALSE(second->tileObject);
	EXPECT_FALSE(crate->tileObject);
}

TEST(BattleExplosionTest, DyingWakesTheHazardsOfTheTilesItVisited)
{
	// A hazard behind a wall the blast reaches but cannot enter.
	Ground g({5, 1, 1});
	auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	wall->block[DamageType::BlockType::Physical] = 30;
	wall->constitution = 1000;
	g.add(wall, {4, 0, 0});
	auto h = g.battle->placeHazard(*g.state, g.player, {}, g.gas, {4, 0, 0}, 10, 5);
	ASSERT_TRUE(h);
	h->nextUpdateTicksAccumulated = 200;
	g.battle->addExplosion(*g.state, {3, 0, 0}, {}, g.blast, 40, 10, g.player);
	g.runExplosions();
	EXPECT_EQ(h->nextUpdateTicksAccumulated, 0u);
}

TEST(BattleHazardTest, PlacementFollowsTheTileAndWhatLiesThere)
{
	Ground g({4, 1, 1});
	auto low = g.partType("BATTLEMAPPART_LOW", Kind::Ground);
	low->height = 2;
	auto full = g.partType("BATTLEMAPPART_FULL", Kind::Feature);
	full->height = 39;
	g.add(low, {1, 0, 0});
	g.add(full, {2, 0, 0});
	auto &b = *g.battle;
	// Fire needs something to burn on; smoke and gas need room.
	EXPECT_FALSE(b.placeHazard(*g.state, g.player, {}, g.fire, {0, 0, 0}, 5, 1));
	EXPECT_TRUE(b.placeHazard(*g.state, g.player, {}, g.smoke, {0, 0, 0}, 5, 1));
	EXPECT_FALSE(b.placeHazard(*g.state, g.player, {}, g.smoke, {2, 0, 0}, 5, 1));
	EXPECT_FALSE(b.placeHazard(*g.state, g.player, {}, g.smoke, {4, 0, 0}, 5, 1));
	auto fire = b.placeHazard(*g.state, g.player, {}, g.fire, {1, 0, 0}, 5, 1);
	ASSERT_TRUE(fire);
	EXPECT_EQ(fire->age, 70u); // 100 − 5 × 6
	EXPECT_TRUE(fire->power == 1 || fire->power == 2);
	// No fire onto fire; smoke replaces it.
	EXPECT_FALSE(b.placeHazard(*g.state, g.player, {}, g.fire, {1, 0, 0}, 5, 1));
	auto smoke = b.placeHazard(*g.state, g.player, {}, g.smoke, {1, 0, 0}, 9, 1, 3);
	ASSERT_TRUE(smoke);
	EXPECT_EQ(smoke->age, 6u); // 9 × 2 / 3
	EXPECT_FALSE(b.hazards.count(fire));
	EXPECT_FALSE(fire->tileObject);
	EXPECT_EQ(g.hazardAt({1, 0, 0}), smoke);
}

TEST(BattleHazardTest, GasLeavesMapPartsAloneWhereOtherHazardsWearThemDown)
{
	struct Case
	{
		const char *what;
		bool gas;
		bool destroyed;
	};
	for (const Case c : {Case{"gas", true, false}, Case{"acid", false, true}})
	{
		SCOPED_TRACE(c.what);
		Ground g({1, 1, 1});
		auto crate = g.partType("BATTLEMAPPART_CRATE", Kind::Feature);
		crate->height = 10;
		crate->constitution = 1;
		auto part = g.add(crate, {0, 0, 0});
		auto acid = g.damageType("DAMAGETYPE_ACID", g.hazardType("HAZARD_ACID", 5, false),
		                         DamageType::BlockType::Physical, DamageType::EffectType::None);
		auto h = g.battle->placeHazard(*g.state, g.player, {}, c.gas ? g.gas : acid, {0, 0, 0}, 10, 50);
		ASSERT_TRUE(h);
		h->applyEffect(*g.state);
		EXPECT_EQ(part->destroyed, c.destroyed);
	}
}

TEST(BattleHazardTest, SmokeThinsTheSightThroughItsTileAsItAges)
{
	Ground g({1, 1, 1});
	auto smoke = g.battle->placeHazard(*g.state, g.player, {}, g.smoke, {0, 0, 0}, 9, 0);
	ASSERT_TRUE(smoke);
	const Tile &tile = *g.battle->map->getTile(0, 0, 0);
	EXPECT_EQ(tile.smoke, 3);
	EXPECT_TRUE(g.battle->tilesChangedForVision.count({0, 0, 0}));
	g.battle->tilesChangedForVision.clear();
	// Pulse 1 (odd): level (9 − 1) / 3 = 2.
	EXPECT_FALSE(smoke->updateInner(*g.state, 288));
	EXPECT_EQ(tile.smoke, 2);
	EXPECT_TRUE(g.battle->tilesChangedForVision.count({0, 0, 0}));
	g.battle->tilesChangedForVision.clear();
	// Pulse 2 acts not; pulse 3: (9 − 3) / 3 = 2, unchanged, no refresh.
	EXPECT_FALSE(smoke->updateInner(*g.state, 576));
	EXPECT_EQ(tile.smoke, 2);
	EXPECT_TRUE(g.battle->tilesChangedForVision.empty());
}

TEST(BattleHazardTest, AHazardLivesItsLifetimeInPulses)
{
	struct Case
	{
		int ttl;
		int pulsesToEnd;
	};
	for (const Case c : {Case{1, 1}, Case{4, 4}, Case{7, 7}})
	{
		SCOPED_TRACE(c.ttl);
		Ground g({1, 1, 1});
		auto gas = g.battle->placeHazard(*g.state, g.player, {}, g.gas, {0, 0, 0}, c.ttl, 0);
		ASSERT_TRUE(gas);
		for (int i = 1; i < c.pulsesToEnd; i++)
			ASSERT_FALSE(gas->updateInner(*g.state, 288)) << "pulse " << i;
		EXPECT_FALSE(gas->updateInner(*g.state, 287));
		EXPECT_TRUE(gas->updateInner(*g.state, 1));
		EXPECT_FALSE(gas->tileObject);
	}
}

TEST(BattleHazardTest, InTurnsHazardsAgeOnlyByTheTurn)
{
	Ground g({1, 1, 1});
	g.battle->mode = Battle::Mode::TurnBased;
	auto gas = g.battle->placeHazard(*g.state, g.player, {}, g.gas, {0, 0, 0}, 4, 0);
	ASSERT_TRUE(gas);
	EXPECT_FALSE(gas->update(*g.state, 2000));
	EXPECT_EQ(gas->age, 0u);
	EXPECT_FALSE(gas->updateTB(*g.state));
	EXPECT_EQ(gas->age, 2u);
	g.battle->currentActiveOrganisation = g.player;
	g.battle->updateHazards(*g.state, 0, true);
	EXPECT_TRUE(g.battle->hazards.empty());
}

TEST(BattleHazardTest, SpreadingStaysOnTheMapAndBehindBlockingWalls)
{
	Ground g({3, 1, 1});
	auto wall = g.partType("BATTLEMAPPART_WALL", Kind::LeftWall);
	wall->block[DamageType::BlockType::Gas] = 5;
	g.add(wall, {2, 0, 0});
	auto gas = g.battle->placeHazard(*g.state, g.player, {}, g.gas, {1, 0, 0}, 10, 5);
	ASSERT_TRUE(gas);
	const TileMap &map = *g.battle->map;
	// Off the map, its own tile, and across a wall whose block is the power: refused.
	EXPECT_FALSE(gas->expand(*g.state, map, {1, -1, 0}, 10, false));
	EXPECT_FALSE(gas->expand(*g.state, map, {1, 0, 0}, 10, false));
	EXPECT_FALSE(gas->expand(*g.state, map, {2, 0, 0}, 10, false));
	// Westward nothing blocks.
	EXPECT_TRUE(gas->expand(*g.state, map, {0, 0, 0}, 10, false));
	auto spread = g.hazardAt({0, 0, 0});
	ASSERT_TRUE(spread);
	EXPECT_EQ(spread->power, 5);
	EXPECT_EQ(spread->age, gas->age);
	// A hazard of its kind with as long to live is left alone; a weaker one is refreshed.
	EXPECT_FALSE(gas->expand(*g.state, map, {0, 0, 0}, 10, false));
	spread->age = 8;
	spread->ticksUntilVisible = 50;
	EXPECT_TRUE(gas->expand(*g.state, map, {0, 0, 0}, 10, false));
	EXPECT_EQ(spread->age, gas->age);
	EXPECT_EQ(spread->ticksUntilVisible, 0u);
}

// A half-spent gas spreading in its pulses gives its copy its own lifetime and age, so the copy
// ends when it does, not at once.
TEST(BattleHazardTest, ASpreadCopyLivesAsLongAsTheHazardItCameFrom)
{
	Ground g({3, 1, 1});
	auto gas = g.battle->placeHazard(*g.state, g.player, {}, g.gas, {1, 0, 0}, 1000, 5);
	ASSERT_TRUE(gas);
	gas->age = 600;
	sp<BattleHazard> copy;
	unsigned int ageAtSpread = 0;
	for (int pulse = 0; pulse < 300 && !copy; pulse++)
	{
		ageAtSpread = gas->age + 1;
		gas->updateInner(*g.state, 288);
		copy = g.hazardAt({0, 0, 0});
		if (!copy)
			copy = g.hazardAt({2, 0, 0});
	}
	ASSERT_TRUE(copy) << "the seed spreads the gas within 300 pulses";
	EXPECT_EQ(copy->lifetime, 1000u);
	EXPECT_EQ(copy->age, ageAtSpread);
	EXPECT_FALSE(copy->updateInner(*g.state, 288)) << "the copy goes on pulsing";
}

TEST(BattleHazardTest, FireSpreadsOnlyOntoWhatCanBurnAndBurnsOutIntoSmoke)
{
	Ground g({3, 1, 1});
	auto grass = g.partType("BATTLEMAPPART_GRASS", Kind::Ground);
	grass->height = 2;
	grass->fire_resist = 0;
	auto stone = g.partType("BATTLEMAPPART_STONE", Kind::Ground);
	stone->height = 2;
	stone->fire_resist = 255;
	g.add(grass, {0, 0, 0});
	g.add(grass, {1, 0, 0});
	g.add(stone, {2, 0, 0});
	auto fire = g.battle->placeHazard(*g.state, g.player, {}, g.fire, {1, 0, 0}, 5, 0);
	ASSERT_TRUE(fire);
	const TileMap &map = *g.battle->map;
	EXPECT_TRUE(fire->expand(*g.state, map, {0, 0, 0}, 0, false));
	ASSERT_TRUE(g.hazardAt({0, 0, 0}));
	EXPECT_TRUE(g.hazardAt({0, 0, 0})->hazardType->fire);
	// Stone does not catch fire; the attempt still counts as made.
	fire->expand(*g.state, map, {2, 0, 0}, 0, false);
	EXPECT_FALSE(g.hazardAt({2, 0, 0}));
	// Fire never spreads onto fire.
	const size_t count = g.battle->hazards.size();
	fire->expand(*g.state, map, {0, 0, 0}, 0, false);
	EXPECT_EQ(g.battle->hazards.size(), count);
	// A dying fire at age 130 ends and leaves smoke of positive power.
	fire->power = -3;
	fire->age = 125;
	EXPECT_TRUE(fire->updateInner(*g.state, 288));
	g.battle->hazards.erase(fire);
	auto smoke = g.hazardAt({1, 0, 0});
	ASSERT_TRUE(smoke);
	EXPECT_EQ(smoke->damageType.id, "DAMAGETYPE_SMOKE");
	EXPECT_GT(smoke->power, 0);
}

TEST(BattleHazardTest, FireGrowsStrongerThenTurnsToDying)
{
	Ground g({1, 1, 1});
	auto grass = g.partType("BATTLEMAPPART_GRASS", Kind::Ground);
	grass->height = 2;
	grass->fire_resist = 255;
	g.add(grass, {0, 0, 0});
	auto fire = g.battle->placeHazard(*g.state, g.player, {}, g.fire, {0, 0, 0}, 14, 0);
	ASSERT_TRUE(fire);
	fire->power = 2;
	ASSERT_EQ(fire->age, 16u);
	fire->updateInner(*g.state, 288); // 16 − 6 = 10: turns
	EXPECT_EQ(fire->age, 10u);
	EXPECT_EQ(fire->power, -3);
	fire->updateInner(*g.state, 288);
	EXPECT_EQ(fire->age, 20u);
	EXPECT_EQ(fire->power, -4);
	// The strongest fire does not wrap round: below 6 it reaches 0 and turns.
	fire->power = 2;
	fire->age = 4;
	EXPECT_FALSE(fire->updateInner(*g.state, 288));
	EXPECT_EQ(fire->age, 0u);
	EXPECT_EQ(fire->power, -3);
	EXPECT_TRUE(fire->tileObject);
}

TEST(BattleHazardTest, AFireOfLongLifeStartsAtTheStrongestAgeRatherThanWrapping)
{
	Ground g({1, 1, 1});
	auto grass = g.partType("BATTLEMAPPART_GRASS", Kind::Ground);
	grass->height = 2;
	g.add(grass, {0, 0, 0});
	auto fire = g.battle->placeHazard(*g.state, g.player, {}, g.fire, {0, 0, 0}, 40, 0);
	ASSERT_TRUE(fire);
	EXPECT_EQ(fire->age, 0u);
}

} // namespace
} // namespace Vantorel
