/*
 * Tests agents, the items they carry and the generator that makes them, against a small hand-built
 * game state. A shared fixture registers one soldier type, its equipment layout and a handful of
 * item types; the tests then add agents and drive them through equipping, training, travel, death
 * and firing. Items refer to types held in the state, so a change to a type shows on agents
 * already made, while values cached on an agent, such as its speed, follow after an update call.
 * Expected failures are checked through captured logs, and random draws through the state's own
 * generator.
 */
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/recorded_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

// The second corner is exclusive: {0, 0} to {2, 3} is a hand of 2 by 3 cells, which a gun of that
// size fills exactly.
EquipmentLayoutCell slot(EquipmentSlotType type, Vec2<int> p0, Vec2<int> p1)
{
	EquipmentLayoutCell cell;
	cell.type = type;
	cell.bounds = Rect<int>{p0, p1};
	return cell;
}

// A soldier type with two hands, body armour and a general area; a gun that takes clips, its
// clip, a rifle without clips, body armour and a teleporter.
class AgentWorld : public ::testing::Test
{
  protected:
	GameState state;
	sp<AgentType> soldierType;
	sp<AEquipmentType> gun, clip, bigClip, laser, armour, mindShield;

	// Registers the layout before the soldier type that refers to it, and the gun before the clips
	// that name it in weapon_types. Ammo linking comes last, when the item types and those lists
	// are complete.
	void SetUp() override
	{
		ASSERT_FALSE(TestSupport::parseTestOptions());
		auto layout = std::make_shared<AgentEquipmentLayout>();
		layout->slots = {slot(EquipmentSlotType::RightHand, {0, 0}, {2, 3}),
		                 slot(EquipmentSlotType::LeftHand, {3, 0}, {5, 3}),
		                 slot(EquipmentSlotType::ArmorBody, {6, 0}, {8, 2}),
		                 slot(EquipmentSlotType::General, {0, 5}, {6, 8})};
		state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_SOLDIER"] = layout;

		soldierType = std::make_shared<AgentType>();
		soldierType->name = "Soldier";
		soldierType->role = AgentType::Role::Soldier;
		soldierType->playable = true;
		soldierType->inventory = true;
		soldierType->canTrain = true;
		soldierType->appearance_count = 1;
		soldierType->gender_chance = {{AgentType::Gender::Male, 1.0f}};
		soldierType->portraits[AgentType::Gender::Male][0] = {};
		soldierType->portraits[AgentType::Gender::Male][1] = {};
		soldierType->equipment_layout = StateRef<AgentEquipmentLayout>(&state, "AGENTEQUIPMENTLAYOUT_SOLDIER");
		state.agent_types["AGENTTYPE_SOLDIER"] = soldierType;

		gun = addType("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, {2, 3}, 5);
		gun->fire_delay = 40;
		clip = addType("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, {1, 1}, 1);
		clip->max_ammo = 10;
		clip->weapon_types = {StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_GUN")};
		bigClip = addType("AEQUIPMENTTYPE_BIGCLIP", AEquipmentType::Type::Ammo, {1, 1}, 2);
		bigClip->max_ammo = 20;
		bigClip->weapon_types = {StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_GUN")};
		laser = addType("AEQUIPMENTTYPE_LASER", AEquipmentType::Type::Weapon, {2, 3}, 4);
		laser->max_ammo = 30;
		armour = addType("AEQUIPMENTTYPE_ARMOUR", AEquipmentType::Type::Armor, {2, 2}, 8);
		armour->body_part = BodyPart::Body;
		armour->armor = 40;
		mindShield = addType("AEQUIPMENTTYPE_SHIELD", AEquipmentType::Type::MindShield, {1, 1}, 1);
		AEquipmentType::linkAmmoTypes(state);
	}

	// The state and the caller share the same object, so a test can alter a type after items of it
	// are in use. The heavy item's weight, for example, goes from 20 to 400 while an agent carries
	// it.
	sp<AEquipmentType> addType(const UString &id, AEquipmentType::Type kind, Vec2<int> size, int weight)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->id = id;
		type->name = id;
		type->type = kind;
		type->equipscreen_size = size;
		type->weight = weight;
		state.agent_equipment[id] = type;
		return type;
	}

	StateRef<AEquipmentType> ref(const sp<AEquipmentType> &type) { return StateRef<AEquipmentType>(&state, type); }

	// The id is the key in the state's map, so two agents in one test need different ids or the
	// second takes the first one's place. Modified stats start as a copy of the current ones; a
	// test that edits current_stats afterwards has to bring them up to date itself or call an
	// update.
	sp<Agent> makeAgent(const UString &id = "AGENT_1")
	{
		auto agent = std::make_shared<Agent>();
		agent->name = "Test Agent";
		agent->type = StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER");
		agent->current_stats.strength = 10;
		agent->current_stats.speed = 50;
		agent->current_stats.health = 60;
		agent->modified_stats = agent->current_stats;
		state.agents[id] = agent;
		return agent;
	}
};

TEST_F(AgentWorld, MedalTiersCountThresholdsReached)
{
	auto agent = makeAgent();
	agent->hiredOn = state.gameTime;
	struct Case
	{
		unsigned points;
		int tier;
	};
	// The pairs sit on both sides of a threshold where they can: 199 gives tier 0 and 200 tier 1,
	// 699 gives 2 and 700 gives 3, 1499 gives 4 and 1500 gives 5. Beyond that the tier stays at 5.
	for (const Case c : {Case{0, 0}, Case{199, 0}, Case{200, 1}, Case{699, 2}, Case{700, 3}, Case{1499, 4},
	                     Case{1500, 5}, Case{100000, 5}})
	{
		agent->victoryPoints = c.points;
		EXPECT_EQ(agent->getMedalTier(state), c.tier) << c.points;
	}
	// Kills and missions count when they give more than the victory points.
	agent->victoryPoints = 0;
	agent->killCount = 100;
	agent->missionCount = 10;
	EXPECT_EQ(agent->getMedalTier(state), 1);
	// Each day of service adds one.
	agent->killCount = 0;
	agent->missionCount = 0;
	agent->victoryPoints = 190;
	// 190 points and 10 days of service make 200, which just reaches the first tier.
	state.gameTime = GameClock(state.gameTime.getTicks() + 10 * GameClock::TICKS_PER_DAY);
	EXPECT_EQ(agent->getMedalTier(state), 1);
}

TEST_F(AgentWorld, SpeedFallsWithCarriedWeightButNeverBelowEight)
{
	auto agent = makeAgent();
	agent->updateSpeed();
	EXPECT_EQ(agent->modified_stats.speed, 50);
	EXPECT_FALSE(agent->overEncumbred);

	// S = 10, W = 20: ((1600 - 400) * 50 + 1000) / 2000 = 30.
	auto heavy = addType("AEQUIPMENTTYPE_HEAVY", AEquipmentType::Type::Loot, {1, 1}, 20);
	// Adding the item recalculates the speed by itself. In the sum above, 61000 / 2000 is 30.5 and
	// the half is dropped.
	agent->addEquipmentByType(state, ref(heavy), false);
	EXPECT_EQ(agent->modified_stats.speed, 30);
	EXPECT_FALSE(agent->overEncumbred);

	// Changing the type tells the agent nothing, hence the explicit updateSpeed. The squared
	// weight, 160000, now far exceeds 1600, so the sum would go negative and the floor of 8
	// applies.
	heavy->weight = 400;
	agent->updateSpeed();
	EXPECT_EQ(agent->modified_stats.speed, 8);
	EXPECT_TRUE(agent->overEncumbred);
}

TEST_F(AgentWorld, TrainingRollsOncePerFullPeriod)
{
	auto agent = makeAgent();
	const Xorshift128Plus before = state.rng;
	agent->trainPhysical(state, Agent::trainingPeriodTicks - 1);
	EXPECT_EQ(state.rng, before);
	EXPECT_EQ(agent->trainingPhysicalTicksAccumulated, Agent::trainingPeriodTicks - 1);

	// Two periods: six rolls each, every stat at 0 rises on any roll.
	auto fresh = makeAgent("AGENT_2");
	fresh->current_stats = {};
	fresh->current_stats.strength = 10;
	fresh->modified_stats = fresh->current_stats;
	// Each of the two periods adds 1 to health, accuracy, speed and time units, and 20 to stamina,
	// which gives 2 and 40. Nothing is left in the counter because the ticks divide evenly.
	fresh->trainPhysical(state, 2 * Agent::trainingPeriodTicks);
	EXPECT_EQ(fresh->trainingPhysicalTicksAccumulated, 0u);
	EXPECT_EQ(fresh->current_stats.health, 2);
	EXPECT_EQ(fresh->modified_stats.health, 2);
	EXPECT_EQ(fresh->current_stats.accuracy, 2);
	EXPECT_EQ(fresh->current_stats.speed, 2);
	EXPECT_EQ(fresh->current_stats.time_units, 2);
	EXPECT_EQ(fresh->current_stats.stamina, 40);
}

TEST_F(AgentWorld, PsiTrainingStopsAtThreeTimesTheInitialValues)
{
	auto agent = makeAgent();
	agent->initial_stats.psi_energy = 10;
	agent->initial_stats.psi_attack = 10;
	agent->initial_stats.psi_defence = 10;
	// The bound is 3 x 10 = 30 and the three stats already stand on it, so even fifty periods must
	// leave them there.
	agent->current_stats.psi_energy = 30;
	agent->current_stats.psi_attack = 30;
	agent->current_stats.psi_defence = 30;
	agent->trainPsi(state, 50 * Agent::trainingPeriodTicks);
	EXPECT_EQ(agent->current_stats.psi_energy, 30);
	EXPECT_EQ(agent->current_stats.psi_attack, 30);
	EXPECT_EQ(agent->current_stats.psi_defence, 30);

	// Below the bound the attack rises by a twentieth of the energy.
	agent->current_stats.psi_attack = 0;
	// An initial attack of 40 lifts the bound to 120. The energy is still 30, and 30 / 20 is 1.5,
	// which counts as 1.
	agent->initial_stats.psi_attack = 40;
	agent->trainPsi(state, Agent::trainingPeriodTicks);
	EXPECT_EQ(agent->current_stats.psi_attack, 1);
}

TEST_F(AgentWorld, AFullVehicleRefusesAPassengerAndChangesNothing)
{
	auto vehicleType = std::make_shared<VehicleType>();
	vehicleType->passengers = 1;
	state.vehicle_types["VEHICLETYPE_CAR"] = vehicleType;
	auto vehicle = std::make_shared<Vehicle>();
	vehicle->type = StateRef<VehicleType>(&state, "VEHICLETYPE_CAR");
	state.vehicles["VEHICLE_1"] = vehicle;
	auto building = std::make_shared<Building>();
	building->crewQuarters = {4, 5, 2};
	state.buildings["BUILDING_A"] = building;

	auto first = makeAgent("AGENT_1");
	auto second = makeAgent("AGENT_2");
	second->enterBuilding(state, StateRef<Building>(&state, "BUILDING_A"));
	EXPECT_EQ(second->position, (Vec3<float>{4.5f, 5.5f, 2.5f}));
	EXPECT_EQ(building->currentAgents.size(), 1u);

	EXPECT_TRUE(first->enterVehicle(state, StateRef<Vehicle>(&state, "VEHICLE_1")));
	EXPECT_EQ(vehicle->getPassengers(), 1);
	// The capacity has to be tested before the agent leaves its building. Otherwise a refused
	// passenger would be in neither place, with the building's list already one short.
	EXPECT_FALSE(second->enterVehicle(state, StateRef<Vehicle>(&state, "VEHICLE_1")));
	EXPECT_EQ(second->currentBuilding.id, "BUILDING_A");
	EXPECT_TRUE(second->currentVehicle.id.empty());
	EXPECT_EQ(building->currentAgents.size(), 1u);
	EXPECT_EQ(vehicle->currentAgents.size(), 1u);

	// Entering a building leaves the vehicle.
	first->enterBuilding(state, StateRef<Building>(&state, "BUILDING_A"));
	EXPECT_TRUE(vehicle->currentAgents.empty());
	EXPECT_TRUE(first->currentVehicle.id.empty());
	EXPECT_EQ(building->currentAgents.size(), 2u);
}

TEST_F(AgentWorld, AmmunitionGoesIntoAnEmptyWeaponFirst)
{
	auto agent = makeAgent();
	auto weapon = agent->addEquipmentByType(state, ref(gun), false);
	ASSERT_TRUE(weapon);
	EXPECT_EQ(weapon->equippedSlotType, EquipmentSlotType::RightHand);
	EXPECT_EQ(agent->rightHandItem, weapon);
	EXPECT_EQ(weapon->ammo, 0);
	EXPECT_TRUE(weapon->needsReload());

	// A loaded clip does not become an item of its own: its type and its 10 rounds move into the
	// gun, the gun is what comes back, and the inventory still holds one entry.
	auto loaded = agent->addEquipmentByType(state, ref(clip), false);
	EXPECT_EQ(loaded, weapon);
	EXPECT_EQ(weapon->payloadType.id, "AEQUIPMENTTYPE_CLIP");
	EXPECT_EQ(weapon->ammo, 10);
	EXPECT_EQ(agent->equipment.size(), 1u);
	EXPECT_FALSE(weapon->needsReload());

	// With no empty weapon the clip goes into the general area.
	auto spare = agent->addEquipmentByType(state, ref(clip), false);
	ASSERT_TRUE(spare);
	EXPECT_EQ(spare->equippedSlotType, EquipmentSlotType::General);
	EXPECT_EQ(spare->equippedPosition, (Vec2<int>{0, 5}));
	EXPECT_EQ(spare->ammo, 10);
}

TEST_F(AgentWorld, ItemsFitOnlyWhereTheLayoutTakesThem)
{
	auto agent = makeAgent();
	EquipmentSlotType kind = EquipmentSlotType::General;
	EXPECT_TRUE(agent->canAddEquipment({6, 0}, ref(armour), &kind));
	EXPECT_EQ(kind, EquipmentSlotType::ArmorBody);
	EXPECT_FALSE(agent->canAddEquipment({6, 0}, ref(gun)));
	EXPECT_FALSE(agent->canAddEquipment({20, 20}, ref(gun)));
	// Any cell of a slot places the item at the slot's origin.
	EXPECT_TRUE(agent->canAddEquipment({5, 5}, ref(gun), &kind));
	// Measured from {5, 5}, a gun two cells wide would end at x = 7, past the area's edge at 6;
	// from the origin {0, 5} it fits.
	EXPECT_EQ(kind, EquipmentSlotType::General);

	auto worn = agent->addEquipmentByType(state, ref(armour), false);
	ASSERT_TRUE(worn);
	EXPECT_EQ(worn->equippedSlotType, EquipmentSlotType::ArmorBody);
	EXPECT_EQ(worn->armor, 40);
	EXPECT_EQ(agent->getArmor(BodyPart::Body), worn);
	EXPECT_FALSE(agent->canAddEquipment({6, 0}, ref(armour)));

	// Forcing an item where it does not fit logs and still equips it.
	LogCapture log;
	// The item is built by hand and given a cell of the body slot where the armour already sits.
	// It still gets the slot's origin {6, 0}, and the slot then holds two items.
	auto forced = std::make_shared<AEquipment>();
	forced->type = ref(gun);
	agent->addEquipment(state, {6, 1}, forced);
	EXPECT_TRUE(log.containsText("Trying to add \"AEQUIPMENTTYPE_GUN\" at"));
	EXPECT_EQ(forced->equippedPosition, (Vec2<int>{6, 0}));
	EXPECT_EQ(forced->ownerAgent.id, "AGENT_1");

	// A type with no room anywhere fails with an Error, quietly when failing is allowed.
	auto huge = addType("AEQUIPMENTTYPE_HUGE", AEquipmentType::Type::Loot, {9, 9}, 1);
	log.clear();
	EXPECT_EQ(agent->addEquipmentByType(state, ref(huge), true), nullptr);
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	EXPECT_EQ(agent->addEquipmentByType(state, ref(huge), false), nullptr);
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Trying to add \"AEQUIPMENTTYPE_HUGE\" on agent \"Test Agent\" failed: no valid slot found"));

	// With the armour gone, the forced gun is what remains in the body slot, so getArmor goes by
	// slot and not by the kind of item.
	agent->removeEquipment(state, worn);
	EXPECT_EQ(agent->getArmor(BodyPart::Body), forced);
	EXPECT_TRUE(worn->ownerAgent.id.empty());
}

TEST_F(AgentWorld, MindShieldsInUseRaisePsiDefence)
{
	auto agent = makeAgent();
	agent->current_stats.psi_defence = 15;
	auto shield = agent->addEquipmentByType(state, ref(mindShield), false);
	ASSERT_TRUE(shield);
	EXPECT_EQ(agent->modified_stats.psi_defence, 15);
	// Setting the flag recalculates nothing, so updatePsiDefence must follow; a shield in use is
	// worth 20, from 15 to 35. Removing the shield updates the value without a further call.
	shield->inUse = true;
	agent->updatePsiDefence();
	EXPECT_EQ(agent->modified_stats.psi_defence, 35);
	agent->removeEquipment(state, shield);
	EXPECT_EQ(agent->modified_stats.psi_defence, 15);
}

TEST_F(AgentWorld, ReactionValuesAndTimeUnitLimits)
{
	auto agent = makeAgent();
	agent->current_stats.time_units = 60;
	agent->modified_stats.time_units = 30;
	agent->modified_stats.reactions = 50;
	// The reaction value is scaled by the time units left: 50 x 30 / 60 = 25.
	EXPECT_EQ(agent->getReactionValue(), 25);
	EXPECT_EQ(agent->getTULimit(0), 0);
	// Below reactions x TU / current TU (25): r x 60 / 50.
	EXPECT_EQ(agent->getTULimit(20), 24);
	EXPECT_EQ(agent->getTULimit(25), 30);
	// Zeroes from data give nothing instead of dividing by zero.
	agent->current_stats.time_units = 0;
	EXPECT_EQ(agent->getReactionValue(), 0);
	EXPECT_EQ(agent->getTULimit(20), 0);
	agent->current_stats.time_units = 60;
	agent->modified_stats.reactions = 0;
	EXPECT_EQ(agent->getTULimit(20), 0);
}

TEST_F(AgentWorld, RankNamesAndSkills)
{
	auto agent = makeAgent();
	agent->rank = Rank::SquadLeader;
	EXPECT_EQ(agent->getRankName(), "Squad leader");
	LogCapture log;
	// A rank from a save outside the ranks: no name, one warning however often it is asked.
	agent->rank = static_cast<Rank>(9);
	EXPECT_EQ(agent->getRankName(), "");
	EXPECT_EQ(agent->getRankName(), "");
	EXPECT_EQ(log.count(LogLevel::Error), 0u);
	EXPECT_EQ(log.count(LogLevel::Warning), 1u);

	agent->current_stats.biochem_skill = 33;
	// The role on the agent's type picks the skill that is returned. A soldier gets 0 even with a
	// biochem skill of 33; changing the role on the shared type makes the same agent return it.
	EXPECT_EQ(agent->getSkill(), 0);
	soldierType->role = AgentType::Role::BioChemist;
	EXPECT_EQ(agent->getSkill(), 33);
}

TEST_F(AgentWorld, AppearancesBeyondTheTypesListsGiveNothing)
{
	auto agent = makeAgent();
	agent->appearance = 3;
	LogCapture log;
	EXPECT_TRUE(agent->getAnimationPack().id.empty());
	EXPECT_TRUE(agent->getImagePack(BodyPart::Body).id.empty());
	EXPECT_EQ(log.count(LogLevel::Error), 2u);
	EXPECT_EQ(agent->getAllowedFacings().size(), 8u);
}

TEST_F(AgentWorld, DeathIsHandledOnceAndNotedForRemoval)
{
	TestSupport::RecordingHost host;
	state.host = &host;
	auto player = std::make_shared<Organisation>();
	state.organisations["ORG_PLAYER"] = player;
	state.player = StateRef<Organisation>(&state, "ORG_PLAYER");
	auto agent = makeAgent();
	agent->owner = state.player;
	agent->position = {3.7f, 4.2f, 1.5f};
	agent->die(state);
	ASSERT_EQ(host.events.size(), 1u);
	EXPECT_EQ(host.events[0]->gameEventType, GameEventType::AgentDiedCity);
	auto *died = dynamic_cast<GameSomethingDiedEvent *>(host.events[0].get());
	ASSERT_NE(died, nullptr);
	EXPECT_EQ(died->location, (Vec3<int>{3, 4, 1}));
	EXPECT_TRUE(agent->isDead());

	// A position from a save outside the int range has no cell: it names none a map holds.
	auto lost = makeAgent("AGENT_LOST");
	lost->owner = state.player;
	// Converting NaN or a value beyond int directly is undefined in C++, so both must be replaced
	// by the smallest int; 3.0e9 is above the maximum of 2147483647.
	lost->position = {std::nanf(""), 3.0e9f, 1.5f};
	lost->die(state);
	ASSERT_EQ(host.events.size(), 2u);
	auto *nowhere = dynamic_cast<GameSomethingDiedEvent *>(host.events[1].get());
	ASSERT_NE(nowhere, nullptr);
	EXPECT_EQ(nowhere->location, (Vec3<int>{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 1}));
	state.agents.erase("AGENT_LOST");

	// The first update after death enters the agent in the death note and sets deathHandled. The
	// note is emptied in between so that a second entry would be noticed.
	agent->update(state, 1);
	EXPECT_TRUE(agent->deathHandled);
	EXPECT_TRUE(state.agentsDeathNote.contains("AGENT_1"));
	state.agentsDeathNote.clear();
	agent->update(state, 1);
	EXPECT_TRUE(state.agentsDeathNote.empty());
	// The host is a local of this test while the state belongs to the fixture and outlives it, so
	// the pointer is cleared before the host goes.
	state.host = nullptr;
}

TEST_F(AgentWorld, OnlySoldiersOfATrainableTypeTrain)
{
	auto agent = makeAgent();
	EXPECT_TRUE(agent->assignTraining(TrainingAssignment::Psi));
	EXPECT_EQ(agent->trainingAssignment, TrainingAssignment::Psi);
	soldierType->canTrain = false;
	EXPECT_FALSE(agent->assignTraining(TrainingAssignment::Physical));
	EXPECT_EQ(agent->trainingAssignment, TrainingAssignment::Psi);
}

TEST_F(AgentWorld, ATeleporterChargesOnlyWhileCarried)
{
	auto teleporter = addType("AEQUIPMENTTYPE_TELEPORTER", AEquipmentType::Type::Teleporter, {1, 1}, 1);
	auto agent = makeAgent();
	agent->city = StateRef<City>(&state, "CITYMAP_HUMAN");
	agent->currentVehicle = StateRef<Vehicle>(&state, "VEHICLE_ANY");
	agent->update(state, 4000);
	EXPECT_EQ(agent->teleportTicksAccumulated, 0u);
	agent->addEquipmentByType(state, ref(teleporter), false);
	agent->update(state, 4000);
	EXPECT_FALSE(agent->canTeleport());
	// The charge grows with the ticks spent carrying the item: 4000 are not enough, while 4000 +
	// 320 = 4320 are. The 4000 ticks before it was picked up do not count.
	agent->update(state, 320);
	EXPECT_TRUE(agent->canTeleport());
}

// --- Generation ---

TEST_F(AgentWorld, EqualStatBoundsGiveExactlyThoseValues)
{
	state.agent_generator.first_names[AgentType::Gender::Male] = {"Ann"};
	state.agent_generator.second_names = {"Lee"};
	// Minimum and maximum are set to the same record, which takes chance out of the stats. What
	// then differs from the input is conversion: stamina 30 becomes 300, bravery 55 is taken in
	// tens and becomes 50, and time units are taken from the speed of 45.
	AgentStats stats;
	stats.health = 50;
	stats.accuracy = 60;
	stats.reactions = 40;
	stats.speed = 45;
	stats.stamina = 30;
	stats.bravery = 55;
	stats.strength = 25;
	stats.psi_energy = 12;
	stats.psi_attack = 13;
	stats.psi_defence = 14;
	stats.physics_skill = 1;
	stats.biochem_skill = 2;
	stats.engineering_skill = 3;
	soldierType->min_stats = stats;
	soldierType->max_stats = stats;
	auto ref = state.agent_generator.createAgent(state, {}, StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER"));
	ASSERT_TRUE(ref);
	const auto &a = *ref;
	EXPECT_EQ(a.name, "Ann Lee");
	EXPECT_EQ(a.current_stats.health, 50);
	EXPECT_EQ(a.current_stats.time_units, 45);
	EXPECT_EQ(a.current_stats.stamina, 300);
	EXPECT_EQ(a.current_stats.bravery, 50);
	EXPECT_EQ(a.current_stats.morale, 100);
	EXPECT_EQ(a.current_stats.engineering_skill, 3);
	EXPECT_EQ(a.initial_stats.psi_attack, 13);
	EXPECT_EQ(a.modified_stats.time_units, a.modified_stats.speed);
	EXPECT_EQ(a.appearance, 0);
	EXPECT_TRUE(a.portrait == 0 || a.portrait == 1);
	EXPECT_TRUE(ref.id.starts_with("AGENT_"));
	EXPECT_TRUE(state.agents.contains(ref.id));
}

TEST_F(AgentWorld, OnlyWornFlyingArmourLetsTheAgentFly)
{
	armour->provides_flight = true;
	auto agent = makeAgent();
	auto stowed = agent->addEquipmentByType(state, {0, 5}, ref(armour));
	ASSERT_TRUE(stowed);
	ASSERT_EQ(stowed->equippedSlotType, EquipmentSlotType::General);
	EXPECT_FALSE(agent->isBodyStateAllowed(BodyState::Flying)) << "carried in a general slot";
	// Changing the slot type on the item alone is enough to allow flight, so the answer is worked
	// out from the equipment when asked and not stored.
	stowed->equippedSlotType = EquipmentSlotType::ArmorBody;
	EXPECT_TRUE(agent->isBodyStateAllowed(BodyState::Flying)) << "worn";
}

TEST_F(AgentWorld, ExtremeStatsFromDataOrSavesStayInRange)
{
	constexpr int top = std::numeric_limits<int>::max();
	state.agent_generator.first_names[AgentType::Gender::Male] = {"Ann"};
	state.agent_generator.second_names = {"Lee"};
	AgentStats stats;
	stats.stamina = top;
	stats.bravery = top;
	stats.speed = 50;
	soldierType->min_stats = stats;
	soldierType->max_stats = stats;
	soldierType->appearance_count = top;
	auto made = state.agent_generator.createAgent(state, {}, StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER"));
	ASSERT_TRUE(made);
	// Stamina is scaled by ten on creation, which would overflow here, so it is held at the int
	// maximum. Bravery 2147483647 becomes 2147483640.
	EXPECT_EQ(made->current_stats.stamina, top);
	EXPECT_EQ(made->current_stats.bravery, top / 10 * 10) << "drawn in tens";
	EXPECT_GE(made->appearance, 0);

	// A strength whose square is past 64 bits: unladen, the speed is the agent's own.
	auto agent = makeAgent("AGENT_2");
	agent->current_stats.strength = top;
	agent->current_stats.speed = 50;
	agent->updateSpeed();
	EXPECT_EQ(agent->modified_stats.speed, 50);
	agent->addEquipmentByType(state, ref(armour), false);
	agent->updateSpeed();
	EXPECT_EQ(agent->modified_stats.speed, 50);

	// Psionic training against stats near the top of int.
	agent->initial_stats.psi_attack = top;
	agent->initial_stats.psi_defence = top;
	agent->initial_stats.psi_energy = top;
	// Three times these initial values does not fit an int, and the energy already stands at the
	// top, so any gain that was added without a limit would overflow.
	agent->current_stats.psi_energy = top;
	agent->trainPsi(state, 4 * 86400 * 36);
	EXPECT_EQ(agent->current_stats.psi_energy, top);
}

TEST_F(AgentWorld, GenerationRefusesTypesItCannotDraw)
{
	LogCapture log;
	// A non-playable type takes its own name and needs no name lists.
	soldierType->playable = false;
	auto alien = state.agent_generator.createAgent(state, {}, StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER"));
	ASSERT_TRUE(alien);
	EXPECT_EQ(alien->name, "Soldier");

	soldierType->playable = true;
	const size_t agents = state.agents.size();
	// The type is playable again but there are no name lists yet. The result is an empty
	// reference, and the unchanged agent count shows that nothing half made stays in the state.
	EXPECT_FALSE(state.agent_generator.createAgent(state, {}, StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER")));
	EXPECT_TRUE(log.contains(LogLevel::Error, "No first name list for gender"));
	EXPECT_EQ(state.agents.size(), agents);

	state.agent_generator.first_names[AgentType::Gender::Male] = {"Ann"};
	state.agent_generator.second_names = {"Lee"};
	soldierType->portraits.clear();
	EXPECT_FALSE(state.agent_generator.createAgent(state, {}, StateRef<AgentType>(&state, "AGENTTYPE_SOLDIER")));
	EXPECT_EQ(state.agents.size(), agents);

	EXPECT_THROW(state.agent_generator.createAgent(state, {}, AgentType::Role::Engineer), std::runtime_error);
}

TEST_F(AgentWorld, GeneratedAgentsAreTheSameForTheSameSeed)
{
	state.agent_generator.first_names[AgentType::Gender::Male] = {"Ann", "Bea", "Cid", "Dan"};
	state.agent_generator.second_names = {"Lee", "Moe", "Ng"};
	soldierType->min_stats.health = 10;
	soldierType->max_stats.health = 90;
	soldierType->appearance_count = 4;
	state.rng.seed(77);
	std::vector<std::tuple<UString, int, int, int>> first;
	for (int i = 0; i < 5; i++)
	{
		auto a = state.agent_generator.createAgent(state, {}, AgentType::Role::Soldier);
		first.emplace_back(a->name, a->current_stats.health, a->appearance, a->portrait);
	}
	// Seeding again replays the draws although five agents are already in the state, so the drawn
	// values must not depend on how many exist.
	state.rng.seed(77);
	for (int i = 0; i < 5; i++)
	{
		auto a = state.agent_generator.createAgent(state, {}, AgentType::Role::Soldier);
		EXPECT_EQ(std::make_tuple(a->name, a->current_stats.health, a->appearance, a->portrait), first[i]);
		EXPECT_GE(a->appearance, 0);
		EXPECT_LT(a->appearance, 4);
	}
}

// --- Agent items ---

TEST_F(AgentWorld, ReloadsOnlyForWeaponsThatTakeClips)
{
	// The laser starts at 0 rounds and still needs no reload, because no clip names it; it is its
	// own payload type.
	AEquipment rifle;
	rifle.type = ref(laser);
	rifle.ammo = 0;
	EXPECT_FALSE(rifle.needsReload());
	EXPECT_EQ(rifle.getPayloadType().id, "AEQUIPMENTTYPE_LASER");
	AEquipment pistol;
	pistol.type = ref(gun);
	EXPECT_TRUE(pistol.needsReload());
	pistol.ammo = 3;
	EXPECT_FALSE(pistol.needsReload());
}

TEST_F(AgentWorld, PrimingAndFiringClockRules)
{
	AEquipment vest;
	vest.type = ref(armour);
	vest.prime(false, 30, 4.0f);
	EXPECT_FALSE(vest.primed);
	EXPECT_EQ(vest.triggerDelay, 0u);

	AEquipment pistol;
	pistol.type = ref(gun);
	pistol.payloadType = ref(clip);
	clip->fire_delay = 40;
	pistol.ammo = 0;
	pistol.readyToFire = true;
	// An empty weapon does not start its clock: it stays ready and the requested Snap is not even
	// stored.
	pistol.startFiring(WeaponAimingMode::Snap);
	EXPECT_TRUE(pistol.readyToFire);
	EXPECT_EQ(pistol.weapon_fire_ticks_remaining, 0u);
	EXPECT_EQ(pistol.aimingMode, WeaponAimingMode::Aimed);

	pistol.ammo = 5;
	// Snap halves the delay of 40 to 20 ticks, which the updates below count down as 19 and 1.
	pistol.startFiring(WeaponAimingMode::Snap);
	EXPECT_FALSE(pistol.readyToFire);
	EXPECT_EQ(pistol.weapon_fire_ticks_remaining, 20u);
	pistol.update(state, 19);
	EXPECT_FALSE(pistol.readyToFire);
	pistol.update(state, 1);
	EXPECT_TRUE(pistol.readyToFire);
	pistol.startFiring(WeaponAimingMode::Auto, true);
	EXPECT_EQ(pistol.weapon_fire_ticks_remaining, AEquipment::instantFireTicks);

	// Fire cost: maxTU x ((delay / 4) / mode) / 100, rounded down at each step.
	EXPECT_EQ(pistol.getFireCost(WeaponAimingMode::Aimed, 100), 10);
	EXPECT_EQ(pistol.getFireCost(WeaponAimingMode::Auto, 100), 2);
	// Worked through for Snap: 40 / 4 = 10, 10 / 2 = 5, then 55 x 5 / 100 = 2.75, cut to 2.
	EXPECT_EQ(pistol.getFireCost(WeaponAimingMode::Snap, 55), 2);
}

TEST_F(AgentWorld, LoadingAClipAddsItsRoundsOrSwapsWhenTooFull)
{
	auto agent = makeAgent();
	auto pistol = agent->addEquipmentByType(state, ref(gun), false);
	// Naming the cell puts the clip in the general area as an item; without a cell it would go
	// straight into the empty gun.
	auto spare = agent->addEquipmentByType(state, {0, 5}, ref(clip));
	EXPECT_EQ(pistol->ammo, 0);
	pistol->loadAmmo(state);
	EXPECT_EQ(pistol->ammo, 10);
	EXPECT_EQ(pistol->lastLoadedAmmoType.id, "AEQUIPMENTTYPE_CLIP");
	EXPECT_EQ(agent->equipment.size(), 1u) << "the used clip leaves the inventory";

	// 10 loaded + 20 offered is above the loaded clip's 10: the two change places.
	auto big = std::make_shared<AEquipment>();
	// After the swap the object passed in is still the same, yet it now stands for the old clip:
	// its type and rounds have been exchanged with the gun's payload.
	big->type = ref(bigClip);
	big->ammo = 20;
	pistol->loadAmmo(state, big);
	EXPECT_EQ(pistol->payloadType.id, "AEQUIPMENTTYPE_BIGCLIP");
	EXPECT_EQ(pistol->ammo, 20);
	EXPECT_EQ(big->type.id, "AEQUIPMENTTYPE_CLIP");
	EXPECT_EQ(big->ammo, 10);

	LogCapture log;
	auto wrong = std::make_shared<AEquipment>();
	wrong->type = ref(armour);
	pistol->loadAmmo(state, wrong);
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Incorrect ammo type \"AEQUIPMENTTYPE_ARMOUR\" for \"AEQUIPMENTTYPE_GUN\""));
	EXPECT_EQ(pistol->ammo, 20);
	(void)spare;
}

// A clip taken from the battle map is used up there: it leaves the battle's items.
TEST_F(AgentWorld, AClipUsedUpFromTheBattleMapLeavesIt)
{
	auto agent = makeAgent();
	auto pistol = agent->addEquipmentByType(state, ref(gun), false);
	state.current_battle = std::make_shared<Battle>();
	auto floor = std::make_shared<AEquipment>();
	floor->type = ref(clip);
	floor->ammo = 10;
	auto other = std::make_shared<AEquipment>();
	// The second clip is of the same type with the same rounds and is added first, so the test
	// fails if the used one is removed by type or by position instead of by identity.
	other->type = ref(clip);
	other->ammo = 10;
	state.current_battle->addItem(other, {1.5f, 1.5f, 0.0f});
	state.current_battle->addItem(floor, {2.5f, 1.5f, 0.0f});
	pistol->loadAmmo(state, floor);
	EXPECT_EQ(pistol->ammo, 10);
	EXPECT_EQ(floor->ammo, 0);
	ASSERT_EQ(state.current_battle->items.size(), 1u);
	EXPECT_EQ(state.current_battle->items.front()->item, other);
	state.current_battle.reset();
}

TEST_F(AgentWorld, AnAutomaticReloadWithNoClipLeftIsReportedInBattleOnly)
{
	TestSupport::RecordingHost host;
	state.host = &host;
	auto agent = makeAgent();
	agent->name = "Ann";
	auto pistol = agent->addEquipmentByType(state, ref(gun), false);
	// With no clip to find, the call leaves the gun empty. It raises the event once the agent has
	// a unit in a battle.
	pistol->loadAmmo(state);
	EXPECT_TRUE(host.events.empty()) << "no battle unit: nothing to say";
	state.current_battle = std::make_shared<Battle>();
	state.current_battle->units["BATTLEUNIT_1"] = std::make_shared<BattleUnit>();
	agent->unit = StateRef<BattleUnit>(&state, UString{"BATTLEUNIT_1"});
	pistol->loadAmmo(state);
	ASSERT_EQ(host.events.size(), 1u);
	EXPECT_EQ(host.events[0]->gameEventType, GameEventType::AgentOutOfAmmo);
	EXPECT_EQ(host.events[0]->message(), "Ann: Out of ammo");
	EXPECT_EQ(pistol->ammo, 0);
	// The agent outlives the battle, so its reference to a unit is cleared before the battle that
	// owns the unit is released.
	agent->unit.clear();
	state.current_battle.reset();
	state.host = nullptr;
}

TEST(WeightedPickTest, DrawsByWeightInKeyOrder)
{
	Xorshift128Plus rng(5);
	std::map<int, float> empty;
	try
	{
		pickRandom(rng, empty);
		FAIL();
	}
	catch (const std::runtime_error &e)
	{
		EXPECT_STREQ(e.what(), "Called with empty probabilityMap");
	}
	// The weights add up to 4, so key 2 is due 3/4 of the 4000 draws and key 3 a quarter. The
	// fixed seed gives the same draws on each run, and 150 is over five standard deviations of
	// about 27 draws.
	std::map<int, float> weights{{1, 0.0f}, {2, 3.0f}, {3, 1.0f}};
	int counts[4] = {};
	for (int i = 0; i < 4000; i++)
		counts[pickRandom(rng, weights)]++;
	EXPECT_EQ(counts[1], 0);
	EXPECT_NEAR(counts[2], 3000, 150);
	EXPECT_NEAR(counts[3], 1000, 150);
	// All weights zero: rounding leaves no key, the first is taken.
	std::map<int, float> zeros{{7, 0.0f}, {8, 0.0f}};
	EXPECT_EQ(pickRandom(rng, zeros), 7);
}

} // namespace
} // namespace Vantorel
