#include "support/synthetic_cd_city.h"
#include "support/classic_formats.h"
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Vantorel::TestSupport
{

namespace
{

void put8(Bytes &b, size_t offset, uint32_t v) { b.at(offset) = static_cast<uint8_t>(v); }

size_t recordAt(const std::string &member, uint32_t record)
{
	for (const auto &t : cityTables())
		if (t.member == member)
		{
			if (record >= t.count)
				throw std::runtime_error("record past " + member);
			return static_cast<size_t>(t.start) + static_cast<size_t>(record) * t.recordSize;
		}
	throw std::runtime_error("no table " + member);
}

std::string joined(std::initializer_list<long> values)
{
	std::string text;
	for (const long v : values)
	{
		if (!text.empty())
			text += ' ';
		text += std::to_string(v);
	}
	return text;
}

Bytes readFile(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw std::runtime_error("cannot read " + path.string());
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A building record: the fields the extraction reads, every other byte zero.
Bytes buildingRecord(unsigned name, unsigned minX, unsigned maxX, unsigned minY, unsigned maxY, unsigned function,
                     unsigned owner, unsigned price, bool purchasable)
{
	Bytes r(226, 0);
	putLE16(r, 0, name);
	putLE16(r, 2, minX), putLE16(r, 4, maxX), putLE16(r, 6, minY), putLE16(r, 8, maxY);
	putLE16(r, 170, function);
	r[182] = purchasable ? 1 : 0;
	putLE16(r, 186, price);
	putLE16(r, 190, 11), putLE16(r, 192, 22), putLE16(r, 194, 12), putLE16(r, 196, 6), putLE16(r, 198, 4);
	putLE16(r, 200, owner);
	r[204] = 3, r[205] = 4;
	return r;
}

} // namespace

void addSyntheticCityRecords(std::vector<uint8_t> &exe, SyntheticCdManifest &manifest)
{
	auto vehicle = [&](uint32_t v) { return recordAt("vehicle_data", v); };

	// A ground vehicle whose sprites start at frame 100.
	putLE16(exe, vehicle(31) + 20, 100);
	manifest["city.vehicle.first_sprite_100"] = "31";
	// Manufacturer 0 with an aggressiveness of 7 in the record.
	putLE16(exe, vehicle(28) + 0, 0), putLE16(exe, vehicle(28) + 66, 7);
	manifest["city.vehicle.manufacturer_0"] = "28";

	// Equipment screen names: six capitals and NULs, eight letters without a NUL, a missing file.
	auto screen = [&](uint32_t v, const std::string &name) {
		for (size_t k = 0; k < 8; k++)
			put8(exe, vehicle(v) + 71 + k, k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
	};
	screen(16, "VALKYR");
	manifest["city.vehicle.screen_6"] = "16 ordaxis3/citydata/valkyr.pcx";
	screen(20, "AUTOTAXI");
	manifest["city.vehicle.screen_8"] = "20 ordaxis3/citydata/autotaxi.pcx";
	screen(32, "nofile");
	manifest["city.vehicle.screen_missing"] = "32 ordaxis3/citydata/nofile.pcx";

	// Downed crews: counts 2 at offset 4 and 5 at offset 44; a record of zeros, for a craft with
	// no battle map (every craft that has one brings a crew to its battle).
	for (uint32_t k = 0; k < 14; k++)
	{
		putLE32(exe, recordAt("alien_craft_crew_data_1", 3) + 4 * k, k == 1 ? 2 : k == 11 ? 5 : 0);
		putLE32(exe, recordAt("alien_craft_crew_data_1", 1) + 4 * k, 0);
	}
	manifest["city.crew.downed.3"] = "AGENTTYPE_BRAINSUCKER 2 AGENTTYPE_QUEENSPAWN 5";
	manifest["city.crew.downed.1"] = "";

	// Voxel shapes and heights: size, height, shape number.
	auto shape = [&](uint32_t v, uint32_t sx, uint32_t sy, uint32_t sz, uint32_t height, uint32_t index) {
		putLE16(exe, vehicle(v) + 6, sx), putLE16(exe, vehicle(v) + 8, sy), putLE16(exe, vehicle(v) + 10, sz);
		putLE16(exe, vehicle(v) + 38, height), putLE16(exe, vehicle(v) + 40, index);
	};
	shape(14, 1, 1, 1, 10, 122); // flying, free 6: slices 3 to 12
	manifest["city.voxel.flying_height_10"] = "14 3 13";
	shape(15, 1, 1, 1, 7, 121); // flying, free 9: slices 5 to 11
	manifest["city.voxel.flying_height_7"] = "15 5 12";
	shape(10, 1, 1, 1, 6, 119); // ground: from half the height, slices 8 to 13
	manifest["city.voxel.ground_height_6"] = "10 8 14";
	shape(17, 1, 1, 2, 24, 120); // two layers, top 28 becomes 12
	manifest["city.voxel.two_layers"] = "17 4 16 0 12";
	shape(19, 1, 1, 1, 8, 118);
	manifest["city.voxel.shape_118"] = "19";
	shape(27, 1, 1, 1, 8, 151);
	manifest["city.voxel.shape_151"] = "27 4 12";
	shape(29, 1, 1, 1, 8, 150);
	manifest["city.voxel.shape_150_small"] = "29 4 12";
	shape(22, 2, 2, 1, 8, 150);
	manifest["city.voxel.shape_150"] = "22 4 12";

	// Layout 12 (vehicle 12's): five slots with every alignment and two bad codes.
	const uint32_t slots[5][7] = {
	    {10, 20, 2, 3, 1, 1, 2}, {0, 0, 1, 1, 3, 2, 1}, {4, 4, 2, 2, 2, 5, 7}, {8, 0, 1, 2, 0, 0, 0}, {12, 0, 1, 1, 1, 2, 2}};
	const size_t layout = recordAt("vehicle_equipment_layout_data", 12);
	putLE16(exe, layout, 5);
	for (uint32_t k = 0; k < 5; k++)
	{
		const size_t slot = layout + 2 + 8 * k;
		for (int f = 0; f < 4; f++)
			put8(exe, slot + static_cast<size_t>(f), slots[k][f]);
		put8(exe, slot + 4, slots[k][4]), put8(exe, slot + 6, slots[k][5]), put8(exe, slot + 7, slots[k][6]);
		manifest["city.layout.12.slot." + std::to_string(k)] =
		    joined({slots[k][0], slots[k][1], slots[k][2], slots[k][3], slots[k][4], slots[k][5], slots[k][6]});
	}
	manifest["city.layout.12.slots"] = "5";
	put8(exe, vehicle(12) + 70, 12);
	manifest["city.layout.12.vehicle"] = "12";
	for (uint32_t k = 0; k < 45; k++)
	{
		const uint32_t initial[5] = {7, 0, 255, 9, 10};
		put8(exe, vehicle(12) + 81 + k, k < 5 ? initial[k] : 20);
	}
	manifest["city.layout.12.initial"] = "7 0 255 9 10";
	// Layout 23 asks for 50 slots.
	putLE16(exe, recordAt("vehicle_equipment_layout_data", 23), 50);
	put8(exe, vehicle(23) + 70, 23);
	manifest["city.layout.over_45"] = "23 50";

	// What every vehicle record holds now, for the sprite, kind and value expectations.
	auto u16 = [&](size_t at) { return static_cast<long>(exe.at(at) | (exe.at(at + 1) << 8)); };
	for (uint32_t v = 0; v < 33; v++)
	{
		const size_t r = vehicle(v);
		manifest["city.vehicle." + std::to_string(v) + ".fields"] =
		    joined({u16(r + 20), u16(r + 28), u16(r + 0), u16(r + 66), u16(r + 2), u16(r + 4), u16(r + 6), u16(r + 8),
		            u16(r + 30)});
	}
	manifest["city.vehicle.fields"] =
	    "firstSprite shadowSprite manufacturer aggressiveness vehicleKind directionalSprites sizeX sizeY shadowOffset";

	// What the building function and alien building crew records hold.
	auto u32 = [&](size_t at) { return static_cast<long>(static_cast<int32_t>(u16(at) | (u16(at + 2) << 16))); };
	for (uint32_t b = 0; b < 49; b++)
	{
		const size_t r = recordAt("building_cost_data", b);
		manifest["city.building_cost." + std::to_string(b)] =
		    joined({u16(r), u16(r + 2), u16(r + 4), u16(r + 6), u16(r + 8), u16(r + 10)});
		manifest["city.building_infiltration." + std::to_string(b)] =
		    std::to_string(u32(recordAt("building_infiltration_speed_data", b)));
	}
	static const char *const crewTypes[13] = {
	    "AGENTTYPE_MULTIWORM_EGG", "AGENTTYPE_BRAINSUCKER", "AGENTTYPE_MULTIWORM", "AGENTTYPE_HYPERWORM",
	    "AGENTTYPE_CHRYSALIS",     "AGENTTYPE_ANTHROPOD",   "AGENTTYPE_SKELETOID", "AGENTTYPE_SPITTER",
	    "AGENTTYPE_POPPER",        "AGENTTYPE_MEGASPAWN",   "AGENTTYPE_PSIMORPH",  "AGENTTYPE_QUEENSPAWN",
	    "AGENTTYPE_MICRONOID_AGGREGATE"};
	for (uint32_t f = 0; f < 10; f++)
	{
		std::string text;
		for (size_t k = 0; k < 13; k++)
			if (const long count = u32(recordAt("alien_building_crew_data", f) + 4 * k); count != 0)
			{
				if (!text.empty())
					text += ' ';
				text += crewTypes[k];
				text += ' ';
				text += std::to_string(count);
			}
		manifest["city.crew.building." + std::to_string(f)] = text;
	}

	put8(exe, recordAt("scenery_minimap_colour_data", 140), 77);
	manifest["city.scenery.minimap.140"] = "77";
}

void writeSyntheticCityFiles(const std::filesystem::path &cd, SyntheticCdManifest &manifest)
{
	const std::string c = "ordaxis3/citydata/";

	// Buildings: the edge records, and files one byte either side of two records.
	struct Edge
	{
		unsigned name, minX, maxX, minY, maxY, function, owner, price;
		bool purchasable;
		int mapEntry;
	};
	const Edge edges[] = {
	    {3, 0, 0, 5, 7, 13, 2, 3, true, 10}, // one column wide; function 13 uses list entry 10
	    {4, 10, 12, 10, 11, 32, 3, 1, false, 7},
	    {5, 20, 21, 20, 21, 0, 4, 2, true, -1},  // function 0: no list entry
	    {5, 30, 31, 30, 31, 31, 5, 2, true, 30}, // the name again; entry 30 is an empty one
	};
	Bytes edgeFile;
	int i = 0;
	for (const auto &e : edges)
	{
		const Bytes r = buildingRecord(e.name, e.minX, e.maxX, e.minY, e.maxY, e.function, e.owner, e.price, e.purchasable);
		edgeFile.insert(edgeFile.end(), r.begin(), r.end());
		const std::string k = "city.bld.edgecase." + std::to_string(i);
		manifest[k] = joined({e.name, e.minX, e.maxX, e.minY, e.maxY, e.function, e.owner, e.price, e.purchasable});
		manifest[k + ".map_entry"] = std::to_string(e.mapEntry);
		i++;
	}
	writeSyntheticCdFile(cd, c + "edgecase.bld", edgeFile, manifest);
	manifest["city.bld.edgecase.count"] = std::to_string(i);
	for (const size_t size : {451u, 452u})
	{
		Bytes b(size, 0);
		const Bytes r1 = buildingRecord(6, 1, 2, 1, 2, 5, 2, 1, true), r2 = buildingRecord(7, 3, 4, 3, 4, 6, 2, 1, true);
		std::copy(r1.begin(), r1.end(), b.begin());
		std::copy(r2.begin(), r2.begin() + static_cast<long>(size - 226), b.begin() + 226);
		const std::string stem = "edge" + std::to_string(size);
		writeSyntheticCdFile(cd, c + stem + ".bld", b, manifest);
		manifest["city.bld." + stem + ".count"] = std::to_string(size / 226);
	}

	// Map cells: the first and last cell, and one of citymap1 that its correction removes.
	auto cell = [&](const std::string &file, unsigned col, unsigned row, unsigned level, unsigned index,
	                const std::string &name) {
		Bytes map = readFile(cd / (c + file));
		putLE16(map, 2 * (level * 10000 + row * 100 + col), index);
		writeSyntheticCdFile(cd, c + file, map, manifest);
		manifest["city.map.cell." + name] = file + " " + joined({col, row, level, index});
	};
	cell("citymap1", 0, 0, 0, 7, "first");
	cell("citymap1", 99, 99, 9, 1, "last");
	cell("citymap1", 50, 70, 2, 300, "corrected");
	// A map cut short after 500 cells, and a map whose name only begins with "alienmap".
	Bytes shortMap(1000, 0);
	putLE16(shortMap, 0, 9);
	putLE16(shortMap, 998, 11);
	writeSyntheticCdFile(cd, c + "shortmap", shortMap, manifest);
	manifest["city.map.short.size"] = "1000";
	manifest["city.map.cell.short_first"] = "shortmap 0 0 0 9";
	manifest["city.map.cell.short_last"] = "shortmap 99 4 0 11";
	writeSyntheticCdFile(cd, c + "alienmap2", Bytes(200000, 0), manifest);

	// Scenery records: each case is one record of 52 bytes.
	auto scenery = [&](const std::string &file, unsigned index, const std::string &name, auto &&fill) {
		Bytes dat = readFile(cd / (c + file + ".dat"));
		uint8_t *r = dat.data() + static_cast<size_t>(index) * 52;
		std::fill(r, r + 52, 0);
		r[13] = 255;
		fill(r);
		writeSyntheticCdFile(cd, c + file + ".dat", dat, manifest);
		manifest["city.scenery." + name] = file + " " + std::to_string(index);
	};
	scenery("citymap", 140, "road_onto", [](uint8_t *r) { r[0] = 1, r[10] = 9, r[15] = 2; });
	scenery("citymap", 141, "into_hill", [](uint8_t *r) { r[10] = 10, r[15] = 1, r[8] = 1; });
	scenery("citymap", 18, "record_18", [](uint8_t *r) { r[10] = 9, r[15] = 2; });
	scenery("citymap", 142, "landing_pad", [](uint8_t *r) { r[10] = 9, r[15] = 2, r[14] = 1; });
	scenery("citymap", 143, "value_5", [](uint8_t *r) { r[12] = 5; });
	scenery("citymap", 144, "value_6", [](uint8_t *r) { r[12] = 6; });
	scenery("citymap", 145, "bad_codes", [](uint8_t *r) { r[0] = 5, r[1] = 3, r[15] = 3; });
	scenery("citymap", 146, "overlay_0", [](uint8_t *r) { r[13] = 0; });
	scenery("citymap", 147, "damaged_300", [](uint8_t *r) { r[42] = 300 & 0xFF, r[43] = 300 >> 8; });
	scenery("citymap", 148, "lof_levels_0_15", [](uint8_t *r) { r[16] = 5, r[31] = 7; });
	// Slice 200 is past the voxel file's slices.
	scenery("citymap", 149, "lof_missing", [](uint8_t *r) { r[16] = 200, r[17] = 5; });
	scenery("citymap", 58, "human_58", [](uint8_t *r) { r[33] = 1; });
	scenery("alienmap", 58, "alien_58", [](uint8_t *r) { r[33] = 1; });
	Bytes records = readFile(cd / (c + "citymap.dat"));
	for (const size_t size : {104u, 105u})
		writeSyntheticCdFile(cd, c + "edge" + std::to_string(size) + ".dat",
		                     Bytes(records.begin(), records.begin() + static_cast<long>(size)), manifest);
}

} // namespace Vantorel::TestSupport
