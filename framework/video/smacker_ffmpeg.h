#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vantorel
{

// A Smacker decoder over FFmpeg with the calls of the classic Smacker library:
// open from memory, info, video and audio info, enable, first/next, palette, video,
// audio, close. The file's memory must outlive the handle.
class SmackerHandle;

enum class SmackerResult
{
	Error = -1,
	Done = 0, // no frame left
	More = 1, // a frame was decoded and more follow
	Last = 2, // the last frame was decoded
};

// What the 104-byte header says, checked against the file it came from.
struct SmackerHeader
{
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t frames = 0; // without the ring frame
	int32_t frameRate = 0;
	uint32_t flags = 0;
	uint32_t treesSize = 0;
	uint32_t audioRate[7] = {};

	uint64_t frameTimeNanoseconds() const;
	bool trackPresent(unsigned track) const { return (audioRate[track] & 0xffffff) != 0; }
	unsigned trackChannels(unsigned track) const { return (audioRate[track] & 0x10000000u) ? 2 : 1; }
	unsigned trackBitDepth(unsigned track) const { return (audioRate[track] & 0x20000000u) ? 16 : 8; }
	bool trackIsBink(unsigned track) const { return (audioRate[track] & 0x0c000000u) != 0; }
};

// Reads and checks the header; false (with a logged reason) for anything that is not
// a Smacker file we can decode.
bool parseSmackerHeader(const uint8_t *data, size_t size, SmackerHeader &header);

SmackerHandle *smackerOpenMemory(const uint8_t *data, size_t size);
void smackerClose(SmackerHandle *handle);
// Frame count and microseconds per frame.
bool smackerInfo(const SmackerHandle *handle, unsigned long &frameCount, double &microsecondsPerFrame);
bool smackerInfoVideo(const SmackerHandle *handle, unsigned long &width, unsigned long &height);
// A bit per track that holds audio, and each track's channels, bits per sample and rate.
bool smackerInfoAudio(const SmackerHandle *handle, uint8_t &trackMask, uint8_t channels[7],
                      uint8_t bitDepth[7], unsigned long rate[7]);
bool smackerEnableVideo(SmackerHandle *handle, bool enable);
bool smackerEnableAudio(SmackerHandle *handle, unsigned track, bool enable);
// Decodes the first frame (from the start again when called later) or the next one.
SmackerResult smackerFirst(SmackerHandle *handle);
SmackerResult smackerNext(SmackerHandle *handle);
// 256 (r, g, b) entries of the current frame.
const uint8_t *smackerGetPalette(const SmackerHandle *handle);
// width x height palette indices of the current frame, row by row.
const uint8_t *smackerGetVideo(const SmackerHandle *handle);
// The current frame's sound of a track (only track 0 is decoded); size 0 when the
// frame has none.
const uint8_t *smackerGetAudio(const SmackerHandle *handle, unsigned track);
size_t smackerGetAudioSize(const SmackerHandle *handle, unsigned track);

struct SmackerCloser
{
	void operator()(SmackerHandle *handle) const { smackerClose(handle); }
};
using SmackerPtr = std::unique_ptr<SmackerHandle, SmackerCloser>;

} // namespace Vantorel
