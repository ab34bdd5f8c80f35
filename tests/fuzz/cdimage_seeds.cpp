// Writes the seed corpus of the CD image fuzz target: small images from the fixture
// writer (one directory spanning two sectors), plain and with System Use data, and the
// damaged forms the archiver must survive.
#include "support/cdimage.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
		return 1;
	}
	std::filesystem::path out(argv[1]);
	std::filesystem::create_directories(out);
	int n = 0;
	auto save = [&](const Bytes &bytes) {
		std::ofstream(out / ("image" + std::to_string(n++) + ".bin"), std::ios::binary)
		    .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	};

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
	return 0;
}
