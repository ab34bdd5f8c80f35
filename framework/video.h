#pragma once

#include "framework/sample.h"
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace Vantorel
{

class IFile;
class PaletteImage;
class Palette;

class FrameImage
{
  public:
	int frame = 0;
	std::shared_ptr<PaletteImage> image;
	std::shared_ptr<Palette> palette;
};

class FrameAudio
{
  public:
	int frame = 0;
	std::vector<uint8_t> samples;
	unsigned int sample_count = 0; // sample frames
	AudioFormat format;
};

class Video
{
  public:
	// Time per frame in nanoseconds (64 bits: a slow frame overflows 32).
	virtual uint64_t getFrameTime() const = 0;
	virtual unsigned int getFrameCount() const = 0;
	virtual glm::ivec2 getFrameSize() const = 0;
	// The next decoded picture, or empty once the video has ended.
	virtual std::shared_ptr<FrameImage> popImage() = 0;
	// The next decoded sound frame, or empty once the video has ended.
	virtual std::shared_ptr<FrameAudio> popAudio() = 0;
	virtual ~Video() = default;
	virtual void stop() = 0;
	// The video's sound as a music track for the backend.
	virtual std::shared_ptr<MusicTrack> getMusicTrack() = 0;
};

// A Smacker video read whole from the file; empty when it cannot be played.
std::shared_ptr<Video> loadSMKVideo(IFile &file);

} // namespace Vantorel
