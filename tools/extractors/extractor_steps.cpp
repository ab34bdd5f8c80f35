/*
 * Turns step names from the command line into calls that read the classic game's data and save the
 * results. runExtractorProgram parses the options, lets buildRunList look the names up in
 * stepTable, then starts the framework and runs the chosen steps in turn on one shared, read-only
 * extractor. Steps that need a GameState create their own, so nothing passes between them through
 * it. Gamestates, the mod description and bullet sprites go below the output option's directory,
 * packs below the framework's data directory. A step that fails to extract or save something logs
 * it and the run goes on.
 */
#include "tools/extractors/extractor_steps.h"
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/logger.h"
#include "framework/modinfo.h"
#include "framework/serialization/serialize_basic.h"
#include "framework/strings.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/gamestate.h"
#include "tools/extractors/initialgamestateextractor.h"
#include "tools/extractors/writers/packwriters.h"

namespace Vantorel
{

namespace
{

using Difficulty = InitialGameStateExtractor::Difficulty;

UString outputDirectory() { return extractorOutputOption().get(); }
// Depends on the live framework, so steps that use it must run after runExtractorProgram has built
// its Framework.
UString packDirectory() { return Framework::getInstance().dataDirectory(); }

// Applies a patch archive over the state with the extractor's resource manager, so that the
// pictures and sounds the patch names load (and are saved by their paths) as the extracted
// ones are; a missing archive logs its own failure.
void applyPatch(GameState &state, const UString &patch)
{
	// Has to be a named object: it lasts until the function returns and so covers loadGame, while
	// an unnamed temporary would be gone before that call.
	const ScopedSerializationData resources(Framework::getInstance().data.get());
	state.loadGame(patch);
}

// The patch goes on after the extraction, so that it lies over the extracted values, and before
// the save, so that it is in the file. A failed save is logged and the mod description is still
// written.
void commonGamestateStep(const InitialGameStateExtractor &extractor)
{
	GameState state;
	extractor.extractCommon(state);
	applyPatch(state, "data/common_patch");
	const UString path = outputDirectory() + "/mods/base/base_gamestate";
	if (!saveGame(state, path, true, true))
		LogError("Failed to save gamestate \"{0}\"", path);

	ModInfo info;
	info.name = "Vantorel base game";
	info.author = "Vantorel team";
	info.version = "0.1";
	info.description = "The base Vantorel game";
	info.link = "https://vantorel.org";
	info.id = "org.vantorel.base";
	// Must match the file name saved above, which also lies directly in mods/base.
	info.statePath = "base_gamestate";
	info.dataPath = "data";
	// With d = 3 the entry is submods/org.vantorel.base/difficulty3, the path below mods/base/data
	// where difficultyStep saves. The two formats and the 0 to 4 loop in stepTable have to agree.
	for (int d = 0; d <= 4; d++)
		info.difficultySubmods[d] = format("submods/org.vantorel.base/difficulty{0}", d);
	for (const auto &language : modLanguages())
		info.languages.push_back({language, "lang/data/" + language, ""});
	writeInfo(info, outputDirectory() + "/mods/base");
}

// d must be 0 to 4, as it is cast straight to Difficulty: 0 is DIFFICULTY_1 and 4 is DIFFICULTY_5.
// Patch and output names keep the zero-based number, so d = 2 reads data/difficulty2_patch and
// writes difficulty2.
void difficultyStep(const InitialGameStateExtractor &extractor, int d)
{
	GameState state;
	extractor.extractDifficulty(state, static_cast<Difficulty>(d));
	const UString patch = format("data/difficulty{0}_patch", d);
	applyPatch(state, patch);
	const UString path = outputDirectory() + format("/mods/base/data/submods/org.vantorel.base/difficulty{0}", d);
	if (!saveGame(state, path, true, true))
		LogError("Failed to save gamestate \"{0}\"", path);
}

void imagePackStep(const InitialGameStateExtractor &extractor, const std::map<UString, UString> &table, bool shadow)
{
	for (const auto &[name, path] : table)
	{
		// A new state for each pack keeps what one extraction puts into it out of the next.
		GameState state;
		LogInfo("Extracting image pack \"{0}\"", name);
		auto pack = extractor.extractImagePack(state, path, shadow);
		if (!pack)
		{
			LogError("Failed to extract image pack \"{0}\"", name);
			continue;
		}
		if (!saveImagePack(*pack, packDirectory() + "/imagepacks/" + name, true, false))
			LogError("Failed to save image pack \"{0}\"", name);
	}
}

void itemImagePackStep(const InitialGameStateExtractor &extractor)
{
	const int count = extractor.getItemImagePacksCount();
	for (int i = 0; i < count; i++)
	{
		GameState state;
		LogInfo("Extracting item image pack \"{0}\"", i);
		auto pack = extractor.extractItemImagePack(state, i);
		if (!pack)
		{
			LogError("Failed to extract  item image pack \"{0}\"", i);
			continue;
		}
		// Item packs are named by index and share the directory of the unit packs: i = 7 is saved
		// as imagepacks/item7.
		if (!saveImagePack(*pack, format("{0}{1}{2}", packDirectory() + "/imagepacks", "/item", i), true, false))
			LogError("Failed to save  item image pack \"{0}\"", i);
	}
}

void animationPackStep(const InitialGameStateExtractor &extractor)
{
	for (const auto &[name, path] : InitialGameStateExtractor::unitAnimationPackPaths())
	{
		GameState state;
		LogInfo("Extracting animation pack \"{0}\"", name);
		auto pack = extractor.extractAnimationPack(state, path, name);
		if (!pack)
		{
			LogError("Failed to extract animation pack \"{0}\"", name);
			continue;
		}
		if (!saveAnimationPack(*pack, packDirectory() + "/animationpacks/" + name, true, false))
			LogError("Failed to save animation pack \"{0}\"", name);
	}
}

void tilesetStep(const InitialGameStateExtractor &extractor)
{
	for (const auto &name : InitialGameStateExtractor::battleMapDirectories())
	{
		// An empty entry only holds the place of a map number; without the skip the extractor
		// would be asked for a directory with no name.
		if (name.empty())
			continue;
		GameState state;
		LogInfo("Extracting tileset \"{0}\"", name);
		auto tileset = extractor.extractTilesets(state, name);
		if (!tileset)
		{
			LogError("Failed to extract tileset \"{0}\"", name);
			continue;
		}
		if (!saveTileset(*tileset, packDirectory() + "/tilesets/" + name, true, false))
			LogError("Failed to save tileset \"{0}\"", name);
	}
}

void sectorStep(const InitialGameStateExtractor &extractor)
{
	for (const auto &name : InitialGameStateExtractor::battleMapDirectories())
	{
		if (name.empty())
			continue;
		// One state serves all sectors of a map, since they come from a single extraction; the
		// next map gets a new one.
		GameState state;
		LogInfo("Extracting map sectors from \"{0}\"", name);
		auto sectors = extractor.extractMapSectors(state, name);
		LogInfo("Extracted {0} sectors from \"{1}\"", sectors.size(), name);
		if (sectors.empty())
			LogError("Failed to sectors from map \"{0}\"", name);
		for (auto &[sectorName, tiles] : sectors)
		{
			if (!tiles)
				continue;
			// Called between extraction and save, so that any change it makes to the tiles is in
			// the saved sector.
			tiles->loadSector(state, "data/resource_patch/maps/" + sectorName);
			if (!saveSector(*tiles, packDirectory() + "/maps/" + sectorName, true, false))
				LogError("Failed to save map sector \"{0}\"", sectorName);
		}
	}
}

// The map's keys are already relative file paths, so they are only joined to the output directory.
// One palette, which may be null, serves the whole set.
void bulletSpriteStep(const std::map<UString, std::shared_ptr<PaletteImage>> &sprites,
                      std::shared_ptr<Palette> palette)
{
	auto &data = *Framework::getInstance().data;
	for (const auto &[path, image] : sprites)
	{
		if (!data.writeImage(outputDirectory() + "/" + path, image, palette))
			LogError("Failed to save bullet sprite \"{0}\"", path);
	}
}

} // namespace

ConfigOptionString &extractorOutputOption()
{
	// Constructed at the first call, so that call has to come before the options are parsed;
	// runExtractorProgram makes it for this reason alone.
	static ConfigOptionString option("Extractor", "output", "Path to the extractor output directory", "./data");
	return option;
}

const std::vector<UString> &modLanguages()
{
	static const std::vector<UString> languages{"en.UTF-8"};
	return languages;
}

const std::map<UString, ExtractorStep> &stepTable()
{
	// The lambda fills the map once and the map is const afterwards, so references to it stay
	// valid for later callers.
	static const std::map<UString, ExtractorStep> table = [] {
		std::map<UString, ExtractorStep> steps;
		steps["common_gamestate"] = commonGamestateStep;
		// d is captured by value because the step runs long after this loop's counter is gone.
		for (int d = 0; d <= 4; d++)
			steps[format("difficulty{0}", d)] = [d](const InitialGameStateExtractor &e) { difficultyStep(e, d); };
		steps["unit_image_packs"] = [](const InitialGameStateExtractor &e) {
			imagePackStep(e, InitialGameStateExtractor::unitImagePackPaths(), false);
		};
		steps["unit_shadow_packs"] = [](const InitialGameStateExtractor &e) {
			imagePackStep(e, InitialGameStateExtractor::unitShadowPackPaths(), true);
		};
		steps["item_image_packs"] = itemImagePackStep;
		steps["unit_animation_packs"] = animationPackStep;
		steps["battle_map_tilesets"] = tilesetStep;
		steps["battle_map_sectors"] = sectorStep;
		steps["city_bullet_sprites"] = [](const InitialGameStateExtractor &e) {
			bulletSpriteStep(e.extractCityBulletSprites(), nullptr);
		};
		// The palette is loaded when the step runs, not when the table is built, because
		// buildRunList builds the table before the framework exists.
		steps["battle_bullet_sprites"] = [](const InitialGameStateExtractor &e) {
			bulletSpriteStep(e.extractBattleBulletSprites(),
			                 Framework::getInstance().data->loadPalette("ordaxis3/tacdata/tactical.pal"));
		};
		return steps;
	}();
	return table;
}

RunList buildRunList(const UString &value)
{
	RunList list;
	const auto &table = stepTable();
	// Only the whole value counts: "all,difficulty0" goes to the lookup below, where "all" is an
	// unknown step.
	if (value == "all")
	{
		LogWarning("Running all extractors");
		for (const auto &entry : table)
			list.steps.push_back(entry);
		return list;
	}
	for (const auto &piece : split(value, ","))
	{
		auto it = table.find(piece);
		if (it == table.end())
		{
			LogError("Unknown extractor {0}", piece);
			// Steps found before the bad name are dropped too, so a misspelt list runs nothing
			// rather than a part. A name given twice, on the other hand, is kept twice and runs
			// twice.
			list.steps.clear();
			list.unknown = piece;
			return list;
		}
		list.steps.push_back(*it);
	}
	return list;
}

int runExtractorProgram(int argc, char **argv)
{
	ConfigOptionString extractOption("Extractor", "extract",
	                                 "Comma-separated list of things to extract  - \"all\" is special meaning everything",
	                                 "all");
	extractorOutputOption();
	if (config().parseOptions(argc, argv))
		return 1;
	const RunList runList = buildRunList(extractOption.get());
	// Tests whether a name was stored, not whether it has any characters.
	if (runList.unknown)
		return 1;

	// Must precede the extractor, whose constructor opens the executables through the live
	// framework. Being declared first, it is also destroyed last.
	Framework framework(argc > 0 && argv[0] ? argv[0] : "Vantorel_DataExtractor", false);
	InitialGameStateExtractor extractor;
	for (const auto &[name, step] : runList.steps)
	{
		LogWarning("Running {0}", name);
		step(extractor);
	}
	return 0;
}

} // namespace Vantorel
