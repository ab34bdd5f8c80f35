// Section-map keys from the input (one per line): the map is written into an archive, every
// document it gets must lie below the map's own folder, and reading the archive back gives the
// objects of exactly the keys that are safe document names.
#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/support/codec_test_classes.h"
#include "support/fuzzing.h"
#include <cstdlib>
#include <string>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	const std::string input(reinterpret_cast<const char *>(data), size);
	StateRefMap<TestItem> items;
	size_t start = 0;
	int weight = 1;
	while (start <= input.size() && items.size() < 32)
	{
		size_t end = input.find('\n', start);
		if (end == std::string::npos)
			end = input.size();
		auto item = std::make_shared<TestItem>();
		item->weight = weight++;
		items[input.substr(start, end - start)] = item;
		start = end + 1;
	}

	XMLSerializationArchive out(nullptr);
	SectionMapCodec<TestItem>::write(out.newRoot("", "gamestate")->addSection("things"), items, {});
	auto documents = out.renderDocuments(false);
	for (const auto &[path, text] : documents)
	{
		if (path != "gamestate.xml" && path != "gamestate/things.xml" &&
		    (path.rfind("gamestate/things/", 0) != 0 || path.find("..") != std::string::npos ||
		     path.find('/', 17) != std::string::npos))
			std::abort();
	}

	auto provider = std::make_unique<MemoryDataProvider>();
	provider->documents = documents;
	XMLSerializationArchive in(std::move(provider));
	StateRefMap<TestItem> readBack;
	SerializationNode *root = in.getRoot("", "gamestate");
	SectionMapCodec<TestItem>::read(nullptr, root ? root->getSection("things") : nullptr, readBack);
	for (const auto &[key, item] : items)
	{
		const bool expected = isValidSectionKey(key);
		auto found = readBack.find(key);
		if (expected != (found != readBack.end()))
			std::abort();
		if (expected && found->second->weight != item->weight)
			std::abort();
	}
	if (readBack.size() > items.size())
		std::abort();
	return 0;
}
