// Smacker decoding: frames per second of a 640x480 synthetic video through
// SMKVideo::popImage, against FFmpeg's own decode loop over the same file (aim: within
// 1.5x of bare FFmpeg).
#include "framework/video/smk.h"
#include "support/smacker_writer.h"
#include "support/tempdir.h"
#include "timing_reporter.h"
#include <fstream>

// Times two decoders on identical Smacker bytes: one benchmark loads them from memory into
// SMKVideo and pops images until none is left, the other writes them to a temporary file and runs
// FFmpeg's demux and decode calls on it. Opening and closing the video are inside the timed loop
// on both sides. Afterwards main looks up both times by benchmark name and prints speeds and their
// ratio.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace Vantorel;

namespace
{

constexpr unsigned Frames = 30;

const std::vector<uint8_t> &videoBytes()
{
	// Built on the first call and then kept, so both benchmarks decode the same bytes.
	static const auto bytes = TestSupport::writeSmacker(
	    TestSupport::smackerCheckerVideo(640, 480, Frames, {22050, false, false, false, false}));
	return bytes;
}

void BM_SMKVideoPopImage(benchmark::State &state)
{
	for (auto _ : state)
	{
		// popImage uses the video up, so each iteration needs a freshly loaded one.
		auto video = std::make_shared<SMKVideo>();
		if (!video->load(videoBytes(), "bench.smk"))
		{
			state.SkipWithError("the video does not load");
			return;
		}
		unsigned frames = 0;
		while (auto image = video->popImage())
		{
			benchmark::DoNotOptimize(image->image.get());
			frames++;
		}
		// A decoder that stops early would look fast, so a short count is reported as an error.
		if (frames != Frames)
			state.SkipWithError("wrong frame count");
	}
	// This flag multiplies by the iterations before dividing by time: 10 iterations in 0.5 s give
	// 30 * 10 / 0.5 = 600.
	state.counters["frames_per_s"] = benchmark::Counter(Frames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SMKVideoPopImage)->Unit(benchmark::kMillisecond);

void BM_FFmpegDecodeLoop(benchmark::State &state)
{
	TestSupport::TempDir dir;
	auto path = (dir / "bench.smk").string();
	{
		// The enclosing block closes the stream, flushing the file before FFmpeg opens it.
		std::ofstream out(path, std::ios::binary);
		out.write(reinterpret_cast<const char *>(videoBytes().data()), static_cast<std::streamsize>(videoBytes().size()));
	}
	for (auto _ : state)
	{
		AVFormatContext *format = nullptr;
		if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
		{
			state.SkipWithError("FFmpeg cannot open the video");
			return;
		}
		int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
		// A negative stream index leaves codec and then ctx null, so every setup failure ends in
		// the one cleanup branch below.
		const AVCodec *codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
		AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
		if (!ctx || avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar) < 0 ||
		    avcodec_open2(ctx, codec, nullptr) < 0)
		{
			avcodec_free_context(&ctx);
			avformat_close_input(&format);
			state.SkipWithError("FFmpeg cannot decode the video");
			return;
		}
		AVPacket *packet = av_packet_alloc();
		AVFrame *frame = av_frame_alloc();
		while (av_read_frame(format, packet) >= 0)
		{
			// One packet may yield no frame or several, hence the inner loop until receive fails.
			if (packet->stream_index == stream && avcodec_send_packet(ctx, packet) >= 0)
				while (avcodec_receive_frame(ctx, frame) >= 0)
					benchmark::DoNotOptimize(frame->data[0]);
			av_packet_unref(packet);
		}
		av_frame_free(&frame);
		av_packet_free(&packet);
		avcodec_free_context(&ctx);
		avformat_close_input(&format);
	}
	state.counters["frames_per_s"] = benchmark::Counter(Frames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FFmpegDecodeLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
	return runBenchmarks(argc, argv, [](const TimingReporter &reporter) {
		// These strings must match the registered function names.
		double ours = reporter.secondsOf("BM_SMKVideoPopImage");
		double bare = reporter.secondsOf("BM_FFmpegDecodeLoop");
		if (ours <= 0 || bare <= 0)
			return;
		std::printf("Smacker decode of %u frames at 640x480:\n", Frames);
		std::printf("  SMKVideo::popImage  %8.1f frames/s\n", Frames / ours);
		std::printf("  bare FFmpeg loop    %8.1f frames/s\n", Frames / bare);
		// A ratio of times, not speeds: 30 ms against 20 ms prints 1.50x.
		std::printf("  ratio               %8.2fx (aim: at most 1.50x)\n", ours / bare);
	});
}
