#include "game/state/city/vehicle.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehicle_mover.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantorel
{

namespace
{

// The missions one vehicle update may start, over all its movers' rounds and goal searches
// (each start may search a path): orders that finish as they start would otherwise multiply
// the nested rounds into minutes for one update. Outside an update there is no such budget.
constexpr int maxMissionStartsPerUpdate = 16;
thread_local int *missionStartsLeft = nullptr;

// Opens a fresh budget for the update in its scope; a nested update (another vehicle's) has its
// own, and the outer one's comes back after it.
class MissionStartBudget
{
  public:
	MissionStartBudget() : previous(missionStartsLeft) { missionStartsLeft = &left; }
	~MissionStartBudget() { missionStartsLeft = previous; }
	MissionStartBudget(const MissionStartBudget &) = delete;
	MissionStartBudget &operator=(const MissionStartBudget &) = delete;

  private:
	int left = maxMissionStartsPerUpdate;
	int *previous;
};

} // namespace

using VehicleDetail::isGround;
using VehicleDetail::isPlayer;
using VehicleDetail::refTo;
using MT = VehicleMission::MissionType;

const StateRefMap<Vehicle> *StateObjectTraits<Vehicle>::holder(const GameState &state) { return &state.vehicles; }

template <> const UString &StateObject<Vehicle>::getId(const GameState &state, const sp<Vehicle> ptr)
{
	static const UString emptyString;
	if (ptr)
	{
		if (!ptr->cachedId.empty())
		{
			auto it = state.vehicles.find(ptr->cachedId);
			if (it != state.vehicles.end() && it->second == ptr)
				return it->first;
		}
		for (const auto &[key, object] : state.vehicles)
		{
			if (object == ptr)
			{
				ptr->cachedId = key;
				return key;
			}
		}
	}
	LogError("No vehicle matching pointer {0:p}", static_cast<const void *>(ptr.get()));
	return emptyString;
}

float angleDifference(float a, float b)
{
	constexpr float pi = 3.14159265f;
	constexpr float twoPi = 6.2831855f;
	float d = a - b;
	if (!std::isfinite(d))
		return 0.0f;
	// Far-off values are brought near first, so that the loops below run at most twice.
	if (std::fabs(d) > 4.0f * twoPi)
		d = std::fmod(d, twoPi);
	while (d > pi)
		d -= twoPi;
	while (d <= -pi)
		d += twoPi;
	return d;
}

void Vehicle::removeFromMap(GameState &)
{
	if (tileObject)
	{
		tileObject->removeFromMap();
		tileObject.reset();
	}
	if (shadowObject)
	{
		shadowObject->removeFromMap();
		shadowObject.reset();
	}
	if (smokeDoodad)
	{
		if (smokeDoodad->tileObject)
		{
			smokeDoodad->tileObject->removeFromMap();
			smokeDoodad->tileObject.reset();
		}
		smokeDoodad.reset();
	}
}

UString Vehicle::getFormattedName(const GameState &state) const
{
	if (Options::showNonORDAXISVehiclesPrefixOption.get() && !isPlayer(state, owner))
		return format("* {0}", name);
	return name;
}

namespace
{

// Orders need an engine when the layout has an engine slot; the player hears of a refusal.
bool passesEngineCheck(GameState &state, Vehicle &v)
{
	if (v.hasEngine())
		return true;
	if (isPlayer(state, v.owner))
		state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::VehicleNoEngine, refTo(state, v)));
	return false;
}

bool isTakeOffOrLand(MT type) { return type == MT::TakeOff || type == MT::Land; }

bool isCarrying(const Vehicle &v) { return static_cast<bool>(v.carriedVehicle); }

} // namespace

bool Vehicle::clearMissions(GameState &state, bool forced)
{
	for (auto it = missions.begin(); it != missions.end();)
	{
		if (!forced && isTakeOffOrLand(it->type))
		{
			++it;
			continue;
		}
		if (it->type == MT::InvestigateBuilding && !it->isFinished(state, *this, true) && it->targetBuilding)
			it->targetBuilding->decreasePendingInvestigatorCount(state);
		it = missions.erase(it);
	}
	return missions.empty();
}

bool Vehicle::setMission(GameState &state, VehicleMission mission)
{
	wake();
	if (!passesEngineCheck(state, *this))
		return false;
	bool forced = false;
	switch (mission.type)
	{
		case MT::Crash:
			forced = true;
			break;
		case MT::Snooze:
		case MT::SelfDestruct:
			break;
		default:
			if (crashed || sliding || falling || isCarrying(*this))
				return false;
			break;
	}
	clearMissions(state, forced);
	auto added = addMission(state, std::move(mission), true);
	// A take-off or landing the clearing kept goes on; one that has already finished (a ground
	// vehicle that drove in at the entrance) is not started again: the next step pops it and
	// starts the new order.
	if (!missions.empty() && (added == missions.end() || added != missions.begin()) &&
	    !missions.front().isFinished(state, *this, false))
		missions.front().start(state, *this);
	return true;
}

std::list<VehicleMission>::iterator Vehicle::addMission(GameState &state, VehicleMission mission, bool toBack)
{
	wake();
	if (!passesEngineCheck(state, *this))
		return missions.end();
	switch (mission.type)
	{
		case MT::GotoLocation:
		case MT::Land:
			if (sliding || falling || (crashed && (missions.empty() || missions.front().type != MT::Crash)))
				return missions.end();
			break;
		case MT::RestartNextMission:
		case MT::Snooze:
		case MT::Crash:
		case MT::SelfDestruct:
			break;
		default:
			if (crashed || sliding || falling || isCarrying(*this))
				return missions.end();
			break;
	}
	if (toBack && !missions.empty())
	{
		missions.push_back(std::move(mission));
		return std::prev(missions.end());
	}
	if (!toBack && !missions.empty() && mission.type != MT::RestartNextMission && mission.type != MT::Snooze &&
	    isTakeOffOrLand(missions.front().type))
		return missions.insert(std::next(missions.begin()), std::move(mission));
	auto it = missions.insert(missions.begin(), std::move(mission));
	it->start(state, *this);
	return it;
}

bool Vehicle::popFinishedMissions(GameState &state)
{
	// Orders that finish as soon as they start and start one another again (a gate the vehicle
	// stands next to but cannot reach) would otherwise turn here for ever; the rest waits for
	// the next step.
	constexpr int MaxMissionsFinishedPerStep = 64;
	bool result = false;
	for (int finishedCount = 0; !missions.empty(); finishedCount++)
	{
		if (finishedCount == MaxMissionsFinishedPerStep || (missionStartsLeft && *missionStartsLeft <= 0))
		{
			LogWarning("Vehicle {0}: its missions keep finishing as they start; the rest waits", name);
			break;
		}
		const VehicleMission *front = &missions.front();
		if (!missions.front().isFinished(state, *this, true))
			break;
		if (health <= 0)
			return false;
		// The finishing update may have pushed a mission in front of the finished one (a move
		// away from a gate it could not pass): that one stays and the finished one goes.
		auto finished = std::find_if(missions.begin(), missions.end(),
		                             [&](const VehicleMission &m) { return &m == front; });
		if (finished == missions.end())
			break;
		LogDebug("Vehicle {0} mission \"{1}\" finished", name, finished->getName());
		missions.erase(finished);
		if (missions.empty())
		{
			LogDebug("No next vehicle mission, going idle");
			return true;
		}
		LogDebug("Vehicle {0} mission \"{1}\" starting", name, missions.front().getName());
		if (missionStartsLeft)
			--*missionStartsLeft;
		missions.front().start(state, *this);
		result = true;
	}
	return result;
}

const Vehicle::GeneralAbilities &Vehicle::getGeneralAbilities()
{
	if (generalAbilities.valid && generalAbilities.itemCount == equipment.size())
		return generalAbilities;
	GeneralAbilities found;
	for (const auto &item : equipment)
	{
		if (!item || !item->type)
			continue;
		const VEquipmentType &itemType = *item->type;
		if (itemType.type != EquipmentSlotType::VehicleGeneral)
			continue;
		found.cloaking = found.cloaking || itemType.cloaking;
		found.teleporting = found.teleporting || itemType.teleporting;
		found.shielded = found.shielded || itemType.shielding != 0;
		found.shieldGenerators += itemType.shielding > 0 ? 1 : 0;
	}
	found.maxShield = found.shielded ? getMaxShield() : 0;
	found.valid = true;
	found.itemCount = equipment.size();
	generalAbilities = found;
	return generalAbilities;
}

void Vehicle::update(GameState &state, unsigned int ticks)
{
	// A vehicle the tick skipped has its skipped steps caught up before this one. What this step
	// changes decides whether the tick may skip the vehicle (getStepEffect, vehicle_schedule.cpp):
	// a change here needs its mirror there.
	wake();
	const MissionStartBudget budget;
	const unsigned int givenTicks = ticks;
	if (health <= 0 && !leftBuildingOnDeath)
	{
		leftBuildingOnDeath = true;
		if (currentBuilding)
		{
			const UString id = refTo(state, *this).id;
			std::erase_if(currentBuilding->currentVehicles, [&](const StateRef<Vehicle> &r) { return r.id == id; });
		}
	}
	if (health <= 0)
		return;

	if (stunTicksRemaining >= 0 && static_cast<unsigned int>(stunTicksRemaining) >= ticks)
	{
		stunTicksRemaining -= static_cast<int>(ticks);
		return;
	}
	if (stunTicksRemaining > 0)
	{
		ticks -= static_cast<unsigned int>(stunTicksRemaining);
		stunTicksRemaining = 0;
	}

	using VehicleDetail::cloakChargeTicks;
	using VehicleDetail::teleportChargeTicks;
	const GeneralAbilities abilities = getGeneralAbilities();
	if (cloakTicksAccumulated < cloakChargeTicks)
		cloakTicksAccumulated += ticks;
	if (!abilities.cloaking)
		cloakTicksAccumulated = 0;
	if (teleportTicksAccumulated < teleportChargeTicks)
		teleportTicksAccumulated += ticks;
	if (isGround(*this) || !abilities.teleporting)
		teleportTicksAccumulated = 0;

	// Whether the vehicle had nothing to do at the start of the tick: an idle one turns to face a
	// target outside its weapons' arcs.
	const bool idle = missions.empty();
	// A mission may destroy the vehicle (self-destruct, leaving the game): keep it alive for the
	// rest of the tick, which then does nothing more. A vehicle parked with nothing to do runs no
	// mission and its mover does nothing, so it needs no hold.
	const auto self = idle && !tileObject ? sp<Vehicle>() : weak_from_this().lock();
	if (!missions.empty())
		missions.front().update(state, *this, ticks, false);
	popFinishedMissions(state);
	if (health <= 0)
	{
		manualFire = false;
		return;
	}

	const int maxShield = abilities.shielded ? abilities.maxShield : 0;
	if (maxShield > 0)
		rechargeShield(ticks, abilities.shieldGenerators, maxShield);

	if (mover)
		mover->update(state, ticks);

	if (tileObject && givenTicks <= 144 && type && !type->animation_sprites.empty())
	{
		animationTicks += static_cast<int>(ticks);
		if (animationTicks > 10)
		{
			animationTicks = 0;
			++animationFrame;
			if (animationFrame >= type->animation_sprites.size())
				animationFrame = 0;
		}
	}
	if (tileObject && givenTicks <= 144)
		updateWeapons(state, ticks, idle);
	manualFire = false;
}

void Vehicle::updateEachSecond(GameState &state)
{
	if (health <= 0)
		return;
	if (tileObject && !crashed && !falling && !sliding)
	{
		if ((!goalWaypoints.empty() || !isGround(*this)) && fuelSpentTicks < std::numeric_limits<int>::max() - 144)
			fuelSpentTicks += 144;
		bool burned = false;
		if (fuelSpentTicks > 40000)
		{
			fuelSpentTicks -= 40000;
			auto engine = getEngine();
			if (engine && engine->type->max_ammo > 0 && engine->ammo > 0)
			{
				engine->ammo -= 1;
				burned = true;
			}
		}
		const int fuel = getFuel();
		if (burned && fuel == 2 && isPlayer(state, owner))
			state.queueEvent(std::make_unique<GameVehicleEvent>(GameEventType::VehicleLowFuel, refTo(state, *this)));
		// Only an engine that holds fuel runs dry: a vehicle without one, or with an engine that
		// needs none, flies on.
		if (fuel == 0 && getMaxFuel() > 0)
		{
			if (Options::crashingOutOfFuelOption.get())
			{
				if (isPlayer(state, owner))
					state.queueEvent(
					    std::make_unique<GameVehicleEvent>(GameEventType::VehicleNoFuel, refTo(state, *this)));
				if (isGround(*this))
					crash(state, {});
				else
					startFalling(state, {});
			}
			else
			{
				if (isPlayer(state, owner))
					state.queueEvent(std::make_unique<GameSomethingDiedEvent>(
					    GameEventType::VehicleNoFuel, getFormattedName(state), UString{},
					    VehicleDetail::toTile(position)));
				die(state, true);
				return;
			}
		}
	}
	checkOfferService(state);
	if (missions.empty() && !currentBuilding && !isPlayer(state, owner))
	{
		if (VehicleDetail::isAliens(state, owner))
		{
			auto home = city.getSp();
			const bool humanCity = city.id == "CITYMAP_HUMAN";
			if (humanCity && home && !home->portals.empty())
				setMission(state, VehicleMission::gotoPortal(state, *this));
			else
			{
				if (humanCity)
					LogWarning("Vehicle {0}: no portal in the city, patrolling instead", name);
				setMission(state, VehicleMission::patrol(state, *this, false, 10));
			}
		}
		else
		{
			setMission(state, VehicleMission::gotoBuilding(state, *this, {}, false));
		}
	}
}

void Vehicle::checkOfferService(GameState &state)
{
	if (crashed || falling)
		return;
	if (!currentBuilding && attackMode == AttackMode::Aggressive)
		return;
	if (!missions.empty() && missions.back().type == MT::OfferService)
		return;
	bool reason = false;
	for (const auto &item : cargo)
	{
		if (item.originalOwner || canUnloadCargoHere(item))
		{
			reason = true;
			break;
		}
	}
	if (!reason)
	{
		for (const auto &agent : currentAgents)
		{
			if (agent && !agent->missions.empty() &&
			    agent->missions.front().type == AgentMission::MissionType::AwaitPickup)
			{
				reason = true;
				break;
			}
		}
	}
	if (reason)
		setMission(state, VehicleMission::offerService(state, *this, {}));
}

void Vehicle::updateSprite(GameState &)
{
	using B = VehicleType::Banking;
	using D = VehicleType::Direction;
	if (ticksToTurn != 0 && angularVelocity > 0)
		banking = B::Right;
	else if (ticksToTurn != 0 && angularVelocity < 0)
		banking = B::Left;
	else if ((velocity.x != 0 || velocity.y != 0) && velocity.z > 0)
		banking = B::Ascending;
	else if ((velocity.x != 0 || velocity.y != 0) && velocity.z < 0)
		banking = B::Descending;
	else
		banking = B::Flat;
	if (!type)
		return;
	const bool ufo = type->type == VehicleType::Type::UFO;
	const auto hasSprite = [&](B b, D d) {
		auto bank = type->directional_sprites.find(b);
		return bank != type->directional_sprites.end() && bank->second.count(d) > 0;
	};
	if (!ufo && type->directional_sprites.count(banking) == 0)
		banking = B::Flat;
	const float twoPi = 6.2831855f;
	float heading = std::isfinite(facing) ? std::fmod(facing, twoPi) : 0.0f;
	if (heading < 0)
		heading += twoPi;
	const auto eightPoint = [&] {
		const int step = static_cast<int>(std::floor(heading / (twoPi / 8.0f) + 0.5f)) % 8;
		return static_cast<D>(step * 2);
	};
	bool useEight = true;
	if (banking == B::Left || banking == B::Right)
	{
		direction = VehicleType::angleToDirection(heading);
		useEight = !ufo && !hasSprite(banking, direction);
	}
	if (useEight)
	{
		direction = eightPoint();
		if (!ufo && !hasSprite(banking, direction))
			banking = B::Flat;
	}
	shadowDirection = direction;
	if (!type->directional_shadow_sprites.empty() && type->directional_shadow_sprites.count(shadowDirection) == 0)
	{
		const bool odd = static_cast<int>(shadowDirection) % 2 != 0;
		if (odd)
			shadowDirection = eightPoint();
		if (!odd || type->directional_shadow_sprites.count(shadowDirection) == 0)
			shadowDirection = D::N;
	}
}

void Vehicle::setupMover()
{
	if (type && type->isGround())
		mover = std::make_shared<GroundVehicleMover>(*this);
	else
		mover = std::make_shared<FlyingVehicleMover>(*this);
	animationTicks = 0;
	animationFrame = 0;
}

Vec3<int> Vehicle::getPreferredPosition(int x, int y, int z) const
{
	if (isGround(*this))
		return {x, y, z};
	return {x, y, static_cast<int>(altitude)};
}

Vec3<int> Vehicle::getPreferredPosition(Vec3<int> position) const
{
	return getPreferredPosition(position.x, position.y, position.z);
}

int Vehicle::getMaxHealth() const { return type ? type->health : 0; }

int Vehicle::getMaxShield() const
{
	if (!type)
		return 0;
	// Every tick asks; most vehicles carry no shield, and for them the sum is 0 without a list.
	const bool shielded = std::any_of(equipment.begin(), equipment.end(), [](const sp<VEquipment> &item) {
		return item && item->type && item->type->type == EquipmentSlotType::VehicleGeneral && item->type->shielding != 0;
	});
	if (!shielded)
		return 0;
	const auto types = getEquipmentTypes();
	return type->getMaxShield(types.begin(), types.end());
}

int Vehicle::getArmor() const
{
	int total = 0;
	if (!type)
		return 0;
	for (const auto &[side, value] : type->armour)
	{
		const float sum = static_cast<float>(total) + value;
		total = VehicleDetail::toInt(sum) == std::numeric_limits<int>::min() ? total : static_cast<int>(sum);
	}
	return total;
}

int Vehicle::getAccuracy() const
{
	if (!type)
		return 0;
	const auto types = getEquipmentTypes();
	return type->getAccuracyModifier(types.begin(), types.end());
}

int Vehicle::getWeight() const
{
	if (!type)
		return 0;
	const auto types = getEquipmentTypes();
	return type->getWeight(types.begin(), types.end());
}

float Vehicle::getSpeed() const
{
	if (!type)
		return 0.0f;
	const auto types = getEquipmentTypes();
	return type->getTopSpeed(types.begin(), types.end());
}

int Vehicle::getTopSpeed() const { return VehicleDetail::toInt(getSpeed()); }

int Vehicle::getAcceleration() const
{
	const int weight = getWeight();
	if (weight == 0 || !type)
		return 0;
	int64_t power = 0;
	for (const auto &item : equipment)
	{
		if (item && item->type && item->type->type == EquipmentSlotType::VehicleEngine)
			power += item->type->power;
	}
	const int64_t ratio = std::max<int64_t>(1, power / weight);
	return static_cast<int>(std::clamp<int64_t>(ratio + VehicleDetail::toInt(type->acceleration),
	                                            std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace
{

template <typename F> int sumClamped(const std::list<sp<VEquipment>> &items, F value)
{
	int64_t total = 0;
	for (const auto &item : items)
	{
		if (item && item->type)
			total += value(*item);
	}
	return static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int Vehicle::getFuel() const
{
	return sumClamped(equipment, [](const VEquipment &e) {
		return e.type->type == EquipmentSlotType::VehicleEngine ? e.ammo : 0;
	});
}

int Vehicle::getMaxFuel() const
{
	return sumClamped(equipment, [](const VEquipment &e) {
		return e.type->type == EquipmentSlotType::VehicleEngine ? e.type->max_ammo : 0;
	});
}

int Vehicle::getMaxCargo() const
{
	return sumClamped(equipment, [](const VEquipment &e) {
		return e.type->type == EquipmentSlotType::VehicleGeneral ? e.type->cargo_space : 0;
	});
}

int Vehicle::getMaxBio() const
{
	return sumClamped(equipment, [](const VEquipment &e) {
		return e.type->type == EquipmentSlotType::VehicleGeneral ? e.type->alien_space : 0;
	});
}

int Vehicle::getCargo() const
{
	int64_t total = 0;
	for (const auto &item : cargo)
	{
		if (item.type == Cargo::Type::Bio)
			continue;
		// A divisor of 0 or below (bad data) counts as 1.
		const int64_t divisor = item.divisor > 0 ? item.divisor : 1;
		total += static_cast<int64_t>(item.count) * item.space / divisor;
	}
	return static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int Vehicle::getBio() const
{
	int64_t total = 0;
	for (const auto &item : cargo)
	{
		if (item.type == Cargo::Type::Bio)
			total += static_cast<int64_t>(item.count) * item.space;
	}
	return static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace Vantorel
