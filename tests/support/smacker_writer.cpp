/*
 * Encodes a SmackerSpec as a Smacker file and computes the pixels its frames should decode to.
 * writeSmacker gathers the colours of all frames first, because one TYPE tree serves the whole
 * file. It then builds the frame bodies, and writes the header last, since that needs the tree
 * size and the largest audio chunks. Trees, packed audio and block codes each go through a
 * BitWriter of their own.
 */
#include "support/smacker_writer.h"
#include <algorithm>
#include <set>
#include <stdexcept>

namespace Vantorel::TestSupport
{

namespace
{

// Smacker bit streams are read from the lowest bit of each byte up.
class BitWriter
{
  public:
	// A byte is opened only when a bit needs it, so the unused high bits of the last one stay
	// zero: 1, 0, 1 gives 0x05.
	void bit(unsigned b)
	{
		if (used == 0)
			bytes.push_back(0);
		if (b)
			bytes.back() |= static_cast<uint8_t>(1u << used);
		used = (used + 1) % 8;
	}
	// `count` bits of value, lowest first.
	void bitsLow(uint32_t value, unsigned count)
	{
		for (unsigned i = 0; i < count; i++)
			bit((value >> i) & 1);
	}
	// A code of `count` bits, highest first (the tree path from the root).
	void code(uint32_t value, unsigned count)
	{
		// The test comes before the decrement, so the unsigned index ends after bit 0: value 6 in
		// 3 bits goes out as 1, 1, 0.
		for (unsigned i = count; i-- > 0;)
			bit((value >> i) & 1);
	}
	std::vector<uint8_t> bytes;

  private:
	unsigned used = 0;
};

// The smallest depth whose 2^depth leaves suffice, but at least 1, so that a lone value still has
// a code of one bit: 2 gives 1, 3 gives 2, 5 gives 3.
unsigned depthFor(size_t leaves)
{
	unsigned depth = 1;
	while ((size_t{1} << depth) < leaves)
		depth++;
	return depth;
}

// A balanced tree over `leaves` (a power of two, at least two), written depth first:
// 1 for a node (then its 0 and 1 branches), 0 and the 8-bit value for a leaf.
void writeByteTree(BitWriter &w, const std::vector<uint8_t> &leaves, size_t first, size_t count)
{
	if (count == 1)
	{
		w.bit(0);
		w.bitsLow(leaves[first], 8);
		return;
	}
	w.bit(1);
	// Halving puts leaf i at the path spelled by the bits of i, highest first. That is why an
	// index into the leaves can be passed straight to BitWriter::code; it holds only for a power
	// of two.
	writeByteTree(w, leaves, first, count / 2);
	writeByteTree(w, leaves, first + count / 2, count / 2);
}

// Pads a set of distinct values to a power of two of at least two with unused values.
std::vector<uint8_t> padLeaves(std::set<uint8_t> values)
{
	size_t wanted = size_t{1} << depthFor(values.size());
	// Inserting a value already present changes nothing, so the loop goes on until the size is
	// right: {3} becomes {0, 3}. The set also leaves the result sorted.
	for (unsigned v = 0; values.size() < wanted && v < 256; v++)
		values.insert(static_cast<uint8_t>(v));
	return {values.begin(), values.end()};
}

// The leaves must number 2^depth, or the codes would not match the tree that was written.
struct ByteTree
{
	std::vector<uint8_t> leaves;
	unsigned depth = 1;
	uint32_t codeOf(uint8_t v) const
	{
		// The value must be among the leaves; otherwise the result is their count, which does not
		// fit in depth bits.
		return static_cast<uint32_t>(std::find(leaves.begin(), leaves.end(), v) - leaves.begin());
	}
};

// Lowest byte first whatever the host's byte order: 0x01020304 gives 04 03 02 01.
void put32(std::vector<uint8_t> &out, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A full tree of all 256 byte values: every value is its own 8-bit code.
void writeFullByteTree(BitWriter &w)
{
	std::vector<uint8_t> all(256);
	for (unsigned i = 0; i < 256; i++)
		all[i] = static_cast<uint8_t>(i);
	w.bit(1); // present
	writeByteTree(w, all, 0, 256);
	w.bit(0);
}

// A packed audio chunk body: unpacked size, then the bit stream of first samples and deltas.
std::vector<uint8_t> packAudio(const SmackerTrack &track, const std::vector<uint8_t> &pcm)
{
	std::vector<uint8_t> out;
	put32(out, static_cast<uint32_t>(pcm.size()));
	BitWriter w;
	w.bit(1); // data present
	w.bit(track.stereo ? 1 : 0);
	w.bit(track.sixteenBit ? 1 : 0);
	unsigned channels = track.stereo ? 2 : 1;
	// One tree for each byte of a sample frame: 1 for 8-bit mono, 4 for 16-bit stereo.
	unsigned trees = 1u << ((track.sixteenBit ? 1 : 0) + (track.stereo ? 1 : 0));
	for (unsigned i = 0; i < trees; i++)
		writeFullByteTree(w);
	if (track.sixteenBit)
	{
		size_t count = pcm.size() / 2;
		std::vector<uint16_t> s(count);
		for (size_t i = 0; i < count; i++)
			s[i] = static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
		// The first sample of each channel, the last channel first, high byte first.
		for (unsigned c = channels; c-- > 0;)
		{
			uint16_t v = c < count ? s[c] : 0;
			// bitsLow sends the low byte first, hence the swap: 0x1234 becomes 0x3412 and 0x12
			// leads.
			w.bitsLow(static_cast<uint16_t>((v >> 8) | (v << 8)), 16);
		}
		for (size_t i = channels; i < count; i++)
		{
			// The difference is to the same channel's previous sample and wraps at 16 bits: from
			// 20 to 10 it is 0xFFF6, sent as 0xF6 and then 0xFF.
			uint16_t delta = static_cast<uint16_t>(s[i] - s[i - channels]);
			w.code(delta & 0xff, 8);
			w.code(delta >> 8, 8);
		}
	}
	else
	{
		size_t count = pcm.size();
		for (unsigned c = channels; c-- > 0;)
			w.bitsLow(c < count ? pcm[c] : 0, 8);
		for (size_t i = channels; i < count; i++)
			w.code(static_cast<uint8_t>(pcm[i] - pcm[i - channels]), 8);
	}
	out.insert(out.end(), w.bytes.begin(), w.bytes.end());
	return out;
}

} // namespace

// Repeats the top two bits at the bottom, so that the full range is reached: 63 gives 255, 32
// gives 130, 0 stays 0.
uint8_t expandSmackerComponent(uint8_t sixBits)
{
	sixBits &= 0x3f;
	return static_cast<uint8_t>((sixBits << 2) | (sixBits >> 4));
}

std::vector<uint8_t> writeSmacker(const SmackerSpec &spec)
{
	if (spec.width % 4 || spec.height % 4)
		throw std::invalid_argument("Smacker writer: the size must be a multiple of 4");
	const size_t blocks = static_cast<size_t>(spec.width / 4) * (spec.height / 4);

	// The TYPE tree: one solid-fill leaf (type 3, run 1) per colour used.
	std::set<uint8_t> colourSet;
	for (const auto &frame : spec.frames)
	{
		if (frame.blocks.size() != blocks)
			throw std::invalid_argument("Smacker writer: a frame has the wrong number of blocks");
		colourSet.insert(frame.blocks.begin(), frame.blocks.end());
	}
	if (colourSet.empty())
		colourSet.insert(0);
	ByteTree low{padLeaves({0x03}), 1};
	ByteTree high{padLeaves(colourSet), 1};
	// Colours 10, 11 and 200 are padded to {0, 10, 11, 200}, so their codes take 2 bits.
	high.depth = depthFor(high.leaves.size());
	std::vector<uint16_t> leaves;
	for (auto c : high.leaves)
		leaves.push_back(static_cast<uint16_t>((c << 8) | 0x03));
	const unsigned bigDepth = depthFor(leaves.size());
	while (leaves.size() < (size_t{1} << bigDepth))
		leaves.push_back(leaves.back());
	// Escapes that no leaf uses.
	std::vector<uint16_t> escapes;
	// Decoders take a leaf equal to an escape for a reference to a recent value, so an escape must
	// not match a real leaf.
	for (uint32_t v = 0xfff0; escapes.size() < 3; v++)
		if (std::find(leaves.begin(), leaves.end(), v) == leaves.end())
			escapes.push_back(static_cast<uint16_t>(v));

	BitWriter trees;
	trees.bit(0); // no MMAP tree
	trees.bit(0); // no MCLR tree
	trees.bit(0); // no FULL tree
	trees.bit(1); // the TYPE tree
	// The low byte tree comes before the high byte tree, each between a present bit of 1 and a
	// closing 0.
	trees.bit(1);
	writeByteTree(trees, low.leaves, 0, low.leaves.size());
	trees.bit(0);
	trees.bit(1);
	writeByteTree(trees, high.leaves, 0, high.leaves.size());
	trees.bit(0);
	for (auto e : escapes)
		trees.bitsLow(e, 16);
	// The big tree, depth first; each leaf gives its low and high byte codes.
	struct BigTree
	{
		static void write(BitWriter &w, const std::vector<uint16_t> &l, size_t first, size_t count,
		                  const ByteTree &lo, const ByteTree &hi)
		{
			if (count == 1)
			{
				w.bit(0);
				// With the colours {0, 10, 11, 200}, leaf 0x0A03 is written as 0 for the leaf, 1
				// for 0x03 and 01 for 10.
				w.code(lo.codeOf(l[first] & 0xff), lo.depth);
				w.code(hi.codeOf(static_cast<uint8_t>(l[first] >> 8)), hi.depth);
				return;
			}
			w.bit(1);
			write(w, l, first, count / 2, lo, hi);
			write(w, l, first + count / 2, count / 2, lo, hi);
		}
	};
	BigTree::write(trees, leaves, 0, leaves.size(), low, high);
	trees.bit(0);
	while (trees.bytes.size() % 4)
		trees.bytes.push_back(0);
	// A binary tree of n leaves has 2n - 1 nodes, so 2n + 8 words of four bytes hold it with room
	// to spare: 4 leaves give 64.
	const uint32_t typeSize = static_cast<uint32_t>(4 * (2 * leaves.size() + 8));

	// Frame bodies.
	std::vector<std::vector<uint8_t>> bodies;
	std::vector<uint8_t> types;
	std::array<uint32_t, 7> maxAudio = {};
	for (size_t f = 0; f < spec.frames.size(); f++)
	{
		const auto &frame = spec.frames[f];
		std::vector<uint8_t> body;
		uint8_t type = 0;
		if (frame.palette)
		{
			type |= 1;
			std::vector<uint8_t> chunk = {0};
			// The mask keeps the top two bits clear; set, they would mark a copy or skip command
			// instead of a colour.
			for (auto component : *frame.palette)
				chunk.push_back(component & 0x3f);
			while (chunk.size() % 4)
				chunk.push_back(0);
			// The length counts four-byte units and includes its own byte: 1 + 768 bytes are
			// padded to 772, which gives 193.
			chunk[0] = static_cast<uint8_t>(chunk.size() / 4);
			body.insert(body.end(), chunk.begin(), chunk.end());
		}
		for (unsigned t = 0; t < 7; t++)
		{
			if (!frame.audio[t])
				continue;
			// Bit 0 is the palette, so track t has bit t + 1. The chunks carry no track number, so
			// they must follow in this order.
			type |= static_cast<uint8_t>(2u << t);
			std::vector<uint8_t> content =
			    spec.tracks[t].packed ? packAudio(spec.tracks[t], *frame.audio[t]) : *frame.audio[t];
			std::vector<uint8_t> chunk;
			put32(chunk, static_cast<uint32_t>(content.size() + 4));
			chunk.insert(chunk.end(), content.begin(), content.end());
			maxAudio[t] = std::max(maxAudio[t], static_cast<uint32_t>(chunk.size()));
			body.insert(body.end(), chunk.begin(), chunk.end());
		}
		BitWriter video;
		for (auto colour : frame.blocks)
		{
			uint32_t leaf = static_cast<uint32_t>(
			    std::find(leaves.begin(), leaves.end(), static_cast<uint16_t>((colour << 8) | 0x03)) -
			    leaves.begin());
			video.code(leaf, bigDepth);
		}
		body.insert(body.end(), video.bytes.begin(), video.bytes.end());
		// The low two bits of a frame's size entry are flags, so the size itself must be a
		// multiple of 4.
		while (body.size() % 4)
			body.push_back(0);
		bodies.push_back(std::move(body));
		types.push_back(type);
	}

	std::vector<uint8_t> out;
	out.insert(out.end(), spec.magic.begin(), spec.magic.end());
	// Cuts or pads the magic to exactly four bytes, so the fields after it keep their offsets.
	out.resize(4, ' ');
	put32(out, spec.width);
	put32(out, spec.height);
	put32(out, static_cast<uint32_t>(spec.frames.size()));
	put32(out, static_cast<uint32_t>(spec.frameRate));
	put32(out, spec.flags);
	for (auto m : maxAudio)
		put32(out, m);
	put32(out, static_cast<uint32_t>(trees.bytes.size()));
	put32(out, 16); // MMAP
	put32(out, 16); // MCLR
	put32(out, 16); // FULL
	put32(out, typeSize);
	for (const auto &track : spec.tracks)
	{
		// The rate has the low 24 bits and the flags lie above: packed 16-bit stereo at 22050 Hz
		// gives 0xF0005622.
		uint32_t word = track.rate & 0xffffff;
		if (track.rate)
			word |= 0x40000000u;
		if (track.packed)
			word |= 0x80000000u;
		if (track.sixteenBit)
			word |= 0x20000000u;
		if (track.stereo)
			word |= 0x10000000u;
		if (track.bink)
			word |= 0x08000000u;
		put32(out, word);
	}
	// This word completes the 104-byte header; the frame size table follows.
	put32(out, 0);
	// Bit 0 marks the first frame as a key frame: a body of 772 bytes is entered as 773.
	for (size_t f = 0; f < bodies.size(); f++)
		put32(out, static_cast<uint32_t>(bodies[f].size()) | (f == 0 ? 1u : 0u));
	out.insert(out.end(), types.begin(), types.end());
	out.insert(out.end(), trees.bytes.begin(), trees.bytes.end());
	for (const auto &body : bodies)
		out.insert(out.end(), body.begin(), body.end());
	return out;
}

// Works from the spec alone, not from encoded bytes, so it can check a decoder. At width 8, pixel
// (5, 6) takes block 1 * 2 + 1 = 3.
std::vector<uint8_t> expandSmackerBlocks(const SmackerSpec &spec, const SmackerFrame &frame)
{
	std::vector<uint8_t> pixels(static_cast<size_t>(spec.width) * spec.height);
	const unsigned bw = spec.width / 4;
	for (unsigned y = 0; y < spec.height; y++)
		for (unsigned x = 0; x < spec.width; x++)
			pixels[static_cast<size_t>(y) * spec.width + x] = frame.blocks[(y / 4) * bw + x / 4];
	return pixels;
}

// Only the parity of x + y + phase counts, so raising phase by one swaps the colours.
std::vector<uint8_t> smackerChecker(const SmackerSpec &spec, uint8_t a, uint8_t b, unsigned phase)
{
	const unsigned bw = spec.width / 4, bh = spec.height / 4;
	std::vector<uint8_t> blocks(static_cast<size_t>(bw) * bh);
	for (unsigned y = 0; y < bh; y++)
		for (unsigned x = 0; x < bw; x++)
			blocks[y * bw + x] = ((x + y + phase) % 2) ? b : a;
	return blocks;
}

std::array<uint8_t, 768> smackerPalette(uint8_t shift)
{
	std::array<uint8_t, 768> p = {};
	for (unsigned i = 0; i < 256; i++)
	{
		p[3 * i] = static_cast<uint8_t>((i + shift) % 64);
		p[3 * i + 1] = static_cast<uint8_t>((2 * i) % 64);
		p[3 * i + 2] = static_cast<uint8_t>(shift % 64);
	}
	return p;
}

std::vector<uint8_t> smackerAudioRamp(size_t bytes, uint8_t start)
{
	std::vector<uint8_t> out(bytes);
	for (size_t i = 0; i < bytes; i++)
		out[i] = static_cast<uint8_t>(start + i * 7);
	return out;
}

SmackerSpec smackerCheckerVideo(uint32_t width, uint32_t height, unsigned frames, const SmackerTrack &track0)
{
	SmackerSpec spec;
	spec.width = width;
	spec.height = height;
	spec.tracks[0] = track0;
	// 16-bit stereo takes 4 bytes a sample frame, so a frame has 8820 bytes of sound and the last
	// one 400.
	unsigned frameBytes = (track0.stereo ? 2 : 1) * (track0.sixteenBit ? 2 : 1);
	for (unsigned f = 0; f < frames; f++)
	{
		SmackerFrame frame;
		frame.blocks = smackerChecker(spec, static_cast<uint8_t>(10 + f), static_cast<uint8_t>(200 - f), f);
		if (f != 1)
			frame.palette = smackerPalette(static_cast<uint8_t>(f * 5));
		if (track0.rate)
			frame.audio[0] = smackerAudioRamp((f + 1 == frames ? 100 : 2205) * frameBytes, static_cast<uint8_t>(f * 3));
		spec.frames.push_back(frame);
	}
	return spec;
}

} // namespace Vantorel::TestSupport
