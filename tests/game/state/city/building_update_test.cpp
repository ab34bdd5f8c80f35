#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_world.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

using TestSupport::CityWorld;

// Two buildings side by side (A and B), each a single column of two blocks.
struct Buildings : CityWorld
{
	Buildings() : CityWorld({"####", "AABB", "AABB"})
	{
		player = organisation("ORG_PLAYER", 0);
		aliensOrg = organisation("ORG_ALIEN", 0);
		corp = organisation("ORG_CORP", 0);
		state.player = player;
		state.aliens = aliensOrg;
		a = text.building('A');
		b = text.building('B');
		a->owner = corp;
		b->owner = corp;
		auto function = std::make_shared<BuildingFunction>();
		function->infiltrationSpeed = 3;
		function->detectionWeight = 50;
		function->workersPerTile = 10;
		state.building_functions["BUILDINGFUNCTION_TEST"] = function;
		a->function = StateRef<BuildingFunction>(&state, "BUILDINGFUNCTION_TEST");
		b->function = a->function;
		alien = alienType("AGENTTYPE_ALIEN");
		spawn = alienType("AGENTTYPE_SPAWN");
	}
	StateRef<AgentType> alienType(const UString &id)
	{
		auto type = std::make_shared<AgentType>();
		state.agent_types[id] = type;
		return StateRef<AgentType>(&state, id);
	}
	StateRef<Organisation> player, aliensOrg, corp;
	sp<Building> a, b;
	StateRef<AgentType> alien, spawn;
};

TEST(BuildingTest, AliensGrowByTheirTypesRules)
{
	Buildings w;
	w.alien->growthChance = 101;
	// Fresh references: a type holding a resolved reference to itself would never be freed.
	const StateRef<AgentType> alienRef(&w.state, "AGENTTYPE_ALIEN"), spawnRef(&w.state, "AGENTTYPE_SPAWN");
	w.alien->growthOptions = {{50, {alienRef, 1}}, {100, {spawnRef, 2}}, {101, {alienRef, 9}}};
	w.alien->growthInfiltration = 2;
	w.corp->infiltrationSpeed = 5;
	w.a->current_crew[w.alien] = 3;
	// No neighbour to move to: only growth.
	w.city.buildings = {StateRef<Building>(&w.state, "BUILDING_A")};
	// Every alien grows (each roll below 101 is below 101); the option roll (below 100) picks
	// either the first entry or the second: 3 aliens turn into 3 aliens or into 6 spawn.
	w.a->hourlyUpdate(w.state);
	const int aliens = w.a->current_crew[w.alien];
	const int spawn = w.a->current_crew[w.spawn];
	EXPECT_TRUE((aliens == 3 && spawn == 0) || (aliens == 0 && spawn == 6)) << aliens << " " << spawn;
	// Infiltration: 2 × 3 × 5 × 3 grown = 90.
	EXPECT_EQ(w.corp->infiltrationValue, 90);
	w.a->current_crew = {{w.alien, 3}};
	w.a->hourlyUpdate(w.state);
	EXPECT_EQ(w.corp->infiltrationValue, 180);
	w.a->current_crew = {{w.alien, 3}};
	w.a->hourlyUpdate(w.state);
	EXPECT_EQ(w.corp->infiltrationValue, 200) << "capped";

	// A type that never grows stays as it is.
	w.alien->growthChance = 0;
	w.a->current_crew = {{w.alien, 4}};
	w.a->hourlyUpdate(w.state);
	EXPECT_EQ(w.a->current_crew[w.alien], 4);
}

TEST(BuildingTest, PresetCrewCountsAsAliensAndDetectionIsClearedWithoutThem)
{
	Buildings w;
	EXPECT_FALSE(w.a->hasAliens());
	w.a->preset_crew[w.alien] = 0;
	EXPECT_TRUE(w.a->hasAliens());
	w.a->preset_crew.clear();
	w.a->current_crew[w.alien] = 0;
	EXPECT_FALSE(w.a->hasAliens());
	w.a->detected = true;
	w.a->hourlyUpdate(w.state);
	EXPECT_FALSE(w.a->detected);
}

TEST(BuildingTest, AliensMoveToANeighbourMoreEasilyWhenItIsFriendly)
{
	Buildings w;
	w.alien->movementPercent = 100;
	// 30 aliens all want to move: 15 + 3 × 30 is above every roll below 101.
	w.a->current_crew[w.alien] = 30;
	w.a->alienMovement(w.state);
	EXPECT_EQ(w.a->current_crew[w.alien], 0);
	EXPECT_EQ(w.b->current_crew[w.alien], 30);
	// With a fixed seed the same draws give the same moves.
	w.alien->movementPercent = 0;
	const auto start = [&] {
		w.a->current_crew[w.alien] = 10;
		w.b->current_crew[w.alien] = 0;
	};
	start();
	w.state.rng.seed(42);
	const auto copy = w.state.rng;
	w.a->alienMovement(w.state);
	const int first = w.b->current_crew[w.alien];
	start();
	w.state.rng = copy;
	w.a->alienMovement(w.state);
	EXPECT_EQ(w.b->current_crew[w.alien], first);
}

TEST(BuildingTest, ALoneAlienMovesToAFriendlyNeighbourAboutTwiceAsOften)
{
	// One alien that wants to move: 35 + 3 when the neighbour's owner is friendly to the aliens,
	// 15 + 3 otherwise, out of 101.
	struct Case
	{
		float relation;
		double low, high;
	};
	const Case cases[] = {{50.0f, 0.33, 0.43}, {90.0f, 0.33, 0.43}, {0.0f, 0.14, 0.22}, {-60.0f, 0.14, 0.22}};
	for (const auto &c : cases)
	{
		Buildings w;
		w.alien->movementPercent = 100;
		w.corp->current_relations[w.aliensOrg] = c.relation;
		w.state.rng.seed(7);
		constexpr int trials = 4000;
		int moved = 0;
		for (int i = 0; i < trials; i++)
		{
			w.a->current_crew[w.alien] = 1;
			w.b->current_crew[w.alien] = 0;
			w.a->alienMovement(w.state);
			moved += w.b->current_crew[w.alien];
		}
		EXPECT_GE(moved, c.low * trials) << "relation " << c.relation;
		EXPECT_LE(moved, c.high * trials) << "relation " << c.relation;
	}
}

TEST(BuildingTest, TheLastPendingInvestigatorCommencesTheInvestigationAndOneTooManyIsAnError)
{
	Buildings w;
	w.a->pendingInvestigatorCount = 2;
	w.a->decreasePendingInvestigatorCount(w.state);
	EXPECT_EQ(w.a->pendingInvestigatorCount, 1);
	EXPECT_EQ(w.recorder.count(GameEventType::CommenceInvestigation), 0u);
	w.a->decreasePendingInvestigatorCount(w.state);
	EXPECT_EQ(w.a->pendingInvestigatorCount, 0);
	EXPECT_EQ(w.recorder.count(GameEventType::CommenceInvestigation), 1u);
	// From 0 to -1: logged once, back at 0, and no event.
	TestSupport::LogCapture log;
	w.a->decreasePendingInvestigatorCount(w.state);
	EXPECT_EQ(w.a->pendingInvestigatorCount, 0);
	EXPECT_EQ(w.recorder.count(GameEventType::CommenceInvestigation), 1u);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Building investigate count < 0?"));
}

TEST(BuildingTest, OnlyTheFirstFifteenBuildingsInRangeAreCandidates)
{
	// One building with aliens (A, in the middle) and 20 others in range on both sides, one
	// letter each ('O' is a tube in city texts); the city lists them in letter order.
	std::string letters;
	for (char c = 'B'; letters.size() < 20; c++)
		if (c != 'O')
			letters += c;
	const std::string level = letters.substr(0, 10) + "A" + letters.substr(10);
	CityWorld w({std::string(21, '#'), level});
	auto type = std::make_shared<AgentType>();
	type->movementPercent = 100;
	w.state.agent_types["AGENTTYPE_ALIEN"] = type;
	const StateRef<AgentType> alien(&w.state, "AGENTTYPE_ALIEN");
	auto a = w.text.building('A');
	for (int seed = 0; seed < 60; seed++)
	{
		w.state.rng.seed(static_cast<uint64_t>(seed));
		a->current_crew[alien] = 40;
		a->alienMovement(w.state);
		ASSERT_EQ(a->current_crew[alien], 0);
	}
	int reached = 0;
	for (int i = 0; i < 20; i++)
	{
		auto other = w.text.building(letters[static_cast<size_t>(i)]);
		const int count = other->current_crew.contains(alien) ? other->current_crew[alien] : 0;
		if (i >= 15)
		{
			EXPECT_EQ(count, 0) << "building " << i;
		}
		reached += count > 0 ? 1 : 0;
	}
	EXPECT_GT(reached, 5);
}

TEST(BuildingTest, DetectionAttemptsComeAtTheDifficultysInterval)
{
	const std::vector<std::pair<int, unsigned int>> intervals{
	    {0, 604800}, {1, 691200}, {2, 734400}, {3, 820800}, {4, 950400}, {-2, 604800}, {9, 950400}};
	for (const auto &[difficulty, interval] : intervals)
	{
		Buildings w;
		w.state.difficulty = difficulty;
		w.a->owner = w.player;
		w.a->current_crew[w.alien] = 1;
		w.a->updateDetection(w.state, interval - 1);
		EXPECT_FALSE(w.a->detected) << difficulty;
		w.a->updateDetection(w.state, 1);
		EXPECT_TRUE(w.a->detected) << difficulty;
		EXPECT_EQ(w.recorder.count(GameEventType::AlienSpotted), 1u) << difficulty;
		EXPECT_EQ(w.a->ticksDetectionTimeOut, 3110400u);
	}
}

TEST(BuildingTest, AfterADetectionTheBuildingRestsForSixHours)
{
	Buildings w;
	w.state.firstDetection = true;
	w.a->current_crew[w.alien] = 2;
	w.a->updateDetection(w.state, 604800);
	ASSERT_TRUE(w.a->detected);
	EXPECT_FALSE(w.state.firstDetection);
	// While resting nothing is attempted and `detected` stays.
	w.a->updateDetection(w.state, 3110400 - 1);
	EXPECT_TRUE(w.a->detected);
	EXPECT_EQ(w.a->ticksDetectionTimeOut, 1u);
	w.a->updateDetection(w.state, 1);
	EXPECT_EQ(w.a->ticksDetectionTimeOut, 0u);
	// The next step out of the rest clears it.
	w.a->updateDetection(w.state, 1);
	EXPECT_FALSE(w.a->detected);
	// A forced attempt without aliens finds nothing.
	w.a->current_crew.clear();
	w.a->detect(w.state, true);
	EXPECT_FALSE(w.a->detected);
}

TEST(BuildingTest, UnforcedDetectionNeedsAnAlienToShow)
{
	// Of 99 aliens of one type only a roll of 0 shows them (100 / 100 = 1); a huge weight then
	// makes the second roll succeed. Over many seeds few attempts succeed, and each success
	// queues one event.
	Buildings w;
	w.alien->detectionWeight = 1000;
	int successes = 0;
	for (int seed = 0; seed < 200; seed++)
	{
		w.state.rng.seed(static_cast<uint64_t>(seed));
		w.a->ticksDetectionTimeOut = 0;
		w.a->detected = false;
		w.a->current_crew = {{w.alien, 99}};
		w.a->detect(w.state, false);
		successes += w.a->detected ? 1 : 0;
	}
	EXPECT_LT(successes, 12);
	EXPECT_EQ(w.recorder.count(GameEventType::AlienSpotted), static_cast<size_t>(successes));
}

TEST(BuildingTest, CrewFiguresFromSavesOrModsAreHeldToTheirRange)
{
	Buildings w;
	// A count of -1 is no alien: neither attempt finds anything (it once divided by zero).
	for (const bool forced : {false, true})
	{
		w.a->ticksDetectionTimeOut = 0;
		w.a->current_crew = {{w.alien, -1}};
		w.a->detect(w.state, forced);
		EXPECT_FALSE(w.a->detected) << forced;
	}
	// A huge weight and count do not wrap the detection sum into a miss.
	w.alien->detectionWeight = 2000000000;
	int found = 0;
	for (int seed = 0; seed < 20 && found == 0; seed++)
	{
		w.state.rng.seed(static_cast<uint64_t>(seed));
		w.a->ticksDetectionTimeOut = 0;
		w.a->current_crew = {{w.alien, 1}};
		w.a->detect(w.state, false);
		found += w.a->detected ? 1 : 0;
	}
	EXPECT_EQ(found, 1);
	// A count beyond the crew limit is cut to it with an error before each alien is rolled for.
	TestSupport::LogCapture log;
	w.alien->growthChance = 101;
	const StateRef<AgentType> alienRef(&w.state, "AGENTTYPE_ALIEN");
	w.alien->growthOptions = {{101, {alienRef, 1000000}}};
	w.a->current_crew = {{w.alien, 2000000000}};
	w.a->hourlyUpdate(w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "cut to 10000"));
	EXPECT_EQ(w.a->current_crew[w.alien], 10000);
}

struct WorkforceCase
{
	int workersPerTile;
	int current;
	int expectedMaximum;
	int expectedCurrent;
	int populationChange;
};

TEST(BuildingTest, WorkforceShrinksToWhatTheStandingPartsEmploy)
{
	// Building A has 4 standing parts.
	const std::vector<WorkforceCase> cases{
	    {10, 40, 20, 20, -20}, {10, 15, 20, 15, 0}, {3, 7, 6, 6, -1}, {0, 5, 0, 0, -5}};
	for (const auto &c : cases)
	{
		Buildings w;
		w.a->function->workersPerTile = c.workersPerTile;
		w.a->currentWorkforce = c.current;
		const int before = w.city.populationWorking;
		w.a->updateWorkforce(w.state);
		EXPECT_EQ(w.a->maximumWorkforce, c.expectedMaximum) << c.workersPerTile << "/" << c.current;
		EXPECT_EQ(w.a->currentWorkforce, c.expectedCurrent);
		EXPECT_EQ(w.city.populationWorking - before, c.populationChange);
	}
	// Halving is a shift, which rounds a negative odd product (from data) down: 3 parts × −1
	// employ −2, not −1.
	Buildings w;
	w.a->buildingParts.erase(w.a->buildingParts.begin());
	ASSERT_EQ(w.a->countIntactScenery(), 3u);
	w.a->function->workersPerTile = -1;
	w.a->currentWorkforce = 0;
	w.a->updateWorkforce(w.state);
	EXPECT_EQ(w.a->maximumWorkforce, -2);
}

TEST(BuildingTest, IncomeIsTheWorkersMarginLessMaintenance)
{
	struct Case
	{
		int perCapita, wage, workforce, maintenance, income;
	};
	for (const auto &c : std::vector<Case>{{30, 10, 25, 100, 400}, {10, 30, 5, 0, -100}, {0, 0, 0, 50, -50}})
	{
		Building b;
		b.incomePerCapita = c.perCapita;
		b.currentWage = c.wage;
		b.currentWorkforce = c.workforce;
		b.maintenanceCosts = c.maintenance;
		EXPECT_EQ(b.calculateIncome(), c.income);
	}
}

TEST(BuildingTest, LosingTheCrewQuartersKillsTheAgentsInside)
{
	Buildings w;
	auto agent = std::make_shared<Agent>();
	agent->modified_stats.health = 50;
	w.state.agents["AGENT_1"] = agent;
	agent->currentBuilding = StateRef<Building>(&w.state, "BUILDING_A");
	w.a->currentAgents.insert(StateRef<Agent>(&w.state, "AGENT_1"));
	// Another part goes: the agents live on.
	const Vec3<int> quarters = w.a->crewQuarters;
	Vec3<int> other = quarters;
	for (const auto &p : w.a->buildingParts)
		if (p != quarters)
			other = p;
	w.a->buildingPartChange(w.state, other, false);
	EXPECT_EQ(agent->modified_stats.health, 50);
	w.a->buildingPartChange(w.state, quarters, false);
	EXPECT_EQ(agent->modified_stats.health, 0);
	// A rebuilt part is counted again.
	const auto before = w.a->buildingParts.size();
	w.a->buildingPartChange(w.state, quarters, true);
	EXPECT_EQ(w.a->buildingParts.size(), before + 1);
}

} // namespace
} // namespace Vantorel
