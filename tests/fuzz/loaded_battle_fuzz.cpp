// A loaded battle patched at random: the frozen battle (tests/data/frozen_battle.zip, beside the
// frozen world; inflated once per process and read from memory for each input) read, then up to
// three documents of a gamestate patch read over it through the codecs' patch reader, then the
// reference check, the set-up after a load (the battle's own included) and 300 ticks of play.
// Each part of the input is one document: its first line the document's path in the archive
// ("gamestate/current_battle/units.xml", "gamestate/organisations.xml", ...), the rest its text;
// the documents that include it are made as needed. No input may crash the game or make the
// battle grow without bound; a reference that does not resolve is reported, never followed.
#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace Vantorel;

namespace
{

// Most of each kind of battle object after the ticks: far above what 300 ticks of the frozen
// battle make, far below what a runaway loop would.
constexpr size_t mostUnits = 512;
constexpr size_t mostItems = 4096;
constexpr size_t mostProjectiles = 4096;
constexpr size_t mostMissionsPerUnit = 256;

const std::map<UString, UString> &frozenDocuments()
{
	static const std::map<UString, UString> documents = [] {
		std::map<UString, UString> out;
		auto archive = SerializationArchive::readArchive(VANTOREL_SOURCE_DIR "/tests/data/frozen_battle.zip");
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

const std::string include(const std::string &href)
{
	return "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + href + "\"/>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), TestSupport::parseTestOptions(), true);
	(void)quiet;
	const auto &frozen = frozenDocuments();
	if (frozen.empty())
		return 0;
	auto provider = std::make_unique<MemoryDataProvider>();
	// Sections of gamestate.xml, and of each section document, that the patch names.
	std::set<std::string> sections;
	std::map<std::string, std::set<std::string>> subsections;
	for (const auto &part : TestSupport::splitFuzzParts(data, size, 3))
	{
		const std::string text(part.begin(), part.end());
		const auto newline = text.find('\n');
		if (newline == std::string::npos || newline == 0)
			continue;
		const std::string path = text.substr(0, newline);
		provider->documents[path] = text.substr(newline + 1);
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

	GameState state;
	{
		auto base = std::make_unique<MemoryDataProvider>();
		base->documents = frozen;
		XMLSerializationArchive frozenArchive(std::move(base));
		if (!state.deserialize(&frozenArchive))
			return 0;
	}
	XMLSerializationArchive archive(std::move(provider));
	state.deserialize(&archive);
	state.validate();
	state.initState();
	for (int tick = 0; tick < 300; tick++)
		state.update(1);
	if (const auto &battle = state.current_battle)
	{
		TestSupport::fuzzCheck(battle->units.size() <= mostUnits, "battle units grew without bound");
		TestSupport::fuzzCheck(battle->items.size() <= mostItems, "battle items grew without bound");
		TestSupport::fuzzCheck(battle->projectiles.size() <= mostProjectiles, "projectiles grew without bound");
		for (const auto &[id, unit] : battle->units)
			TestSupport::fuzzCheck(!unit || unit->missions.size() <= mostMissionsPerUnit,
			                       "a unit's missions grew without bound");
	}
	return 0;
}
