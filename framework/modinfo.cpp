/*
 * Turns a mod's XML description into a ModInfo and picks the language pack that fits a locale.
 * Reading fails only when the file cannot be parsed or lacks its root node; a missing field
 * becomes an empty string, and an unusable difficulty entry is skipped with a warning. The
 * language choice works on the finished ModInfo alone and does not go back to the file.
 */
#include "framework/modinfo.h"
#include "framework/logger.h"
#include <pugixml.hpp>

namespace Vantorel
{

std::optional<ModInfo> ModInfo::getInfo(const UString &modDirectory)
{
	const UString filePath = modDirectory + "/modinfo.xml";
	pugi::xml_document doc;
	auto parseResult = doc.load_file(filePath.c_str());
	if (!parseResult)
	{
		LogWarning("Failed to parse ModInfo at \"{0}\": {1} at offset {2}", filePath,
		           parseResult.description(), parseResult.offset);
		return std::nullopt;
	}
	auto root = doc.child("vantorel_modinfo");
	if (!root)
	{
		LogWarning("ModInfo at \"{0}\" doesn't have an \"vantorel_modinfo\" root node", filePath);
		return std::nullopt;
	}

	// None of these fields is checked: pugixml returns a null node for a missing child, and the
	// text of a null node is "".
	ModInfo info;
	info.name = root.child("name").text().get();
	info.author = root.child("author").text().get();
	info.version = root.child("version").text().get();
	info.description = root.child("description").text().get();
	info.link = root.child("link").text().get();
	info.id = root.child("id").text().get();
	info.dataPath = root.child("datapath").text().get();
	info.statePath = root.child("statepath").text().get();
	info.minVersion = root.child("minversion").text().get();

	if (auto submods = root.child("difficulty_submods"))
	{
		std::map<int, UString> difficulties;
		for (auto entry : submods.children("entry"))
		{
			auto attribute = entry.attribute("difficulty");
			if (!attribute)
			{
				LogWarning("difficulty_submods entry in ModInfo at \"{0}\" missing 'difficulty' attribute",
				           filePath);
				continue;
			}
			const int difficulty = attribute.as_int(-1);
			if (difficulty < 0)
			{
				LogWarning("difficulty_submods entry in ModInfo at \"{0}\" has invalid difficulty \"{1}\"",
				           filePath, attribute.value());
				continue;
			}
			const UString path = entry.text().get();
			if (path.empty())
			{
				LogWarning("difficulty_submods entry for difficulty {0} in ModInfo at \"{1}\" has empty path",
				           difficulty, filePath);
				continue;
			}
			// The first usable entry for a difficulty wins: of two for difficulty 2, the second is
			// dropped. One with an empty path never reached the map, so it does not block a later
			// one.
			if (difficulties.find(difficulty) != difficulties.end())
			{
				LogWarning("difficulty_submods in ModInfo at \"{0}\" has duplicate entry for difficulty {1}",
				           filePath, difficulty);
				continue;
			}
			difficulties[difficulty] = path;
		}
		info.difficultySubmods = std::move(difficulties);
	}

	// A missing section has no children, so its list stays empty; entries keep their file order,
	// repeats included.
	for (auto entry : root.child("requires").children("entry"))
		info.requiredMods.push_back(entry.text().get());
	for (auto entry : root.child("conflicts").children("entry"))
		info.conflictingMods.push_back(entry.text().get());

	for (auto entry : root.child("languages").children("entry"))
	{
		ModLanguage language;
		auto idNode = entry.child("ID");
		if (!idNode)
			LogError("Language must at least have an ID");
		language.id = idNode.text().get();
		language.patchPath = entry.child("patch").text().get();
		language.dataPath = entry.child("data").text().get();
		info.languages.push_back(std::move(language));
	}
	return info;
}

std::optional<ModInfo::ModLanguage> getModLanguageInfo(const ModInfo &info, const UString &language,
                                                       const UString &country)
{
	LogInfo("Looking for mod language matching {0}_{1}", language, country);
	const UString targets[] = {format("{0}_{1}.UTF-8", language, country), format("{0}.UTF-8", language)};
	// Targets form the outer loop, so for de and AT the whole list is searched for "de_AT.UTF-8"
	// before "de.UTF-8" is tried; with the loops swapped, file order would decide.
	for (const auto &target : targets)
	{
		for (const auto &entry : info.languages)
		{
			LogInfo("Checking {0}", entry.id);
			if (entry.id == target)
			{
				LogInfo("Found matching language");
				return entry;
			}
		}
	}
	return std::nullopt;
}

} // namespace Vantorel
