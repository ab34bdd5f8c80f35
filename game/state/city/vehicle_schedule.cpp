#include "game/state/city/vehicle_schedule.h"
#include "framework/logger.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/gamestate.h"
#include <vector>

namespace Vantorel
{

namespace
{

bool asleepIn(const Vehicle &vehicle, const VehicleSchedule &schedule)
{
	return vehicle.sleepingEffect != Vehicle::StepEffect::Busy && vehicle.sleepingIn.lock().get() == &schedule;
}

// The shield part of a skipped step of `ticks` ticks: a step of no ticks ends at the stun check
// unless the stun count is below zero.
void stepFullShield(Vehicle &vehicle, unsigned int ticks)
{
	if (ticks == 0 && vehicle.stunTicksRemaining >= 0)
		return;
	const Vehicle::GeneralAbilities &abilities = vehicle.getGeneralAbilities();
	vehicle.rechargeShield(ticks, abilities.shieldGenerators, abilities.maxShield);
}

} // namespace

VehicleSchedule &VehicleSchedule::of(GameState &state)
{
	auto &schedule = state.vehicleSchedule;
	if (schedule && schedule->city != state.current_city.id)
		reset(state);
	if (!schedule)
	{
		schedule = std::make_shared<VehicleSchedule>();
		schedule->city = state.current_city.id;
	}
	if (schedule->gathered != state.vehicles.size())
		schedule->gather(state);
	return *schedule;
}

void VehicleSchedule::reset(GameState &state)
{
	auto schedule = state.vehicleSchedule;
	if (!schedule)
		return;
	schedule->inPass = false;
	for (const auto &[id, vehicle] : state.vehicles)
	{
		if (vehicle)
			vehicle->wake();
	}
	state.vehicleSchedule = nullptr;
}

void VehicleSchedule::forget(const UString &id, const Vehicle *vehicle)
{
	const bool known = awake.erase(id) > 0 || (vehicle && asleepIn(*vehicle, *this));
	std::erase_if(fullShield, [&](const sp<Vehicle> &sleeper) { return sleeper.get() == vehicle; });
	if (known && gathered > 0)
		gathered--;
}

void VehicleSchedule::gather(GameState &state)
{
	// Vehicles gone from the state leave (not while a pass walks the awake ones: it drops them).
	if (!inPass)
	{
		for (auto it = awake.begin(); it != awake.end();)
		{
			auto held = state.vehicles.find(it->first);
			if (held == state.vehicles.end() || held->second != it->second)
				it = awake.erase(it);
			else
				++it;
		}
	}
	for (const auto &[id, vehicle] : state.vehicles)
	{
		if (vehicle && !asleepIn(*vehicle, *this))
			awake.emplace(id, vehicle);
	}
	gathered = state.vehicles.size();
}

void VehicleSchedule::beginPass(unsigned int ticks)
{
	passTicks = ticks;
	passes++;
	inPass = true;
	cursor.clear();
}

void VehicleSchedule::endPass()
{
	inPass = false;
	cursor.clear();
	for (const auto &vehicle : fullShield)
	{
		// One put to sleep in this pass was stepped in it.
		if (vehicle->sleptAtPass == passes)
			continue;
		vehicle->sleptAtPass = passes;
		stepFullShield(*vehicle, passTicks);
	}
}

bool VehicleSchedule::settle(GameState &state, const UString &id, Vehicle &vehicle)
{
	const auto effect = vehicle.getStepEffect(state);
	if (effect == Vehicle::StepEffect::Busy)
		return false;
	vehicle.sleepingIn = weak_from_this();
	vehicle.sleepingAs = id;
	vehicle.sleepingEffect = effect;
	vehicle.sleptAtPass = passes;
	if (effect == Vehicle::StepEffect::FullShield)
	{
		if (auto self = vehicle.weak_from_this().lock())
			fullShield.push_back(std::move(self));
	}
	return true;
}

Vehicle::StepEffect Vehicle::getStepEffect(const GameState &state)
{
	// Each test mirrors a part of Vehicle::update (vehicle.cpp) that would change something; the two
	// change together (the once-a-second check logs a sleeper found changed).
	if (health <= 0)
		return leftBuildingOnDeath ? StepEffect::Settled : StepEffect::Busy;
	if (stunTicksRemaining > 0 || !missions.empty() || tileObject || manualFire || crashed || falling || sliding)
		return StepEffect::Busy;
	const GeneralAbilities &abilities = getGeneralAbilities();
	if (abilities.cloaking ? cloakTicksAccumulated < VehicleDetail::cloakChargeTicks : cloakTicksAccumulated != 0)
		return StepEffect::Busy;
	const bool teleports = abilities.teleporting && !VehicleDetail::isGround(*this);
	if (teleports ? teleportTicksAccumulated < VehicleDetail::teleportChargeTicks : teleportTicksAccumulated != 0)
		return StepEffect::Busy;
	const int maxShield = abilities.shielded ? abilities.maxShield : 0;
	if (maxShield <= 0)
		return StepEffect::Settled;
	// A full shield only counts its recharge; one still charging, or a vehicle the tick does not
	// step, is left to the step.
	if (shield != maxShield || city.id != state.current_city.id)
		return StepEffect::Busy;
	return StepEffect::FullShield;
}

void Vehicle::wake()
{
	if (sleepingEffect == StepEffect::Busy)
		return;
	const StepEffect effect = sleepingEffect;
	sleepingEffect = StepEffect::Busy;
	auto schedule = sleepingIn.lock();
	sleepingIn.reset();
	if (!schedule)
		return;
	if (effect == StepEffect::FullShield)
	{
		std::erase_if(schedule->fullShield, [&](const sp<Vehicle> &sleeper) { return sleeper.get() == this; });
		// The pass in progress has gone past the vehicle's key without stepping it.
		if (schedule->inPass && sleptAtPass != schedule->passes && !(schedule->cursor < sleepingAs))
		{
			sleptAtPass = schedule->passes;
			stepFullShield(*this, schedule->passTicks);
		}
	}
	if (auto self = weak_from_this().lock())
		schedule->awake.emplace(sleepingAs, std::move(self));
}

void Vehicle::rechargeShield(unsigned int ticks, int generators, int maxShield)
{
	shieldRecharge += ticks;
	if (shieldRecharge > 144)
	{
		const int64_t added = static_cast<int64_t>(generators) * (shieldRecharge / 144);
		shield = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(shield) + added, maxShield));
		shieldRecharge %= 144;
	}
}

} // namespace Vantorel
