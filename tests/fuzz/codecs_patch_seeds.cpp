// Writes the seed corpus of the codecs patch target: patches written by the codecs themselves
// (random objects of every shape against random references), split into the target's parts.
#include "framework/serialization/xml_serialization.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/support/codec_test_classes.h"
#include "game/state/support/roundtrip.h"
#include "support/fuzzing.h"

using namespace Vantorel;

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	for (uint64_t seed = 1; seed <= 12; seed++)
	{
		TestShapes value, ref;
		TestSupport::RoundTripRng rng(seed), refRng(seed * 31 + 7);
		TestSupport::RandomValue<TestShapes>::fill(value, rng, 0);
		if (seed % 3 != 0)
			TestSupport::RandomValue<TestShapes>::fill(ref, refRng, 0);
		XMLSerializationArchive out(nullptr);
		Codec<TestShapes>::write(out.newRoot("", "gamestate"), value, ref);
		auto documents = out.renderDocuments(false);
		std::vector<std::vector<uint8_t>> parts;
		for (const char *name : {"gamestate.xml", "gamestate/sectionItems.xml", "gamestate/sectionMapItems.xml",
		                         "gamestate/sectionMapItems/KEY_A.xml"})
		{
			const std::string &text = documents[name];
			parts.emplace_back(text.begin(), text.end());
		}
		seeds.emplace_back("patch" + std::to_string(seed), TestSupport::joinFuzzParts(parts));
	}
	return TestSupport::writeSeedCorpus(argc, argv, seeds);
}
