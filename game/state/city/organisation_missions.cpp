/*
 * Runs the vehicle side of an organisation's tick: raids and recurring missions that have come
 * due, then recoveries of downed vehicles. updateAll scans the vehicles once and passes that scan
 * through each organisation's update, which runs the due missions, scans again if any ran, and
 * gives its idle rescuers to sendRescuers. The update without a scan walks the vehicles itself and
 * ends in the same sendRescuers. Random choices draw from state.rng, so adding, dropping or
 * reordering a draw changes every later result of the game.
 */
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/organisation_detail.h"
#include "game/state/city/scenery.h"
#include "game/state/city/scenery_parts.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_schedule.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gameevent.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Vantorel
{

namespace
{

// Ticks a vehicle waits at another organisation's building before it returns: ten seconds.
constexpr unsigned int visitSnoozeTicks = 1440;

// One building's vehicles of a kind, in the building's vehicle order.
struct VehicleGroup
{
	StateRef<Building> building;
	std::vector<StateRef<Vehicle>> vehicles;
};

} // namespace

bool OrganisationDetail::hasLandingPad(const Building &building)
{
	const auto city = building.city.getSp();
	if (!city || !city->map)
		return false;
	for (const auto &position : building.landingPadLocations)
	{
		for (const auto &part : SceneryParts::partsAt(*city->map, position))
		{
			// One living pad part is enough: a building that has lost some of its pads stays
			// usable until the last one is gone.
			if (part->isAlive() && part->type && part->type->isLandingPad)
				return true;
		}
	}
	return false;
}

void Organisation::RecurringMission::execute(GameState &state, StateRef<City> city, StateRef<Organisation> owner)
{
	auto &p = pattern;
	// `p` refers to the stored pattern, so the swap lasts and the Error is not repeated on the
	// next run. The distribution below needs its lower bound first.
	if (p.maxIntervalRepeat < p.minIntervalRepeat)
	{
		LogError("Recurring mission of {0}: interval bounds {1} > {2}; swapped", owner.id, p.minIntervalRepeat,
		         p.maxIntervalRepeat);
		std::swap(p.minIntervalRepeat, p.maxIntervalRepeat);
	}
	const uint64_t now = state.gameTime.getTicks();
	const uint64_t interval = p.minIntervalRepeat == p.maxIntervalRepeat
	                              ? p.minIntervalRepeat
	                              : UniformIntDistribution<uint64_t>(p.minIntervalRepeat, p.maxIntervalRepeat)(state.rng);
	// Set before any of the early returns, so a run that finds nothing to send waits a whole
	// interval instead of trying again on the next tick. With now = 1000 and bounds 200 and 500
	// the next run falls between 1200 and 1500; equal bounds take no draw.
	time = now + interval;
	if (p.maxAmount < p.minAmount)
	{
		LogError("Recurring mission of {0}: amount bounds {1} > {2}; swapped", owner.id, p.minAmount, p.maxAmount);
		std::swap(p.minAmount, p.maxAmount);
	}
	// Drawn ahead of the checks, so a run that then sends nothing has still used this number. An
	// arrival ignores it; a departure uses it to choose the building but sends a single vehicle.
	const unsigned int n = randBoundsInclusive<uint32_t>(state.rng, p.minAmount, p.maxAmount);
	if (!city || !owner)
	{
		LogError("Recurring mission of \"{0}\" in \"{1}\": no such organisation or city", owner.id, city.id);
		return;
	}

	if (p.target == MissionPattern::Target::ArriveFromSpace)
	{
		if (city->spaceports.empty())
		{
			LogError("No spaceports in city!?");
			return;
		}
		const std::vector<StateRef<Building>> ports(city->spaceports.begin(), city->spaceports.end());
		std::vector<StateRef<Building>> usable;
		int waiting = 0;
		for (const auto &port : ports)
		{
			if (!port || !port->isAlive() || !OrganisationDetail::hasLandingPad(*port))
				continue;
			usable.push_back(port);
			for (const auto &vehicle : port->currentVehicles)
			{
				// The owner is not compared: other organisations' vehicles of the allowed types
				// fill the ports too and hold this arrival back.
				if (vehicle && p.allowedTypes.count(vehicle->type) != 0)
					waiting++;
			}
		}
		// The limit itself still passes: at 16, an arrival goes ahead with 16 vehicles waiting and
		// is skipped with 17.
		if (usable.empty() || waiting > arrivalLimit)
			return;
		if (p.allowedTypes.empty())
		{
			LogError("Recurring arrival of {0} allows no vehicle type", owner.id);
			return;
		}
		const StateRef<VehicleType> type = pickRandom(state.rng, p.allowedTypes);
		const Vec3<float> edge = VehicleMission::getRandomMapEdgeCoordinates(state, city);
		const auto vehicle = city->launchVehicle(state, type, owner, edge, 0.0f);
		if (!vehicle)
			return;
		const StateRef<Building> home = pickRandom(state.rng, usable);
		vehicle->homeBuilding = home;
		vehicle->setMission(state, VehicleMission::gotoBuilding(state, *vehicle, home));
		return;
	}

	// The owner's vehicles of the allowed types parked in its buildings here, by building. A
	// departure also looks in the city's spaceports: an arrival makes any usable spaceport its
	// vehicle's home, whoever owns it, and a vehicle parked in someone else's port would
	// otherwise never leave.
	std::vector<StateRef<Building>> sources(owner->buildings.begin(), owner->buildings.end());
	if (p.target == MissionPattern::Target::DepartToSpace)
	{
		for (const auto &port : city->spaceports)
		{
			// An own spaceport is already among the sources. Listed twice it would form two groups
			// and be twice as likely to be picked.
			if (std::find(sources.begin(), sources.end(), port) == sources.end())
				sources.push_back(port);
		}
	}
	std::vector<VehicleGroup> groups;
	for (const auto &building : sources)
	{
		// The owner's list covers its buildings in all cities; those elsewhere drop out here.
		if (!building || building->city != city)
			continue;
		VehicleGroup group{building, {}};
		for (const auto &vehicle : building->currentVehicles)
		{
			if (vehicle && vehicle->owner == owner && p.allowedTypes.count(vehicle->type) != 0)
				group.vehicles.push_back(vehicle);
		}
		if (!group.vehicles.empty())
			groups.push_back(std::move(group));
	}
	if (groups.empty())
		return;
	size_t most = 0;
	for (const auto &group : groups)
		most = std::max(most, group.vehicles.size());
	// The source must hold the number drawn or, if no building does, as many as the fullest one.
	// With groups of 2, 5 and 7 vehicles, n = 4 leaves the last two as candidates; n = 10 is
	// lowered to 7 and leaves the last. The fullest group always qualifies, so the pick below
	// never meets an empty list.
	const size_t wanted = n <= most ? n : most;
	// Holds pointers into `groups`, which must not grow or be reordered from here on.
	std::vector<const VehicleGroup *> candidates;
	for (const auto &group : groups)
	{
		if (group.vehicles.size() >= wanted)
			candidates.push_back(&group);
	}
	const VehicleGroup &source = *pickRandom(state.rng, candidates);

	if (p.target == MissionPattern::Target::DepartToSpace)
	{
		// There is a front vehicle even when n was 0, because buildings without a matching vehicle
		// were not made into groups.
		const auto &vehicle = source.vehicles.front();
		vehicle->setMission(state, VehicleMission::departToSpace(state, *vehicle));
		return;
	}

	std::vector<StateRef<Building>> destinations;
	const bool owned =
	    p.target == MissionPattern::Target::Owned || p.target == MissionPattern::Target::OwnedOrOther;
	const bool other =
	    p.target == MissionPattern::Target::Other || p.target == MissionPattern::Target::OwnedOrOther;
	for (const auto &building : city->buildings)
	{
		if (!building || building == source.building)
			continue;
		// Own buildings are dealt with here even when the target leaves them out. Otherwise they
		// would reach the relation test below, where an organisation's relation to itself (100)
		// counts as Allied.
		if (building->owner == owner)
		{
			if (owned)
				destinations.push_back(building);
		}
		else if (other && (p.relation.empty() || p.relation.count(owner->isRelatedTo(building->owner)) != 0))
		{
			destinations.push_back(building);
		}
	}
	if (destinations.empty())
		return;
	const StateRef<Building> destination = pickRandom(state.rng, destinations);
	const bool visit = destination->owner != owner;
	// Vehicles sent to an own building get one order and stay there. Visitors get three: go there,
	// wait, and return to the building they left, which need not be their home building.
	for (size_t i = 0; i < wanted && i < source.vehicles.size(); i++)
	{
		const auto &vehicle = source.vehicles[i];
		vehicle->setMission(state, VehicleMission::gotoBuilding(state, *vehicle, destination));
		if (visit)
		{
			vehicle->addMission(state, VehicleMission::snooze(state, *vehicle, visitSnoozeTicks), true);
			vehicle->addMission(state, VehicleMission::gotoBuilding(state, *vehicle, source.building), true);
		}
	}
}

void Organisation::RaidMission::execute(GameState &state, StateRef<City> city, StateRef<Organisation> raider)
{
	using Type = OrganisationRaid::Type;
	// Tested before the references, so a raid of no type ends without an Error even when its
	// target is gone.
	if (type == Type::None)
		return;
	if (!target || !raider)
	{
		LogError("Raid of \"{0}\" on \"{1}\": no such organisation or building", raider.id, target.id);
		return;
	}
	const StateRef<Organisation> victim = target->owner;
	if (!victim)
	{
		LogError("Raid of {0} on {1}: the building has no owner", raider.id, target.id);
		return;
	}
	// Each side keeps its own figure, so both are moved, and without propagation no third party
	// reacts. In a Raid between two corporations a victim at -20 falls to -35 (Unfriendly), while
	// the raider's view rises by 7, say from -60 to -53.
	const auto relationChange = [&](float victimDelta, float raiderDelta, GameEventType event) {
		victim->adjustRelationTo(state, raider, victimDelta, false);
		raider->adjustRelationTo(state, victim, raiderDelta, false);
		state.queueEvent(std::make_unique<GameBuildingEvent>(event, target, raider));
	};

	switch (type)
	{
		case Type::Attack:
			relationChange(-5.0f, 2.0f, GameEventType::OrganisationAttackBuilding);
			return;
		case Type::Raid:
		case Type::Storm:
		{
			// A player building with a base changes no relations and queues no raid event. With no
			// agents present the base is lost at once; otherwise the outcome is left to the
			// defence event.
			if (victim.id == state.getPlayer().id && target->base)
			{
				if (!target->hasAgentsPresent())
					target->base->die(state, false);
				else
					state.queueEvent(
					    std::make_unique<GameDefenseEvent>(GameEventType::DefendTheBase, target->base, raider));
				return;
			}
			if (type == Type::Raid)
				relationChange(-15.0f, 7.0f, GameEventType::OrganisationRaidBuilding);
			else
				relationChange(-25.0f, 12.0f, GameEventType::OrganisationStormBuilding);
			return;
		}
		case Type::UnauthorizedVehicle:
		{
			// The raider's own vehicles parked in its buildings here, by type, each with the
			// building it left from.
			std::map<UString, std::vector<std::pair<StateRef<Vehicle>, StateRef<Building>>>> byType;
			int raiderBuildings = 0;
			for (const auto &building : raider->buildings)
			{
				if (!building || building->city != city)
					continue;
				raiderBuildings++;
				for (const auto &vehicle : building->currentVehicles)
				{
					if (vehicle && vehicle->owner == raider)
						byType[vehicle->type.id].emplace_back(vehicle, building);
				}
			}
			// Also keeps the division below from dividing by zero.
			if (raiderBuildings == 0)
				return;
			const int types = static_cast<int>(byType.size());
			// Types per building, rounded up and held to the raid rules' maximum: 5 types over 2
			// buildings give (5 + 2 - 1) / 2 = 3. With nothing parked the result is 0 and no
			// vehicle leaves. From here on `n` counts down vehicles, not types.
			int n = std::min((types + raiderBuildings - 1) / raiderBuildings,
			                 state.organisation_raid_rules.maxUnauthorizedVehicles);
			StateRef<Vehicle> first;
			for (const auto &attackType : state.organisation_raid_rules.attack_vehicle_types)
			{
				// The order of the rules' list is the priority: earlier types use up `n` before
				// later ones are reached, and types the raider has not parked here are passed
				// over.
				const auto it = byType.find(attackType.id);
				if (it == byType.end())
					continue;
				for (const auto &[vehicle, home] : it->second)
				{
					if (n <= 0)
						break;
					// Sent to attack: they fire on what they meet on the way.
					vehicle->attackMode = Vehicle::AttackMode::Aggressive;
					vehicle->setMission(state, VehicleMission::attackBuilding(state, *vehicle, target));
					vehicle->addMission(state, VehicleMission::snooze(state, *vehicle, visitSnoozeTicks), true);
					vehicle->addMission(state, VehicleMission::gotoBuilding(state, *vehicle, home), true);
					if (!first)
						first = vehicle;
					n--;
				}
			}
			// One event stands for the whole group and names the first vehicle sent; if none was
			// sent, nothing is reported.
			if (first)
				state.queueEvent(
				    std::make_unique<GameVehicleEvent>(GameEventType::UnauthorizedVehicle, first, raider));
			return;
		}
		case Type::Treaty:
		{
			if (victim.id == state.getPlayer().id || victim.id == state.getAliens().id)
				return;
			// Adding -50 minus the present value brings either side to -50 from above or below: 30
			// gets -80, -90 gets +40. As Hostile starts below -50, both end up Unfriendly.
			victim->adjustRelationTo(state, raider, -50.0f - victim->getRelationTo(raider), false);
			raider->adjustRelationTo(state, victim, -50.0f - raider->getRelationTo(victim), false);
			state.queueEvent(
			    std::make_unique<GameBuildingEvent>(GameEventType::OrganisationTreatySigned, target, raider));
			return;
		}
		default:
			return;
	}
}

namespace
{

// Whether the vehicle is down and so possibly waiting for a recovery.
bool isDowned(const Vehicle &vehicle) { return vehicle.crashed || vehicle.falling || vehicle.sliding; }

bool isIdleRescuer(const Vehicle &vehicle)
{
	return vehicle.missions.empty() && vehicle.type && vehicle.type->canRescueCrashed;
}

void collectTargeted(const GameState &state, std::set<UString> &targeted)
{
	for (const auto &[vehicleId, vehicle] : state.vehicles)
	{
		if (!vehicle)
			continue;
		for (const auto &mission : vehicle->missions)
		{
			// Recoveries ordered by any organisation count, so that two rescuers are not sent to
			// one vehicle. scanForRescue applies the same test and must stay in step with this
			// one.
			if (mission.type == VehicleMission::MissionType::RecoverVehicle && !mission.targetVehicle.id.empty())
				targeted.insert(mission.targetVehicle.id);
		}
	}
}

// Sends each idle rescuer of `self` to the first acceptable vehicle of `candidates` (own ones
// first, then those of owners it is allied with, the aliens never), and back home after. Each
// target chosen is marked in `targeted`; those whose recovery the vehicle really took on are
// added to `taken`.
template <typename Candidates>
void sendRescuers(GameState &state, Organisation &self, const std::vector<StateRef<Vehicle>> &rescuers,
                  const Candidates &candidates, std::set<UString> &targeted, std::set<UString> &taken)
{
	const UString &aliensId = state.getAliens().id;
	for (const auto &rescuerRef : rescuers)
	{
		const sp<Vehicle> rescuer = rescuerRef.getSp();
		// The list may be older than the vehicle's orders: a rescuer that has gone or has been
		// given a mission since is left alone.
		if (!rescuer || !rescuer->missions.empty())
			continue;
		// The test against `targeted` sees the marks made for earlier rescuers in this same call,
		// which is what spreads them over different vehicles.
		const auto acceptable = [&](const UString &vehicleId, const Vehicle &candidate) {
			return &candidate != rescuer.get() && candidate.city == rescuer->city && targeted.count(vehicleId) == 0 &&
			       VehicleMission::canRecoverVehicle(state, *rescuer, candidate);
		};
		UString found;
		for (const auto &[vehicleId, vehicle] : candidates)
		{
			if (vehicle && vehicle->owner.id == self.id && acceptable(vehicleId, *vehicle))
			{
				found = vehicleId;
				break;
			}
		}
		// A second pass, not one combined loop: an own vehicle late in the order must win over an
		// ally's early one. Both passes take the first match in the candidates' order, not the
		// nearest.
		if (found.empty())
		{
			for (const auto &[vehicleId, vehicle] : candidates)
			{
				if (!vehicle || vehicle->owner.id == self.id || vehicle->owner.id == aliensId)
					continue;
				// This is the rescuer's view of the owner, not the owner's view of the rescuer; 75
				// is where the Allied band begins.
				if (self.getRelationTo(vehicle->owner) >= 75.0f && acceptable(vehicleId, *vehicle))
				{
					found = vehicleId;
					break;
				}
			}
		}
		// Goes on to the next rescuer, which may be in another city or able to recover what this
		// one can't.
		if (found.empty())
			continue;
		rescuer->setMission(state, VehicleMission::recoverVehicle(state, *rescuer, StateRef<Vehicle>(&state, found)));
		rescuer->addMission(state, VehicleMission::gotoBuilding(state, *rescuer, rescuer->homeBuilding), true);
		// Marked whether or not the order was kept, so the next rescuer of this organisation tries
		// another vehicle.
		targeted.insert(found);
		// The rescuer's orders are read back because giving a mission does not prove it was kept.
		// Just the confirmed ones go into `taken`, leaving the others open to other organisations.
		for (const auto &mission : rescuer->missions)
		{
			if (mission.type == VehicleMission::MissionType::RecoverVehicle && mission.targetVehicle.id == found)
			{
				taken.insert(found);
				break;
			}
		}
	}
}

// Runs the due raids and recurring missions of the organisation in the city; true when any ran.
bool runDueMissions(GameState &state, Organisation &org, const StateRef<City> &city)
{
	if (!city)
		return false;
	const StateRef<Organisation> self(&state, org.id);
	const uint64_t now = state.gameTime.getTicks();
	bool ran = false;
	// Due raids leave the list before they run.
	const auto raids = org.raid_missions.find(city);
	if (raids != org.raid_missions.end())
	{
		std::list<Organisation::RaidMission> due;
		for (auto it = raids->second.begin(); it != raids->second.end();)
		{
			// Taken before the splice: afterwards `it` belongs to `due`, and stepping on from it
			// would walk the wrong list.
			auto next = std::next(it);
			// Strictly earlier: a raid timed for exactly this tick runs on a later one. The
			// recurring missions below follow the same rule.
			if (it->time < now)
				due.splice(due.end(), raids->second, it);
			it = next;
		}
		for (auto &raid : due)
		{
			// Set before the attempt, because a raid that throws may already have changed
			// vehicles, and the caller must then scan again. The failed raid is not retried, and
			// the remaining ones still run.
			ran = true;
			try
			{
				raid.execute(state, city, self);
			}
			catch (const std::exception &e)
			{
				LogError("Raid of {0} on {1} failed: {2}", org.id, raid.target.id, e.what());
			}
		}
	}
	// These run in place and stay listed. Since execute moves `time` on early, a mission that
	// throws after that still waits out its interval.
	for (auto &mission : org.recurring_missions[city])
	{
		if (mission.time >= now)
			continue;
		ran = true;
		try
		{
			mission.execute(state, city, self);
		}
		catch (const std::exception &e)
		{
			LogError("Recurring mission of {0} failed: {1}", org.id, e.what());
		}
	}
	return ran;
}

} // namespace

Organisation::RescueScan Organisation::scanForRescue(GameState &state)
{
	RescueScan scan;
	// Without a downed vehicle no organisation sends a rescuer: the idle ones and the targets are
	// then not gathered (most ticks have none, and gathering copies every rescuer's reference).
	// A downed vehicle is never asleep: the awake ones are enough while the schedule is current.
	const auto &schedule = state.vehicleSchedule;
	// The schedule is trusted only if it was gathered from as many vehicles as the state holds
	// now; otherwise the full vehicle map is searched.
	const bool current = schedule && schedule->gathered == state.vehicles.size();
	const auto downed = [](const auto &entry) { return entry.second && isDowned(*entry.second); };
	const bool anyDowned = current ? std::any_of(schedule->awake.begin(), schedule->awake.end(), downed)
	                               : std::any_of(state.vehicles.begin(), state.vehicles.end(), downed);
	if (!anyDowned)
		return scan;
	for (const auto &[vehicleId, vehicle] : state.vehicles)
	{
		if (!vehicle)
			continue;
		if (isIdleRescuer(*vehicle))
			scan.idleRescuers[vehicle->owner.id].emplace_back(&state, vehicleId);
		if (isDowned(*vehicle))
			scan.downed.emplace_back(&state, vehicleId);
		for (const auto &mission : vehicle->missions)
		{
			if (mission.type == VehicleMission::MissionType::RecoverVehicle && !mission.targetVehicle.id.empty())
				scan.targeted.insert(mission.targetVehicle.id);
		}
	}
	return scan;
}

void Organisation::update(GameState &state)
{
	if (id == state.getPlayer().id)
		return;
	// The result can be ignored here, since the vehicles are walked afresh below, after the
	// missions have run.
	runDueMissions(state, *this, state.current_city);

	std::vector<StateRef<Vehicle>> rescuers;
	for (const auto &[vehicleId, vehicle] : state.vehicles)
	{
		if (vehicle && vehicle->owner.id == id && isIdleRescuer(*vehicle))
			rescuers.emplace_back(&state, vehicleId);
	}
	if (rescuers.empty())
		return;
	std::set<UString> targeted, taken;
	collectTargeted(state, targeted);
	sendRescuers(state, *this, rescuers, state.vehicles, targeted, taken);
}

void Organisation::update(GameState &state, RescueScan &scan)
{
	if (id == state.getPlayer().id)
		return;
	// Raids and missions may change any vehicle's orders, make or destroy vehicles: look again.
	if (runDueMissions(state, *this, state.current_city))
		scan = scanForRescue(state);

	const auto rescuers = scan.idleRescuers.find(id);
	if (rescuers == scan.idleRescuers.end() || rescuers->second.empty() || scan.downed.empty())
		return;
	// Only downed vehicles can be recovered; the lookup keeps the game's vehicle order.
	std::vector<std::pair<UString, sp<Vehicle>>> candidates;
	candidates.reserve(scan.downed.size());
	// Pairs of id and pointer, the shape of the game's own vehicle map, so sendRescuers can loop
	// over either. It skips entries whose pointer is null.
	for (const auto &vehicle : scan.downed)
		candidates.emplace_back(vehicle.id, vehicle.getSp());
	// Targets marked but not taken on count for this organisation only, as they would when it
	// looked at the vehicles' orders itself.
	std::set<UString> targeted = scan.targeted, taken;
	sendRescuers(state, *this, rescuers->second, candidates, targeted, taken);
	// Passed on to the organisations that follow in this tick, so they don't send a second rescuer
	// to the same vehicle.
	scan.targeted.insert(taken.begin(), taken.end());
}

void Organisation::updateAll(GameState &state)
{
	RescueScan scan = scanForRescue(state);
	// Shared pointers gathered up front keep each organisation alive and the loop independent of
	// the map while updates run raids and missions.
	std::vector<sp<Organisation>> organisations;
	for (const auto &[orgId, org] : state.organisations)
	{
		if (org)
			organisations.push_back(org);
	}
	for (const auto &org : organisations)
		org->update(state, scan);
}

} // namespace Vantorel
