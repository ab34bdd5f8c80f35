/*
 * Runs the game state's update with a hook table whose entries only note that they were called,
 * and compares the notes with the expected sequence for a tick and for each period end.
 * UpdateWorld supplies a small populated world, and its stepFrom places the clock, clears the
 * notes and advances by one tick. The notes go into one list shared by all tests, so it has to be
 * cleared before each measured step. Tests that change hooks create a HookTableGuard before
 * installRecorders, because the table is shared too. The remaining tests cover ratings, weekly
 * funding and the removal of dead vehicles and agents, and check the resulting state more than the
 * calls.
 */
#include "game/state/battle/battle.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate/life_world.h"
#include "game/state/shared/aequipment.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace Vantorel
{
namespace
{

using TestSupport::HookTableGuard;
using TestSupport::LifeWorld;
using TestSupport::LogCapture;
using Calls = std::vector<std::string>;

// What the recording hooks saw, in order.
Calls calls;

// Joins name and ticks with a space, so a battle step of 1296000 ticks reads "battle 1296000" in
// the expected lists.
std::string withTicks(const std::string &what, unsigned int ticks) { return what + " " + std::to_string(ticks); }

// Every entry of the table records its call (the object's name and the ticks handed on).
void installRecorders()
{
	// A reference to the shared table: each assignment takes effect for the updates that follow.
	// The lambdas need no capture because the list they append to lives at namespace scope.
	auto &h = gameStateHooks();
	h.battleUpdate = [](GameState &, Battle &, unsigned int t) { calls.push_back(withTicks("battle", t)); };
	h.battleInit = [](GameState &, Battle &) { calls.push_back("battle init"); };
	// Cities and organisations are noted by id, vehicles, agents and buildings by name. A test
	// that adds an object has to fill in the field that its recorder reads.
	h.cityUpdate = [](GameState &, City &c, unsigned int t) { calls.push_back(withTicks("city " + c.id, t)); };
	h.cityHourly = [](GameState &, City &c) { calls.push_back("city hourly " + c.id); };
	h.cityDaily = [](GameState &, City &c) { calls.push_back("city daily " + c.id); };
	h.cityWeekly = [](GameState &, City &c) { calls.push_back("city weekly " + c.id); };
	h.organisationUpdate = [](GameState &, Organisation &o, Organisation::RescueScan &) {
		calls.push_back("org " + o.id);
	};
	h.organisationTakeOver = [](GameState &, Organisation &o, unsigned int t) {
		calls.push_back(withTicks("org takeover " + o.id, t));
	};
	h.organisationInfiltration = [](GameState &, Organisation &o) { calls.push_back("org infiltration " + o.id); };
	h.organisationVehiclePark = [](GameState &, Organisation &o) { calls.push_back("org park " + o.id); };
	h.organisationHirableAgents = [](GameState &, Organisation &o) { calls.push_back("org hirable " + o.id); };
	h.organisationRecordInfiltration = [](GameState &, Organisation &o) { calls.push_back("org record " + o.id); };
	h.organisationDailyRaids = [](GameState &, Organisation &o, StateRef<City> c) {
		calls.push_back("org raids " + o.id + " " + c.id);
	};
	h.vehicleUpdate = [](GameState &, Vehicle &v, unsigned int t) { calls.push_back(withTicks("vehicle " + v.name, t)); };
	h.vehicleEachSecond = [](GameState &, Vehicle &v) { calls.push_back("vehicle second " + v.name); };
	h.vehicleReturnHome = [](GameState &, Vehicle &v) { calls.push_back("vehicle home " + v.name); };
	// None of the expected lists contains "reload", so a call to this entry would make the
	// comparison fail.
	h.vehicleEquipmentReload = [](GameState &, VEquipment &, Base &) {
		calls.push_back("reload");
		return false;
	};
	h.agentUpdate = [](GameState &, Agent &a, unsigned int t) { calls.push_back(withTicks("agent " + a.name, t)); };
	h.agentEachSecond = [](GameState &, Agent &a) { calls.push_back("agent second " + a.name); };
	h.agentHourly = [](GameState &, Agent &a) { calls.push_back("agent hourly " + a.name); };
	h.agentDaily = [](GameState &, Agent &a) { calls.push_back("agent daily " + a.name); };
	h.buildingCargo = [](GameState &, Building &b) { calls.push_back("cargo " + b.name); };
	h.buildingDetection = [](GameState &, Building &b, unsigned int t) {
		calls.push_back(withTicks("detection " + b.name, t));
	};
	h.labUpdate = [](unsigned int t, StateRef<Lab> lab, sp<GameState>) { calls.push_back(withTicks("lab " + lab.id, t)); };
}

// The life world with one organisation that initiates diplomacy, a vehicle and an agent in the
// human city, a vehicle and an agent elsewhere, a lab, and a second city; the invasion far off.
class UpdateWorld : public LifeWorld
{
  public:
	UpdateWorld()
	{
		// Only this organisation initiates diplomacy, which is why the daily list has a raids
		// entry for it and for no other.
		organisation("ORG_GOVERNMENT").initiatesDiplomacy = true;
		auto other = std::make_shared<City>();
		// Set by hand because the recorders read the id from the object; the key in the map would
		// not be enough.
		other->id = "CITYMAP_ALIEN";
		state->cities["CITYMAP_ALIEN"] = other;
		addVehicle("VEHICLE_1", "Here", "CITYMAP_HUMAN");
		addVehicle("VEHICLE_2", "There", "CITYMAP_ALIEN");
		addAgent("AGENT_1", "Ann", "CITYMAP_HUMAN");
		addAgent("AGENT_2", "Bob", "CITYMAP_ALIEN");
		state->research.labs["LAB_1"] = std::make_shared<Lab>();
		// The largest tick there is, so no invasion falls due at any clock time used in these
		// tests.
		state->nextInvasion = UINT64_MAX;
	}
	// The city is given as an id bound to this world's state. The name is what the recorder will
	// show, and the vehicle is returned for further set-up.
	sp<Vehicle> addVehicle(const std::string &id, const std::string &name, const std::string &cityId)
	{
		auto v = std::make_shared<Vehicle>();
		v->name = name;
		v->city = {state.get(), UString{cityId}};
		v->health = 10;
		state->vehicles[id] = v;
		return v;
	}
	void addAgent(const std::string &id, const std::string &name, const std::string &cityId)
	{
		auto a = std::make_shared<Agent>();
		a->name = name;
		a->city = {state.get(), UString{cityId}};
		state->agents[id] = a;
	}
	// One tick from the given tick, recorded.
	Calls stepFrom(uint64_t tick)
	{
		// Notes and events from the set-up or an earlier step have to go, so that a test sees what
		// this single tick caused.
		calls.clear();
		events.clear();
		// Placing the clock one tick before a boundary lets a step of 1 cross it: from 143 the
		// step ends on 144, the first full second.
		state->gameTime = GameClock(tick);
		state->update(1);
		return calls;
	}
};

// Every tick covers the current city alone. The vehicle There, the agent Bob and CITYMAP_ALIEN are
// missing because they are elsewhere, while all four organisations are updated wherever they act.
// The trailing 1 is the length of the step.
const Calls perTick = {"city CITYMAP_HUMAN 1", "org ORG_ALIEN",  "org ORG_CIVILIAN",
                       "org ORG_GOVERNMENT",   "org ORG_PLAYER", "vehicle Here 1",
                       "agent Ann 1"};
// Cargo is handled for all three buildings before a vehicle or an agent of the current city has
// its turn.
const Calls secondHook = {"cargo BUILDING_A", "cargo BUILDING_B", "cargo BUILDING_C", "vehicle second Here",
                          "agent second Ann"};
// The number handed on is the length of the period, 300 seconds of 144 ticks, and not the single
// tick that ended it. All take-overs come before the first detection.
const Calls fiveMinuteHook = {"org takeover ORG_ALIEN 43200",      "org takeover ORG_CIVILIAN 43200",
                              "org takeover ORG_GOVERNMENT 43200", "org takeover ORG_PLAYER 43200",
                              "detection BUILDING_A 43200",        "detection BUILDING_B 43200",
                              "detection BUILDING_C 43200"};
// Unlike the tick and second steps, the hour reaches both agents and both cities. The lab receives
// the whole hour at once: 12 * 43200 = 518400 ticks.
const Calls hourHook = {"agent hourly Ann",
                        "agent hourly Bob",
                        "lab LAB_1 518400",
                        "city hourly CITYMAP_ALIEN",
                        "city hourly CITYMAP_HUMAN",
                        "org infiltration ORG_ALIEN",
                        "org infiltration ORG_CIVILIAN",
                        "org infiltration ORG_GOVERNMENT",
                        "org infiltration ORG_PLAYER"};
// Park, hirable agents and record run as a group for one organisation before the next one starts,
// with raids closing the group of the government. Agents follow, and the cities come last.
const Calls dayHook = {"org park ORG_ALIEN",      "org hirable ORG_ALIEN",       "org record ORG_ALIEN",
                       "org park ORG_CIVILIAN",   "org hirable ORG_CIVILIAN",    "org record ORG_CIVILIAN",
                       "org park ORG_GOVERNMENT", "org hirable ORG_GOVERNMENT",  "org record ORG_GOVERNMENT",
                       "org raids ORG_GOVERNMENT CITYMAP_HUMAN",                 "org park ORG_PLAYER",
                       "org hirable ORG_PLAYER",  "org record ORG_PLAYER",       "agent daily Ann",
                       "agent daily Bob",         "city daily CITYMAP_ALIEN",    "city daily CITYMAP_HUMAN"};
// The week adds work for the cities only, again for both of them.
const Calls weekHook = {"city weekly CITYMAP_ALIEN", "city weekly CITYMAP_HUMAN"};

// Joins the lists in the order given. A longer period also ends the shorter ones, so the expected
// list for five minutes is the tick, second and five-minute lists one after another.
Calls concat(std::initializer_list<Calls> parts)
{
	Calls all;
	for (const auto &p : parts)
		all.insert(all.end(), p.begin(), p.end());
	return all;
}

TEST(GameStateUpdateTest, EachPeriodEndRunsItsHooksInOrderAfterTheTickSteps)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	UpdateWorld world;
	LogCapture log;

	EXPECT_EQ(world.stepFrom(0), perTick) << "a tick inside a second runs no hook";
	EXPECT_EQ(world.stepFrom(143), concat({perTick, secondHook}));
	// 43199 + 1 = 43200 is the end of a second as well, so the second's hooks come first.
	EXPECT_EQ(world.stepFrom(43199), concat({perTick, secondHook, fiveMinuteHook}));

	// The midnight ending Tuesday (day 0): a daily report, no week.
	EXPECT_EQ(world.stepFrom(12441599), concat({perTick, secondHook, fiveMinuteHook, hourHook, dayHook}));
	// The step ended on 12441600, which is 24 * 518400 ticks. Events were cleared at its start, so
	// the one report belongs to this midnight.
	EXPECT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::DailyReport});

	// The midnight from Sunday (day 5) into Monday (day 6): the week, its report, no daily report.
	EXPECT_EQ(world.stepFrom(6 * 12441600 - 1),
	          concat({perTick, secondHook, fiveMinuteHook, hourHook, dayHook, weekHook}));
	// Day and week end together here, and just one report may appear: the weekly one takes the
	// place of the daily one.
	EXPECT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::WeeklyReport});

	// The flags are cleared after the hooks.
	EXPECT_FALSE(world.state->gameTime.isSecondPassed());
	// Both flags were raised by the last step; one left standing would still announce an ended
	// period at the next update.
	EXPECT_FALSE(world.state->gameTime.isWeekPassed());
}

TEST(GameStateUpdateTest, OnlyOneTakeOverAndOneDetectionStartPerFiveMinutes)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	auto &h = gameStateHooks();
	// Replaces the plain recorder after the table was filled, since this test needs hooks that
	// also change the world.
	h.organisationTakeOver = [](GameState &, Organisation &o, unsigned int) {
		calls.push_back("takeover " + o.id);
		// Marks a take-over as successful for ORG_CIVILIAN alone. ORG_ALIEN is already taken over
		// and is not asked, and the success ends the round before the government and the player.
		o.takenOver = o.id == "ORG_CIVILIAN";
	};
	h.buildingDetection = [](GameState &, Building &b, unsigned int) {
		calls.push_back("detection " + b.name);
		// Leaves every building it is called for with a running countdown. BUILDING_A had one
		// before, so it does not use up the round; BUILDING_B starts one, and BUILDING_C is
		// therefore not reached.
		b.ticksDetectionTimeOut = 100;
	};
	UpdateWorld world;
	world.organisation("ORG_ALIEN").takenOver = true;
	world.building("BUILDING_A").ticksDetectionTimeOut = 5; // already counting: goes on
	world.state->gameTime = GameClock(43199);
	calls.clear();
	// Called directly, without an update, so the list holds nothing from the tick or second steps.
	world.state->updateEndOfFiveMinutes();
	EXPECT_EQ(calls, (Calls{"takeover ORG_CIVILIAN", "detection BUILDING_A", "detection BUILDING_B"}));
}

TEST(GameStateUpdateTest, ABattleInProgressRunsOnlyTheBattleAndTheCityTimeComesBack)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	UpdateWorld world;
	auto &state = *world.state;
	state.gameTime = GameClock(1000);
	// Keeps the tick 1000 aside. It has to be stored before the battle advances the same clock.
	state.storeTimeBeforeBattle();
	state.current_battle = std::make_shared<Battle>();
	calls.clear();
	// Thirty five-minute periods pass in a single call, yet the battle hook is the only note:
	// while a battle runs, no city hook is due, not even at a period end.
	state.update(43200 * 30);
	EXPECT_EQ(calls, (Calls{"battle 1296000"}));
	EXPECT_EQ(state.gameTime.getTicks(), 1000u + 43200 * 30);

	// With the battle gone, the next update first puts the stored time back and then advances by
	// its own tick, giving 1000 + 1 = 1001 and not 1297001. The stored time returns to 0, so it is
	// not applied a second time.
	state.current_battle.reset();
	state.eventFromBattle = GameEventType::MissionCompletedVehicle;
	calls.clear();
	state.update(1);
	EXPECT_EQ(calls, perTick);
	EXPECT_EQ(state.gameTime.getTicks(), 1001u) << "the battle's time is discarded";
	EXPECT_EQ(state.gameTimeBeforeBattle.getTicks(), 0u);
	// The event left behind by the battle is delivered by the first city update after it.
	EXPECT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::MissionCompletedVehicle});
}

TEST(GameStateUpdateTest, AChaseOfAVehicleThatLeftTheCityTurnsHome)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	UpdateWorld world;
	VehicleMission chase;
	chase.type = VehicleMission::MissionType::AttackVehicle;
	chase.targetVehicle = {world.state.get(), UString{"VEHICLE_2"}}; // in the alien city
	world.state->vehicles["VEHICLE_1"]->missions.push_back(chase);
	// Positions 0 to 4 hold the city and the four organisations. The order home at position 5 is
	// given before the vehicle's own update at 6, so it already applies in this tick.
	auto calls1 = world.stepFrom(0);
	EXPECT_EQ(calls1[5], "vehicle home Here");
	EXPECT_EQ(calls1[6], "vehicle Here 1");

	// A target in the same city is still chased.
	world.state->vehicles["VEHICLE_2"]->city = world.state->current_city;
	// The recorder only noted the order home and left the mission in place, so this second step
	// judges the same chase with the target now in the current city.
	auto calls2 = world.stepFrom(0);
	EXPECT_EQ(std::count(calls2.begin(), calls2.end(), "vehicle home Here"), 0);
}

TEST(GameStateUpdateTest, AChaseGivenUpPutsTheWayHomeNextAfterATakeOffOrLanding)
{
	// Installs no recorders, since the behaviour under test is that of the default hook itself.
	UpdateWorld world;
	auto &vehicle = *world.state->vehicles["VEHICLE_1"];
	for (auto type : {VehicleMission::MissionType::TakeOff, VehicleMission::MissionType::Land,
	                  VehicleMission::MissionType::AttackVehicle})
	{
		VehicleMission mission;
		mission.type = type;
		vehicle.missions.push_back(mission);
	}
	defaultGameStateHooks().vehicleReturnHome(*world.state, vehicle);
	std::vector<VehicleMission::MissionType> types;
	for (const auto &mission : vehicle.missions)
		types.push_back(mission.type);
	// The take-off at the front is left to finish, the way home goes in directly behind it, and
	// the attack is dropped. The landing queued earlier moves back to third place.
	EXPECT_EQ(types, (std::vector<VehicleMission::MissionType>{VehicleMission::MissionType::TakeOff,
	                                                           VehicleMission::MissionType::GotoBuilding,
	                                                           VehicleMission::MissionType::Land}));
}

TEST(GameStateUpdateTest, AFailingObjectIsLoggedWithItsIdAndTheOthersGoOn)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	// Throws before it notes anything, so the failing organisation is missing from the list, while
	// those after it, the vehicle and the agent are all still there.
	gameStateHooks().organisationUpdate = [](GameState &, Organisation &o, Organisation::RescueScan &) {
		if (o.id == "ORG_CIVILIAN")
			throw std::runtime_error("broken mission");
		calls.push_back("org " + o.id);
	};
	UpdateWorld world;
	LogCapture log;
	auto seen = world.stepFrom(0);
	EXPECT_EQ(seen, (Calls{"city CITYMAP_HUMAN 1", "org ORG_ALIEN", "org ORG_GOVERNMENT", "org ORG_PLAYER",
	                       "vehicle Here 1", "agent Ann 1"}));
	// The entry names the kind of object, its id and the text of the exception, which is what a
	// reader of the log needs to find the object.
	EXPECT_TRUE(log.contains(LogLevel::Error, "Organisation update failed for ORG_CIVILIAN: broken mission"));
}

TEST(GameStateUpdateTest, TurboEndsOnTheNextFiveMinuteBoundary)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	UpdateWorld world;
	auto &state = *world.state;
	// The jump ends on the boundary and has no fixed length. From 129600, itself a boundary, it
	// covers a full 43200 ticks; from 129700 it covers 43100; from 172799 a single tick. All three
	// end on 172800.
	for (auto [from, to] : {std::pair<uint64_t, uint64_t>{43200 * 3, 43200 * 4}, {43200 * 3 + 100, 43200 * 4},
	                        {43200 * 4 - 1, 43200 * 4}})
	{
		state.gameTime = GameClock(from);
		state.updateTurbo();
		EXPECT_EQ(state.gameTime.getTicks(), to) << "from " << from;
	}
	EXPECT_TRUE(state.canTurbo());
	VehicleMission attack;
	attack.type = VehicleMission::MissionType::AttackBuilding;
	// An attack mission alone does not forbid turbo; this vehicle was only entered in the state's
	// map and never placed on the city map.
	state.vehicles["VEHICLE_1"]->missions.push_back(attack);
	EXPECT_TRUE(state.canTurbo()) << "a vehicle off the map does not count";
}

TEST(GameStateUpdateTest, RatingRulesGiveTheLastMatchingDivisor)
{
	TestSupport::parseTestOptions();
	LifeWorld world;
	world.state->initState();
	struct Case
	{
		int64_t score;
		int rating;
	};
	// The values sit on the edges of the rules: -1 is the first score that lowers income, 400 the
	// last without effect and 401 the first that raises it. Scores far outside, such as 20000,
	// keep the rating of the outermost rule.
	for (auto [score, rating] : {Case{-1, -15}, Case{-5000, -15}, Case{0, 0}, Case{200, 0}, Case{400, 0},
	                             Case{401, 20}, Case{20000, 20}})
		EXPECT_EQ(world.state->getRating(score), rating) << "score " << score;
}

// The weekly funding: the government pays the player's income, at most half its balance.
class FundingTest : public ::testing::Test
{
  protected:
	// Gives the player exactly one soldier, whose weekly salary accounts for the 600 in the
	// expected balances.
	void SetUp() override
	{
		TestSupport::parseTestOptions();
		world.state->initState();
		auto soldierType = std::make_shared<AgentType>();
		soldierType->role = AgentType::Role::Soldier;
		world.state->agent_types["AGENTTYPE_SOLDIER"] = soldierType;
		auto soldier = std::make_shared<Agent>();
		soldier->type = {world.state.get(), UString{"AGENTTYPE_SOLDIER"}};
		soldier->owner = world.org("ORG_PLAYER");
		world.state->agents["AGENT_1"] = soldier;
		player().income = 5000;
		player().balance = 0;
		world.organisation("ORG_GOVERNMENT").current_relations[world.org("ORG_PLAYER")] = 0;
	}
	// Returns a reference, so tests assign income and balance straight into the world's
	// organisation.
	Organisation &player() { return world.organisation("ORG_PLAYER"); }
	Organisation &government() { return world.organisation("ORG_GOVERNMENT"); }
	LifeWorld world;
};

TEST_F(FundingTest, TheGovernmentPaysAtMostHalfItsBalanceAndNothingWhenInDebt)
{
	struct Case
	{
		int governmentBalance;
		int paid;
	};
	// Half of 100000 is more than the income of 5000, so all of it is paid. Half of 1000 caps the
	// payment at 500, and a negative balance pays nothing.
	for (auto [governmentBalance, paid] : {Case{100000, 5000}, Case{1000, 500}, Case{-100, 0}})
	{
		player().income = 5000;
		player().balance = 0;
		government().balance = governmentBalance;
		world.state->updateWeeklyFunding();
		// The salary is due whatever was paid: with a government balance of 1000 the player ends
		// on 500 - 600 = -100.
		EXPECT_EQ(player().balance, paid - 600) << "government balance " << governmentBalance;
		EXPECT_EQ(government().balance, governmentBalance - paid);
		// Records the income that was due, even in the cases where less or nothing was paid.
		EXPECT_EQ(world.state->previousWeekIncome, 5000);
		EXPECT_EQ(player().income, 5000) << "a week score of 0 rates 0";
	}
	// A negative week lowers next week's income by a fifteenth.
	world.state->weekScore.cityDamage = -10;
	government().balance = 100000;
	world.state->updateWeeklyFunding();
	// A week score of -10 has the rating -15, and 5000 / 15 is 333 in whole numbers, so next
	// week's income is 4667.
	EXPECT_EQ(player().income, 5000 - 333);
}

TEST_F(FundingTest, BalancesNearTheIntLimitsSaturateInsteadOfWrapping)
{
	constexpr int intMax = std::numeric_limits<int>::max();
	constexpr int intMin = std::numeric_limits<int>::min();
	// Paid in full onto a balance near the maximum: the balance stops there (less the salary).
	player().income = intMax;
	// The payment is added before the salary is taken. The sum stops at the maximum, and 600 comes
	// off that; in the other order the result would be the maximum itself.
	player().balance = intMax - 10;
	government().balance = intMax;
	world.state->updateWeeklyFunding();
	EXPECT_EQ(player().balance, intMax - 600);
	// The income exceeds half the balance, so the cap applies. Integer division rounds that half
	// down, which leaves the odd unit with the government.
	EXPECT_EQ(government().balance, intMax - intMax / 2);
	// A good week raises an income of the maximum by a twentieth: it stays at the maximum.
	world.state->weekScore.cityDamage = 0;
	// 1000 lies above 400 and so earns the rating 20, which asks for income plus a twentieth of
	// it, more than an int can hold.
	world.state->weekScore.tacticalMissions = 1000;
	player().income = intMax;
	government().balance = 0;
	world.state->updateWeeklyFunding();
	EXPECT_EQ(player().income, intMax);
	// Salaries due on a balance near the minimum: it stops at the minimum.
	world.state->weekScore = {};
	player().income = 0;
	// Only 10 units remain above the minimum, and the salary of 600 would go far below it.
	player().balance = intMin + 10;
	world.state->updateWeeklyFunding();
	EXPECT_EQ(player().balance, intMin);
}

TEST_F(FundingTest, AScoreBelowMinus2400EndsFundingButSalariesStayDue)
{
	government().balance = 100000;
	// One point below the limit, in the total score and not the week's.
	world.state->totalScore.alienIncidents = -2401;
	world.state->updateWeeklyFunding();
	EXPECT_TRUE(world.state->fundingTerminated);
	EXPECT_EQ(player().income, 0);
	// Nothing arrives although the government could pay, so the balance shows the salary alone.
	EXPECT_EQ(player().balance, -600);
	// A recovered score does not bring the funding back, because the end is kept as a flag in the
	// state.
	world.state->totalScore.alienIncidents = 0;
	world.state->updateWeeklyFunding();
	EXPECT_EQ(player().balance, -1200) << "funding stays ended; the salary is charged again";
	EXPECT_EQ(government().balance, 100000);
}

TEST(GameStateUpdateTest, TheDeathNotesAreClearedOutOfTheStateAndTheCitySelections)
{
	TestSupport::parseTestOptions();
	HookTableGuard guard;
	installRecorders();
	UpdateWorld world;
	auto &state = *world.state;
	// The selections hold references of their own to the vehicle and the agent, so taking both out
	// of the state's maps is not enough.
	world.city->cityViewSelectedOwnedVehicles.push_back({&state, UString{"VEHICLE_1"}});
	world.city->cityViewSelectedBios.push_back({&state, UString{"AGENT_1"}});
	// The notes hold ids, and the removal waits until the tick is over, so the maps are not
	// changed while the update walks through them.
	state.vehiclesDeathNote.insert("VEHICLE_1");
	state.agentsDeathNote.insert("AGENT_1");
	auto seen = world.stepFrom(0);
	EXPECT_EQ(seen, (Calls{"city CITYMAP_HUMAN 1", "org ORG_ALIEN", "org ORG_CIVILIAN", "org ORG_GOVERNMENT",
	                       "org ORG_PLAYER", "vehicle Here 1", "agent Ann 1"}))
	    << "the dead still move this tick; the clean-up follows";
	EXPECT_EQ(state.vehicles.count("VEHICLE_1"), 0u);
	EXPECT_EQ(state.agents.count("AGENT_1"), 0u);
	EXPECT_TRUE(world.city->cityViewSelectedOwnedVehicles.empty());
	EXPECT_TRUE(world.city->cityViewSelectedBios.empty());
	// An emptied note keeps the next clean-up from handling the same id again.
	EXPECT_TRUE(state.vehiclesDeathNote.empty());
}

TEST(GameStateUpdateTest, ADeadAgentCarryingItemsIsFreedByTheCleanUp)
{
	UpdateWorld world;
	auto &state = *world.state;
	auto agent = state.agents["AGENT_1"];
	auto item = std::make_shared<AEquipment>();
	// Ties a loop: the agent owns the item through its equipment list and its left hand, and the
	// item refers back to the agent.
	item->ownerAgent = StateRef<Agent>(&state, agent);
	agent->equipment.push_back(item);
	agent->leftHandItem = item;
	const std::weak_ptr<Agent> agentWeak = agent;
	const std::weak_ptr<AEquipment> itemWeak = item;
	// Drops the test's own pointers. From here the agent is held by the state's map and by the
	// item's reference, and the item by the agent.
	agent.reset();
	item.reset();
	state.agentsDeathNote.insert("AGENT_1");
	// Erasing the map entry would leave the two holding each other, so the clean-up also has to
	// part the agent from its items before both can go.
	state.cleanUp();
	EXPECT_EQ(state.agents.count("AGENT_1"), 0u);
	EXPECT_TRUE(agentWeak.expired());
	EXPECT_TRUE(itemWeak.expired());
}

} // namespace
} // namespace Vantorel
