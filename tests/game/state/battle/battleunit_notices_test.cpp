// What a battle unit sets off in its battle: its moves are noticed by the sides and the motion
// scanners and leave its kind's hazard or enzyme smoke; brainsucker pods hatch near it; a
// spawner bursts into its units; a brainsucker takes hold of the unit it lands on or leaps at;
// and a long walk is planned through the battle's line-of-sight blocks.
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/city/doodad.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit_brainsucker.h"
#include "game/state/battle/battleunit_death.h"
#include "game/state/battle/battleunit_itemuse.h"
#include "game/state/battle/battleunit_spawn.h"
#include "game/state/battle/battleunit_vision.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LogCapture;
using MT = BattleUnitMission::Type;

// Sets up two hostile sides, the player's and the aliens', with a fixed random seed, and checks
// what one unit's actions cause around it. Most tests move, update or use an item of a single unit
// and then read the results from the battle: hazards, items, scanners, new units or missions. The
// helpers register the agent, hazard and damage types that such a reaction looks up by id, so a
// test has to create them before it triggers anything. The destructor takes the hazards off the
// map while the world still exists.
class BattleUnitNotices : public ::testing::Test
{
  protected:
	BattleUnitNotices()
	{
		// Powers, lifetimes and generated agents are drawn at random; the fixed seed makes a run
		// repeatable.
		state.rng.seed(7);
		world.setHostile(true);
		state.player = world.us;
		state.aliens = world.them;
		world.battle->participants = {world.us, world.them};
		// The world names its own agents AGENT_1, AGENT_2, ...: the generated ones start far above.
		state.objectIdCount["AGENT_"] = 100000;
		// The same for unit ids: a hatched or spawned unit must not take the id of one the world
		// has made.
		state.objectIdCount["BATTLEUNIT_"] = 100000;
		auto doodad = std::make_shared<DoodadType>();
		state.doodad_types["DOODAD_HAZARD"] = doodad;
	}

	// A type the agent generator can make without name lists, copied from the world's human.
	StateRef<AgentType> makeableType(const UString &id)
	{
		auto type = std::make_shared<AgentType>(*state.agent_types["AGENTTYPE_HUMAN"]);
		type->playable = false;
		type->inventory = false;
		type->appearance_count = 1;
		// One gender with the whole weight leaves the draw a single outcome, and portrait 0 is the
		// one that an appearance count of 1 can ask for.
		type->gender_chance = {{AgentType::Gender::Male, 1.0f}};
		type->portraits[AgentType::Gender::Male][0] = {};
		state.agent_types[id] = type;
		return {&state, id};
	}

	// A gas-like damage type whose hazard lives `life` (doubled by the draw) ticks.
	StateRef<DamageType> hazardDamage(const UString &id, unsigned int life, DamageType::EffectType effect)
	{
		auto hazard = std::make_shared<HazardType>();
		// Equal bounds leave the draw one value, so the tests can expect exact lifetimes: a life
		// of 10 gives 20 ticks.
		hazard->minLifetime = hazard->maxLifetime = life;
		hazard->doodadType = StateRef<DoodadType>(&state, UString("DOODAD_HAZARD"));
		state.hazard_types["HAZARD_" + id] = hazard;
		auto damage = std::make_shared<DamageType>();
		damage->hazardType = StateRef<HazardType>(&state, UString("HAZARD_" + id));
		damage->effectType = effect;
		state.damage_types[id] = damage;
		return {&state, id};
	}

	// Returns the first hazard whose position, cut down to whole numbers, is this tile, so one at
	// {3.5, 3.5} is found under {3, 3, 0}. Empty entries are skipped, and null means there is
	// none.
	sp<BattleHazard> hazardAt(Vec3<int> tile) const
	{
		for (const auto &h : world.battle->hazards)
			if (h && Vec3<int>{static_cast<int>(h->position.x), static_cast<int>(h->position.y),
			                   static_cast<int>(h->position.z)} == tile)
				return h;
		return nullptr;
	}

	// Counts by the agent type's id, dead units included, so it tells how many were created and
	// not how many are left.
	size_t unitsOfType(const UString &type) const
	{
		size_t n = 0;
		for (const auto &[id, unit] : world.battle->units)
			if (unit && unit->agent && unit->agent->type.id == type)
				n++;
		return n;
	}

	// The body of a destructor runs before the members are destroyed, so the map is still there
	// when the tile objects leave it. Hazards that have no tile object any more are passed over.
	~BattleUnitNotices() override
	{
		for (const auto &h : world.battle->hazards)
			if (h && h->tileObject)
				h->tileObject->removeFromMap();
		world.battle->hazards.clear();
	}

	BattleUnitWorld world;
	GameState &state = world.state;
};

TEST_F(BattleUnitNotices, AMoveIsNoticedByTheSidesAndTheScannersOnlyWhenTheTileChanges)
{
	auto unit = world.addUnit({3, 3, 0});
	auto scanner = std::make_shared<BattleScanner>();
	scanner->lastPosition = {3, 3, 0};
	world.battle->scanners["BATTLESCANNER_1"] = scanner;
	// Any value above zero will do, so that the reset by the move can be seen.
	world.battle->ticksWithoutAction = 50;

	unit->setPosition(state, unit->position + Vec3<float>{0.2f, 0.0f, 0.0f});
	EXPECT_EQ(world.battle->ticksWithoutAction, 0u) << "any move is an action";
	EXPECT_EQ(world.battle->lastSeenActionLocation[world.us], (Vec3<int>{3, 3, 0})) << "the own side sees it";
	// The other side has no unit in this battle that could have seen the move.
	EXPECT_FALSE(world.battle->lastSeenActionLocation.contains(world.them)) << "the other side does not see it";
	EXPECT_EQ(scanner->version, 0u) << "a move within the tile warns no scanner";

	unit->setPosition(state, {4.5f, 3.5f, 0.0f});
	EXPECT_EQ(world.battle->lastSeenActionLocation[world.us], (Vec3<int>{4, 3, 0}));
	// The version goes up by one, from 0 to 1, for the one tile change, which confirms that the
	// move within the tile added nothing.
	EXPECT_EQ(scanner->version, 1u);
	ASSERT_FALSE(scanner->movementTicks.empty());
	EXPECT_TRUE(std::any_of(scanner->movementTicks.begin(), scanner->movementTicks.end(),
	                        [](int ticks) { return ticks > 0; }));
}

TEST_F(BattleUnitNotices, AHazardousKindLeavesItsHazardWhereItWasAndEnzymeLeavesSmokeWhereItIs)
{
	const auto gas = hazardDamage("DAMAGETYPE_GAS", 10, DamageType::EffectType::None);
	hazardDamage("DAMAGETYPE_SMOKE", 20, DamageType::EffectType::Smoke);
	auto type = makeableType("AGENTTYPE_GASSER");
	type->spreadHazardDamageType = gas;
	// Bounds the wrong way round are taken swapped.
	type->spreadHazardMinPower = 9;
	// Minimum 9 and maximum 6: the drawn power still has to lie between 6 and 9.
	type->spreadHazardMaxPower = 6;
	type->spreadHazardTTLDivizor = 2;
	auto gasser = world.addUnit({3, 3, 0}, world.them);
	gasser->agent->type = type;
	// Strong enough to leave smoke as well, so the empty tile {4, 3, 0} below shows that the
	// kind's own hazard takes the place of the smoke.
	gasser->enzymeDebuffIntensity = 40;
	gasser->setPosition(state, {4.5f, 3.5f, 0.0f});
	auto left = hazardAt({3, 3, 0});
	ASSERT_TRUE(left) << "the hazard lies where the unit was";
	EXPECT_EQ(left->damageType, gas);
	EXPECT_EQ(left->ownerOrganisation, world.them);
	EXPECT_EQ(left->ownerUnit.id, gasser->id);
	EXPECT_GE(left->power, 6);
	EXPECT_LE(left->power, 9);
	EXPECT_EQ(left->lifetime, 20u);
	// A life of 10 doubled is 20 ticks, and the divisor 2 starts the age at 20 / 2 = 10, leaving
	// 10.
	EXPECT_EQ(left->age, 10u) << "divisor 2 starts it half way";
	EXPECT_FALSE(hazardAt({4, 3, 0})) << "a hazardous kind leaves no enzyme smoke";

	auto corroded = world.addUnit({6, 6, 0});
	corroded->enzymeDebuffIntensity = 12;
	corroded->setPosition(state, {7.5f, 6.5f, 0.0f});
	auto smoke = hazardAt({7, 6, 0});
	ASSERT_TRUE(smoke) << "enzyme smoke where the unit now is";
	EXPECT_EQ(smoke->damageType.id, "DAMAGETYPE_SMOKE");
	EXPECT_EQ(smoke->power, 0);
	EXPECT_EQ(smoke->lifetime, 40u);
	// Two thirds of the 40 ticks are already gone: 40 × 2 / 3 = 26 in whole numbers, which leaves
	// 14.
	EXPECT_EQ(smoke->age, 26u) << "divisor 36 / 12 = 3";
	EXPECT_FALSE(hazardAt({6, 6, 0}));
}

TEST_F(BattleUnitNotices, APodInRangeOfAVulnerableUnitHatchesIntoABrainsucker)
{
	// Hatching creates an agent of this type, so it has to be registered first.
	makeableType("AGENTTYPE_BRAINSUCKER");
	const auto suck = hazardDamage("DAMAGETYPE_BRAINSUCKER", 1, DamageType::EffectType::Brainsucker);
	auto hatch = std::make_shared<Sample>();
	state.battle_common_sample_list->brainsuckerHatch = hatch;
	auto unit = world.addUnit({3, 3, 0});
	// The unit's kind counts as vulnerable through this entry; without it the pod leaves the unit
	// alone, as the last part shows.
	suck->modifiers[unit->agent->type->damage_modifier] = 100;
	const auto podType = world.addItemType(AEquipmentType::Type::Grenade);
	podType->damage_type = suck;
	// Lays a primed pod that reaches 2 tiles, so the tests vary just its place and its trigger.
	const auto layPod = [&](Vec3<float> at, TriggerType trigger) {
		auto pod = std::make_shared<AEquipment>();
		pod->type = podType;
		pod->primed = true;
		pod->triggerType = trigger;
		pod->triggerRange = 2.0f;
		return world.battle->addItem(pod, at);
	};
	auto near = layPod({4.5f, 3.5f, 0.0f}, TriggerType::Proximity);
	auto far = layPod({8.5f, 8.5f, 0.0f}, TriggerType::Proximity);
	// One tile from the unit, as near as the first pod, so its trigger type alone keeps it shut.
	// The far pod is about 7 tiles away.
	auto timed = layPod({3.5f, 4.5f, 0.0f}, TriggerType::Timed);

	// Just this unit is updated, so the hatched brainsucker does not act and one tick is enough to
	// see the result.
	unit->update(state, 1);
	EXPECT_EQ(unitsOfType("AGENTTYPE_BRAINSUCKER"), 1u);
	EXPECT_EQ(world.host.count(hatch), 1u);
	const auto &items = world.battle->items;
	EXPECT_EQ(std::count(items.begin(), items.end(), near), 0) << "the pod is gone";
	EXPECT_EQ(std::count(items.begin(), items.end(), far), 1) << "out of range";
	EXPECT_EQ(std::count(items.begin(), items.end(), timed), 1) << "not a proximity pod";
	for (const auto &[id, u] : world.battle->units)
		if (u->agent && u->agent->type.id == "AGENTTYPE_BRAINSUCKER")
			EXPECT_EQ(u->owner, world.them) << "the aliens' brainsucker";

	// A unit the aliens are not hostile to sets nothing off.
	world.setHostile(false);
	// This pod stays unhatched on its tile and is still in range when the sides are hostile again,
	// so the part below needs no new one.
	layPod({4.5f, 3.5f, 0.0f}, TriggerType::Proximity);
	unit->update(state, 1);
	EXPECT_EQ(unitsOfType("AGENTTYPE_BRAINSUCKER"), 1u);

	// A damage type that names nothing for the unit's kind leaves it alone, tick after tick,
	// without a word.
	world.setHostile(true);
	// With the map empty there is no entry at all for the unit's kind, which is a different case
	// from an entry of 0.
	suck->modifiers.clear();
	TestSupport::LogCapture log;
	// The pod is looked at again in each tick, so a message for the missing entry would pile up
	// over the 50.
	for (int t = 0; t < 50; t++)
		unit->update(state, 1);
	EXPECT_EQ(unitsOfType("AGENTTYPE_BRAINSUCKER"), 1u);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(BattleUnitNotices, ASpawnerBurstsIntoItsUnitsOnFreeTilesAroundIt)
{
	const auto spawn = makeableType("AGENTTYPE_SPAWN");
	auto spawner = world.addUnit({4, 4, 0}, world.them);
	auto blocker = world.addUnit({3, 3, 0});
	auto item = world.giveItem(*spawner, world.addItemType(AEquipmentType::Type::Spawner));
	// Three units of a known type and two of an unregistered one. The second entry must be logged
	// and passed over without spoiling the first.
	item->type->spawnList = {{spawn, 3}, {StateRef<AgentType>(&state, UString("AGENTTYPE_NONE")), 2}};
	LogCapture log;
	// The second item has the same type and so the same list: 2 × 3 = 6 units in all.
	EXPECT_TRUE(useItem(state, *spawner, world.giveItem(*spawner, item->type, EquipmentSlotType::RightHand)))
	    << "using a spawner kills it";
	EXPECT_TRUE(spawner->agent->isDead());
	EXPECT_TRUE(log.containsText("names unknown agent type AGENTTYPE_NONE"));
	// Two spawner items carried: each brings its three.
	std::vector<Vec3<int>> tiles;
	for (const auto &[id, u] : world.battle->units)
		if (u->agent && u->agent->type == spawn)
		{
			tiles.push_back(u->tilePosition());
			EXPECT_EQ(u->owner, world.them);
		}
	// The units come in the order of the battle's map, so they are sorted to compare tiles without
	// depending on ids.
	std::sort(tiles.begin(), tiles.end(),
	          [](Vec3<int> a, Vec3<int> b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
	// Its own tile, then x −1 (y −1 holds the blocker), ...: one a tile, never the blocker's.
	EXPECT_EQ(tiles, (std::vector<Vec3<int>>{{3, 4, 0}, {3, 5, 0}, {4, 3, 0}, {4, 4, 0}, {4, 5, 0}, {5, 3, 0}}));
	EXPECT_EQ(blocker->tilePosition(), (Vec3<int>{3, 3, 0}));
}

TEST_F(BattleUnitNotices, ASpawnerBringsAtMostItsLimitAndOnlyWhereThereIsRoom)
{
	const auto spawn = makeableType("AGENTTYPE_SPAWN");
	auto spawner = world.addUnit({4, 4, 0}, world.them);
	auto item = world.giveItem(*spawner, world.addItemType(AEquipmentType::Type::Spawner));
	// The count is first cut to 16 and then runs out of room: the spawner's own tile and the eight
	// around it take nine.
	item->type->spawnList = {{spawn, 1000000}};
	LogCapture log;
	EXPECT_EQ(spawnUnitsOf(state, *spawner, *item), 9) << "nine tiles on its level";
	EXPECT_TRUE(log.containsText("more than 16"));
	EXPECT_TRUE(log.containsText("has no room left"));
	item->type->spawnList = {{spawn, -3}};
	EXPECT_EQ(spawnUnitsOf(state, *spawner, *item), 0);
}

// Puts a brainsucker, with its item in hand, at {3, 3, 0} and a hostile victim on the next tile
// south. The value 100 makes the victim's kind vulnerable. A test that needs a refusal takes one
// of these conditions away.
class BrainsuckerTest : public BattleUnitNotices
{
  protected:
	BrainsuckerTest()
	{
		hazardDamage("DAMAGETYPE_BRAINSUCKER", 1, DamageType::EffectType::Brainsucker);
		sucker = world.addUnit({3, 3, 0}, world.them);
		claws = world.giveItem(*sucker, world.addItemType(AEquipmentType::Type::Brainsucker),
		                       EquipmentSlotType::RightHand);
		victim = world.addUnit({3, 4, 0});
		state.damage_types["DAMAGETYPE_BRAINSUCKER"]->modifiers[victim->agent->type->damage_modifier] = 100;
	}
	sp<BattleUnit> sucker, victim;
	sp<AEquipment> claws;
};

TEST_F(BrainsuckerTest, TakesHoldOfAHostileItLandsOn)
{
	// Over the victim's tile and above its head, so that falling straight down ends on it.
	sucker->setPosition(state, Vec3<float>{3.5f, 4.5f, 1.5f});
	sucker->startFalling(state);
	// Stops on the tick the fall ends, before the hold has had time to finish.
	for (int t = 0; t < 200 && sucker->falling; t++)
		sucker->update(state, 1);
	ASSERT_FALSE(sucker->missions.empty());
	EXPECT_EQ(sucker->missions.front()->type, MT::Brainsuck);
	EXPECT_EQ(victim->brainSucker.id, sucker->id);
	EXPECT_FALSE(sucker->falling);
}

TEST_F(BrainsuckerTest, TheRuleForTakingHold)
{
	// With everything in place the answer is yes. The checks that follow spoil one condition and
	// mostly put it back, so that each no has a single cause.
	EXPECT_TRUE(canSuckBrain(state, *sucker, *victim));
	EXPECT_FALSE(canSuckBrain(state, *sucker, *sucker));
	auto friendOfTheSucker = world.addUnit({6, 6, 0}, world.them);
	EXPECT_FALSE(canSuckBrain(state, *sucker, *friendOfTheSucker)) << "not hostile";
	// More stun than the victim has health, which leaves it alive but unconscious.
	victim->stunDamage = 100;
	EXPECT_FALSE(canSuckBrain(state, *sucker, *victim)) << "an unconscious victim";
	victim->stunDamage = 0;
	claws->type->type = AEquipmentType::Type::Weapon;
	EXPECT_FALSE(canSuckBrain(state, *sucker, *victim)) << "nothing to suck with";
	claws->type->type = AEquipmentType::Type::Brainsucker;
	state.damage_types["DAMAGETYPE_BRAINSUCKER"]->modifiers[victim->agent->type->damage_modifier] = 0;
	auto modifier = std::make_shared<DamageModifier>();
	state.damage_modifiers["DAMAGEMODIFIER_IMMUNE"] = modifier;
	victim->agent->type->damage_modifier = StateRef<DamageModifier>(&state, UString("DAMAGEMODIFIER_IMMUNE"));
	// The new kind has an entry, and it is 0, so the refusal comes from a known immunity and not
	// from a missing entry.
	state.damage_types["DAMAGETYPE_BRAINSUCKER"]->modifiers[victim->agent->type->damage_modifier] = 0;
	EXPECT_FALSE(canSuckBrain(state, *sucker, *victim)) << "immune to it";
}

TEST_F(BrainsuckerTest, UsingItsItemLeapsAtTheUnitItFaces)
{
	sucker->facing = {1, 0};
	// The answer is false whether or not the leap happens, so the mission queue is what tells the
	// two apart.
	EXPECT_FALSE(useItem(state, *sucker, claws)) << "the use itself answers false";
	EXPECT_TRUE(sucker->missions.empty()) << "nobody east";
	// {0, 1} points at {3, 4, 0}, where the victim stands; before, {1, 0} pointed at an empty
	// tile.
	sucker->facing = {0, 1};
	EXPECT_FALSE(useItem(state, *sucker, claws));
	ASSERT_FALSE(sucker->missions.empty());
	EXPECT_EQ(sucker->missions.front()->type, MT::Brainsuck);
	EXPECT_EQ(sucker->missions.front()->targetUnit.id, victim->id);
}

TEST_F(BrainsuckerTest, AVictimIsFreedWhenItsSuckerDiesOrLetsGo)
{
	ASSERT_TRUE(trySuckBrain(state, *sucker, *victim));
	// The victim checks its holder on its own update, and must keep one that is alive and still at
	// work.
	victim->update(state, 1);
	EXPECT_EQ(victim->brainSucker.id, sucker->id) << "held while the sucker is at work";
	sucker->cancelMissions(state, true);
	EXPECT_FALSE(victim->brainSucker) << "a forced cancel lets go";
	ASSERT_TRUE(trySuckBrain(state, *sucker, *victim));
	// Health is set directly, so no death handling runs that could let go. The victim's own update
	// has to notice.
	sucker->agent->modified_stats.health = 0;
	victim->update(state, 1);
	EXPECT_FALSE(victim->brainSucker) << "a dead sucker holds nobody";
	// An id that leads to no unit; the check has to cope with that and must not follow the
	// reference.
	victim->brainSucker = StateRef<BattleUnit>(&state, UString("BATTLEUNIT_GONE"));
	victim->update(state, 1);
	EXPECT_FALSE(victim->brainSucker) << "nor one that is not in the battle";
}

TEST(BattleUnitInterrupts, AUnitThatComesIntoViewGivesItsWatchersAChanceUnlessItSawThemFirst)
{
	BattleUnitWorld world({30, 30, 1}, false);
	auto &state = world.state;
	world.setHostile(true);
	state.player = world.us;
	world.battle->mode = Battle::Mode::TurnBased;
	world.battle->participants = {world.us, world.them};
	auto alien = std::make_shared<AgentType>(*state.agent_types["AGENTTYPE_HUMAN"]);
	alien->aiType = AIType::Loner;
	state.agent_types["AGENTTYPE_ALIEN"] = alien;
	// Makes an alien with the reactions, time units and AI it needs to be offered an interrupt, so
	// that place and facing decide the outcome.
	const auto watcher = [&](Vec3<int> at, Vec2<int> facing) {
		auto u = world.addUnit(at, world.them);
		u->agent->type = StateRef<AgentType>(&state, UString("AGENTTYPE_ALIEN"));
		u->agent->modified_stats.reactions = 90;
		u->agent->current_stats.time_units = 50;
		u->facing = u->goalFacing = facing;
		u->aiList.aiList = {std::make_shared<TestSupport::ActingAI>()};
		return u;
	};
	// Facing south, {0, 1}, all the time: that decides which of the watchers the walker can see
	// for itself.
	auto walker = world.addUnit({4, 5, 0});
	walker->facing = walker->goalFacing = {0, 1};
	// East of the walker's path, looking west: the walker faces south and does not see it.
	auto unseen = watcher({10, 5, 0}, {-1, 0});
	// Twenty tiles south, looking north: the walker comes within its reach, and it into the
	// walker's view.
	auto seen = watcher({5, 25, 0}, {0, -1});
	// Looking away: never sees the walker.
	auto away = watcher({12, 12, 0}, {1, 0});
	// Records what each of them sees before the move; an interrupt depends on what the move
	// changes.
	for (auto &u : {unseen, seen, away})
		refreshUnitVision(state, *u, false, nullptr);
	// From {5, 25} to the walker at {4, 5} it is √(1 + 400), about 20.02 tiles, and after its step
	// to {5, 5} exactly 20.
	ASSERT_FALSE(seen->visibleEnemies.contains(StateRef<BattleUnit>(&state, walker->id))) << "one tile too far";
	// Already watching: a unit that saw the walker before the move gets its chance, even in the
	// walker's view.
	auto watching = watcher({5, 8, 0}, {0, -1});
	refreshUnitVision(state, *watching, false, nullptr);
	ASSERT_TRUE(watching->visibleEnemies.contains(StateRef<BattleUnit>(&state, walker->id)));
	// Drops whatever the setup has queued, so that the queue afterwards shows the walker's step
	// alone.
	world.battle->interruptQueue.clear();

	walker->setPosition(state, world.tile({5, 5, 0}).getRestingPosition(), true);
	const auto queued = [&](const sp<BattleUnit> &u) {
		return world.battle->interruptQueue.count(StateRef<BattleUnit>(&state, u->id)) > 0;
	};
	ASSERT_TRUE(unseen->visibleEnemies.contains(StateRef<BattleUnit>(&state, walker->id)));
	ASSERT_TRUE(seen->visibleEnemies.contains(StateRef<BattleUnit>(&state, walker->id)));
	EXPECT_TRUE(queued(unseen)) << "it saw the walker come into view unseen";
	// Both come into view of each other in the same step, and the walker, on the move, counts as
	// the first to see.
	EXPECT_FALSE(queued(seen)) << "the walker saw it first";
	EXPECT_FALSE(queued(away));
	EXPECT_TRUE(queued(watching));
	EXPECT_TRUE(walker->visibleEnemies.contains(StateRef<BattleUnit>(&state, watching->id)));

	// In real time nobody is given a chance.
	world.battle->interruptQueue.clear();
	world.battle->mode = Battle::Mode::RealTime;
	// Another step in front of the same watchers, so the mode is what keeps the queue empty.
	walker->setPosition(state, world.tile({6, 5, 0}).getRestingPosition(), true);
	EXPECT_TRUE(world.battle->interruptQueue.empty());
}

// A long walk on a 48 × 12 map laid out in 8 × 12 blocks, round a wall: the battle's search goes
// through the blocks and the walker arrives.
TEST(BattleUnitRoute, ALongWalkIsPlannedThroughTheBlocksAndArrives)
{
	BattleUnitWorld world({48, 12, 1}, false);
	// The wall fills x = 20 from y = 0 to 9 and leaves y = 10 and 11 open, so a straight walk
	// along y = 2 has to turn far south and come back.
	for (int y = 0; y < 10; y++)
		world.tile({20, y, 0}).movementCost = 255;
	// 48 / 8 = 6 blocks in a row, each as deep as the map, so the wall stands inside the third one
	// and a route over the blocks alone would not show it.
	world.layOutLosBlocks({8, 12, 1});
	auto unit = world.addUnit({2, 2, 0});
	auto mission = BattleUnitMission::gotoLocation(*unit, {44, 2, 0});
	// Plans before the unit gets the mission, so the path can be read here in full before any step
	// uses it up.
	mission->setPathTo(world.state, *unit, {44, 2, 0});
	ASSERT_FALSE(mission->cancelled);
	// A reference into the mission, so it is read before the mission is handed over to the unit
	// below.
	const auto &path = mission->currentPlannedPath;
	ASSERT_GE(path.size(), 2u);
	EXPECT_EQ(path.front(), (Vec3<int>{2, 2, 0}));
	EXPECT_EQ(path.back(), (Vec3<int>{44, 2, 0}));
	for (const auto &node : path)
		EXPECT_FALSE(node.x == 20 && node.y < 10) << "through the wall at " << node.x << "," << node.y;
	ASSERT_TRUE(unit->addMission(world.state, std::move(mission)));
	// Ends when the mission is done. The limit stops a walker that is stuck, and the position
	// check then fails.
	for (int t = 0; t < 20000 && !unit->missions.empty(); t++)
		unit->update(world.state, 1);
	EXPECT_EQ(unit->tilePosition(), (Vec3<int>{44, 2, 0}));
}

} // namespace
} // namespace Vantorel
