#include "framework/rng.h"
#include "game/state/city/research.h"
#include "game/state/city/ufo.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate/life_world.h"
#include "game/state/shared/agent.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

using TestSupport::HookTableGuard;
using TestSupport::LifeWorld;
using TestSupport::LogCapture;

TEST(HumanCityEconomyTest, IncomeLayOffsHiringAndWagesFollowTheWeeklyRules)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	LifeWorld world;
	auto &a = world.building("BUILDING_A"); // the government's
	a.incomePerCapita = 100;
	a.currentWage = 50;
	a.currentWorkforce = 10;
	a.maintenanceCosts = 100;
	a.maximumWorkforce = 20;
	auto &b = world.building("BUILDING_B"); // the civilians'
	b.incomePerCapita = 80;
	b.currentWage = 20;
	b.currentWorkforce = 10;
	b.maximumWorkforce = 10;
	world.city->civilianSalary = 60;
	world.city->populationUnemployed = 100;
	world.organisation("ORG_ALIEN").buildings.clear();

	world.state->updateHumanCityEconomy();

	// Income: the civilians (80 - 20) x 10 = 600, the government (100 - 50) x 10 - 100 = 400.
	EXPECT_EQ(world.organisation("ORG_CIVILIAN").balance, 600);
	EXPECT_EQ(world.organisation("ORG_GOVERNMENT").income, 400);
	// Wages paid 200 + 500 over 20 workers: an average of 35; the government takes a tenth of 700.
	EXPECT_EQ(world.city->averageWage, 35);
	EXPECT_EQ(world.organisation("ORG_GOVERNMENT").balance, 400 + 70);
	// BUILDING_B pays under 35: 10 x 20 / 35 = 5 stay. BUILDING_A pays over 42 and hires up to
	// its maximum of 20.
	EXPECT_EQ(b.currentWorkforce, 5);
	EXPECT_EQ(a.currentWorkforce, 20);
	EXPECT_EQ(world.city->populationUnemployed, 95);
	EXPECT_EQ(world.city->populationWorking, 25);
	// Wages: A full, x 0.95 = 47; B under 60% staffed, x 1.2 = 24.
	EXPECT_EQ(a.currentWage, 47);
	EXPECT_EQ(b.currentWage, 24);
}

// Figures from mods or saves near the int limits: every sum and product of the week is made in
// 64 bits and held to the int range where it is stored (no wrap to the other sign).
TEST(HumanCityEconomyTest, FiguresNearTheIntLimitsSaturateInsteadOfWrapping)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	constexpr int intMax = std::numeric_limits<int>::max();
	constexpr int intMin = std::numeric_limits<int>::min();
	LifeWorld world;
	auto &a = world.building("BUILDING_A"); // the government's
	a.incomePerCapita = intMax;
	a.currentWage = intMax / 2;
	a.currentWorkforce = intMax / 2;
	a.maximumWorkforce = intMax;
	auto &b = world.building("BUILDING_B"); // the civilians'
	b.incomePerCapita = intMax;
	b.currentWage = intMax / 2;
	b.currentWorkforce = intMax / 2;
	b.maximumWorkforce = intMax;
	world.city->civilianSalary = intMax;
	world.city->populationUnemployed = 0;
	world.organisation("ORG_ALIEN").buildings.clear();
	world.organisation("ORG_CIVILIAN").balance = intMax - 5;
	world.organisation("ORG_GOVERNMENT").balance = intMax - 5;

	world.state->updateHumanCityEconomy();

	// Each building earns about 2^61: income and balances stop at the int maximum.
	EXPECT_EQ(world.organisation("ORG_CIVILIAN").income, intMax);
	EXPECT_EQ(world.organisation("ORG_CIVILIAN").balance, intMax);
	EXPECT_EQ(world.organisation("ORG_GOVERNMENT").income, intMax);
	EXPECT_EQ(world.organisation("ORG_GOVERNMENT").balance, intMax);
	// Two workforces of intMax / 2 make intMax - 1 working; the average wage is intMax / 2.
	EXPECT_EQ(world.city->populationWorking, intMax - 1);
	EXPECT_EQ(world.city->averageWage, intMax / 2);
	// Under 60% staffed: both wages rise by a fifth, below their cap of the int maximum.
	EXPECT_EQ(a.currentWage, 1288490187);
	EXPECT_EQ(b.currentWage, 1288490187);

	// Losses: an upkeep of the int maximum on a building with no workers and an income per head of
	// the int minimum: the income, the balance and the wage cap stop at the int minimum.
	LifeWorld poor;
	auto &c = poor.building("BUILDING_B");
	c.incomePerCapita = intMin;
	c.currentWage = 0;
	c.currentWorkforce = 0;
	c.maintenanceCosts = intMax;
	c.maximumWorkforce = 1;
	poor.organisation("ORG_ALIEN").buildings.clear();
	poor.organisation("ORG_CIVILIAN").income = intMin + 10;
	poor.organisation("ORG_CIVILIAN").balance = intMin + 10;
	poor.state->updateHumanCityEconomy();
	EXPECT_EQ(poor.organisation("ORG_CIVILIAN").income, intMin);
	EXPECT_EQ(poor.organisation("ORG_CIVILIAN").balance, intMin);
	EXPECT_EQ(c.currentWage, intMin);
}

// An alien city with craft types UFO_1, UFO_2, UFO_3 (the human city is the life world's).
class AlienWorld : public LifeWorld
{
  public:
	sp<City> alienCity = std::make_shared<City>();
	AlienWorld()
	{
		TestSupport::parseTestOptions();
		alienCity->id = "CITYMAP_ALIEN";
		alienCity->size = {50, 50, 9};
		state->cities["CITYMAP_ALIEN"] = alienCity;
		for (const char *id : {"VEHICLETYPE_UFO_1", "VEHICLETYPE_UFO_2", "VEHICLETYPE_UFO_3"})
		{
			auto type = std::make_shared<VehicleType>();
			type->name = id;
			type->health = 10;
			state->vehicle_types[id] = type;
		}
	}
	void addGrowth(const std::string &id, std::vector<std::pair<UString, int>> list)
	{
		auto growth = std::make_shared<UFOGrowth>();
		growth->vehicleTypeList = std::move(list);
		state->ufo_growth_lists[id] = growth;
	}
	std::map<std::string, int> alienFleet() const
	{
		std::map<std::string, int> counts;
		for (const auto &[id, v] : state->vehicles)
			if (v->city.id == "CITYMAP_ALIEN" && v->owner.id == "ORG_ALIEN")
				counts[v->type.id]++;
		return counts;
	}
	void addCraft(const std::string &id, const std::string &type)
	{
		auto v = std::make_shared<Vehicle>();
		v->name = id;
		v->type = {state.get(), UString{type}};
		v->owner = state->aliens;
		v->city = {state.get(), UString{"CITYMAP_ALIEN"}};
		v->health = 10;
		state->vehicles[id] = v;
	}
};

TEST(UfoGrowthTest, TheWeeksListOrTheDefaultGrowsTheFleetUpToTheLimits)
{
	HookTableGuard guard;
	AlienWorld world;
	LogCapture log;
	world.addGrowth("UFO_GROWTH_DEFAULT", {{"VEHICLETYPE_UFO_1", 3}});
	world.addGrowth("UFO_GROWTH_2", {{"VEHICLETYPE_UFO_1", 1}, {"VEHICLETYPE_UFO_2", 2}, {"VEHICLETYPE_NONE", 1}});
	world.addGrowth("UFO_GROWTH_LIMIT", {{"VEHICLETYPE_UFO_1", 2}});

	world.state->gameTime = GameClock(0); // week 1: no list of its own
	world.state->updateUfoGrowth();
	EXPECT_EQ(world.alienFleet(), (std::map<std::string, int>{{"VEHICLETYPE_UFO_1", 2}}));

	world.state->gameTime = GameClock(6 * GameClock::TICKS_PER_DAY); // the first Monday: week 2
	world.state->updateUfoGrowth();
	EXPECT_EQ(world.alienFleet(), (std::map<std::string, int>{{"VEHICLETYPE_UFO_1", 2}, {"VEHICLETYPE_UFO_2", 2}}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "UFO growth: unknown craft type \"VEHICLETYPE_NONE\""));
}

TEST(UfoGrowthTest, AHugeCountWithoutALimitLaunchesAtMostFiftyCraft)
{
	HookTableGuard guard;
	AlienWorld world;
	LogCapture log;
	world.addGrowth("UFO_GROWTH_DEFAULT", {{"VEHICLETYPE_UFO_1", 2000000000}});
	world.state->updateUfoGrowth();
	EXPECT_EQ(world.alienFleet(), (std::map<std::string, int>{{"VEHICLETYPE_UFO_1", 50}}));
	EXPECT_TRUE(log.contains(LogLevel::Error, "UFO growth: 2000000000 craft of \"VEHICLETYPE_UFO_1\" held to 50"));
}

TEST(UfoGrowthTest, MissingListsOrCityAreReported)
{
	HookTableGuard guard;
	AlienWorld world;
	LogCapture log;
	world.state->updateUfoGrowth();
	EXPECT_TRUE(log.contains(LogLevel::Error, "No valid UFO growth lists found"));
	world.state->cities.erase("CITYMAP_ALIEN");
	world.state->updateUfoGrowth();
	EXPECT_TRUE(log.contains(LogLevel::Error, "updateUfoGrowth: CITYMAP_ALIEN not found"));
	EXPECT_TRUE(world.state->vehicles.empty());
}

std::vector<std::string> invaders;

TEST(InvasionTest, AnIncursionTheFleetCanSupplyIsSentAndTheNextOneScheduled)
{
	HookTableGuard guard;
	invaders.clear();
	gameStateHooks().vehicleInvade = [](GameState &, Vehicle &v, StateRef<City> city) {
		invaders.push_back(v.name + " to " + city.id);
		return true;
	};
	AlienWorld world;
	for (auto [id, type] : {std::pair{"VEHICLE_1", "VEHICLETYPE_UFO_1"}, {"VEHICLE_2", "VEHICLETYPE_UFO_1"},
	                        {"VEHICLE_3", "VEHICLETYPE_UFO_1"}, {"VEHICLE_4", "VEHICLETYPE_UFO_2"},
	                        {"VEHICLE_5", "VEHICLETYPE_UFO_3"}})
		world.addCraft(id, type);
	world.state->vehicles["VEHICLE_1"]->crashed = true; // cannot go
	auto a = std::make_shared<UFOIncursion>();
	a->priority = 1;
	a->primaryList = {{"VEHICLETYPE_UFO_1", 2}};
	a->escortList = {{"VEHICLETYPE_UFO_2", 1}};
	a->attackList = {{"VEHICLETYPE_UFO_3", 1}};
	world.state->ufo_incursions["UFO_INCURSION_A"] = a;
	auto b = std::make_shared<UFOIncursion>(); // needs a craft the aliens lack
	b->priority = 50;
	b->primaryList = {{"VEHICLETYPE_UFO_9", 1}};
	world.state->ufo_incursions["UFO_INCURSION_B"] = b;

	// Week 1: the primary list only.
	world.state->gameTime = GameClock(1000);
	world.state->invasion();
	EXPECT_EQ(invaders, (std::vector<std::string>{"VEHICLE_2 to CITYMAP_HUMAN", "VEHICLE_3 to CITYMAP_HUMAN"}));
	EXPECT_GE(world.state->nextInvasion, 1000u + 5184000);
	EXPECT_LE(world.state->nextInvasion, 1000u + 6220800);

	// Week 3: escort and attack craft too.
	invaders.clear();
	world.state->gameTime = GameClock(13 * GameClock::TICKS_PER_DAY);
	world.state->invasion();
	EXPECT_EQ(invaders, (std::vector<std::string>{"VEHICLE_2 to CITYMAP_HUMAN", "VEHICLE_3 to CITYMAP_HUMAN",
	                                              "VEHICLE_4 to CITYMAP_HUMAN", "VEHICLE_5 to CITYMAP_HUMAN"}));
}

TEST(InvasionTest, TheUpdateStartsTheInvasionWhenItIsDue)
{
	HookTableGuard guard;
	AlienWorld world;
	LogCapture log;
	world.state->nextInvasion = 100;
	world.state->gameTime = GameClock(100);
	world.state->update(1);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Invasion: no incursion can be sent this time"));
	EXPECT_GE(world.state->nextInvasion, 101u + 5184000);
	log.clear();
	world.state->update(1);
	EXPECT_FALSE(log.containsText("Invasion"));
}

TEST(ValidateTest, EveryUnresolvedReferenceIsLoggedWithItsObjectAndNothingChanges)
{
	TestSupport::parseTestOptions();
	LifeWorld world;
	auto &state = *world.state;
	EXPECT_TRUE(state.validate());

	auto topic = std::make_shared<ResearchTopic>();
	ResearchDependency dependency;
	dependency.topics.insert({&state, UString{"RESEARCH_MISSING"}});
	topic->dependencies.research.push_back(dependency);
	state.research.topics["RESEARCH_A"] = topic;
	world.building("BUILDING_A").function = {&state, UString{"BUILDINGFUNCTION_MISSING"}};
	auto vehicle = std::make_shared<Vehicle>();
	vehicle->type = {&state, UString{"VEHICLETYPE_MISSING"}};
	state.vehicles["VEHICLE_1"] = vehicle;
	auto agent = std::make_shared<Agent>();
	agent->type = {&state, UString{"AGENTTYPE_MISSING"}};
	state.agents["AGENT_1"] = agent;

	LogCapture log;
	EXPECT_FALSE(state.validate());
	EXPECT_TRUE(log.contains(LogLevel::Error, "research topic RESEARCH_A refers to missing \"RESEARCH_MISSING\""));
	EXPECT_TRUE(log.contains(LogLevel::Error, "building BUILDING_A refers to missing \"BUILDINGFUNCTION_MISSING\""));
	EXPECT_TRUE(log.contains(LogLevel::Error, "vehicle VEHICLE_1 refers to missing \"VEHICLETYPE_MISSING\""));
	EXPECT_TRUE(log.contains(LogLevel::Error, "agent AGENT_1 refers to missing \"AGENTTYPE_MISSING\""));
	EXPECT_EQ(log.count(LogLevel::Error), 4u);
	EXPECT_EQ(world.building("BUILDING_A").function.id, "BUILDINGFUNCTION_MISSING");
}

TEST(ValidateTest, ABodyTypeWithoutAHeightOrAnAgentTypeWithoutAnArmourValueIsLoggedAndKept)
{
	TestSupport::parseTestOptions();
	LifeWorld world;
	auto &state = *world.state;
	const auto body = [&](const UString &id, std::set<BodyState> allowed, std::map<BodyState, int> height) {
		auto b = std::make_shared<AgentBodyType>();
		b->allowed_body_states = std::move(allowed);
		b->height = std::move(height);
		state.agent_body_types[id] = b;
		return b;
	};
	const auto type = [&](const UString &id, std::map<BodyPart, int> armor) {
		auto t = std::make_shared<AgentType>();
		t->armor = std::move(armor);
		state.agent_types[id] = t;
		return t;
	};
	const std::map<BodyPart, int> fullArmour{{BodyPart::Body, 10}, {BodyPart::Legs, 0}, {BodyPart::Helmet, 5},
	                                         {BodyPart::LeftArm, 3}, {BodyPart::RightArm, 3}};
	// Complete: a height for every living state (Dead needs none, extra entries are fine) and an
	// armour value, 0 included, for each of the five parts.
	body("AGENTBODYTYPE_WHOLE", {BodyState::Standing, BodyState::Downed, BodyState::Dead},
	     {{BodyState::Standing, 36}, {BodyState::Downed, 8}, {BodyState::Flying, 36}});
	type("AGENTTYPE_WHOLE", fullArmour);
	EXPECT_TRUE(state.validate());

	auto gappy = body("AGENTBODYTYPE_GAPPY", {BodyState::Standing, BodyState::Kneeling, BodyState::Throwing},
	                  {{BodyState::Standing, 36}});
	body("AGENTBODYTYPE_EMPTY", {BodyState::Prone}, {});
	auto partial = fullArmour;
	partial.erase(BodyPart::Legs);
	type("AGENTTYPE_NOLEGS", partial);
	auto bare = type("AGENTTYPE_BARE", {});

	LogCapture log;
	EXPECT_FALSE(state.validate());
	// One line per type, naming the first gap.
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Validation: agent body type AGENTBODYTYPE_GAPPY has no height for body state Kneeling"));
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Validation: agent body type AGENTBODYTYPE_EMPTY has no height for body state Prone"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Validation: agent type AGENTTYPE_NOLEGS has no armour for body part Legs"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Validation: agent type AGENTTYPE_BARE has no armour for body part Body"));
	EXPECT_EQ(log.count(LogLevel::Error), 4u);
	// Nothing is filled in.
	EXPECT_EQ(gappy->height, (std::map<BodyState, int>{{BodyState::Standing, 36}}));
	EXPECT_TRUE(bare->armor.empty());
}

} // namespace
} // namespace Vantorel
