/*
 * Declares the option objects that the rest of the program reads its settings from, together with
 * two functions that list and log them. The objects are defined in options.cpp, where their keys,
 * help texts and defaults are also given; the declarations here only make them reachable by name
 * and type. Code that includes this header shares the same single object for each setting, and its
 * get() has a value to return only once the configuration has been parsed. dumpOptions builds on
 * dumpOrder, which works on whichever store it is given, while dumpOptions itself uses the one
 * returned by config().
 */
#pragma once

#include "framework/configfile.h"
#include <vector>

// Every option of the program, registered before main in this order (which is also the order
// of each section's entries in the help text).
namespace Vantorel::Options
{

// Framework
extern ConfigOptionString dataPathOption;
// A new option needs a declaration here and a definition in options.cpp with the same type. That
// file includes this header, so differing types fail to compile, while a declaration with no
// definition shows up only when the program is linked and something uses it.
extern ConfigOptionString cdPathOption;
extern ConfigOptionInt threadPoolSizeOption;
extern ConfigOptionString renderersOption;
extern ConfigOptionString audioBackendsOption;

// Framework.Audio
extern ConfigOptionInt audioGlobalGainOption;
extern ConfigOptionInt audioSampleGainOption;
extern ConfigOptionInt audioMusicGainOption;
extern ConfigOptionInt audioConcurrentSamplesOption;

// Framework.Screen
extern ConfigOptionInt screenWidthOption;
extern ConfigOptionInt screenHeightOption;
extern ConfigOptionString screenModeOption;
extern ConfigOptionInt screenDisplayNumberOption;
extern ConfigOptionInt screenScaleXOption;
extern ConfigOptionInt screenScaleYOption;
// Read this before the two scale options: by its help text it overrides both when it is on.
extern ConfigOptionBool screenAutoScaleOption;

// Framework
extern ConfigOptionString languageOption;
// The section comments here follow the order of the definitions, which is why Framework appears
// more than once; the key of an option has the same section wherever it stands.
extern ConfigOptionBool mouseCaptureOption;
extern ConfigOptionInt targetFPSOption;
extern ConfigOptionInt frameLimitOption;
extern ConfigOptionInt swapIntervalOption;

// Options.Misc
extern ConfigOptionBool autoScrollOption;
extern ConfigOptionBool actionMusicOption;
extern ConfigOptionBool autoExecuteOption;
extern ConfigOptionInt toolTipDelayOption;

// Notifications.City
extern ConfigOptionBool ufoSpottedOption;
extern ConfigOptionBool vehicleLightDamageOption;
extern ConfigOptionBool vehicleModerateDamageOption;
extern ConfigOptionBool vehicleHeavyDamageOption;
extern ConfigOptionBool vehicleDestroyedOption;
extern ConfigOptionBool vehicleEscapingOption;
extern ConfigOptionBool vehicleNoAmmoOption;
extern ConfigOptionBool vehicleLowFuelOption;
extern ConfigOptionBool agentDiedCityOption;
extern ConfigOptionBool agentArrivedOption;
extern ConfigOptionBool cargoArrivedOption;
extern ConfigOptionBool transferArrivedOption;
extern ConfigOptionBool recoveryArrivedOption;
extern ConfigOptionBool vehicleRepairedOption;
extern ConfigOptionBool vehicleRearmedOption;
extern ConfigOptionBool notEnoughAmmoOption;
extern ConfigOptionBool vehicleRefuelledOption;
extern ConfigOptionBool notEnoughFuelOption;
extern ConfigOptionBool unauthorizedVehicleOption;
extern ConfigOptionBool baseDestroyedOption;

// Notifications.Battle
extern ConfigOptionBool hostileSpottedOption;
extern ConfigOptionBool hostileDiedOption;
extern ConfigOptionBool unknownDiedOption;
// The object is named for battle, but its help text speaks of a unit in general. The matching
// switch for the city is agentDiedCityOption, and neither affects the other.
extern ConfigOptionBool agentDiedBattleOption;
extern ConfigOptionBool agentBrainsuckedOption;
extern ConfigOptionBool agentCriticallyWoundedOption;
extern ConfigOptionBool agentBadlyInjuredOption;
extern ConfigOptionBool agentInjuredOption;
extern ConfigOptionBool agentUnderFireOption;
extern ConfigOptionBool agentUnconsciousOption;
extern ConfigOptionBool agentLeftCombatOption;
extern ConfigOptionBool agentFrozenOption;
extern ConfigOptionBool agentBerserkOption;
extern ConfigOptionBool agentPanickedOption;
extern ConfigOptionBool agentPanicOverOption;
extern ConfigOptionBool agentPsiAttackedOption;
extern ConfigOptionBool agentPsiControlledOption;
extern ConfigOptionBool agentPsiOverOption;

// Vantorel.NewFeature
extern ConfigOptionBool debugCommandsVisibleOption;
extern ConfigOptionBool classicDamageModelOption;
extern ConfigOptionBool instantExplosionDamageOption;
extern ConfigOptionBool gravliftSoundsOption;
extern ConfigOptionBool chooseStartingBaseLocationOption;
extern ConfigOptionBool customStartingBaseLayoutOption;
// The dump logs this one ahead of the two starting-base options above, the one place where the
// order of these declarations and that of the log differ.
extern ConfigOptionBool noScrollSoundsOption;
extern ConfigOptionBool noInstantThrowsOption;
extern ConfigOptionBool gravliftLineOfFireOption;
extern ConfigOptionBool ferryChecksRelationshipWhenBuyingOption;
extern ConfigOptionBool allowManualCityTeleportersOption;
extern ConfigOptionBool allowManualCargoFerryOption;
extern ConfigOptionBool allowSoldierTaxiUseOption;
extern ConfigOptionBool advancedInventoryControlsOption;
extern ConfigOptionBool payloadExplosionOption;
extern ConfigOptionBool displayUnitPathsOption;
extern ConfigOptionBool additionalUnitIconsOption;
extern ConfigOptionBool allowForceFiringParallelOption;
extern ConfigOptionBool allowAttackingOwnedVehiclesOption;
extern ConfigOptionBool callExistingFerryOption;
extern ConfigOptionBool alternateVehicleShieldSoundOption;
extern ConfigOptionBool enableAgentTemplatesOption;
extern ConfigOptionBool storeDroppedEquipmentOption;
extern ConfigOptionBool crashingGroundVehiclesOption;
extern ConfigOptionBool enforceCargoLimitsOption;
extern ConfigOptionBool allowNearbyVehicleLootPickupOption;
extern ConfigOptionBool allowBuildingLootDepositOption;
extern ConfigOptionBool armoredRoadsOption;
extern ConfigOptionBool vantorelCityControlsOption;
extern ConfigOptionBool collapseRaidedBuildingOption;
extern ConfigOptionBool scrambleOnUnintentionalHitOption;
extern ConfigOptionBool marketOnRightOption;
extern ConfigOptionBool crashingDimensionGateOption;
extern ConfigOptionBool crashingOutOfFuelOption;
extern ConfigOptionBool skipTurboMovementOption;
extern ConfigOptionBool runAndKneelOption;
extern ConfigOptionBool seedRngOption;
extern ConfigOptionBool autoReloadOption;
extern ConfigOptionBool leftClickIconEquipOption;
extern ConfigOptionBool battlescapeVertScrollOption;
extern ConfigOptionBool singleSquadSelectOption;

// Vantorel.Mod
extern ConfigOptionInt maxTileRepairOption;
// A percentage of the original price, unlike the float options of the cheat section, which are
// factors around 1. Code that uses it has to divide by 100.
extern ConfigOptionFloat sceneryRepairCostFactorOption;

// Vantorel.NewFeature
extern ConfigOptionBool loadSameAmmoOption;
extern ConfigOptionBool showCurrentDimensionVehiclesOption;
extern ConfigOptionBool showNonORDAXISVehiclesPrefixOption;
extern ConfigOptionBool isoOnlyFollowOption;
extern ConfigOptionBool formatAsCurrencyOption;

// Vantorel.Mod
extern ConfigOptionBool stunHostileActionOption;
extern ConfigOptionBool raidHostileActionOption;
extern ConfigOptionBool invulnerableRoadsOption;

// Vantorel.Cheat
extern ConfigOptionBool infiniteAmmoOption;
extern ConfigOptionFloat damageInflictedMultiplierOption;
// Inflicted and received damage are scaled separately, both seen from the Ordaxis side, so raising
// the first and lowering this one both favour the player.
extern ConfigOptionFloat damageReceivedMultiplierOption;
extern ConfigOptionFloat hostilesMultiplierOption;
extern ConfigOptionFloat statGrowthMultiplierOption;

// Framework
extern ConfigOptionBool enableTouchEventsOption;

// Framework.Data
extern ConfigOptionInt imageCacheSizeOption;
extern ConfigOptionInt imageSetCacheSizeOption;
// Counts whole voxel maps, and its default of 1 is the smallest of the cache sizes here.
extern ConfigOptionInt voxelCacheSizeOption;
extern ConfigOptionInt fontStringCacheSizeOption;
extern ConfigOptionInt paletteCacheSizeOption;

// Logger
extern ConfigOptionInt fileLogLevelOption;
// Separate from the level of the log file: with the defaults, the file takes errors, warnings and
// info, but a backtrace goes with errors only.
extern ConfigOptionInt backtraceLogLevelOption;
extern ConfigOptionInt dialogLogLevelOption;

// Forms
extern ConfigOptionString tooltipFontOption;

// Game.Save
extern ConfigOptionString saveDirectoryOption;
extern ConfigOptionBool savePackOption;

// Game
extern ConfigOptionBool skipIntroOption;
extern ConfigOptionString loadGameOption;
extern ConfigOptionString modsOption;
// The directory that the names in modsOption are relative to, so the two have to be read together
// to find a mod.
extern ConfigOptionString modPathOption;
extern ConfigOptionBool aSyncLoadingOption;

// Every live option of the store (those above and any other program's own) in the order the
// dump logs them: registration order, with the few named moves of the dump's order table.
std::vector<const ConfigOption *> dumpOrder(ConfigFile &store);

// Logs every option of dumpOrder with its current value, one Info record each (called once
// the log file is open). Before parsing, or for an option left without a value, it logs an
// Error and throws as the option's get() does.
void dumpOptions();

} // namespace Vantorel::Options
