/*
 * Advances the game by one frame and brings the city screen into line with the result. update()
 * picks the time step, runs the state, and then either hands over to a new view for another city
 * or refreshes the map, tabs, forms and selection. The order matters: selections are checked
 * before the tabs are refreshed and before the view follows a selected vehicle. The remaining
 * methods switch tabs, speed and the pending order, and share activeTab, selectionState and the
 * selection lists kept in the current city.
 */
#include "forms/control.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/configfile.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/cityview.h"

namespace Vantorel
{

void CityView::setUpdateSpeed(int speed)
{
	if (speed == updateSpeed)
		return;
	lastSpeed = updateSpeed;
	if (speed < 0 || static_cast<size_t>(speed) >= speedButtons.size())
		return;
	// The speed is chosen by checking its radio button; updateSpeed itself is not written in this
	// method.
	if (const auto &radio = speedButtons[static_cast<size_t>(speed)])
		radio->setChecked(true);
}

void CityView::zoomLastEvent()
{
	if (state->messages.empty())
		return;
	const Vec3<int> location = state->messages.back().location;
	// A location of (-1, -1, -1) marks a message without a place, so the view stays where it is.
	if (location != Vec3<int>{-1, -1, -1})
		setScreenCenterTile(location);
}

// Returns true only when a replacement view has been prepared, which tells update() to stop
// working on this one. The caller passes the day from before the state advanced, so that a day
// change within the frame can be noticed.
bool CityView::changeCityIfDue(unsigned dayBefore)
{
	auto current = state->current_city.getSp();
	if (!current)
		return false;
	const auto player = state->getPlayer();
	bool playerElsewhere = false;
	// Outside the alien city the search runs only in the frame where the day changes, and one
	// player vehicle in another city is enough.
	if (state->gameTime.getDay() != dayBefore)
		for (const auto &[id, v] : state->vehicles)
			if (v && v->city != state->current_city && v->owner == player)
			{
				playerElsewhere = true;
				break;
			}
	const bool alienCity = state->current_city.id == "CITYMAP_ALIEN";
	if (alienCity)
	{
		// Leaving the alien city does not wait for a new day. It needs no projectiles in flight,
		// no player vehicle left in this city and no falling alien vehicle.
		bool mayLeave = current->projectiles.empty();
		const auto aliens = state->getAliens();
		for (const auto &[id, v] : state->vehicles)
		{
			if (!mayLeave)
				break;
			if (!v)
				continue;
			if ((v->city == state->current_city && v->owner == player) || (v->owner == aliens && v->falling))
				mayLeave = false;
		}
		// Replaces the result of the daily search, which does not count in the alien city.
		playerElsewhere = mayLeave;
	}
	// The debug toggle overrides the normal decision: it forces a change out of any city but the
	// alien one, and blocks leaving that one.
	const bool change = debugToggleW ? !alienCity : playerElsewhere;
	if (!change)
		return false;
	setUpdateSpeed(1);
	// The cities map is ordered by identifier.
	UString nextId;
	// Takes the first valid city other than the current one, so with more than two cities the
	// lowest identifier wins.
	for (const auto &[id, city] : state->cities)
		if (city && city != current)
		{
			nextId = id;
			break;
		}
	if (nextId.empty())
		return false;
	if (playerElsewhere)
		state->setCurrentCity(StateRef<City>(state.get(), nextId));
	else
		state->current_city = StateRef<City>(state.get(), nextId);
	auto next = std::make_shared<CityView>(state, dpySize);
	// The toggle belongs to the view, so it must be carried over or the new view would start
	// without it.
	next->debugToggleW = debugToggleW;
	if (Framework::hasInstance())
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, next));
	return true;
}

void CityView::update()
{
	// Read before the state advances; afterwards the old day could no longer be compared.
	const unsigned dayBefore = state->gameTime.getDay();
	// Turbo is requested only at speed 5 and only while the state allows it.
	const FrameStep step = frameStepFor(updateSpeed, updateSpeed == 5 && state->canTurbo());
	if (step.newSpeed)
		setUpdateSpeed(*step.newSpeed);
	// Drawn dimmed while turbo is not allowed; the change is marked so that the button draws again.
	if (speedButtons.size() > 5 && speedButtons[5])
		if (const bool allowed = state->canTurbo(); speedButtons[5]->Enabled != allowed)
		{
			speedButtons[5]->Enabled = allowed;
			speedButtons[5]->setDirty();
		}
	frameTicks = step.ticks;
	frameTurbo = step.turbo;
	if (step.turbo)
	{
		state->updateTurbo();
		// The turbo step itself can end the conditions for turbo, in which case the speed drops to
		// 1 at once.
		if (!state->canTurbo())
			setUpdateSpeed(1);
	}
	else if (step.ticks > 0)
		state->update(step.ticks);
	// Once a new view takes over, the rest of the refresh is skipped for this one.
	if (changeCityIfDue(dayBefore))
		return;
	// The game may have moved on, so a picture kept for drawing under another stage is out of
	// date.
	redrawSurface = true;
	CityTileView::update();
	updateDebugOverlay(debugOverlay.get());
	validateSelections();
	if (clockLabel)
		clockLabel->setText(state->gameTime.getTimeString());
	// Only the active tab is refreshed; tab 0 has its own base view refresh.
	for (size_t i = 0; i < uiTabs.size(); i++)
		if (activeTab == uiTabs[i])
		{
			if (i == 0)
				refreshBaseView();
			else
				refreshTab(i);
		}
	auto city = state->current_city.getSp();
	if (city && !(uiTabs.size() > 7 && activeTab == uiTabs[7]))
		city->cityViewSelectedOrganisation.clear();
	if (baseForm)
		baseForm->update();
	if (overlayTab)
		overlayTab->update();
	followSelection();
	// Stored after following, so the city remembers the centre the view ended on this frame.
	if (city)
		city->cityViewScreenCenter = centerPos;
}

// Centres on the front entry of the active tab's selection: own vehicles on tab 1, the vehicle
// carrying a soldier on tab 2, other vehicles on tab 6. Nothing moves at speed 0, and the option
// can turn following off in the strategy view. The size check covers index 6, the highest one
// used.
void CityView::followSelection()
{
	const bool suppress = config().getBool("Vantorel.NewFeature.IsoOnlyFollow") && viewMode == TileViewMode::Strategy;
	auto city = state->current_city.getSp();
	if (!followVehicle || updateSpeed == 0 || suppress || !city || uiTabs.size() < 7)
		return;
	// A vehicle inside a building is not followed. Own vehicles and soldiers' vehicles must also
	// have a mission, while other vehicles are followed without one.
	auto followable = [this](const sp<Vehicle> &v, bool needMission) {
		return v && v->city == state->current_city && !v->currentBuilding && (!needMission || !v->missions.empty());
	};
	if (activeTab == uiTabs[1] && !city->cityViewSelectedOwnedVehicles.empty())
	{
		auto v = city->cityViewSelectedOwnedVehicles.front().getSp();
		if (followable(v, true))
			setScreenCenterTile(v->position);
		return;
	}
	if (activeTab == uiTabs[2] && !city->cityViewSelectedSoldiers.empty())
	{
		auto a = city->cityViewSelectedSoldiers.front().getSp();
		if (a && a->city == state->current_city && a->currentVehicle)
		{
			auto v = a->currentVehicle.getSp();
			if (followable(v, true))
				setScreenCenterTile(v->position);
		}
		return;
	}
	if (activeTab == uiTabs[6] && !city->cityViewSelectedOtherVehicles.empty())
	{
		auto v = city->cityViewSelectedOtherVehicles.front().getSp();
		if (followable(v, false))
			setScreenCenterTile(v->position);
	}
}

void CityView::setSelectedTab(int tab)
{
	if (tab < 0 || tab >= static_cast<int>(uiTabs.size()))
	{
		LogError("Trying to select invalid tab: {0}", tab);
		return;
	}
	// Hiding every tab first leaves just the chosen one visible. An invalid index has already
	// returned, so the previous tab stays.
	for (auto &form : uiTabs)
		form->setVisible(false);
	uiTabs[static_cast<size_t>(tab)]->setVisible(true);
	activeTab = uiTabs[static_cast<size_t>(tab)];
	if (auto city = state->current_city.getSp())
		city->cityViewPageIndex = tab;
}

// The state is stored first, then the overlay follows: Normal hides it, the listed order states
// show a hint, and any other state leaves it as it was.
void CityView::setSelectionState(CitySelectionState newState)
{
	selectionState = newState;
	auto city = state->current_city.getSp();
	UString hint;
	switch (newState)
	{
		case CitySelectionState::Normal:
			if (overlayTab)
				overlayTab->setVisible(false);
			return;
		case CitySelectionState::GotoBuilding:
		{
			const bool vehicleTab = uiTabs.size() > 1 && activeTab == uiTabs[1];
			// Zero or one selected gives the singular text, two or more the plural. Tabs other
			// than the vehicle tab count soldiers.
			const size_t count = !city ? 0
			                     : vehicleTab ? city->cityViewSelectedOwnedVehicles.size()
			                                  : city->cityViewSelectedSoldiers.size();
			if (vehicleTab)
				hint = count < 2 ? "Click on destination building for selected vehicle"
				                 : "Click on destination building for selected vehicles";
			else
				hint = count < 2 ? "Click on destination building for selected person"
				                 : "Click on destination building for selected people";
			break;
		}
		case CitySelectionState::GotoLocation:
			hint = "Click on destination map point for selected vehicle";
			break;
		case CitySelectionState::AttackVehicle:
			hint = "Click on target vehicle for selected vehicle";
			break;
		case CitySelectionState::AttackBuilding:
			hint = "Click on building for selected vehicle to attack";
			break;
		case CitySelectionState::ManualControl:
			hint = "Manual control";
			break;
		default:
			return;
	}
	if (!overlayTab)
		return;
	if (auto label = overlayTab->findControlTyped<Label>("TEXT"))
		label->setText(tr(hint));
	overlayTab->setVisible(true);
}

// Drops entries that are gone or dead, and own-list vehicles that are in another city, then
// cancels a pending order that has nobody left to carry it out.
void CityView::validateSelections()
{
	auto city = state->current_city.getSp();
	if (!city)
		return;
	const auto player = state->getPlayer();
	bool playerSelected = false;
	bool playerVehicleSelected = false;
	for (auto it = city->cityViewSelectedOwnedVehicles.begin(); it != city->cityViewSelectedOwnedVehicles.end();)
	{
		// Looked up by identifier in the state's map, so an entry whose object has been removed is
		// found missing and dropped.
		auto found = state->vehicles.find(it->id);
		auto v = found == state->vehicles.end() ? nullptr : found->second;
		if (!v || v->isDead() || v->city.id != state->current_city.id)
		{
			// erase() returns the next entry, so the loop must not step forward again after it.
			it = city->cityViewSelectedOwnedVehicles.erase(it);
			continue;
		}
		if (v->owner == player)
			playerSelected = playerVehicleSelected = true;
		++it;
	}
	for (auto *list : {&city->cityViewSelectedSoldiers, &city->cityViewSelectedBios, &city->cityViewSelectedPhysics,
	                   &city->cityViewSelectedEngineers})
		for (auto it = list->begin(); it != list->end();)
		{
			auto found = state->agents.find(it->id);
			auto a = found == state->agents.end() ? nullptr : found->second;
			if (!a || a->isDead())
			{
				it = list->erase(it);
				continue;
			}
			if (a->owner == player)
				playerSelected = true;
			++it;
		}
	if (!playerSelected && selectionState != CitySelectionState::Normal)
		setSelectionState(CitySelectionState::Normal);
	// Manual control asks for more than other orders: the vehicle tab must be active and a player
	// vehicle selected; a selected agent is not enough.
	if (selectionState == CitySelectionState::ManualControl &&
	    (uiTabs.size() < 2 || activeTab != uiTabs[1] || !playerVehicleSelected))
		setSelectionState(CitySelectionState::Normal);
}

} // namespace Vantorel
