/*
 * Builds three named seed inputs, each joined from nine byte parts in a fixed order: a two-byte
 * lead, part records, header, blocks, loot, tiles and three animation tables. The helpers assemble
 * the binary records by offset, and withTables appends the animation tables last. The finished
 * list goes to writeSeedCorpus in one call.
 */
#include "support/classic_formats.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

namespace
{
// Part records with the given support codes (offset 84) and a few set fields.
Bytes partRecords(std::initializer_list<uint8_t> codes)
{
	Bytes out;
	uint8_t i = 0;
	for (uint8_t code : codes)
	{
		Bytes r(86, 0);
		// Byte 60 holds the record's index, so records that share a support code still differ.
		r[0] = 20, r[15] = 12, r[16] = 12, r[17] = 10, r[60] = i, r[64] = 3, r[67] = 2, r[68] = 1, r[69] = 1;
		r[84] = code;
		out.insert(out.end(), r.begin(), r.end());
		i++;
	}
	return out;
}
Bytes header(int chunk)
{
	Bytes b;
	for (int k = 0; k < 3; k++)
		appendLE32(b, static_cast<uint32_t>(chunk));
	appendLE32(b, 1), appendLE32(b, 2);
	// The five integers fill 20 bytes; the rest of the 1966 is 0xFF, not zero.
	b.resize(1966, 0xFF);
	return b;
}
Bytes losBlocks()
{
	Bytes b(272, 0);
	for (size_t k = 0; k < 6; k++)
		b[2 + 2 * k] = static_cast<uint8_t>(k + 1);
	b[132] = 0, b[133] = 4, b[134] = 1, b[135] = 1;
	// The second record starts at 136, half of the 272 bytes.
	b[136 + 132] = 2, b[136 + 133] = 1;
	return b;
}
// Animation tables: count animations of 8 directions, each a sequence of 3 frames.
std::vector<Bytes> animationTables(unsigned count)
{
	Bytes ad, ua, uf;
	for (unsigned i = 0; i < count * 8; i++)
	{
		appendLE16(ad, static_cast<uint16_t>(i));
		// Frames lie in one run, three per sequence, so sequence 2 starts at frame 6.
		appendLE16(ua, static_cast<uint16_t>(3 * i));
		ua.push_back(3), ua.push_back(0);
		for (unsigned k = 0; k < 3; k++)
		{
			Bytes r(36, 0);
			for (unsigned p = 0; p < 7; p++)
				r[4 * p] = static_cast<uint8_t>(i + p), r[28 + p] = static_cast<uint8_t>((p + k) % 8);
			uf.insert(uf.end(), r.begin(), r.end());
		}
	}
	return {ad, ua, uf};
}

Bytes withTables(std::vector<Bytes> parts, unsigned count)
{
	// The order ad, ua, uf must stay, since parts are told apart by position.
	for (auto &t : animationTables(count))
		parts.push_back(t);
	return joinFuzzParts(parts);
}
} // namespace

int main(int argc, char **argv)
{
	std::vector<std::pair<std::string, Bytes>> seeds;
	const Bytes loot{1, 0, 1, 0, 0, 0, 3, 0, 2, 0, 2, 0, 1, 0, 0, 0};
	Bytes tiles(8 * 8 * 8 * 4, 0);
	for (size_t i = 0; i < tiles.size(); i += 7)
		tiles[i] = static_cast<uint8_t>(i % 240);
	tiles[3] = 233;
	seeds.push_back({"base", withTables({{1, 0}, partRecords({12, 41, 53, 34}), header(2), losBlocks(), loot, tiles}, 20)});
	seeds.push_back({"port", withTables({{0, 6}, partRecords({0, 5, 7, 20, 30, 32, 36}), header(1), losBlocks(), loot,
	                                     Bytes(16, 1)}, 9)});
	seeds.push_back({"spawn", withTables({{2, 5}, partRecords({24, 60}), header(4), losBlocks(), {0, 0, 0, 0, 0, 0, 9, 0},
	                                      Bytes(3, 1)}, 95)});
	return writeSeedCorpus(argc, argv, seeds);
}
