#pragma once

#include "game/ui/city/cityview.h"

namespace Vantorel
{

// The held modifiers as the map clicks read them: Shift, Alt and Ctrl are either key of the
// kind; the debug combination is left Alt, left Ctrl and left Shift together.
struct CityClickModifiers
{
	bool shift = false;
	bool alt = false;
	bool ctrl = false;
	bool debug = false;
};
// From the screen's six flags.
CityClickModifiers cityClickModifiers(bool lShift, bool rShift, bool lAlt, bool rAlt, bool lCtrl, bool rCtrl);

// What a mouse press on the map does before anything under the cursor is looked at.
struct CityPressDecision
{
	// The view centres on the point under the cursor and nothing else happens.
	bool centre = false;
	// Neither left nor right held: nothing happens.
	bool ignore = false;
	// A classic-controls prompt the press enters before it goes on.
	std::optional<CitySelectionState> enterState;
	// True when the left button is not held (left and right together are a left click).
	bool rightClick = false;
};
// buttonMask: bit 0 left, bit 1 middle, bit 2 right. Middle centres; with the classic controls so
// does right. With the classic controls a left press with Alt enters AttackVehicle, else with
// Shift GotoBuilding.
CityPressDecision decideCityPress(unsigned buttonMask, CityClickModifiers mods, bool classicControls);

// What a click on a building does.
enum class BuildingClickAction : int
{
	// Not used: the click goes on.
	None = 0,
	OpenBuildingScreen,
	// The base screen for the building's base, else the building screen.
	OpenBaseOrBuildingScreen,
	// orderMove to the building (teleporter with Ctrl).
	OrderMove,
	OrderAttackBuilding,
	OpenOwnerEntry,
	OpenFunctionEntry,
};
struct BuildingClickDecision
{
	BuildingClickAction action = BuildingClickAction::None;
	bool useTeleporter = false;
	// The prompt ends (back to Normal) after the order.
	bool endPrompt = false;
};
BuildingClickDecision decideBuildingClick(bool rightClick, CityClickModifiers mods, bool classicControls,
                                          CitySelectionState state);

// What a click on a vehicle does.
enum class VehicleClickAction : int
{
	// Not used: the click falls through to the point under it.
	None = 0,
	// selectVehicle (deselect, additive).
	Select,
	// orderAttackVehicle (forced).
	OrderAttack,
	OrderFollow,
	// orderFire at the vehicle's position.
	OrderFire,
	OpenOwnerEntry,
	OpenTypeEntry,
	// Used, with nothing done (the classic controls outside their two states).
	Consumed,
};
struct VehicleClickDecision
{
	VehicleClickAction action = VehicleClickAction::None;
	// For Select.
	bool deselect = false;
	bool additive = false;
	// For OrderAttack.
	bool forced = false;
	bool endPrompt = false;
};
// passThrough: the vehicle was found behind scenery hit first.
VehicleClickDecision decideVehicleClick(bool rightClick, CityClickModifiers mods, bool classicControls,
                                        CitySelectionState state, bool passThrough);

// What a click on a map point (nothing else took it) does.
enum class PointClickAction : int
{
	None = 0,
	// orderMove to the point (teleporter with Ctrl; toPortal as clicked).
	OrderMove,
	OrderFire,
};
struct PointClickDecision
{
	PointClickAction action = PointClickAction::None;
	bool useTeleporter = false;
	// The click hit a portal and the order goes to it.
	bool toPortal = false;
	bool endPrompt = false;
};
// GotoLocation moves there (to a portal when one was clicked) and ends the prompt; ManualControl
// moves on a right click and fires on a left one; Normal moves on Shift with a right click.
PointClickDecision decidePointClick(bool rightClick, CityClickModifiers mods, CitySelectionState state,
                                    bool portalClicked);

// What a click that hit a shot in flight does before the rest of the click is looked at.
enum class ProjectileClickAction : int
{
	// Not used: the click goes on.
	None = 0,
	// The codexium entry of the organisation owning the firing vehicle.
	OpenFirerOwnerEntry,
	// orderMove to the shot's position (teleporter with Ctrl, never to a portal).
	OrderMove,
	// orderFire at the shot's position.
	OrderFire,
};
struct ProjectileClickDecision
{
	ProjectileClickAction action = ProjectileClickAction::None;
	bool useTeleporter = false;
};
// Only with the default controls: Alt with a right click opens the firer's owner's entry; in
// ManualControl a right click moves to the shot and a left one fires at it.
ProjectileClickDecision decideProjectileClick(bool rightClick, CityClickModifiers mods, bool classicControls,
                                              CitySelectionState state);

// The mission an own vehicle gets when ordered against another vehicle.
enum class AttackVehicleOrder : int
{
	Follow = 0,
	Attack,
	// A downed craft is picked up.
	Recover,
	// The vehicle keeps its missions.
	Keep,
};
struct AttackVehicleFacts
{
	bool forced = false;
	bool targetIsPlayers = false;
	// The option to attack one's own vehicles (read only for a forced order on one).
	bool allowAttackingOwned = false;
	// The target is crashed, falling or sliding.
	bool targetDown = false;
	// The player is not hostile to the target's owner.
	bool notHostile = false;
	// A soldier rides in the ordered vehicle.
	bool soldierAboard = false;
	bool targetIsAliens = false;
	// The ordered vehicle's type can rescue crashed craft.
	bool canRescueCrashed = false;
};
// Forced: own vehicles are followed unless attacking them is allowed, others attacked. Not
// forced: an intact target is followed when own, else attacked; a downed one is recovered when
// permitted (own, not hostile or a soldier aboard) and able (alien craft or a rescuing type).
AttackVehicleOrder decideAttackVehicleOrder(const AttackVehicleFacts &facts);

} // namespace Vantorel
