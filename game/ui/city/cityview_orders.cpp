/*
 * Turns mouse clicks on the city map into selections, screens and orders. handleMouseDown finds
 * what lies under the cursor and offers the click to the debug handlers, then to a shot, a
 * building, a vehicle and last the bare point; the first one that takes it ends the chain. The
 * decide functions choose an action from the button, the modifiers and the selection state, and
 * the order methods apply it to the units selected for the active tab. The selection lists belong
 * to the current city, with the most recently picked vehicle at the front.
 */
#include "framework/configfile.h"
#include "framework/logger.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/cityview.h"
#include "game/ui/city/cityview_selection.h"
#include "game/ui/city/cityview_clicks.h"
#include "framework/event.h"
#include "framework/strings.h"
#include "forms/form.h"
#include "forms/label.h"
#include "game/state/city/base.h"
#include "game/state/city/scenery.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/city/projectile.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
// Positions in uiTabs; the active one tells the order methods whether vehicles or soldiers are
// meant.
constexpr int VehicleTab = 1;
constexpr int SoldierTab = 2;

Vec3<int> toTile(Vec3<float> p)
{
	// Drops the fraction toward zero: {12.9, 3.2, 1.7} becomes {12, 3, 1}.
	return {static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y)), static_cast<int>(std::trunc(p.z))};
}
} // namespace

bool CityView::isTabActive(int index) const
{
	// The range is tested before indexing, so an index past the loaded tabs simply counts as
	// inactive. The test of activeTab keeps a null tab from matching a null entry.
	return index >= 0 && static_cast<size_t>(index) < uiTabs.size() && activeTab && activeTab == uiTabs[index];
}

// Acts on the vehicles or the soldiers, depending on the active tab; with any other tab open
// nothing happens. A teleporter needs both the caller's request and the config option.
void CityView::orderMove(StateRef<Building> target, bool useTeleporter)
{
	if (!target)
		return;
	const bool allowTeleporter = useTeleporter && config().getBool("Vantorel.NewFeature.AllowManualCityTeleporters");
	if (isTabActive(VehicleTab))
	{
		for (auto &v : selectedOwnVehicles(*state))
		{
			LogInfo("Vehicle \"{0}\" goto building \"{1}\"", v->name, target->name);
			v->setMission(*state, VehicleMission::gotoBuilding(*state, *v, target, allowTeleporter));
		}
	}
	else if (isTabActive(SoldierTab))
	{
		// Asking for the teleporter rules out the taxi, even when the teleporter option is
		// switched off and allowTeleporter ends up false.
		const bool allowTaxi = !useTeleporter && config().getBool("Vantorel.NewFeature.AllowSoldierTaxiUse");
		for (auto &a : selectedSoldierList(*state))
		{
			// An agent with another role is passed over without stopping the order for the rest of
			// the selection.
			if (!a->type || a->type->role != AgentType::Role::Soldier)
				continue;
			LogInfo("Agent \"{0}\" goto building \"{1}\"", a->name, target->name);
			a->setMission(*state, AgentMission::gotoBuilding(*state, *a, target, allowTeleporter, allowTaxi));
		}
	}
}

// A map point is a target for vehicles alone, so an active soldier tab ends the call.
// useTeleporter matters just for the group move; the portal missions don't take it.
void CityView::orderMove(Vec3<float> position, bool useTeleporter, bool toPortal)
{
	if (!isTabActive(VehicleTab))
		return;
	const bool allowTeleporter = useTeleporter && config().getBool("Vantorel.NewFeature.AllowManualCityTeleporters");
	const Vec3<int> tile = toTile(position);
	if (!toPortal)
	{
		// The group move spreads the selection around the point; it leaves out other owners'.
		if (auto city = state->current_city.getSp())
			City::groupMove(*state, city->cityViewSelectedOwnedVehicles, tile, allowTeleporter);
		return;
	}
	// Portal missions are given one by one, with the clicked tile, instead of as a group move.
	for (auto &v : selectedOwnVehicles(*state))
		v->setMission(*state, VehicleMission::gotoPortal(*state, *v, tile));
}

void CityView::orderGoToBase()
{
	if (isTabActive(VehicleTab))
	{
		for (auto &v : selectedOwnVehicles(*state))
		{
			LogInfo("Goto base for vehicle \"{0}\"", v->name);
			if (!v->homeBuilding)
			{
				// Without a home there is nowhere to send it: it keeps its missions.
				LogError("Vehicle \"{0}\" has no building", v->name);
				continue;
			}
			LogInfo("Vehicle \"{0}\" goto building \"{1}\"", v->name, v->homeBuilding->name);
			// A direct building mission is given only on the map with this id. On another map the
			// vehicle is sent to a portal, and no tile is named for it.
			if (v->city.id == "CITYMAP_HUMAN")
				v->setMission(*state, VehicleMission::gotoBuilding(*state, *v, v->homeBuilding, false));
			else
				v->setMission(*state, VehicleMission::gotoPortal(*state, *v));
		}
	}
	else if (isTabActive(SoldierTab))
	{
		for (auto &a : selectedSoldierList(*state))
		{
			if (!a->homeBuilding)
			{
				LogError("Agent \"{0}\" has no building", a->name);
				continue;
			}
			// Neither teleporter nor taxi is allowed for the way home, whatever the config options
			// say.
			a->setMission(*state, AgentMission::gotoBuilding(*state, *a, a->homeBuilding, false, false));
		}
	}
}

void CityView::orderAttackBuilding(StateRef<Building> target)
{
	if (!target || !isTabActive(VehicleTab))
		return;
	for (auto &v : selectedOwnVehicles(*state))
		v->setMission(*state, VehicleMission::attackBuilding(*state, *v, target));
}

void CityView::orderFollow(StateRef<Vehicle> target)
{
	if (!target || !isTabActive(VehicleTab))
		return;
	// The target can be part of the selection itself; it must not be told to follow itself.
	for (auto &v : selectedOwnVehicles(*state))
		if (v != target.getSp())
			v->setMission(*state, VehicleMission::followVehicle(*state, *v, target));
}

// Facts about the target are gathered once before the loop, facts about the ordered vehicle anew
// on each pass. decideAttackVehicleOrder then judges the vehicles one at a time, so the selection
// need not act as one.
void CityView::orderAttackVehicle(StateRef<Vehicle> target, bool forced)
{
	if (!target || !isTabActive(VehicleTab))
		return;
	const auto player = state->getPlayer();
	const bool targetIsPlayers = target->owner.id == player.id;
	AttackVehicleFacts facts;
	facts.forced = forced;
	facts.targetIsPlayers = targetIsPlayers;
	// Stays false unless the order is forced and the target is the player's own; the config option
	// is read just in that case.
	facts.allowAttackingOwned =
	    forced && targetIsPlayers && config().getBool("Vantorel.NewFeature.AllowAttackingOwnedVehicles");
	facts.targetDown = target->crashed || target->falling || target->sliding;
	// The relation is asked from the player's side, and anything other than Hostile counts as not
	// hostile.
	facts.notHostile = player && player->isRelatedTo(target->owner) != Organisation::Relation::Hostile;
	facts.targetIsAliens = target->owner.id == state->getAliens().id;
	for (auto &v : selectedOwnVehicles(*state))
	{
		if (v == target.getSp())
			continue;
		// One soldier is enough. This fact and canRescueCrashed are overwritten for each vehicle,
		// so both must be set before the decision below.
		facts.soldierAboard = std::any_of(v->currentAgents.begin(), v->currentAgents.end(), [](const auto &a) {
			return a && a->type && a->type->role == AgentType::Role::Soldier;
		});
		facts.canRescueCrashed = v->type && v->type->canRescueCrashed;
		switch (decideAttackVehicleOrder(facts))
		{
			case AttackVehicleOrder::Follow:
				v->setMission(*state, VehicleMission::followVehicle(*state, *v, target));
				break;
			case AttackVehicleOrder::Attack:
				v->setMission(*state, VehicleMission::attackVehicle(*state, *v, target));
				break;
			case AttackVehicleOrder::Recover:
				v->setMission(*state, VehicleMission::recoverVehicle(*state, *v, target));
				break;
			// The vehicle goes on with the missions it has.
			case AttackVehicleOrder::Keep:
				break;
		}
	}
}

void CityView::orderFire(Vec3<float> position)
{
	if (!isTabActive(VehicleTab))
		return;
	// Sets a fire position and leaves the missions alone, unlike the other orders.
	for (auto &v : selectedOwnVehicles(*state))
		v->setManualFirePosition(position);
}

// Keeps the city's two selection lists, one for the player's vehicles and one for all others. Take
// a list of V1, V2, V3: an additive click on V3 gives V3, V1, V2; an additive click on a new V4
// gives V4, V1, V2, V3; a plain click on V4 leaves just V4. Vehicles outside the current city are
// ignored.
void CityView::selectVehicle(StateRef<Vehicle> vehicle, bool deselect, bool additive)
{
	auto city = state->current_city.getSp();
	if (!vehicle || !city || vehicle->city.id != city->id)
		return;
	const bool own = vehicle->owner.id == state->getPlayer().id;
	// A reference, so the changes below go straight into the city's own list.
	auto &list = own ? city->cityViewSelectedOwnedVehicles : city->cityViewSelectedOtherVehicles;
	auto found = std::find_if(list.begin(), list.end(), [&](const auto &r) { return r.id == vehicle.id; });
	if (deselect)
	{
		// Deselecting a vehicle that is not in the list changes nothing.
		if (found != list.end())
			list.erase(found);
		return;
	}
	if (found == list.end())
	{
		if (!additive)
			list.clear();
		list.push_front(vehicle);
		return;
	}
	// Moves the existing entry to the front, so no duplicate appears; an entry already in front
	// stays there.
	list.splice(list.begin(), list, found);
	// A plain click on a vehicle that is already selected keeps the rest of the selection, centres
	// the view on the vehicle and opens its tab.
	if (!additive)
	{
		setScreenCenterTile(vehicle->position);
		setSelectedTab(own ? VehicleTab : 6);
	}
}

CityClickModifiers CityView::clickModifiers() const
{
	// The flags have to go in as shift, alt, control, left before right.
	return cityClickModifiers(modifierLShift, modifierRShift, modifierLAlt, modifierRAlt, modifierLCtrl,
	                          modifierRCtrl);
}

// Returns true on every path, so a press that reaches this method is consumed even if it hits
// nothing.
bool CityView::handleMouseDown(Event *e)
{
	auto &mouse = static_cast<MouseEvent *>(e)->mouse();
	const CityClickModifiers mods = clickModifiers();
	const CityPressDecision press = decideCityPress(static_cast<unsigned>(mouse.button), mods, classicControls);
	// Takes the cursor from window to map screen coordinates: mouse.x 500 with an offset of -200
	// gives 700.
	const Vec2<float> cursor{static_cast<float>(mouse.x - getScreenOffset().x),
	                         static_cast<float>(mouse.y - getScreenOffset().y)};
	// Centring ends the click before a selection state is entered or an object is looked for.
	if (press.centre)
	{
		const Vec3<float> tile = screenToTileCoords(cursor, 0.0f);
		setScreenCenterTile(Vec2<float>{tile.x, tile.y});
		return true;
	}
	if (press.ignore)
		return true;
	// This must come before the object decisions below, because they read selectionState.
	if (press.enterState)
		setSelectionState(*press.enterState);
	auto city = state->current_city.getSp();
	if (!city || !city->map)
		return true;
	// The search runs along the line under the cursor from height 12.99 down to 0, so the object
	// met first on the way down is the one hit.
	const Vec3<float> top = screenToTileCoords(cursor, 12.99f);
	const Vec3<float> bottom = screenToTileCoords(cursor, 0.0f);
	CollisionOptions first;
	first.types = {TileObject::Type::Vehicle, TileObject::Type::Scenery, TileObject::Type::Doodad};
	const Collision hit = city->map->findCollision(top, bottom, first);
	Vec3<float> point = hit.position;
	sp<Vehicle> vehicle;
	StateRef<Building> building;
	bool toPortal = false, passThrough = false;
	if (hit.obj)
		switch (hit.obj->getType())
		{
			case TileObject::Type::Vehicle:
				vehicle = std::static_pointer_cast<TileObjectVehicle>(hit.obj)->getVehicle();
				// The debug handler goes first; if it takes the click, no selection or order
				// follows.
				if (handleDebugVehicleClick(vehicle, press.rightClick, mods.debug))
					return true;
				break;
			case TileObject::Type::Scenery:
				if (auto scenery = std::static_pointer_cast<TileObjectScenery>(hit.obj)->getOwner())
				{
					if (handleDebugSceneryClick(scenery, press.rightClick, mods.debug))
						return true;
					// Scenery without a building leaves this null, and the building step below is
					// then skipped.
					building = scenery->building;
				}
				break;
			case TileObject::Type::Doodad:
				// A doodad under the cursor is treated as a portal.
				toPortal = true;
				break;
			default:
				LogError("Clicked on some object we didn't care to process?");
				break;
		}
	if (hit.obj && !vehicle)
	{
		// A vehicle behind the scenery (or portal) hit first.
		CollisionOptions second;
		// Restricting the search to vehicles lets it see through what was hit before. The building
		// found above stays set and still gets the click first. passThrough is true only behind
		// scenery, not behind a doodad.
		second.types = {TileObject::Type::Vehicle};
		const Collision behind = city->map->findCollision(top, bottom, second);
		if (behind.obj)
		{
			vehicle = std::static_pointer_cast<TileObjectVehicle>(behind.obj)->getVehicle();
			if (vehicle)
				logClickedVehicle(*vehicle, true);
			passThrough = hit.obj->getType() == TileObject::Type::Scenery;
		}
	}
	// A shot in flight, looked for on every click.
	CollisionOptions shots;
	shots.types = {TileObject::Type::Projectile};
	const Collision shotHit = city->map->findCollision(top, bottom, shots);
	const sp<Projectile> projectile =
	    shotHit.obj ? std::static_pointer_cast<TileObjectProjectile>(shotHit.obj)->getProjectile() : nullptr;
	if (projectile)
	{
		LogInfo("CLICKED PROJECTILE {0} at {1}", projectile->firerVehicle.id, projectile->position);
		// With no object hit there is no collision point to use, so the shot's position stands in
		// for it.
		if (!hit.obj)
			point = projectile->position;
	}
	// With no target at all the click ends here, and a pending prompt stays pending.
	if (!hit.obj && !projectile)
		return true;
	if (projectile)
	{
		// A shot is asked before the building and the vehicle, even if it flies behind them, since
		// its search ignores other objects. Only None passes the click on.
		const ProjectileClickDecision d =
		    decideProjectileClick(press.rightClick, mods, classicControls, selectionState);
		switch (d.action)
		{
			case ProjectileClickAction::None:
				break;
			case ProjectileClickAction::OpenFirerOwnerEntry:
				if (projectile->firerVehicle && projectile->firerVehicle->owner)
					tryOpenCodexiumEntry(projectile->firerVehicle->owner->codexium_entry);
				return true;
			case ProjectileClickAction::OrderMove:
				orderMove(projectile->position, d.useTeleporter, false);
				return true;
			case ProjectileClickAction::OrderFire:
				orderFire(projectile->position);
				return true;
		}
	}
	// A handler returns false when it has no use for the click. That lets a vehicle seen through a
	// building have its turn, and after it the bare point.
	if (building && handleClickedBuilding(building, press.rightClick, selectionState))
		return true;
	if (vehicle &&
	    handleClickedVehicle(StateRef<Vehicle>(state.get(), vehicle), press.rightClick, selectionState, passThrough))
		return true;
	// Reached when no shot, building or vehicle took the click; the order then goes to the point
	// itself.
	const PointClickDecision d = decidePointClick(press.rightClick, mods, selectionState, toPortal);
	if (d.action == PointClickAction::OrderMove)
		orderMove(point, d.useTeleporter, d.toPortal);
	else if (d.action == PointClickAction::OrderFire)
		orderFire(point);
	if (d.endPrompt)
		setSelectionState(CitySelectionState::Normal);
	return true;
}

// Returns false for None alone, before endPrompt is looked at, so the caller can offer the click
// on. Any other action consumes it, even if the owner or function is missing and nothing opens.
bool CityView::handleClickedBuilding(StateRef<Building> building, bool rightClick, CitySelectionState clickState)
{
	const BuildingClickDecision d = decideBuildingClick(rightClick, clickModifiers(), classicControls, clickState);
	switch (d.action)
	{
		case BuildingClickAction::None:
			return false;
		case BuildingClickAction::OpenBuildingScreen:
		{
			CityScreenRequest request;
			request.screen = CityScreen::Building;
			request.building = building;
			openScreen(request);
			break;
		}
		case BuildingClickAction::OpenBaseOrBuildingScreen:
			// The current base and its name on tab 0 are switched before the screen is requested.
			// A building without a base leaves both alone and gets the plain building screen.
			if (building->base)
			{
				state->current_base = building->base;
				if (!uiTabs.empty())
					if (auto label = uiTabs[0]->findControlTyped<Label>("TEXT_BASE_NAME"))
						label->setText(building->base->name);
			}
			{
				CityScreenRequest request;
				request.screen = building->base ? CityScreen::Base : CityScreen::Building;
				request.building = building;
				request.base = building->base;
				openScreen(request);
			}
			break;
		case BuildingClickAction::OrderMove:
			orderMove(building, d.useTeleporter);
			break;
		case BuildingClickAction::OrderAttackBuilding:
			orderAttackBuilding(building);
			break;
		case BuildingClickAction::OpenOwnerEntry:
			if (building->owner)
				tryOpenCodexiumEntry(building->owner->codexium_entry);
			break;
		case BuildingClickAction::OpenFunctionEntry:
			if (building->function)
				tryOpenCodexiumEntry(building->function->codexium_entry);
			break;
	}
	if (d.endPrompt)
		setSelectionState(CitySelectionState::Normal);
	return true;
}

// Works like handleClickedBuilding: None returns false and leaves the prompt alone, while any
// other action consumes the click. passThrough tells the decision that the vehicle was found
// behind scenery.
bool CityView::handleClickedVehicle(StateRef<Vehicle> vehicle, bool rightClick, CitySelectionState clickState,
                                    bool passThrough)
{
	const VehicleClickDecision d =
	    decideVehicleClick(rightClick, clickModifiers(), classicControls, clickState, passThrough);
	switch (d.action)
	{
		case VehicleClickAction::None:
			return false;
		case VehicleClickAction::Select:
			selectVehicle(vehicle, d.deselect, d.additive);
			break;
		case VehicleClickAction::OrderAttack:
			orderAttackVehicle(vehicle, d.forced);
			break;
		case VehicleClickAction::OrderFollow:
			orderFollow(vehicle);
			break;
		case VehicleClickAction::OrderFire:
			if (vehicle)
				orderFire(vehicle->position);
			break;
		case VehicleClickAction::OpenOwnerEntry:
			if (vehicle && vehicle->owner)
				tryOpenCodexiumEntry(vehicle->owner->codexium_entry);
			break;
		case VehicleClickAction::OpenTypeEntry:
			if (vehicle && vehicle->type)
				tryOpenCodexiumEntry(vehicle->type->codexium_entry);
			break;
		// Does nothing to the vehicle, but keeps the click from becoming an order to the point
		// behind it.
		case VehicleClickAction::Consumed:
			break;
	}
	if (d.endPrompt)
		setSelectionState(CitySelectionState::Normal);
	return true;
}

} // namespace Vantorel
