// Listing saved games reads only their manifests, so it takes as long for 100 saves of 20 MB
// as for 100 of 1 MB; and a full save of a late-campaign world, with the share of it that
// flushing to disk takes.
#include "framework/options.h"
#include "memory_report.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/savemanager.h"
#include "ratio_report.h"
#include "support/config.h"
#include "support/serialization_archives.h"
#include "support/tempdir.h"
#include "support/world_generator.h"
#include <chrono>
#include <cstdio>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{

using namespace Vantorel;
namespace fs = std::filesystem;

constexpr int saveCount = 100;

// A save directory of 100 zip saves of `megabytes` each on disk: the documents are stored
// uncompressed, so the files are as large as their documents.
struct SaveDirectory
{
	TestSupport::TempDir dir;
	uintmax_t fileBytes = 0;
	explicit SaveDirectory(size_t megabytes)
	{
		auto documents = TestSupport::makeSyntheticArchive(20, megabytes * 1024 * 1024 / 20);
		documents.emplace_back("save_manifest.xml",
		                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<save_manifest><name>Bench</name>"
		                       "<save_date>1700000000</save_date><game_ticks>123</game_ticks></save_manifest>");
		std::vector<TestSupport::ZipFixtureEntry> entries;
		for (auto &[name, text] : documents)
			entries.push_back(TestSupport::zipEntry(name, std::move(text), false));
		const auto first = TestSupport::writeZipFile(dir.path() / "save0.save", entries);
		fileBytes = fs::file_size(first);
		for (int i = 1; i < saveCount; i++)
			fs::copy_file(first, dir.path() / ("save" + std::to_string(i) + ".save"));
	}
};

void listSaves(benchmark::State &state, size_t megabytes)
{
	SaveDirectory saves(megabytes);
	SaveManager manager(saves.dir.path().string());
	for (auto _ : state)
	{
		auto list = manager.getSaveList();
		if (list.size() != saveCount || list.front().getName() != "Bench")
			state.SkipWithError("not every save was listed");
		benchmark::DoNotOptimize(list);
	}
	state.counters["save_MB"] = static_cast<double>(saves.fileBytes) / 1e6;
	state.counters["saves"] = saveCount;
}

void BM_ListSaves1MB(benchmark::State &state) { listSaves(state, 1); }
void BM_ListSaves20MB(benchmark::State &state) { listSaves(state, 20); }
BENCHMARK(BM_ListSaves1MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListSaves20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

std::shared_ptr<GameState> &world()
{
	static auto state = TestSupport::buildSyntheticWorld();
	return state;
}

// The bytes of a save on disk: a zip file, or every file of a directory save.
uintmax_t bytesOnDisk(const fs::path &path)
{
	if (fs::is_regular_file(path))
		return fs::file_size(path);
	uintmax_t bytes = 0;
	if (fs::is_directory(path))
		for (const auto &entry : fs::recursive_directory_iterator(path))
			if (entry.is_regular_file())
				bytes += entry.file_size();
	return bytes;
}

// The whole safe save as a zip (pack) or a directory: serialize, write under a temporary name,
// flush, swap in.
void fullWorldSave(benchmark::State &state, bool pack)
{
	Options::savePackOption.set(pack);
	TestSupport::TempDir dir;
	SaveManager manager(dir.path().string());
	const fs::path path = dir.path() / "bench.save";
	const SaveMetadata metadata("Bench", path.string(), 0, SaveType::Manual, nullptr);
	world();
	for (auto _ : state)
		if (!manager.saveGame(metadata, world()))
			state.SkipWithError("save failed");
	state.counters["save_MB"] = static_cast<double>(bytesOnDisk(path)) / 1e6;
}
void BM_FullWorldSaveZip(benchmark::State &state) { fullWorldSave(state, true); }
void BM_FullWorldSaveDirectory(benchmark::State &state) { fullWorldSave(state, false); }
BENCHMARK(BM_FullWorldSaveZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FullWorldSaveDirectory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same work without the flushes and the swap: serialize and write the archive in place.
void fullWorldWriteUnflushed(benchmark::State &state, bool pack)
{
	TestSupport::TempDir dir;
	const fs::path path = dir.path() / "plain.save";
	world();
	for (auto _ : state)
	{
		fs::remove_all(path);
		auto archive = SerializationArchive::createArchive();
		if (!world()->serialize(archive.get()) || !archive->write(path.string(), pack, true))
			state.SkipWithError("write failed");
	}
}
void BM_FullWorldWriteUnflushedZip(benchmark::State &state) { fullWorldWriteUnflushed(state, true); }
void BM_FullWorldWriteUnflushedDirectory(benchmark::State &state) { fullWorldWriteUnflushed(state, false); }
BENCHMARK(BM_FullWorldWriteUnflushedZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FullWorldWriteUnflushedDirectory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

bool flushToDisk(const fs::path &path)
{
	const bool directory = fs::is_directory(path);
	if (directory)
		for (const auto &entry : fs::directory_iterator(path))
			if (!flushToDisk(entry.path()))
				return false;
	const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
	if (fd < 0)
		return false;
	const bool flushed = ::fsync(fd) == 0;
	::close(fd);
	return flushed;
}

// The flushing alone, timed; the archive is written unflushed outside the timing, then the
// save (every file of a directory save) and its directory are flushed as a save flushes them.
// flush_pct is the flush's share of writing and flushing together.
void fullWorldFlushOnly(benchmark::State &state, bool pack)
{
	TestSupport::TempDir dir;
	const fs::path path = dir.path() / "flushed.save";
	world();
	std::chrono::duration<double> writing{0}, flushing{0};
	for (auto _ : state)
	{
		state.PauseTiming();
		fs::remove_all(path);
		const auto writeStart = std::chrono::steady_clock::now();
		auto archive = SerializationArchive::createArchive();
		const bool written = world()->serialize(archive.get()) && archive->write(path.string(), pack, true);
		const auto flushStart = std::chrono::steady_clock::now();
		writing += flushStart - writeStart;
		state.ResumeTiming();
		if (!written || !flushToDisk(path) || !flushToDisk(dir.path()))
			state.SkipWithError("write or flush failed");
		flushing += std::chrono::steady_clock::now() - flushStart;
	}
	state.counters["flush_pct"] = 100.0 * flushing.count() / (writing.count() + flushing.count());
}
void BM_FullWorldFlushOnlyZip(benchmark::State &state) { fullWorldFlushOnly(state, true); }
void BM_FullWorldFlushOnlyDirectory(benchmark::State &state) { fullWorldFlushOnly(state, false); }
BENCHMARK(BM_FullWorldFlushOnlyZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FullWorldFlushOnlyDirectory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The resident memory a save adds at its peak, sampled every millisecond from another thread
// while it runs; freed memory goes back to the system first, so one case's leftovers do not
// hide the next one's growth. Ours renders each section as it is written and lets its tree go;
// the baseline keeps every document's tree until the end, as saves did before.
void savePeakMemory(benchmark::State &state, bool sectionsAsWritten)
{
	TestSupport::TempDir dir;
	const fs::path path = dir.path() / "memory.save";
	world();
	double peakExtra = 0;
	for (auto _ : state)
	{
		fs::remove_all(path);
		malloc_trim(0);
		const size_t start = Bench::residentBytes();
		std::atomic<bool> running{true};
		std::atomic<size_t> peak{start};
		std::thread sampler([&] {
			while (running.load())
			{
				peak = std::max(peak.load(), Bench::residentBytes());
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
		});
		auto archive = SerializationArchive::createArchive();
		if (sectionsAsWritten)
			archive->renderSectionsWhenWritten(true);
		const bool written = world()->serialize(archive.get()) && writeArchiveWithBackup(archive.get(), path.string(), true);
		archive.reset();
		running = false;
		sampler.join();
		if (!written)
			state.SkipWithError("save failed");
		peakExtra = std::max(peakExtra, static_cast<double>(peak.load() - start) / 1e6);
	}
	state.counters["peak_extra_MB"] = peakExtra;
	state.counters["save_MB"] = static_cast<double>(bytesOnDisk(path)) / 1e6;
}
void BM_SavePeakMemorySectionsAsWritten(benchmark::State &state) { savePeakMemory(state, true); }
void BM_SavePeakMemoryTreesKept(benchmark::State &state) { savePeakMemory(state, false); }
BENCHMARK(BM_SavePeakMemorySectionsAsWritten)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SavePeakMemoryTreesKept)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
	// Game.Save.Pack is read at each save; the options must be parsed for that.
	if (TestSupport::parseTestOptions({}, "saves_bench"))
		return 1;
	std::printf("Listing: the first ratio should stay near 1 (only manifests are read).\n"
	            "Saving: Save / WriteUnflushed is what the safe save costs over a plain write; flush_pct of\n"
	            "FlushOnly is the share of writing and flushing spent flushing to disk.\n"
	            "Memory: peak_extra_MB is what a zip save adds at its peak, SectionsAsWritten (ours) beside\n"
	            "TreesKept (every document's tree held to the end); the aim is a save that does not double\n"
	            "the game's memory (a whole game through a save under 600 MB).\n");
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_ListSaves20MB/real_time", "BM_ListSaves1MB/real_time"},
	                             {"BM_FullWorldSaveZip/iterations:3/real_time",
	                              "BM_FullWorldWriteUnflushedZip/iterations:3/real_time"},
	                             {"BM_FullWorldSaveDirectory/iterations:3/real_time",
	                              "BM_FullWorldWriteUnflushedDirectory/iterations:3/real_time"},
	                             {"BM_SavePeakMemorySectionsAsWritten/iterations:3/real_time",
	                              "BM_SavePeakMemoryTreesKept/iterations:3/real_time"}});
}
