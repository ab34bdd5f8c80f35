// A gamestate patch of up to four documents (the root "gamestate", its section "sectionItems",
// its section map "sectionMapItems" and that map's object "KEY_A") read over a filled object of
// every value shape, then written back against a default object.
#include "framework/serialization/serialization_provider.h"
#include "framework/serialization/xml_serialization.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/support/codec_test_classes.h"
#include "game/state/support/roundtrip.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto parts = TestSupport::splitFuzzParts(data, size, 4);
	auto provider = std::make_unique<MemoryDataProvider>();
	const char *names[] = {"gamestate.xml", "gamestate/sectionItems.xml", "gamestate/sectionMapItems.xml",
	                       "gamestate/sectionMapItems/KEY_A.xml"};
	for (size_t i = 0; i < parts.size(); i++)
		provider->documents[names[i]] = std::string(parts[i].begin(), parts[i].end());
	XMLSerializationArchive archive(std::move(provider));

	TestShapes shapes;
	TestSupport::RoundTripRng rng(42);
	TestSupport::RandomValue<TestShapes>::fill(shapes, rng, 0);
	try
	{
		Codec<TestShapes>::read(nullptr, archive.getRoot("", "gamestate"), shapes);
	}
	catch (const SerializationException &)
	{
	}
	XMLSerializationArchive out(nullptr);
	Codec<TestShapes>::write(out.newRoot("", "gamestate"), shapes, TestShapes());
	(void)out.renderDocuments(false);
	return 0;
}
