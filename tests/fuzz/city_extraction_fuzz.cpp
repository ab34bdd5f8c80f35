// Every city extract operation over the synthetic city executable with randomised record
// fields (the fields that select another table's record kept inside that table, as the
// executable's own tables are), and over building, scenery and map files made of arbitrary
// bytes: it must finish, and nothing may be stored under an empty identifier.
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "support/cdimage.h"
#include "support/fuzzing.h"
#include "support/recording_data.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Vantorel;
using TestSupport::fuzzCheck;

namespace
{

// One record table the fuzzer may change: its records as bytes, and the originals to restore.
struct Table
{
	uint8_t *bytes;
	size_t recordSize;
	size_t count;
	std::vector<uint8_t> original;
};

template <typename T> Table tableOf(DataChunk<T> &chunk)
{
	auto *bytes = reinterpret_cast<uint8_t *>(chunk.readData.data());
	const size_t size = chunk.readData.size() * sizeof(T);
	return {bytes, sizeof(T), chunk.readData.size(), std::vector<uint8_t>(bytes, bytes + size)};
}

struct Fixture
{
	TestSupport::PhysfsSession physfs;
	TestSupport::TempDir dir;
	std::unique_ptr<TestSupport::RecordingData> data;
	std::unique_ptr<InitialGameStateExtractor> extractor;
	std::vector<Table> tables;

	Fixture()
	{
		TestSupport::SyntheticCdManifest manifest;
		const auto exe = TestSupport::syntheticCityExecutable(true, manifest);
		std::istringstream in(std::string(exe.begin(), exe.end()));
		extractor = std::make_unique<InitialGameStateExtractor>(std::make_unique<CITYP>(in, "cityp.exe"), nullptr);
		std::filesystem::create_directories(dir.path() / "ordaxis3/citydata");
		data = std::make_unique<TestSupport::RecordingData>(std::vector<UString>{dir.path().string()});
		extractor->resources = data.get();
		auto &c = *extractor->city;
		tables = {tableOf(*c.research_data),
		          tableOf(*c.organisation_data),
		          tableOf(*c.organisation_raid_loot_data),
		          tableOf(*c.organisation_starting_relationships_data),
		          tableOf(*c.organisation_vehicle_park_data),
		          tableOf(*c.organisation_infiltration_speed_data),
		          tableOf(*c.vehicle_data),
		          tableOf(*c.base_layout_data),
		          tableOf(*c.vehicle_equipment_data),
		          tableOf(*c.vehicle_weapon_data),
		          tableOf(*c.vehicle_engine_data),
		          tableOf(*c.vehicle_general_equipment_data),
		          tableOf(*c.vehicle_equipment_layout_data),
		          tableOf(*c.facility_data),
		          tableOf(*c.economy_data_1),
		          tableOf(*c.economy_data_2),
		          tableOf(*c.economy_data_3),
		          tableOf(*c.scenery_minimap_colour_data),
		          tableOf(*c.projectile_sprites_data),
		          tableOf(*c.alien_craft_crew_data_1),
		          tableOf(*c.alien_craft_crew_data_2),
		          tableOf(*c.alien_building_crew_data),
		          tableOf(*c.building_cost_data),
		          tableOf(*c.building_infiltration_speed_data)};
	}

	void restore()
	{
		for (auto &t : tables)
			std::memcpy(t.bytes, t.original.data(), t.original.size());
	}

	// Keeps every field that picks a record of another table inside that table.
	void keepLinksInside()
	{
		auto &c = *extractor->city;
		const size_t crews = std::min(c.alien_craft_crew_data_1->size(), c.alien_craft_crew_data_2->size());
		for (size_t i = 0; i < c.vehicle_data->readData.size(); i++)
		{
			auto &v = c.vehicle_data->readData[i];
			v.bytes[70] = static_cast<uint8_t>(v.bytes[70] % c.vehicle_equipment_layout_data->size());
			// An alien craft reads its crews by its record number: past the crew tables the
			// record stays a flying craft (the executable's alien craft all have crews).
			if (i >= crews && v.u16(2) == 1 && v.u16(4) == 0)
				v.bytes[4] = 1;
		}
		for (auto &e : c.vehicle_equipment_data->readData)
		{
			const size_t sizes[3] = {c.vehicle_engine_data->size(), c.vehicle_weapon_data->size(),
			                         c.vehicle_general_equipment_data->size()};
			if (e.bytes[0] <= 2)
				e.bytes[1] = static_cast<uint8_t>(e.bytes[1] % sizes[e.bytes[0]]);
		}
		for (auto &w : c.vehicle_weapon_data->readData)
		{
			const unsigned sprites = w.u16(2) % static_cast<unsigned>(c.projectile_sprites_data->size());
			w.bytes[2] = static_cast<uint8_t>(sprites);
			w.bytes[3] = 0;
		}
	}

	void writeFile(const std::string &name, std::span<const uint8_t> bytes)
	{
		std::ofstream out(dir.path() / "ordaxis3/citydata" / name, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
};

template <typename Map> void checkKeys(const Map &map, const char *what)
{
	for (const auto &entry : map)
		fuzzCheck(!entry.first.empty(), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	static Fixture fixture;
	const auto parts = TestSupport::splitFuzzParts(data, size, 5);

	// Part 0: which operations run (a bit each: the table operations, buildings, the map,
	// scenery, doodads and common images; an empty part runs them all), then changes of four
	// bytes each: table, record, byte in the record, value.
	const unsigned run = parts[0].empty() ? 0xFF : parts[0][0];
	const auto changes = parts[0].empty() ? parts[0] : parts[0].subspan(1);
	for (size_t k = 0; k + 4 <= changes.size(); k += 4)
	{
		Table &t = fixture.tables[changes[k] % fixture.tables.size()];
		const size_t record = changes[k + 1] % t.count;
		const size_t offset = changes[k + 2] % t.recordSize;
		t.bytes[record * t.recordSize + offset] = changes[k + 3];
	}
	fixture.keepLinksInside();

	// Part 1: human buildings; part 2 the same bytes for the alien city with each function
	// inside the alien crew table; part 3: scenery records; part 4: a map.
	fixture.writeFile("fuzz.bld", parts[1]);
	std::vector<uint8_t> alien(parts[2].begin(), parts[2].end());
	for (size_t r = 0; r + 226 <= alien.size(); r += 226)
	{
		alien[r + 170] = static_cast<uint8_t>(alien[r + 170] % fixture.extractor->city->alien_building_crew_data->size());
		alien[r + 171] = 0;
	}
	fixture.writeFile("fuzzal.bld", alien);
	fixture.writeFile("citymap.dat", parts[3]);
	fixture.writeFile("alienmap.dat", parts[3]);
	static const char *const maps[] = {"alienmap", "citymap1", "citymap2", "citymap3", "citymap5", "other"};
	const char *mapName = maps[parts[4].empty() ? 0 : parts[4][0] % 6];
	fixture.writeFile(mapName, parts[4]);

	const auto &x = *fixture.extractor;
	{
		GameState state;
		if (run & 1)
		{
			x.extractResearch(state);
			x.extractOrganisations(state);
			x.extractVehicleEquipment(state);
			x.extractVehicles(state);
			x.extractFacilities(state);
			x.extractBaseLayouts(state);
			x.extractBuildingFunctions(state);
			x.extractEconomy(state);
		}
		auto human = std::make_shared<City>();
		human->id = "CITYMAP_HUMAN";
		state.cities[human->id] = human;
		if (run & 2)
		{
			x.extractBuildings(state, "fuzz", human, false);
			x.extractBuildings(state, "fuzzal", human, true);
		}
		if (run & 4)
			x.extractCityMap(state, mapName, "CITYMAP_", human);
		if (run & 8)
		{
			x.extractCityScenery(state, "CITYMAP_", "citymap", "city", "stratmap", "loftemps", "cityovr", human);
			x.extractCityScenery(state, "ALIENMAP_", "alienmap", "alien", "alien_s", "loftemps", "cityovr", human);
		}
		if (run & 16)
		{
			x.extractDoodads(state);
			x.extractSharedCityResources(state);
		}

		checkKeys(state.research.topics, "research topic under an empty identifier");
		checkKeys(state.organisations, "organisation under an empty identifier");
		checkKeys(state.vehicle_equipment, "vehicle equipment under an empty identifier");
		checkKeys(state.vehicle_types, "vehicle type under an empty identifier");
		checkKeys(state.facility_types, "facility type under an empty identifier");
		checkKeys(state.base_layouts, "base layout under an empty identifier");
		checkKeys(state.doodad_types, "doodad type under an empty identifier");
		checkKeys(state.building_functions, "building function under an empty identifier");
		checkKeys(state.buildings, "building under an empty identifier");
		checkKeys(state.scenery_tile_types, "scenery tile type under an empty identifier");
		checkKeys(state.economy, "market entry under an empty identifier");
		for (const auto &[id, b] : state.buildings)
			fuzzCheck(b->battle_map.id != "BATTLEMAP_", "a building names the empty battle map");
		for (const auto &[id, t] : state.vehicle_types)
		{
			fuzzCheck(t->battle_map.id != "BATTLEMAP_", "a vehicle names the empty battle map");
			fuzzCheck(t->equipment_layout_slots.size() <= 45, "more layout slots than the record holds");
		}
		for (const auto &[position, tile] : human->initial_tiles)
			fuzzCheck(!tile.id.empty(), "a map cell without a tile");
	}
	fixture.restore();
	fixture.data->images.clear();
	fixture.data->samples.clear();
	fixture.data->voxelSlices.clear();
	return 0;
}
