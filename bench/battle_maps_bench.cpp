// The battle pack steps on the full synthetic CD with the real resource manager: the tilesets
// of every battle map directory (time, and voxel slice loads against the slice levels the
// parts hold), and the humanoid animation pack built and saved as a zipped pack against
// pugixml building a document of the same node count and deflating its text.
#include "ratio_report.h"
#include "framework/data.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/config.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include "tools/extractors/initialgamestateextractor.h"
#include "tools/extractors/writers/packwriters.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <physfs.h>
#include <pugixml.hpp>
#include <sstream>
#include <zlib.h>

using namespace Vantorel;

namespace
{

// The real resource manager, with its voxel slice loads counted.
class CountingData final : public Data
{
  public:
	// Takes ownership of the raw pointer. The base is built on an empty list because the overrides
	// below pass their work to `inner`; a loader left without an override would run on that empty
	// base.
	explicit CountingData(Data *inner) : Data({}), inner(inner) {}
	std::atomic<uint64_t> sliceLoads{0};

	std::shared_ptr<Sample> loadSample(UString path) override { return inner->loadSample(path); }
	std::shared_ptr<MusicTrack> loadMusic(const UString &path) override { return inner->loadMusic(path); }
	std::shared_ptr<Image> loadImage(const UString &path, bool lazy) override { return inner->loadImage(path, lazy); }
	std::shared_ptr<ImageSet> loadImageSet(const UString &path) override { return inner->loadImageSet(path); }
	std::shared_ptr<Palette> loadPalette(const UString &path) override { return inner->loadPalette(path); }
	std::shared_ptr<VoxelSlice> loadVoxelSlice(const UString &path) override
	{
		// Counted before the call is passed on, so repeated requests for one path and failed loads
		// count as well.
		sliceLoads++;
		return inner->loadVoxelSlice(path);
	}
	std::shared_ptr<Video> loadVideo(const UString &path) override { return inner->loadVideo(path); }
	void addSampleAlias(const UString &a, const UString &b) override { inner->addSampleAlias(a, b); }
	void addMusicAlias(const UString &a, const UString &b) override { inner->addMusicAlias(a, b); }
	void addImageAlias(const UString &a, const UString &b) override { inner->addImageAlias(a, b); }
	void addImageSetAlias(const UString &a, const UString &b) override { inner->addImageSetAlias(a, b); }
	void addPaletteAlias(const UString &a, const UString &b) override { inner->addPaletteAlias(a, b); }
	void addVoxelSliceAlias(const UString &a, const UString &b) override { inner->addVoxelSliceAlias(a, b); }
	std::shared_ptr<PaletteImage> getFontStringCacheEntry(const UString &font, const UString &text) override
	{
		return inner->getFontStringCacheEntry(font, text);
	}
	void putFontStringCacheEntry(const UString &font, const UString &text, std::shared_ptr<PaletteImage> &image) override
	{
		inner->putFontStringCacheEntry(font, text, image);
	}
	bool writeImage(UString path, std::shared_ptr<Image> image, std::shared_ptr<Palette> palette) override
	{
		return inner->writeImage(path, image, palette);
	}

  private:
	std::unique_ptr<Data> inner;
};

// Members are destroyed from last to first, and the order matters: the extractor holds a plain
// pointer to `data`, so it goes before it, and the scratch directory goes last, after everything
// that may read from it.
struct Fixture
{
	TestSupport::TempDir dir;
	std::unique_ptr<TestSupport::PhysfsSession> physfs;
	std::unique_ptr<CountingData> data;
	std::unique_ptr<InitialGameStateExtractor> extractor;
};

// The fixture once made (freed at the end of main, which removes its scratch directory).
Fixture *madeFixture = nullptr;

Fixture &fixture()
{
	// Built once, on first use, and kept on the heap so that main decides when it is freed.
	// Benchmarks fetch it before their timing loop, which keeps this setup out of the measured
	// time.
	static Fixture *f = [] {
		setLogFunction([](LogLevel, UString, const UString &) {});
		TestSupport::parseTestOptions({}, "battle_maps_bench");
		auto *out = new Fixture;
		TestSupport::writeSyntheticCd(out->dir.path());
		// The CD is written and PhysFS is running before the resource manager is created over
		// them. If PhysFS was already up, `physfs` stays null and the fixture does not own the
		// session.
		if (!PHYSFS_isInit())
			out->physfs = std::make_unique<TestSupport::PhysfsSession>();
		out->data = std::make_unique<CountingData>(Data::createData({(out->dir.path() / "cd").string()}));
		std::ifstream tacp(out->dir.path() / "cd/ordaxis3/tacexe/tacp.exe", std::ios::binary);
		out->extractor = std::make_unique<InitialGameStateExtractor>(nullptr, std::make_unique<TACP>(tacp, "tacp.exe"));
		// Borrowed, not owned: the fixture's `data` must outlive the extractor's use of it.
		out->extractor->resources = out->data.get();
		madeFixture = out;
		return out;
	}();
	return *f;
}

void BM_BattleMapTilesets(benchmark::State &state)
{
	auto &f = fixture();
	uint64_t loads = 0, levels = 0, parts = 0;
	for (auto _ : state)
	{
		// The counter runs on for the fixture's whole life, so one pass's loads are the difference
		// from this value.
		const uint64_t before = f.data->sliceLoads;
		// Reset on each pass, so the counters report a single pass however many iterations are
		// run.
		levels = 0, parts = 0;
		for (const auto &dir : InitialGameStateExtractor::battleMapDirectories())
		{
			if (dir.empty())
				continue;
			// A new state for each directory, so nothing put into it by one extraction is there
			// for the next.
			GameState gs;
			auto tileset = f.extractor->extractTilesets(gs, dir);
			for (const auto &[id, part] : tileset->map_part_types)
			{
				parts++;
				// Both maps are dereferenced, so a part must have each of them. A slice shared by
				// several maps adds a level every time it is held, which is why levels can exceed
				// loads.
				for (const auto *map : {part->voxelMapLOF.get(), part->voxelMapLOS.get()})
					for (const auto &slice : map->slices)
						levels += slice != nullptr;
			}
		}
		loads = f.data->sliceLoads - before;
	}
	state.counters["parts"] = static_cast<double>(parts);
	state.counters["slice_levels"] = static_cast<double>(levels);
	state.counters["slice_loads"] = static_cast<double>(loads);
}

// The element count of every XML file below a directory.
size_t elementCount(const std::filesystem::path &dir)
{
	size_t count = 0;
	for (const auto &entry : std::filesystem::recursive_directory_iterator(dir))
	{
		if (!entry.is_regular_file() || entry.path().extension() != ".xml")
			continue;
		pugi::xml_document doc;
		doc.load_file(entry.path().c_str());
		// The query matches elements alone; text and attributes are not counted.
		count += doc.select_nodes("//*").size();
	}
	return count;
}

// Saves the pack unzipped, so that its XML files can be read back from a directory and counted.
// The result is kept, and later calls cost nothing.
size_t unitPackNodes()
{
	static const size_t nodes = [] {
		auto &f = fixture();
		GameState gs;
		auto pack = f.extractor->extractAnimationPack(gs, "unit/anim", "unit");
		const auto out = f.dir.path() / "unit_plain";
		saveAnimationPack(*pack, out.string(), false, false);
		return elementCount(out);
	}();
	return nodes;
}

void BM_UnitAnimationPack_BuildAndSave(benchmark::State &state)
{
	auto &f = fixture();
	const auto path = (f.dir.path() / "unit_pack").string();
	for (auto _ : state)
	{
		GameState gs;
		auto pack = f.extractor->extractAnimationPack(gs, "unit/anim", "unit");
		benchmark::DoNotOptimize(saveAnimationPack(*pack, path, true, false));
	}
	// Asked for after the loop, since the first call extracts and saves a whole pack of its own.
	state.counters["nodes"] = static_cast<double>(unitPackNodes());
}

// The build alone, to tell its share from the save's.
void BM_UnitAnimationPack_Build(benchmark::State &state)
{
	auto &f = fixture();
	for (auto _ : state)
	{
		GameState gs;
		benchmark::DoNotOptimize(f.extractor->extractAnimationPack(gs, "unit/anim", "unit"));
	}
}

// pugixml building a document of the same element count (entries of frames of parts, each
// with a small text) and deflating its text.
void BM_UnitAnimationPack_PugixmlDeflate(benchmark::State &state)
{
	// Fetched before the loop to keep that extraction out of the timing.
	const size_t nodes = unitPackNodes();
	for (auto _ : state)
	{
		pugi::xml_document doc;
		auto root = doc.append_child("animationpack");
		// The root is the first element. A full entry adds 17: itself and 8 parts with an index
		// each.
		size_t made = 1;
		while (made < nodes)
		{
			auto entry = root.append_child("entry");
			made++;
			// Each turn makes two elements, one counted in the body and one in the loop header, so
			// the total can pass the target by one: for 11 nodes the count goes 2, 4, 6, 8, 10,
			// 12.
			for (int k = 0; k < 8 && made < nodes; k++, made++)
			{
				auto part = entry.append_child("part");
				part.append_child("index").text().set(k);
				made++;
			}
		}
		std::ostringstream text;
		// Raw format writes no indentation, so the deflated text holds markup and values without
		// padding.
		doc.save(text, "", pugi::format_raw);
		const std::string s = text.str();
		// The worst-case size, so the buffer has room for incompressible text too; compress2 then
		// overwrites `size` with the length it really wrote.
		uLongf size = compressBound(static_cast<uLong>(s.size()));
		std::vector<Bytef> out(size);
		compress2(out.data(), &size, reinterpret_cast<const Bytef *>(s.data()), static_cast<uLong>(s.size()), 6);
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["nodes"] = static_cast<double>(nodes);
}

} // namespace

BENCHMARK(BM_BattleMapTilesets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitAnimationPack_BuildAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitAnimationPack_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitAnimationPack_PugixmlDeflate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
	// Both pack cases are set against the same baseline. The tileset case has no partner and
	// reports its counters alone.
	const int result =
	    Vantorel::Bench::runWithRatios(argc, argv,
	                                   {{"BM_UnitAnimationPack_BuildAndSave", "BM_UnitAnimationPack_PugixmlDeflate"},
	                                    {"BM_UnitAnimationPack_Build", "BM_UnitAnimationPack_PugixmlDeflate"}});
	// Deleted only after the benchmarks have run, as fixture() would hand out a dangling reference
	// from here on. The pointer is still null if no case that ran needed the fixture, and deleting
	// null does nothing.
	delete madeFixture;
	return result;
}
