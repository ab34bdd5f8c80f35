// Listing saved games reads only their manifests, so it takes as long for 100 saves of 20 MB
// as for 100 of 1 MB; and a full save of a late-campaign world, with the share of it that
// flushing to disk takes.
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
#include <filesystem>
#include <memory>

namespace
{

using namespace Vantorel;
namespace fs = std::filesystem;

constexpr int saveCount = 100;

// A save directory of 100 zip saves of about `megabytes` of documents each (before packing).
struct SaveDirectory
{
	TestSupport::TempDir dir;
	explicit SaveDirectory(size_t megabytes)
	{
		auto documents = TestSupport::makeSyntheticArchive(20, megabytes * 1024 * 1024 / 20);
		documents.emplace_back("save_manifest.xml",
		                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<save_manifest><name>Bench</name>"
		                       "<save_date>1700000000</save_date><game_ticks>123</game_ticks></save_manifest>");
		const auto first = dir.path() / "save0.save";
		TestSupport::writeArchiveZip(first, documents);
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
		if (list.size() != saveCount)
			state.SkipWithError("not every save was listed");
		benchmark::DoNotOptimize(list);
	}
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

// The whole safe save: serialize, write under a temporary name, flush, swap in.
void BM_FullWorldSave(benchmark::State &state)
{
	TestSupport::TempDir dir;
	SaveManager manager(dir.path().string());
	const SaveMetadata metadata("Bench", (dir.path() / "bench.save").string(), 0, SaveType::Manual, nullptr);
	for (auto _ : state)
		if (!manager.saveGame(metadata, world()))
			state.SkipWithError("save failed");
}
BENCHMARK(BM_FullWorldSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same work without the flushes and the swap: serialize and write the archive in place.
void BM_FullWorldWriteUnflushed(benchmark::State &state)
{
	TestSupport::TempDir dir;
	for (auto _ : state)
	{
		auto archive = SerializationArchive::createArchive();
		if (!world()->serialize(archive.get()) ||
		    !archive->write((dir.path() / "plain.save").string(), true, true))
			state.SkipWithError("write failed");
	}
}
BENCHMARK(BM_FullWorldWriteUnflushed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
	// Game.Save.Pack is read at each save; the options must be parsed for that.
	if (TestSupport::parseTestOptions({}, "saves_bench"))
		return 1;
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_ListSaves20MB/real_time", "BM_ListSaves1MB/real_time"},
	                             {"BM_FullWorldSave/iterations:3/real_time",
	                              "BM_FullWorldWriteUnflushed/iterations:3/real_time"}});
}
