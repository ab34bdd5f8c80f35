// The city extraction's two heavy operations on the synthetic CD: the tile map of a map file
// whose every cell is set, against reading the file and filling a vector with its cells; and
// the 957 scenery records of the human city, against decoding the same image frames alone.
#include "framework/data.h"
#include "framework/fs.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "memory_report.h"
#include "ratio_report.h"
#include "support/cdimage.h"
#include "support/config.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Vantorel;

namespace
{

struct Fixture
{
	TestSupport::PhysfsSession physfs;
	TestSupport::TempDir dir;
	TestSupport::SyntheticCdManifest manifest;
	std::unique_ptr<InitialGameStateExtractor> extractor;
	std::vector<UString> sceneryImages;

	Fixture()
	{
		TestSupport::parseTestOptions();
		setLogFunction([](LogLevel, UString, const UString &) {});
		TestSupport::SyntheticCdOptions options;
		options.size = TestSupport::SyntheticCdSize::Small;
		manifest = TestSupport::writeSyntheticCd(dir.path(), options);
		// A map whose every cell names a tile.
		std::vector<uint8_t> map(200000);
		for (size_t c = 0; c < 100000; c++)
		{
			const unsigned index = 1 + c % 956;
			map[2 * c] = static_cast<uint8_t>(index), map[2 * c + 1] = static_cast<uint8_t>(index >> 8);
		}
		std::ofstream out(dir.path() / "cd/ordaxis3/citydata/fullmap", std::ios::binary);
		out.write(reinterpret_cast<const char *>(map.data()), static_cast<std::streamsize>(map.size()));
		out.close();
		std::ifstream exe(dir.path() / "cd/ordaxis3/cityexe/cityp.exe", std::ios::binary);
		extractor = std::make_unique<InitialGameStateExtractor>(std::make_unique<CITYP>(exe, "cityp.exe"), nullptr);

		// The image frames the scenery records name, found the way the records give them.
		std::ifstream dat(dir.path() / "cd/ordaxis3/citydata/citymap.dat", std::ios::binary);
		std::vector<uint8_t> records((std::istreambuf_iterator<char>(dat)), std::istreambuf_iterator<char>());
		for (size_t i = 0; i * 52 + 52 <= records.size(); i++)
		{
			const uint8_t *r = records.data() + i * 52;
			sceneryImages.push_back(format("PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:{0}", i));
			const unsigned strategy = r[50] | (r[51] << 8);
			if (strategy != 0)
				sceneryImages.push_back(
				    format("PCKSTRAT:ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab:{0}", strategy));
			if (r[13] != 255)
				sceneryImages.push_back(format("PCK:ordaxis3/citydata/cityovr.pck:ordaxis3/citydata/cityovr.tab:{0}", r[13]));
		}
	}
	UString cd() const { return (dir.path() / "cd").string(); }
};

Fixture &fixture()
{
	static Fixture f;
	return f;
}

void BM_ExtractCityMap_FullMap(benchmark::State &state)
{
	auto &f = fixture();
	TestSupport::RecordingData data({f.cd()});
	f.extractor->resources = &data;
	// The memory one extracted city holds, measured on the first extraction of the process.
	static const double heldMB = [&] {
		GameState game;
		auto city = std::make_shared<City>();
		const size_t before = Bench::residentBytes();
		f.extractor->extractCityMap(game, "fullmap", "CITYMAP_", city);
		const size_t after = Bench::residentBytes();
		return static_cast<double>(after - std::min(after, before)) / 1e6;
	}();
	size_t cells = 0;
	for (auto _ : state)
	{
		GameState game;
		auto city = std::make_shared<City>();
		f.extractor->extractCityMap(game, "fullmap", "CITYMAP_", city);
		cells = city->initial_tiles.size();
		benchmark::DoNotOptimize(city);
	}
	state.counters["tiles"] = static_cast<double>(cells);
	state.counters["city_rss_MB"] = heldMB;
	state.counters["rss_MB"] = static_cast<double>(Bench::residentBytes()) / 1e6;
}

// The floor: read the file through the file system and fill a vector with its set cells.
void BM_ReadAndFillFloor(benchmark::State &state)
{
	auto &f = fixture();
	TestSupport::RecordingData data({f.cd()});
	size_t cells = 0;
	for (auto _ : state)
	{
		IFile file = data.fs.open("ordaxis3/citydata/fullmap");
		auto bytes = file.readAll();
		std::vector<std::pair<Vec3<int>, unsigned>> filled;
		filled.reserve(100000);
		for (int c = 0; c < 100000; c++)
		{
			const unsigned n = static_cast<uint8_t>(bytes[2 * c]) | (static_cast<uint8_t>(bytes[2 * c + 1]) << 8);
			if (n != 0)
				filled.push_back({{c % 100 + 20, c / 100 % 100 + 20, c / 10000 + 1}, n});
		}
		cells = filled.size();
		benchmark::DoNotOptimize(filled);
	}
	state.counters["cells"] = static_cast<double>(cells);
}

void BM_ExtractCityScenery_957(benchmark::State &state)
{
	auto &f = fixture();
	size_t types = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		std::unique_ptr<Data> data(Data::createData({f.cd()}));
		f.extractor->resources = data.get();
		auto game = std::make_unique<GameState>();
		state.ResumeTiming();
		f.extractor->extractCityScenery(*game, "CITYMAP_", "citymap", "city", "stratmap", "loftemps", "cityovr", nullptr);
		types = game->scenery_tile_types.size();
		state.PauseTiming();
		game.reset();
		data.reset();
		state.ResumeTiming();
	}
	state.counters["tile_types"] = static_cast<double>(types);
}

// The baseline: decoding the same image frames with a resource manager of its own.
void BM_DecodeSceneryFrames(benchmark::State &state)
{
	auto &f = fixture();
	size_t images = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		std::unique_ptr<Data> data(Data::createData({f.cd()}));
		std::vector<sp<Image>> kept;
		kept.reserve(f.sceneryImages.size());
		state.ResumeTiming();
		for (const auto &path : f.sceneryImages)
			kept.push_back(data->loadImage(path, false));
		images = kept.size();
		state.PauseTiming();
		kept.clear();
		data.reset();
		state.ResumeTiming();
	}
	state.counters["images"] = static_cast<double>(images);
}

} // namespace

BENCHMARK(BM_ExtractCityMap_FullMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndFillFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractCityScenery_957)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSceneryFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_ExtractCityMap_FullMap", "BM_ReadAndFillFloor"},
	                             {"BM_ExtractCityScenery_957", "BM_DecodeSceneryFrames"}});
}
