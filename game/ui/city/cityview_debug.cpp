// The city screen's debug commands: the keys answered while the debug hotkeys are on, and the
// map clicks with left Alt, Ctrl and Shift held.
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/city/cityview.h"
#include <SDL_keycode.h>
#include <set>

namespace Vantorel
{

namespace
{
// A craft brought down: to its type's crash health (a quarter of its maximum without one), then
// crashed (UFOs) or falling (the others).
void bringDown(GameState &state, Vehicle &v)
{
	// Both kinds of craft get their health set before they go down. A type with crash_health 40
	// leaves the craft at 40; with 0, or with no type at all, a maximum of 200 leaves 50. The
	// value is assigned whatever the health was before, so a craft that was already lower ends up
	// higher.
	v.wake();
	const int crashHealth = v.type ? v.type->crash_health : 0;
	v.health = crashHealth > 0 ? crashHealth : v.getMaxHealth() / 4;
	// A craft whose type is missing counts as one of the others and falls.
	if (v.type && v.type->type == VehicleType::Type::UFO)
		v.crash(state);
	else
		v.startFalling(state);
}
} // namespace

// True means the key is one of those listed here, even when a missing city or base left nothing to
// do; false comes only from the default case.
bool CityView::handleDebugKey(int key)
{
	auto city = state->current_city.getSp();
	switch (key)
	{
		case SDLK_MINUS:
		{
			LogWarning("Destroying selected vehicles...");
			if (!city)
				return true;
			// The craft are gathered before the first one dies, so neither selection list is being
			// walked while die() runs and both may change under it. The strong pointers keep each
			// craft alive through its own die().
			std::vector<sp<Vehicle>> doomed;
			for (const auto *list : {&city->cityViewSelectedOwnedVehicles, &city->cityViewSelectedOtherVehicles})
				for (const auto &ref : *list)
					if (auto v = ref.getSp())
						doomed.push_back(v);
			for (auto &v : doomed)
				v->die(*state);
			return true;
		}
		case SDLK_a:
		{
			LogWarning("All you ever want...");
			auto base = state->current_base.getSp();
			if (!base)
				return true;
			// Indexing adds an id the base does not hold yet, counting from 0. Two presses on an
			// empty store give 2 of each agent item that takes store space and 20 of each vehicle
			// item.
			for (const auto &[id, type] : state->agent_equipment)
				if (type && type->store_space > 0)
					base->inventoryAgentEquipment[id]++;
			for (const auto &[id, type] : state->vehicle_equipment)
				if (type)
					base->inventoryVehicleEquipment[id] += 10;
			return true;
		}
		case SDLK_b:
		{
			LogWarning("Spawning base defense mission");
			auto base = state->current_base.getSp();
			// The transporter goes into the city with this fixed id, whichever city is current.
			// Without that city, or without a current base whose building resolves, the key does
			// nothing.
			auto human = state->cities.find("CITYMAP_HUMAN");
			auto building = base ? base->building.getSp() : nullptr;
			if (!building || human == state->cities.end() || !human->second)
				return true;
			// One tile back from the crew quarters on both horizontal axes, at height 10: quarters
			// at (20, 31) give a start at (19, 30, 10).
			const Vec3<float> at{static_cast<float>(building->crewQuarters.x - 1),
			                     static_cast<float>(building->crewQuarters.y - 1), 10.0f};
			// The mission is set only when a vehicle was really launched, and its target is the
			// base's own building.
			if (auto v = human->second->launchVehicle(
			        *state, StateRef<VehicleType>(state.get(), "VEHICLETYPE_ALIEN_TRANSPORTER"), state->getAliens(), at,
			        0.0f))
				v->setMission(*state, VehicleMission::infiltrateOrSubvert(*state, *v, false, base->building));
			return true;
		}
		case SDLK_p:
			LogWarning("Moving portals...");
			if (city)
				city->generatePortals(*state);
			return true;
		case SDLK_r:
		{
			if (!city)
				return true;
			// Only left Shift selects the single pass; with right Shift the full repair below
			// runs.
			if (modifierLShift)
			{
				LogInfo("Single Level Debug Repair");
				city->repairScenery(*state, true);
				return true;
			}
			LogInfo("Debug Repair");
			// The broken parts are picked before the first repair, so a part that another repair
			// changes is still treated by its state when the key was pressed.
			std::set<sp<Scenery>> broken;
			for (const auto &s : city->scenery)
				if (s && (s->damaged || !s->isAlive()))
					broken.insert(s);
			LogInfo("Repairing {0} tiles out of {1}", broken.size(), city->scenery.size());
			// In the city's own order, so that the repairs do not depend on where parts sit in memory.
			for (const auto &s : city->scenery)
				if (broken.count(s))
					s->repair(*state);
			return true;
		}
		case SDLK_u:
		{
			LogWarning("Spawning crashed UFOs...");
			if (!city)
				return true;
			std::vector<UString> valid;
			for (const auto &[id, type] : state->vehicle_types)
				if (type && type->crashed_sprite)
				{
					LogWarning("Valid UFO type: {0}", type->name);
					valid.push_back(id);
				}
			// The pick below needs at least one entry to index, so an empty list has to end here.
			if (valid.empty())
				return true;
			for (int i = 0; i < 3; i++)
			{
				// The upper bound is exclusive: 5 types give an index of 0 to 4. A single type
				// takes index 0 without drawing from state->rng, which leaves the random sequence
				// where it was.
				const size_t pick =
				    valid.size() == 1
				        ? 0
				        : static_cast<size_t>(randBoundsExclusive<int>(state->rng, 0, static_cast<int>(valid.size())));
				StateRef<VehicleType> type(state.get(), valid[pick]);
				LogWarning("Crashing {0}", type->name);
				// The three craft start at the same centerPos but at heights 9, 10 and 11. A
				// launch that yields nothing is skipped and the loop goes on.
				if (auto v = city->launchVehicle(*state, type, state->getAliens(),
				                                 {centerPos.x, centerPos.y, 9.0f + static_cast<float>(i)}, 0.0f))
				{
					v->crash(*state);
					v->applyDamage(*state, 1, 0.0f);
				}
			}
			return true;
		}
		case SDLK_x:
		{
			LogWarning("Crashing!");
			// Takes the craft of the current city that are out on the map and neither crashed nor
			// falling yet. They are collected first so that state->vehicles is not being walked
			// while they are brought down.
			std::vector<sp<Vehicle>> down;
			for (const auto &[id, v] : state->vehicles)
				if (v && v->city.id == state->current_city.id && !v->currentBuilding && !v->crashed && !v->falling &&
				    v->tileObject)
					down.push_back(v);
			for (auto &v : down)
				bringDown(*state, *v);
			return true;
		}
		default:
			return false;
	}
}

void CityView::logClickedVehicle(const Vehicle &vehicle, bool secondary)
{
	if (secondary)
		LogWarning("SECONDARY CLICK ON VEHICLE {0} at {1}", vehicle.name, vehicle.position);
	else
		LogWarning("CLICKED VEHICLE {0} at {1}", vehicle.name, vehicle.position);
	for (const auto &mission : vehicle.missions)
		LogWarning("Mission {0}", mission.getName());
	for (const auto &cargo : vehicle.cargo)
		LogInfo("Cargo {0}x{1}", cargo.id, cargo.count);
}

// Any vehicle that is not null is logged, but without the debug combination the result is false
// and nothing else happens. With it the click is used up, even when a left click finds a craft
// already falling or crashed and leaves it alone.
bool CityView::handleDebugVehicleClick(const sp<Vehicle> &vehicle, bool rightClick, bool debugCombination)
{
	if (!vehicle)
		return false;
	logClickedVehicle(*vehicle, false);
	if (!debugCombination)
		return false;
	if (rightClick)
		vehicle->die(*state);
	else if (!vehicle->falling && !vehicle->crashed)
		bringDown(*state, *vehicle);
	return true;
}

bool CityView::handleDebugSceneryClick(const sp<Scenery> &scenery, bool rightClick, bool debugCombination)
{
	if (!scenery)
		return false;
	const Vec3<int> at = scenery->currentPosition;
	UString text = format("\nCLICKED {0} SCENERY {1} at {2} BUILDING {3}",
	                      scenery->falling || scenery->destroyed ? "FALLING" : "OK", scenery->type.id, at,
	                      scenery->building.id);
	if (const auto type = scenery->type.getSp())
	{
		// A flag past the end of its list reads 0.
		const auto flag = [](const std::vector<bool> &flags, size_t i) { return i < flags.size() && flags[i] ? 1 : 0; };
		const auto &c = type->connection, &h = type->hill, &t = type->tube;
		text += format("\nHt [{0}] Con [{1}] Type [{2}|{3}|{4}] Road [{5}{6}{7}{8}] Hill [{9}{10}{11}{12}] Tube "
		               "[{13}{14}{15}{16}{17}{18}]",
		               type->height, type->constitution, static_cast<int>(type->tile_type),
		               static_cast<int>(type->road_type), static_cast<int>(type->walk_mode), flag(c, 0), flag(c, 1),
		               flag(c, 2), flag(c, 3), flag(h, 0), flag(h, 1), flag(h, 2), flag(h, 3), flag(t, 0), flag(t, 1),
		               flag(t, 2), flag(t, 3), flag(t, 4), flag(t, 5));
		// The tile types carry no lists of the types they may rest on or hold: no such lines.
	}
	// The parts around that hold this one, logged after each column of the scan.
	auto city = state->current_city.getSp();
	// Without a city or a map this stays null and the scan skips each neighbour, but the text
	// about the part itself is still logged.
	auto *map = city ? city->map.get() : nullptr;
	// Covers the 27 cells from -1 to 1 on each axis, the part's own included. The text keeps
	// growing over the three passes, so the third log entry is the complete one.
	for (int dx = -1; dx <= 1; dx++)
	{
		for (int dy = -1; dy <= 1; dy++)
			for (int dz = -1; dz <= 1; dz++)
			{
				const Vec3<int> p = at + Vec3<int>{dx, dy, dz};
				if (!map || !map->tileIsValid(p))
					continue;
				const auto other = map->getTile(p)->presentScenery;
				if (other && other->supportedParts.count(at))
					text += format("\nActually supported by {0} at {1} {2} {3}", other->type.id, dx, dy, dz);
			}
		LogWarning("{0}", text);
	}
	if (!debugCombination)
		return false;
	// A right click takes the whole building down; on a part that belongs to no building it does
	// the same as a left click and destroys just that part.
	if (rightClick && scenery->building)
		scenery->building->collapse(*state);
	else
		scenery->die(*state);
	return true;
}

} // namespace Vantorel
