/*
 * Checks how a GameState starts a new game, hands the player the first base, and sets itself up
 * after its data is in place. The new-game figures are random, so the tests copy the generator
 * beforehand and repeat the same draws on the copy; the two must draw in the same order or the
 * later figures part. Failure cases also check that nothing was changed, down to the generator.
 * Options and hooks are shared between tests, so a test sets the options it needs and holds a
 * HookTableGuard.
 */
#include "framework/configfile.h"
#include "framework/format.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/scenery.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle_combat_world.h"
#include "game/state/gamestate/life_world.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/schema_text.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <set>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::HookTableGuard;
using TestSupport::LifeWorld;
using TestSupport::LogCapture;

// The life world ready for a new game at difficulty 1 without reseeding: relations of the
// aliens and the government, one initial alien type with the crew range (3, 5), two tiles to
// become scenery.
class NewGameWorld : public LifeWorld
{
  public:
	NewGameWorld()
	{
		// With reseeding on, startGame would not draw from the generator state that the tests
		// copy, and the replayed figures would not match.
		TestSupport::parseTestOptions({"--Vantorel.NewFeature.SeedRng=false"});
		state->difficulty = 1;
		auto &aliensOrg = organisation("ORG_ALIEN");
		aliensOrg.current_relations = {{org("ORG_ALIEN"), 100}, {org("ORG_GOVERNMENT"), -50}, {org("ORG_PLAYER"), -80}};
		auto &gov = organisation("ORG_GOVERNMENT");
		gov.current_relations = {
		    {org("ORG_ALIEN"), -60}, {org("ORG_CIVILIAN"), 10}, {org("ORG_GOVERNMENT"), 100}, {org("ORG_PLAYER"), 20}};
		// The civilians own BUILDING_B and are against the player: the crew never hides there.
		organisation("ORG_CIVILIAN").current_relations = {{org("ORG_PLAYER"), -30}};
		auto alienType = std::make_shared<AgentType>();
		state->agent_types["AGENTTYPE_ALIEN"] = alienType;
		// The upper end of the crew range is exclusive: (3, 5) gives a crew of 3 or 4.
		state->initial_aliens[1] = {{StateRef<AgentType>{state.get(), UString{"AGENTTYPE_ALIEN"}}, Vec2<int>{3, 5}}};
		auto tile = std::make_shared<SceneryTileType>();
		state->scenery_tile_types["CITYMAP_HUMAN_SCENERYTILETYPE_1"] = tile;
		const StateRef<SceneryTileType> tileRef{state.get(), UString{"CITYMAP_HUMAN_SCENERYTILETYPE_1"}};
		// Listed against key order, so the check on the scenery order cannot pass merely by
		// following this list.
		city->initial_tiles = {{Vec3<int>{2, 3, 1}, tileRef}, {Vec3<int>{1, 1, 0}, tileRef}};
	}
};

// The draws a new game makes, replayed by the rules on a generator in the same state: the
// figures the new game must arrive at.
struct Expected
{
	// In identifier order: aliens, civilians, government, player. The detection figures follow the
	// buildings A, B, C in the same way.
	uint32_t takeOver[4];
	float aliensToGovernment, aliensToPlayer, governmentToAliens, governmentToPlayer;
	uint32_t detection[3];
	std::string alienBuilding;
	int crew;
	uint64_t nextInvasion;
};

// The generator is taken by value, so the replay leaves the world's own one where it was. Each
// draw depends on the number of draws before it: when the order of the draws in startGame changes,
// the statements here must change with it.
Expected replay(Xorshift128Plus rng)
{
	Expected e{};
	// Adds a whole number from -10 to 10 and holds the result to -100 to 100. It makes one draw
	// per call, so the order of the calls matters too.
	const auto rel = [&](float v) { return std::clamp(v + randBoundsInclusive<int32_t>(rng, -10, 10), -100.0f, 100.0f); };
	// ORG_ALIEN: its timer; to the government (-50): -draw(0, 5), then +-10; to the player: +5, +-10.
	e.takeOver[0] = randBoundsExclusive<uint32_t>(rng, 0, 1080000);
	{
		// The bias is drawn before the spread. It takes -50 to between -55 and -50, and the spread
		// then gives a result from -65 to -40.
		float v = -50.0f - static_cast<float>(randBoundsInclusive<int32_t>(rng, 0, 5));
		e.aliensToGovernment = rel(v);
		e.aliensToPlayer = rel(-80.0f + 5.0f);
	}
	e.takeOver[1] = randBoundsExclusive<uint32_t>(rng, 0, 1080000); // the civilians: no relations
	// An organisation's timer is drawn before its relations, so this line must stay ahead of the
	// government's two calls of rel.
	e.takeOver[2] = randBoundsExclusive<uint32_t>(rng, 0, 1080000);
	// The government: to the aliens (-60) no bias against them; the civilians untouched.
	e.governmentToAliens = rel(-60.0f);
	// The result lies between 15 and 35, so the government can never turn against the player here
	// and BUILDING_A is always acceptable to the crew.
	e.governmentToPlayer = rel(20.0f + 5.0f);
	e.takeOver[3] = randBoundsExclusive<uint32_t>(rng, 0, 1080000); // the player: no relations
	// The buildings draw only after the last organisation is done.
	for (auto &d : e.detection)
		d = randBoundsExclusive<uint32_t>(rng, 0, 691200);
	// The building draw: only the government (about 25) is not against the player; the
	// civilians (-30) and the aliens (about -75) are refused.
	const char *names[3] = {"BUILDING_A", "BUILDING_B", "BUILDING_C"};
	// A refused building still uses up a draw, so the number of tries decides which draws the crew
	// and the invasion get. The limit of 100 keeps the search finite.
	for (int i = 0; i < 100; ++i)
	{
		e.alienBuilding = names[randBoundsInclusive<int32_t>(rng, 0, 2)];
		if (e.alienBuilding == "BUILDING_A")
			break;
	}
	// The inclusive upper bound is 4 because the range (3, 5) excludes its end.
	e.crew = randBoundsInclusive<int32_t>(rng, 3, 4);
	// The start time, a fixed delay and a draw from 0 to 1036800. The invasion thus falls between
	// ticks 11404800 and 12441600.
	e.nextInvasion = 6220800 + 5184000 + randomBelow(rng, 1036801);
	return e;
}

TEST(NewGameTest, WithoutReseedingANewGameMakesTheFiguresOfItsRules)
{
	HookTableGuard guard;
	NewGameWorld world;
	LogCapture log;
	// The copy must be taken before startGame, which moves the world's generator on.
	const Expected e = replay(world.state->rng);
	ASSERT_TRUE(world.state->startGame());
	auto &state = *world.state;

	// The same order as in the replay, so index i means the same organisation in both.
	const char *orgs[4] = {"ORG_ALIEN", "ORG_CIVILIAN", "ORG_GOVERNMENT", "ORG_PLAYER"};
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(world.organisation(orgs[i]).ticksTakeOverAttemptAccumulated, e.takeOver[i]) << orgs[i];
	auto &aliensOrg = world.organisation("ORG_ALIEN");
	auto &gov = world.organisation("ORG_GOVERNMENT");
	auto &playerOrg = world.organisation("ORG_PLAYER");
	EXPECT_EQ(aliensOrg.current_relations[world.org("ORG_ALIEN")], 100.0f);
	EXPECT_EQ(aliensOrg.current_relations[world.org("ORG_GOVERNMENT")], e.aliensToGovernment);
	// The long-term relation takes the value after bias and spread, not the one the data gave.
	EXPECT_EQ(aliensOrg.long_term_relations[world.org("ORG_GOVERNMENT")], e.aliensToGovernment);
	EXPECT_EQ(aliensOrg.current_relations[world.org("ORG_PLAYER")], e.aliensToPlayer);
	EXPECT_EQ(gov.current_relations[world.org("ORG_ALIEN")], e.governmentToAliens);
	EXPECT_EQ(gov.current_relations[world.org("ORG_CIVILIAN")], 10.0f);
	EXPECT_EQ(gov.current_relations[world.org("ORG_PLAYER")], e.governmentToPlayer);
	// The player's side mirrors the others' view of the player.
	EXPECT_EQ(playerOrg.current_relations[world.org("ORG_GOVERNMENT")], e.governmentToPlayer);
	EXPECT_EQ(playerOrg.current_relations[world.org("ORG_ALIEN")], e.aliensToPlayer);

	const char *names[3] = {"BUILDING_A", "BUILDING_B", "BUILDING_C"};
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(world.building(names[i]).ticksDetectionAttemptAccumulated, e.detection[i]) << names[i];
		EXPECT_EQ(world.building(names[i]).hasInitialAliens, e.alienBuilding == names[i]) << names[i];
	}
	const StateRef<AgentType> alienType{&state, UString{"AGENTTYPE_ALIEN"}};
	// The crew is looked up by agent type, through a reference made from the state and the
	// identifier.
	EXPECT_EQ(world.building(e.alienBuilding).current_crew[alienType], e.crew);
	EXPECT_TRUE(e.crew == 3 || e.crew == 4);

	// The game starts at tick 6220800, which reads as hour 12. Measured from there, the invasion
	// delay is at least 5184000 and at most 5184000 + 1036800 = 6220800.
	EXPECT_EQ(state.gameTime.getTicks(), 6220800u);
	EXPECT_EQ(state.gameTime.getHours(), 12u);
	EXPECT_EQ(state.nextInvasion, e.nextInvasion);
	EXPECT_GE(state.nextInvasion - 6220800, 5184000u);
	EXPECT_LE(state.nextInvasion - 6220800, 6220800u);
	EXPECT_TRUE(state.newGame);
	EXPECT_TRUE(state.firstDetection);
	EXPECT_EQ(state.agentEquipmentTemplates.size(), 10u);
	// The whole list is compared, so any further event raised during the start would fail the
	// test.
	EXPECT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::WeeklyReport});
	// The scenery in key order of the tiles.
	ASSERT_EQ(world.city->scenery.size(), 2u);
	EXPECT_EQ(world.city->scenery.front()->initialPosition, (Vec3<int>{1, 1, 0}));
	EXPECT_EQ(world.city->scenery.back()->currentPosition, (Vec3<float>{2, 3, 1}));
	// The crew's building is never offered as a starting base.
	for (const auto &ref : state.getValidStartingBaseBuildings())
		EXPECT_NE(ref.id, e.alienBuilding);
	// Three buildings less the one with the crew. BUILDING_B still counts: its owner's dislike of
	// the player keeps the crew out but does not rule it out as a base.
	EXPECT_EQ(state.getValidStartingBaseBuildings().size(), 2u);
}

TEST(NewGameTest, RelationsStayInRangeAndTheSameDataGivesTheSameWorld)
{
	HookTableGuard guard;
	for (int difficulty = 0; difficulty <= 4; ++difficulty)
	{
		// Both worlds start from the same data and the same generator state, so every difference
		// between them would come from startGame itself.
		NewGameWorld a, b;
		for (auto *w : {&a, &b})
		{
			w->state->difficulty = difficulty;
			// The world has initial aliens for difficulty 1 only, and startGame fails where the
			// entry is missing.
			w->state->initial_aliens[difficulty] = w->state->initial_aliens[1];
			// Both values sit next to a limit, so that a spread of 10 can overshoot it: 99 + 10
			// has to end at 100, and -99 - 10 at -100.
			w->organisation("ORG_GOVERNMENT").current_relations[w->org("ORG_PLAYER")] = 99;
			w->organisation("ORG_ALIEN").current_relations[w->org("ORG_GOVERNMENT")] = -99;
			ASSERT_TRUE(w->state->startGame());
		}
		for (const auto &[id, org] : a.state->organisations)
		{
			for (const auto &[other, value] : org->current_relations)
			{
				EXPECT_GE(value, -100.0f);
				EXPECT_LE(value, 100.0f);
				// The key comes from the first world and is used in the second, so this relies on
				// references matching by identifier rather than by the state they belong to.
				EXPECT_EQ(value, b.state->organisations[id]->current_relations[other]) << id << " " << other.id;
			}
		}
		EXPECT_EQ(a.state->nextInvasion, b.state->nextInvasion);
		if (difficulty == 2)
		{
			// No bias towards the player at difficulty 2: only the +-10 draw moved it.
			const float v = a.organisation("ORG_ALIEN").current_relations[a.org("ORG_PLAYER")];
			// The data gives -80, and a spread of 10 either way leaves -90 to -70.
			EXPECT_GE(v, -90.0f);
			EXPECT_LE(v, -70.0f);
		}
	}
}

TEST(NewGameTest, AMissingInitialAlienEntryFailsTheNewGameWithNothingChanged)
{
	HookTableGuard guard;
	NewGameWorld world;
	LogCapture log;
	// Only difficulty 1 has an entry in this world.
	world.state->difficulty = 3;
	const auto before = world.state->rng;
	EXPECT_FALSE(world.state->startGame());
	EXPECT_TRUE(log.contains(LogLevel::Error, "no initial aliens for difficulty 3"));
	EXPECT_EQ(world.state->gameTime.getTicks(), 0u);
	EXPECT_FALSE(world.state->newGame);
	EXPECT_TRUE(world.city->scenery.empty());
	// Drawing moves a generator on, so the comparison works on copies. Equal next values show that
	// the failed start left the generator where it was.
	auto after = world.state->rng;
	auto copy = before;
	EXPECT_EQ(after(), copy()) << "no draw was made";
}

TEST(NewGameTest, PickingAStartingBuildingDrawsAmongTheValidOnes)
{
	HookTableGuard guard;
	NewGameWorld world;
	LogCapture log;
	// A building without a base layout cannot become a base, which leaves A and C.
	world.building("BUILDING_B").base_layout.clear();
	// One draw could hit a valid building by luck; twenty make a wrong candidate likely to show.
	for (int i = 0; i < 20; ++i)
	{
		auto ref = world.state->pickStartingBaseBuilding();
		EXPECT_TRUE(ref.id == "BUILDING_A" || ref.id == "BUILDING_C") << ref.id;
	}
	// Now each building is ruled out: A by its aliens, B and C by their empty layouts.
	world.building("BUILDING_A").hasInitialAliens = true;
	world.building("BUILDING_C").base_layout.clear();
	const auto before = world.state->rng;
	EXPECT_TRUE(world.state->pickStartingBaseBuilding().id.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "City map has no buildings with valid base layouts"));
	auto after = world.state->rng;
	auto copy = before;
	// With nothing to choose from, the pick must return before it draws.
	EXPECT_EQ(after(), copy());
}

// The starting property over the life world: the government's building as the base, the
// quarters and the stores as its starting facilities.
class StartingPropertyTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		// Clears options left by an earlier test, such as the one that turns reseeding off.
		TestSupport::parseTestOptions();
		// Each entry pairs an identifier with a count.
		world.state->initial_facilities = {{"FACILITYTYPE_QUARTERS", 1}, {"FACILITYTYPE_STORES", 1}};
		world.state->initial_base_agent_equipment = {{"AEQUIPMENTTYPE_MEDIKIT", 4}};
	}
	LifeWorld world;
	HookTableGuard guard;
};

TEST_F(StartingPropertyTest, AnUnknownBuildingFailsAndChangesNothing)
{
	LogCapture log;
	EXPECT_FALSE(world.state->fillPlayerStartingProperty("BUILDING_NONE", std::nullopt));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Invalid starting base building ID BUILDING_NONE"));
	EXPECT_TRUE(world.state->player_bases.empty());
	// The owner, the list of bases and the current base all have to be untouched, so the building
	// must be checked before any of them is written.
	EXPECT_EQ(world.building("BUILDING_A").owner.id, "ORG_GOVERNMENT");
	EXPECT_TRUE(world.state->current_base.id.empty());
}

TEST_F(StartingPropertyTest, AFacilityThatDoesNotFitFailsAndChangesNothing)
{
	LogCapture log;
	// The building's layout does not accept this position. Unlike an unknown building, this is
	// logged as a warning and not as an error, but the call fails all the same.
	const std::vector<std::pair<UString, Vec2<int>>> facilities = {{"FACILITYTYPE_QUARTERS", {0, 0}}};
	EXPECT_FALSE(world.state->fillPlayerStartingProperty("BUILDING_A", facilities));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Invalid starting facility placement: FACILITYTYPE_QUARTERS at {0,0}"));
	EXPECT_TRUE(world.state->player_bases.empty());
}

TEST_F(StartingPropertyTest, GivenFacilitiesAreBuiltInIdentifierOrderAndTheBaseIsStocked)
{
	// The stores come first here although they follow the quarters by identifier, so the order
	// checked below can only come from sorting. The access lift is not in the list: the base gets
	// it by itself, ahead of the rest.
	const std::vector<std::pair<UString, Vec2<int>>> facilities = {{"FACILITYTYPE_STORES", {2, 2}},
	                                                               {"FACILITYTYPE_QUARTERS", {4, 4}}};
	ASSERT_TRUE(world.state->fillPlayerStartingProperty("BUILDING_A", facilities));
	auto &state = *world.state;
	ASSERT_EQ(state.player_bases.size(), 1u);
	auto base = state.player_bases.at("BASE_1");
	EXPECT_EQ(base->name, "Base 1");
	std::vector<std::string> built;
	for (const auto &f : base->facilities)
		built.push_back(f->type.id);
	EXPECT_EQ(built, (std::vector<std::string>{"FACILITYTYPE_ACCESS_LIFT", "FACILITYTYPE_QUARTERS",
	                                           "FACILITYTYPE_STORES"}));
	// Index 1 holds the quarters after sorting, and their position must have moved with them.
	EXPECT_EQ(base->facilities[1]->pos, (Vec2<int>{4, 4}));
	EXPECT_EQ(base->facilities[1]->buildTime, 0) << "starting facilities are free and finished";
	EXPECT_EQ(world.building("BUILDING_A").owner.id, "ORG_PLAYER");
	// The link runs both ways: the building names its base, and the base is listed under that
	// identifier.
	EXPECT_EQ(world.building("BUILDING_A").base.id, "BASE_1");
	EXPECT_EQ(state.current_base.id, "BASE_1");
	EXPECT_EQ(state.current_city.id, "CITYMAP_HUMAN");
	EXPECT_EQ(base->inventoryAgentEquipment["AEQUIPMENTTYPE_MEDIKIT"], 4u);
	// The building moves from the government's list of buildings to the player's, as a loaded
	// game's set-up would list them (missions draw among these lists).
	auto listed = [&](const char *organisation) {
		std::vector<std::string> ids;
		for (const auto &ref : state.organisations.at(organisation)->buildings)
			ids.push_back(ref.id);
		return ids;
	};
	EXPECT_EQ(listed("ORG_PLAYER"), (std::vector<std::string>{"BUILDING_A"}));
	// Only the absence of BUILDING_A is checked, so the test does not depend on what else the
	// government owns.
	const auto government = listed("ORG_GOVERNMENT");
	EXPECT_EQ(std::count(government.begin(), government.end(), "BUILDING_A"), 0);
	// Bounds (0, 10)-(4, 16): the view centres on (2, 13).
	EXPECT_EQ(world.city->cityViewScreenCenter, (Vec3<float>{2.0f, 13.0f, 1.0f}));
}

TEST_F(StartingPropertyTest, AHugeStartingAgentCountIsHeldToItsLimit)
{
	LogCapture log;
	// The count fits an unsigned 32-bit number but not a signed one, whose largest value is
	// 2147483647. Turned into an int before the limit is applied, it could come out negative and
	// slip past an upper bound.
	world.state->initial_agents = {{AgentType::Role::Soldier, 4000000000u}};
	world.state->fillPlayerStartingProperty("BUILDING_A", std::nullopt);
	EXPECT_TRUE(log.contains(LogLevel::Error, "4000000000 starting agents of role 0 held to 100"));
	// Only the upper bound matters here; the test does not ask for exactly 100 agents.
	EXPECT_LE(world.state->agents.size(), 100u);
}

TEST(GameStateSetUpTest, ItemTypesLinkBackFromEveryKindAndAgentTypesTakeTheBattleSamples)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	GameState state;
	// Adds an item type that names the weapons it belongs to. The links are held by identifier,
	// and initState later turns them round into the ammo_types of those weapons.
	auto addItemType = [&](const char *id, AEquipmentType::Type kind, std::list<UString> linked) {
		auto type = std::make_shared<AEquipmentType>();
		type->type = kind;
		type->name = id;
		for (const auto &linkedId : linked)
			type->weapon_types.push_back(StateRef<AEquipmentType>(&state, linkedId));
		state.agent_equipment[id] = type;
		return type;
	};
	auto gun = addItemType("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, {});
	auto launcher = addItemType("AEQUIPMENTTYPE_LAUNCHER", AEquipmentType::Type::Weapon, {});
	addItemType("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, {"AEQUIPMENTTYPE_GUN"});
	// A grenade that names its launcher links back as an ammunition clip does.
	auto grenade = addItemType("AEQUIPMENTTYPE_GRENADE", AEquipmentType::Type::Grenade, {"AEQUIPMENTTYPE_LAUNCHER"});
	auto pod = addItemType("AEQUIPMENTTYPE_BRAINSUCKER_POD", AEquipmentType::Type::Grenade, {"AEQUIPMENTTYPE_LAUNCHER"});
	// A link read earlier is dropped: the sets are built afresh.
	gun->ammo_types.insert(StateRef<AEquipmentType>(&state, UString("AEQUIPMENTTYPE_GRENADE")));
	// Set wrongly on purpose: initState must work the flag out again. Grenade and pod have the
	// same kind and the same launcher, so only their identifier and name can tell them apart.
	grenade->isBrainsuckerPod = true;
	auto soldier = std::make_shared<AgentType>();
	state.agent_types["AGENTTYPE_SOLDIER"] = soldier;
	state.battle_common_sample_list = std::make_shared<BattleCommonSampleList>();

	state.initState();
	// Only the clip names the gun. The grenade inserted above must be gone, since it names the
	// launcher.
	const std::set<StateRef<AEquipmentType>> gunAmmo{{&state, UString("AEQUIPMENTTYPE_CLIP")}};
	EXPECT_EQ(gun->ammo_types, gunAmmo);
	const std::set<StateRef<AEquipmentType>> launcherAmmo{{&state, UString("AEQUIPMENTTYPE_BRAINSUCKER_POD")},
	                                                      {&state, UString("AEQUIPMENTTYPE_GRENADE")}};
	EXPECT_EQ(launcher->ammo_types, launcherAmmo);
	EXPECT_TRUE(grenade->ammo_types.empty());
	EXPECT_TRUE(pod->isBrainsuckerPod);
	EXPECT_FALSE(grenade->isBrainsuckerPod);
	EXPECT_FALSE(gun->isBrainsuckerPod);
	// The agent type shares the state's list instead of holding a copy.
	EXPECT_EQ(soldier->commonSampleList, state.battle_common_sample_list);
}

// A shot read back from a save keeps no tile object of its firer; it finds the firer's through
// its firer reference, so while its grace lasts it passes through the craft that fired it, as a
// new shot does.
TEST(GameStateSetUpTest, ALoadedShotPassesThroughItsFirerWhileItsGraceLasts)
{
	TestSupport::CombatWorld w;
	auto craft = w.type("VEHICLETYPE_CRAFT");
	// One tile filled solid, so a segment inside it is bound to hit unless the craft is skipped.
	craft->size[0.0f] = {1, 1, 1};
	craft->voxelMaps[0.0f] = {TestSupport::solidVoxels({32, 32, 16})};
	craft->voxelMapsLOS[0.0f] = craft->voxelMaps[0.0f];
	auto firer = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	// Without an owner the shot's own side does not shield the firer: only the grace does.
	firer->owner.clear();
	Projectile fired;
	fired.firerVehicle = w.ref(firer);
	// The segment runs from x 5.1 to 5.9 at the craft's own height and row, and so stays within
	// its tile.
	fired.previousPosition = {5.1f, 5.5f, 5.5f};
	fired.position = {5.9f, 5.5f, 5.5f};
	fired.velocity = {32.0f, 0.0f, 0.0f};
	fired.lifetime = 100.0f;
	fired.ownerInvulnerableTicks = 10;
	fired.spritePositions = {fired.position};

	auto loaded = std::make_shared<Projectile>();
	// Written as the difference from a default shot and read over another default one, so only the
	// saved members reach the loaded shot.
	TestSupport::readOver(TestSupport::writeAgainst(fired, Projectile{}), *loaded, w.state.get());
	// Without the firer and the grace the collision checks below would prove nothing, so the test
	// stops here if either was lost.
	ASSERT_EQ(loaded->firerVehicle.id, "VEHICLE_1");
	ASSERT_EQ(loaded->ownerInvulnerableTicks, 10u);
	w.city->map->addObjectToMap(loaded);
	EXPECT_FALSE(loaded->checkProjectileCollision(*w.city->map)) << "the firer is passed through";
	// Once the grace is over the same segment hits the craft.
	loaded->ownerInvulnerableTicks = 0;
	const Collision hit = loaded->checkProjectileCollision(*w.city->map);
	ASSERT_TRUE(hit);
	EXPECT_EQ(hit.obj, std::static_pointer_cast<TileObject>(firer->tileObject));
	// The test put the shot on the map itself, so it also takes it off and lets go of the tile
	// object while the map still exists.
	loaded->tileObject->removeFromMap();
	loaded->tileObject.reset();
}

TEST(GameStateSetUpTest, ALoadedStateWithEmptyTablesGetsTheDefaults)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	GameState state;
	state.initState();
	EXPECT_EQ(state.agent_salary.at(AgentType::Role::Soldier), 600);
	EXPECT_EQ(state.agent_salary.at(AgentType::Role::Physicist), 800);
	EXPECT_EQ(state.agent_salary.at(AgentType::Role::BioChemist), 800);
	EXPECT_EQ(state.agent_salary.at(AgentType::Role::Engineer), 800);
	EXPECT_EQ(state.agent_fired_penalty.size(), 4u);
	// The comparison includes the order: the thresholds up to zero rise, and the positive ones
	// fall from 12800 to 400.
	const std::vector<std::pair<int, int>> rules = {{-1600, -4}, {-800, -5}, {-400, -10}, {0, -15},  {12800, 4},
	                                                {6400, 5},   {3200, 8},  {1600, 12},  {800, 16}, {400, 20}};
	EXPECT_EQ(state.weekly_rating_rules, rules);

	// Tables the data gives are kept.
	GameState given;
	// One entry is enough to count as given: the defaults fill an empty table and do not top up a
	// short one.
	given.agent_salary = {{AgentType::Role::Soldier, 1}};
	given.weekly_rating_rules = {{5, 5}};
	given.initState();
	EXPECT_EQ(given.agent_salary.size(), 1u);
	EXPECT_EQ(given.weekly_rating_rules.size(), 1u);
}

TEST(GameStateSetUpTest, ADifficultyOutsideItsRangeIsHeldToIt)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	// Each pair is the stored value and the one used: above the range, below it, inside it, and
	// the largest int.
	const std::pair<int, int> cases[] = {{7, 4}, {-3, 0}, {2, 2}, {std::numeric_limits<int>::max(), 4}};
	for (const auto &[stored, used] : cases)
	{
		LogCapture log;
		GameState state;
		state.difficulty = stored;
		state.initState();
		EXPECT_EQ(state.difficulty, used) << stored;
		// The message is expected exactly when the value was changed, so the case {2, 2} must log
		// nothing of the kind.
		EXPECT_EQ(log.contains(LogLevel::Error, format("Difficulty {0} is outside 0 to 4; using {1}", stored, used)),
		          stored != used);
	}
}

TEST(GameStateSetUpTest, ALoadedFacilityOutsideTheBaseGridIsDropped)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	GameState state;
	auto base = std::make_shared<Base>();
	base->name = "Base";
	// Only the first position is inside the grid. The last has the largest int as its y, where a
	// check that adds a size to the position would overflow.
	for (const Vec2<int> pos : {Vec2<int>{3, 3}, Vec2<int>{8, 0}, Vec2<int>{0, std::numeric_limits<int>::max()}})
	{
		auto facility = std::make_shared<Facility>();
		facility->pos = pos;
		base->facilities.push_back(facility);
	}
	state.player_bases["BASE_1"] = base;
	LogCapture log;
	state.initState();
	ASSERT_EQ(base->facilities.size(), 1u);
	EXPECT_EQ(base->facilities[0]->pos, (Vec2<int>{3, 3}));
	// Each matching record adds one, so the two dropped facilities must be reported separately.
	size_t dropped = 0;
	for (const auto &record : log.records())
		dropped += record.level == LogLevel::Error && record.text.find("lies outside the base grid") != std::string::npos;
	EXPECT_EQ(dropped, 2u);
}

TEST(GameStateSetUpTest, NegativeOrNaNCheatMultipliersAreHeldAtZero)
{
	TestSupport::parseTestOptions({"--Vantorel.Cheat.StatGrowthMultiplier=-2", "--Vantorel.Cheat.DamageInflictedMultiplier=1.5"});
	// NaN compares false with everything, so a test for values below zero would not catch it; it
	// needs a check of its own. The valid 1.5 must pass through unchanged.
	ASSERT_TRUE(config().set("Vantorel.Cheat.HostilesMultiplier", std::nanf("")));
	HookTableGuard guard;
	LogCapture log;
	GameState state;
	state.initState();
	EXPECT_EQ(Options::statGrowthMultiplierOption.get(), 0.0f);
	EXPECT_EQ(Options::hostilesMultiplierOption.get(), 0.0f);
	EXPECT_EQ(Options::damageInflictedMultiplierOption.get(), 1.5f);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Option Vantorel.Cheat.StatGrowthMultiplier is -2; using 0"));
	TestSupport::parseTestOptions();
}

TEST(GameStateSetUpTest, TheNewGameStepOfTheOrganisationsTimesTheirRecurringMissions)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	// Static because the hooks below capture nothing and still have to reach it. It outlives the
	// test, hence the clearing before use.
	static std::vector<std::string> seen;
	seen.clear();
	gameStateHooks().organisationVehiclePark = [](GameState &, Organisation &o) { seen.push_back("park " + o.id); };
	gameStateHooks().organisationHirableAgents = [](GameState &, Organisation &o) { seen.push_back("hire " + o.id); };
	LifeWorld world;
	world.state->gameTime = GameClock(6220800);
	Organisation::RecurringMission fixed, spread;
	fixed.time = 100;
	fixed.pattern.minIntervalRepeat = 1000;
	fixed.pattern.maxIntervalRepeat = 1000;
	spread.time = 0;
	spread.pattern.minIntervalRepeat = 1000;
	spread.pattern.maxIntervalRepeat = 3000;
	const StateRef<City> human{world.state.get(), UString{"CITYMAP_HUMAN"}};
	world.organisation("ORG_GOVERNMENT").recurring_missions[human] = {fixed, spread};
	auto rng = world.state->rng;
	// Intervals from 1000 to 3000 leave 2001 possible offsets, 0 to 2000. This is the first draw
	// on the copy, so the fixed mission, although listed first, must not use one.
	const uint64_t r = randomBelow64(rng, 2001);
	world.state->setupNewGameOrganisations();
	// Each organisation gets its vehicles and then its agents before the next one starts, in
	// identifier order.
	EXPECT_EQ(seen, (std::vector<std::string>{"park ORG_ALIEN", "hire ORG_ALIEN", "park ORG_CIVILIAN",
	                                          "hire ORG_CIVILIAN", "park ORG_GOVERNMENT", "hire ORG_GOVERNMENT",
	                                          "park ORG_PLAYER", "hire ORG_PLAYER"}));
	const auto &missions = world.organisation("ORG_GOVERNMENT").recurring_missions[human];
	// The new time is the mission's own time plus the clock plus the offset, less 500. The fixed
	// mission has no offset: 100 + 6220800 - 500 = 6220400. The other one lands between 6220300
	// and 6222300.
	EXPECT_EQ(missions.front().time, 100u + 6220800 - 500);
	EXPECT_EQ(missions.back().time, 6220800 + r - 500);
	EXPECT_EQ(world.organisation("ORG_PLAYER").recurring_missions.count(human), 1u) << "an empty list is made";
}

} // namespace
} // namespace Vantorel
