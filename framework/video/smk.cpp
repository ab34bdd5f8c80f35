/*
 * Decodes a Smacker video held in memory into two queues, one of pictures and one of sound. After
 * a successful load, popImage and popAudio take from their own queue and call readNextFrame when
 * it is empty. A decoded frame feeds both queues, so whichever consumer is ahead drives the
 * decoder while the other one's frames wait. The music track is such a consumer: its callback ends
 * in fillData, which pulls sound through popAudio. One lock guards the decoder, the queues and the
 * stop flag during playback.
 */
#include "framework/video/smk.h"
#include "framework/fs.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include <algorithm>
#include <cstring>

namespace Vantorel
{

namespace
{

MusicTrack::MusicCallbackReturn fillSMKMusicData(std::shared_ptr<MusicTrack> track,
                                                 unsigned int maxSamples, void *sampleBuffer,
                                                 unsigned int *returnedSamples)
{
	// The callback receives the base type, so it is cast back to reach fillData, which keeps the
	// reading position.
	auto smkTrack = std::dynamic_pointer_cast<SMKMusicTrack>(track);
	LogAssert(smkTrack);
	return smkTrack->fillData(maxSamples, sampleBuffer, returnedSamples);
}

} // namespace

SMKVideo::~SMKVideo() = default;

bool SMKVideo::load(IFile &file)
{
	auto bytes = file.readAll();
	if (!bytes)
	{
		LogWarning("Failed to read SMK file \"{0}\"", file.systemPath());
		return false;
	}
	auto size = static_cast<size_t>(file.size());
	std::vector<uint8_t> data(reinterpret_cast<uint8_t *>(bytes.get()),
	                          reinterpret_cast<uint8_t *>(bytes.get()) + size);
	return load(std::move(data), file.systemPath());
}

// Opens the decoder, then fills in frame count, timing, picture size and audio format. Track 0
// must hold mono or stereo sound of 8 or 16 bits; a video without it is refused.
bool SMKVideo::load(std::vector<uint8_t> data, const UString &path)
{
	// Moved into the member before the decoder opens, because the handle goes on needing these
	// bytes after this call.
	fileData = std::move(data);
	fileSize = fileData.size();
	videoPath = path;
	LogInfo("Read {0} bytes from video", fileSize);

	smk.reset(smackerOpenMemory(fileData.data(), fileData.size()));
	if (!smk)
	{
		LogWarning("Failed to read SMK file \"{0}\"", videoPath);
		fileData.clear();
		return false;
	}
	LogInfo("Successfully created SMK context");

	unsigned long frames = 0;
	double usf = 0;
	if (!smackerInfo(smk.get(), frames, usf))
	{
		LogWarning("Failed to read SMK file info from \"{0}\"", videoPath);
		// The handle is closed before the bytes it was opened on are dropped.
		smk.reset();
		fileData.clear();
		return false;
	}
	frameCount = static_cast<unsigned int>(frames);
	// Microseconds to nanoseconds with the fraction cut off: 40000 becomes 40000000, which is 25
	// frames a second.
	frameTime = static_cast<uint64_t>(usf * 1000.0);
	LogInfo("Video frame count {0}, ns per frame = {1} (USF: {2})", frameCount, frameTime, usf);

	unsigned long width = 0, height = 0;
	if (!smackerInfoVideo(smk.get(), width, height))
	{
		LogWarning("Failed to read SMK video info from \"{0}\"", videoPath);
		smk.reset();
		fileData.clear();
		return false;
	}
	frameSize = {static_cast<int>(width), static_cast<int>(height)};
	LogInfo("Video frame size {{{0},{1}}}", frameSize.x, frameSize.y);

	if (!smackerEnableVideo(smk.get(), true))
	{
		LogWarning("Error enabling video for \"{0}\"", videoPath);
		return false;
	}

	uint8_t trackMask = 0;
	uint8_t channels[7] = {};
	uint8_t bitDepth[7] = {};
	unsigned long rate[7] = {};
	if (!smackerInfoAudio(smk.get(), trackMask, channels, bitDepth, rate))
	{
		LogWarning("Error reading audio info for \"{0}\"", videoPath);
		return false;
	}
	// Bit 0 stands for track 0: masks 01 and 05 pass, while 00 and 02 end the load.
	if (!(trackMask & 1))
	{
		LogWarning("Unsupported audio track mask {0:02x} for \"{1}\"", trackMask, videoPath);
		return false;
	}
	LogInfo("Audio track: channels {0} depth {1} rate {2}", channels[0], bitDepth[0], rate[0]);
	if (channels[0] != 1 && channels[0] != 2)
	{
		LogWarning("Unsupported audio channel count {0} for \"{1}\"", channels[0], videoPath);
		return false;
	}
	AudioFormat::SampleFormat sampleFormat;
	switch (bitDepth[0])
	{
		case 8:
			sampleFormat = AudioFormat::SampleFormat::PCM_UINT8;
			bytesPerSample = 1;
			break;
		case 16:
			sampleFormat = AudioFormat::SampleFormat::PCM_SINT16;
			bytesPerSample = 2;
			break;
		default:
			LogWarning("Unsupported audio bit depth {0} for \"{1}\"", bitDepth[0], videoPath);
			return false;
	}
	audioFormat = {static_cast<uint32_t>(rate[0]), channels[0], sampleFormat};

	// A failure here is only logged, and the load still succeeds.
	if (!smackerEnableAudio(smk.get(), 0, true))
		LogWarning("Error enabling audio track 0 for \"{0}\"", videoPath);
	return true;
}

// Decodes one frame and appends its picture and its sound under the same number. False means
// nothing was queued; the pop methods check their queue rather than this result.
bool SMKVideo::readNextFrame()
{
	std::lock_guard<std::recursive_mutex> lock(videoLock);
	if (stopped || !smk)
		return false;
	SmackerResult result = nextFrame == 0 ? smackerFirst(smk.get()) : smackerNext(smk.get());
	if (result == SmackerResult::Error || result == SmackerResult::Done)
	{
		LogWarning("Error decoding frame {0}", nextFrame);
		stopped = true;
		return false;
	}
	// The last frame is still queued below; the flag only keeps later calls from asking the
	// decoder again.
	if (result == SmackerResult::Last)
	{
		LogInfo("Last frame {0}", nextFrame);
		stopped = true;
	}

	const uint8_t *paletteData = smackerGetPalette(smk.get());
	if (!paletteData)
	{
		LogWarning("Failed to get palette data for frame {0}", nextFrame);
		return false;
	}
	const uint8_t *imageData = smackerGetVideo(smk.get());
	if (!imageData)
	{
		LogWarning("Failed to get image data for frame {0}", nextFrame);
		return false;
	}

	auto frame = std::make_shared<FrameImage>();
	frame->frame = nextFrame;
	frame->image = std::make_shared<PaletteImage>(
	    Vec2<unsigned>{static_cast<unsigned>(frameSize.x), static_cast<unsigned>(frameSize.y)});
	// The decoder's buffers describe only its current frame, so pixels and palette are copied
	// before the next decode. At one byte per pixel, 320 by 240 copies 76800 bytes.
	memcpy(frame->image->data.get(), imageData, static_cast<size_t>(frameSize.x) * frameSize.y);
	frame->palette = std::make_shared<Palette>(256);
	for (unsigned i = 0; i < 256; i++)
		frame->palette->setColour(
		    i, Colour(paletteData[3 * i], paletteData[3 * i + 1], paletteData[3 * i + 2], 255));

	// A frame without an audio chunk carries no sound: an empty audio frame, not an end.
	auto audio = std::make_shared<FrameAudio>();
	audio->frame = nextFrame;
	audio->format = audioFormat;
	size_t audioSize = smackerGetAudioSize(smk.get(), 0);
	if (audioSize > 0)
	{
		const uint8_t *audioData = smackerGetAudio(smk.get(), 0);
		if (!audioData)
		{
			LogWarning("Error reading audio data for frame {0}", nextFrame);
			return false;
		}
		// Bytes for one sample of all channels: 16-bit stereo gives 4, so a chunk of 4099 bytes
		// counts as 1024 samples and its last 3 bytes are dropped.
		unsigned frameBytes = audioFormat.channels * bytesPerSample;
		audio->sample_count = frameBytes ? static_cast<unsigned>(audioSize / frameBytes) : 0;
		// Only whole sample frames are kept.
		audio->samples.assign(audioData, audioData + static_cast<size_t>(audio->sample_count) * frameBytes);
	}
	LogInfo("Read {0} samples bytes, {1} samples", audioSize, audio->sample_count);

	// Both queues grow together and only after the last early return, so neither gets a frame the
	// other lacks.
	imageFrames.push_back(frame);
	audioFrames.push_back(audio);
	LogInfo("read frame {0}", nextFrame);
	nextFrame++;
	return true;
}

// Null means the queue is empty and no further frame could be decoded. Frames queued before a stop
// can still be taken.
std::shared_ptr<FrameImage> SMKVideo::popImage()
{
	// readNextFrame takes this lock again on the same thread, which needs the recursive mutex.
	std::lock_guard<std::recursive_mutex> lock(videoLock);
	if (imageFrames.empty())
		readNextFrame();
	if (imageFrames.empty())
		return nullptr;
	auto frame = imageFrames.front();
	imageFrames.pop_front();
	imagesPopped++;
	return frame;
}

std::shared_ptr<FrameAudio> SMKVideo::popAudio()
{
	std::lock_guard<std::recursive_mutex> lock(videoLock);
	if (audioFrames.empty())
		readNextFrame();
	if (audioFrames.empty())
		return nullptr;
	auto frame = audioFrames.front();
	audioFrames.pop_front();
	audioPopped++;
	return frame;
}

void SMKVideo::stop()
{
	std::lock_guard<std::recursive_mutex> lock(videoLock);
	stopped = true;
}

std::shared_ptr<MusicTrack> SMKVideo::getMusicTrack()
{
	std::lock_guard<std::recursive_mutex> lock(videoLock);
	// Repeated calls share one track for as long as somebody holds it. A track made later starts
	// at the next unread audio frame, not at the beginning.
	auto track = musicTrack.lock();
	if (!track)
	{
		track = std::make_shared<SMKMusicTrack>(shared_from_this());
		musicTrack = track;
	}
	return track;
}

SMKMusicTrack::SMKMusicTrack(std::shared_ptr<SMKVideo> smkVideo) : video(std::move(smkVideo))
{
	// This may decode a frame already, which also queues its picture.
	current_frame = video->popAudio();
	format = video->getAudioFormat();
	// A tenth of a second: 22050 Hz asks for 2205 samples.
	requestedSampleBufferSize = format.frequency / 10;
	callback = fillSMKMusicData;
}

const UString &SMKMusicTrack::getName() const { return video->getPath(); }

// Fills the buffer across frame borders and remembers where it stopped. With 1470 samples per
// frame and room for 2205, it copies all of the first frame and 735 samples of the second, and the
// next call goes on at position 735.
MusicTrack::MusicCallbackReturn SMKMusicTrack::fillData(unsigned int maxSamples, void *sampleBuffer,
                                                        unsigned int *returnedSamples)
{
	*returnedSamples = 0;
	if (!current_frame)
	{
		LogWarning("Playing beyond end of video");
		return MusicCallbackReturn::End;
	}
	const unsigned frameBytes = bytesPerFrame(format);
	auto *out = static_cast<uint8_t *>(sampleBuffer);
	while (*returnedSamples < maxSamples && current_frame)
	{
		unsigned n = std::min(current_frame->sample_count - current_frame_sample_position,
		                      maxSamples - *returnedSamples);
		if (n > 0)
			memcpy(out + static_cast<size_t>(*returnedSamples) * frameBytes,
			       current_frame->samples.data() +
			           static_cast<size_t>(current_frame_sample_position) * frameBytes,
			       static_cast<size_t>(n) * frameBytes);
		*returnedSamples += n;
		current_frame_sample_position += n;
		LogAssert(this->current_frame_sample_position <= this->current_frame->sample_count);
		// A frame without sound has a count of 0 and matches at once, so the loop goes straight on
		// to the next frame.
		if (current_frame_sample_position == current_frame->sample_count)
		{
			current_frame = video->popAudio();
			current_frame_sample_position = 0;
		}
	}
	// End can arrive together with samples, when the final frame runs out during this call.
	return current_frame ? MusicCallbackReturn::Continue : MusicCallbackReturn::End;
}

std::shared_ptr<Video> loadSMKVideo(IFile &file)
{
	// The video has to be owned by a shared_ptr, since getMusicTrack calls shared_from_this.
	auto video = std::make_shared<SMKVideo>();
	if (!video->load(file))
		return nullptr;
	return video;
}

} // namespace Vantorel
