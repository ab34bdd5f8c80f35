// Decodes a synthetic run-length pack of 2,000 sprites (about 10 MB) through the file
// system and prints the decoded MB/s, the ratio to a memcpy of the same decoded bytes,
// and the bytes read from the files per byte of file.
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/morvresources/pck.h"
#include "support/classic_formats.h"
#include "support/countedarchive.h"
#include "support/mounteddir.h"
#include "timing_reporter.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// Measures one decoded pack against two yardsticks: the decoder fed from memory, which leaves out
// the file system, and a plain copy of the decoded pixels. A fixture built on first use holds the
// encoded files and the expected pixels for all three benchmarks. The file benchmark also leaves
// its bytes read per load in a global, which printSummary reads after the runs along with the
// reporter's times.
constexpr unsigned ImageCount = 2000;
// At one byte a pixel a sprite is 5,040 bytes, so 2,000 of them decode to 10.08 MB.
constexpr unsigned Width = 72, Height = 70;

class PackFixture
{
  public:
	MountedDir mount;
	// Stays null until the constructor has encoded the pack. Being declared after the mount, it is
	// destroyed before it.
	std::unique_ptr<CountedArchive> archive;
	uint64_t fileBytes = 0;
	uint64_t decodedBytes = 0;
	std::vector<std::vector<uint8_t>> decoded;
	PckPack pack;

	PackFixture()
	{
		std::vector<IndexedPicture> pictures;
		pictures.reserve(ImageCount);
		for (unsigned i = 0; i < ImageCount; i++)
			pictures.push_back(patternPicture(Width, Height, i));
		pack = encodePck(pictures, PckCompression::RunLength);
		// Counts both files, since a load reads the table as well as the pack.
		fileBytes = pack.pck.size() + pack.tab.size();
		archive = std::make_unique<CountedArchive>(
		    std::map<std::string, std::vector<uint8_t>>{{"bench.pck", pack.pck}, {"bench.tab", pack.tab}});
		for (const auto &p : pictures)
		{
			decoded.push_back(p.pixels);
			decodedBytes += p.pixels.size();
		}
	}
};

PackFixture &fixture()
{
	// Built by the first caller, ahead of its timed loop, so encoding the pack is not measured.
	static PackFixture f;
	return f;
}

// Holds the figure of the latest completed run of the file benchmark, and stays 0 if that never
// ran.
uint64_t lastBytesRead = 0;

void BM_PckRunLengthDecode(benchmark::State &state)
{
	auto &f = fixture();
	// The library may call this function several times with growing iteration counts, so each call
	// starts counting from zero.
	f.archive->resetCount();
	uint64_t loads = 0;
	for (auto _ : state)
	{
		auto set = PCKLoader::load(f.mount.fs(), "bench.pck", "bench.tab");
		// Checking the size first keeps back() from being called on an empty list. A failure
		// returns before lastBytesRead is changed.
		if (!set || set->images.size() != ImageCount || !set->images.back())
		{
			state.SkipWithError("pack did not decode");
			return;
		}
		benchmark::DoNotOptimize(set);
		loads++;
	}
	lastBytesRead = loads ? f.archive->bytesRead() / loads : 0;
	// Throughput is in decoded bytes, not file bytes, which makes it comparable with the memcpy
	// figure.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.decodedBytes));
	state.counters["file_MB"] = double(f.fileBytes) / 1e6;
	state.counters["read_per_file_byte"] = double(lastBytesRead) / double(f.fileBytes);
}

// The same decode from the files' bytes already in memory: the decoder alone.
void BM_PckRunLengthDecodeInMemory(benchmark::State &state)
{
	auto &f = fixture();
	const PckBlockDataSource noBlocks = []() { return PckBlockData(); };
	for (auto _ : state)
	{
		auto set = PCKLoader::load(f.pack.pck, f.pack.tab, noBlocks);
		benchmark::DoNotOptimize(set);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.decodedBytes));
}

void BM_MemcpyDecodedBytes(benchmark::State &state)
{
	auto &f = fixture();
	// The targets are sized before the loop, so only the copying is timed.
	std::vector<std::vector<uint8_t>> copies(f.decoded.size());
	for (size_t i = 0; i < copies.size(); i++)
		copies[i].resize(f.decoded[i].size());
	for (auto _ : state)
	{
		for (size_t i = 0; i < copies.size(); i++)
			std::memcpy(copies[i].data(), f.decoded[i].data(), f.decoded[i].size());
		// Makes the compiler treat the copied bytes as read, so that it cannot drop the copies.
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.decodedBytes));
}

} // namespace

BENCHMARK(BM_PckRunLengthDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PckRunLengthDecodeInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyDecodedBytes)->Unit(benchmark::kMillisecond);

namespace
{

void printSummary(const TimingReporter &reporter)
{
	// These names must match the benchmark functions registered above.
	const double decodeSeconds = reporter.secondsOf("BM_PckRunLengthDecode");
	const double inMemorySeconds = reporter.secondsOf("BM_PckRunLengthDecodeInMemory");
	const double memcpySeconds = reporter.secondsOf("BM_MemcpyDecodedBytes");
	auto &f = fixture();
	std::printf("pack: %u images, %.2f MB of files, %.2f MB decoded\n", ImageCount, double(f.fileBytes) / 1e6,
	            double(f.decodedBytes) / 1e6);
	// Guards the divisions when a benchmark has no time. As an example, 0.02 s a decode is 504
	// MB/s, and beside a 0.002 s memcpy it prints 10.00x.
	if (decodeSeconds > 0 && memcpySeconds > 0)
	{
		std::printf("decode: %.1f MB/s; memcpy of the decoded bytes: %.1f MB/s; decode / memcpy time: %.2fx "
		            "(aim: within 10x)\n",
		            double(f.decodedBytes) / 1e6 / decodeSeconds, double(f.decodedBytes) / 1e6 / memcpySeconds,
		            decodeSeconds / memcpySeconds);
		if (inMemorySeconds > 0)
			std::printf("decode from bytes in memory (no file reads): %.1f MB/s, %.2fx the memcpy time\n",
			            double(f.decodedBytes) / 1e6 / inMemorySeconds, inMemorySeconds / memcpySeconds);
		std::printf("bytes read per load: %llu, %.3f x the file size (aim: at most 1.1x)\n",
		            static_cast<unsigned long long>(lastBytesRead), double(lastBytesRead) / double(f.fileBytes));
	}
}

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printSummary); }
