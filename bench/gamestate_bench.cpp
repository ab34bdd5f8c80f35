// The game clock's per-tick step and its calendar texts, and loading and saving a synthetic
// campaign-sized world (10,000 agents, 2,000 vehicles, a 100x100x10 city, research and the
// market) as a zip archive. Baselines: a bare increment loop for the clock; libzip inflating
// and pugixml parsing the same documents (load) and pugixml rendering plus libzip deflating
// them at its default level (save), with the time and file size of other deflate levels beside
// it. Prints the ratios, and the heap a loaded world with its archive holds against the pugixml
// trees of the same documents alone.
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_all.h"
#include "ratio_report.h"
#include "support/tempdir.h"
#include "support/world_generator.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>
#include <zip.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

// One frame's worth of ticks at the fastest city speed is a few thousand; a step of 7 crosses
// every period boundary now and then.
constexpr uint64_t Step = 7;

void ClockAddTicksAndFlags(benchmark::State &state)
{
	GameClock clock(GameClock::NEW_GAME_TICKS);
	uint64_t hooks = 0;
	for (auto _ : state)
	{
		clock.addTicks(Step);
		hooks += clock.isSecondPassed() + clock.isFiveMinutesPassed() + clock.isHourPassed() +
		         clock.isDayPassed() + clock.isWeekPassed();
		clock.clearFlags();
		benchmark::DoNotOptimize(hooks);
	}
}

void BareIncrement(benchmark::State &state)
{
	uint64_t ticks = GameClock::NEW_GAME_TICKS;
	for (auto _ : state)
	{
		ticks += Step;
		benchmark::DoNotOptimize(ticks);
	}
}

void LongDateString(benchmark::State &state)
{
	GameClock clock(GameClock::NEW_GAME_TICKS);
	for (auto _ : state)
	{
		clock.addTicks(GameClock::TICKS_PER_DAY);
		benchmark::DoNotOptimize(clock.getLongDateString());
	}
}

void ShortDateString(benchmark::State &state)
{
	GameClock clock(GameClock::NEW_GAME_TICKS);
	for (auto _ : state)
	{
		clock.addTicks(GameClock::TICKS_PER_DAY);
		benchmark::DoNotOptimize(clock.getShortDateString());
	}
}

void TimeString(benchmark::State &state)
{
	GameClock clock(GameClock::NEW_GAME_TICKS);
	for (auto _ : state)
	{
		clock.addTicks(Step * 1000);
		benchmark::DoNotOptimize(clock.getTimeString());
	}
}

size_t heapInUse() { return mallinfo2().uordblks; }

struct WorldSetup
{
	TempDir dir;
	sp<GameState> world;
	std::string zipFile = (dir.path() / "world.zip").string();
	// The documents of the zip, by name.
	std::vector<std::pair<std::string, std::string>> documents;
	size_t bytes = 0;

	WorldSetup()
	{
		setLogFunction([](LogLevel, UString, const UString &) {});
		world = buildSyntheticWorld();
		auto archive = SerializationArchive::createArchive();
		if (!world->serialize(archive.get()) || !archive->write(zipFile, true, false))
			std::fprintf(stderr, "could not write the synthetic world\n");
		int error = 0;
		zip_t *zip = zip_open(zipFile.c_str(), ZIP_RDONLY, &error);
		if (!zip)
			return;
		const zip_int64_t count = zip_get_num_entries(zip, 0);
		for (zip_int64_t i = 0; i < count; i++)
		{
			zip_stat_t stat;
			if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.size == 0)
				continue;
			std::string data(stat.size, '\0');
			zip_file_t *file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
			zip_fread(file, data.data(), stat.size);
			zip_fclose(file);
			bytes += data.size();
			documents.emplace_back(stat.name, std::move(data));
		}
		zip_discard(zip);
	}
};

WorldSetup &world()
{
	static WorldSetup instance;
	return instance;
}

void WorldLoadZip(benchmark::State &state)
{
	world(); // build the synthetic world outside the timed loop
	for (auto _ : state)
	{
		GameState loaded;
		if (!loaded.loadGame(world().zipFile))
			state.SkipWithError("load failed");
		benchmark::DoNotOptimize(loaded.agents.size());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world().bytes));
}

void InflateParseZip(benchmark::State &state)
{
	world(); // build the synthetic world outside the timed loop
	for (auto _ : state)
	{
		int error = 0;
		zip_t *zip = zip_open(world().zipFile.c_str(), ZIP_RDONLY, &error);
		std::vector<std::unique_ptr<pugi::xml_document>> trees;
		for (const auto &[name, data] : world().documents)
		{
			zip_stat_t stat;
			zip_stat(zip, name.c_str(), 0, &stat);
			std::string buffer(stat.size, '\0');
			zip_file_t *file = zip_fopen(zip, name.c_str(), 0);
			zip_fread(file, buffer.data(), stat.size);
			zip_fclose(file);
			trees.emplace_back(std::make_unique<pugi::xml_document>())->load_buffer(buffer.data(), buffer.size());
		}
		zip_discard(zip);
		benchmark::DoNotOptimize(trees.size());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world().bytes));
}

void WorldSaveZip(benchmark::State &state)
{
	world(); // build the synthetic world outside the timed loop
	const std::string target = (world().dir.path() / "saved.zip").string();
	for (auto _ : state)
	{
		auto archive = SerializationArchive::createArchive();
		if (!world().world->serialize(archive.get()) || !archive->write(target, true, false))
			state.SkipWithError("save failed");
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world().bytes));
	state.counters["zip_MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}

// The baseline renders the documents and deflates them at libzip's default level (range 0);
// the other levels (range 1-9) show what each costs and how large the file gets.
void RenderDeflateZip(benchmark::State &state)
{
	const int level = static_cast<int>(state.range(0));
	std::vector<std::pair<std::string, std::unique_ptr<pugi::xml_document>>> trees;
	for (const auto &[name, data] : world().documents)
	{
		auto doc = std::make_unique<pugi::xml_document>();
		doc->load_buffer(data.data(), data.size());
		trees.emplace_back(name, std::move(doc));
	}
	const std::string target = (world().dir.path() / "rendered.zip").string();
	for (auto _ : state)
	{
		std::vector<std::string> rendered(trees.size());
		for (size_t i = 0; i < trees.size(); i++)
		{
			struct Writer : pugi::xml_writer
			{
				std::string *out;
				void write(const void *data, size_t size) override
				{
					out->append(static_cast<const char *>(data), size);
				}
			} writer;
			writer.out = &rendered[i];
			trees[i].second->save(writer, "", pugi::format_raw);
		}
		int error = 0;
		zip_t *zip = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
		for (size_t i = 0; i < trees.size(); i++)
		{
			const zip_int64_t index = zip_file_add(
			    zip, trees[i].first.c_str(), zip_source_buffer(zip, rendered[i].data(), rendered[i].size(), 0),
			    ZIP_FL_OVERWRITE);
			if (level > 0)
				zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
				                         static_cast<zip_uint32_t>(level));
		}
		zip_close(zip);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world().bytes));
	state.counters["zip_MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}

// The heap a loaded world holds together with its open archive (the peak of a load) against
// the pugixml trees of the same documents alone.
void reportMemory()
{
	const size_t before = heapInUse();
	size_t loadPeak = 0;
	{
		auto archive = SerializationArchive::readArchive(world().zipFile);
		GameState loaded;
		loaded.deserialize(archive.get());
		loadPeak = heapInUse() - before;
	}
	const size_t beforeTrees = heapInUse();
	size_t trees = 0;
	{
		std::vector<std::unique_ptr<pugi::xml_document>> docs;
		for (const auto &[name, data] : world().documents)
			docs.emplace_back(std::make_unique<pugi::xml_document>())->load_buffer(data.data(), data.size());
		trees = heapInUse() - beforeTrees;
	}
	std::printf("world: %zu documents, %.1f MB of XML\n", world().documents.size(), world().bytes / 1e6);
	std::printf("memory: loaded world with its archive %.1f MB / pugixml trees alone %.1f MB = %.2fx\n",
	            loadPeak / 1e6, trees / 1e6, trees ? static_cast<double>(loadPeak) / trees : 0.0);
}

} // namespace

BENCHMARK(ClockAddTicksAndFlags);
BENCHMARK(BareIncrement);
BENCHMARK(LongDateString)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShortDateString)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimeString)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldLoadZip)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateParseZip)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldSaveZip)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDeflateZip)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	const int result = Vantorel::Bench::runWithRatios(argc, argv,
	                                                  {{"ClockAddTicksAndFlags", "BareIncrement"},
	                                                   {"WorldLoadZip", "InflateParseZip"},
	                                                   {"WorldSaveZip", "RenderDeflateZip/0"}});
	reportMemory();
	return result;
}
