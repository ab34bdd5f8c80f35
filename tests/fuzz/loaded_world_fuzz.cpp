// A loaded world patched at random: the frozen save (tests/data/frozen_world.zip, inflated once
// per process and read from memory for each input) read, then up
// to three documents of a gamestate patch read over it through the codecs' patch reader, then
// the reference check, the set-up after a load and 100 ticks of play. Each part of the input is
// one document: its first line the document's path in the archive ("gamestate.xml",
// "gamestate/organisations.xml", ...), the rest its text. Without a part for "gamestate.xml"
// the root is an empty "gamestate" element including the other parts' sections.
#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/gamestate.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include <map>
#include <memory>
#include <string>

using namespace Vantorel;

namespace
{

// The frozen save's documents as text, read from the zip once per process: each input parses
// these from memory instead of opening and inflating the archive again.
const std::map<UString, UString> &frozenDocuments()
{
	static const std::map<UString, UString> documents = [] {
		std::map<UString, UString> out;
		auto archive = SerializationArchive::readArchive(VANTOREL_SOURCE_DIR "/tests/data/frozen_world.zip");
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), TestSupport::parseTestOptions(), true);
	(void)quiet;
	const auto &frozen = frozenDocuments();
	if (frozen.empty())
		return 0;
	auto provider = std::make_unique<MemoryDataProvider>();
	std::string includes;
	for (const auto &part : TestSupport::splitFuzzParts(data, size, 3))
	{
		const std::string text(part.begin(), part.end());
		const auto newline = text.find('\n');
		if (newline == std::string::npos || newline == 0)
			continue;
		const std::string path = text.substr(0, newline);
		provider->documents[path] = text.substr(newline + 1);
		if (path.rfind("gamestate/", 0) == 0 && path.find('/', 10) == std::string::npos)
			includes += "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + path.substr(10) + "\"/>";
	}
	if (!provider->documents.contains("gamestate.xml"))
		provider->documents["gamestate.xml"] = "<gamestate>" + includes + "</gamestate>";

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
	for (int tick = 0; tick < 100; tick++)
		state.update(1);
	return 0;
}
