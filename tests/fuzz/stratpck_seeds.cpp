/*
 * Writes one strategy-map seed whose pack holds four records, two encoded from pictures and two
 * assembled by hand. The TAB part goes first, as the target expects.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<Bytes> records = {encodeStrategy(patternPicture(8, 8, 4)), encodeStrategy(IndexedPicture(8, 8)),
	                              strategyRecord({{6, {1, 2, 3, 4}}, {640 * 7 + 5, {9, 9, 9, 9}}}),
	                              strategyRecord({{0, {1, 2}}}, false)};
	auto pack = joinByteOffsetRecords(records);
	return writeSeedCorpus(argc, argv, {{"icons", joinFuzzParts({pack.tab, pack.pck})}});
}
