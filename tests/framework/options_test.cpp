/*
 * Holds a table of the expected options and checks the registered ones against it in three ways:
 * by reading them through config(), by searching the printed help, and by going through the log
 * lines of dumpOptions(). The order of the rows is part of the check, since the help and the dump
 * are compared with it, so a new option needs its row in the right place as well as new totals.
 * Each test parses a command line before it looks at an option; only the dump test passes
 * arguments, which override two defaults. keyOf() builds the dotted key that ties a row to the
 * config, the help and the log.
 */
#include "framework/options.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <map>

namespace Vantorel
{

namespace
{

// Selects which typed getter of config() is used for a row and how the row's default text is
// turned into a value to compare with. It is also the key of the per-type totals, so a row with
// the wrong type fails those even if its value happens to compare equal.
enum class Type
{
	Bool,
	Int,
	Float,
	String
};

// One expected option. Section and name are kept apart because describe() takes them separately,
// and because the section alone is needed for grouping. The section may contain dots itself, as in
// "Framework.Screen".
struct OptionRow
{
	const char *section;
	const char *name;
	Type type;
	// Kept as text for all types and converted in the test: a Bool row is true only for the exact
	// text "true", and Int and Float rows must be readable by std::stoi and std::stof, which throw
	// on text without a number.
	const char *defaultText;
	// Compared character by character, so spelling, punctuation and trailing blanks have to be the
	// same as in the registered option.
	const char *description;
};

// The game's options in registration order, as the user documentation lists them.
const OptionRow optionTable[] = {
	{"Framework", "Data", Type::String, "./data", "The path containing Vantorel data"},
	{"Framework", "CD", Type::String, "./data/cd.iso", "The path to the Ordaxis:Kelvaran CD"},
	{"Framework", "ThreadPoolSize", Type::Int, "0", "The number of threads to spawn for the threadpool (0 = queried num_cores)"},
	{"Framework", "Renderers", Type::String, "GLES_3_0:GL_2_0", "':' separated list of renderer backends (in preference order)"},
	{"Framework", "AudioBackends", Type::String, "SDLRaw:null", "':' separated list of audio backends (in preference order)"},
	{"Framework.Audio", "GlobalGain", Type::Int, "20", "Global audio gain (0-20)"},
	{"Framework.Audio", "SampleGain", Type::Int, "20", "Sample audio gain (0-20)"},
	{"Framework.Audio", "MusicGain", Type::Int, "20", "Music audio gain (0-20)"},
	{"Framework.Audio", "ConcurrentSamples", Type::Int, "10", "The number of concurrent samples to play at one time"},
	{"Framework.Screen", "Width", Type::Int, "1280", "Initial screen width (in pixels)"},
	{"Framework.Screen", "Height", Type::Int, "720", "Initial screen height (in pixels)"},
	{"Framework.Screen", "Mode", Type::String, "windowed", "Mode: {windowed,fullscreen,borderless}"},
	{"Framework.Screen", "Display", Type::Int, "0", "Display number in multi-monitor setup (0..n)"},
	{"Framework.Screen", "ScaleX", Type::Int, "100", "Scale screen in X direction by (percent)"},
	{"Framework.Screen", "ScaleY", Type::Int, "100", "Scale screen in Y direction by (percent)"},
	{"Framework.Screen", "AutoScale", Type::Bool, "false", "Automatically scale up game viewport for modern screens (overrides ScaleX and ScaleY)"},
	{"Framework", "Language", Type::String, "", "The language used ingame (empty for system default)"},
	{"Framework", "MouseCapture", Type::Bool, "false", "Enable mouse capture for the window"},
	{"Framework", "TargetFPS", Type::Int, "60", "The target FPS count - affects game speed!"},
	{"Framework", "FrameLimit", Type::Int, "0", "Quit after this many frames - 0 = unlimited"},
	{"Framework", "SwapInterval", Type::Int, "0", "Swap interval (0 = tear, 1 = wait for vsync"},
	{"Options.Misc", "AutoScroll", Type::Bool, "true", "Enable scrolling with mouse"},
	{"Options.Misc", "ActionMusic", Type::Bool, "true", "Music changes according to action in battle"},
	{"Options.Misc", "AutoExecute", Type::Bool, "false", "Execute remaining orders when player presses end turn button"},
	{"Options.Misc", "ToolTipDelay", Type::Int, "500", "Delay in milliseconds before showing tooltips (<= 0 to disable)"},
	{"Notifications.City", "UfoSpotted", Type::Bool, "true", "UFO spotted"},
	{"Notifications.City", "VehicleLightDamage", Type::Bool, "true", "Vehicle lightly damaged"},
	{"Notifications.City", "VehicleModerateDamage", Type::Bool, "true", "Vehicle moderately damaged"},
	{"Notifications.City", "VehicleHeavyDamage", Type::Bool, "true", "Vehicle heavily damaged"},
	{"Notifications.City", "VehicleDestroyed", Type::Bool, "true", "Vehicle destroyed"},
	{"Notifications.City", "VehicleEscaping", Type::Bool, "true", "Vehicle damaged and returning to base"},
	{"Notifications.City", "VehicleNoAmmo", Type::Bool, "true", "Weapon out of ammo"},
	{"Notifications.City", "VehicleLowFuel", Type::Bool, "true", "Vehicle low on fuel"},
	{"Notifications.City", "AgentDiedCity", Type::Bool, "true", "Agent has died"},
	{"Notifications.City", "AgentArrived", Type::Bool, "true", "Agent arrived at base"},
	{"Notifications.City", "CargoArrived", Type::Bool, "true", "Cargo has arrived at base"},
	{"Notifications.City", "TransferArrived", Type::Bool, "true", "Transfer arrived at base"},
	{"Notifications.City", "RecoveryArrived", Type::Bool, "true", "Crash recovery arrived at base"},
	{"Notifications.City", "VehicleRepaired", Type::Bool, "true", "Vehicle repaired"},
	{"Notifications.City", "VehicleRearmed", Type::Bool, "true", "Vehicle rearmed"},
	{"Notifications.City", "NotEnoughAmmo", Type::Bool, "true", "Not enough ammo to rearm vehicle"},
	{"Notifications.City", "VehicleRefuelled", Type::Bool, "true", "Vehicle refuelled"},
	{"Notifications.City", "NotEnoughFuel", Type::Bool, "true", "Not enough fuel to refuel vehicle"},
	{"Notifications.City", "UnauthorizedVehicle", Type::Bool, "true", "Unauthorized vehicle detected"},
	{"Notifications.City", "BaseDestroyed", Type::Bool, "true", "Ordaxis base destroyed by hostile forces."},
	{"Notifications.Battle", "HostileSpotted", Type::Bool, "true", "Hostile unit spotted"},
	{"Notifications.Battle", "HostileDied", Type::Bool, "true", "Hostile unit has died"},
	{"Notifications.Battle", "UnknownDied", Type::Bool, "true", "Unknown Unit has died"},
	{"Notifications.Battle", "AgentDiedBattle", Type::Bool, "true", "Unit has died"},
	{"Notifications.Battle", "AgentBrainsucked", Type::Bool, "true", "Unit Brainsucked"},
	{"Notifications.Battle", "AgentCriticallyWounded", Type::Bool, "true", "Unit critically wounded"},
	{"Notifications.Battle", "AgentBadlyInjured", Type::Bool, "true", "Unit badly injured"},
	{"Notifications.Battle", "AgentInjured", Type::Bool, "true", "Unit injured"},
	{"Notifications.Battle", "AgentUnderFire", Type::Bool, "true", "Unit under fire"},
	{"Notifications.Battle", "AgentUnconscious", Type::Bool, "true", "Unit has lost consciousness"},
	{"Notifications.Battle", "AgentLeftCombat", Type::Bool, "true", "Unit has left combat zone"},
	{"Notifications.Battle", "AgentFrozen", Type::Bool, "true", "Unit has frozen"},
	{"Notifications.Battle", "AgentBerserk", Type::Bool, "true", "Unit has gone beserk"},
	{"Notifications.Battle", "AgentPanicked", Type::Bool, "true", "Unit has panicked"},
	{"Notifications.Battle", "AgentPanicOver", Type::Bool, "true", "Unit has stopped panicking"},
	{"Notifications.Battle", "AgentPsiAttacked", Type::Bool, "true", "Psionic attack on unit"},
	{"Notifications.Battle", "AgentPsiControlled", Type::Bool, "true", "Unit under Psionic control"},
	{"Notifications.Battle", "AgentPsiOver", Type::Bool, "true", "Unit freed from Psionic control"},
	{"Vantorel.NewFeature", "DebugCommandsVisible", Type::Bool, "true", "Show the debug commands on screen"},
	{"Vantorel.NewFeature", "ClassicDamageModel", Type::Bool, "false", "Ordaxis 1 Damage model (0-200%)"},
	{"Vantorel.NewFeature", "InstantExplosionDamage", Type::Bool, "true", "Explosions damage instantly"},
	{"Vantorel.NewFeature", "GravliftSounds", Type::Bool, "true", "Gravlift sounds"},
	{"Vantorel.NewFeature", "ChooseStartingBaseLocation", Type::Bool, "false", "Choose Starting Base Location"},
	{"Vantorel.NewFeature", "CustomStartingBaseLayout", Type::Bool, "false", "Custom Starting Base Layout"},
	{"Vantorel.NewFeature", "NoScrollSounds", Type::Bool, "false", "Disable scrolling sounds"},
	{"Vantorel.NewFeature", "NoInstantThrows", Type::Bool, "true", "Throwing requires proper facing and pose"},
	{"Vantorel.NewFeature", "GravliftLineOfFire", Type::Bool, "true", "Gravlift floors don't block line of fire/sight"},
	{"Vantorel.NewFeature", "FerryChecksRelationshipWhenBuying", Type::Bool, "true", "Vozudazazov checks relationship when buying items"},
	{"Vantorel.NewFeature", "AllowManualCityTeleporters", Type::Bool, "true", "Allow manual use of teleporters in city"},
	{"Vantorel.NewFeature", "AllowManualCargoFerry", Type::Bool, "true", "Allow manual ferrying of cargo and non-combatants"},
	{"Vantorel.NewFeature", "AllowSoldierTaxiUse", Type::Bool, "true", "Allow soldiers to call taxi"},
	{"Vantorel.NewFeature", "AdvancedInventoryControls", Type::Bool, "true", "Allow unloading clips and quick equip"},
	{"Vantorel.NewFeature", "PayloadExplosion", Type::Bool, "true", "Ammunition explodes when blown up"},
	{"Vantorel.NewFeature", "DisplayUnitPaths", Type::Bool, "true", "Display unit paths in battle"},
	{"Vantorel.NewFeature", "AdditionalUnitIcons", Type::Bool, "true", "Display additional unit icons (fatal, psi)"},
	{"Vantorel.NewFeature", "AllowForceFiringParallel", Type::Bool, "true", "Allow force-firing parallel to the ground"},
	{"Vantorel.NewFeature", "AllowAttackingOwnedVehicles", Type::Bool, "true", "Allow attacking owned vehicles"},
	{"Vantorel.NewFeature", "CallExistingFerry", Type::Bool, "true", "Call existing transport instead of spawning them"},
	{"Vantorel.NewFeature", "AlternateVehicleShieldSound", Type::Bool, "true", "Hitting vehicle shield produces alternate sound"},
	{"Vantorel.NewFeature", "EnableAgentTemplates", Type::Bool, "true", "Enable agent equipment templates"},
	{"Vantorel.NewFeature", "StoreDroppedEquipment", Type::Bool, "true", "Attempt to recover agent equipment dropped in city"},
	{"Vantorel.NewFeature", "CrashingGroundVehicles", Type::Bool, "true", "Unsupported ground vehicles crash (Weapons and Modules may be lost in crash)"},
	{"Vantorel.NewFeature", "EnforceCargoLimits", Type::Bool, "false", "Enforce vehicle cargo limits"},
	{"Vantorel.NewFeature", "AllowNearbyVehicleLootPickup", Type::Bool, "true", "Allow nearby vehicles to pick up loot"},
	{"Vantorel.NewFeature", "AllowBuildingLootDeposit", Type::Bool, "true", "Allow loot to be stashed in the building"},
	{"Vantorel.NewFeature", "ArmoredRoads", Type::Bool, "true", "Armored roads"},
	{"Vantorel.NewFeature", "VantorelCityControls", Type::Bool, "true", "Improved city control scheme"},
	{"Vantorel.NewFeature", "CollapseRaidedBuilding", Type::Bool, "false", "Successful raid collapses building"},
	{"Vantorel.NewFeature", "ScrambleOnUnintentionalHit", Type::Bool, "false", "Any hit on hostile building provokes retaliation"},
	{"Vantorel.NewFeature", "MarketOnRight", Type::Bool, "true", "Put market stock on the right side"},
	{"Vantorel.NewFeature", "CrashingDimensionGate", Type::Bool, "true", "Uncapable vehicles crash when entering gates (Weapons and Modules may be lost in crash)"},
	{"Vantorel.NewFeature", "CrashingOutOfFuel", Type::Bool, "true", "Vehicles crash when out of fuel (Weapons and Modules may be lost in crash)"},
	{"Vantorel.NewFeature", "SkipTurboMovement", Type::Bool, "false", "Skip turbo movement calculations"},
	{"Vantorel.NewFeature", "RunAndKneel", Type::Bool, "true", "All units run and kneel by default"},
	{"Vantorel.NewFeature", "SeedRng", Type::Bool, "true", "Seed RNG on game start"},
	{"Vantorel.NewFeature", "AutoReload", Type::Bool, "true", "Automatically reload weapons when empty"},
	{"Vantorel.NewFeature", "LeftClickIconEquip", Type::Bool, "false", "Left clicking icon opens equip menu"},
	{"Vantorel.NewFeature", "BattlescapeVertScroll", Type::Bool, "true", "Mousewheel changes vertical level in battlescape"},
	{"Vantorel.NewFeature", "SingleSquadSelect", Type::Bool, "false", "Select squad with single click"},
	{"Vantorel.Mod", "MaxTileRepair", Type::Int, "5", "Construction Vehicles will repair a maximum of X Tiles per night"},
	{"Vantorel.Mod", "SceneryRepairCostFactor", Type::Float, "10.0", "Determines the percentage of the original Price ORGs have to pay for a Scenery Tile to be repaired"},
	{"Vantorel.NewFeature", "LoadSameAmmo", Type::Bool, "true", "Weapons autoreload only same ammo type"},
	{"Vantorel.NewFeature", "ShowCurrentDimensionVehicles", Type::Bool, "true", "Show vehicles in current dimension (or entering / leaving)"},
	{"Vantorel.NewFeature", "ShowNonORDAXISVehiclesPrefix", Type::Bool, "true", "Add prefix to non-Ordaxis vehicles"},
	{"Vantorel.NewFeature", "IsoOnlyFollow", Type::Bool, "false", "Don't follow vehicles in strategy view"},
	{"Vantorel.NewFeature", "formatAsCurrency", Type::Bool, "true", "Use currency formatting"},
	{"Vantorel.Mod", "StunHostileAction", Type::Bool, "false", "Stunning hurts relationships"},
	{"Vantorel.Mod", "RaidHostileAction", Type::Bool, "false", "Initiating raid hurts relationships"},
	{"Vantorel.Mod", "InvulnerableRoads", Type::Bool, "false", "(MOD) Invulnerable roads"},
	{"Vantorel.Cheat", "InfiniteAmmo", Type::Bool, "false", "Infinite ammo for Ordaxis agents and vehicles"},
	{"Vantorel.Cheat", "DamageInflictedMultiplier", Type::Float, "1.0", "Multiplier for damage inflicted by Ordaxis"},
	{"Vantorel.Cheat", "DamageReceivedMultiplier", Type::Float, "1.0", "Multiplier for damage received by Ordaxis"},
	{"Vantorel.Cheat", "HostilesMultiplier", Type::Float, "1.0", "Multiplier for number of hostiles"},
	{"Vantorel.Cheat", "StatGrowthMultiplier", Type::Float, "1.0", "Multiplier for agent stat growth"},
	{"Framework", "EnableTouchEvents", Type::Bool, "false", "Enable touch events"},
	{"Framework.Data", "ImageCacheSize", Type::Int, "100", "Number of Images to keep in data cache"},
	{"Framework.Data", "ImageSetCacheSize", Type::Int, "10", "Number of ImageSets to keep in data cache"},
	{"Framework.Data", "VoxelCacheSize", Type::Int, "1", "Number of VoxelMaps to keep in data cache"},
	{"Framework.Data", "FontStringCacheSize", Type::Int, "100", "Number of rendered font stings to keep in data cache"},
	{"Framework.Data", "PaletteCacheSize", Type::Int, "10", "Number of Palettes to keep in data cache"},
	{"Logger", "FileLevel", Type::Int, "3", "Loglevel to output to file (0 = nothing, 1 = error, 2 = warning, 3 = info, 4 = debug)"},
	{"Logger", "BacktraceLevel", Type::Int, "1", "Loglevel to print a backtrace to file log (0 = nothing, 1 = error, 2 = warning, 3 = info, 4 = debug)"},
	{"Logger", "dialogLevel", Type::Int, "1", "Loglevel to pop up a dialog(0 = nothing, 1 = error, 2 = warning, 3 = info, 4 = debug) "},
	{"Forms", "TooltipFont", Type::String, "smallset", "The default tooltip font"},
	{"Game.Save", "Directory", Type::String, "./saves", "Directory containing saved games"},
	{"Game.Save", "Pack", Type::Bool, "true", "Pack saved games into a zip"},
	{"Game", "SkipIntro", Type::Bool, "false", "Skip intro video"},
	{"Game", "Load", Type::String, "", "Path to save game to load at startup"},
	{"Game", "Mods", Type::String, "base", "A colon-separated list of mods to load (relative to mod directory)"},
	{"Game", "ModPath", Type::String, "./data/mods", "Directory containing mods"},
	{"Game", "ASyncLoading", Type::Bool, "true", "Load in background while displaying animated loading screen"},
};

// Section "Framework.Audio" and name "GlobalGain" give "Framework.Audio.GlobalGain". The same key
// is used for reading a value, after "--" in the help, and between quotes in the dump.
UString keyOf(const OptionRow &row) { return UString(row.section) + "." + row.name; }

} // namespace

// Walks the table and asks config() for each row's value and description, then compares the
// totals. The walk goes from the table to the config, so on its own it can't notice an option that
// is registered but has no row; the record count in the dump test covers that side for the options
// that are dumped.
TEST(OptionTableTest, EveryOptionHasItsTypeDefaultAndDescription)
{
	// Parsing comes first because the getters below read its result. No arguments are passed here,
	// so the values read are meant to be the defaults. A true return ends the test at once.
	ASSERT_FALSE(TestSupport::parseTestOptions());
	std::map<Type, int> byType;
	std::map<UString, int> bySection;
	for (const auto &row : optionTable)
	{
		SCOPED_TRACE(keyOf(row));
		const UString key = keyOf(row);
		// operator[] creates a missing counter as 0, so neither map needs to be filled in advance.
		byType[row.type]++;
		bySection[row.section]++;
		switch (row.type)
		{
			case Type::Bool:
				EXPECT_EQ(config().getBool(key), UString(row.defaultText) == "true");
				break;
			case Type::Int:
				EXPECT_EQ(config().getInt(key), std::stoi(row.defaultText));
				break;
			case Type::Float:
				// Exact comparison works because the defaults in the table, 10.0 and 1.0, have
				// exact binary representations. A default such as 0.1 would match only if both
				// sides were rounded in the same type.
				EXPECT_EQ(config().getFloat(key), std::stof(row.defaultText));
				break;
			case Type::String:
				EXPECT_EQ(config().getString(key), row.defaultText);
				break;
		}
		// Looked up by section and name rather than by the joined key.
		EXPECT_EQ(config().describe(row.section, row.name), row.description);
	}
	// The four totals by type add up to this number: 97 + 23 + 5 + 11 = 136. When a row is added,
	// this total, the one for its type and the record count in the dump test all have to change,
	// and a new section changes the section count too.
	EXPECT_EQ(std::size(optionTable), 136u);
	EXPECT_EQ(byType[Type::Bool], 97);
	EXPECT_EQ(byType[Type::Int], 23);
	EXPECT_EQ(byType[Type::Float], 5);
	EXPECT_EQ(byType[Type::String], 11);
	// Sections are counted by their full name, so "Framework", "Framework.Audio", "Framework.Data"
	// and "Framework.Screen" are four of the 14.
	EXPECT_EQ(bySection.size(), 14u);
	// The description of the dialog level ends in a blank, as written.
	EXPECT_EQ(Options::dialogLogLevelOption.getDescription().back(), ' ');
	EXPECT_EQ(Options::languageOption.get(), "");
	EXPECT_EQ(Options::loadGameOption.get(), "");
}

// Checks the help text in two passes: first that the options of a section follow each other in
// table order, then that the section captions themselves are sorted. The two orders differ,
// because options keep the order of registration while sections don't.
TEST(OptionTableTest, HelpListsEachSectionInRegistrationOrder)
{
	ASSERT_FALSE(TestSupport::parseTestOptions());
	// showHelp() prints to standard output, so the capture has to start before the call and be
	// collected right after it. Whatever the test prints in between would end up in the help text.
	testing::internal::CaptureStdout();
	config().showHelp();
	const std::string help = testing::internal::GetCapturedStdout();
	// rfind() with a start position of 0 can match only at the very beginning, which makes it a
	// test for a prefix. The newline in the pattern makes the usage text a complete line.
	EXPECT_EQ(help.rfind("Usage: VantorelTest [options]\n", 0), 0u);
	// Start of the last option found, kept per section. One running position for the whole table
	// would fail, because the rows of a section aren't all adjacent: "Framework.Language" comes
	// after the "Framework.Screen" rows in the table, but the help prints it with the other
	// "Framework" options, ahead of them.
	std::map<UString, size_t> lastPosition;
	for (const auto &row : optionTable)
	{
		SCOPED_TRACE(keyOf(row));
		// The blank after the key keeps a key from matching a longer one that starts with it:
		// "--Framework.Data" is also the beginning of "--Framework.Data.ImageCacheSize".
		const size_t position = help.find("--" + keyOf(row) + " ");
		ASSERT_NE(position, std::string::npos);
		// For the first row of a section the stored position is a freshly created 0. The
		// comparison still holds, since the usage line stands at position 0 and options come after
		// it.
		EXPECT_GT(position, lastPosition[row.section]);
		lastPosition[row.section] = position;
	}
	// Sections appear in byte-wise order, the unnamed one (help) first.
	const char *sectionOrder[] = {" options:", "Config options:", "Forms options:", "Framework options:",
	                              "Framework.Audio options:", "Framework.Data options:",
	                              "Framework.Screen options:", "Game options:", "Game.Save options:",
	                              "Logger options:", "Notifications.Battle options:",
	                              "Notifications.City options:", "Options.Misc options:",
	                              "Vantorel.Cheat options:", "Vantorel.Mod options:",
	                              "Vantorel.NewFeature options:"};
	// Starts at 0, so the first caption passes wherever it is found. For the later ones the check
	// means a real increase, as two different whole-line captions can't begin at the same place.
	size_t previous = 0;
	for (const char *caption : sectionOrder)
	{
		SCOPED_TRACE(caption);
		// The newlines on both sides demand a line of its own. Without them the caption of the
		// unnamed section, " options:", would be found inside the others, for example in "Config
		// options:". The position found is that of the newline before the caption.
		const size_t position = help.find(std::string("\n") + caption + "\n");
		ASSERT_NE(position, std::string::npos);
		EXPECT_GE(position, previous);
		previous = position;
	}
}

// Compares the dump with the table line by line, then looks at single lines to see how values of
// each type are written. Two options are overridden on the command line to show that the current
// value is logged rather than the default.
TEST(OptionTableTest, DumpLogsEveryOptionWithItsValue)
{
	ASSERT_FALSE(TestSupport::parseTestOptions({"--Framework.Screen.Width=800", "--Game.Load=a b"}));
	// Created after parsing, so messages logged while parsing aren't counted among the records of
	// the dump.
	TestSupport::LogCapture capture;
	Options::dumpOptions();
	const auto records = capture.records();
	// Fatal on purpose: the loop below uses a record's index to pick the expected key, so a
	// surplus record would read past the end of the expected list.
	ASSERT_EQ(records.size(), 136u);

	// Begins as the table's order and is then adjusted at the one place where the dump departs
	// from it.
	std::vector<UString> expected;
	for (const auto &row : optionTable)
		expected.push_back(keyOf(row));
	// The scrolling-sounds switch is logged ahead of the two starting-base switches.
	auto moved = std::find(expected.begin(), expected.end(), "Vantorel.NewFeature.NoScrollSounds");
	auto target = std::find(expected.begin(), expected.end(), "Vantorel.NewFeature.ChooseStartingBaseLocation");
	// Rotating the range from target up to and including moved puts the last element first and
	// shifts the others back by one: location, layout, scroll sounds becomes scroll sounds,
	// location, layout. The range is valid only while the scroll-sounds row comes after the
	// location row in the table, and both keys must exist there.
	std::rotate(target, moved, moved + 1);
	for (size_t i = 0; i < records.size(); i++)
	{
		EXPECT_EQ(records[i].level, LogLevel::Info);
		// Only the beginning of the line is compared, so this loop checks key and order but not
		// the value. The closing quote and the equals sign make sure that the whole key matched.
		EXPECT_EQ(records[i].text.rfind("OPTION \"" + expected[i] + "\" = ", 0), 0u) << records[i].text;
	}
	// Returns the first dump line for a key, or an empty text if there is none, which then fails
	// the comparison with a readable message. The closing quote in the pattern keeps
	// "Framework.Data" from matching the line of "Framework.Data.ImageCacheSize".
	auto textOf = [&](const UString &key)
	{
		for (auto &record : records)
			if (record.text.rfind("OPTION \"" + key + "\"", 0) == 0)
				return record.text;
		return UString();
	};
	// Numbers are written bare, here with the overriding 800 in place of the default 1280.
	EXPECT_EQ(textOf("Framework.Screen.Width"), "OPTION \"Framework.Screen.Width\" = 800");
	// Text values are put in quotes, which keeps the blank inside "a b" recognisable as part of
	// the value.
	EXPECT_EQ(textOf("Game.Load"), "OPTION \"Game.Load\" = \"a b\"");
	// Booleans are written as the words false and true, not as 0 and 1.
	EXPECT_EQ(textOf("Game.SkipIntro"), "OPTION \"Game.SkipIntro\" = false");
	EXPECT_EQ(textOf("Game.Save.Pack"), "OPTION \"Game.Save.Pack\" = true");
	// The float's default text is "10.0", but the dump writes the number without the zero
	// fraction, so the table's text can't be used for comparing it.
	EXPECT_EQ(textOf("Vantorel.Mod.SceneryRepairCostFactor"), "OPTION \"Vantorel.Mod.SceneryRepairCostFactor\" = 10");
}

} // namespace Vantorel
