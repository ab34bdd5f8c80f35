/*
 * Produces three zip seeds: one from the engine's archive writer, one packing a synthetic
 * gamestate, and one with malformed or oddly named entries. The first goes through a file in a
 * temporary directory, because the writer is given a path, while the others are built as bytes. If
 * the archive writer fails, the program returns 1 and writes no corpus at all.
 */
#include "framework/serialization/serialize.h"
#include "support/fuzzing.h"
#include "support/serialization_archives.h"
#include "support/tempdir.h"

using namespace Vantorel;
using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
	// A zip written by the archive writer.
	TempDir dir;
	auto archive = SerializationArchive::createArchive();
	auto *root = archive->newRoot("", "gamestate");
	root->addNode("version")->setValueUInt(3);
	auto *orgs = root->addSection("organisations");
	auto *entry = orgs->addNode("entry");
	entry->addNode("key", "ORG_X");
	entry->addNode("value")->addNode("balance")->setValueInt(-20);
	// A section inside a section, so the seed covers more than direct children of the root.
	root->addSection("cities")->addSection("CITYMAP_HUMAN")->addNode("size")->setValueFloat(2.5f);
	const auto written = dir / "written.zip";
	if (!archive->write(written.string(), true, true))
		return 1;
	seeds.push_back({"written", readFileBytes(written)});
	// A synthetic gamestate, and broken entries built byte by byte.
	std::vector<ZipFixtureEntry> synthetic;
	// The loop keeps the returned temporary alive, so its names and texts can be bound by
	// reference.
	for (auto &[name, text] : makeSyntheticArchive(2, 2000, false))
		synthetic.push_back(zipEntry(name, text));
	seeds.push_back({"synthetic", writeZipBytes(synthetic)});
	// The bomb entry's document is 5013 bytes long, and zero.xml has no content, not even a root
	// element.
	seeds.push_back({"broken", writeZipBytes({zipEntry("gamestate.xml", "<gamestate><a>1</a></gamestate>", false),
	                                          zipEntry("bomb.xml", "<bomb>" + std::string(5000, 'x') + "</bomb>",
	                                                   true, 16),
	                                          zipEntry("crc.xml", "<crc/>", true, std::nullopt, true),
	                                          zipEntry("../escape.xml", "<escape/>", false),
	                                          zipEntry("zero.xml", "", false)})});
	return writeSeedCorpus(argc, argv, seeds);
}
