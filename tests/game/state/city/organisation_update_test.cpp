/*
 * Drives one organisation's periodic updates against a small game state and checks the results:
 * infiltration, takeover attempts, raid planning, vehicle purchases and the coming and going of
 * agents for hire. The tests share a fixture that supplies the state, a recording host and helpers
 * for adding buildings, agent types and raid weights. A typical test sets relations, crews or
 * timers by hand, calls one update method, and reads the outcome back from the state, the log or
 * the host's events. Several updates draw from the state's random generator, so expectations are
 * either made certain through extreme weights and relations or given as wide bounds. Steps within
 * a test build on each other, because the clock, timers and missions carry over from one call to
 * the next.
 */
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/shared/agent.h"
#include "organisation_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using RaidType = OrganisationRaid::Type;

// Adds to the shared world what these tests need in common: a civilian organisation, an office
// function and builders for agent types and raid tables. Tests derive from it, so each one starts
// with its own freshly set up state.
class OrganisationUpdateTest : public TestSupport::OrganisationWorld
{
  public:
	void SetUp() override
	{
		// parseTestOptions must return false for the test to go on. A fatal assertion in SetUp
		// returns at once, and gtest then skips the test body, so no test runs on a half-built
		// world.
		ASSERT_FALSE(TestSupport::parseTestOptions());
		OrganisationWorld::SetUp();
		addOrganisation("ORG_CIVILIAN");
		state.civilian = ref("ORG_CIVILIAN");
		auto function = std::make_shared<BuildingFunction>();
		// This 2 is a factor in the infiltration sums below. The function object is shared by the
		// buildings that refer to it, so changing it through state.building_functions affects them
		// together.
		function->infiltrationSpeed = 2;
		state.building_functions["BUILDINGFUNCTION_OFFICE"] = function;
	}
	// Registers the type under its id and returns a reference that finds it through the state.
	// Calling it again with the same id replaces the registered object, as the loop over two
	// buildings in the saturation test does.
	StateRef<AgentType> addAgentType(const char *id, int infiltrationSpeed)
	{
		auto type = std::make_shared<AgentType>();
		type->name = id;
		type->infiltrationSpeed = infiltrationSpeed;
		// One appearance, one possible gender and a portrait at index 0 have to agree, since the
		// hiring tests create agents of these types. Adding a gender or an appearance here calls
		// for a matching portrait entry.
		type->appearance_count = 1;
		type->gender_chance = {{AgentType::Gender::Male, 1.0f}};
		type->portraits[AgentType::Gender::Male][0] = {};
		type->min_stats.health = type->max_stats.health = 40;
		state.agent_types[id] = type;
		return StateRef<AgentType>(&state, UString(id));
	}
	// Writes the same weights into all six tables, so that a raid's outcome depends neither on the
	// manpower ratio nor on whether the organisation is militarized.
	// RaidTableFollowsManpowerAndMilitancy fills the tables separately instead.
	void setRaidTables(std::map<RaidType, float> table)
	{
		auto &r = state.organisation_raid_rules;
		r.neutral_low_manpower = r.neutral_normal = r.neutral_high_manpower = table;
		r.military_low_manpower = r.military_normal = r.military_high_manpower = table;
	}
	// Counts living agents by owner id. Dead ones are passed over because an agent may still have
	// an entry in state.agents after leaving.
	size_t agentsOf(const char *owner) const
	{
		size_t n = 0;
		for (const auto &[agentId, agent] : state.agents)
			n += agent->owner.id == owner && !agent->isDead() ? 1 : 0;
		return n;
	}
};

TEST_F(OrganisationUpdateTest, InfiltrationGrowsFromTheCrewsAndDecaysOnOddHours)
{
	Organisation &corp = org("ORG_CORP");
	corp.infiltrationSpeed = 3;
	Building &office = addBuilding("BUILDING_OFFICE", "ORG_CORP");
	office.function = StateRef<BuildingFunction>(&state, UString("BUILDINGFUNCTION_OFFICE"));
	office.current_crew[addAgentType("AGENTTYPE_SPITTER", 5)] = 4;
	// A speed of 0 cancels its crew however large it is: 9 x 0 adds nothing, so the crew sum stays
	// 4 x 5 = 20.
	office.current_crew[addAgentType("AGENTTYPE_EGG", 0)] = 9;
	state.difficulty = 2;

	// Even hour: 10 + 3 x 2 x (4 x 5) / 41 = 10 + 120 / 41 = 12.
	corp.infiltrationValue = 10;
	state.gameTime = GameClock(0);
	ASSERT_EQ(state.gameTime.getHours() % 2, 0u);
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 12);
	// Odd hour: minus difficulty + 1.
	state.gameTime = GameClock(GameClock::TICKS_PER_HOUR);
	ASSERT_EQ(state.gameTime.getHours() % 2, 1u);
	// Growth is not suspended in odd hours. The same 2 points are added first and 3 are then taken
	// off for difficulty 2, so 12 becomes 11.
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 12 + 2 - 3);
	// Clamped at both ends.
	corp.infiltrationValue = 1;
	office.current_crew.clear();
	// The clock still stands at an odd hour and there is no crew left, so 1 - 3 = -2 is raised to
	// 0.
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 0);
	corp.infiltrationValue = 199;
	// 3 x 2 x (1000 x 5) / 41 = 731, so 199 + 731 - 3 is far beyond the upper limit of 200. The
	// type can be looked up by id again because clearing the crew did not unregister it.
	office.current_crew[StateRef<AgentType>(&state, UString("AGENTTYPE_SPITTER"))] = 1000;
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 200);

	// Taken over: stays at 200; the player and the aliens never change.
	corp.takenOver = true;
	corp.infiltrationValue = 150;
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 200);
	// The hour is still odd, so without the exemption the player's 7 would lose 3 points.
	org("ORG_PLAYER").infiltrationValue = 7;
	org("ORG_PLAYER").updateInfiltration(state);
	org("ORG_ALIEN").updateInfiltration(state);
	EXPECT_EQ(org("ORG_PLAYER").infiltrationValue, 7);
	EXPECT_EQ(org("ORG_ALIEN").infiltrationValue, 0);
}

TEST_F(OrganisationUpdateTest, InfiltrationFromExtremeCrewsAndSpeedsSaturates)
{
	constexpr int top = std::numeric_limits<int>::max();
	Organisation &corp = org("ORG_CORP");
	corp.infiltrationSpeed = top;
	for (const char *id : {"BUILDING_OFFICE", "BUILDING_TOWER"})
	{
		Building &office = addBuilding(id, "ORG_CORP");
		office.function = StateRef<BuildingFunction>(&state, UString("BUILDINGFUNCTION_OFFICE"));
		// One crew entry alone gives a product near 2^62. Multiplying that by the speeds of the
		// organisation and the function goes past 64 bits, so a plain integer product would
		// overflow instead of ending at 200.
		office.current_crew[addAgentType("AGENTTYPE_SPITTER", top)] = top;
		office.current_crew[addAgentType("AGENTTYPE_BRAINSUCKER", top)] = top;
	}
	state.building_functions["BUILDINGFUNCTION_OFFICE"]->infiltrationSpeed = top;
	corp.infiltrationValue = 0;
	state.gameTime = GameClock(0);
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 200);
	// Negative speeds pull the other way, to 0.
	corp.infiltrationSpeed = -top;
	// Starts from the 200 reached above, so the value has to cross the whole range to reach 0.
	corp.updateInfiltration(state);
	EXPECT_EQ(corp.infiltrationValue, 0);
}

TEST_F(OrganisationUpdateTest, TakeOverIsTriedOncePerIntervalAndHistoryRecorded)
{
	Organisation &corp = org("ORG_CORP");
	corp.infiltrationValue = 0; // never succeeds, but each attempt draws once
	// A copy of the generator, not a reference: it stays behind while state.rng advances, and
	// stepping it by hand shows exactly how many draws were made.
	Xorshift128Plus before = state.rng;
	corp.updateTakeOver(state, 1079999);
	EXPECT_EQ(state.rng, before);
	EXPECT_EQ(corp.ticksTakeOverAttemptAccumulated, 1079999u);
	// 1079999 + 1080002 = 2160001, which is two intervals of 1080000 with 1 tick left over. One
	// long update must therefore make two attempts, matched by the two draws taken from the copy
	// below.
	corp.updateTakeOver(state, 1080002);
	EXPECT_EQ(corp.ticksTakeOverAttemptAccumulated, 1u);
	(void)before();
	(void)before();
	EXPECT_EQ(state.rng, before);
	EXPECT_FALSE(corp.takenOver);
	corp.infiltrationValue = 200;
	// The leftover tick counts: 1 + 1079999 is exactly 1080000, so reaching the interval is enough
	// for an attempt. At infiltration 200 the attempt is expected to succeed whatever is drawn.
	corp.updateTakeOver(state, 1079999);
	EXPECT_TRUE(corp.takenOver);
	EXPECT_EQ(host.count(GameEventType::AlienTakeover), 1u);

	corp.recordInfiltration();
	corp.infiltrationValue = 5;
	corp.recordInfiltration();
	// Entries are appended, oldest first, and hold the value at the time of each call.
	EXPECT_EQ(corp.infiltrationHistory, (std::list<int>{200, 5}));
}

TEST_F(OrganisationUpdateTest, DailyRaidsArePlannedByWeightTables)
{
	addBuilding("BUILDING_HQ", "ORG_CORP").currentWorkforce = 10;
	addBuilding("BUILDING_MINISTRY", "ORG_GOVERNMENT").currentWorkforce = 10;
	Organisation &corp = org("ORG_CORP");
	corp.current_relations[ref("ORG_GOVERNMENT")] = -60.0f;
	// With None at weight 0, Storm is the one type that can be drawn, which makes the type check
	// below certain.
	setRaidTables({{RaidType::None, 0.0f}, {RaidType::Storm, 1.0f}});
	state.difficulty = 1;
	state.gameTime = GameClock(1000);

	// With the timer at 0 any hostile pair raids: the draw is 0, the left side at least 1.
	state.organisation_raid_rules.nextRaidTimer = 0;
	corp.updateDailyRaids(state, cityRef());
	ASSERT_EQ(corp.raid_missions[cityRef()].size(), 1u);
	// A reference into the mission list. It must not be used after raid_missions is cleared
	// further down.
	const auto &raid = corp.raid_missions[cityRef()].front();
	EXPECT_EQ(raid.type, RaidType::Storm);
	EXPECT_EQ(raid.target.id, "BUILDING_MINISTRY");
	// The start is drawn between 50 and 1250 steps of 8640 ticks after the current time, here from
	// tick 433000 to tick 10801000.
	EXPECT_GE(raid.time, 1000u + 50u * 8640u);
	EXPECT_LE(raid.time, 1000u + 1250u * 8640u);
	EXPECT_EQ(state.organisation_raid_rules.nextRaidTimer, 78);
	EXPECT_EQ(corp.long_term_relations.count(ref("ORG_GOVERNMENT")), 1u);

	// A high timer and no grudge beyond today's: the timer only counts down.
	corp.raid_missions.clear();
	// Sets the long-term relation equal to today's -60, so there is no difference between the two
	// to favour a raid.
	corp.long_term_relations[ref("ORG_GOVERNMENT")] = -60.0f;
	state.organisation_raid_rules.nextRaidTimer = 1000000;
	state.rng.seed(3);
	corp.updateDailyRaids(state, cityRef());
	// This asks about the whole map of cities, so even an empty list left behind for the city
	// would fail. The test's own indexing above inserts such entries, which is why the map is
	// cleared and not just the list.
	EXPECT_TRUE(corp.raid_missions.empty());
	EXPECT_EQ(state.organisation_raid_rules.nextRaidTimer, 999999);

	// A negative timer from a save is taken as 0 (logged); an empty table skips the raid.
	setRaidTables({});
	state.organisation_raid_rules.nextRaidTimer = -4;
	{
		LogCapture log;
		// Both messages come from a single call: -4 is treated as 0, so planning gets as far as
		// choosing a type and finds the table empty.
		corp.updateDailyRaids(state, cityRef());
		EXPECT_TRUE(log.containsText("empty raid table"));
		EXPECT_TRUE(log.containsText("below 0"));
	}
	EXPECT_TRUE(corp.raid_missions.empty());
	// None means no raid; no building in the city means nothing at all.
	setRaidTables({{RaidType::None, 1.0f}});
	state.organisation_raid_rules.nextRaidTimer = 0;
	corp.updateDailyRaids(state, cityRef());
	EXPECT_TRUE(corp.raid_missions.empty());
	setRaidTables({{RaidType::Storm, 1.0f}});
	state.organisation_raid_rules.nextRaidTimer = 0;
	// The timer is at 0 and the table would give a Storm, so the missing building is what stops
	// the raid. The timer staying at 0 shows that it is not counted down in a city where the
	// organisation has no building.
	corp.updateDailyRaids(state, cityRef("CITYMAP_ALIEN"));
	EXPECT_EQ(state.organisation_raid_rules.nextRaidTimer, 0);
	EXPECT_TRUE(corp.raid_missions.empty());
}

TEST_F(OrganisationUpdateTest, RaidTableFollowsManpowerAndMilitancy)
{
	Building &hq = addBuilding("BUILDING_HQ", "ORG_CORP");
	Building &ministry = addBuilding("BUILDING_MINISTRY", "ORG_GOVERNMENT");
	Organisation &corp = org("ORG_CORP");
	corp.current_relations[ref("ORG_GOVERNMENT")] = -60.0f;
	auto &r = state.organisation_raid_rules;
	// Each table holds a single type, so the planned raid reveals which table was used. Attack
	// appears in two of them, which the militarized flag of the case tells apart.
	r.neutral_low_manpower = {{RaidType::Attack, 1.0f}};
	r.neutral_normal = {{RaidType::Raid, 1.0f}};
	r.neutral_high_manpower = {{RaidType::Storm, 1.0f}};
	r.military_low_manpower = {{RaidType::UnauthorizedVehicle, 1.0f}};
	r.military_normal = {{RaidType::Treaty, 1.0f}};
	r.military_high_manpower = {{RaidType::Attack, 1.0f}};
	// One line-up of both sides and the raid type it should lead to. Guards are set on the
	// organisation as an average, workers on its building. Guards weigh more than workers: 1 guard
	// with 20 workers is still normal, but 2 guards with 10 workers is already high.
	struct Case
	{
		int ownGuards, ownWorkers, theirGuards, theirWorkers;
		bool militarized;
		RaidType expected;
	};
	const Case cases[] = {
	    {1, 10, 1, 10, false, RaidType::Attack},              // ratio 1: low
	    {1, 15, 1, 10, false, RaidType::Raid},                // 1.5: normal
	    {1, 20, 1, 10, false, RaidType::Raid},                // exactly 2: normal
	    {2, 10, 1, 10, false, RaidType::Storm},               // 4: high
	    {1, 5, 1, 0, false, RaidType::Storm},                 // the victim's side counts at least 1
	    {1, 10, 1, 10, true, RaidType::UnauthorizedVehicle},  // military tables
	    {1, 15, 1, 10, true, RaidType::Treaty},
	};
	for (const auto &c : cases)
	{
		corp.average_guards = c.ownGuards;
		hq.currentWorkforce = c.ownWorkers;
		org("ORG_GOVERNMENT").average_guards = c.theirGuards;
		ministry.currentWorkforce = c.theirWorkers;
		corp.militarized = c.militarized;
		// The previous case left a mission and a newly set timer. Both must be undone, or the size
		// check would count the old mission and the timer could hold back the new one.
		corp.raid_missions.clear();
		r.nextRaidTimer = 0;
		corp.updateDailyRaids(state, cityRef());
		ASSERT_EQ(corp.raid_missions[cityRef()].size(), 1u);
		EXPECT_EQ(corp.raid_missions[cityRef()].front().type, c.expected)
		    << c.ownGuards << " " << c.ownWorkers << " " << c.theirWorkers << " " << c.militarized;
	}
}

TEST_F(OrganisationUpdateTest, VehicleParkIsToppedUpInBuildingsAndSpaceports)
{
	addVehicleType("VEHICLETYPE_CAR");
	addVehicleType("VEHICLETYPE_SHUTTLE");
	Building &full = addBuilding("BUILDING_GARAGE", "ORG_CORP");
	addBuilding("BUILDING_EMPTY", "ORG_CORP");
	addBuilding("BUILDING_PORT", "ORG_GOVERNMENT");
	city().spaceports.push_back(buildingRef("BUILDING_PORT"));
	// The garage is full (8 parked): it is entered once, the empty building 9 times.
	for (int i = 0; i < 8; i++)
	{
		const std::string vehicleId = "VEHICLE_PARKED" + std::to_string(i);
		// These shuttles belong to the government. They fill the garage but do not count towards
		// the two shuttles the corporation is to own.
		addVehicle(vehicleId.c_str(), "VEHICLETYPE_SHUTTLE", "ORG_GOVERNMENT", "BUILDING_GARAGE");
	}
	ASSERT_EQ(full.currentVehicles.size(), 8u);
	Organisation &corp = org("ORG_CORP");
	corp.vehiclePark[vehicleTypeRef("VEHICLETYPE_CAR")] = 3;
	corp.vehiclePark[vehicleTypeRef("VEHICLETYPE_SHUTTLE")] = 2;
	Organisation::RecurringMission arrival;
	// A recurring mission that arrives from space with this type sends its new vehicles to a
	// spaceport, even one owned by another organisation. Cars are not in allowedTypes and go to
	// the corporation's own buildings.
	arrival.pattern.target = Organisation::MissionPattern::Target::ArriveFromSpace;
	arrival.pattern.allowedTypes = {vehicleTypeRef("VEHICLETYPE_SHUTTLE")};
	corp.recurring_missions[cityRef()].push_back(arrival);
	// Added without a building, yet it counts as owned: the park of 3 cars needs just 2 more.
	addVehicle("VEHICLE_OWNCAR", "VEHICLETYPE_CAR", "ORG_CORP");

	corp.updateVehiclePark(state);
	std::map<UString, std::map<UString, int>> placed; // type -> building -> count
	for (const auto &[vehicleId, vehicle] : state.vehicles)
	{
		if (vehicle->owner.id != "ORG_CORP" || vehicleId == "VEHICLE_OWNCAR")
			continue;
		ASSERT_TRUE(vehicle->currentBuilding) << vehicleId;
		EXPECT_EQ(vehicle->homeBuilding, vehicle->currentBuilding);
		placed[vehicle->type.id][vehicle->currentBuilding.id]++;
	}
	int cars = 0;
	// Summed over buildings because the draw may put the cars in either of the corporation's two.
	for (const auto &[buildingId, n] : placed["VEHICLETYPE_CAR"])
		cars += n;
	EXPECT_EQ(cars, 2); // one car existed already
	EXPECT_EQ(placed["VEHICLETYPE_SHUTTLE"], (std::map<UString, int>{{"BUILDING_PORT", 2}}));
	// Run again: nothing more.
	const size_t vehicles = state.vehicles.size();
	// The park is a target and not a number to buy each time, so a second update with nothing lost
	// must add no vehicles.
	corp.updateVehiclePark(state);
	EXPECT_EQ(state.vehicles.size(), vehicles);
	// An organisation without a building in the human city keeps no park.
	org("ORG_ALIEN").vehiclePark[vehicleTypeRef("VEHICLETYPE_CAR")] = 5;
	org("ORG_ALIEN").updateVehiclePark(state);
	EXPECT_EQ(state.vehicles.size(), vehicles);
}

// Repeats a single purchase 200 times and counts how often the full garage is chosen over the
// empty building.
TEST_F(OrganisationUpdateTest, VehicleParkWeightsEmptierBuildings)
{
	addVehicleType("VEHICLETYPE_CAR");
	addVehicleType("VEHICLETYPE_OTHER");
	addBuilding("BUILDING_GARAGE", "ORG_CORP");
	addBuilding("BUILDING_EMPTY", "ORG_CORP");
	for (int i = 0; i < 8; i++)
	{
		const std::string vehicleId = "VEHICLE_PARKED" + std::to_string(i);
		addVehicle(vehicleId.c_str(), "VEHICLETYPE_OTHER", "ORG_GOVERNMENT", "BUILDING_GARAGE");
	}
	Organisation &corp = org("ORG_CORP");
	corp.vehiclePark[vehicleTypeRef("VEHICLETYPE_CAR")] = 1;
	int inGarage = 0;
	const int runs = 200;
	for (int run = 0; run < runs; run++)
	{
		corp.updateVehiclePark(state);
		for (auto it = state.vehicles.begin(); it != state.vehicles.end();)
		{
			if (it->second->owner.id == "ORG_CORP")
			{
				inGarage += it->second->currentBuilding.id == "BUILDING_GARAGE" ? 1 : 0;
				// The car must leave both the building and the state before the next run. Left in
				// the state it would fill the park of 1 and stop further purchases; left in the
				// building's list it would shift the weights. The building is handled first
				// because the car and its id are read from the map entry erased next.
				it->second->currentBuilding->currentVehicles.erase(StateRef<Vehicle>(&state, it->first));
				it = state.vehicles.erase(it);
			}
			else
				++it;
		}
	}
	// One chance in ten for the full garage.
	EXPECT_GT(inGarage, 5);
	// A chance of 1 in 10 over 200 runs gives about 20, with a standard deviation near 4, so 6 to
	// 44 leaves ample room. An even choice would give about 100 and fail.
	EXPECT_LT(inGarage, 45);
}

TEST_F(OrganisationUpdateTest, HugeParkAndHiringCountsAreHeldToTheirLimits)
{
	addVehicleType("VEHICLETYPE_CAR");
	addBuilding("BUILDING_HQ", "ORG_CORP");
	Organisation &corp = org("ORG_CORP");
	corp.vehiclePark[vehicleTypeRef("VEHICLETYPE_CAR")] = std::numeric_limits<int>::max();
	const auto hackerType = addAgentType("AGENTTYPE_HACKER", 0);
	corp.hirableAgentTypes[hackerType] = {1, std::numeric_limits<int>::max()};
	// At this relation every hiring trial succeeds, so the number of agents equals the number of
	// trials after the limit is applied.
	corp.current_relations[ref("ORG_PLAYER")] = 80.0f;
	// Must exist before both updates, since each of them logs its own error.
	LogCapture log;
	corp.updateVehiclePark(state);
	corp.updateHirableAgents(state);
	size_t cars = 0;
	for (const auto &[vehicleId, vehicle] : state.vehicles)
		cars += vehicle->owner.id == "ORG_CORP" ? 1 : 0;
	EXPECT_EQ(cars, static_cast<size_t>(OrganisationDetail::maxVehicleParkPerType));
	EXPECT_EQ(agentsOf("ORG_CORP"), static_cast<size_t>(OrganisationDetail::maxHiringTrialsPerType));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Organisation ORG_CORP: vehicle park of 2147483647 x VEHICLETYPE_CAR "
	                                          "held to 200"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Organisation ORG_CORP: 2147483647 hiring trials of "
	                                          "AGENTTYPE_HACKER held to 100"));
}

TEST_F(OrganisationUpdateTest, HirableAgentsLeaveAndArriveByRelation)
{
	Organisation &corp = org("ORG_CORP");
	const auto hackerType = addAgentType("AGENTTYPE_HACKER", 0);
	addBuilding("BUILDING_HQ", "ORG_CORP");
	// With 1 as the first number, the second is the number of trials per update, so full success
	// brings 50 agents.
	corp.hirableAgentTypes[hackerType] = {1, 50};

	// Hostile to the player: no one comes.
	corp.current_relations[ref("ORG_PLAYER")] = -60.0f;
	corp.updateHirableAgents(state);
	EXPECT_EQ(agentsOf("ORG_CORP"), 0u);

	// Allied (relation 75 and more): every trial succeeds.
	corp.current_relations[ref("ORG_PLAYER")] = 80.0f;
	corp.updateHirableAgents(state);
	ASSERT_EQ(agentsOf("ORG_CORP"), 50u);
	for (const auto &[agentId, agent] : state.agents)
	{
		EXPECT_EQ(agent->homeBuilding.id, "BUILDING_HQ");
		EXPECT_EQ(agent->currentBuilding.id, "BUILDING_HQ");
		EXPECT_EQ(agent->city.id, humanCity);
		EXPECT_TRUE(agent->equipment.empty());
	}
	// The link has to be kept on both sides: the agents name the building, and the building lists
	// the agents.
	EXPECT_EQ(building("BUILDING_HQ").currentAgents.size(), 50u);

	// Next day, hostile again: about a third of them leave, silently, and none arrive.
	host.events.clear();
	// Clearing the events first means that the check below sees just this day's departures and not
	// the arrivals before them.
	corp.current_relations[ref("ORG_PLAYER")] = -60.0f;
	corp.updateHirableAgents(state);
	const size_t left = 50 - agentsOf("ORG_CORP");
	// A third of 50 is about 17, so 6 to 29 allows for the spread of the draws.
	EXPECT_GT(left, 5u);
	EXPECT_LT(left, 30u);
	// Each agent who leaves must have an entry in the death note, even though no event is sent.
	EXPECT_EQ(state.agentsDeathNote.size(), left);
	EXPECT_TRUE(host.events.empty());

	// At relation -50 the chance is 0 in [0, 100]: only a draw of exactly 0 succeeds.
	corp.current_relations[ref("ORG_PLAYER")] = -50.0f;
	const size_t before = state.agents.size();
	corp.updateHirableAgents(state);
	// 50 trials at 1 in 101 give about half an agent on average. The subtraction is unsigned, so
	// it relies on departures leaving their entries in state.agents; a shrinking map would wrap to
	// a huge number and fail.
	EXPECT_LT(state.agents.size() - before, 5u);
}

// Civilians are housed in buildings that belong to others, as long as no base is there. The
// player's building with a base is refused and logged, and the government's flats are accepted.
TEST_F(OrganisationUpdateTest, CiviliansNeedABuildingWithoutBase)
{
	Organisation &civ = org("ORG_CIVILIAN");
	civ.hirableAgentTypes[addAgentType("AGENTTYPE_WORKER", 0)] = {1, 3};
	civ.current_relations[ref("ORG_PLAYER")] = 90.0f;
	addBuilding("BUILDING_BASE", "ORG_PLAYER");
	addBase("BASE_1", "BUILDING_BASE");
	{
		LogCapture log;
		civ.updateHirableAgents(state);
		EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot spawn new hirable agent - No building without base?"));
	}
	EXPECT_EQ(agentsOf("ORG_CIVILIAN"), 0u);
	addBuilding("BUILDING_FLATS", "ORG_GOVERNMENT");
	civ.updateHirableAgents(state);
	// The failed attempt leaves nothing behind to catch up on: the second update brings its own 3
	// agents, not 6.
	EXPECT_EQ(agentsOf("ORG_CIVILIAN"), 3u);
	for (const auto &[agentId, agent] : state.agents)
		EXPECT_EQ(agent->homeBuilding.id, "BUILDING_FLATS");
}

} // namespace
} // namespace Vantorel
