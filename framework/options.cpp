/*
 * Defines the program's configuration options as namespace-scope objects and can write their
 * current values to the log. Each definition gives a section, a name, a help text and a default,
 * and the option registers itself before main. dumpOptions gets its list from dumpOrder, which
 * collects the options by visiting the config store and then applies a small table of moves; each
 * option then goes to the dumpOption overload for its concrete type. The order of the definitions
 * is therefore visible to users: it sets the order of the log records, apart from those moves, and
 * of the entries within a help section.
 */
#include "framework/options.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include <algorithm>

namespace Vantorel
{

// The empty body is enough, because a call from another source file gives the linker a reference
// into this object file. When the code is linked from a static library, an object file that
// nothing refers to can be left out, and the constructors of the options below would go with it,
// so none of them would register.
void linkOptionTable() {}

namespace Options
{

// Within one source file C++ constructs these objects from top to bottom, so moving a definition
// changes the registration order. No such order is promised between source files, so the
// initialiser of a global elsewhere can't count on these options being constructed yet.
ConfigOptionString dataPathOption("Framework", "Data",
	tr("The path containing Vantorel data"), "./data");
ConfigOptionString cdPathOption("Framework", "CD",
	tr("The path to the Ordaxis:Kelvaran CD"), "./data/cd.iso");
// By the help text zero is a marker and not a count: it asks for the number of cores to be
// queried, so it must be told apart from a real size before a pool is made from it.
ConfigOptionInt threadPoolSizeOption("Framework", "ThreadPoolSize",
	tr("The number of threads to spawn for the threadpool (0 = queried num_cores)"), 0);
// The list runs from most to least preferred, so the default puts GLES_3_0 first and GL_2_0 after
// it. The audio list below has the same form, with SDLRaw ahead of null.
ConfigOptionString renderersOption("Framework", "Renderers",
	tr("':' separated list of renderer backends (in preference order)"), "GLES_3_0:GL_2_0");
ConfigOptionString audioBackendsOption("Framework", "AudioBackends",
	tr("':' separated list of audio backends (in preference order)"), "SDLRaw:null");
// The three gains default to 20, the top of the range their help texts give, so within that range
// a configured value can only turn them down.
ConfigOptionInt audioGlobalGainOption("Framework.Audio", "GlobalGain",
	tr("Global audio gain (0-20)"), 20);
ConfigOptionInt audioSampleGainOption("Framework.Audio", "SampleGain",
	tr("Sample audio gain (0-20)"), 20);
ConfigOptionInt audioMusicGainOption("Framework.Audio", "MusicGain",
	tr("Music audio gain (0-20)"), 20);
ConfigOptionInt audioConcurrentSamplesOption("Framework.Audio", "ConcurrentSamples",
	tr("The number of concurrent samples to play at one time"), 10);
ConfigOptionInt screenWidthOption("Framework.Screen", "Width",
	tr("Initial screen width (in pixels)"), 1280);
ConfigOptionInt screenHeightOption("Framework.Screen", "Height",
	tr("Initial screen height (in pixels)"), 720);
ConfigOptionString screenModeOption("Framework.Screen", "Mode",
	tr("Mode: {windowed,fullscreen,borderless}"), "windowed");
ConfigOptionInt screenDisplayNumberOption("Framework.Screen", "Display",
	tr("Display number in multi-monitor setup (0..n)"), 0);
// The scales are percentages, so 100 leaves the size as it is. X and Y are set separately, and
// unequal values change the aspect ratio. By its help text AutoScale takes precedence over both,
// so they matter only while it is off.
ConfigOptionInt screenScaleXOption("Framework.Screen", "ScaleX",
	tr("Scale screen in X direction by (percent)"), 100);
ConfigOptionInt screenScaleYOption("Framework.Screen", "ScaleY",
	tr("Scale screen in Y direction by (percent)"), 100);
ConfigOptionBool screenAutoScaleOption("Framework.Screen", "AutoScale",
	tr("Automatically scale up game viewport for modern screens (overrides ScaleX and ScaleY)"), false);
ConfigOptionString languageOption("Framework", "Language",
	tr("The language used ingame (empty for system default)"), "");
ConfigOptionBool mouseCaptureOption("Framework", "MouseCapture",
	tr("Enable mouse capture for the window"), false);
// By its help text this rate also sets the pace of the game, so a new default would change game
// speed for everyone who has not set the option.
ConfigOptionInt targetFPSOption("Framework", "TargetFPS",
	tr("The target FPS count - affects game speed!"), 60);
// The limit counts frames and not time: at the default target of 60 frames per second, a limit of
// 600 ends the run after about 10 seconds (600 / 60).
ConfigOptionInt frameLimitOption("Framework", "FrameLimit",
	tr("Quit after this many frames - 0 = unlimited"), 0);
ConfigOptionInt swapIntervalOption("Framework", "SwapInterval",
	tr("Swap interval (0 = tear, 1 = wait for vsync"), 0);
ConfigOptionBool autoScrollOption("Options.Misc", "AutoScroll",
	tr("Enable scrolling with mouse"), true);
ConfigOptionBool actionMusicOption("Options.Misc", "ActionMusic",
	tr("Music changes according to action in battle"), true);
ConfigOptionBool autoExecuteOption("Options.Misc", "AutoExecute",
	tr("Execute remaining orders when player presses end turn button"), false);
// Zero and negative numbers are both valid settings that turn tooltips off, so a test for zero
// alone would not cover them. The default of 500 is half a second.
ConfigOptionInt toolTipDelayOption("Options.Misc", "ToolTipDelay",
	tr("Delay in milliseconds before showing tooltips (<= 0 to disable)"), 500);
ConfigOptionBool ufoSpottedOption("Notifications.City", "UfoSpotted",
	tr("UFO spotted"), true);
// The three damage grades are independent switches, not one threshold: light damage can be
// silenced while moderate and heavy damage are still reported.
ConfigOptionBool vehicleLightDamageOption("Notifications.City", "VehicleLightDamage",
	tr("Vehicle lightly damaged"), true);
ConfigOptionBool vehicleModerateDamageOption("Notifications.City", "VehicleModerateDamage",
	tr("Vehicle moderately damaged"), true);
ConfigOptionBool vehicleHeavyDamageOption("Notifications.City", "VehicleHeavyDamage",
	tr("Vehicle heavily damaged"), true);
ConfigOptionBool vehicleDestroyedOption("Notifications.City", "VehicleDestroyed",
	tr("Vehicle destroyed"), true);
ConfigOptionBool vehicleEscapingOption("Notifications.City", "VehicleEscaping",
	tr("Vehicle damaged and returning to base"), true);
ConfigOptionBool vehicleNoAmmoOption("Notifications.City", "VehicleNoAmmo",
	tr("Weapon out of ammo"), true);
ConfigOptionBool vehicleLowFuelOption("Notifications.City", "VehicleLowFuel",
	tr("Vehicle low on fuel"), true);
// The battle section has its own switch for a death, AgentDiedBattle. The two have different keys,
// so turning one off leaves the other as it was.
ConfigOptionBool agentDiedCityOption("Notifications.City", "AgentDiedCity",
	tr("Agent has died"), true);
ConfigOptionBool agentArrivedOption("Notifications.City", "AgentArrived",
	tr("Agent arrived at base"), true);
ConfigOptionBool cargoArrivedOption("Notifications.City", "CargoArrived",
	tr("Cargo has arrived at base"), true);
ConfigOptionBool transferArrivedOption("Notifications.City", "TransferArrived",
	tr("Transfer arrived at base"), true);
ConfigOptionBool recoveryArrivedOption("Notifications.City", "RecoveryArrived",
	tr("Crash recovery arrived at base"), true);
ConfigOptionBool vehicleRepairedOption("Notifications.City", "VehicleRepaired",
	tr("Vehicle repaired"), true);
ConfigOptionBool vehicleRearmedOption("Notifications.City", "VehicleRearmed",
	tr("Vehicle rearmed"), true);
ConfigOptionBool notEnoughAmmoOption("Notifications.City", "NotEnoughAmmo",
	tr("Not enough ammo to rearm vehicle"), true);
ConfigOptionBool vehicleRefuelledOption("Notifications.City", "VehicleRefuelled",
	tr("Vehicle refuelled"), true);
ConfigOptionBool notEnoughFuelOption("Notifications.City", "NotEnoughFuel",
	tr("Not enough fuel to refuel vehicle"), true);
ConfigOptionBool unauthorizedVehicleOption("Notifications.City", "UnauthorizedVehicle",
	tr("Unauthorized vehicle detected"), true);
ConfigOptionBool baseDestroyedOption("Notifications.City", "BaseDestroyed",
	tr("Ordaxis base destroyed by hostile forces."), true);
// As in the city section before it, every switch here defaults to on, so a player opts out of
// single messages and a new installation reports them all.
ConfigOptionBool hostileSpottedOption("Notifications.Battle", "HostileSpotted",
	tr("Hostile unit spotted"), true);
ConfigOptionBool hostileDiedOption("Notifications.Battle", "HostileDied",
	tr("Hostile unit has died"), true);
ConfigOptionBool unknownDiedOption("Notifications.Battle", "UnknownDied",
	tr("Unknown Unit has died"), true);
ConfigOptionBool agentDiedBattleOption("Notifications.Battle", "AgentDiedBattle",
	tr("Unit has died"), true);
ConfigOptionBool agentBrainsuckedOption("Notifications.Battle", "AgentBrainsucked",
	tr("Unit Brainsucked"), true);
ConfigOptionBool agentCriticallyWoundedOption("Notifications.Battle", "AgentCriticallyWounded",
	tr("Unit critically wounded"), true);
ConfigOptionBool agentBadlyInjuredOption("Notifications.Battle", "AgentBadlyInjured",
	tr("Unit badly injured"), true);
ConfigOptionBool agentInjuredOption("Notifications.Battle", "AgentInjured",
	tr("Unit injured"), true);
ConfigOptionBool agentUnderFireOption("Notifications.Battle", "AgentUnderFire",
	tr("Unit under fire"), true);
ConfigOptionBool agentUnconsciousOption("Notifications.Battle", "AgentUnconscious",
	tr("Unit has lost consciousness"), true);
ConfigOptionBool agentLeftCombatOption("Notifications.Battle", "AgentLeftCombat",
	tr("Unit has left combat zone"), true);
ConfigOptionBool agentFrozenOption("Notifications.Battle", "AgentFrozen",
	tr("Unit has frozen"), true);
ConfigOptionBool agentBerserkOption("Notifications.Battle", "AgentBerserk",
	tr("Unit has gone beserk"), true);
ConfigOptionBool agentPanickedOption("Notifications.Battle", "AgentPanicked",
	tr("Unit has panicked"), true);
ConfigOptionBool agentPanicOverOption("Notifications.Battle", "AgentPanicOver",
	tr("Unit has stopped panicking"), true);
ConfigOptionBool agentPsiAttackedOption("Notifications.Battle", "AgentPsiAttacked",
	tr("Psionic attack on unit"), true);
ConfigOptionBool agentPsiControlledOption("Notifications.Battle", "AgentPsiControlled",
	tr("Unit under Psionic control"), true);
ConfigOptionBool agentPsiOverOption("Notifications.Battle", "AgentPsiOver",
	tr("Unit freed from Psionic control"), true);
ConfigOptionBool debugCommandsVisibleOption("Vantorel.NewFeature", "DebugCommandsVisible",
	tr("Show the debug commands on screen"), true);
ConfigOptionBool classicDamageModelOption("Vantorel.NewFeature", "ClassicDamageModel",
	tr("Ordaxis 1 Damage model (0-200%)"), false);
ConfigOptionBool instantExplosionDamageOption("Vantorel.NewFeature", "InstantExplosionDamage",
	tr("Explosions damage instantly"), true);
ConfigOptionBool gravliftSoundsOption("Vantorel.NewFeature", "GravliftSounds",
	tr("Gravlift sounds"), true);
ConfigOptionBool chooseStartingBaseLocationOption("Vantorel.NewFeature", "ChooseStartingBaseLocation",
	"Choose Starting Base Location", false);
ConfigOptionBool customStartingBaseLayoutOption("Vantorel.NewFeature", "CustomStartingBaseLayout",
	"Custom Starting Base Layout", false);
// Registered after the two starting-base switches but logged before them, because dumpMoves lifts
// it over both. Its place in the help text still follows the order here.
ConfigOptionBool noScrollSoundsOption("Vantorel.NewFeature", "NoScrollSounds",
	tr("Disable scrolling sounds"), false);
ConfigOptionBool noInstantThrowsOption("Vantorel.NewFeature", "NoInstantThrows",
	tr("Throwing requires proper facing and pose"), true);
ConfigOptionBool gravliftLineOfFireOption("Vantorel.NewFeature", "GravliftLineOfFire",
	tr("Gravlift floors don't block line of fire/sight"), true);
ConfigOptionBool ferryChecksRelationshipWhenBuyingOption("Vantorel.NewFeature", "FerryChecksRelationshipWhenBuying",
	tr("Vozudazazov checks relationship when buying items"), true);
ConfigOptionBool allowManualCityTeleportersOption("Vantorel.NewFeature", "AllowManualCityTeleporters",
	tr("Allow manual use of teleporters in city"), true);
ConfigOptionBool allowManualCargoFerryOption("Vantorel.NewFeature", "AllowManualCargoFerry",
	tr("Allow manual ferrying of cargo and non-combatants"), true);
ConfigOptionBool allowSoldierTaxiUseOption("Vantorel.NewFeature", "AllowSoldierTaxiUse",
	tr("Allow soldiers to call taxi"), true);
ConfigOptionBool advancedInventoryControlsOption("Vantorel.NewFeature", "AdvancedInventoryControls",
	tr("Allow unloading clips and quick equip"), true);
ConfigOptionBool payloadExplosionOption("Vantorel.NewFeature", "PayloadExplosion",
	tr("Ammunition explodes when blown up"), true);
ConfigOptionBool displayUnitPathsOption("Vantorel.NewFeature", "DisplayUnitPaths",
	tr("Display unit paths in battle"), true);
ConfigOptionBool additionalUnitIconsOption("Vantorel.NewFeature", "AdditionalUnitIcons",
	tr("Display additional unit icons (fatal, psi)"), true);
ConfigOptionBool allowForceFiringParallelOption("Vantorel.NewFeature", "AllowForceFiringParallel",
	tr("Allow force-firing parallel to the ground"), true);
ConfigOptionBool allowAttackingOwnedVehiclesOption("Vantorel.NewFeature", "AllowAttackingOwnedVehicles",
	tr("Allow attacking owned vehicles"), true);
ConfigOptionBool callExistingFerryOption("Vantorel.NewFeature", "CallExistingFerry",
	tr("Call existing transport instead of spawning them"), true);
ConfigOptionBool alternateVehicleShieldSoundOption("Vantorel.NewFeature", "AlternateVehicleShieldSound",
	tr("Hitting vehicle shield produces alternate sound"), true);
ConfigOptionBool enableAgentTemplatesOption("Vantorel.NewFeature", "EnableAgentTemplates",
	tr("Enable agent equipment templates"), true);
ConfigOptionBool storeDroppedEquipmentOption("Vantorel.NewFeature", "StoreDroppedEquipment",
	tr("Attempt to recover agent equipment dropped in city"), true);
ConfigOptionBool crashingGroundVehiclesOption("Vantorel.NewFeature", "CrashingGroundVehicles",
	tr("Unsupported ground vehicles crash (Weapons and Modules may be lost in crash)"), true);
ConfigOptionBool enforceCargoLimitsOption("Vantorel.NewFeature", "EnforceCargoLimits",
	tr("Enforce vehicle cargo limits"), false);
ConfigOptionBool allowNearbyVehicleLootPickupOption("Vantorel.NewFeature", "AllowNearbyVehicleLootPickup",
	tr("Allow nearby vehicles to pick up loot"), true);
ConfigOptionBool allowBuildingLootDepositOption("Vantorel.NewFeature", "AllowBuildingLootDeposit",
	tr("Allow loot to be stashed in the building"), true);
ConfigOptionBool armoredRoadsOption("Vantorel.NewFeature", "ArmoredRoads",
	tr("Armored roads"), true);
ConfigOptionBool vantorelCityControlsOption("Vantorel.NewFeature", "VantorelCityControls",
	tr("Improved city control scheme"), true);
ConfigOptionBool collapseRaidedBuildingOption("Vantorel.NewFeature", "CollapseRaidedBuilding",
	tr("Successful raid collapses building"), false);
ConfigOptionBool scrambleOnUnintentionalHitOption("Vantorel.NewFeature", "ScrambleOnUnintentionalHit",
	tr("Any hit on hostile building provokes retaliation"), false);
ConfigOptionBool marketOnRightOption("Vantorel.NewFeature", "MarketOnRight",
	tr("Put market stock on the right side"), true);
ConfigOptionBool crashingDimensionGateOption("Vantorel.NewFeature", "CrashingDimensionGate",
	tr("Uncapable vehicles crash when entering gates (Weapons and Modules may be lost in crash)"), true);
ConfigOptionBool crashingOutOfFuelOption("Vantorel.NewFeature", "CrashingOutOfFuel",
	tr("Vehicles crash when out of fuel (Weapons and Modules may be lost in crash)"), true);
ConfigOptionBool skipTurboMovementOption("Vantorel.NewFeature", "SkipTurboMovement",
	tr("Skip turbo movement calculations"), false);
ConfigOptionBool runAndKneelOption("Vantorel.NewFeature", "RunAndKneel",
	tr("All units run and kneel by default"), true);
ConfigOptionBool seedRngOption("Vantorel.NewFeature", "SeedRng",
	tr("Seed RNG on game start"), true);
ConfigOptionBool autoReloadOption("Vantorel.NewFeature", "AutoReload",
	tr("Automatically reload weapons when empty"), true);
ConfigOptionBool leftClickIconEquipOption("Vantorel.NewFeature", "LeftClickIconEquip",
	tr("Left clicking icon opens equip menu"), false);
ConfigOptionBool battlescapeVertScrollOption("Vantorel.NewFeature", "BattlescapeVertScroll",
	tr("Mousewheel changes vertical level in battlescape"), true);
ConfigOptionBool singleSquadSelectOption("Vantorel.NewFeature", "SingleSquadSelect",
	tr("Select squad with single click"), false);
// The section comes from the first argument and not from the place in the file, so the
// Vantorel.Mod entries can stand between those of Vantorel.NewFeature. The dump follows the file
// and shows them in this mixed order.
ConfigOptionInt maxTileRepairOption("Vantorel.Mod", "MaxTileRepair",
	tr("Construction Vehicles will repair a maximum of X Tiles per night"), 5);
// The value is a percentage and not a fraction: with the default 10.0f, a tile priced at 500 costs
// 50 to repair, while 0.1 would mean a tenth of one percent. The multipliers in the cheat section
// are plain factors instead.
ConfigOptionFloat sceneryRepairCostFactorOption("Vantorel.Mod", "SceneryRepairCostFactor",
	tr("Determines the percentage of the original Price ORGs have to pay for a Scenery Tile to be repaired"), 10.0f);
// Goes with AutoReload above but is a separate setting: by the help texts, that one decides
// whether an empty weapon is reloaded, and this one limits which ammunition may be used for it.
ConfigOptionBool loadSameAmmoOption("Vantorel.NewFeature", "LoadSameAmmo",
	tr("Weapons autoreload only same ammo type"), true);
ConfigOptionBool showCurrentDimensionVehiclesOption("Vantorel.NewFeature", "ShowCurrentDimensionVehicles",
	tr("Show vehicles in current dimension (or entering / leaving)"), true);
ConfigOptionBool showNonORDAXISVehiclesPrefixOption("Vantorel.NewFeature", "ShowNonORDAXISVehiclesPrefix",
	tr("Add prefix to non-Ordaxis vehicles"), true);
ConfigOptionBool isoOnlyFollowOption("Vantorel.NewFeature", "IsoOnlyFollow",
	tr("Don't follow vehicles in strategy view"), false);
// The name starts with a small letter, unlike its neighbours, and the key keeps that spelling, so
// the dump shows it as "Vantorel.NewFeature.formatAsCurrency". Code that compares keys exactly has
// to use the same form.
ConfigOptionBool formatAsCurrencyOption("Vantorel.NewFeature", "formatAsCurrency",
	tr("Use currency formatting"), true);
ConfigOptionBool stunHostileActionOption("Vantorel.Mod", "StunHostileAction",
	tr("Stunning hurts relationships"), false);
ConfigOptionBool raidHostileActionOption("Vantorel.Mod", "RaidHostileAction",
	tr("Initiating raid hurts relationships"), false);
ConfigOptionBool invulnerableRoadsOption("Vantorel.Mod", "InvulnerableRoads",
	tr("(MOD) Invulnerable roads"), false);
// The cheat defaults are neutral: this switch is off and the four multipliers below are 1.0f,
// which leaves a multiplied value unchanged. A new cheat needs a neutral default too if an
// unconfigured game is to stay unaffected.
ConfigOptionBool infiniteAmmoOption("Vantorel.Cheat", "InfiniteAmmo",
	tr("Infinite ammo for Ordaxis agents and vehicles"), false);
ConfigOptionFloat damageInflictedMultiplierOption("Vantorel.Cheat", "DamageInflictedMultiplier",
	tr("Multiplier for damage inflicted by Ordaxis"), 1.0f);
ConfigOptionFloat damageReceivedMultiplierOption("Vantorel.Cheat", "DamageReceivedMultiplier",
	tr("Multiplier for damage received by Ordaxis"), 1.0f);
ConfigOptionFloat hostilesMultiplierOption("Vantorel.Cheat", "HostilesMultiplier",
	tr("Multiplier for number of hostiles"), 1.0f);
ConfigOptionFloat statGrowthMultiplierOption("Vantorel.Cheat", "StatGrowthMultiplier",
	tr("Multiplier for agent stat growth"), 1.0f);
ConfigOptionBool enableTouchEventsOption("Framework", "EnableTouchEvents",
	tr("Enable touch events"), false);
// The cache sizes in this section count entries and not bytes, so the memory behind a given number
// depends on how large the cached items are.
ConfigOptionInt imageCacheSizeOption("Framework.Data", "ImageCacheSize",
	tr("Number of Images to keep in data cache"), 100);
ConfigOptionInt imageSetCacheSizeOption("Framework.Data", "ImageSetCacheSize",
	tr("Number of ImageSets to keep in data cache"), 10);
ConfigOptionInt voxelCacheSizeOption("Framework.Data", "VoxelCacheSize",
	tr("Number of VoxelMaps to keep in data cache"), 1);
ConfigOptionInt fontStringCacheSizeOption("Framework.Data", "FontStringCacheSize",
	tr("Number of rendered font stings to keep in data cache"), 100);
ConfigOptionInt paletteCacheSizeOption("Framework.Data", "PaletteCacheSize",
	tr("Number of Palettes to keep in data cache"), 10);
// The levels are cumulative, so the default 3 lets errors, warnings and info through and leaves
// out debug. The records of dumpOptions are at info level, so with 2 or less here they don't reach
// the file.
ConfigOptionInt fileLogLevelOption("Logger", "FileLevel",
	tr("Loglevel to output to file (0 = nothing, 1 = error, 2 = warning, 3 = info, 4 = debug)"), 3);
ConfigOptionInt backtraceLogLevelOption("Logger", "BacktraceLevel",
	tr("Loglevel to print a backtrace to file log (0 = nothing, 1 = error, 2 = warning, 3 = info, 4 = debug)"), 1);
ConfigOptionInt dialogLogLevelOption("Logger", "dialogLevel",
	tr("Loglevel to pop up a dialog(0 = nothing, 1 = error, 2 = warning, 3 = info, 4 = debug) "), 1);
ConfigOptionString tooltipFontOption("Forms", "TooltipFont",
	tr("The default tooltip font"), "smallset");
ConfigOptionString saveDirectoryOption("Game.Save", "Directory",
	tr("Directory containing saved games"), "./saves");
ConfigOptionBool savePackOption("Game.Save", "Pack",
	tr("Pack saved games into a zip"), true);
ConfigOptionBool skipIntroOption("Game", "SkipIntro",
	tr("Skip intro video"), false);
ConfigOptionString loadGameOption("Game", "Load",
	tr("Path to save game to load at startup"), "");
// The names are relative to the directory in Game.ModPath, so with both defaults the one mod
// loaded is ./data/mods/base.
ConfigOptionString modsOption("Game", "Mods",
	tr("A colon-separated list of mods to load (relative to mod directory)"), "base");
ConfigOptionString modPathOption("Game", "ModPath",
	tr("Directory containing mods"), "./data/mods");
ConfigOptionBool aSyncLoadingOption("Game", "ASyncLoading",
	tr("Load in background while displaying animated loading screen"), true);

namespace
{

// Where the dump's order differs from the registration order: each row logs the option
// `moved` just before the option `before` (the log has always shown the scrolling-sounds
// switch ahead of the two starting-base switches). A row whose options are not both
// registered is skipped.
struct DumpMove
{
	// Both fields hold full keys as getKey gives them, with section and name joined by a dot:
	// "Vantorel.NewFeature" and "NoScrollSounds" make "Vantorel.NewFeature.NoScrollSounds". If
	// either part changes in a definition, the row must change too, or it no longer matches and
	// has no effect.
	const char *moved;
	const char *before;
};
// Rows are applied from top to bottom, each to the order the earlier ones left, so the sequence of
// rows matters when several of them name the same option.
const DumpMove dumpMoves[] = {
    {"Vantorel.NewFeature.NoScrollSounds", "Vantorel.NewFeature.ChooseStartingBaseLocation"},
};

// One function per kind of option: a function's name is the prefix of its records in the log
// file, which stays as it has always been.
void dumpOption(const ConfigOptionBool &option)
{
	// The value is turned into a word here, so the record reads true or false whatever the logger
	// does with a bool, as in OPTION "Game.SkipIntro" = false.
	LogInfo("OPTION \"{0}\" = {1}", option.getKey(), option.get() ? "true" : "false");
}

void dumpOption(const ConfigOptionInt &option)
{
	// Numbers are logged without quotes, as in OPTION "Framework.Screen.Width" = 1280, which tells
	// them apart from strings made of digits.
	LogInfo("OPTION \"{0}\" = {1}", option.getKey(), option.get());
}

void dumpOption(const ConfigOptionFloat &option)
{
	// The number is passed on without a format of its own, so the logger decides how many digits
	// appear.
	LogInfo("OPTION \"{0}\" = {1}", option.getKey(), option.get());
}

void dumpOption(const ConfigOptionString &option)
{
	// The quotes mark where the value begins and ends, so an empty string or one with spaces at
	// its edges can still be recognised in the log.
	LogInfo("OPTION \"{0}\" = \"{1}\"", option.getKey(), option.get());
}

// Finds the concrete type at run time, since the store hands out its options as references to the
// base class. An option of a type not tested here produces no record.
void dumpOption(const ConfigOption &option)
{
	// Each cast pointer has the concrete type, so the call below it resolves to the matching
	// overload above. A new option type needs its own overload as well as a branch: without the
	// overload, the call would bind to this function again and recurse without end.
	if (const auto *boolOption = dynamic_cast<const ConfigOptionBool *>(&option))
		dumpOption(*boolOption);
	else if (const auto *intOption = dynamic_cast<const ConfigOptionInt *>(&option))
		dumpOption(*intOption);
	else if (const auto *floatOption = dynamic_cast<const ConfigOptionFloat *>(&option))
		dumpOption(*floatOption);
	else if (const auto *stringOption = dynamic_cast<const ConfigOptionString *>(&option))
		dumpOption(*stringOption);
}

} // namespace

// The result holds pointers to the registered options and not copies, so it can be used only while
// those options exist. The moves are made on this list alone; the store keeps its own order.
std::vector<const ConfigOption *> dumpOrder(ConfigFile &store)
{
	std::vector<const ConfigOption *> order;
	// The visitor also receives each option's value but ignores it, so an option is listed whether
	// or not it has one. Taking the address is sound because the visitor gets a reference to the
	// option itself.
	store.visitOptions([&order](const ConfigOption &option, const std::optional<ConfigValue> &)
	                   { order.push_back(&option); });
	// Searches the list in its current state and returns its end when no option has the key. It
	// captures the list by reference, so it sees the moves already made.
	const auto find = [&order](const char *key)
	{
		return std::find_if(order.begin(), order.end(),
		                    [key](const ConfigOption *option) { return option->getKey() == key; });
	};
	for (const auto &move : dumpMoves)
	{
		// Both positions are looked up afresh for each row, because a rotation in an earlier row
		// may have put other options at the old positions.
		auto moved = find(move.moved);
		auto before = find(move.before);
		// A missing option must be caught here, since the end position can't be rotated as an
		// element. A row naming the same option twice is skipped too: the second rotation below
		// would otherwise get a range that ends before its middle.
		if (moved == order.end() || before == order.end() || moved == before)
			continue;
		// A rotation by one place moves a single option and keeps the others in their relative
		// order. With Choose, Custom, NoScroll, the first form turns the range into NoScroll,
		// Choose, Custom. If the moved option stands earlier, as in M, X, B with B as the target,
		// the second form gives X, M, B; its range stops short of B, so M lands just before it.
		if (moved > before)
			std::rotate(before, moved, moved + 1);
		else
			std::rotate(moved, moved + 1, before);
	}
	return order;
}

void dumpOptions()
{
	// The list returned by dumpOrder lives until the loop ends. Values are read one at a time
	// while logging, so if a get() throws, the records before it are already written and the
	// remaining options are not logged.
	for (const auto *option : dumpOrder(config()))
		dumpOption(*option);
}

} // namespace Options

} // namespace Vantorel
