// One archive of up to three documents ("doc.xml" with the root "doc", and its sections
// "a" and "b"), every node read through every getter.
#include "framework/serialization/xml_serialization.h"
#include "support/fuzzing.h"
#include "support/serialization_walk.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	auto parts = TestSupport::splitFuzzParts(data, size, 3);
	auto provider = std::make_unique<MemoryDataProvider>();
	const char *names[] = {"doc.xml", "doc/a.xml", "doc/b.xml"};
	for (size_t i = 0; i < parts.size(); i++)
		provider->documents[names[i]] = std::string(parts[i].begin(), parts[i].end());
	XMLSerializationArchive archive(std::move(provider));
	TestSupport::walkSerializationNode(archive.getRoot("", "doc"));
	(void)archive.hasReadErrors();
	return 0;
}
