/*
 * Works out what a mouse press or click in the city means, without carrying it out. The functions
 * read only their arguments and return small decisions, so they keep no state and leave every
 * order, screen and prompt change to the caller. The modifier keys are folded together first, and
 * the same modifiers then feed the press decision and the one for whatever was hit. Where no rule
 * applies, a default-made decision is returned.
 */
#include "game/ui/city/cityview_clicks.h"

namespace Vantorel
{

CityClickModifiers cityClickModifiers(bool lShift, bool rShift, bool lAlt, bool rAlt, bool lCtrl, bool rCtrl)
{
	// Either side's key counts for the first three fields, but the last needs left Alt, left Ctrl
	// and left Shift together.
	return CityClickModifiers{lShift || rShift, lAlt || rAlt, lCtrl || rCtrl, lAlt && lCtrl && lShift};
}

CityPressDecision decideCityPress(unsigned buttonMask, CityClickModifiers mods, bool classicControls)
{
	const bool left = buttonMask & 1u, middle = buttonMask & 2u, right = buttonMask & 4u;
	CityPressDecision d;
	// Left wins when both buttons are down: a mask of 5 gives a left click, though with classic
	// controls the right button makes it a centring press first.
	d.rightClick = !left;
	if (middle || (right && classicControls))
	{
		d.centre = true;
		return d;
	}
	if (!left && !right)
	{
		d.ignore = true;
		return d;
	}
	if (classicControls && left)
	{
		// Alt is tested before Shift, so holding both starts the attack prompt.
		if (mods.alt)
			d.enterState = CitySelectionState::AttackVehicle;
		else if (mods.shift)
			d.enterState = CitySelectionState::GotoBuilding;
	}
	return d;
}

namespace
{
// The prompt orders of a building click, the same with either control scheme.
BuildingClickDecision buildingPromptOrder(bool ctrl, CitySelectionState state)
{
	// Ctrl is passed on for the move only; the attack ignores it.
	switch (state)
	{
		case CitySelectionState::GotoBuilding:
			return {BuildingClickAction::OrderMove, ctrl, true};
		case CitySelectionState::AttackBuilding:
			return {BuildingClickAction::OrderAttackBuilding, false, true};
		default:
			return {};
	}
}
} // namespace

BuildingClickDecision decideBuildingClick(bool rightClick, CityClickModifiers mods, bool classicControls,
                                          CitySelectionState state)
{
	// Classic controls look at neither the button nor Shift and Alt here, only at the prompt and
	// Ctrl.
	if (classicControls)
	{
		if (state == CitySelectionState::Normal)
			return {BuildingClickAction::OpenBuildingScreen, false, false};
		return buildingPromptOrder(mods.ctrl, state);
	}
	if (mods.shift)
	{
		// Shift without Alt gives no building action, even while a prompt is active.
		if (!mods.alt)
			return {};
		if (rightClick)
			return {BuildingClickAction::OrderMove, mods.ctrl, false};
		return {BuildingClickAction::OrderAttackBuilding, false, false};
	}
	if (mods.alt)
		return {rightClick ? BuildingClickAction::OpenOwnerEntry : BuildingClickAction::OpenFunctionEntry, false,
		        false};
	if (state == CitySelectionState::Normal)
		return {rightClick ? BuildingClickAction::OpenBuildingScreen : BuildingClickAction::OpenBaseOrBuildingScreen,
		        false, false};
	return buildingPromptOrder(mods.ctrl, state);
}

// Without classic controls, Shift is weighed first, then Alt, then the selection state. A Shift
// attack given during the attack prompt therefore does not set endPrompt.
VehicleClickDecision decideVehicleClick(bool rightClick, CityClickModifiers mods, bool classicControls,
                                        CitySelectionState state, bool passThrough)
{
	VehicleClickDecision d;
	if (classicControls)
	{
		// The starting value for classic controls, so states without a rule still use up the
		// click.
		d.action = VehicleClickAction::Consumed;
		if (state == CitySelectionState::Normal)
		{
			d.action = VehicleClickAction::Select;
			d.deselect = rightClick;
			d.additive = mods.ctrl;
		}
		else if (state == CitySelectionState::AttackVehicle)
		{
			d.action = VehicleClickAction::OrderAttack;
			d.forced = mods.ctrl;
			d.endPrompt = true;
		}
		return d;
	}
	if (mods.shift)
	{
		// Shift with Alt leaves the vehicle alone: the click reaches the point orders.
		if (mods.alt)
			return d;
		if (rightClick)
			d.action = VehicleClickAction::OrderFollow;
		else
		{
			d.action = VehicleClickAction::OrderAttack;
			d.forced = mods.ctrl;
		}
		return d;
	}
	if (mods.alt)
	{
		d.action = rightClick ? VehicleClickAction::OpenOwnerEntry : VehicleClickAction::OpenTypeEntry;
		return d;
	}
	switch (state)
	{
		case CitySelectionState::Normal:
			d.action = VehicleClickAction::Select;
			d.deselect = rightClick;
			d.additive = mods.ctrl;
			break;
		case CitySelectionState::AttackVehicle:
			d.action = VehicleClickAction::OrderAttack;
			d.forced = mods.ctrl;
			d.endPrompt = true;
			break;
		case CitySelectionState::ManualControl:
			if (!passThrough)
				d.action = rightClick ? VehicleClickAction::OrderFollow : VehicleClickAction::OrderFire;
			break;
		default:
			break;
	}
	return d;
}

PointClickDecision decidePointClick(bool rightClick, CityClickModifiers mods, CitySelectionState state,
                                    bool portalClicked)
{
	// The portal flag is passed on only for the location prompt; the other moves give false.
	switch (state)
	{
		case CitySelectionState::GotoLocation:
			return {PointClickAction::OrderMove, mods.ctrl, portalClicked, true};
		case CitySelectionState::ManualControl:
			if (rightClick)
				return {PointClickAction::OrderMove, mods.ctrl, false, false};
			return {PointClickAction::OrderFire, false, false, false};
		case CitySelectionState::Normal:
			if (rightClick && mods.shift)
				return {PointClickAction::OrderMove, mods.ctrl, false, false};
			return {};
		default:
			return {};
	}
}

ProjectileClickDecision decideProjectileClick(bool rightClick, CityClickModifiers mods, bool classicControls,
                                              CitySelectionState state)
{
	if (classicControls)
		return {};
	if (mods.alt && rightClick)
		return {ProjectileClickAction::OpenFirerOwnerEntry, false};
	if (state == CitySelectionState::ManualControl)
		return rightClick ? ProjectileClickDecision{ProjectileClickAction::OrderMove, mods.ctrl}
		                  : ProjectileClickDecision{ProjectileClickAction::OrderFire, false};
	return {};
}

AttackVehicleOrder decideAttackVehicleOrder(const AttackVehicleFacts &f)
{
	// A forced order skips the check for a downed target. It still becomes a follow for the
	// player's own craft unless attacking those is allowed.
	if (f.forced)
		return f.targetIsPlayers && !f.allowAttackingOwned ? AttackVehicleOrder::Follow : AttackVehicleOrder::Attack;
	if (!f.targetDown)
		return f.targetIsPlayers ? AttackVehicleOrder::Follow : AttackVehicleOrder::Attack;
	// Recovery needs both conditions. A downed hostile alien craft with a soldier aboard is
	// permitted by the soldier and able as alien, so it gives Recover; without the soldier it
	// gives Keep.
	const bool permitted = f.targetIsPlayers || f.notHostile || f.soldierAboard;
	const bool able = f.targetIsAliens || f.canRescueCrashed;
	return permitted && able ? AttackVehicleOrder::Recover : AttackVehicleOrder::Keep;
}

} // namespace Vantorel
