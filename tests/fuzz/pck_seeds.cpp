/*
 * Builds the seed corpus for the pack target by encoding the same three small pictures as
 * run-length, block-coded and uncompressed packs, then adds a hand-assembled pack that mixes
 * record kinds. Each seed joins its parts in the order TAB, block data, PCK, because the target
 * picks them out by position.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, Bytes>> seeds;
	const std::vector<IndexedPicture> pictures = {patternPicture(24, 16, 1), patternPicture(7, 30, 2),
	                                              patternPicture(1, 1, 3)};
	for (unsigned multiplier : {1u, 4u})
	{
		auto rle = encodePck(pictures, PckCompression::RunLength, multiplier);
		// The empty middle part keeps the PCK at index 2, where the target looks for it.
		seeds.push_back({"rle" + std::to_string(multiplier), joinFuzzParts({rle.tab, {}, rle.pck})});
		Bytes block;
		auto blk = encodePck(pictures, PckCompression::BlockCoded, multiplier, &block);
		seeds.push_back({"blk" + std::to_string(multiplier), joinFuzzParts({blk.tab, block, blk.pck})});
	}
	auto none = encodePck(pictures, PckCompression::None);
	seeds.push_back({"none", joinFuzzParts({none.tab, {}, none.pck})});
	// Runs that cross the canvas edge, a bad column and a mixed pack.
	auto mixed = joinPckRecords({pckRunLengthRecord(8, 4, {pckRun(636, Bytes(10, 5)), pckRun(1282, {1, 2, 3})}),
	                             pckRunLengthRecord(4, 4, {PckRun{645, 4, {1, 2, 3}}}),
	                             pckBlockRecord(8, 2, {{0, {{2, 3, 0}}}, {1, {{0, 2, 1}, {1, 2, 100}}}})});
	seeds.push_back({"mixed", joinFuzzParts({mixed.tab, {9, 8, 7, 6}, mixed.pck})});
	return writeSeedCorpus(argc, argv, seeds);
}
