#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// One audio track of a Smacker file as its header describes it.
struct SmackerTrack
{
	uint32_t rate = 0; // 0: no track
	bool stereo = false;
	bool sixteenBit = false;
	bool packed = false; // Huffman-packed delta chunks instead of raw PCM
	bool bink = false;   // marks the track as Bink audio (which we do not play)
};

struct SmackerFrame
{
	// One palette index per 4x4 block, row by row ((width / 4) x (height / 4)).
	std::vector<uint8_t> blocks;
	// A new palette of 256 (r, g, b) entries, 6 bits per component (0..63).
	std::optional<std::array<uint8_t, 768>> palette;
	// The sound of each track in this frame, in the track's own format; no value
	// means the frame has no chunk for that track.
	std::array<std::optional<std::vector<uint8_t>>, 7> audio;
};

struct SmackerSpec
{
	std::string magic = "SMK2";
	uint32_t width = 0;  // a multiple of 4
	uint32_t height = 0; // a multiple of 4
	int32_t frameRate = 100; // > 0: ms per frame; < 0: units of 10 us; 0: 100 ms
	uint32_t flags = 0;
	std::array<SmackerTrack, 7> tracks;
	std::vector<SmackerFrame> frames;
};

// Writes a Smacker file: header, frame size and type tables, a TYPE tree whose leaves
// are solid fills of every block colour used, then per frame the palette, the audio
// chunks and the block codes.
std::vector<uint8_t> writeSmacker(const SmackerSpec &spec);

// The pixels (width x height, row by row) a frame's blocks decode to.
std::vector<uint8_t> expandSmackerBlocks(const SmackerSpec &spec, const SmackerFrame &frame);
// An 8-bit component a 6-bit palette component decodes to.
uint8_t expandSmackerComponent(uint8_t sixBits);

// Builders of the common cases.
// A checker of 4x4 blocks in colours a and b, shifted by `phase` blocks.
std::vector<uint8_t> smackerChecker(const SmackerSpec &spec, uint8_t a, uint8_t b, unsigned phase);
// A palette whose entry i is (i + shift) mod 64 in red, (2 i) mod 64 in green, shift in blue.
std::array<uint8_t, 768> smackerPalette(uint8_t shift);
// `bytes` bytes of a ramp that starts at `start`.
std::vector<uint8_t> smackerAudioRamp(size_t bytes, uint8_t start);
// A width x height video of `frames` frames: a checker that moves and changes colour every
// frame, a new palette on every frame but frame 1, and (when track 0 has a rate) 2205
// sample frames of a ramp per frame, 100 in the last one.
SmackerSpec smackerCheckerVideo(uint32_t width, uint32_t height, unsigned frames, const SmackerTrack &track0);

} // namespace Vantorel::TestSupport
