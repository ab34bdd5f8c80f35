#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/agenttilehelper.h"
#include "game/state/support/recorded_world.h"
#include "game/state/tilemap/tilemap.h"
#include "support/city_text.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::cityFromText;
using TestSupport::LogCapture;
using TestSupport::RecordingHost;
using TestSupport::TextCity;

// Two buildings side by side on the street level (z = 1) over ground, with their crew quarters
// at the outer ends; a third building C stands apart, reachable by no walk.
class AgentWalk : public ::testing::Test
{
  protected:
	TextCity c;
	RecordingHost host;
	sp<AgentType> soldier, scientist;

	void SetUp() override
	{
		c = cityFromText({"##########\n##########", "AAAABBBB.C\n.........."});
		c.state->host = &host;
		c.building('A')->crewQuarters = {0, 0, 1};
		c.building('B')->crewQuarters = {7, 0, 1};
		c.building('C')->crewQuarters = {9, 0, 1};
		soldier = addType("AGENTTYPE_SOLDIER", AgentType::Role::Soldier);
		scientist = addType("AGENTTYPE_PHYSICIST", AgentType::Role::Physicist);
	}
	void TearDown() override { c.state->host = nullptr; }

	sp<AgentType> addType(const UString &id, AgentType::Role role)
	{
		auto type = std::make_shared<AgentType>();
		type->role = role;
		c.state->agent_types[id] = type;
		return type;
	}

	StateRef<Building> ref(char letter) { return StateRef<Building>(c.state.get(), format("BUILDING_{0}", letter)); }

	sp<Agent> agentIn(char letter, const UString &typeId = "AGENTTYPE_SOLDIER", const UString &id = "AGENT_1")
	{
		auto agent = std::make_shared<Agent>();
		agent->name = id;
		agent->type = StateRef<AgentType>(c.state.get(), typeId);
		agent->city = StateRef<City>(c.state.get(), "CITYMAP_HUMAN");
		agent->modified_stats.health = 10;
		c.state->agents[id] = agent;
		agent->enterBuilding(*c.state, ref(letter));
		agent->homeBuilding = ref(letter);
		return agent;
	}

	// Runs updates of `step` ticks until the agent is in the building or the tick budget ends;
	// the ticks spent.
	unsigned walk(Agent &agent, char letter, unsigned budget, unsigned step = 16)
	{
		unsigned spent = 0;
		while (spent < budget && agent.currentBuilding.id != ref(letter).id)
		{
			agent.update(*c.state, step);
			spent += step;
		}
		return spent;
	}
};

TEST_F(AgentWalk, ASoldierWalksTheStreetLevelAndEntersAtTheCrewQuarters)
{
	auto agent = agentIn('A');
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('B')));
	EXPECT_TRUE(agent->currentBuilding.id.empty()) << "a soldier without a taxi leaves on foot";
	const unsigned spent = walk(*agent, 'B', 10000);
	EXPECT_EQ(agent->currentBuilding.id, "BUILDING_B");
	EXPECT_EQ(agent->position, (Vec3<float>{7.5f, 0.5f, 1.5f}));
	// Seven steps of one tile: short updates move ticks / 192 tiles each, a whole tile at once
	// takes 256 ticks, so the walk takes between the two.
	EXPECT_GE(spent, 7u * 192u);
	EXPECT_LE(spent, 7u * 256u + 16u);
	EXPECT_TRUE(agent->missions.empty());

	// The way back was planned before; the way there again comes from the cache.
	LogCapture log;
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('A')));
	walk(*agent, 'A', 10000);
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('B')));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Found cached path from"));
	walk(*agent, 'B', 10000);
	EXPECT_EQ(agent->currentBuilding.id, "BUILDING_B");
}

TEST_F(AgentWalk, OneTileTakes256TicksAndShorterUpdatesAdvanceByTicksOver192)
{
	auto agent = agentIn('A');
	agent->leaveBuilding(*c.state, {0.5f, 0.5f, 1.5f});
	agent->goalPosition = {1.5f, 0.5f, 1.5f};
	agent->updateMovement(*c.state, 96);
	EXPECT_FLOAT_EQ(agent->position.x, 0.5f + 96.0f / 192.0f);
	agent->position = {0.5f, 0.5f, 1.5f};
	agent->updateMovement(*c.state, 256);
	EXPECT_EQ(agent->position, (Vec3<float>{1.5f, 0.5f, 1.5f}));
	// A partial step close to the goal stops on it, never beyond.
	agent->position = {1.4f, 0.5f, 1.5f};
	agent->updateMovement(*c.state, 100);
	EXPECT_EQ(agent->position, (Vec3<float>{1.5f, 0.5f, 1.5f}));
}

TEST_F(AgentWalk, AnUnreachableBuildingCancelsTheOrderAndIsRememberedAsSuch)
{
	auto agent = agentIn('A');
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('C')));
	EXPECT_EQ(host.count(GameEventType::AgentUnableToReach), 1u);
	// Out in the street, the agent is put into the nearest building.
	EXPECT_EQ(agent->currentBuilding.id, "BUILDING_A");
	agent->update(*c.state, 1);
	EXPECT_TRUE(agent->missions.empty());
	EXPECT_EQ(c.city->map->agentPathCache.size(), 1u);

	LogCapture log;
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('C')));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Found cached path from"));
	EXPECT_EQ(host.count(GameEventType::AgentUnableToReach), 2u);
}

TEST_F(AgentWalk, TeleportingSoldiersArriveAtOnceAndOthersWaitForATaxi)
{
	auto teleporter = std::make_shared<AEquipmentType>();
	teleporter->type = AEquipmentType::Type::Teleporter;
	c.state->agent_equipment["AEQUIPMENTTYPE_TELEPORTER"] = teleporter;
	auto agent = agentIn('A');
	auto item = std::make_shared<AEquipment>();
	item->type = StateRef<AEquipmentType>(c.state.get(), "AEQUIPMENTTYPE_TELEPORTER");
	agent->equipment.push_back(item);
	agent->teleportTicksAccumulated = Agent::teleportRechargeTicks;
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('B'), true));
	EXPECT_EQ(agent->currentBuilding.id, "BUILDING_B");

	// A scientist may never teleport and always waits for a pick-up first.
	auto physicist = agentIn('A', "AGENTTYPE_PHYSICIST", "AGENT_2");
	physicist->equipment.push_back(item);
	physicist->teleportTicksAccumulated = Agent::teleportRechargeTicks;
	auto order = AgentMission::gotoBuilding(*c.state, *physicist, ref('B'), true, false);
	EXPECT_FALSE(order.allowTeleporter);
	EXPECT_TRUE(order.allowTaxi);
	physicist->setMission(*c.state, order);
	EXPECT_EQ(physicist->currentBuilding.id, "BUILDING_A");
	ASSERT_EQ(physicist->missions.size(), 2u);
	EXPECT_EQ(physicist->missions.front().type, AgentMission::MissionType::AwaitPickup);
	EXPECT_EQ(physicist->missions.front().timeToSnooze, 1555200u);
}

TEST_F(AgentWalk, ArrivalAfterHiringIsAnnouncedOnce)
{
	auto agent = agentIn('A');
	agent->hire(*c.state, ref('A'));
	EXPECT_EQ(host.count(GameEventType::AgentArrived), 1u);
	EXPECT_FALSE(agent->recentlyHired);
	EXPECT_EQ(agent->hiredOn.getTicks(), c.state->gameTime.getTicks());
}

TEST_F(AgentWalk, ADestroyedTileOnAPlannedPathMakesTheAgentPlanAgain)
{
	auto agent = agentIn('A');
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('B')));
	ASSERT_FALSE(agent->missions.empty());
	ASSERT_GT(agent->missions.front().currentPlannedPath.size(), 3u);
	// The street between the two buildings gives way under the plan.
	c.city->map->getTile(Vec3<int>{4, 0, 1})->presentScenery.reset();
	c.city->map->clearPathCaches();
	LogCapture log;
	walk(*agent, 'B', 5000);
	EXPECT_NE(agent->currentBuilding.id, "BUILDING_B");
	// No way is left: the agent stops short of the gap, alive, and gives the order up rather
	// than stepping into the gap or trying the old plan for ever.
	EXPECT_FALSE(agent->isDead());
	EXPECT_LT(agent->position.x, 4.0f);
	EXPECT_TRUE(agent->missions.empty() || agent->missions.front().cancelled)
	    << agent->missions.size() << " missions, the first of type "
	    << (agent->missions.empty() ? -1 : static_cast<int>(agent->missions.front().type));
	EXPECT_EQ(log.count(LogLevel::Error), 0u) << "no step spun";
}

TEST_F(AgentWalk, AWalkFoundBlockedForgetsOnlyItsOwnRememberedPath)
{
	auto agent = agentIn('A');
	auto other = agentIn('B', "AGENTTYPE_SOLDIER", "AGENT_2");
	// The other soldier's walk to the unreachable C is remembered (as an empty path).
	other->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *other, ref('C')));
	agent->setMission(*c.state, AgentMission::gotoBuilding(*c.state, *agent, ref('B')));
	auto &cache = c.city->map->agentPathCache;
	ASSERT_EQ(cache.size(), 2u);
	const Vec3<int> size = c.city->map->size;
	auto keyOf = [&](Vec3<int> from, Vec3<int> to) {
		return Vec3<int>{from.x * size.x + to.x, from.y * size.y + to.y, from.z * size.z + to.z};
	};
	const Vec3<int> walkKey = keyOf({0, 0, 1}, {7, 0, 1});
	const Vec3<int> otherKey = keyOf({7, 0, 1}, {9, 0, 1});
	// The street gives way without the map telling its caches.
	c.city->map->getTile(Vec3<int>{4, 0, 1})->presentScenery.reset();
	walk(*agent, 'B', 5000);
	EXPECT_NE(agent->currentBuilding.id, "BUILDING_B");
	EXPECT_EQ(cache.find(walkKey), nullptr) << "the blocked walk's path is forgotten";
	EXPECT_NE(cache.find(otherKey), nullptr) << "another walk's path is kept";
}

TEST_F(AgentWalk, BoundedLoopsCancelTheOrderTheyCannotFinish)
{
	// A walk back and forth along the street, longer than the walking step may take in one go.
	auto agent = agentIn('A');
	agent->leaveBuilding(*c.state, {0.5f, 0.5f, 1.5f});
	AgentMission order = AgentMission::gotoBuilding(*c.state, *agent, ref('B'));
	for (int lap = 0; lap < 100; lap++)
	{
		for (int x = 0; x < 7; x++)
			order.currentPlannedPath.push_back({x, 0, 1});
		for (int x = 7; x > 0; x--)
			order.currentPlannedPath.push_back({x, 0, 1});
	}
	agent->missions.push_back(order);
	LogCapture log;
	// The first update takes the first goal, the second walks.
	agent->updateMovement(*c.state, 1);
	agent->updateMovement(*c.state, 1000u * 256u + 5000u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "walked 1000 rounds in one step, cancelling its order"));
	ASSERT_FALSE(agent->missions.empty());
	EXPECT_TRUE(agent->missions.front().cancelled);

	// A list of orders that keep finishing: the orders are cancelled, and an investigation among
	// them no longer waits for this agent.
	auto investigator = agentIn('A', "AGENTTYPE_SOLDIER", "AGENT_2");
	auto target = c.building('B');
	target->detected = true;
	target->pendingInvestigatorCount = 1;
	for (int i = 0; i < 1200; i++)
		investigator->missions.push_back(AgentMission::restartNextMission(*c.state, *investigator));
	investigator->missions.push_back(AgentMission::investigateBuilding(*c.state, *investigator, ref('B')));
	EXPECT_TRUE(investigator->popFinishedMissions(*c.state));
	EXPECT_TRUE(log.contains(LogLevel::Error, "keeps finishing missions, cancelling its orders"));
	EXPECT_TRUE(investigator->missions.empty());
	EXPECT_EQ(target->pendingInvestigatorCount, 0);
	EXPECT_EQ(host.count(GameEventType::CommenceInvestigation), 1u);
}

TEST_F(AgentWalk, TileRulesForPeople)
{
	auto c2 = cityFromText({"#####\n#####", "AAAA.\nooOo.", "AAAA.\n..o.."});
	TileMap &map = *c2.city->map;
	const AgentTileHelper helper(map);
	auto tile = [&](int x, int y, int z) { return map.getTile(Vec3<int>{x, y, z}); };
	// Along the street level through a building.
	EXPECT_TRUE(helper.canEnterTile(tile(0, 0, 1), tile(1, 0, 1)));
	// A horizontal step at height 2 outside the tubes is refused.
	EXPECT_FALSE(helper.canEnterTile(tile(0, 0, 2), tile(1, 0, 2)));
	// No diagonal steps; walls and open air stop people.
	EXPECT_FALSE(helper.canEnterTile(tile(0, 0, 1), tile(1, 1, 1)));
	EXPECT_FALSE(helper.canEnterTile(tile(3, 0, 1), tile(4, 0, 1)));
	LogCapture log;
	EXPECT_FALSE(helper.canEnterTile(tile(0, 0, 1), tile(0, 0, 1)));
	EXPECT_TRUE(log.containsText("FromPos == ToPos"));
	EXPECT_FALSE(helper.canEnterTile(nullptr, tile(0, 0, 1)));
	EXPECT_TRUE(log.contains(LogLevel::Error, "No 'from' position supplied"));

	EXPECT_EQ(AgentTileHelper::convertDirection({0, -1, 0}), 0);
	EXPECT_EQ(AgentTileHelper::convertDirection({1, 0, 0}), 1);
	EXPECT_EQ(AgentTileHelper::convertDirection({0, 1, 0}), 2);
	EXPECT_EQ(AgentTileHelper::convertDirection({-1, 0, 0}), 3);
	EXPECT_EQ(AgentTileHelper::convertDirection({0, 0, 1}), 4);
	EXPECT_EQ(AgentTileHelper::convertDirection({0, 0, -1}), 5);
	EXPECT_EQ(AgentTileHelper::convertDirection({0, 0, 0}), -1);
	EXPECT_FLOAT_EQ(helper.getDistance({0, 0, 0}, {2, 3, 1}, {3, 4, 2}), 2.0f + 3.0f + 1.0f);
	EXPECT_FLOAT_EQ(helper.getDistance({2, 3, 1}, {2, 3, 1}, {3, 4, 2}), 0.0f);
	EXPECT_FLOAT_EQ(helper.getDistance({0, 0, 0}, {2, -3, 1}), 6.0f);
}

// A base in building A with one facility of the capacity kind and the amount given.
sp<Base> baseWith(TextCity &c, FacilityType::Capacity kind, int amount)
{
	auto type = std::make_shared<FacilityType>();
	type->capacityType = kind;
	type->capacityAmount = amount;
	c.state->facility_types["FACILITYTYPE_TEST"] = type;
	auto facility = std::make_shared<Facility>();
	facility->type = StateRef<FacilityType>(c.state.get(), "FACILITYTYPE_TEST");
	auto base = std::make_shared<Base>();
	base->building = StateRef<Building>(c.state.get(), "BUILDING_A");
	base->facilities.push_back(facility);
	c.state->player_bases["BASE_A"] = base;
	c.building('A')->base = StateRef<Base>(c.state.get(), "BASE_A");
	return base;
}

TEST_F(AgentWalk, HealingAtHomeFollowsTheMedicalUsage)
{
	ASSERT_FALSE(TestSupport::parseTestOptions());
	baseWith(c, FacilityType::Capacity::Medical, 4);
	auto agent = agentIn('A');
	agent->current_stats.health = 20;
	agent->modified_stats.health = 10;
	// One patient of four beds: usage 25 %, taken as 100 %: 0.8 of a point an hour.
	agent->updateHourly(*c.state);
	EXPECT_EQ(agent->modified_stats.health, 10);
	EXPECT_FLOAT_EQ(agent->healingProgress, 0.8f);
	agent->updateHourly(*c.state);
	EXPECT_EQ(agent->modified_stats.health, 11);
	EXPECT_NEAR(agent->healingProgress, 0.6f, 1e-5);
	// Fresh from a fight, or away from home, nobody heals.
	agent->recentlyFought = true;
	agent->updateHourly(*c.state);
	EXPECT_EQ(agent->modified_stats.health, 11);
	agent->recentlyFought = false;
	agent->enterBuilding(*c.state, ref('B'));
	agent->updateHourly(*c.state);
	EXPECT_EQ(agent->modified_stats.health, 11);
	agent->updateDaily(*c.state);
	EXPECT_FALSE(agent->recentlyFought);
}

TEST_F(AgentWalk, AnHourOfTrainingAtFullUseIsAnHourOfTrainingTime)
{
	ASSERT_FALSE(TestSupport::parseTestOptions());
	baseWith(c, FacilityType::Capacity::Training, 1);
	auto agent = agentIn('A');
	agent->trainingAssignment = TrainingAssignment::Physical;
	agent->updateHourly(*c.state);
	EXPECT_EQ(agent->trainingPhysicalTicksAccumulated, GameClock::TICKS_PER_HOUR);
	// A second trainee in the one place doubles the usage and halves the time.
	auto second = agentIn('A', "AGENTTYPE_SOLDIER", "AGENT_2");
	second->trainingAssignment = TrainingAssignment::Physical;
	second->updateHourly(*c.state);
	EXPECT_EQ(second->trainingPhysicalTicksAccumulated, GameClock::TICKS_PER_HOUR / 2);
}

TEST(AgentMissionTest, NamesOfTheMissionTypes)
{
	AgentMission m;
	m.targetBuilding.id = "BUILDING_X";
	struct Case
	{
		int type;
		const char *name;
	};
	for (const Case cs : {Case{0, "GotoBuilding BUILDING_X"}, Case{1, "AwaitPickup"}, Case{2, "RestartNextMission"},
	                      Case{3, "Snooze for 12 ticks"}, Case{4, "Teleport BUILDING_X"},
	                      Case{5, "InvestigateBuilding BUILDING_X"}, Case{6, "UNKNOWN"}, Case{-1, "UNKNOWN"}})
	{
		m.type = static_cast<AgentMission::MissionType>(cs.type);
		m.timeToSnooze = 12;
		EXPECT_EQ(m.getName(), cs.name);
	}
}

TEST(AgentPathCacheTest, ForgetsTheLeastRecentlyUsedPathWhenFull)
{
	AgentPathCache cache(2);
	cache.insert({1, 0, 0}, {{1, 1, 1}});
	cache.insert({2, 0, 0}, {});
	ASSERT_NE(cache.find({1, 0, 0}), nullptr);
	cache.insert({3, 0, 0}, {{3, 3, 3}});
	EXPECT_EQ(cache.size(), 2u);
	EXPECT_EQ(cache.find({2, 0, 0}), nullptr);
	EXPECT_NE(cache.find({1, 0, 0}), nullptr);
	EXPECT_NE(cache.find({3, 0, 0}), nullptr);
	cache.erase({3, 0, 0});
	EXPECT_EQ(cache.size(), 1u);
	cache.clear();
	EXPECT_EQ(cache.find({1, 0, 0}), nullptr);
	EXPECT_EQ(cache.hits(), 3u);
	EXPECT_EQ(cache.misses(), 2u);
}

} // namespace
} // namespace Vantorel
