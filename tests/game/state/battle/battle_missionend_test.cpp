// The battle's end and the sides' standing on the battle unit test world: the mission-end rule
// and its caching, the disabled building, the leadership bonus, the units stranded by leaving,
// and the end-of-battle queries.
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vequipment.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// The fixture places no units, so each test adds only those its rule needs, and a check made
// before that sees an empty battle. All four sides take part from the start, and just `us` and
// `them` are set hostile here.
class BattleMissionEndTest : public ::testing::Test
{
  protected:
	BattleMissionEndTest()
	{
		// A fixed seed makes every run draw the same random numbers.
		w.state.rng.seed(3);
		w.setHostile(true);
		w.state.player = w.us;
		w.state.organisations["ORG_CIV"] = std::make_shared<Organisation>();
		civ = StateRef<Organisation>(&w.state, UString("ORG_CIV"));
		w.state.civilian = civ;
		w.state.organisations["ORG_THIRD"] = std::make_shared<Organisation>();
		third = StateRef<Organisation>(&w.state, UString("ORG_THIRD"));
		w.battle->participants = {w.us, w.them, civ, third};

		// Both types are copies, so the human body and agent types that ordinary units use keep
		// their movement. Only a unit switched to AGENTTYPE_TURRET is unable to move, as its body
		// allows no state but None.
		auto still = std::make_shared<AgentBodyType>(*w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]);
		still->allowed_movement_states = {MovementState::None};
		w.state.agent_body_types["AGENTBODYTYPE_STILL"] = still;
		auto turret = std::make_shared<AgentType>(*w.state.agent_types["AGENTTYPE_HUMAN"]);
		turret->bodyType = StateRef<AgentBodyType>(&w.state, UString("AGENTBODYTYPE_STILL"));
		w.state.agent_types["AGENTTYPE_TURRET"] = turret;
	}

	// Writes the health directly and does nothing else. The battle isn't told of the death, so
	// each test decides when the mission-end check or bonus refresh first sees it.
	static void kill(BattleUnit &u) { u.agent->modified_stats.health = 0; }
	StateRef<BattleUnit> ref(const sp<BattleUnit> &u) { return {&w.state, u->id}; }

	BattleUnitWorld w;
	StateRef<Organisation> civ, third;
};

TEST_F(BattleMissionEndTest, ThePlayerAndCiviliansLeftIsAWin)
{
	w.addUnit({1, 1, 0}, w.us);
	auto enemy = w.addUnit({6, 6, 0}, w.them);
	w.addUnit({3, 3, 0}, civ);
	// The second argument ends up in loserHasRetreated when the check decides the battle; the
	// third forces a new result where one is already held. A timer of 0 means the battle goes on,
	// and the check that finds it over sets it to 1.
	w.battle->checkMissionEnd(w.state, false, false);
	EXPECT_EQ(w.battle->missionEndTimer, 0u);
	kill(*enemy);
	w.battle->checkMissionEnd(w.state, false, false);
	EXPECT_EQ(w.battle->missionEndTimer, 1u);
	EXPECT_TRUE(w.battle->playerWon);
}

TEST_F(BattleMissionEndTest, ThePlayersLastUnitDownIsALossAlsoWithCivilians)
{
	auto ours = w.addUnit({1, 1, 0}, w.us);
	// The civilian stays alive but doesn't stand in for the player: once our last unit is down,
	// the battle is lost whoever else remains.
	w.addUnit({3, 3, 0}, civ);
	kill(*ours);
	w.battle->checkMissionEnd(w.state, true, false);
	EXPECT_EQ(w.battle->missionEndTimer, 1u);
	EXPECT_FALSE(w.battle->playerWon);
	EXPECT_TRUE(w.battle->loserHasRetreated);
}

TEST_F(BattleMissionEndTest, AnEmptyBattleEndsWithALoss)
{
	// With no units at all there is no enemy left either, yet the player wins only with a unit of
	// their own standing.
	w.battle->checkMissionEnd(w.state, false, false);
	EXPECT_EQ(w.battle->missionEndTimer, 1u);
	EXPECT_FALSE(w.battle->playerWon);
}

TEST_F(BattleMissionEndTest, NeitherAnImmobileNorANonHostileSideKeepsTheBattleGoing)
{
	w.addUnit({1, 1, 0}, w.us);
	auto turret = w.addUnit({6, 6, 0}, w.them);
	// The type is swapped after placing, so the enemy is alive and hostile and differs from a
	// fighting unit only in being unable to move.
	turret->agent->type = StateRef<AgentType>(&w.state, UString("AGENTTYPE_TURRET"));
	// Unfriendly, not hostile.
	third->current_relations[w.us] = -50.0f;
	w.us->current_relations[third] = -50.0f;
	// Guards the premise: if −50 counted as hostile, the third side's unit would keep the battle
	// going and the test would be about something else.
	ASSERT_EQ(third->isRelatedTo(w.us), Organisation::Relation::Unfriendly);
	w.addUnit({7, 7, 0}, third);
	w.battle->checkMissionEnd(w.state, false, false);
	EXPECT_EQ(w.battle->missionEndTimer, 1u);
	EXPECT_TRUE(w.battle->playerWon);
}

TEST_F(BattleMissionEndTest, TheResultIsKeptUntilAForcedCheckRecomputesIt)
{
	w.addUnit({1, 1, 0}, w.us);
	auto enemy = w.addUnit({6, 6, 0}, w.them);
	kill(*enemy);
	w.battle->checkMissionEnd(w.state, false, false);
	ASSERT_EQ(w.battle->missionEndTimer, 1u);
	// The enemy gets up again: an unforced check keeps the first result ...
	enemy->agent->modified_stats.health = 50;
	// Passing true for the retreat shows that nothing is recomputed: a fresh check would find the
	// enemy alive and set the timer to 0, and a fresh result would turn loserHasRetreated to true.
	w.battle->checkMissionEnd(w.state, true, false);
	EXPECT_EQ(w.battle->missionEndTimer, 1u);
	EXPECT_TRUE(w.battle->playerWon);
	EXPECT_FALSE(w.battle->loserHasRetreated);
	// ... a forced one reopens the battle.
	w.battle->checkMissionEnd(w.state, false, true);
	EXPECT_EQ(w.battle->missionEndTimer, 0u);
}

TEST_F(BattleMissionEndTest, AForcedCheckOfAnEndedBattleKeepsItsTimer)
{
	w.addUnit({1, 1, 0}, w.us);
	// 40 is a timer that has already run for a while. The forced check finds the battle still
	// over, since only our unit stands, and so leaves 40 in place instead of starting again from
	// 1.
	w.battle->missionEndTimer = 40;
	w.battle->checkMissionEnd(w.state, false, true);
	EXPECT_EQ(w.battle->missionEndTimer, 40u);
	EXPECT_TRUE(w.battle->playerWon);
}

TEST_F(BattleMissionEndTest, AnUpdateCountsAnEndedMissionOn)
{
	w.battle->missionEndTimer = 1;
	// Both idle counters start above zero so that the reset shows: an ended mission clears them
	// during the update, where counting on would give 31.
	w.battle->ticksWithoutAction = 30;
	w.battle->ticksWithoutSeenAction[w.them] = 30;
	w.battle->update(w.state, 1);
	EXPECT_EQ(w.battle->missionEndTimer, 2u);
	EXPECT_EQ(w.battle->ticksWithoutAction, 0u);
	EXPECT_EQ(w.battle->ticksWithoutSeenAction[w.them], 0u);
	EXPECT_EQ(w.battle->ticksWithoutSeenAction[civ], 0u);
}

TEST_F(BattleMissionEndTest, TheLastEnemyRetreatingEndsTheBattle)
{
	w.addUnit({1, 1, 0}, w.us);
	auto enemy = w.addUnit({6, 6, 0}, w.them);
	// No check is called here. The retreat leads to it by itself and passes on that the side left
	// the field, which is why loserHasRetreated is true, unlike after a kill with an ordinary
	// check.
	enemy->retreat(w.state);
	EXPECT_EQ(w.battle->missionEndTimer, 1u);
	EXPECT_TRUE(w.battle->playerWon);
	EXPECT_TRUE(w.battle->loserHasRetreated);
}

TEST_F(BattleMissionEndTest, TheBuildingDisabledNoticeComesOnce)
{
	w.battle->buildingCanBeDisabled = true;
	w.battle->locationOwner = w.them;
	auto guard = w.addUnit({6, 6, 0}, w.them);
	auto objectiveType = std::make_shared<AgentType>(*w.state.agent_types["AGENTTYPE_HUMAN"]);
	objectiveType->missionObjective = true;
	w.state.agent_types["AGENTTYPE_OBJECTIVE"] = objectiveType;
	guard->agent->type = StateRef<AgentType>(&w.state, UString("AGENTTYPE_OBJECTIVE"));
	// A living objective unit keeps the building enabled, so this first call must change nothing.
	w.battle->notifyBuildingDisabled(w.state);
	EXPECT_FALSE(w.battle->buildingDisabled);
	kill(*guard);
	w.battle->notifyBuildingDisabled(w.state);
	// The repeated call finds buildingDisabled already set and must not raise a second event; the
	// count of 1 below covers all three calls.
	w.battle->notifyBuildingDisabled(w.state);
	EXPECT_TRUE(w.battle->buildingDisabled);
	EXPECT_EQ(w.host.countEvents(GameEventType::BuildingDisabled), 1u);
}

TEST_F(BattleMissionEndTest, TheBestRankInPlayGivesTheLeadershipBonus)
{
	w.battle->refreshLeadershipBonus(w.us);
	EXPECT_EQ(w.battle->leadershipBonus[w.us], 0);
	struct Case
	{
		Rank rank;
		int bonus;
	};
	// One unit is promoted through all the ranks, so each refresh has to replace the bonus and not
	// add to it: Sergeant after SquadLeader gives 10, not 15.
	const Case table[] = {{Rank::Rookie, 0},   {Rank::Squaddie, 0}, {Rank::SquadLeader, 5}, {Rank::Sergeant, 10},
	                      {Rank::Captain, 15}, {Rank::Colonel, 25}, {Rank::Commander, 50}};
	auto unit = w.addUnit({1, 1, 0}, w.us);
	for (const Case &c : table)
	{
		unit->agent->rank = c.rank;
		w.battle->refreshLeadershipBonus(w.us);
		EXPECT_EQ(w.battle->leadershipBonus[w.us], c.bonus) << static_cast<int>(c.rank);
	}
}

TEST_F(BattleMissionEndTest, WhenTheCaptainRetreatsTheNextRankDecides)
{
	auto captain = w.addUnit({1, 1, 0}, w.us);
	captain->agent->rank = Rank::Captain;
	auto sergeant = w.addUnit({2, 1, 0}, w.us);
	sergeant->agent->rank = Rank::Sergeant;
	auto deadColonel = w.addUnit({3, 1, 0}, w.us);
	deadColonel->agent->rank = Rank::Colonel;
	// The dead colonel would give 25 and the enemy commander 50. A bonus of 15 shows that only
	// living units of the side itself count.
	kill(*deadColonel);
	auto enemyCommander = w.addUnit({6, 6, 0}, w.them);
	enemyCommander->agent->rank = Rank::Commander;
	w.battle->refreshLeadershipBonus(w.us);
	EXPECT_EQ(w.battle->leadershipBonus[w.us], 15);
	// The retreat refreshes the bonus without a call from the test; with the captain gone, the
	// sergeant's 10 is the best left.
	captain->retreat(w.state);
	EXPECT_EQ(w.battle->leadershipBonus[w.us], 10);
}

// killStrandedUnits returns how many units of a side would not get away. With true as its last
// argument it only counts them, with false it also kills them.
class StrandedUnitsTest : public BattleMissionEndTest
{
  protected:
	// Our unit at (5, 0) is 5 tiles from the exit at (0, 0); the hostile that sees it stands
	// `hostileDistance` tiles away along y.
	void place(int hostileDistance)
	{
		w.battle->exits = {{0, 0, 0}};
		ours = w.addUnit({5, 0, 0}, w.us);
		hostile = w.addUnit({5, hostileDistance, 0}, w.them);
		// Sight is filled in by hand, since no update runs here to work it out. A hostile is a
		// threat only to units listed for its side.
		w.battle->visibleUnits[w.them] = {ref(ours)};
	}
	sp<BattleUnit> ours, hostile;
};

TEST_F(StrandedUnitsTest, AUnitFartherFromTheExitThanAThirdOfTheHostileDistanceIsLost)
{
	// The default world is 10 wide: a wider one for 12 and 16 tiles.
	struct Case
	{
		int hostileDistance;
		int lost;
	};
	// The exit is 5 tiles away. A hostile at 12 gives 12 / 3 = 4, less than 5, so the unit is
	// lost; one at 16 gives about 5.3, and the unit gets away.
	for (const Case &c : {Case{12, 1}, Case{16, 0}})
	{
		// Each case builds its own world, so the unit killed in the first can't affect the second.
		BattleUnitWorld world({20, 20, 1}, false);
		world.setHostile(true);
		world.state.player = world.us;
		world.battle->participants = {world.us, world.them};
		world.battle->exits = {{0, 0, 0}};
		auto unit = world.addUnit({5, 0, 0}, world.us);
		world.addUnit({5, c.hostileDistance, 0}, world.them);
		// The fixture's ref() can't serve here, because it binds to `w.state` and this unit lives
		// in `world.state`.
		world.battle->visibleUnits[world.them] = {StateRef<BattleUnit>(&world.state, unit->id)};
		EXPECT_EQ(world.battle->killStrandedUnits(world.state, world.us, true), c.lost) << c.hostileDistance;
		EXPECT_FALSE(unit->isDead());
		EXPECT_EQ(world.battle->killStrandedUnits(world.state, world.us, false), c.lost) << c.hostileDistance;
		EXPECT_EQ(unit->isDead(), c.lost == 1) << c.hostileDistance;
	}
}

TEST_F(StrandedUnitsTest, AHostileSideThatHasSeenNothingStrandsNoOne)
{
	w.battle->exits = {{0, 0, 0}};
	ours = w.addUnit({5, 0, 0}, w.us);
	// At 1 tile the hostile is far nearer than the exit, so by distance alone the unit would be
	// lost; only the missing sight spares it.
	w.addUnit({5, 1, 0}, w.them);
	// count() is used because operator[] would create the very entry that has to be absent.
	ASSERT_EQ(w.battle->visibleUnits.count(w.them), 0u);
	EXPECT_EQ(w.battle->killStrandedUnits(w.state, w.us, true), 0);
}

TEST_F(StrandedUnitsTest, WithoutExitsEveryUnitOfTheSideIsLost)
{
	w.addUnit({5, 0, 0}, w.us);
	w.addUnit({6, 0, 0}, w.us);
	auto dead = w.addUnit({7, 0, 0}, w.us);
	// Two of the three units are alive, so 2 shows that the dead one isn't counted again. No sight
	// is set either: without an exit it plays no part.
	kill(*dead);
	w.addUnit({5, 5, 0}, w.them);
	EXPECT_EQ(w.battle->killStrandedUnits(w.state, w.us, true), 2);
}

TEST_F(StrandedUnitsTest, AFriendlySideThatSeesTheUnitIsNoThreat)
{
	place(3);
	// At 3 tiles a hostile would strand the unit, as 3 / 3 = 1 is less than 5. The relation
	// changes after placing, so it is the one at the time of the call that counts.
	w.setHostile(false);
	EXPECT_EQ(w.battle->killStrandedUnits(w.state, w.us, true), 0);
}

TEST_F(BattleMissionEndTest, OnlyABaseDefenceAsksTheBasesCapacity)
{
	auto alienPens = std::make_shared<FacilityType>();
	alienPens->capacityType = FacilityType::Capacity::Aliens;
	alienPens->capacityAmount = 4;
	w.state.facility_types["FACILITYTYPE_PENS"] = alienPens;
	auto base = std::make_shared<Base>();
	auto pens = std::make_shared<Facility>(StateRef<FacilityType>(&w.state, UString("FACILITYTYPE_PENS")));
	base->facilities.push_back(pens);
	w.state.player_bases["BASE_1"] = base;
	auto building = std::make_shared<Building>();
	building->base = StateRef<Base>(&w.state, UString("BASE_1"));
	w.state.buildings["BUILDING_1"] = building;
	// The capacity is reached through a chain: the battle's building, that building's base, then
	// the base's facilities.
	w.battle->mission_location_building = StateRef<Building>(&w.state, UString("BUILDING_1"));

	w.battle->mission_type = Battle::MissionType::RaidAliens;
	EXPECT_FALSE(w.battle->baseHasCapacity(FacilityType::Capacity::Aliens));
	w.battle->mission_type = Battle::MissionType::BaseDefense;
	EXPECT_TRUE(w.battle->baseHasCapacity(FacilityType::Capacity::Aliens));
	// The pens offer room for aliens only, so asking for another kind fails even in the same base.
	EXPECT_FALSE(w.battle->baseHasCapacity(FacilityType::Capacity::Stores));
	// A facility still being built holds nothing yet.
	pens->buildTime = 3;
	EXPECT_FALSE(w.battle->baseHasCapacity(FacilityType::Capacity::Aliens));
}

TEST_F(BattleMissionEndTest, AnyCraftWithRoomAnswersTheSpaceQueries)
{
	// The bay has only alien space and the hold only cargo space, so each craft can satisfy just
	// one of the two queries.
	auto bay = std::make_shared<VEquipmentType>();
	bay->type = EquipmentSlotType::VehicleGeneral;
	bay->alien_space = 1;
	w.state.vehicle_equipment["VEQUIPMENTTYPE_BAY"] = bay;
	auto hold = std::make_shared<VEquipmentType>();
	hold->type = EquipmentSlotType::VehicleGeneral;
	hold->cargo_space = 8;
	w.state.vehicle_equipment["VEQUIPMENTTYPE_HOLD"] = hold;
	auto withBay = std::make_shared<Vehicle>();
	auto bayItem = std::make_shared<VEquipment>();
	bayItem->type = StateRef<VEquipmentType>(&w.state, UString("VEQUIPMENTTYPE_BAY"));
	withBay->equipment.push_back(bayItem);
	auto withHold = std::make_shared<Vehicle>();
	auto holdItem = std::make_shared<VEquipment>();
	holdItem->type = StateRef<VEquipmentType>(&w.state, UString("VEQUIPMENTTYPE_HOLD"));
	withHold->equipment.push_back(holdItem);
	w.state.vehicles["VEHICLE_1"] = withBay;
	w.state.vehicles["VEHICLE_2"] = withHold;
	const StateRef<Vehicle> first(&w.state, UString("VEHICLE_1")), second(&w.state, UString("VEHICLE_2"));

	EXPECT_FALSE(Battle::vehiclesHaveBioSpace({}));
	EXPECT_FALSE(Battle::vehiclesHaveCargoSpace({}));
	// The craft with room comes last in the list, so the query has to look past the first one. The
	// cargo query below does the same with the order turned round.
	EXPECT_TRUE(Battle::vehiclesHaveBioSpace({second, first}));
	EXPECT_FALSE(Battle::vehiclesHaveBioSpace({second}));
	EXPECT_TRUE(Battle::vehiclesHaveCargoSpace({first, second}));
	EXPECT_FALSE(Battle::vehiclesHaveCargoSpace({first}));
}

} // namespace
} // namespace Vantorel
