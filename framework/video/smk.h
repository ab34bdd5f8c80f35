/*
 * Declares a video that decodes Smacker frames on demand and the music track that plays its sound.
 * The track owns the video while the video refers to the track weakly, so the two don't keep each
 * other alive. Pictures and sound come from the same decoding step but are taken separately.
 */
#pragma once

#include "framework/video.h"
#include "framework/video/smacker_ffmpeg.h"
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Vantorel
{

class SMKVideo : public Video, public std::enable_shared_from_this<SMKVideo>
{
  public:
	~SMKVideo() override;

	bool load(IFile &file);
	// The same from a file already read; `path` names it in messages.
	bool load(std::vector<uint8_t> data, const UString &path);

	uint64_t getFrameTime() const override { return frameTime; }
	unsigned int getFrameCount() const override { return frameCount; }
	glm::ivec2 getFrameSize() const override { return frameSize; }
	std::shared_ptr<FrameImage> popImage() override;
	std::shared_ptr<FrameAudio> popAudio() override;
	void stop() override;
	std::shared_ptr<MusicTrack> getMusicTrack() override;

	const AudioFormat &getAudioFormat() const { return audioFormat; }
	const UString &getPath() const { return videoPath; }

  private:
	bool readNextFrame();

	SmackerPtr smk;
	uint64_t frameTime = 0; // ns
	unsigned int frameCount = 0;
	int imagesPopped = 0;
	int audioPopped = 0;
	glm::ivec2 frameSize = {0, 0};
	uint64_t fileSize = 0;
	std::vector<uint8_t> fileData;
	// Set by stop, by the last frame and by a decoding error; it ends decoding but leaves the
	// queues as they are.
	bool stopped = false;
	// Recursive because getMusicTrack holds it while the new track calls popAudio, which may call
	// readNextFrame.
	std::recursive_mutex videoLock;
	std::deque<std::shared_ptr<FrameImage>> imageFrames;
	std::deque<std::shared_ptr<FrameAudio>> audioFrames;
	AudioFormat audioFormat;
	unsigned int bytesPerSample = 0;
	UString videoPath;
	std::weak_ptr<MusicTrack> musicTrack;
	// Number of the frame to decode next; 0 makes the decoder start from the first frame.
	int nextFrame = 0;
};

// The video's sound, pulled frame by frame as the backend asks for it.
class SMKMusicTrack : public MusicTrack
{
  public:
	SMKMusicTrack(std::shared_ptr<SMKVideo> video);
	const UString &getName() const override;
	MusicCallbackReturn fillData(unsigned int maxSamples, void *sampleBuffer,
	                             unsigned int *returnedSamples);

  private:
	std::shared_ptr<SMKVideo> video;
	// Null once the video has no more sound frames to give.
	std::shared_ptr<FrameAudio> current_frame;
	// Counted in samples per channel, not bytes, and never beyond the frame's sample_count.
	unsigned int current_frame_sample_position = 0;
};

} // namespace Vantorel
