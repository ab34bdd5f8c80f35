/*
 * Builds the mod description as an XML tree in memory, turns it into one string and puts that in
 * place as modinfo.xml. Single values become child elements of the root, while submods, required
 * mods, conflicts and languages become lists of entries. The file is touched only after the whole
 * text exists.
 */
#include "framework/atomicfile.h"
#include "framework/logger.h"
#include "framework/modinfo.h"
#include "tools/extractors/writers/packwriters.h"
#include <pugixml.hpp>
#include <sstream>

namespace Vantorel
{

// path is the mod's directory, created if absent: "mods/base" gives "mods/base/modinfo.xml".
// Returns false after a Warning when the file cannot be replaced.
bool writeInfo(const ModInfo &info, const UString &path)
{
	pugi::xml_document doc;
	auto root = doc.append_child("vantorel_modinfo");
	auto text = [&](const char *name, const UString &value) { root.append_child(name).text().set(value.c_str()); };
	text("name", info.name);
	text("author", info.author);
	text("version", info.version);
	text("description", info.description);
	text("link", info.link);
	text("id", info.id);
	text("datapath", info.dataPath);
	text("statepath", info.statePath);
	text("minversion", info.minVersion);
	auto submods = root.append_child("difficulty_submods");
	// The difficulty number goes into an attribute and the submod path into the text, so the entry
	// for 0 keeps its number even if others are absent.
	for (const auto &[difficulty, submod] : info.difficultySubmods)
	{
		auto entry = submods.append_child("entry");
		entry.append_attribute("difficulty").set_value(difficulty);
		entry.text().set(submod.c_str());
	}
	// The underscore is needed because requires is a keyword from C++20 on.
	auto requires_ = root.append_child("requires");
	for (const auto &id : info.requiredMods)
		requires_.append_child("entry").text().set(id.c_str());
	auto conflicts = root.append_child("conflicts");
	for (const auto &id : info.conflictingMods)
		conflicts.append_child("entry").text().set(id.c_str());
	auto languages = root.append_child("languages");
	for (const auto &language : info.languages)
	{
		auto entry = languages.append_child("entry");
		entry.append_child("ID").text().set(language.id.c_str());
		entry.append_child("patch").text().set(language.patchPath.c_str());
		entry.append_child("data").text().set(language.dataPath.c_str());
	}

	const UString file = path + "/modinfo.xml";
	std::ostringstream out;
	doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
	std::error_code ec;
	// The error code overload does not throw, and its result is not tested: without the directory
	// the write below fails and reports it.
	std::filesystem::create_directories(path, ec);
	if (!replaceFileAtomically(file, out.str()))
	{
		LogWarning("Failed to save ModInfo to \"{0}\"", file);
		return false;
	}
	return true;
}

} // namespace Vantorel
