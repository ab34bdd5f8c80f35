/*
 * Puts an organisation's scheduled traffic, raids and wreck recovery into a small city and checks
 * what they do to vehicles, relations and events. The fixture registers vehicle types, parks
 * vehicles in buildings and builds delivery patterns. A test then calls execute on a mission or
 * raid, or update on an organisation, and reads the result from the vehicles' mission lists, the
 * relations and the events collected by host. The state lives through a whole test, so mission
 * lists are cleared between runs; otherwise vehicles sent earlier would be counted again. Where a
 * draw may be involved, several seeds are tried and the same rule has to hold for each.
 */
#include "framework/rng.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/gameeventtype.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "organisation_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using MT = VehicleMission::MissionType;
using Target = Organisation::MissionPattern::Target;
using RaidType = OrganisationRaid::Type;

// Adds parking, mission lookup and a ready-made delivery pattern to the shared world. A vehicle
// counts as sent when its mission list is not empty, which is what withMissions collects.
class OrganisationMissionsTest : public TestSupport::OrganisationWorld
{
  public:
	// The options are parsed before the world is built. A true result is a fatal failure that
	// leaves SetUp at once, and gtest then does not run the test body.
	void SetUp() override
	{
		ASSERT_FALSE(TestSupport::parseTestOptions());
		OrganisationWorld::SetUp();
		addVehicleType("VEHICLETYPE_VAN").type = VehicleType::Type::Road;
		addVehicleType("VEHICLETYPE_TRUCK").type = VehicleType::Type::Road;
		addVehicleType("VEHICLETYPE_SHUTTLE");
	}
	// Parks `count` vehicles of the type and owner in the building, named after both.
	void park(const char *buildingId, const char *type, const char *owner, int count)
	{
		for (int i = 0; i < count; i++)
		{
			// The id is made of the building, the type and a running number, so tests can look a
			// vehicle up by name: the first van in BUILDING_A is
			// VEHICLE_BUILDING_A_VEHICLETYPE_VAN_0.
			const std::string vehicleId = std::string("VEHICLE_") + buildingId + "_" + type + "_" + std::to_string(i);
			addVehicle(vehicleId.c_str(), type, owner, buildingId);
		}
	}
	// The mission types of the vehicle, front first.
	std::vector<MT> missionsOf(const Vehicle &v) const
	{
		std::vector<MT> types;
		for (const auto &m : v.missions)
			types.push_back(m.type);
		return types;
	}
	static bool has(const std::vector<MT> &types, MT type)
	{
		return std::find(types.begin(), types.end(), type) != types.end();
	}
	// Returns the first mission of the type in list order, or null when there is none, so callers
	// assert on the pointer before reading it. It points into the vehicle's own list and must not
	// be used after that list is cleared.
	static const VehicleMission *find(const Vehicle &v, MT type)
	{
		for (const auto &m : v.missions)
			if (m.type == type)
				return &m;
		return nullptr;
	}
	// Whether the vehicle waits the ten seconds of a visit among its orders (the orders' own
	// start-up may add shorter waits in front).
	static bool hasVisitWait(const Vehicle &v)
	{
		// The wait is told apart from other snoozes by its exact length: ten seconds are 1440
		// ticks, at 144 ticks a second. A snooze of another length does not count as a visit.
		for (const auto &m : v.missions)
			if (m.type == MT::Snooze && m.timeToSnooze == 1440)
				return true;
		return false;
	}
	// The pointers are borrowed from state.vehicles and stay good only while those vehicles exist.
	// The order is that of the map, which matters to tests that look at front().
	std::vector<const Vehicle *> withMissions() const
	{
		std::vector<const Vehicle *> result;
		for (const auto &[vehicleId, v] : state.vehicles)
			if (!v->missions.empty())
				result.push_back(v.get());
		return result;
	}
	// Builds a pattern with equal lower and upper bounds, so that the interval (5000 ticks) and
	// the amount are fixed and a test can predict them without knowing the draw. Only vans are
	// allowed; a test that needs another type replaces allowedTypes.
	Organisation::RecurringMission delivery(Target target, unsigned int amount)
	{
		Organisation::RecurringMission m;
		m.pattern.minIntervalRepeat = m.pattern.maxIntervalRepeat = 5000;
		m.pattern.minAmount = m.pattern.maxAmount = amount;
		m.pattern.allowedTypes = {vehicleTypeRef("VEHICLETYPE_VAN")};
		m.pattern.target = target;
		return m;
	}
};

TEST_F(OrganisationMissionsTest, EqualBoundsRescheduleWithoutADrawAndInvertedOnesAreSwapped)
{
	// With both interval bounds at 5000 the next run falls at 700 + 5000 = 5700. The generator is
	// compared before and after, because a needless draw would shift every later random result of
	// the game.
	state.gameTime = GameClock(700);
	auto m = delivery(Target::Owned, 2);
	const Xorshift128Plus before = state.rng;
	m.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_EQ(m.time, 5700u);
	EXPECT_EQ(state.rng, before);

	// Both pairs are now inverted, and two Errors are expected for them. The swapped interval runs
	// from 8000 to 9000, so the next time must lie between 8700 and 9700. The interval bounds are
	// also corrected in the pattern itself, so the next run starts from ordered values.
	m.pattern.minIntervalRepeat = 9000;
	m.pattern.maxIntervalRepeat = 8000;
	m.pattern.minAmount = 3;
	m.pattern.maxAmount = 1;
	LogCapture log;
	EXPECT_NO_THROW(m.execute(state, cityRef(), ref("ORG_CORP")));
	EXPECT_GE(m.time, 700u + 8000u);
	EXPECT_LE(m.time, 700u + 9000u);
	EXPECT_EQ(m.pattern.minIntervalRepeat, 8000u);
	EXPECT_EQ(m.pattern.maxIntervalRepeat, 9000u);
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST_F(OrganisationMissionsTest, TheFullestBuildingSendsWhenNoneHoldsEnough)
{
	addBuilding("BUILDING_A", "ORG_CORP");
	addBuilding("BUILDING_B", "ORG_CORP");
	addBuilding("BUILDING_DEPOT", "ORG_CORP");
	// Three vans are wanted, but BUILDING_A holds one and BUILDING_B two. B is the fullest and
	// sends what it has. Its three trucks must not be counted: with them B would seem to hold five
	// and satisfy the amount.
	park("BUILDING_A", "VEHICLETYPE_VAN", "ORG_CORP", 1);
	park("BUILDING_B", "VEHICLETYPE_VAN", "ORG_CORP", 2);
	park("BUILDING_B", "VEHICLETYPE_TRUCK", "ORG_CORP", 3); // not an allowed type
	auto m = delivery(Target::Owned, 3);
	for (uint64_t seed = 0; seed < 8; seed++)
	{
		// Without this the vans sent under the previous seed would still carry orders and show up
		// in withMissions again.
		for (auto &[vehicleId, v] : state.vehicles)
			v->missions.clear();
		state.rng.seed(seed);
		// Calling execute directly runs the mission whatever its time says. The first round
		// already moved that time 5000 ticks ahead, yet each further round sends vans again.
		m.execute(state, cityRef(), ref("ORG_CORP"));
		const auto sent = withMissions();
		ASSERT_EQ(sent.size(), 2u) << seed;
		for (const Vehicle *v : sent)
		{
			EXPECT_EQ(v->currentBuilding.id, "BUILDING_B");
			EXPECT_EQ(v->type.id, "VEHICLETYPE_VAN");
			const auto *go = find(*v, MT::GotoBuilding);
			ASSERT_NE(go, nullptr);
			// Only the owner's other buildings; an own destination has no return trip.
			EXPECT_TRUE(go->targetBuilding.id == "BUILDING_A" || go->targetBuilding.id == "BUILDING_DEPOT");
			EXPECT_FALSE(hasVisitWait(*v));
			// The last order leads to the same building as the first trip. A return leg would end
			// at BUILDING_B instead.
			EXPECT_EQ(v->missions.back().targetBuilding, go->targetBuilding);
		}
	}
}

TEST_F(OrganisationMissionsTest, VisitsToOthersReturnAndFollowTheRelationFilter)
{
	addBuilding("BUILDING_A", "ORG_CORP");
	addBuilding("BUILDING_FRIEND", "ORG_GOVERNMENT");
	addBuilding("BUILDING_FOE", "ORG_ALIEN");
	park("BUILDING_A", "VEHICLETYPE_VAN", "ORG_CORP", 1);
	// The filter uses the sender's view of the other owner: 50 lies in the Friendly band, -90 is
	// Hostile. BUILDING_FOE therefore drops out, and BUILDING_FRIEND is the one destination left
	// for each seed.
	org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 50.0f);
	org("ORG_CORP").setRelationTo(ref("ORG_ALIEN"), -90.0f);
	auto m = delivery(Target::Other, 1);
	m.pattern.relation = {Organisation::Relation::Friendly};
	for (uint64_t seed = 0; seed < 6; seed++)
	{
		state.rng.seed(seed);
		auto &v = *state.vehicles.begin()->second;
		v.missions.clear();
		m.execute(state, cityRef(), ref("ORG_CORP"));
		const auto types = missionsOf(v);
		// The three orders are the trip out, the wait and the trip back. More are allowed, since
		// starting an order may put extra ones in front.
		ASSERT_GE(types.size(), 3u);
		// Out to the friend, ten seconds there, back to the source.
		const auto *go = find(v, MT::GotoBuilding);
		ASSERT_NE(go, nullptr);
		EXPECT_EQ(go->targetBuilding.id, "BUILDING_FRIEND");
		EXPECT_TRUE(hasVisitWait(v));
		EXPECT_EQ(v.missions.back().type, MT::GotoBuilding);
		EXPECT_EQ(v.missions.back().targetBuilding.id, "BUILDING_A");
	}
	// Nobody in the relation filter: nothing happens.
	m.pattern.relation = {Organisation::Relation::Allied};
	// The last round of the loop left orders on the van, so they are removed before checking that
	// none are added. A relation of 50 is short of the 75 that Allied needs.
	state.vehicles.begin()->second->missions.clear();
	m.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_TRUE(withMissions().empty());
}

TEST_F(OrganisationMissionsTest, DepartureSendsOneVehicleToSpace)
{
	addBuilding("BUILDING_A", "ORG_CORP");
	park("BUILDING_A", "VEHICLETYPE_VAN", "ORG_CORP", 3);
	// The amount is 3 and three vans stand ready, yet one leaves: a departure does not use the
	// amount. The van taken is the one with the lowest number in its id.
	auto m = delivery(Target::DepartToSpace, 3);
	m.execute(state, cityRef(), ref("ORG_CORP"));
	const auto sent = withMissions();
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_TRUE(has(missionsOf(*sent.front()), MT::DepartToSpace));
	EXPECT_EQ(sent.front(), state.vehicles.at("VEHICLE_BUILDING_A_VEHICLETYPE_VAN_0").get());
}

// An arrival homes its vehicle at any usable spaceport, whoever owns it; the departure finds it
// there, and not a vehicle of another owner parked beside it.
TEST_F(OrganisationMissionsTest, ADepartureFindsTheOwnersVehicleInAnotherOwnersSpaceport)
{
	addBuilding("BUILDING_PORT", "ORG_GOVERNMENT");
	city().spaceports = {buildingRef("BUILDING_PORT")};
	park("BUILDING_PORT", "VEHICLETYPE_VAN", "ORG_GOVERNMENT", 2);
	park("BUILDING_PORT", "VEHICLETYPE_VAN", "ORG_CORP", 1);
	auto m = delivery(Target::DepartToSpace, 1);
	m.execute(state, cityRef(), ref("ORG_CORP"));
	const auto sent = withMissions();
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent.front()->owner.id, "ORG_CORP");
	EXPECT_TRUE(has(missionsOf(*sent.front()), MT::DepartToSpace));

	// Other targets still send only from the owner's own buildings.
	for (auto &[vehicleId, v] : state.vehicles)
		v->missions.clear();
	// BUILDING_A belongs to the corporation but has no vehicle in it, while the corporation's van
	// stands in the government's port. An Owned mission does not look there, so nothing is sent.
	addBuilding("BUILDING_A", "ORG_CORP");
	auto visit = delivery(Target::Owned, 1);
	visit.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_TRUE(withMissions().empty());
}

TEST_F(OrganisationMissionsTest, ArrivalsNeedAUsableSpaceportWithRoom)
{
	// An amount of 4 is asked for so that the last part of the test can tell one arrival per run
	// from an arrival of the whole amount.
	auto m = delivery(Target::ArriveFromSpace, 4);
	m.pattern.allowedTypes = {vehicleTypeRef("VEHICLETYPE_SHUTTLE")};
	{
		// The capture lives in its own block, so it covers just the run in which the city's list
		// of spaceports is still empty.
		LogCapture log;
		m.execute(state, cityRef(), ref("ORG_CORP"));
		EXPECT_TRUE(log.contains(LogLevel::Error, "No spaceports in city!?"));
	}
	addBuilding("BUILDING_PORT", "ORG_GOVERNMENT");
	addBuilding("BUILDING_RUIN", "ORG_GOVERNMENT");
	city().spaceports = {buildingRef("BUILDING_PORT"), buildingRef("BUILDING_RUIN")};
	// A port is usable while a part of it stands. BUILDING_RUIN is in the list of spaceports too,
	// but its one part is destroyed.
	addPart("BUILDING_PORT", {3, 3, 2}, true);
	addPart("BUILDING_RUIN", {9, 9, 2}, true).destroyed = true;
	// Seventeen vehicles fill the port and the run adds nothing. Once one is removed, sixteen
	// leave room for an arrival. The five in the ruin would bring the sum to 21 and still block it
	// if they were counted.
	park("BUILDING_PORT", "VEHICLETYPE_SHUTTLE", "ORG_GOVERNMENT", 17);
	park("BUILDING_RUIN", "VEHICLETYPE_SHUTTLE", "ORG_GOVERNMENT", 5); // not usable: not counted

	const size_t before = state.vehicles.size();
	m.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_EQ(state.vehicles.size(), before);

	// A parked vehicle is listed twice, in the state's map and in the building's set. Both entries
	// are removed, or the building would keep a reference to a vehicle that no longer exists.
	state.vehicles.erase("VEHICLE_BUILDING_PORT_VEHICLETYPE_SHUTTLE_0");
	building("BUILDING_PORT").currentVehicles.erase(
	    StateRef<Vehicle>(&state, UString("VEHICLE_BUILDING_PORT_VEHICLETYPE_SHUTTLE_0")));
	m.execute(state, cityRef(), ref("ORG_CORP"));
	// One vehicle per run, whatever the amount.
	ASSERT_EQ(state.vehicles.size(), before);
	const Vehicle *arrived = nullptr;
	// All parked shuttles belong to the government, so the one owned by the corporation must be
	// the new arrival.
	for (const auto &[vehicleId, v] : state.vehicles)
		if (v->owner.id == "ORG_CORP")
			arrived = v.get();
	ASSERT_NE(arrived, nullptr);
	EXPECT_EQ(arrived->type.id, "VEHICLETYPE_SHUTTLE");
	EXPECT_EQ(arrived->homeBuilding.id, "BUILDING_PORT");
	const auto *go = find(*arrived, MT::GotoBuilding);
	ASSERT_NE(go, nullptr);
	EXPECT_EQ(go->targetBuilding.id, "BUILDING_PORT");
}

TEST_F(OrganisationMissionsTest, RaidsChangeRelationsAndRaiseEvents)
{
	addBuilding("BUILDING_MINISTRY", "ORG_GOVERNMENT");
	struct Case
	{
		// The deltas are added to a starting relation of 10. For Storm the victim's view of the
		// raider falls to 10 - 25 = -15, while the raider's view of the victim rises to 10 + 12 =
		// 22.
		RaidType type;
		float victimDelta, raiderDelta;
		GameEventType event;
	};
	const Case cases[] = {{RaidType::Attack, -5, 2, GameEventType::OrganisationAttackBuilding},
	                      {RaidType::Raid, -15, 7, GameEventType::OrganisationRaidBuilding},
	                      {RaidType::Storm, -25, 12, GameEventType::OrganisationStormBuilding}};
	for (const auto &c : cases)
	{
		// Both views and the event list are reset for each case. Otherwise the changes of one raid
		// would add to the next, and an event could be counted from an earlier round.
		org("ORG_GOVERNMENT").setRelationTo(ref("ORG_CORP"), 10.0f);
		org("ORG_CORP").setRelationTo(ref("ORG_GOVERNMENT"), 10.0f);
		host.events.clear();
		Organisation::RaidMission raid;
		raid.type = c.type;
		raid.target = buildingRef("BUILDING_MINISTRY");
		raid.execute(state, cityRef(), ref("ORG_CORP"));
		EXPECT_FLOAT_EQ(org("ORG_GOVERNMENT").getRelationTo(ref("ORG_CORP")), 10.0f + c.victimDelta);
		EXPECT_FLOAT_EQ(org("ORG_CORP").getRelationTo(ref("ORG_GOVERNMENT")), 10.0f + c.raiderDelta);
		EXPECT_EQ(host.count(c.event), 1u);
	}

	// A forced treaty: both sides at exactly -50; never with the player or the aliens.
	Organisation::RaidMission treaty;
	// The other party of the treaty is the owner of the target building. The Storm case left the
	// two views at -15 and 22, so reaching -50 on both sides shows that the value is set and not
	// added.
	treaty.type = RaidType::Treaty;
	treaty.target = buildingRef("BUILDING_MINISTRY");
	treaty.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_FLOAT_EQ(org("ORG_GOVERNMENT").getRelationTo(ref("ORG_CORP")), -50.0f);
	EXPECT_FLOAT_EQ(org("ORG_CORP").getRelationTo(ref("ORG_GOVERNMENT")), -50.0f);
	EXPECT_EQ(host.count(GameEventType::OrganisationTreatySigned), 1u);
	addBuilding("BUILDING_HIVE", "ORG_ALIEN");
	treaty.target = buildingRef("BUILDING_HIVE");
	org("ORG_CORP").setRelationTo(ref("ORG_ALIEN"), 30.0f);
	treaty.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_FLOAT_EQ(org("ORG_CORP").getRelationTo(ref("ORG_ALIEN")), 30.0f);

	// A target gone from the game: nothing, with an Error.
	LogCapture log;
	Organisation::RaidMission lost;
	lost.type = RaidType::Storm;
	lost.target = buildingRef("BUILDING_GONE");
	EXPECT_NO_THROW(lost.execute(state, cityRef(), ref("ORG_CORP")));
	EXPECT_GE(log.count(LogLevel::Error), 1u);
}

TEST_F(OrganisationMissionsTest, RaidsOnAPlayerBaseAreDefendedOrTakeIt)
{
	addBuilding("BUILDING_BASE", "ORG_PLAYER");
	addBuilding("BUILDING_SPARE", "ORG_PLAYER");
	// The player has two bases, so one is still left after BASE_1 is lost. The raid is aimed at
	// the one that is also current_base.
	addBase("BASE_1", "BUILDING_BASE");
	addBase("BASE_2", "BUILDING_SPARE");
	state.current_base = StateRef<Base>(&state, UString("BASE_1"));
	auto agent = std::make_shared<Agent>();
	// The agent has to be in both places: state.agents lets the reference resolve, and
	// currentAgents puts the agent inside the building, where it can defend.
	state.agents["AGENT_1"] = agent;
	building("BUILDING_BASE").currentAgents.insert(StateRef<Agent>(&state, UString("AGENT_1")));

	Organisation::RaidMission raid;
	raid.type = RaidType::Raid;
	raid.target = buildingRef("BUILDING_BASE");
	raid.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_EQ(host.count(GameEventType::DefendTheBase), 1u);
	EXPECT_EQ(state.player_bases.count("BASE_1"), 1u);
	// A defended raid on the player's base leaves the player's view at 0; the usual -15 of a Raid
	// on another owner is not applied.
	EXPECT_FLOAT_EQ(org("ORG_PLAYER").getRelationTo(ref("ORG_CORP")), 0.0f);

	// Nobody home: the base is lost.
	building("BUILDING_BASE").currentAgents.clear();
	raid.type = RaidType::Storm;
	raid.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_EQ(state.player_bases.count("BASE_1"), 0u);
	EXPECT_EQ(host.count(GameEventType::BaseDestroyed), 1u);
}

TEST_F(OrganisationMissionsTest, UnauthorizedVehiclesAttackAndComeBack)
{
	addBuilding("BUILDING_A", "ORG_CORP");
	addBuilding("BUILDING_B", "ORG_CORP");
	addBuilding("BUILDING_MINISTRY", "ORG_GOVERNMENT");
	park("BUILDING_A", "VEHICLETYPE_VAN", "ORG_CORP", 2);
	park("BUILDING_B", "VEHICLETYPE_TRUCK", "ORG_CORP", 1);
	park("BUILDING_B", "VEHICLETYPE_SHUTTLE", "ORG_CORP", 1);
	park("BUILDING_B", "VEHICLETYPE_VAN", "ORG_GOVERNMENT", 3); // not the raider's
	auto &rules = state.organisation_raid_rules;
	// The order of this list decides who goes first. The two vans fill the whole count, so the
	// truck stays at home. The shuttle is not listed and cannot be sent, yet it is one of the
	// three types in the sum below; two types would give (2 + 2 - 1) / 2 = 1.
	rules.attack_vehicle_types = {vehicleTypeRef("VEHICLETYPE_VAN"), vehicleTypeRef("VEHICLETYPE_TRUCK")};
	rules.maxUnauthorizedVehicles = 5;

	// Three types over two buildings: (3 + 2 - 1) / 2 = 2 vehicles, both vans (first in the list).
	Organisation::RaidMission raid;
	raid.type = RaidType::UnauthorizedVehicle;
	raid.target = buildingRef("BUILDING_MINISTRY");
	raid.execute(state, cityRef(), ref("ORG_CORP"));
	const auto sent = withMissions();
	ASSERT_EQ(sent.size(), 2u);
	for (const Vehicle *v : sent)
	{
		EXPECT_EQ(v->type.id, "VEHICLETYPE_VAN");
		EXPECT_EQ(v->owner.id, "ORG_CORP");
		const auto *attack = find(*v, MT::AttackBuilding);
		ASSERT_NE(attack, nullptr);
		EXPECT_EQ(attack->targetBuilding.id, "BUILDING_MINISTRY");
		EXPECT_TRUE(hasVisitWait(*v));
		EXPECT_EQ(v->missions.back().type, MT::GotoBuilding);
		// Each attacker returns to the building it left, and both vans were parked in BUILDING_A.
		EXPECT_EQ(v->missions.back().targetBuilding.id, "BUILDING_A");
	}
	EXPECT_EQ(host.count(GameEventType::UnauthorizedVehicle), 1u);

	// The rules' maximum caps the count; a raider without buildings here does nothing.
	for (auto &[vehicleId, v] : state.vehicles)
		v->missions.clear();
	// The sum still gives 2, and the smaller maximum of 1 wins.
	rules.maxUnauthorizedVehicles = 1;
	raid.execute(state, cityRef(), ref("ORG_CORP"));
	EXPECT_EQ(withMissions().size(), 1u);
	for (auto &[vehicleId, v] : state.vehicles)
		v->missions.clear();
	EXPECT_NO_THROW(raid.execute(state, cityRef(), ref("ORG_ALIEN")));
	EXPECT_TRUE(withMissions().empty());
}

TEST_F(OrganisationMissionsTest, TheTickRunsDueRaidsAndMissionsButNotForThePlayer)
{
	addBuilding("BUILDING_MINISTRY", "ORG_GOVERNMENT");
	addBuilding("BUILDING_A", "ORG_CORP");
	// The second building gives an Owned delivery somewhere to go, since the source is not a
	// destination.
	addBuilding("BUILDING_DEPOT", "ORG_CORP");
	park("BUILDING_A", "VEHICLETYPE_VAN", "ORG_CORP", 1);
	state.gameTime = GameClock(10000);
	Organisation &corp = org("ORG_CORP");
	// The clock stands at 10000, so the three times lie just before it, exactly on it and well
	// after it.
	for (uint64_t time : {9999u, 10000u, 20000u})
	{
		Organisation::RaidMission raid;
		raid.type = RaidType::Attack;
		raid.time = time;
		raid.target = buildingRef("BUILDING_MINISTRY");
		corp.raid_missions[cityRef()].push_back(raid);
	}
	auto due = delivery(Target::Owned, 1);
	due.time = 9000;
	corp.recurring_missions[cityRef()].push_back(due);
	auto later = delivery(Target::Owned, 1);
	later.time = 10000;
	corp.recurring_missions[cityRef()].push_back(later);
	// The list is copied before the corporation's update removes anything, so the player starts
	// with all three raids, one of them overdue.
	org("ORG_PLAYER").raid_missions[cityRef()] = corp.raid_missions[cityRef()];

	corp.update(state);
	// Only the raid at 9999 has run: a time equal to the clock is not due yet. A raid that has run
	// leaves the list, while a recurring mission stays in it with a new time.
	EXPECT_EQ(host.count(GameEventType::OrganisationAttackBuilding), 1u);
	ASSERT_EQ(corp.raid_missions[cityRef()].size(), 2u);
	EXPECT_EQ(corp.raid_missions[cityRef()].front().time, 10000u);
	// The next run is counted from the clock, 10000 + 5000 = 15000, and not from the missed time,
	// which would give 14000. The second mission at exactly 10000 is untouched.
	EXPECT_EQ(corp.recurring_missions[cityRef()].front().time, 15000u);
	EXPECT_EQ(corp.recurring_missions[cityRef()].back().time, 10000u);
	EXPECT_EQ(withMissions().size(), 1u);

	org("ORG_PLAYER").update(state);
	EXPECT_EQ(org("ORG_PLAYER").raid_missions[cityRef()].size(), 3u);
}

TEST_F(OrganisationMissionsTest, IdleRescuersFetchCrashedVehiclesOwnFirstThenAllies)
{
	addVehicleType("VEHICLETYPE_TOW").type = VehicleType::Type::Road;
	// This flag makes a type a rescuer. The vans lack it and serve as wrecks.
	state.vehicle_types.at("VEHICLETYPE_TOW")->canRescueCrashed = true;
	addBuilding("BUILDING_A", "ORG_CORP");
	addOrganisation("ORG_FRIEND");
	org("ORG_CORP").setRelationTo(ref("ORG_FRIEND"), 80.0f);
	// Wrecks are fetched only from tiles of the map.
	city().size = {10, 10, 5};
	city().map = std::make_unique<TileMap>(city().size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	// Rebuilds tows and wrecks for each pass, since the first pass leaves orders on the tows. The
	// building's set is cleared along with the map so that it keeps no reference to the old
	// vehicles. The ally's wreck has the lower id, so going through wrecks by id alone would fetch
	// it before the corporation's own.
	auto build = [&] {
		state.vehicles.clear();
		building("BUILDING_A").currentVehicles.clear();
		addVehicle("VEHICLE_TOW1", "VEHICLETYPE_TOW", "ORG_CORP", "BUILDING_A");
		addVehicle("VEHICLE_TOW2", "VEHICLETYPE_TOW", "ORG_CORP", "BUILDING_A");
		addVehicle("VEHICLE_TOW3", "VEHICLETYPE_TOW", "ORG_CORP", "BUILDING_A");
		addVehicle("VEHICLE_W1", "VEHICLETYPE_VAN", "ORG_FRIEND").crashed = true;
		addVehicle("VEHICLE_W2", "VEHICLETYPE_VAN", "ORG_CORP").crashed = true;
		addVehicle("VEHICLE_W3", "VEHICLETYPE_VAN", "ORG_GOVERNMENT").crashed = true; // not friendly
		for (const char *id : {"VEHICLE_W1", "VEHICLE_W2", "VEHICLE_W3"})
		{
			state.vehicles.at(id)->health = 10;
			state.vehicles.at(id)->position = {2.5f, 2.5f, 1.0f};
		}
	};
	// Gives the id of the wreck a tow was sent for, or an empty string when it has no recovery
	// order, so one comparison covers both outcomes.
	const auto recovered = [&](const char *tow) -> UString {
		const auto *m = find(*state.vehicles.at(tow), MT::RecoverVehicle);
		return m ? m->targetVehicle.id : UString();
	};

	// The same outcome is required from the corporation's own update and from updateAll, which
	// handles the organisations together.
	for (bool grouped : {false, true})
	{
		build();
		if (grouped)
			Organisation::updateAll(state);
		else
			org("ORG_CORP").update(state);
		// The own wreck first, then the ally's; the third tow finds nothing.
		EXPECT_EQ(recovered("VEHICLE_TOW1"), "VEHICLE_W2") << grouped;
		EXPECT_EQ(recovered("VEHICLE_TOW2"), "VEHICLE_W1") << grouped;
		EXPECT_EQ(recovered("VEHICLE_TOW3"), "") << grouped;
		EXPECT_TRUE(state.vehicles.at("VEHICLE_TOW3")->missions.empty());
		const auto &tow = *state.vehicles.at("VEHICLE_TOW1");
		EXPECT_EQ(tow.missions.back().type, MT::GotoBuilding);
		EXPECT_EQ(tow.missions.back().targetBuilding.id, "BUILDING_A");
	}
}

} // namespace
} // namespace Vantorel
