/*
 * Ties game event types to the boolean options that govern their notifications. One constant table
 * holds rows of screen, event type and option address, and the lookup walks it from the top until
 * both screen and type agree. The rows point at the option objects instead of copying their
 * values, so a setting changed later is seen through the same pointer. Nothing here reads or
 * changes an option's value.
 */
#include "game/state/gameeventtype.h"
#include "framework/options.h"

namespace Vantorel
{

// The size in the return type has to agree with the header and with the rows: 20 for City, then 18
// for Battle. A row too many does not compile, but a row too few does, and leaves a last entry of
// City, UfoSpotted and a null option.
const std::array<NotificationOption, 38> &notificationOptions()
{
	// Being static, the array outlives the call, which is what makes it valid to return a
	// reference to it.
	static const std::array<NotificationOption, 38> table{{
	    {NotificationScreen::City, GameEventType::UfoSpotted, &Options::ufoSpottedOption},
	    {NotificationScreen::City, GameEventType::VehicleLightDamage, &Options::vehicleLightDamageOption},
	    {NotificationScreen::City, GameEventType::VehicleModerateDamage, &Options::vehicleModerateDamageOption},
	    {NotificationScreen::City, GameEventType::VehicleHeavyDamage, &Options::vehicleHeavyDamageOption},
	    {NotificationScreen::City, GameEventType::VehicleDestroyed, &Options::vehicleDestroyedOption},
	    {NotificationScreen::City, GameEventType::VehicleEscaping, &Options::vehicleEscapingOption},
	    {NotificationScreen::City, GameEventType::VehicleNoAmmo, &Options::vehicleNoAmmoOption},
	    {NotificationScreen::City, GameEventType::VehicleLowFuel, &Options::vehicleLowFuelOption},
	    {NotificationScreen::City, GameEventType::AgentDiedCity, &Options::agentDiedCityOption},
	    {NotificationScreen::City, GameEventType::AgentArrived, &Options::agentArrivedOption},
	    {NotificationScreen::City, GameEventType::CargoArrived, &Options::cargoArrivedOption},
	    {NotificationScreen::City, GameEventType::TransferArrived, &Options::transferArrivedOption},
	    {NotificationScreen::City, GameEventType::RecoveryArrived, &Options::recoveryArrivedOption},
	    {NotificationScreen::City, GameEventType::VehicleRepaired, &Options::vehicleRepairedOption},
	    {NotificationScreen::City, GameEventType::VehicleRearmed, &Options::vehicleRearmedOption},
	    {NotificationScreen::City, GameEventType::NotEnoughAmmo, &Options::notEnoughAmmoOption},
	    {NotificationScreen::City, GameEventType::VehicleRefuelled, &Options::vehicleRefuelledOption},
	    {NotificationScreen::City, GameEventType::NotEnoughFuel, &Options::notEnoughFuelOption},
	    {NotificationScreen::City, GameEventType::UnauthorizedVehicle, &Options::unauthorizedVehicleOption},
	    {NotificationScreen::City, GameEventType::BaseDestroyed, &Options::baseDestroyedOption},
	    {NotificationScreen::Battle, GameEventType::HostileSpotted, &Options::hostileSpottedOption},
	    {NotificationScreen::Battle, GameEventType::HostileDied, &Options::hostileDiedOption},
	    {NotificationScreen::Battle, GameEventType::UnknownDied, &Options::unknownDiedOption},
	    {NotificationScreen::Battle, GameEventType::AgentDiedBattle, &Options::agentDiedBattleOption},
	    {NotificationScreen::Battle, GameEventType::AgentBrainsucked, &Options::agentBrainsuckedOption},
	    {NotificationScreen::Battle, GameEventType::AgentCriticallyWounded, &Options::agentCriticallyWoundedOption},
	    {NotificationScreen::Battle, GameEventType::AgentBadlyInjured, &Options::agentBadlyInjuredOption},
	    {NotificationScreen::Battle, GameEventType::AgentInjured, &Options::agentInjuredOption},
	    {NotificationScreen::Battle, GameEventType::AgentUnderFire, &Options::agentUnderFireOption},
	    {NotificationScreen::Battle, GameEventType::AgentUnconscious, &Options::agentUnconsciousOption},
	    {NotificationScreen::Battle, GameEventType::AgentLeftCombat, &Options::agentLeftCombatOption},
	    {NotificationScreen::Battle, GameEventType::AgentFrozen, &Options::agentFrozenOption},
	    {NotificationScreen::Battle, GameEventType::AgentBerserk, &Options::agentBerserkOption},
	    {NotificationScreen::Battle, GameEventType::AgentPanicked, &Options::agentPanickedOption},
	    {NotificationScreen::Battle, GameEventType::AgentPanicOver, &Options::agentPanicOverOption},
	    {NotificationScreen::Battle, GameEventType::AgentPsiAttacked, &Options::agentPsiAttackedOption},
	    {NotificationScreen::Battle, GameEventType::AgentPsiControlled, &Options::agentPsiControlledOption},
	    {NotificationScreen::Battle, GameEventType::AgentPsiOver, &Options::agentPsiOverOption},
	}};
	return table;
}

// A linear scan: City with VehicleLowFuel stops at the 8th row, Battle with AgentPsiOver runs to
// the 38th.
ConfigOptionBool *findNotificationOption(NotificationScreen screen, GameEventType type)
{
	for (const auto &entry : notificationOptions())
	{
		// Both halves of the key must match. City with HostileSpotted meets its type in the 21st
		// row, but that row belongs to Battle, so the scan goes on and ends in null.
		if (entry.screen == screen && entry.type == type)
			return entry.option;
	}
	// Reached for types without a row, such as VehicleNoFuel or AgentPsiProbed, and for a type
	// asked about on the wrong screen. Callers must test for null before they use the option.
	return nullptr;
}

} // namespace Vantorel
