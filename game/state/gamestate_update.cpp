// The campaign's heartbeat: the per-tick update, the period hooks of second, five minutes, hour,
// day and week, the weekly economy, funding and market, turbo time and the battle hand-back.
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/saturate.h"
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/projectile.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_release.h"
#include "game/state/city/vehicle_schedule.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_hooks.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equipmentset.h"
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace Vantorel
{

namespace
{

// The weekly economy works on this fixed key, whatever current_city points to at the time.
const UString humanCityId = "CITYMAP_HUMAN";

// Compares ids alone, so a reference naming a city that is no longer in the map simply fails to
// match.
bool inCity(const StateRef<City> &ref, const UString &cityId) { return ref.id == cityId; }

// Settled vehicles are skipped only when the step is the vehicle's own (a replaced one may do
// anything) and skipping is on.
bool schedulesVehicles(const GameState &state)
{
	// Taken once, on the first call, and kept for the life of the program. Later calls compare the
	// hook now in force with that first value.
	static const auto ownStep = defaultGameStateHooks().vehicleUpdate;
	return state.skipSettledVehicles && gameStateHooks().vehicleUpdate == ownStep;
}

} // namespace

// Outside a battle the order is: city, organisations, vehicles, agents, clean-up, clock, period
// hooks, clean-up. Several steps lean on it: the period hooks read flags that addTicks raises, and
// both clean-ups run outside the walks over the maps they erase from.
void GameState::update(unsigned int ticks)
{
	auto &hooks = gameStateHooks();
	if (current_battle)
	{
		// While a battle runs only the battle moves; the city's clock flags are never acted on
		// and the hand-back replaces the clock.
		if (hooks.battleUpdate)
			runGuarded("Battle update", "current battle",
			           [&] { hooks.battleUpdate(*this, *current_battle, ticks); });
		gameTime.addTicks(ticks);
		return;
	}
	// A non-zero stored time is the sign that a battle has ended and its hand-back is still due.
	// updateAfterBattle sets it to zero, so the hand-back runs once.
	if (gameTimeBeforeBattle.getTicks() != 0)
		updateAfterBattle();

	// A copy, not a reference: if a hook changes current_city during the tick, the organisation,
	// vehicle and agent steps still filter by the city the tick began with.
	const UString cityId = current_city.id;
	if (auto city = cities.findObject(cityId); city && hooks.cityUpdate)
		runGuarded("City update", cityId, [&] { hooks.cityUpdate(*this, *city, ticks); });

	// The rescue scan below looks at the awake vehicles only: a downed vehicle never sleeps.
	const bool scheduled = schedulesVehicles(*this);
	if (scheduled)
		VehicleSchedule::of(*this);
	else
		VehicleSchedule::reset(*this);

	if (hooks.organisationUpdate)
	{
		// Made once per tick and handed to each organisation in turn, so the vehicles are not
		// scanned again for every organisation.
		Organisation::RescueScan scan = Organisation::scanForRescue(*this);
		for (auto &idOrganisationEntry : organisations)
		{
			// The key and value are named by hand because a lambda cannot capture a structured
			// binding before C++20. The same form recurs wherever a guarded lambda uses them.
			const auto &id = idOrganisationEntry.first;
			auto &organisation = idOrganisationEntry.second;
			if (organisation)
				runGuarded("Organisation update", id,
				           [&] { hooks.organisationUpdate(*this, *organisation, scan); });
		}
	}

	// Both walks below share this step, so a vehicle behaves the same whether or not settled ones
	// are skipped. The chase check comes first, so the vehicle's own update already sees the new
	// orders.
	const auto stepVehicle = [&](const UString &id, Vehicle &vehicle) {
		runGuarded("Vehicle update", id, [&] {
			// A chase whose target is gone or has left the city is given up: home it goes.
			if (!vehicle.missions.empty() &&
			    vehicle.missions.back().type == VehicleMission::MissionType::AttackVehicle)
			{
				// Only the last mission in the list is examined. This reference points into the
				// mission list, so it must not be read after vehicleReturnHome, which may change
				// that list.
				const auto &target = vehicle.missions.back().targetVehicle;
				auto targetVehicle = vehicles.findObject(target.id);
				if ((!targetVehicle || !inCity(targetVehicle->city, cityId)) && hooks.vehicleReturnHome)
					hooks.vehicleReturnHome(*this, vehicle);
			}
			if (hooks.vehicleUpdate)
				hooks.vehicleUpdate(*this, vehicle, ticks);
		});
	};
	if (!scheduled)
	{
		for (auto &[id, vehicle] : vehicles)
		{
			if (vehicle && inCity(vehicle->city, cityId))
				stepVehicle(id, *vehicle);
		}
	}
	else
	{
		// The awake vehicles in key order, as the walk over every vehicle would step them; one
		// woken or made on the way is stepped in this pass when its key is still ahead.
		VehicleSchedule::of(*this);
		// A second owner: if a step resets the state's schedule, the object being walked here
		// stays alive until the pass ends.
		const sp<VehicleSchedule> held = vehicleSchedule;
		auto &schedule = *held;
		schedule.beginPass(ticks);
		for (auto it = schedule.awake.begin(); it != schedule.awake.end();)
		{
			// Held by value so the vehicle outlives its own step, even if that step drops it from
			// a map.
			const sp<Vehicle> vehicle = it->second;
			schedule.cursor = it->first;
			if (vehicle && inCity(vehicle->city, cityId))
				stepVehicle(it->first, *vehicle);
			// A differing count means vehicles were added or removed during the step. Gathering
			// before the next iterator is taken lets a newcomer with a later key join this pass.
			if (schedule.gathered != vehicles.size())
				schedule.gather(*this);
			// Taken after the step, not before it. If stepping "B" wakes "C" while "D" is already
			// awake, next is "C"; a woken "A" lies behind the cursor and waits for the next tick.
			const auto next = std::next(it);
			// An empty entry is dropped without asking settle, which needs a vehicle. Erasing
			// comes after next is taken, since it invalidates the current iterator.
			if (!vehicle || schedule.settle(*this, it->first, *vehicle))
				schedule.awake.erase(it);
			it = next;
		}
		schedule.endPass();
	}

	if (hooks.agentUpdate)
	{
		for (auto &idAgentEntry : agents)
		{
			const auto &id = idAgentEntry.first;
			auto &agent = idAgentEntry.second;
			if (agent && inCity(agent->city, cityId))
				runGuarded("Agent update", id, [&] { hooks.agentUpdate(*this, *agent, ticks); });
		}
	}

	// Whatever died during the steps is removed before the clock moves, so the period hooks do not
	// meet it. The call at the end removes what those hooks have marked.
	cleanUp();
	gameTime.addTicks(ticks);
	// The comparison is strict: with nextInvasion at 1000 the invasion is first due at tick 1001,
	// not at 1000.
	if (nextInvasion < gameTime.getTicks())
		runGuarded("Invasion", "CITYMAP_ALIEN", [&] { invasion(); });
	// Each hook runs at most once per call, however many periods the ticks span. A turbo step
	// covering many seconds still gives one end of second. Shorter periods come first, so the
	// day's work sees the hour's results.
	if (gameTime.isSecondPassed())
		updateEndOfSecond();
	if (gameTime.isFiveMinutesPassed())
		updateEndOfFiveMinutes();
	if (gameTime.isHourPassed())
		updateEndOfHour();
	if (gameTime.isDayPassed())
		updateEndOfDay();
	if (gameTime.isWeekPassed())
		updateEndOfWeek(false);
	// Without this the flags just acted on would still stand at the next tick and the same period
	// hooks would run again.
	gameTime.clearFlags();
	cleanUp();
}

// Dying vehicles and agents are only noted by id elsewhere and erased here, so that no walk over
// the maps loses the element it stands on. An id noted twice does no harm: the second lookup finds
// nothing and the erase removes nothing.
void GameState::cleanUp()
{
	if (!vehiclesDeathNote.empty())
	{
		for (const auto &id : vehiclesDeathNote)
		{
			// The vehicle's equipment points back at it: the clean-up breaks that cycle first.
			if (auto it = vehicles.find(id); it != vehicles.end())
			{
				// The schedule needs the vehicle's address as well as its id, so this must happen
				// before the map entry is erased.
				if (vehicleSchedule)
					vehicleSchedule->forget(id, it->second.get());
				if (it->second)
					releaseVehicle(*this, *it->second);
			}
			vehicles.erase(id);
			for (auto &[cityId, city] : cities)
			{
				if (!city)
					continue;
				// Matched by id because the vehicle is already gone from the map and the reference
				// can no longer be resolved.
				city->cityViewSelectedOwnedVehicles.remove_if([&](const StateRef<Vehicle> &v) { return v.id == id; });
				city->cityViewSelectedOtherVehicles.remove_if([&](const StateRef<Vehicle> &v) { return v.id == id; });
			}
		}
		vehiclesDeathNote.clear();
	}
	if (!agentsDeathNote.empty())
	{
		for (const auto &id : agentsDeathNote)
		{
			// Each carried item holds its agent: the clean-up breaks that cycle before the agent goes.
			if (auto it = agents.find(id); it != agents.end() && it->second)
				it->second->destroy();
			agents.erase(id);
			for (auto &[cityId, city] : cities)
			{
				if (!city)
					continue;
				const auto named = [&](const StateRef<Agent> &a) { return a.id == id; };
				city->cityViewSelectedBios.remove_if(named);
				city->cityViewSelectedPhysics.remove_if(named);
				city->cityViewSelectedEngineers.remove_if(named);
			}
		}
		agentsDeathNote.clear();
	}
}

void GameState::storeTimeBeforeBattle()
{
	// This copy is what update later tests for a pending hand-back. Clearing the event alongside
	// it means a battle that reports no outcome queues no event from the battle before it.
	gameTimeBeforeBattle = GameClock(gameTime.getTicks());
	eventFromBattle = GameEventType::None;
}

void GameState::updateAfterBattle()
{
	// The battle may have taken vehicles away or brought them back.
	VehicleSchedule::reset(*this);
	// The ticks run during the battle are thrown away: with 5000 stored and 300 played, the city
	// resumes at 5000. The stored time must be read here before the next line sets it to zero.
	gameTime = GameClock(gameTimeBeforeBattle.getTicks());
	gameTimeBeforeBattle = GameClock(0);
	switch (eventFromBattle)
	{
		case GameEventType::MissionCompletedBase:
		{
			// Stays an empty reference when the battle's building is no longer known; the event is
			// queued all the same.
			StateRef<Base> base;
			if (auto building = buildings.findObject(missionLocationBattleBuilding.id))
				base = building->base;
			queueEvent(std::make_unique<GameBaseEvent>(eventFromBattle, base, StateRef<Organisation>{}, false));
			break;
		}
		case GameEventType::BaseDestroyed:
		{
			// This placeholder position goes out with the event when the building cannot be found.
			Vec3<int> location{-1, -1, -1};
			if (auto building = buildings.findObject(missionLocationBattleBuilding.id))
				location = building->crewQuarters;
			queueEvent(std::make_unique<GameSomethingDiedEvent>(eventFromBattle, eventFromBattleText, "bySomeone",
			                                                     location));
			break;
		}
		case GameEventType::MissionCompletedBuildingRaid:
		case GameEventType::MissionCompletedBuildingNormal:
			queueEvent(std::make_unique<GameBuildingEvent>(eventFromBattle, missionLocationBattleBuilding));
			break;
		case GameEventType::MissionCompletedVehicle:
		case GameEventType::MissionCompletedBuildingAlien:
		case GameEventType::GameWon:
		case GameEventType::GameLost:
			queueEvent(std::make_unique<GameEvent>(eventFromBattle));
			break;
		default:
			break;
	}
}

void GameState::updateEndOfSecond()
{
	auto &hooks = gameStateHooks();
	const UString cityId = current_city.id;
	// Buildings are reached through the current city's own list, while vehicles and agents are
	// kept in state-wide maps and filtered by city below.
	if (auto city = cities.findObject(cityId); city && hooks.buildingCargo)
	{
		for (const auto &ref : city->buildings)
		{
			if (auto building = buildings.findObject(ref.id))
				runGuarded("Building cargo", ref.id, [&] { hooks.buildingCargo(*this, *building); });
		}
	}
	if (hooks.vehicleEachSecond)
	{
		for (auto &idVehicleEntry : vehicles)
		{
			const auto &id = idVehicleEntry.first;
			auto &vehicle = idVehicleEntry.second;
			if (!vehicle || !inCity(vehicle->city, cityId))
				continue;
			runGuarded("Vehicle second", id, [&] { hooks.vehicleEachSecond(*this, *vehicle); });
			// Whatever gives a vehicle something to do wakes it; one found changed here was not.
			if (vehicle->sleepingEffect != Vehicle::StepEffect::Busy &&
			    vehicle->getStepEffect(*this) != vehicle->sleepingEffect)
			{
				// The effect recorded when the vehicle fell asleep no longer matches what a step
				// would do now. Without the wake it would go on being skipped in spite of its new
				// state.
				LogWarning("Vehicle {0} changed while the tick skipped it", id);
				vehicle->wake();
			}
		}
	}
	if (hooks.agentEachSecond)
	{
		for (auto &idAgentEntry : agents)
		{
			const auto &id = idAgentEntry.first;
			auto &agent = idAgentEntry.second;
			if (agent && inCity(agent->city, cityId))
				runGuarded("Agent second", id, [&] { hooks.agentEachSecond(*this, *agent); });
		}
	}
}

void GameState::updateEndOfFiveMinutes()
{
	auto &hooks = gameStateHooks();
	// At most one take-over every five minutes.
	if (hooks.organisationTakeOver)
	{
		for (auto &idOrganisationEntry : organisations)
		{
			const auto &id = idOrganisationEntry.first;
			auto &organisation = idOrganisationEntry.second;
			// Organisations already taken over are passed by, so the break below can only react to
			// a take-over made in this very call.
			if (!organisation || organisation->takenOver)
				continue;
			runGuarded("Organisation take-over", id,
			           [&] { hooks.organisationTakeOver(*this, *organisation, GameClock::TICKS_PER_FIVE_MINUTES); });
			if (organisation->takenOver)
				break;
		}
	}

	// Both the reload and the detection pass need the current city, so neither runs without one;
	// the take-over pass above does not depend on it.
	auto city = cities.findObject(current_city.id);
	if (!city)
		return;
	// Player craft parked at a base rearm and refuel from its stores.
	for (const auto &ref : city->buildings)
	{
		auto building = buildings.findObject(ref.id);
		// Only a building that the player owns and that names a base has stores to draw on.
		if (!building || building->owner.id != player.id || building->base.id.empty())
			continue;
		auto base = player_bases.findObject(building->base.id);
		if (!base)
			continue;
		for (auto it = building->currentVehicles.begin(); it != building->currentVehicles.end();)
		{
			auto vehicle = vehicles.findObject(it->id);
			if (!vehicle)
			{
				LogWarning("{0} not found, but removal was successful..", it->id);
				it = building->currentVehicles.erase(it);
				continue;
			}
			// The id is copied and the iterator moved on before the reload runs, so nothing in the
			// guarded step reads the list entry again.
			const UString vehicleId = it->id;
			++it;
			if (!hooks.vehicleEquipmentReload || vehicle->owner.id != player.id)
				continue;
			runGuarded("Vehicle reload", vehicleId, [&] {
				for (const auto &equipment : vehicle->equipment)
				{
					if (!equipment || !equipment->type)
						continue;
					const auto slot = equipment->type->type;
					if (slot != EquipmentSlotType::VehicleWeapon && slot != EquipmentSlotType::VehicleEngine)
						continue;
					// One event is queued for each item that took supplies, not one per vehicle:
					// two reloaded weapons and a filled engine give two rearmed events and one
					// refuelled event.
					if (hooks.vehicleEquipmentReload(*this, *equipment, *base))
						queueEvent(std::make_unique<GameVehicleEvent>(slot == EquipmentSlotType::VehicleWeapon
						                                                  ? GameEventType::VehicleRearmed
						                                                  : GameEventType::VehicleRefuelled,
						                                              StateRef<Vehicle>(this, vehicleId)));
				}
			});
		}
	}
	// At most one building starts a detection time-out every five minutes.
	if (hooks.buildingDetection)
	{
		for (const auto &ref : city->buildings)
		{
			auto building = buildings.findObject(ref.id);
			if (!building)
				continue;
			// Only a change from zero to non-zero ends the walk. A building that goes from 600 to
			// 300 was already timing out, so the search carries on past it.
			const unsigned int before = building->ticksDetectionTimeOut;
			runGuarded("Building detection", ref.id,
			           [&] { hooks.buildingDetection(*this, *building, GameClock::TICKS_PER_FIVE_MINUTES); });
			if (before == 0 && building->ticksDetectionTimeOut != 0)
				break;
		}
	}
}

void GameState::updateEndOfHour()
{
	auto &hooks = gameStateHooks();
	// Unlike the per-tick and per-second steps, the hourly agent hook is not limited to the
	// current city.
	if (hooks.agentHourly)
	{
		for (auto &idAgentEntry : agents)
		{
			const auto &id = idAgentEntry.first;
			auto &agent = idAgentEntry.second;
			if (agent)
				runGuarded("Agent hourly", id, [&] { hooks.agentHourly(*this, *agent); });
		}
	}
	if (hooks.labUpdate)
	{
		// The labs are handed the state as a shared owner; a state no shared pointer owns has none.
		auto self = weak_from_this().lock();
		// lock gives null where shared_from_this would throw. The error is logged only when there
		// are labs to miss their hour; a state without labs passes silently.
		if (!self)
		{
			if (!research.labs.empty())
				LogError("Hourly lab update skipped: the game state is not shared");
		}
		else
		{
			for (auto &idLabEntry : research.labs)
			{
				const auto &id = idLabEntry.first;
				auto &lab = idLabEntry.second;
				if (lab)
					runGuarded("Lab update", id, [&] {
						hooks.labUpdate(static_cast<unsigned int>(GameClock::TICKS_PER_HOUR), StateRef<Lab>(this, id),
						                self);
					});
			}
		}
	}
	if (hooks.cityHourly)
	{
		for (auto &idCityEntry : cities)
		{
			const auto &id = idCityEntry.first;
			auto &city = idCityEntry.second;
			if (city)
				runGuarded("City hourly", id, [&] { hooks.cityHourly(*this, *city); });
		}
	}
	if (hooks.organisationInfiltration)
	{
		for (auto &idOrganisationEntry : organisations)
		{
			const auto &id = idOrganisationEntry.first;
			auto &organisation = idOrganisationEntry.second;
			if (organisation)
				runGuarded("Organisation hourly", id, [&] { hooks.organisationInfiltration(*this, *organisation); });
		}
	}
}

void GameState::updateEndOfDay()
{
	auto &hooks = gameStateHooks();
	for (auto &[id, base] : player_bases)
	{
		if (!base)
			continue;
		for (const auto &facility : base->facilities)
		{
			// A facility at zero is finished and must not be counted down again, or it would go
			// below zero. One with buildTime 3 reports completion at the end of the third day, and
			// only then.
			if (!facility || facility->buildTime <= 0)
				continue;
			if (--facility->buildTime == 0)
				queueEvent(std::make_unique<GameFacilityEvent>(GameEventType::FacilityCompleted, base, facility));
		}
	}

	for (auto &idOrganisationEntry : organisations)
	{
		const auto &id = idOrganisationEntry.first;
		auto &organisation = idOrganisationEntry.second;
		if (!organisation)
			continue;
		// The vehicle park, the hirable agents and the infiltration record are handled for every
		// organisation. A return inside this lambda ends the work for this organisation only; the
		// loop goes on.
		runGuarded("Organisation daily", id, [&] {
			if (hooks.organisationVehiclePark)
				hooks.organisationVehiclePark(*this, *organisation);
			if (hooks.organisationHirableAgents)
				hooks.organisationHirableAgents(*this, *organisation);
			if (hooks.organisationRecordInfiltration)
				hooks.organisationRecordInfiltration(*this, *organisation);
			const float drift = organisation->computeDailyRelation(player);
			// Organisations that do not start diplomacy leave here, so they neither ask for bribes
			// nor reach the daily raids below.
			if (!organisation->initiatesDiplomacy)
				return;
			if (drift < -15.0f && !organisation->takenOver && organisation->getRelationTo(player) < 25.0f)
			{
				// With rolls from 0 to 100, difficulty 0 asks for a bribe on 11 or more, and
				// difficulty 4 only on 51 or more. The number is drawn only once the conditions
				// above hold, so other organisations do not advance the generator here.
				const uint32_t roll = randomBelow(rng, 101);
				if (static_cast<int64_t>(roll) > (static_cast<int64_t>(difficulty) + 1) * 10)
					queueEvent(std::make_unique<GameOrganisationEvent>(GameEventType::OrganisationRequestBribe,
					                                                   StateRef<Organisation>(this, id)));
			}
			if (hooks.organisationDailyRaids)
				hooks.organisationDailyRaids(*this, *organisation, current_city);
		});
	}

	if (hooks.agentDaily)
	{
		for (auto &idAgentEntry : agents)
		{
			const auto &id = idAgentEntry.first;
			auto &agent = idAgentEntry.second;
			if (agent)
				runGuarded("Agent daily", id, [&] { hooks.agentDaily(*this, *agent); });
		}
	}
	if (hooks.cityDaily)
	{
		for (auto &idCityEntry : cities)
		{
			const auto &id = idCityEntry.first;
			auto &city = idCityEntry.second;
			if (city)
				runGuarded("City daily", id, [&] { hooks.cityDaily(*this, *city); });
		}
	}
	// Monday brings the weekly report instead.
	if (gameTime.getMonthDay() != gameTime.getFirstDayOfWeekDay())
		queueEvent(std::make_unique<GameEvent>(GameEventType::DailyReport));
}

// The economy must come before the funding, because it fills the government balance that the
// funding draws on. skipFunding leaves out what follows its check, the rise in tech levels and the
// weekly city hook; the five steps above the check run either way.
void GameState::updateEndOfWeek(bool skipFunding)
{
	runGuarded("Human city economy", humanCityId, [&] { updateHumanCityEconomy(); });
	runGuarded("UFO growth", "CITYMAP_ALIEN", [&] { updateUfoGrowth(); });
	runGuarded("Item market", "economy", [&] { updateItemMarket(); });
	queueEvent(std::make_unique<GameEvent>(GameEventType::WeeklyReport));
	runGuarded("Weekly funding", player.id, [&] { updateWeeklyFunding(); });
	if (skipFunding)
		return;

	// The cap is the highest min_score among the human equipment sets, or 1 when there are none.
	int maxLevel = 1;
	for (const auto &[id, set] : equipment_sets)
	{
		if (set && set->type == EquipmentSet::Type::Human)
			maxLevel = std::max(maxLevel, set->min_score);
	}
	for (auto &[id, organisation] : organisations)
	{
		if (!organisation || id == player.id || id == aliens.id || id == civilian.id)
			continue;
		// One level a week up to the cap: with a cap of 8, level 7 becomes 8 and level 8 stays. A
		// level already above the cap is brought down to it.
		organisation->tech_level = std::min(maxLevel, organisation->tech_level + 1);
	}
	auto &hooks = gameStateHooks();
	if (hooks.cityWeekly)
	{
		for (auto &idCityEntry : cities)
		{
			const auto &id = idCityEntry.first;
			auto &city = idCityEntry.second;
			if (city)
				runGuarded("City weekly", id, [&] { hooks.cityWeekly(*this, *city); });
		}
	}
}

void GameState::updateHumanCityEconomy()
{
	// Sums and products of data and save figures are made in 64 bits and held to the int range
	// where they are stored.
	auto &city = cities[humanCityId];
	// The indexing above inserts an empty entry when the key is missing, so a city is made here
	// before anything reads through the pointer.
	if (!city)
		city = std::make_shared<City>();
	// Reset before the loop below adds building income, so that the government's figure covers
	// this week alone.
	if (auto gov = organisations.findObject(government.id))
		gov->income = 0;
	int64_t working = 0;
	int64_t wageSum = 0;

	for (auto &[id, organisation] : organisations)
	{
		if (!organisation || id == player.id || id == aliens.id)
			continue;
		int64_t income = organisation->income;
		for (const auto &ref : organisation->buildings)
		{
			auto building = buildings.findObject(ref.id);
			if (!building)
				continue;
			// Raised to zero before it is used, so that a negative wage cannot reduce the wage sum
			// and the average taken from it.
			if (building->currentWage < 0)
				building->currentWage = 0;
			income += building->calculateIncome();
			working += building->currentWorkforce;
			wageSum += static_cast<int64_t>(building->currentWage) * building->currentWorkforce;
		}
		organisation->income = saturatedInt(income);
		organisation->balance = saturatedInt(int64_t{organisation->balance} + organisation->income);
	}
	city->populationWorking = saturatedInt(working);
	// The average is weighted by headcount: 100 people at 50 and 300 at 30 give 14000 / 400 = 35.
	// With nobody at work it is 1, which avoids a division by zero.
	city->averageWage = working == 0 ? 1 : saturatedInt(wageSum / working);
	// A tenth of all wages goes to the government, 1400 on a wage sum of 14000. It is added to the
	// balance only and does not show in the income.
	if (auto gov = organisations.findObject(government.id))
		gov->balance = saturatedInt(int64_t{gov->balance} + wageSum / 10);

	// Resolved once for the three passes below. The order matters when hiring, because an earlier
	// building draws on the unemployed first.
	std::vector<sp<Building>> cityBuildings;
	for (const auto &ref : city->buildings)
	{
		if (auto building = buildings.findObject(ref.id))
			cityBuildings.push_back(building);
	}
	// A positive count hires and a negative one lays off. Both totals move together, so people
	// change sides without being created or lost, short of the int limits.
	const auto moveWorkers = [&](int64_t count) {
		city->populationWorking = saturatedInt(int64_t{city->populationWorking} + count);
		city->populationUnemployed = saturatedInt(int64_t{city->populationUnemployed} - count);
	};

	// Lay-offs where the wage is below the going rate.
	const int64_t floorWage = std::max(city->averageWage, 30);
	for (auto &building : cityBuildings)
	{
		if (building->currentWage >= floorWage)
			continue;
		const int64_t oldWorkforce = building->currentWorkforce;
		// Staff shrinks in proportion to the shortfall. With a floor of 35, a building paying 20
		// keeps 100 * 20 / 35 = 57 of 100 workers and 43 become unemployed. The floor is at least
		// 30, so the divisor is never zero.
		const int64_t newWorkforce = oldWorkforce * building->currentWage / floorWage;
		moveWorkers(newWorkforce - oldWorkforce);
		building->currentWorkforce = saturatedInt(newWorkforce);
	}

	// Hiring: the best payers first, the bar lowered each pass.
	int64_t bar = int64_t{city->averageWage} * 12 / 10;
	// With an average wage of 50 the bar runs 60, 55, 50, 45, 40, and a building must pay more
	// than the bar to hire in that pass. Below an average of 10 the step rounds to zero and the
	// bar stays put. Hiring stops early once nobody is unemployed.
	for (int pass = 0; pass < 5 && city->populationUnemployed > 0; ++pass)
	{
		for (auto &building : cityBuildings)
		{
			if (building->currentWage <= bar)
				continue;
			int64_t offer = city->populationUnemployed;
			const int64_t salary = city->civilianSalary;
			const int64_t wage = building->currentWage;
			if (wage < salary * 30 / 100)
				offer = 0;
			else if (wage < salary * 75 / 100)
			{
				// The reductions build on one another. With 1000 unemployed and a civilian salary
				// of 100, a wage of 80 draws all 1000, 50 draws 500 / 10 = 50, 40 draws 400 / 10 /
				// 20 = 2, and 25 draws none.
				offer = offer * std::min<int64_t>(wage, 100) / 100;
				if (wage < salary * 60 / 100)
					offer /= 10;
				if (wage < salary * 45 / 100)
					offer /= 20;
			}
			// Limited to the free places. When a building holds more than its maximum the result
			// is negative, for example -20 at 120 of 100, and the surplus goes back to the
			// unemployed; that is why the test below is for non-zero, not positive.
			offer = std::min<int64_t>(offer, int64_t{building->maximumWorkforce} - building->currentWorkforce);
			if (offer != 0)
			{
				building->currentWorkforce = saturatedInt(int64_t{building->currentWorkforce} + offer);
				moveWorkers(offer);
			}
		}
		bar -= city->averageWage / 10;
	}

	// Wages follow the demand for labour, never above what the building earns per head.
	for (auto &building : cityBuildings)
	{
		// A building without places has no demand to measure, and the maximum is a divisor further
		// down.
		if (building->maximumWorkforce == 0)
			continue;
		double wage = building->currentWage;
		const int64_t current = building->currentWorkforce;
		const int64_t maximum = building->maximumWorkforce;
		// With 200 places, 100 filled is under 120, so a wage of 50 rises to 60. From 90 percent
		// up to just short of full the wage stands still, and a full house lowers it by 5 percent.
		if (current < maximum * 60 / 100)
			wage *= 1.2;
		else if (current < maximum * 80 / 100)
			wage *= 1.1;
		else if (current < maximum * 90 / 100)
			wage *= 1.05;
		else if (current == maximum)
			wage *= 0.95;
		// Income per head less each place's share of the upkeep: 70 - 2000 / 200 = 60. The cap can
		// fall below zero, and the negative wage stored then is raised to zero at the start of the
		// next weekly run for buildings on an organisation's list.
		const double cap = static_cast<double>(int64_t{building->incomePerCapita} - building->maintenanceCosts / maximum);
		building->currentWage = saturatedInt(std::min(wage, cap));
	}
}

// Gives a divisor, not a percentage; 0 means that no rule matched. The last match wins, so the
// order of the rules counts: with 100 giving 10 followed by 500 giving 5, a score of 600 matches
// both and returns 5. Thresholds of zero or less match scores below them.
int GameState::getRating(int64_t score) const
{
	int rating = 0;
	for (const auto &[threshold, divisor] : weekly_rating_rules)
	{
		const bool matches = threshold > 0 ? score > threshold : score < threshold;
		if (matches)
			rating = divisor;
	}
	return rating;
}

int GameState::getWeeklyRating() const { return getRating(weekScore.getTotal()); }

void GameState::updateWeeklyFunding()
{
	auto playerOrg = organisations.findObject(player.id);
	auto gov = organisations.findObject(government.id);
	if (!playerOrg)
	{
		LogError("Weekly funding: no player organisation \"{0}\"", player.id);
		return;
	}
	if (!fundingTerminated)
	{
		const bool hostile = gov && gov->isRelatedTo(player) == Organisation::Relation::Hostile;
		// Exactly -2400 still keeps the funding. Once the flag is set this block is passed over in
		// later weeks, but salaries and running costs below are charged all the same.
		if (hostile || totalScore.getTotal() < -2400)
		{
			fundingTerminated = true;
			playerOrg->income = 0;
		}
		else
		{
			// Noted before the rating alters the income, so it holds this week's figure and not
			// the next one.
			previousWeekIncome = playerOrg->income;
			int64_t paid = playerOrg->income;
			// The government gives at most half of what it has: with a balance of 60000, an income
			// of 50000 is paid as 30000. A government in debt pays nothing. If there is no
			// government, the full income is paid and nobody is charged.
			if (gov && gov->balance / 2 < paid)
				paid = std::max(0, gov->balance / 2);
			playerOrg->balance = saturatedInt(int64_t{playerOrg->balance} + paid);
			if (gov)
				gov->balance = saturatedInt(int64_t{gov->balance} - paid);
			// The rating is applied after the payment, so it shapes next week's income. From
			// 50000, a divisor of 10 gives 55000 and one of -4 gives 37500. The zero check also
			// guards the division.
			const int d = getWeeklyRating();
			if (d != 0)
				playerOrg->income = saturatedInt(int64_t{playerOrg->income} + int64_t{playerOrg->income} / d);
		}
	}

	int64_t salaries = 0;
	for (const auto &[id, agent] : agents)
	{
		if (!agent || agent->owner.id != player.id)
			continue;
		auto type = agent_types.findObject(agent->type.id);
		if (!type)
			continue;
		// A role missing from the salary table costs nothing.
		if (auto it = agent_salary.find(type->role); it != agent_salary.end())
			salaries += it->second;
	}
	int64_t runningCosts = 0;
	for (const auto &[id, base] : player_bases)
	{
		if (!base)
			continue;
		for (const auto &facility : base->facilities)
		{
			if (facility && facility->type)
				runningCosts += facility->type->weeklyCost;
		}
	}
	// The costs are taken whether or not the balance covers them, so the player can end the week
	// in debt. The 64-bit operands widen the whole sum before it is held to the int range.
	playerOrg->balance = saturatedInt(playerOrg->balance - salaries - runningCosts);
}

namespace
{

// A template because the four item maps hold different types that share only a manufacturer. Items
// without an economy entry are not traded and are left out.
template <typename Map>
void marketPass(GameState &state, const Map &items, std::vector<UString> &newlyAvailable)
{
	for (const auto &[id, item] : items)
	{
		auto entry = state.economy.find(id);
		if (!item || entry == state.economy.end())
			continue;
		const bool ownManufacture = item->manufacturer.id == state.player.id;
		if (entry->second.weeklyUpdate(state, ownManufacture))
			newlyAvailable.push_back(id);
	}
}

} // namespace

void GameState::updateItemMarket()
{
	std::vector<UString> newlyAvailable;
	marketPass(*this, vehicle_types, newlyAvailable);
	marketPass(*this, vehicle_equipment, newlyAvailable);
	marketPass(*this, vehicle_ammo, newlyAvailable);
	marketPass(*this, agent_equipment, newlyAvailable);
	if (newlyAvailable.empty())
		return;
	LogInfo("New items available this week:");
	for (const auto &id : newlyAvailable)
		LogInfo("  {0}", id);
}

// Refuses while anything in the current city is fighting or about to: projectiles in flight, a
// hostile armed craft on the map, or a vehicle with an attack mission.
bool GameState::canTurbo() const
{
	auto city = cities.findObject(current_city.id);
	if (city && !city->projectiles.empty())
		return false;
	for (const auto &[id, vehicle] : vehicles)
	{
		// A vehicle without a tile object is not out on the map and cannot hold up turbo time,
		// whatever its missions.
		if (!vehicle || vehicle->health <= 0 || !inCity(vehicle->city, current_city.id) || !vehicle->tileObject)
			continue;
		auto type = vehicle_types.findObject(vehicle->type.id);
		// A crashed hostile craft does not block by itself, but its missions are still checked
		// below, as are those of peaceful vehicle types.
		if (type && type->aggressiveness > 0 && !vehicle->crashed)
		{
			auto owner = organisations.findObject(vehicle->owner.id);
			if (owner && owner->isRelatedTo(player) == Organisation::Relation::Hostile)
				return false;
		}
		for (const auto &mission : vehicle->missions)
		{
			if (mission.type == VehicleMission::MissionType::AttackVehicle ||
			    mission.type == VehicleMission::MissionType::AttackBuilding)
				return false;
		}
	}
	return true;
}

void GameState::updateTurbo()
{
	if (!canTurbo())
		LogError("Called when canTurbo() is false");
	// Runs up to the next five-minute boundary. If the period were 1000 ticks, time 2300 would
	// give 700; on a boundary the step is a full period, never zero.
	const uint64_t step =
	    GameClock::TICKS_PER_FIVE_MINUTES - gameTime.getTicks() % GameClock::TICKS_PER_FIVE_MINUTES;
	update(static_cast<unsigned int>(step));
	// Peaceful traffic gets a little extra way so that it does not move in lock-step.
	auto &hooks = gameStateHooks();
	if (!hooks.vehicleUpdate)
		return;
	// Walks every vehicle rather than the awake list, so sleeping ones get the extra way too.
	// Anything marked as dead here stays in the maps until the next update cleans up.
	for (auto &idVehicleEntry : vehicles)
	{
		const auto &id = idVehicleEntry.first;
		auto &vehicle = idVehicleEntry.second;
		if (!vehicle || !inCity(vehicle->city, current_city.id))
			continue;
		auto type = vehicle_types.findObject(vehicle->type.id);
		if (type && type->aggressiveness > 0)
			continue;
		// Drawn anew for each vehicle, from 0 to 2879 ticks, which is what spreads them apart. The
		// game clock does not advance for it.
		const auto extra = randBoundsExclusive<int32_t>(rng, 0, 2880);
		runGuarded("Vehicle update", id,
		           [&] { hooks.vehicleUpdate(*this, *vehicle, static_cast<unsigned int>(extra)); });
	}
}

} // namespace Vantorel
