#pragma once

#include "framework/ustring.h"
#include <list>
#include <map>
#include <optional>

namespace Vantorel
{

// The description of one mod (the base game data included), read from the
// "modinfo.xml" file in the mod's directory on the host.
class ModInfo
{
  public:
	class ModLanguage
	{
	  public:
		UString id;
		UString dataPath;
		UString patchPath;
	};

	UString name;
	UString author;
	UString version;
	UString description;
	UString link;
	UString id;
	std::list<UString> requiredMods;
	std::list<UString> conflictingMods;
	UString dataPath;
	UString statePath;
	UString minVersion;
	std::map<int, UString> difficultySubmods;
	std::list<ModLanguage> languages;

	// Reads "<modDirectory>/modinfo.xml"; empty when the file is missing or malformed.
	static std::optional<ModInfo> getInfo(const UString &modDirectory);
};

// The language pack of a mod for the running framework's locale.
std::optional<ModInfo::ModLanguage> getModLanguageInfo(const ModInfo &info);
// The same for a given language and country: a pack for "<language>_<country>.UTF-8"
// wins over one for "<language>.UTF-8", whatever their order in the file.
std::optional<ModInfo::ModLanguage> getModLanguageInfo(const ModInfo &info, const UString &language,
                                                       const UString &country);

} // namespace Vantorel
