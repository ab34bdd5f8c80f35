/*
 * Runs an agent's life: service record, rank, looks, moves between buildings and vehicles,
 * training and death. On update a dead agent goes to handleDeath; a living one charges its
 * teleporter and, unless it rides in a vehicle, advances its front mission and its movement.
 * Training raises current_stats and then refreshes modified_stats, which holds the values in
 * effect now. An agent's whereabouts are kept both in the agent and in the currentAgents of its
 * building or vehicle, and the two must change together.
 */
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/tilecell.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/building.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Vantorel
{

namespace
{

Vec3<float> cellCentre(Vec3<int> cell) { return Vec3<float>{cell} + Vec3<float>{0.5f, 0.5f, 0.5f}; }

// A uniform roll in [0, n) from the game's generator.
int roll(GameState &state, int n) { return randBoundsExclusive<int32_t>(state.rng, 0, n); }

} // namespace

int Agent::getDaysInService(const GameState &state) const
{
	// Casting before subtracting keeps the difference signed, so a hiring day later than today
	// gives a negative count.
	return static_cast<int>(state.gameTime.getDay()) - static_cast<int>(hiredOn.getDay());
}

// The tier is the number of thresholds reached, from 0 to 5. With 30 kills, 15 missions, no more
// than 180 victoryPoints and 25 days, the total is 30 + 150 + 25 = 205, which is tier 1.
int Agent::getMedalTier(const GameState &state) const
{
	const int64_t record = std::max<int64_t>(victoryPoints, int64_t{killCount} + 10 * int64_t{missionCount});
	const int64_t value = record + getDaysInService(state);
	constexpr std::array<int64_t, 5> thresholds{200, 400, 700, 1000, 1500};
	return static_cast<int>(std::count_if(thresholds.begin(), thresholds.end(),
	                                      [value](int64_t t) { return t <= value; }));
}

// Only shields that canBeUsed accepts are counted. getShieldCharge filters in the same way, so
// charge and capacity describe the same items.
int Agent::getShieldCapacity(const GameState &state) const
{
	int64_t total = 0;
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == AEquipmentType::Type::DisruptorShield && item->canBeUsed(state))
			total += item->type->max_ammo;
	}
	return static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
}

int Agent::getShieldCharge(const GameState &state) const
{
	int64_t total = 0;
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == AEquipmentType::Type::DisruptorShield && item->canBeUsed(state))
			total += item->ammo;
	}
	return static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
}

int Agent::getSkill() const
{
	if (!type)
		return 0;
	switch (type->role)
	{
		case AgentType::Role::Physicist:
			return current_stats.physics_skill;
		case AgentType::Role::BioChemist:
			return current_stats.biochem_skill;
		case AgentType::Role::Engineer:
			return current_stats.engineering_skill;
		case AgentType::Role::Soldier:
			break;
	}
	return 0;
}

// Scales reactions by the share of time units left: 40 of 50 units with reactions of 60 give 48.
int Agent::getReactionValue() const
{
	// Stats from data may be zero; a zero divisor gives no reaction.
	if (current_stats.time_units == 0)
		return 0;
	return static_cast<int>(int64_t{modified_stats.time_units} * modified_stats.reactions / current_stats.time_units);
}

// Inverts getReactionValue: how many time units go with the given reaction value. With reactions
// 60 and 40 of 50 units left the threshold is 48, so a value of 30 gives 30 * 50 / 60 = 25 units,
// while 48 or more gives all 40.
int Agent::getTULimit(int reactionValue) const
{
	if (reactionValue == 0 || modified_stats.reactions == 0 || current_stats.time_units == 0)
		return 0;
	const int64_t threshold = int64_t{modified_stats.reactions} * modified_stats.time_units / current_stats.time_units;
	if (reactionValue < threshold)
		return static_cast<int>(int64_t{reactionValue} * current_stats.time_units / modified_stats.reactions);
	return modified_stats.time_units;
}

UString Agent::getRankName() const
{
	switch (rank)
	{
		case Rank::Rookie:
			return tr("Rookie");
		case Rank::Squaddie:
			return tr("Squaddie");
		case Rank::SquadLeader:
			return tr("Squad leader");
		case Rank::Sergeant:
			return tr("Sergeant");
		case Rank::Captain:
			return tr("Captain");
		case Rank::Colonel:
			return tr("Colonel");
		case Rank::Commander:
			return tr("Commander");
	}
	// A rank from a save outside the ranks: no name, and one warning for the agent however often
	// a sheet shows it.
	if (!unknownRankWarned)
	{
		unknownRankWarned = true;
		LogWarning("Agent \"{0}\" has no known rank ({1}): it is shown without one", name, static_cast<int>(rank));
	}
	return "";
}

StateRef<BattleUnitAnimationPack> Agent::getAnimationPack() const
{
	if (!type)
		return {};
	if (appearance < 0 || static_cast<size_t>(appearance) >= type->animation_packs.size())
	{
		LogError("Agent \"{0}\" has appearance {1} beyond its type's {2} animation packs", name, appearance,
		         type->animation_packs.size());
		return {};
	}
	return type->animation_packs[static_cast<size_t>(appearance)];
}

StateRef<BattleUnitImagePack> Agent::getImagePack(BodyPart bodyPart) const
{
	// Only whether the armour names a pack: the pack may not be loaded yet (this names what the
	// battle loads).
	if (auto armor = getArmor(bodyPart); armor && armor->type && !armor->type->body_image_pack.id.empty())
		return armor->type->body_image_pack;
	if (!type)
		return {};
	if (appearance < 0 || static_cast<size_t>(appearance) >= type->image_packs.size())
	{
		LogError("Agent \"{0}\" has appearance {1} beyond its type's {2} image pack sets", name, appearance,
		         type->image_packs.size());
		return {};
	}
	const auto &packs = type->image_packs[static_cast<size_t>(appearance)];
	// A body part without an entry gives an empty reference and no error, unlike an appearance out
	// of range.
	auto it = packs.find(bodyPart);
	return it == packs.end() ? StateRef<BattleUnitImagePack>{} : it->second;
}

// Missing data or an appearance out of range widens the answer to all eight directions, so the
// agent can still face somewhere.
std::set<Vec2<int>> Agent::getAllowedFacings() const
{
	static const std::set<Vec2<int>> allFacings{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
	if (!type || !type->bodyType)
		return allFacings;
	const auto &facings = type->bodyType->allowed_facing;
	if (facings.empty())
		return allFacings;
	if (appearance < 0 || static_cast<size_t>(appearance) >= facings.size())
	{
		LogError("Agent \"{0}\" has appearance {1} beyond its body type's {2} facing sets", name, appearance,
		         facings.size());
		return allFacings;
	}
	return facings[static_cast<size_t>(appearance)];
}

bool Agent::isFacingAllowed(Vec2<int> facing) const { return getAllowedFacings().contains(facing); }

bool Agent::isBodyStateAllowed(BodyState bodyState) const
{
	if (type && type->bodyType && type->bodyType->allowed_body_states.contains(bodyState))
		return true;
	if (bodyState == BodyState::Flying)
	{
		for (const auto &item : equipment)
		{
			// Only worn armour flies: one carried in a general slot does not.
			const auto slot = item ? static_cast<int>(item->equippedSlotType) : 0;
			// The range test relies on the armour slots lying together in EquipmentSlotType, from
			// ArmorBody to ArmorRightHand. Reordering that enum would change which items let an
			// agent fly.
			if (item && item->type && item->type->type == AEquipmentType::Type::Armor && item->type->provides_flight &&
			    slot >= static_cast<int>(EquipmentSlotType::ArmorBody) &&
			    slot <= static_cast<int>(EquipmentSlotType::ArmorRightHand))
				return true;
		}
	}
	return false;
}

bool Agent::isMovementStateAllowed(MovementState movementState) const
{
	return type && type->bodyType && type->bodyType->allowed_movement_states.contains(movementState);
}

// Points grow by the weights getMedalTier uses, one for a kill and ten for a mission;
// addExperience adds to the same counter.
void Agent::addKill()
{
	killCount++;
	victoryPoints++;
}

void Agent::countMission()
{
	missionCount++;
	victoryPoints += 10;
}

// A negative amount counts as zero, since cast to unsigned it would add a huge number.
void Agent::addExperience(int points) { victoryPoints += static_cast<unsigned int>(std::max(points, 0)); }

namespace
{

// The agent is taken out of the vehicle's set first, because currentVehicle is the way to reach
// that set. The clear is unconditional, so a reference that no longer resolves goes too.
// leaveBuildingOf and leaveLabOf work the same way.
void leaveVehicleOf(GameState &state, Agent &agent)
{
	if (agent.currentVehicle)
		agent.currentVehicle->currentAgents.erase(StateRef<Agent>(&state, agent.shared_from_this()));
	agent.currentVehicle.clear();
}

void leaveBuildingOf(GameState &state, Agent &agent)
{
	if (agent.currentBuilding)
		agent.currentBuilding->currentAgents.erase(StateRef<Agent>(&state, agent.shared_from_this()));
	agent.currentBuilding.clear();
}

void leaveLabOf(GameState &state, Agent &agent)
{
	if (agent.lab_assigned)
		agent.lab_assigned->assigned_agents.remove(StateRef<Agent>(&state, agent.shared_from_this()));
	agent.lab_assigned.clear();
}

} // namespace

// The building reference is a copy, so it survives leaveBuildingOf clearing currentBuilding, even
// if the caller passed that very member. Setting goalPosition to the new position drops the old
// goal.
void Agent::enterBuilding(GameState &state, StateRef<Building> building)
{
	if (!building)
	{
		LogError("Agent \"{0}\" cannot enter the missing building \"{1}\"", name, building.id);
		return;
	}
	leaveVehicleOf(state, *this);
	leaveBuildingOf(state, *this);
	currentBuilding = building;
	building->currentAgents.insert(StateRef<Agent>(&state, shared_from_this()));
	position = cellCentre(building->crewQuarters);
	goalPosition = position;
}

// Room is checked before anything is left, so a refused agent stays where it was.
bool Agent::enterVehicle(GameState &state, StateRef<Vehicle> vehicle)
{
	if (!vehicle || vehicle->getPassengers() >= vehicle->getMaxPassengers())
		return false;
	leaveBuildingOf(state, *this);
	leaveVehicleOf(state, *this);
	currentVehicle = vehicle;
	vehicle->currentAgents.insert(StateRef<Agent>(&state, shared_from_this()));
	return true;
}

void Agent::leaveBuilding(GameState &state, Vec3<float> initialPosition)
{
	leaveBuildingOf(state, *this);
	leaveVehicleOf(state, *this);
	position = initialPosition;
	goalPosition = initialPosition;
}

void Agent::hire(GameState &state, StateRef<Building> newHome)
{
	if (!newHome)
	{
		LogError("Agent \"{0}\" cannot be hired into the missing building \"{1}\"", name, newHome.id);
		return;
	}
	owner = newHome->owner;
	homeBuilding = newHome;
	recentlyHired = true;
	hiredOn = state.gameTime;
	setMission(state, AgentMission::gotoBuilding(state, *this, newHome, false, true));
}

// The lab post is given up with the move, but hiredOn stays, so days in service go on counting.
void Agent::transfer(GameState &state, StateRef<Building> newHome)
{
	homeBuilding = newHome;
	recentlyHired = false;
	recentlyTransferred = true;
	leaveLabOf(state, *this);
	setMission(state, AgentMission::gotoBuilding(state, *this, newHome, false, true));
}

// A refusal keeps the previous assignment, which updateHourly goes on using.
bool Agent::assignTraining(TrainingAssignment assignment)
{
	if (!type || type->role != AgentType::Role::Soldier || !type->canTrain)
		return false;
	trainingAssignment = assignment;
	return true;
}

// Takes the agent out of the places that list it but does not erase it: with health at zero, the
// next update hands it to handleDeath. The event is queued only for the player's agents, outside a
// battle and when not silent.
void Agent::die(GameState &state, bool silent)
{
	modified_stats.health = 0;
	leaveVehicleOf(state, *this);
	leaveBuildingOf(state, *this);
	homeBuilding.clear();
	leaveLabOf(state, *this);
	if (!silent && !state.current_battle && owner == state.getPlayer())
	{
		const Vec3<int> cell = toTile(position);
		state.queueEvent(std::make_unique<GameSomethingDiedEvent>(GameEventType::AgentDiedCity, name, cell));
	}
}

// deathHandled makes the steps below run once, although update calls this again for as long as the
// dead agent exists.
void Agent::handleDeath(GameState &state)
{
	if (modified_stats.health > 0 || deathHandled)
		return;
	deathHandled = true;
	if (state.current_battle)
		return;
	leaveBuildingOf(state, *this);
	// The update's clean-up step erases noted agents, so a loop over the agents is never cut.
	const auto id = StateObject<Agent>::getId(state, shared_from_this());
	if (!id.empty())
		state.agentsDeathNote.insert(id);
}

// Each full period gives one try per stat, and leftover ticks are kept for the next call. A try
// succeeds when the roll is at least the current value, so a stat of 60 has a 40 percent chance
// and one of 100 or more has none. Stamina is rolled against 2000 and moves by 20, so 1500 has a
// 25 percent chance.
void Agent::trainPhysical(GameState &state, unsigned int ticks)
{
	const uint64_t total = uint64_t{trainingPhysicalTicksAccumulated} + ticks;
	uint64_t left = total;
	auto improves = [&](int current, int range) { return roll(state, range) >= current; };
	while (left >= trainingPeriodTicks)
	{
		left -= trainingPeriodTicks;
		if (improves(current_stats.health, 100))
		{
			current_stats.health++;
			// updateModifiedStats leaves modified health alone, so the gained point has to be
			// added here too.
			modified_stats.health++;
		}
		if (improves(current_stats.accuracy, 100))
			current_stats.accuracy++;
		if (improves(current_stats.reactions, 100))
			current_stats.reactions++;
		if (improves(current_stats.speed, 100))
		{
			current_stats.speed++;
			current_stats.time_units = current_stats.speed;
		}
		if (improves(current_stats.stamina, 2000))
			current_stats.stamina += 20;
		if (improves(current_stats.strength, 100))
			current_stats.strength++;
		updateModifiedStats();
	}
	trainingPhysicalTicksAccumulated = static_cast<unsigned int>(left);
}

// The percent chance is three times the initial value less the current one: an initial 30 and a
// current 40 give 90 - 40 = 50, and from 90 on there is no further gain.
void Agent::trainPsi(GameState &state, unsigned int ticks)
{
	const uint64_t total = uint64_t{trainingPsiTicksAccumulated} + ticks;
	uint64_t left = total;
	while (left >= trainingPeriodTicks)
	{
		left -= trainingPeriodTicks;
		// In 64 bits: saved stats may be any int.
		const auto below = [&](int initial, int current) {
			return roll(state, 100) < 3 * int64_t{initial} - int64_t{current};
		};
		// Attack and defence gain a twentieth of psi_energy in whole numbers: 45 gives 2, and 0 to
		// 19 give nothing. Energy is raised last, so its own gain counts only from the next
		// period.
		if (below(initial_stats.psi_attack, current_stats.psi_attack))
			current_stats.psi_attack += current_stats.psi_energy / 20;
		if (below(initial_stats.psi_defence, current_stats.psi_defence))
			current_stats.psi_defence += current_stats.psi_energy / 20;
		if (below(initial_stats.psi_energy, current_stats.psi_energy) &&
		    current_stats.psi_energy < std::numeric_limits<int>::max())
			current_stats.psi_energy++;
		updateModifiedStats();
	}
	trainingPsiTicksAccumulated = static_cast<unsigned int>(left);
}

// updateHourly does not heal while this flag is set, so recovery after a fight waits for the next
// daily update.
void Agent::updateDaily(GameState &) { recentlyFought = false; }

// Applies to roles other than soldier. The empty mission list is required so that a trip already
// under way is not disturbed each second.
void Agent::updateEachSecond(GameState &state)
{
	if (!type || type->role == AgentType::Role::Soldier)
		return;
	if (currentBuilding != homeBuilding && missions.empty())
		setMission(state, AgentMission::gotoBuilding(state, *this, {}, false, false));
}

void Agent::update(GameState &state, unsigned int ticks)
{
	if (modified_stats.health <= 0)
	{
		handleDeath(state);
		return;
	}
	if (!city.id.empty())
	{
		// Charging stops once the recharge mark is reached. The sum is made in 64 bits and capped,
		// so a large tick step cannot wrap round to a low charge.
		if (teleportTicksAccumulated < teleportRechargeTicks)
			teleportTicksAccumulated = static_cast<unsigned int>(
			    std::min<uint64_t>(uint64_t{teleportTicksAccumulated} + ticks, std::numeric_limits<unsigned int>::max()));
		// Without a teleporter the charge falls back to zero, so taking one off and fitting it
		// again later starts the wait anew.
		if (!getFirstItemByType(AEquipmentType::Type::Teleporter))
			teleportTicksAccumulated = 0;
	}
	// A passenger's missions and movement stand still until it leaves the vehicle; the teleporter
	// above still charges.
	if (!currentVehicle.id.empty())
		return;
	if (!missions.empty())
		missions.front().update(state, *this, ticks);
	popFinishedMissions(state);
	updateMovement(state, ticks);
}

} // namespace Vantorel
