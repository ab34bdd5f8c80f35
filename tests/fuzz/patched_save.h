#pragma once

// The loaded-save fuzz targets' common steps: a frozen save's documents read once per process,
// and a state read from them with a patch of up to three documents over it, then set up and
// played. Each part of the input is one document: its first line the document's path in the
// archive ("gamestate.xml", "gamestate/organisations.xml", "gamestate/current_battle/units.xml",
// ...), the rest its text; the documents that include a patched one are made as needed (without
// a part for "gamestate.xml" the root is an empty "gamestate" element including the patched
// sections).

#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/gamestate.h"
#include "support/fuzzing.h"
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// The documents of the save at path as text, read and inflated on the first call only (the
// path of the first call is the one kept); empty when the save cannot be read.
inline const std::map<UString, UString> &frozenDocuments(const char *path)
{
	static const std::map<UString, UString> documents = [path] {
		std::map<UString, UString> out;
		auto archive = SerializationArchive::readArchive(path);
		auto *xml = dynamic_cast<XMLSerializationArchive *>(archive.get());
		if (!xml)
			return out;
		GameState state;
		if (state.deserialize(xml))
			out = xml->renderDocuments(false);
		return out;
	}();
	return documents;
}

// The documents of a patch input as (path, text), in the input's order; a part with no path line
// (empty, without a newline, or starting with one) gives none.
inline std::vector<std::pair<std::string, std::string>> patchDocuments(const uint8_t *data, size_t size)
{
	std::vector<std::pair<std::string, std::string>> documents;
	for (const auto &part : splitFuzzParts(data, size, 3))
	{
		const std::string text(part.begin(), part.end());
		const auto newline = text.find('\n');
		if (newline == std::string::npos || newline == 0)
			continue;
		documents.emplace_back(text.substr(0, newline), text.substr(newline + 1));
	}
	return documents;
}

// The state read from the frozen documents, then the input's patch over it (a patch that does not
// read is left half-read, as a broken save would be); false when the frozen save itself did not read.
inline bool readPatchedSave(GameState &state, const std::map<UString, UString> &frozen, const uint8_t *data,
                            size_t size)
{
	const auto include = [](const std::string &href) {
		return "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + href + "\"/>";
	};
	auto provider = std::make_unique<MemoryDataProvider>();
	std::set<std::string> sections;
	std::map<std::string, std::set<std::string>> subsections;
	for (const auto &[path, text] : patchDocuments(data, size))
	{
		provider->documents[path] = text;
		if (path.rfind("gamestate/", 0) != 0)
			continue;
		const std::string rest = path.substr(10);
		const auto slash = rest.find('/');
		if (slash == std::string::npos)
			sections.insert(rest);
		else if (rest.find('/', slash + 1) == std::string::npos)
		{
			sections.insert(rest.substr(0, slash) + ".xml");
			subsections[rest.substr(0, slash)].insert(rest.substr(slash + 1));
		}
	}
	for (const auto &[section, parts] : subsections)
	{
		const std::string path = "gamestate/" + section + ".xml";
		if (provider->documents.contains(path))
			continue;
		std::string body;
		for (const auto &sub : parts)
			body += include(sub);
		provider->documents[path] = "<" + section + ">" + body + "</" + section + ">";
	}
	if (!provider->documents.contains("gamestate.xml"))
	{
		std::string body;
		for (const auto &section : sections)
			body += include(section);
		provider->documents["gamestate.xml"] = "<gamestate>" + body + "</gamestate>";
	}
	{
		auto base = std::make_unique<MemoryDataProvider>();
		base->documents = frozen;
		XMLSerializationArchive frozenArchive(std::move(base));
		if (!state.deserialize(&frozenArchive))
			return false;
	}
	XMLSerializationArchive archive(std::move(provider));
	state.deserialize(&archive);
	return true;
}

// One input of a loaded-save target: the state read from the frozen documents with the input's
// patch over it, its references checked, set up after the load and played the ticks; false (and
// nothing played) when the frozen save is missing or did not read.
inline bool playPatchedSave(GameState &state, const std::map<UString, UString> &frozen, const uint8_t *data,
                            size_t size, int ticks)
{
	if (frozen.empty() || !readPatchedSave(state, frozen, data, size))
		return false;
	state.validate();
	state.initState();
	for (int tick = 0; tick < ticks; tick++)
		state.update(1);
	return true;
}

} // namespace Vantorel::TestSupport
