// Writes the seed corpus of the CD image fuzz target: small images from the fixture
// writer (one directory spanning two sectors), plain and with System Use data, and the
// damaged forms the archiver must survive.
#include "support/cdimage.h"
#include "support/fuzzing.h"
#include <string>
#include <utility>
#include <vector>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

HostTree seedTree()
{
	HostTree tree = {
	    {"readme.txt", patternBytes(5, 1)},
	    {"empty.dat", {}},
	    {"data/one.bin", patternBytes(2049, 2)},
	    {"data/deep/two.bin", patternBytes(300, 3)},
	};
	// Empty files take no sectors of their own but fill a second sector of their directory.
	for (int i = 0; i < 60; i++)
		tree["list/entry" + std::to_string(100 + i) + ".txt"] = {};
	return tree;
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	auto save = [&](const Bytes &bytes) { seeds.emplace_back("image" + std::to_string(seeds.size()) + ".bin", bytes); };

	auto entries = isoEntriesFor(seedTree());
	auto plain = buildIsoImage(entries);
	save(plain.bytes);
	IsoOptions systemUse;
	systemUse.systemUseBytes = 37;
	save(buildIsoImage(entries, systemUse).bytes);

	// A directory that points back at the root.
	auto loop = plain;
	putBothEndian32(loop.bytes, loop.recordOffsets["DATA/DEEP"] + 2, loop.extents[""]);
	save(loop.bytes);
	// A name length that runs past its record.
	auto longName = plain;
	longName.bytes[longName.recordOffsets["DATA/ONE.BIN;1"] + 32] = 250;
	save(longName.bytes);
	// A file extent and a file size past the end of the image.
	auto farExtent = plain;
	putBothEndian32(farExtent.bytes, farExtent.recordOffsets["README.TXT;1"] + 2, 0x7fffffff);
	putBothEndian32(farExtent.bytes, farExtent.recordOffsets["DATA/ONE.BIN;1"] + 10, 0xfffffff0u);
	save(farExtent.bytes);
	// Cut short inside the last file, and inside the volume descriptor.
	auto truncated = plain;
	truncated.bytes.resize(truncated.bytes.size() - 1000);
	save(truncated.bytes);
	truncated.bytes.resize(16 * 2048 + 200);
	save(truncated.bytes);
	return writeSeedCorpus(argc, argv, seeds);
}
