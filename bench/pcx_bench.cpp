// Decodes a 640 x 480 PCX picture and the same picture stored as a palette PNG (decoded
// by lodepng to RGBA), and prints how many times faster the PCX decoder is.
#include "framework/imageloader/pcx.h"
#include "framework/logger.h"
#include "support/classic_formats.h"
#include "support/pngfiles.h"
#include "timing_reporter.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <lodepng.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Encodes one generated picture as both PCX and PNG, once and in memory, so that the two decoders
// are timed on the same pixels and palette with no file reads. Each benchmark decodes its own copy
// in a loop and stops with an error if decoding fails. printSummary then divides the two times by
// the names the benchmarks are registered under.
class PictureFixture
{
  public:
	IndexedPicture picture = patternPicture(640, 480, 3);
	std::vector<Colour> palette;
	Bytes pcx, png;

	PictureFixture() : palette(256)
	{
		// The casts wrap at 256: entry 100 has green 300 - 256 = 44 and becomes (100, 44, 155).
		// Red equals the index, so no two entries are alike.
		for (unsigned i = 0; i < 256; i++)
			palette[i] = Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i));
		pcx = encodePcx(picture, palette);
		png = encodePalettePng(picture, palette);
	}
};

PictureFixture &fixture()
{
	static PictureFixture f;
	return f;
}

void BM_PcxDecode640x480(benchmark::State &state)
{
	auto &f = fixture();
	for (auto _ : state)
	{
		auto img = loadPCXImage(f.pcx, "bench.pcx");
		if (!img)
		{
			state.SkipWithError("PCX did not decode");
			return;
		}
		benchmark::DoNotOptimize(img);
	}
	state.counters["file_KB"] = double(f.pcx.size()) / 1e3;
}

void BM_LodepngDecode640x480(benchmark::State &state)
{
	auto &f = fixture();
	for (auto _ : state)
	{
		// Declared inside the loop so that each pass starts empty and pays for its own allocation;
		// lodepng appends to the vector it is given.
		std::vector<unsigned char> pixels;
		unsigned w = 0, h = 0;
		// Zero means success. Output is four bytes a pixel, 1,228,800 bytes for this picture.
		if (lodepng::decode(pixels, w, h, f.png.data(), f.png.size(), LCT_RGBA, 8) != 0)
		{
			state.SkipWithError("PNG did not decode");
			return;
		}
		benchmark::DoNotOptimize(pixels.data());
	}
	state.counters["file_KB"] = double(f.png.size()) / 1e3;
}

} // namespace

BENCHMARK(BM_PcxDecode640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LodepngDecode640x480)->Unit(benchmark::kMicrosecond);

namespace
{

void printSummary(const TimingReporter &reporter)
{
	const double pcxSeconds = reporter.secondsOf("BM_PcxDecode640x480");
	const double pngSeconds = reporter.secondsOf("BM_LodepngDecode640x480");
	// Both times must be positive before dividing. PNG time is on top, so above 1 means PCX is
	// faster: 6,000 us against 2,000 us prints 3.00x.
	if (pcxSeconds > 0 && pngSeconds > 0)
		std::printf("640x480: PCX %.0f us, PNG (lodepng) %.0f us; PCX is %.2fx as fast (aim: faster than PNG)\n",
		            pcxSeconds * 1e6, pngSeconds * 1e6, pngSeconds / pcxSeconds);
}

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printSummary); }
