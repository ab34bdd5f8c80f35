// The battle's end: the outcome recorded, then the survivors, the dead, loot and captured aliens
// handed back to the city, on the battle unit test world.
#include "game/state/battle/battle_finish.h"
#include "framework/configfile.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate_hooks.h"
#include "game/state/shared/aequipment.h"
#include "support/battleunit_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LogCapture;

// The total of a score record as the debriefing shows it: the leadership bonus
// (combat + friendly fire + live aliens) × (3 × casualty penalty + 100) / 100, plus every
// counter but friendly fire.
int expectedTotal(const BattleResultScore &s)
{
	// Integer arithmetic: the product is formed before the division by 100, and the quotient is
	// cut toward zero. With combat 100, casualty penalty -10, 30 for live aliens and no friendly
	// fire, this is 130 * 70 / 100 = 91.
	const int bonus = (s.combatRating + s.friendlyFire + s.liveAlienCaptured) * (3 * s.casualtyPenalty + 100) / 100;
	// The same example with 5 for captured equipment and nothing lost gives 91 + 100 - 10 + 30 + 5
	// = 216. Friendly fire enters through the bonus alone.
	return bonus + s.combatRating + s.casualtyPenalty + s.liveAlienCaptured + s.equipmentCaptured + s.equipmentLost;
}

// One consignment of the id in a cargo list; null when none.
const Cargo *consignment(const std::list<Cargo> &cargo, const UString &id)
{
	// Only the first entry with the id is found, so a second consignment of the same item would go
	// unnoticed by the checks.
	auto it = std::find_if(cargo.begin(), cargo.end(), [&](const Cargo &c) { return c.id == id; });
	// The pointer leads into the caller's list and holds only while that entry stays there.
	// Callers test it for null before they read through it.
	return it == cargo.end() ? nullptr : &*it;
}

// Sets up one finished-looking battle for the tests to vary: three player units (one sound, one
// wounded, one dead) and two aliens (one dead, one stunned), a home base, the site fought at and
// the craft between them. A test changes what it needs, calls finishBattle or exitBattle, then
// reads the state, the craft, the base and the site.
class BattleFinishTest : public ::testing::Test
{
  protected:
	// The order matters: item types, buildings, base and craft are put into the state before the
	// units are added and their agents board, so each id named by a reference already has its
	// object.
	BattleFinishTest()
	{
		auto &state = w.state;
		state.player = w.us;
		state.aliens = w.them;
		w.setHostile(true);

		// The aliens' kind: a live and a dead species item for the stores.
		auto alien = std::make_shared<AgentType>(*state.agent_types["AGENTTYPE_HUMAN"]);
		// The type is a copy of the human one, so the changes made here leave the player's
		// soldiers as they were.
		alien->name = "Alien";
		alien->inventory = false;
		// This 30 is the score a captured alien brings. The live item below has a score of 0,
		// which shows that the value comes from the agent type and not from the item.
		alien->score = 30;
		state.agent_types["AGENTTYPE_ALIEN"] = alien;
		live = addItem("AEQUIPMENTTYPE_LIVE_ALIEN", AEquipmentType::Type::Loot, 0, 2);
		// This flag is what sends the live alien to bio cargo and to the base's bio stores; the
		// corpse has no such flag and travels as ordinary agent cargo.
		live->bioStorage = true;
		dead = addItem("AEQUIPMENTTYPE_DEAD_ALIEN", AEquipmentType::Type::Loot, 0, 1);
		alien->liveSpeciesItem = {&state, UString("AEQUIPMENTTYPE_LIVE_ALIEN")};
		alien->deadSpeciesItem = {&state, UString("AEQUIPMENTTYPE_DEAD_ALIEN")};
		// The scores 5 and 7 differ so that a total tells which items were counted: 5 is the gun
		// alone, 12 is both.
		gun = addItem("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, 5, 1);
		rifle = addItem("AEQUIPMENTTYPE_RIFLE", AEquipmentType::Type::Weapon, 7, 1);

		// The player's base with alien containment for two, and the site fought at.
		auto home = std::make_shared<Building>();
		home->owner = w.us;
		state.buildings["BUILDING_HOME"] = home;
		auto base = std::make_shared<Base>();
		base->name = "Base 1";
		base->building = {&state, UString("BUILDING_HOME")};
		state.player_bases["BASE_1"] = base;
		// Base and building name each other, and both sides are set by hand. The lost base defence
		// test checks that the building's side is cleared when the base goes.
		home->base = {&state, UString("BASE_1")};
		auto containment = std::make_shared<FacilityType>();
		containment->capacityType = FacilityType::Capacity::Aliens;
		containment->capacityAmount = 2;
		state.facility_types["FACILITYTYPE_ALIEN_CONTAINMENT"] = containment;
		// Without this facility a downed alien cannot be taken alive, which one test provokes by
		// clearing the list.
		base->facilities.push_back(
		    std::make_shared<Facility>(StateRef<FacilityType>(&state, UString("FACILITYTYPE_ALIEN_CONTAINMENT"))));
		auto site = std::make_shared<Building>();
		site->owner = w.them;
		state.buildings["BUILDING_SITE"] = site;

		// The craft that brought the agents: room for four, no cargo limits unless a test sets them.
		auto craftType = std::make_shared<VehicleType>();
		craftType->passengers = 4;
		state.vehicle_types["VEHICLETYPE_CRAFT"] = craftType;
		// A city map for the craft to fly home over.
		auto city = std::make_shared<City>();
		city->map = std::make_unique<TileMap>(Vec3<int>{10, 10, 3}, battleVelocityScale(),
		                                      battleVoxelMapSize(), battleLayerMap());
		state.cities["CITYMAP_HUMAN"] = city;
		home->city = site->city = {&state, UString("CITYMAP_HUMAN")};
		auto craft = std::make_shared<Vehicle>();
		craft->city = {&state, UString("CITYMAP_HUMAN")};
		craft->type = {&state, UString("VEHICLETYPE_CRAFT")};
		craft->owner = w.us;
		// Above zero, the craft can carry loot and take the order home; the test of the grounded
		// craft sets it to 0.
		craft->health = 100;
		craft->homeBuilding = {&state, UString("BUILDING_HOME")};
		craft->currentBuilding = {&state, UString("BUILDING_SITE")};
		state.vehicles["VEHICLE_1"] = craft;
		// The craft's currentBuilding and the site's list of vehicles describe the same fact, so
		// both are filled in together.
		site->currentVehicles.insert({&state, UString("VEHICLE_1")});

		w.battle->mission_type = Battle::MissionType::AlienExtermination;
		w.battle->mission_location_building = {&state, UString("BUILDING_SITE")};
		w.battle->player_craft = {&state, UString("VEHICLE_1")};

		// The agents are numbered in the order of these calls: healthy is AGENT_1, wounded
		// AGENT_2, fallen AGENT_3, deadAlien AGENT_4 and downedAlien AGENT_5. Tests look agents up
		// by these ids, so reordering or inserting a unit breaks them.
		healthy = w.addUnit({1, 1, 0}, w.us);
		wounded = w.addUnit({2, 1, 0}, w.us);
		fallen = w.addUnit({3, 1, 0}, w.us);
		deadAlien = w.addUnit({7, 7, 0}, w.them);
		downedAlien = w.addUnit({8, 7, 0}, w.them);
		for (auto &u : {healthy, wounded, fallen})
		{
			u->agent->homeBuilding = {&state, UString("BUILDING_HOME")};
			// All three board, the dead one included, so that a test can see the craft's crew
			// shrink from three to two.
			u->agent->enterVehicle(state, {&state, UString("VEHICLE_1")});
		}
		for (auto &u : {deadAlien, downedAlien})
		{
			u->agent->type = {&state, UString("AGENTTYPE_ALIEN")};
			// Marks the aliens as made for this battle: leaving it takes their agents out of the
			// state at once, while the player's dead wait for the next clean-up.
			u->agent->destroyAfterBattle = true;
		}
		for (auto &u : {healthy, wounded, fallen, deadAlien, downedAlien})
			agentsOf[u.get()] = u->agent.getSp();
		// Wounded but alive: 20 is above zero, and the value must come through the battle
		// unchanged.
		wounded->agent->modified_stats.health = 20;
		fallen->agent->modified_stats.health = 0;
		deadAlien->agent->modified_stats.health = 0;
		// Stunned, with health not set to 0 as it is for the dead alien, so this one counts as
		// downed and can be captured.
		downedAlien->stunDamage = 60;
	}

	// Some tests change options through config(), which outlives the fixture. Parsing the test
	// options again after each test keeps such a change from reaching the next one.
	~BattleFinishTest() override { TestSupport::parseTestOptions(); }

	// Registers the type in the state under the id and also returns it, so that the caller can set
	// further fields. The id must be registered before references to it are followed.
	sp<AEquipmentType> addItem(const UString &id, AEquipmentType::Type kind, int score, int space)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->type = kind;
		type->score = score;
		type->store_space = space;
		w.state.agent_equipment[id] = type;
		return type;
	}

	// An item of the type lying on the map, owned by the organisation.
	void dropOnMap(const UString &typeId, StateRef<Organisation> owner)
	{
		// The owner decides how the item is scored: the aliens' things count as captured when the
		// field is won, the player's own count as lost when it is not.
		auto equipment = std::make_shared<AEquipment>();
		equipment->type = {&w.state, typeId};
		equipment->ownerOrganisation = owner;
		auto item = std::make_shared<BattleItem>();
		item->item = equipment;
		// The item goes straight into the battle's list, without a position on the map.
		w.battle->items.push_back(item);
	}

	// The unit's agent, also once the unit has let go of it.
	Agent &agentOf(const sp<BattleUnit> &unit) { return *agentsOf.at(unit.get()); }

	// These three look the object up on each call and dereference it unchecked, so they may be
	// used only while the entry exists. The lost base defence test therefore asks player_bases
	// directly instead of calling base().
	Vehicle &craft() { return *w.state.vehicles["VEHICLE_1"]; }
	Base &base() { return *w.state.player_bases["BASE_1"]; }
	Building &site() { return *w.state.buildings["BUILDING_SITE"]; }

	// Declared first and so destroyed last: the units and agents held by the members below are
	// released while the state they refer to still exists.
	BattleUnitWorld w;
	sp<AEquipmentType> live, dead, gun, rifle;
	sp<BattleUnit> healthy, wounded, fallen, deadAlien, downedAlien;
	// Filled in the constructor, while every unit still has its agent. The shared pointers keep an
	// agent readable after the state has dropped it, and the raw unit keys stay valid because the
	// members above hold the units.
	std::map<const BattleUnit *, sp<Agent>> agentsOf;
};

// Both calls must return after logging. The five agents still present show that neither of them
// started to clear up.
TEST_F(BattleFinishTest, WithoutABattleBothLogAnErrorAndChangeNothing)
{
	w.state.current_battle.reset();
	LogCapture log;
	Battle::finishBattle(w.state);
	Battle::exitBattle(w.state);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle::finishBattle called with no battle!"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Battle::exitBattle called with no battle!"));
	EXPECT_EQ(w.state.totalScore.tacticalMissions, 0);
	EXPECT_EQ(w.state.agents.size(), 5u);
}

TEST_F(BattleFinishTest, AWonBattleCountsCapturesLootExperienceAndTheCampaignScoreOnce)
{
	w.battle->playerWon = true;
	// A combat rating and a penalty other than zero make the leadership bonus matter, so a total
	// without it would not match.
	w.battle->score.combatRating = 100;
	w.battle->score.casualtyPenalty = -10;
	dropOnMap("AEQUIPMENTTYPE_GUN", w.them);
	dropOnMap("AEQUIPMENTTYPE_RIFLE", w.us);
	// With the 10 points of the mission this makes 25, past the 20 that a Rookie needs. The
	// wounded agent starts without these 15 and stays a Rookie.
	healthy->agent->victoryPoints = 15;

	Battle::finishBattle(w.state);
	const auto &score = w.battle->score;
	EXPECT_EQ(score.liveAlienCaptured, 30) << "the downed alien's type score";
	EXPECT_EQ(score.equipmentCaptured, 5) << "the aliens' gun; the player's own rifle counts nothing";
	EXPECT_EQ(score.equipmentLost, 0);
	// Worked out from the record after finishing, because the values for captured aliens and
	// equipment are added by finishBattle itself.
	const int total = expectedTotal(score);
	EXPECT_EQ(w.state.totalScore.tacticalMissions, total);
	EXPECT_EQ(w.state.weekScore.tacticalMissions, total);

	// Every agent of the player has the mission counted; 15 + 10 service points reach Squaddie.
	EXPECT_EQ(healthy->agent->missionCount, 1u);
	// The dead agent took part as well, so the mission counts for him too.
	EXPECT_EQ(fallen->agent->missionCount, 1u);
	EXPECT_TRUE(wounded->agent->recentlyFought);
	EXPECT_EQ(healthy->agent->rank, Rank::Squaddie);
	EXPECT_EQ(wounded->agent->rank, Rank::Rookie);
	ASSERT_EQ(w.battle->unitsPromoted.size(), 1u);
	EXPECT_EQ(w.battle->unitsPromoted.front().id, healthy->id);
	ASSERT_EQ(w.battle->aliensCaptured.size(), 1u);
	EXPECT_EQ(w.battle->aliensCaptured.front().id, downedAlien->id);

	// The battle's outcomeRecorded flag stands between the two calls. Without such a guard,
	// leaving after the debriefing would add score and missions a second time.
	Battle::finishBattle(w.state);
	EXPECT_EQ(w.state.totalScore.tacticalMissions, total) << "a second finish counts nothing";
	EXPECT_EQ(healthy->agent->missionCount, 1u);
	EXPECT_EQ(w.battle->unitsPromoted.size(), 1u);
	EXPECT_TRUE(w.state.current_battle) << "the battle stays for the debriefing";
}

TEST_F(BattleFinishTest, LeavingAWonBattleSendsTheLivingHomeRemovesTheDeadAndCarriesTheLoot)
{
	w.battle->playerWon = true;
	dropOnMap("AEQUIPMENTTYPE_GUN", w.them);
	w.giveItem(*fallen, {&w.state, UString("AEQUIPMENTTYPE_RIFLE")});
	// The battle's clock reads 5000 and the city's stood at 1000. The update at the end of the
	// test advances by 10 from the city's value, hence 1010 and not 5010.
	w.state.gameTime = GameClock(5000);
	w.state.gameTimeBeforeBattle = GameClock(1000);
	// Far beyond both clock values, so the later update does not reach the time of an invasion.
	w.state.nextInvasion = 1000000;

	// finishBattle is not called first, so this also covers leaving without a separate finish.
	Battle::exitBattle(w.state);
	// The state has let go of the battle, but the test world still holds it, which is why w.battle
	// can be read afterwards.
	EXPECT_FALSE(w.state.current_battle);
	EXPECT_TRUE(w.battle->outcomeRecorded) << "leaving records the outcome first";

	// The living ride home in the craft, the wounded keeping their wounds.
	for (auto &u : {healthy, wounded})
	{
		// Read through agentOf, since the link between unit and agent is cut on leaving.
		EXPECT_EQ(agentOf(u).currentVehicle.id, "VEHICLE_1") << agentOf(u).name;
		EXPECT_TRUE(agentOf(u).unit.id.empty()) << "no unit after the battle";
	}
	EXPECT_TRUE(w.state.agents.count("AGENT_1"));
	EXPECT_TRUE(w.state.agents.count("AGENT_2"));
	EXPECT_EQ(agentOf(wounded).modified_stats.health, 20);
	EXPECT_EQ(craft().currentAgents.size(), 2u) << "the dead left the craft";
	// Removal takes two steps: the id is noted here, and the agent leaves the state at the update
	// below.
	EXPECT_TRUE(w.state.agentsDeathNote.count("AGENT_3")) << "the dead leave with the next clean-up";
	EXPECT_FALSE(w.state.agents.count("AGENT_4")) << "the aliens made for the battle are gone";
	EXPECT_FALSE(w.state.agents.count("AGENT_5"));

	// The loot travels as cargo for the home building: the captured gun, the dead's rifle, the
	// corpse and the live alien (into bio space).
	for (const char *id : {"AEQUIPMENTTYPE_GUN", "AEQUIPMENTTYPE_RIFLE", "AEQUIPMENTTYPE_DEAD_ALIEN"})
	{
		const Cargo *c = consignment(craft().cargo, id);
		ASSERT_TRUE(c) << id;
		EXPECT_EQ(c->count, 1) << id;
		EXPECT_EQ(c->destination.id, "BUILDING_HOME") << id;
		EXPECT_EQ(c->type, Cargo::Type::Agent) << id;
	}
	const Cargo *alien = consignment(craft().cargo, "AEQUIPMENTTYPE_LIVE_ALIEN");
	ASSERT_TRUE(alien);
	EXPECT_EQ(alien->type, Cargo::Type::Bio);
	// The order home may stand anywhere in the list, so all missions are searched.
	EXPECT_TRUE(std::any_of(craft().missions.begin(), craft().missions.end(), [](const VehicleMission &m) {
		return m.type == VehicleMission::MissionType::GotoBuilding && m.targetBuilding.id == "BUILDING_HOME";
	})) << "the craft is ordered home";
	EXPECT_EQ(w.state.eventFromBattle, GameEventType::MissionCompletedBuildingNormal);
	EXPECT_EQ(w.state.missionLocationBattleBuilding.id, "BUILDING_SITE");
	EXPECT_TRUE(site().current_crew.empty()) << "a cleared building keeps no crew";

	// The next update gives the city its clock back from before the battle.
	auto saved = gameStateHooks();
	// The update runs with default hooks so that it calls none set up by the test world. The saved
	// copy is put back straight after it, before any further check.
	gameStateHooks() = GameStateHooks{};
	w.state.update(10);
	gameStateHooks() = saved;
	EXPECT_EQ(w.state.gameTime.getTicks(), 1010u);
	EXPECT_FALSE(w.state.agents.count("AGENT_3")) << "the clean-up removed the dead";
}

// What the battle loaded for its screen goes when it is left: its tilesets and unit packs, also
// the packs that the types' references had resolved to.
TEST_F(BattleFinishTest, LeavingLetsGoOfTheBattlesTilesetsAndUnitPacks)
{
	auto &state = w.state;
	state.battle_map_part_types["BATTLEMAPPART_FLOOR_OF_THIS_MAP"] = std::make_shared<BattleMapPartType>();
	state.loaded_tilesets = {"thismap"};
	state.battle_unit_animation_packs["BATTLEUNITANIMATIONPACK_WALKER"] = std::make_shared<BattleUnitAnimationPack>();
	auto held = std::make_shared<BattleUnitImagePack>();
	state.battle_unit_image_packs["BATTLEUNITIMAGEPACK_GUN"] = held;
	gun->held_image_pack = {&state, UString("BATTLEUNITIMAGEPACK_GUN")};
	// Following the reference makes it hold the pack. Without this step the item type would keep
	// nothing alive, and the expiry check below would prove less.
	ASSERT_EQ(gun->held_image_pack.getSp(), held) << "drawn in the battle";
	const std::weak_ptr<BattleUnitImagePack> pack = held;
	// The test's own pointer has to go, or the pack could never expire. From here the state's map
	// and the item type's reference are the owners to be released.
	held.reset();

	Battle::exitBattle(state);
	EXPECT_TRUE(state.battle_map_part_types.empty());
	EXPECT_TRUE(state.loaded_tilesets.empty());
	EXPECT_TRUE(state.battle_unit_image_packs.empty());
	EXPECT_TRUE(state.battle_unit_animation_packs.empty());
	EXPECT_TRUE(pack.expired()) << "the item type still holds the pack";
	// Only the loaded object is dropped. The id stays, so the reference can find a pack loaded
	// under that name later.
	EXPECT_EQ(gun->held_image_pack.id, "BATTLEUNITIMAGEPACK_GUN") << "the type still names it";
}

TEST_F(BattleFinishTest, ADownedAlienWithoutRoomInContainmentIsLost)
{
	// No facility means no room for live aliens, though the base itself remains.
	base().facilities.clear();
	w.battle->playerWon = true;
	LogCapture log;
	Battle::finishBattle(w.state);
	EXPECT_EQ(w.battle->score.liveAlienCaptured, 0);
	EXPECT_TRUE(w.battle->aliensCaptured.empty());
	EXPECT_TRUE(log.containsText("No room in alien containment"));
	Battle::exitBattle(w.state);
	EXPECT_FALSE(consignment(craft().cargo, "AEQUIPMENTTYPE_LIVE_ALIEN"));
	// Only the presence of a corpse is checked here, not how many there are.
	EXPECT_TRUE(consignment(craft().cargo, "AEQUIPMENTTYPE_DEAD_ALIEN")) << "the corpse still comes";
}

TEST_F(BattleFinishTest, ALostBattleLosesTheDownedAndTheirItemsAndTheAliensKeepTheBuilding)
{
	w.battle->playerWon = false;
	// Having left the field, this agent is the one who gets home from the defeat.
	healthy->retreated = true;
	// 100 is well over his health of 20, so he is down though not dead.
	wounded->stunDamage = 100; // downed on a field the player did not hold
	w.giveItem(*wounded, {&w.state, UString("AEQUIPMENTTYPE_GUN")});
	dropOnMap("AEQUIPMENTTYPE_RIFLE", w.us);

	Battle::finishBattle(w.state);
	// Losses are entered as a negative number, -(5 + 7) = -12, which expectedTotal can simply add.
	EXPECT_EQ(w.battle->score.equipmentLost, -12) << "the downed agent's gun (5) and the dropped rifle (7)";
	EXPECT_EQ(w.battle->score.equipmentCaptured, 0);
	EXPECT_EQ(w.battle->score.liveAlienCaptured, 0);

	Battle::exitBattle(w.state);
	EXPECT_EQ(agentOf(healthy).currentVehicle.id, "VEHICLE_1");
	EXPECT_TRUE(w.state.agentsDeathNote.count("AGENT_2")) << "left behind";
	EXPECT_TRUE(w.state.agentsDeathNote.count("AGENT_3"));
	EXPECT_TRUE(craft().cargo.empty()) << "no loot from a lost field";
	// The downed alien lives on in the building; the dead one does not.
	ASSERT_EQ(site().current_crew.size(), 1u);
	// The crew is kept as a count for each agent type. Reading the first entry relies on the size
	// check above, which ends the test when the crew is empty.
	EXPECT_EQ(site().current_crew.begin()->first.id, "AGENTTYPE_ALIEN");
	EXPECT_EQ(site().current_crew.begin()->second, 1);
}

TEST_F(BattleFinishTest, WithCargoLimitsTheCraftTakesWhatFitsAndTheRestWaitsInTheBuilding)
{
	// set() reports whether it worked; asserting that stops the test here rather than letting it
	// run on with the limits off.
	ASSERT_TRUE(config().set("Vantorel.NewFeature.EnforceCargoLimits", true));
	auto bay = std::make_shared<VEquipmentType>();
	bay->type = EquipmentSlotType::VehicleGeneral;
	// Room for exactly one corpse of space 1. In id order DEAD_ALIEN comes before GUN and
	// LIVE_ALIEN, so the corpse fills the bay and the gun, also of space 1, no longer fits.
	bay->cargo_space = 1;
	bay->alien_space = 0;
	w.state.vehicle_equipment["VEQUIPMENTTYPE_BAY"] = bay;
	auto fitted = std::make_shared<VEquipment>();
	fitted->type = {&w.state, UString("VEQUIPMENTTYPE_BAY")};
	// The craft's space comes from its fitted equipment; without this bay it would have none, as
	// the next test shows.
	craft().equipment.push_back(fitted);
	w.battle->playerWon = true;
	dropOnMap("AEQUIPMENTTYPE_GUN", w.them);

	Battle::exitBattle(w.state);
	// One unit of cargo space: the first consignment in id order (the corpse, space 1) rides,
	// the gun and the live alien (no bio space) wait at the building for the home building.
	ASSERT_TRUE(consignment(craft().cargo, "AEQUIPMENTTYPE_DEAD_ALIEN"));
	EXPECT_FALSE(consignment(craft().cargo, "AEQUIPMENTTYPE_GUN"));
	EXPECT_FALSE(consignment(craft().cargo, "AEQUIPMENTTYPE_LIVE_ALIEN"));
	for (const char *id : {"AEQUIPMENTTYPE_GUN", "AEQUIPMENTTYPE_LIVE_ALIEN"})
	{
		const Cargo *c = consignment(site().cargo, id);
		ASSERT_TRUE(c) << id;
		// What waits at the site is still addressed to the home building, so it can be fetched
		// later.
		EXPECT_EQ(c->destination.id, "BUILDING_HOME") << id;
	}
}

TEST_F(BattleFinishTest, WithoutTheBuildingDepositWhatDoesNotFitIsLost)
{
	ASSERT_TRUE(config().set("Vantorel.NewFeature.EnforceCargoLimits", true));
	// With the deposit off, the site no longer takes what the craft cannot carry. The craft has no
	// bay here, so nothing is loaded and each piece of loot is lost with a log entry.
	ASSERT_TRUE(config().set("Vantorel.NewFeature.AllowBuildingLootDeposit", false));
	w.battle->playerWon = true;
	LogCapture log;
	Battle::exitBattle(w.state);
	EXPECT_TRUE(craft().cargo.empty()) << "the craft has no cargo space";
	EXPECT_TRUE(site().cargo.empty());
	EXPECT_TRUE(log.containsText("of the loot \"AEQUIPMENTTYPE_LIVE_ALIEN\": lost"));
}

TEST_F(BattleFinishTest, ACraftThatCannotFlyHomeLeavesTheLootInTheBuilding)
{
	// A craft at health 0 gets neither cargo nor an order home. This is independent of the cargo
	// limits, which are not switched on here.
	craft().health = 0;
	w.battle->playerWon = true;
	Battle::exitBattle(w.state);
	EXPECT_TRUE(craft().cargo.empty());
	EXPECT_TRUE(craft().missions.empty());
	for (const char *id : {"AEQUIPMENTTYPE_DEAD_ALIEN", "AEQUIPMENTTYPE_LIVE_ALIEN"})
	{
		const Cargo *c = consignment(site().cargo, id);
		ASSERT_TRUE(c) << id;
		EXPECT_EQ(c->destination.id, "BUILDING_HOME") << id;
	}
}

TEST_F(BattleFinishTest, AWonBaseDefencePutsTheLootStraightIntoTheStores)
{
	w.battle->mission_type = Battle::MissionType::BaseDefense;
	// The fight is moved to the home building and the craft taken out of it, so the loot is
	// already where it belongs and needs no transport.
	w.battle->mission_location_building = {&w.state, UString("BUILDING_HOME")};
	w.battle->player_craft.clear();
	w.battle->playerWon = true;
	dropOnMap("AEQUIPMENTTYPE_GUN", w.them);

	Battle::exitBattle(w.state);
	// An item that never arrived would read as 0 here and fail the comparison. The live alien is
	// counted in a separate bio store.
	EXPECT_EQ(base().inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"], 1u);
	EXPECT_EQ(base().inventoryAgentEquipment["AEQUIPMENTTYPE_DEAD_ALIEN"], 1u);
	EXPECT_EQ(base().inventoryBioEquipment["AEQUIPMENTTYPE_LIVE_ALIEN"], 1u);
	EXPECT_EQ(w.state.eventFromBattle, GameEventType::MissionCompletedBase);
	EXPECT_EQ(agentOf(healthy).currentVehicle.id, "VEHICLE_1") << "defenders stay where they are";
}

TEST_F(BattleFinishTest, ALostBaseDefenceLosesTheBaseAndWithTheLastOneTheGame)
{
	w.battle->mission_type = Battle::MissionType::BaseDefense;
	w.battle->mission_location_building = {&w.state, UString("BUILDING_HOME")};
	w.battle->player_craft.clear();
	w.battle->playerWon = false;
	Battle::exitBattle(w.state);
	// Both ends of the link between base and building must go, or the building would name a base
	// that no longer exists.
	EXPECT_FALSE(w.state.player_bases.count("BASE_1"));
	EXPECT_TRUE(w.state.buildings["BUILDING_HOME"]->base.id.empty());
	// BASE_1 was the only base, so the result of the battle is the loss of the game. The destroyed
	// base is reported besides, through the host's events.
	EXPECT_EQ(w.state.eventFromBattle, GameEventType::GameLost) << "no base is left";
	EXPECT_EQ(w.host.countEvents(GameEventType::BaseDestroyed), 1u);
	EXPECT_FALSE(w.state.current_battle);
}

TEST_F(BattleFinishTest, AWonUfoRecoveryDestroysTheUfoAndALostOneLeavesIt)
{
	// Both rounds share one world and one battle, so everything the first round leaves behind has
	// to be reset before the second.
	for (bool won : {true, false})
	{
		SCOPED_TRACE(won ? "won" : "lost");
		auto ufo = std::make_shared<Vehicle>();
		ufo->owner = w.them;
		ufo->health = 50;
		w.state.vehicle_equipment["VEQUIPMENTTYPE_UFO_GUN"] = std::make_shared<VEquipmentType>();
		ufo->loot.push_back({&w.state, UString("VEQUIPMENTTYPE_UFO_GUN")});
		// Replaces the wreck of the won round under the same id with an intact UFO.
		w.state.vehicles["VEHICLE_UFO"] = ufo;
		craft().cargo.clear();
		// The won round notes this same id, which would make the check of the lost round fail.
		w.state.vehiclesDeathNote.clear();
		// Leaving cleared the state's battle, so it is attached again for each round.
		w.state.current_battle = w.battle;
		// With the flag still set, the second round would pass over recording the outcome.
		w.battle->outcomeRecorded = false;
		w.battle->lootTaken.clear();
		w.battle->vehicleLootTaken.clear();
		w.battle->mission_type = Battle::MissionType::UfoRecovery;
		w.battle->mission_location_building.clear();
		w.battle->mission_location_vehicle = {&w.state, UString("VEHICLE_UFO")};
		w.battle->playerWon = won;
		Battle::exitBattle(w.state);
		// The won UFO is noted for removal, not erased at once, so it can still be asked whether
		// it is dead.
		EXPECT_EQ(w.state.vehiclesDeathNote.count("VEHICLE_UFO"), won ? 1u : 0u);
		EXPECT_EQ(ufo->isDead(), won);
		EXPECT_EQ(w.state.eventFromBattle, GameEventType::MissionCompletedVehicle);
		const Cargo *fitting = consignment(craft().cargo, "VEQUIPMENTTYPE_UFO_GUN");
		EXPECT_EQ(fitting != nullptr, won) << "the UFO's fittings come home from a won recovery";
		if (fitting)
			EXPECT_EQ(fitting->type, Cargo::Type::VehicleEquipment);
	}
}

TEST_F(BattleFinishTest, LeavingASkirmishRemovesItsSetUpAndRestoresScoreAndRelations)
{
	auto &state = w.state;
	auto building = std::make_shared<Building>();
	state.buildings[skirmishBuildingId] = building;
	// A second base beside BASE_1, so that the test can tell removal of the skirmish's base from
	// removal of any base.
	auto base = std::make_shared<Base>();
	base->building = {&state, UString(skirmishBuildingId)};
	state.player_bases[skirmishBaseId] = base;
	building->base = {&state, UString(skirmishBaseId)};
	// The current base is the one about to vanish. The selection has to move to a base that is
	// left, here BASE_1.
	state.current_base = {&state, UString(skirmishBaseId)};
	for (auto &u : {healthy, wounded, fallen})
		u->agent->homeBuilding = {&state, UString(skirmishBuildingId)};
	w.battle->skirmish = true;
	w.battle->playerWon = true;
	w.battle->scoreBeforeSkirmish = 7;
	w.battle->relationshipsBeforeSkirmish[w.them] = 20.0f;
	// The score is put back to the saved 7, not reduced by what the battle earned: neither the
	// 3000 nor the points of the skirmish remain.
	state.totalScore.tacticalMissions = 3000;

	Battle::exitBattle(state);
	EXPECT_EQ(state.totalScore.tacticalMissions, 7);
	EXPECT_EQ(state.weekScore.tacticalMissions, 0) << "a skirmish never reaches the week's score";
	EXPECT_FLOAT_EQ(w.them->getRelationTo(w.us), 20.0f);
	EXPECT_FALSE(state.buildings.count(skirmishBuildingId));
	EXPECT_FALSE(state.player_bases.count(skirmishBaseId));
	EXPECT_EQ(state.current_base.id, "BASE_1");
	// Nobody waits for the clean-up here: right after leaving, the player's three agents are gone
	// as well as the two aliens.
	EXPECT_EQ(state.agents.size(), 0u) << "the skirmish's soldiers and the aliens are gone";
	EXPECT_FALSE(state.current_battle);
}

TEST(BattleFinishRules, PromotionRisesOneRankWhenThePointsReachTheNextThreshold)
{
	// The pairs sit on the edges of the rule: 19 points keep a Rookie where he is and 20 raise
	// him, 5000 still give one step only, a Commander has no higher rank, and the rank value 9
	// comes back unchanged.
	struct Case
	{
		Rank from;
		unsigned int points;
		Rank to;
	} cases[] = {
	    {Rank::Rookie, 19, Rank::Rookie},       {Rank::Rookie, 20, Rank::Squaddie},
	    {Rank::Rookie, 5000, Rank::Squaddie},   {Rank::Squaddie, 60, Rank::SquadLeader},
	    {Rank::Sergeant, 199, Rank::Sergeant},  {Rank::Colonel, 480, Rank::Commander},
	    {Rank::Commander, 100000, Rank::Commander}, {static_cast<Rank>(9), 100000, static_cast<Rank>(9)},
	};
	for (const auto &c : cases)
		EXPECT_EQ(promotedRank(c.from, c.points), c.to) << static_cast<int>(c.from) << " " << c.points;
}

// A world that is torn down with a battle whose references lead nowhere: the destructor finishes
// and leaves it without a crash.
TEST(BattleFinishRules, AHalfBuiltWorldWithAnOpenBattleIsTornDownSafely)
{
	// Outside the inner block, so that it still captures while the state is being destroyed.
	LogCapture log;
	{
		GameState state;
		auto battle = std::make_shared<Battle>();
		// Neither id is in the state, so following these references finds no object.
		battle->mission_location_building = {&state, UString("BUILDING_GONE")};
		battle->player_craft = {&state, UString("VEHICLE_GONE")};
		battle->mission_type = Battle::MissionType::BaseDefense;
		auto unit = std::make_shared<BattleUnit>();
		unit->agent = {&state, UString("AGENT_GONE")};
		battle->units["BATTLEUNIT_1"] = unit;
		// Null entries for a unit and an item, and below them an item without equipment: teardown
		// has to pass over each of them.
		battle->units["BATTLEUNIT_2"] = nullptr;
		battle->items.push_back(nullptr);
		battle->items.push_back(std::make_shared<BattleItem>());
		state.current_battle = battle;
	}
	// The check is that this line is reached at all, after the state's destructor has run.
	SUCCEED();
}

// The world going away with a battle still open finishes it first: the player's agent has the
// mission counted.
TEST(BattleFinishRules, TheGameStatesTeardownFinishesAnOpenBattle)
{
	// Held outside the block, so the agent outlives the state and can be examined. Its references
	// point to a state that is gone by then, so only its plain fields are read.
	sp<Agent> agent = std::make_shared<Agent>();
	{
		GameState state;
		state.organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state.player = {&state, UString("ORG_PLAYER")};
		agent->owner = state.player;
		// Above zero, so the agent counts as living when the battle is finished.
		agent->current_stats.health = agent->modified_stats.health = 40;
		state.agents["AGENT_1"] = agent;
		auto battle = std::make_shared<Battle>();
		auto unit = std::make_shared<BattleUnit>();
		unit->id = "BATTLEUNIT_1";
		unit->owner = state.player;
		unit->agent = {&state, UString("AGENT_1")};
		unit->retreated = true;
		battle->units["BATTLEUNIT_1"] = unit;
		// Unit and agent refer to each other, as they would in a running battle.
		agent->unit = {&state, UString("BATTLEUNIT_1")};
		state.current_battle = battle;
	}
	// Exactly one, so the teardown finished the battle and did not count the mission twice.
	EXPECT_EQ(agent->missionCount, 1u);
	EXPECT_TRUE(agent->recentlyFought);
}

} // namespace
} // namespace Vantorel
