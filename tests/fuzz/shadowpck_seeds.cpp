/*
 * Writes two shadow pack seeds, one made of hand-built records and one encoded from a small
 * picture. Each puts the TAB part before the PCK part.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, Bytes>> seeds;
	std::vector<Bytes> records;
	// Each record pairs a pattern with its mirror in 0 to 6: 2 goes with 4, and 3 with itself.
	for (uint8_t pattern = 0; pattern < 7; pattern++)
		records.push_back(shadowRecord(16, 3, {{2, pattern}, {1, 0}, {3, static_cast<uint8_t>(6 - pattern)}}));
	records.push_back(shadowRecord(8, 8, {{200, 1}, {200, 2}}));
	records.push_back(shadowRecord(5, 5, {}));
	auto pack = joinByteOffsetRecords(records);
	seeds.push_back({"patterns", joinFuzzParts({pack.tab, pack.pck})});
	IndexedPicture picture(20, 4);
	for (unsigned x = 0; x < 20; x += 2)
		picture.set(x, 1, 244);
	auto encoded = joinByteOffsetRecords({encodeShadow(picture, 244)});
	seeds.push_back({"picture", joinFuzzParts({encoded.tab, encoded.pck})});
	return writeSeedCorpus(argc, argv, seeds);
}
