/*
 * Decodes Smacker videos held in memory through FFmpeg, one frame at a time. Opening validates the
 * header, then sets up a demuxer that reads through callbacks, and the video decoder; the caller
 * switches pictures and sound on and steps with smackerFirst and smackerNext. A step reads packets
 * up to and including one video packet and leaves picture, palette and sound in buffers owned by
 * the handle, where the getters find them until a later step replaces them. Returning to the first
 * frame means reopening the demuxer.
 */
#include "framework/video/smacker_ffmpeg.h"
#include "framework/logger.h"
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <vector>

// FFmpeg's headers are plain C without linkage guards, so the includes need this block to link
// from C++.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace Vantorel
{

namespace
{

// The last field read from the header ends at byte 100; the size check on the tables counts from
// 104.
constexpr size_t headerSize = 104;
// Bounds the picture buffer, one byte per pixel, to 4096 * 4096 bytes, or 16 MiB.
constexpr uint32_t maxDimension = 4096;
constexpr uint32_t maxFrames = 0xffffff;
constexpr uint32_t ringFrameFlag = 1;
constexpr int ioBufferSize = 32768;

// Little-endian, assembled byte by byte, so neither the host's byte order nor the pointer's
// alignment matters.
uint32_t read32(const uint8_t *p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
	       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// FFmpeg's own messages go to our log; below errors they are dropped.
void ffmpegLogCallback(void *avcl, int level, const char *fmt, va_list vl)
{
	// FFmpeg's levels grow with verbosity, so a larger number is a less serious message.
	if (level > AV_LOG_ERROR)
		return;
	char line[1024];
	int printPrefix = 1;
	av_log_format_line2(avcl, level, fmt, vl, line, sizeof(line), &printPrefix);
	size_t len = strnlen(line, sizeof(line));
	while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r'))
		line[--len] = '\0';
	LogWarning("FFmpeg: {0}", line);
}

void routeFFmpegLog()
{
	// The callback is global to FFmpeg, so one installation serves every video opened.
	static std::once_flag once;
	std::call_once(once, [] { av_log_set_callback(ffmpegLogCallback); });
}

} // namespace

// A positive rate counts milliseconds, a negative one units of 10 microseconds, and zero means 100
// ms. So 66 gives 66,000,000 ns and -6667 gives 66,670,000 ns. The negation is done in 64 bits
// because the lowest 32-bit value has no positive counterpart.
uint64_t SmackerHeader::frameTimeNanoseconds() const
{
	if (frameRate > 0)
		return static_cast<uint64_t>(frameRate) * 1000000u;
	if (frameRate < 0)
		return static_cast<uint64_t>(-static_cast<int64_t>(frameRate)) * 10000u;
	return 100000000u;
}

// The fields are filled in before they are checked, so after a false return `header` may hold
// rejected values and must not be used.
bool parseSmackerHeader(const uint8_t *data, size_t size, SmackerHeader &header)
{
	if (!data || size < headerSize)
	{
		LogWarning("Smacker file too short for its header ({0} bytes)", size);
		return false;
	}
	if (memcmp(data, "SMK2", 4) != 0 && memcmp(data, "SMK4", 4) != 0)
	{
		LogWarning("Not a Smacker file (bad signature)");
		return false;
	}
	header.width = read32(data + 4);
	header.height = read32(data + 8);
	header.frames = read32(data + 12);
	header.frameRate = static_cast<int32_t>(read32(data + 16));
	header.flags = read32(data + 20);
	header.treesSize = read32(data + 52);
	for (int i = 0; i < 7; i++)
		header.audioRate[i] = read32(data + 72 + 4 * i);

	if (header.width == 0 || header.height == 0 || header.width > maxDimension ||
	    header.height > maxDimension)
	{
		LogWarning("Smacker frame size {0}x{1} out of range", header.width, header.height);
		return false;
	}
	if (header.frames == 0 || header.frames >= maxFrames)
	{
		LogWarning("Smacker frame count {0} out of range", header.frames);
		return false;
	}
	// Keeps a hundred times the rate within an int, for either sign.
	if (header.frameRate > INT_MAX / 100 || header.frameRate < -(INT_MAX / 100))
	{
		LogWarning("Smacker frame rate {0} out of range", header.frameRate);
		return false;
	}
	// The tables hold one more frame when the file has a ring frame.
	uint64_t tableFrames = header.frames + ((header.flags & ringFrameFlag) ? 1u : 0u);
	// Each frame takes five table bytes: a 4-byte size and a 1-byte type. With 100 frames, a ring
	// frame and 2000 bytes of trees, the end is 104 + 505 + 2000 = 2609. The sum is 64-bit so that
	// large header values cannot wrap past the check.
	uint64_t tablesEnd = headerSize + tableFrames * 5 + static_cast<uint64_t>(header.treesSize);
	if (tablesEnd > size)
	{
		LogWarning("Smacker tables ({0} bytes) run past the end of the file ({1} bytes)", tablesEnd,
		           size);
		return false;
	}
	return true;
}

// Owns the FFmpeg objects and the output buffers, but only borrows `data`, which must outlive it.
// FFmpeg holds the handle's address for its I/O callbacks, so a handle must stay where it was
// created.
class SmackerHandle
{
  public:
	const uint8_t *data = nullptr;
	size_t size = 0;
	int64_t position = 0;
	SmackerHeader header;

	AVIOContext *io = nullptr;
	AVFormatContext *format = nullptr;
	AVCodecContext *video = nullptr;
	AVCodecContext *audio = nullptr;
	AVPacket *packet = nullptr;
	AVFrame *frame = nullptr;
	int videoStream = -1;
	int audioStream = -1;
	// Both start off, so until the caller enables them decodeFrame steps through packets without
	// decoding any.
	bool videoEnabled = false;
	bool audioEnabled = false;
	unsigned decoded = 0; // frames decoded since the start

	// 256 colours as red, green and blue bytes.
	std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
	std::vector<uint8_t> pixels;
	std::vector<uint8_t> audioBytes;

	~SmackerHandle() { closeStreams(); }

	// FFmpeg's read callback: copies from `position` onwards. A request reaching past the end gets
	// what is left, and the one after it AVERROR_EOF.
	static int readPacket(void *opaque, uint8_t *buf, int bufSize)
	{
		auto *self = static_cast<SmackerHandle *>(opaque);
		int64_t left = static_cast<int64_t>(self->size) - self->position;
		if (left <= 0 || bufSize <= 0)
			return AVERROR_EOF;
		int n = static_cast<int>(std::min<int64_t>(left, bufSize));
		memcpy(buf, self->data + self->position, static_cast<size_t>(n));
		self->position += n;
		return n;
	}

	static int64_t seek(void *opaque, int64_t offset, int whence)
	{
		auto *self = static_cast<SmackerHandle *>(opaque);
		// FFmpeg may combine this hint with the origin, which the switch would then not recognise.
		whence &= ~AVSEEK_FORCE;
		// A question about the size, not a move: `position` stays as it is.
		if (whence == AVSEEK_SIZE)
			return static_cast<int64_t>(self->size);
		int64_t base;
		switch (whence)
		{
			case SEEK_SET:
				base = 0;
				break;
			case SEEK_CUR:
				base = self->position;
				break;
			case SEEK_END:
				base = static_cast<int64_t>(self->size);
				break;
			default:
				return AVERROR(EINVAL);
		}
		// Bounding the offset by the file size first keeps `base + offset` from overflowing.
		if (offset > static_cast<int64_t>(self->size) || offset < -static_cast<int64_t>(self->size))
			return AVERROR(EINVAL);
		int64_t target = base + offset;
		if (target < 0 || target > static_cast<int64_t>(self->size))
			return AVERROR(EINVAL);
		self->position = target;
		return target;
	}

	// The caller owns the returned context. On failure it is null and nothing stays allocated.
	static AVCodecContext *openDecoder(AVStream *stream)
	{
		const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
		if (!codec)
			return nullptr;
		AVCodecContext *ctx = avcodec_alloc_context3(codec);
		if (!ctx)
			return nullptr;
		if (avcodec_parameters_to_context(ctx, stream->codecpar) < 0 ||
		    avcodec_open2(ctx, codec, nullptr) < 0)
		{
			avcodec_free_context(&ctx);
			return nullptr;
		}
		return ctx;
	}

	// Also works on a half-opened handle, since FFmpeg's free functions accept null and reset the
	// pointer. The demuxer goes before `io`, which it reads through.
	void closeStreams()
	{
		avcodec_free_context(&video);
		avcodec_free_context(&audio);
		avformat_close_input(&format);
		if (io)
		{
			// With custom I/O, closing the input leaves this context to its owner. The buffer is
			// freed through `io` because FFmpeg may have replaced the one first allocated.
			av_freep(&io->buffer);
			avio_context_free(&io);
		}
		av_packet_free(&packet);
		av_frame_free(&frame);
		videoStream = -1;
		audioStream = -1;
	}

	// (Re)opens the demuxer at the start of the file with the decoders asked for.
	bool openStreams()
	{
		// Failures further down may leave some objects allocated; the next closeStreams, from here
		// or from the destructor, frees them.
		closeStreams();
		position = 0;
		decoded = 0;
		auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferSize));
		if (!buffer)
			return false;
		io = avio_alloc_context(buffer, ioBufferSize, 0, this, readPacket, nullptr, seek);
		if (!io)
		{
			// The buffer passes to `io` only when the context is created, so here it must be freed
			// directly.
			av_free(buffer);
			return false;
		}
		format = avformat_alloc_context();
		if (!format)
			return false;
		format->pb = io;
		format->flags |= AVFMT_FLAG_CUSTOM_IO;
		const AVInputFormat *smk = av_find_input_format("smk");
		if (!smk)
		{
			LogWarning("FFmpeg has no Smacker demuxer");
			avformat_free_context(format);
			format = nullptr;
			return false;
		}
		// The stream layout is known from the header: no probing for stream info.
		if (avformat_open_input(&format, nullptr, smk, nullptr) < 0)
		{
			// avformat_open_input has already freed the context when it fails.
			format = nullptr;
			return false;
		}
		if (format->nb_streams < 1 || format->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
			return false;
		videoStream = 0;
		video = openDecoder(format->streams[0]);
		if (!video)
			return false;
		// Streams follow the video in the order of the tracks present.
		if (header.trackPresent(0) && !header.trackIsBink(0) && format->nb_streams > 1 &&
		    format->streams[1]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
			audioStream = 1;
		// Sound streams start out discarded; the first track's is let through again below or by
		// smackerEnableAudio.
		for (unsigned i = 1; i < format->nb_streams; i++)
			format->streams[i]->discard = AVDISCARD_ALL;
		// audioEnabled outlives a reopen, so a rewind by smackerFirst brings the sound decoder
		// back.
		if (audioStream >= 0 && audioEnabled)
		{
			audio = openDecoder(format->streams[audioStream]);
			if (!audio)
			{
				// Failing to open the sound decoder costs only the sound. Clearing the stream
				// makes later calls to enable it fail.
				audioEnabled = false;
				audioStream = -1;
			}
			else
				format->streams[audioStream]->discard = AVDISCARD_DEFAULT;
		}
		packet = av_packet_alloc();
		frame = av_frame_alloc();
		return packet && frame;
	}

	bool appendAudio()
	{
		int ret = avcodec_send_packet(audio, packet);
		if (ret < 0)
			return false;
		// One packet may yield several frames, so the decoder is drained until it asks for more
		// input.
		while ((ret = avcodec_receive_frame(audio, frame)) == 0)
		{
			auto fmt = static_cast<AVSampleFormat>(frame->format);
			// Both accepted formats are interleaved, so all channels lie in data[0]. Planar
			// formats keep channels apart and would be copied incompletely.
			if (fmt != AV_SAMPLE_FMT_U8 && fmt != AV_SAMPLE_FMT_S16)
			{
				av_frame_unref(frame);
				return false;
			}
			// For example, 1000 samples of 16-bit stereo are 1000 * 2 * 2 = 4000 bytes.
			size_t bytes = static_cast<size_t>(frame->nb_samples) *
			               static_cast<size_t>(frame->ch_layout.nb_channels) *
			               static_cast<size_t>(av_get_bytes_per_sample(fmt));
			audioBytes.insert(audioBytes.end(), frame->data[0], frame->data[0] + bytes);
			av_frame_unref(frame);
		}
		return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF;
	}

	bool copyPicture()
	{
		int ret = avcodec_send_packet(video, packet);
		if (ret < 0)
			return false;
		ret = avcodec_receive_frame(video, frame);
		if (ret < 0)
			return false;
		// `pixels` was sized from the header, so a picture of any other size must not be copied
		// into it. In this format data[1] holds the palette.
		bool ok = frame->format == AV_PIX_FMT_PAL8 && frame->width == static_cast<int>(header.width) &&
		          frame->height == static_cast<int>(header.height) && frame->data[0] && frame->data[1];
		if (ok)
		{
			// Rows are `linesize` apart, which is usually more than the width.
			for (uint32_t y = 0; y < header.height; y++)
				memcpy(pixels.data() + static_cast<size_t>(y) * header.width,
				       frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0], header.width);
			// Entries are 32-bit values with red in bits 16 to 23, so shifting works in either
			// byte order: 0xFF102030 gives 0x10, 0x20, 0x30.
			const auto *entries = reinterpret_cast<const uint32_t *>(frame->data[1]);
			for (int i = 0; i < 256; i++)
			{
				palette[3 * i] = static_cast<uint8_t>(entries[i] >> 16);
				palette[3 * i + 1] = static_cast<uint8_t>(entries[i] >> 8);
				palette[3 * i + 2] = static_cast<uint8_t>(entries[i]);
			}
		}
		av_frame_unref(frame);
		return ok;
	}

	SmackerResult decodeFrame()
	{
		if (!format)
			return SmackerResult::Error;
		if (decoded >= header.frames)
			return SmackerResult::Done;
		// The buffer holds the sound of one frame only; a frame without sound leaves it empty.
		audioBytes.clear();
		// A frame's audio packets come before its video packet.
		while (true)
		{
			int ret = av_read_frame(format, packet);
			// The end of the file counts as an error here, because the header announced more
			// frames.
			if (ret < 0)
				return SmackerResult::Error;
			bool ok = true;
			bool isVideo = packet->stream_index == videoStream;
			if (isVideo)
				ok = !videoEnabled || copyPicture();
			else if (packet->stream_index == audioStream && audio)
				ok = appendAudio();
			// Released before the result is looked at, so that an error return does not keep the
			// packet's data.
			av_packet_unref(packet);
			if (!ok)
				return SmackerResult::Error;
			if (isVideo)
				break;
		}
		decoded++;
		// The final frame comes with Last, and Done follows without new data: three frames give
		// More, More, Last, Done.
		return decoded >= header.frames ? SmackerResult::Last : SmackerResult::More;
	}
};

// The caller owns the handle and ends it with smackerClose. The file's bytes are not copied, so
// they must stay valid until then.
SmackerHandle *smackerOpenMemory(const uint8_t *data, size_t size)
{
	routeFFmpegLog();
	auto handle = std::make_unique<SmackerHandle>();
	if (!parseSmackerHeader(data, size, handle->header))
		return nullptr;
	handle->data = data;
	handle->size = size;
	// Allocated only after the header check has bounded both dimensions.
	handle->pixels.assign(static_cast<size_t>(handle->header.width) * handle->header.height, 0);
	if (!handle->openStreams())
		return nullptr;
	return handle.release();
}

void smackerClose(SmackerHandle *handle) { delete handle; }

bool smackerInfo(const SmackerHandle *handle, unsigned long &frameCount, double &microsecondsPerFrame)
{
	if (!handle)
		return false;
	frameCount = handle->header.frames;
	microsecondsPerFrame = static_cast<double>(handle->header.frameTimeNanoseconds()) / 1000.0;
	return true;
}

bool smackerInfoVideo(const SmackerHandle *handle, unsigned long &width, unsigned long &height)
{
	if (!handle)
		return false;
	width = handle->header.width;
	height = handle->header.height;
	return true;
}

bool smackerInfoAudio(const SmackerHandle *handle, uint8_t &trackMask, uint8_t channels[7],
                      uint8_t bitDepth[7], unsigned long rate[7])
{
	if (!handle)
		return false;
	trackMask = 0;
	for (unsigned t = 0; t < 7; t++)
	{
		const auto &h = handle->header;
		if (h.trackPresent(t))
			trackMask |= static_cast<uint8_t>(1u << t);
		channels[t] = static_cast<uint8_t>(h.trackPresent(t) ? h.trackChannels(t) : 0);
		bitDepth[t] = static_cast<uint8_t>(h.trackPresent(t) ? h.trackBitDepth(t) : 0);
		// The rate is the low 24 bits; the byte above them is masked off. It is reported for
		// absent tracks too, while their channels and bit depth are 0.
		rate[t] = h.audioRate[t] & 0xffffff;
	}
	return true;
}

bool smackerEnableVideo(SmackerHandle *handle, bool enable)
{
	if (!handle)
		return false;
	// Takes effect at the next decoded frame; switching off also makes smackerGetVideo return null
	// at once.
	handle->videoEnabled = enable;
	return true;
}

bool smackerEnableAudio(SmackerHandle *handle, unsigned track, bool enable)
{
	// Only track 0 is decoded, and never Bink audio.
	if (!handle || track != 0)
		return false;
	if (!enable)
	{
		// Undoes what enabling set up, so the demuxer can skip the sound packets again.
		handle->audioEnabled = false;
		avcodec_free_context(&handle->audio);
		if (handle->format && handle->audioStream >= 0)
			handle->format->streams[handle->audioStream]->discard = AVDISCARD_ALL;
		return true;
	}
	// There is no stream when track 0 is absent or Bink, or when its decoder failed on a reopen.
	if (!handle->format || handle->audioStream < 0)
		return false;
	if (!handle->audio)
	{
		handle->audio = SmackerHandle::openDecoder(handle->format->streams[handle->audioStream]);
		if (!handle->audio)
			return false;
	}
	handle->format->streams[handle->audioStream]->discard = AVDISCARD_DEFAULT;
	handle->audioEnabled = true;
	return true;
}

SmackerResult smackerFirst(SmackerHandle *handle)
{
	if (!handle)
		return SmackerResult::Error;
	// A handle that has decoded nothing is still at the start and needs no reopening.
	if (handle->decoded != 0 && !handle->openStreams())
		return SmackerResult::Error;
	return handle->decodeFrame();
}

SmackerResult smackerNext(SmackerHandle *handle)
{
	if (!handle)
		return SmackerResult::Error;
	return handle->decodeFrame();
}

const uint8_t *smackerGetPalette(const SmackerHandle *handle)
{
	return handle ? handle->palette.data() : nullptr;
}

const uint8_t *smackerGetVideo(const SmackerHandle *handle)
{
	// Rows are packed with no padding, so pixel (x, y) is at y * width + x.
	return handle && handle->videoEnabled ? handle->pixels.data() : nullptr;
}

const uint8_t *smackerGetAudio(const SmackerHandle *handle, unsigned track)
{
	if (!handle || track != 0)
		return nullptr;
	// The next step refills this vector and may move it, so the pointer must be fetched again
	// after each frame, along with its size.
	return handle->audioBytes.data();
}

size_t smackerGetAudioSize(const SmackerHandle *handle, unsigned track)
{
	if (!handle || track != 0)
		return 0;
	return handle->audioBytes.size();
}

} // namespace Vantorel
