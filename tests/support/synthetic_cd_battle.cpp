#include "support/synthetic_cd_battle.h"
#include "support/classic_formats.h"
#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

namespace
{

// The fields of one 86-byte map part record that the cases set.
struct Part
{
	unsigned constitution = 20, explosionPower = 0, depletion = 0, damageType = 0;
	unsigned fireResist = 10, burnTime = 5;
	std::array<unsigned, 4> block{1, 2, 3, 4};
	unsigned lof = 1, los = 1;
	unsigned size = 1, damagedPart = 0, firstFrame = 0, frameCount = 1;
	unsigned transparent = 0, sfx = 0, doorA = 0, doorB = 0, floor = 0, gravlift = 0, alternative = 0;
	unsigned movementCost = 4, height = 10, floating = 0, support = 0, supportFlag = 1, independent = 0;
};

// Ground records a unit can stand on (a floor), so that the map they pave is one a battle is fought
// on.
std::vector<Part> floorGrounds(size_t count)
{
	std::vector<Part> grounds(count);
	for (auto &g : grounds)
		g.floor = 1;
	return grounds;
}

Bytes partBytes(const Part &p)
{
	Bytes r(86, 0);
	putLE16(r, 0, p.constitution), putLE16(r, 2, p.explosionPower), putLE16(r, 4, p.depletion), putLE16(r, 6, p.damageType);
	r[8] = static_cast<uint8_t>(p.fireResist), r[9] = static_cast<uint8_t>(p.burnTime);
	for (size_t k = 0; k < 4; k++)
		r[11 + k] = static_cast<uint8_t>(p.block[k]);
	for (size_t z = 0; z < 20; z++)
	{
		r[15 + z] = z == 0 ? static_cast<uint8_t>(p.lof) : 0;
		r[35 + z] = z == 0 ? static_cast<uint8_t>(p.los) : 0;
	}
	r[58] = static_cast<uint8_t>(p.size);
	putLE16(r, 60, p.damagedPart), putLE16(r, 62, p.firstFrame);
	r[64] = static_cast<uint8_t>(p.frameCount);
	r[66] = static_cast<uint8_t>(p.transparent), r[67] = static_cast<uint8_t>(p.sfx);
	r[68] = static_cast<uint8_t>(p.doorA), r[69] = static_cast<uint8_t>(p.doorB);
	r[71] = static_cast<uint8_t>(p.floor), r[72] = static_cast<uint8_t>(p.gravlift);
	putLE16(r, 76, p.alternative);
	r[79] = static_cast<uint8_t>(p.movementCost), r[81] = static_cast<uint8_t>(p.height);
	r[82] = static_cast<uint8_t>(p.floating), r[83] = static_cast<uint8_t>(p.supportFlag);
	r[84] = static_cast<uint8_t>(p.support), r[85] = static_cast<uint8_t>(p.independent);
	return r;
}

struct Writer
{
	const std::filesystem::path &cd;
	SyntheticCdManifest &manifest;

	void file(const std::string &path, const Bytes &bytes) { writeSyntheticCdFile(cd, path, bytes, manifest); }
	void note(const std::string &key, const std::string &value) { manifest["battle." + key] = value; }
	// A pack of count small pictures (and its strategy form when strategy).
	void pack(const std::string &stem, unsigned count, bool strategy = false)
	{
		std::vector<IndexedPicture> pictures;
		std::vector<Bytes> strategyRecords;
		for (unsigned i = 0; i < count; i++)
		{
			pictures.emplace_back(4, 4, static_cast<uint8_t>(16 + i % 200));
			strategyRecords.push_back(encodeStrategy(IndexedPicture(8, 8, static_cast<uint8_t>(72 + i % 4))));
		}
		const PckPack pck = strategy ? joinByteOffsetRecords(strategyRecords) : encodePck(pictures, PckCompression::RunLength);
		file(stem + ".pck", pck.pck);
		file(stem + ".tab", pck.tab);
		manifest["frames." + stem] = std::to_string(count);
	}
	void parts(const std::string &dir, const char *datName, const char *packName, const std::vector<Part> &records)
	{
		Bytes dat;
		for (const auto &p : records)
		{
			const Bytes r = partBytes(p);
			dat.insert(dat.end(), r.begin(), r.end());
		}
		const std::string m = "ordaxis3/maps/" + dir + "/mapunits/";
		file(m + datName + ".dat", dat);
		pack(m + packName, static_cast<unsigned>(records.size()));
	}
	// The three files of a sector stem: its definition, its block records and its tiles.
	void sector(const std::string &stem, const Bytes &definition, const Bytes &blocks, const Bytes &tiles)
	{
		file(stem + ".sdt", definition);
		file(stem + ".sls", blocks);
		file(stem + ".smp", tiles);
	}
	// Removes the sector files the general writer put in a map directory.
	void removeSectors(const std::string &dir)
	{
		const auto root = cd / "ordaxis3/maps" / dir;
		std::vector<std::filesystem::path> doomed;
		for (const auto &entry : std::filesystem::directory_iterator(root))
		{
			const auto ext = entry.path().extension().string();
			if (ext == ".sdt" || ext == ".sls" || ext == ".sob" || ext == ".smp")
				doomed.push_back(entry.path());
		}
		for (const auto &p : doomed)
		{
			manifest.erase("file.ordaxis3/maps/" + dir + "/" + p.filename().string());
			std::filesystem::remove(p);
		}
	}
};

Bytes sectorDefinition(int sx, int sy, int sz, int occMin, int occMax)
{
	Bytes b;
	for (int v : {sx, sy, sz, occMin, occMax})
		appendLE32(b, static_cast<uint32_t>(v));
	return b;
}

// One line-of-sight record: corners, patrol and target priorities, spawn code and priority,
// large and walking flags.
Bytes losRecord(std::array<unsigned, 6> corners, unsigned patrol, unsigned target, unsigned code, unsigned priority,
                unsigned large, unsigned walking)
{
	Bytes r(136, 0);
	for (size_t k = 0; k < 6; k++)
		putLE16(r, 2 + 2 * k, corners[k]);
	r[130] = static_cast<uint8_t>(patrol), r[131] = static_cast<uint8_t>(target);
	r[132] = static_cast<uint8_t>(code), r[133] = static_cast<uint8_t>(priority);
	r[134] = static_cast<uint8_t>(large), r[135] = static_cast<uint8_t>(walking);
	return r;
}

// A one-cell block (corners 0 0 0 to 1 1 0) without patrol or target priority.
Bytes cellBlock(unsigned code, unsigned priority, unsigned large = 0, unsigned walking = 0)
{
	return losRecord({0, 0, 0, 1, 1, 0}, 0, 0, code, priority, large, walking);
}

Bytes join(const std::vector<Bytes> &parts)
{
	Bytes out;
	for (const auto &p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

Bytes lootRecords(const std::vector<std::array<unsigned, 4>> &records)
{
	Bytes out;
	for (const auto &r : records)
		for (unsigned v : r)
			appendLE16(out, static_cast<uint16_t>(v));
	return out;
}

struct Tile
{
	unsigned x, y, z;
	std::array<uint8_t, 4> parts;
};

// Tile records for a W x L x H extent, zero but for the given tiles.
Bytes tileRecords(unsigned W, unsigned L, unsigned H, const std::vector<Tile> &tiles)
{
	Bytes out(size_t{W} * L * H * 4, 0);
	for (const auto &t : tiles)
		for (size_t k = 0; k < 4; k++)
			out.at((t.x + W * (t.y + L * t.z)) * 4 + k) = t.parts[k];
	return out;
}

std::string tileList(const std::vector<Tile> &tiles)
{
	std::string out;
	for (const auto &t : tiles)
	{
		if (!out.empty())
			out += ";";
		out += std::to_string(t.x) + " " + std::to_string(t.y) + " " + std::to_string(t.z);
		for (auto v : t.parts)
			out += " " + std::to_string(v);
	}
	return out;
}

Bytes mapHeader(std::array<int, 3> chunk, std::array<int, 3> maxBattle, uint8_t entrance, uint8_t exit,
                std::array<int, 4> levels, int destroyedGround)
{
	Bytes b(1966, 0);
	for (size_t k = 0; k < 3; k++)
		putLE32(b, 4 * k, chunk[k]), putLE32(b, 12 + 4 * k, maxBattle[k]);
	b[24] = entrance, b[25] = exit;
	for (size_t k = 0; k < 4; k++)
		putLE32(b, 26 + 4 * k, levels[k]);
	for (size_t r = 0; r < 15; r++)
		for (size_t c = 0; c < 16; c++)
			putLE32(b, 42 + 64 * r + 4 * c, -1), putLE32(b, 1002 + 64 * r + 4 * c, -1);
	putLE32(b, 1962, destroyedGround);
	return b;
}

void writePort(Writer &w)
{
	const std::string m = "ordaxis3/maps/08port/";
	// Chunks of 8 x 8 x 2 tiles: the sectors' blocks and tiles lie inside one chunk.
	Bytes header = mapHeader({8, 8, 2}, {3, 3, 1}, 0x05, 0x0A, {1, 2, 0, 1}, 5);
	putLE32(header, 42 + 4 * 0, 3), putLE32(header, 42 + 4 * 2, 7);
	putLE32(header, 42 + 4 * 14, 99), putLE32(header, 42 + 4 * 15, 98); // the unread 15th and 16th values
	putLE32(header, 1002 + 64 * 2, 4), putLE32(header, 1002 + 64 * 2 + 4 * 13, 5), putLE32(header, 1002 + 64 * 2 + 4 * 14, 77);
	w.file(m + "building.dat", header);
	w.note("08port.chunk", "8 8 2");
	w.note("08port.max_battle_size", "3 3 1");
	w.note("08port.entrance", "1 0 1 0");
	w.note("08port.exit", "0 1 0 1");
	w.note("08port.levels", "1 2 0 1");
	w.note("08port.exitsX", "3 0 0;7 0 0");
	w.note("08port.exitsY", "0 4 2;0 5 2");
	w.note("08port.destroyed_ground", "5");
	w.file(m + "mapunits/rubble.dat", Bytes{1, 0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
	w.note("08port.rubble_features", "1 2");
	w.note("08port.rubble_left_walls", "3");
	w.note("08port.rubble_right_walls", "");

	// Ten ground records (860 bytes): the last four are the exits.
	w.parts("08port", "grounmap", "ground", floorGrounds(10));
	w.note("08port.ground_count", "10");

	// Left walls: record 1 supported by code 41, damaged into left wall 17, sound code 3 and a
	// half door; record 2 a door without sound on code 12; record 3 on code 53.
	std::vector<Part> left(4);
	left[1].support = 41, left[1].damagedPart = 17, left[1].sfx = 3, left[1].doorA = 1, left[1].doorB = 0;
	left[2].support = 12, left[2].doorA = 1, left[2].doorB = 1;
	left[3].support = 53, left[3].alternative = 2;
	w.parts("08port", "leftmap", "left", left);
	std::vector<Part> right(2);
	right[1].support = 30;
	w.parts("08port", "rightmap", "right", right);

	// Features: 56 records of which the last has the unknown support code 34; a strategy pack
	// of 50 entries; animations of 3 frames from 1 (present), 4 frames from 2 (past the 4
	// frames of animate) and 1 frame; feature 25 (burns only in alien craft) and feature 8
	// with explosion damage type 2.
	std::vector<Part> features(56);
	features[1].support = 12;
	features[2].support = 41;
	features[3].support = 53, features[3].frameCount = 3, features[3].firstFrame = 1;
	features[4].support = 30, features[4].frameCount = 4, features[4].firstFrame = 2;
	features[5].frameCount = 1, features[5].firstFrame = 3;
	features[8].damageType = 2;
	features[9].transparent = 1, features[9].floor = 1, features[9].gravlift = 1, features[9].floating = 2,
	features[9].independent = 1, features[9].supportFlag = 0;
	features[55].support = 34;
	w.parts("08port", "featmap", "feature", features);
	w.pack(m + "mapunits/sfeature", 50, true);
	w.pack(m + "mapunits/animate", 4);
	w.note("08port.feature_records", "56");
	w.note("08port.feature_strategy_entries", "50");
	w.note("08port.feature_unknown_support", "55 34");
	w.note("08port.feature_animation", "3 1 3");
	w.note("08port.feature_bogus_animation", "4");
	w.note("08port.feature_single_frame", "5");
	w.note("08port.feature_damage_type", "8 2");
	w.note("08port.left_support_41", "1");
	w.note("08port.left_damaged", "1 17");
	w.note("08port.left_sfx", "1 3");

	// Sectors of one chunk: two definition files whose stems end in "03" (the later one replaces
	// the earlier) and one "07" with a 271-byte block file, loot records and a tile file 8 bytes too
	// long. Every sector has a floor of ground 1 and enough occurrences to fill the largest grid, so
	// that a battle in a building of this map is arranged and filled.
	w.removeSectors("08port");
	std::vector<Tile> floor;
	for (unsigned y = 0; y < 8; y++)
		for (unsigned x = 0; x < 8; x++)
			floor.push_back({x, y, 0, {1, 0, 0, 0}});
	std::vector<Tile> portTiles{{1, 0, 0, {2, 0, 0, 0}}, {2, 0, 0, {1, 3, 0, 0}}, {3, 0, 0, {1, 0, 1, 0}},
	                            {0, 1, 0, {1, 0, 0, 4}}, {1, 1, 1, {1, 2, 1, 4}}};
	for (const auto &f : floor)
		if (std::none_of(portTiles.begin(), portTiles.end(),
		                 [&](const Tile &t) { return t.x == f.x && t.y == f.y && t.z == f.z; }))
			portTiles.push_back(f);
	for (const char *stem : {"port_03", "portb03"})
	{
		const bool later = std::string(stem) == "portb03";
		w.sector(m + stem, sectorDefinition(1, 1, 1, later ? 3 : 1, later ? 8 : 2),
		         losRecord({0, 0, 0, 3, 3, 0}, 1, 1, 0, 1, 0, 0), tileRecords(8, 8, 2, floor));
	}
	Bytes sls = join({losRecord({5, 3, 1, 2, 7, 1}, 4, 6, 0, 0, 1, 1), losRecord({0, 0, 0, 1, 1, 1}, 0, 0, 1, 1, 1, 1)});
	sls.resize(271);
	Bytes smp = tileRecords(8, 8, 2, portTiles);
	smp.resize(smp.size() + 8, 9);
	w.sector(m + "portc07", sectorDefinition(1, 1, 1, 1, 8), sls, smp);
	w.file(m + "portc07.sob", lootRecords({{1, 1, 0, 0}, {2, 2, 0, 3}, {0, 0, 1, 1}, {3, 3, 1, 1}, {3, 3, 1, 2}}));
	w.note("08port.sectors", "SEC03 08port_03 1 1 1 3 8;SEC07 08port_07 1 1 1 1 8");
	w.note("08port.sector.07.block", "2 3 1 6 8 2 4 6");
	w.note("08port.sector.07.loot", "2 2 0 C;0 0 1 A;3 3 1 B");
	w.note("08port.sector.07.tiles", tileList(portTiles));
	w.note("08port.sector.07.smp_size", "520 512");
}

// The spawning pit: the extractor puts the queen and her eggs of its first sector on level 2 of
// the sector's tiles up to (27, 17), so its chunks are 28 x 18 x 3 tiles, floored with ground 1, and
// a battle there holds them all.
void writeSpawningPit(Writer &w)
{
	const std::string m = "ordaxis3/maps/40spawn/";
	constexpr unsigned W = 28, L = 18, H = 3;
	w.file(m + "building.dat", mapHeader({28, 18, 3}, {1, 1, 1}, 0x0F, 0x0F, {0, 3, 0, 3}, 1));
	std::vector<Tile> floor;
	for (unsigned y = 0; y < L; y++)
		for (unsigned x = 0; x < W; x++)
			floor.push_back({x, y, 0, {1, 0, 0, 0}});
	for (const char *stem : {"spawn_01", "spawn_02"})
		w.file(m + stem + ".smp", tileRecords(W, L, H, floor));
}

void writeBase(Writer &w)
{
	const std::string m = "ordaxis3/maps/37base/";
	// A base is one chunk high: the chunk holds the sectors' four levels.
	w.file(m + "building.dat", mapHeader({4, 4, 4}, {3, 3, 2}, 0x0F, 0x0F, {0, 3, 0, 3}, 0));
	w.removeSectors("37base");
	// The first file: ground 1 on the floor, feature 7 on two floor cells, one on a side the
	// variants close (y = 0) and one in the far corner (on the x = W - 1 and y = L - 1 sides), so
	// that the rooms stay open to walk and fire across; left walls on level 1, every part on
	// levels 2 and 3, and a gun emplacement (233) in this sector, where none belongs.
	std::vector<Tile> tiles;
	std::string floorCells;
	for (unsigned y = 0; y < 4; y++)
		for (unsigned x = 0; x < 4; x++)
		{
			const bool feature = (x == 2 && y == 0) || (x == 3 && y == 3);
			tiles.push_back({x, y, 0, {1, 0, 0, static_cast<uint8_t>(feature ? 7 : 0)}});
			if (feature)
				floorCells += (floorCells.empty() ? "" : ";") + std::to_string(x) + " " + std::to_string(y);
			tiles.push_back({x, y, 1, {0, 1, 0, static_cast<uint8_t>(x == 2 && y == 2 ? 233 : 0)}});
			tiles.push_back({x, y, 2, {2, 3, 4, 9}});
			tiles.push_back({x, y, 3, {2, 3, 4, 9}});
		}
	// None of its sectors is mandatory: a building's raid on this map fills its grid from them at
	// random, and sixteen mandatory sectors fit no grid a raid is given.
	w.sector(m + "base_05", sectorDefinition(1, 1, 1, 0, 1),
	         join({cellBlock(0, 3), cellBlock(2, 4), cellBlock(2, 3), cellBlock(1, 2)}), tileRecords(4, 4, 4, tiles));
	w.note("37base.first_file", "base_05");
	w.note("37base.extent", "4 4 4");
	w.note("37base.floor_feature", "7");
	w.note("37base.floor_feature_cells", floorCells);
	w.note("37base.upper_parts", "2 3 4 9");
	w.note("37base.level1_left_wall", "1");
	w.note("37base.misplaced_gun", "2 2 1 233 05");
	w.note("37base.blocks", "Enemy 2;Civilian 4;Player 3;Player 0");
	const std::vector<Tile> laser{{1, 1, 0, {0, 0, 0, 230}}, {2, 1, 0, {0, 0, 0, 237}}, {0, 0, 0, {0, 0, 0, 5}}};
	w.sector(m + "base_23", sectorDefinition(1, 1, 1, 0, 1), cellBlock(0, 1), tileRecords(4, 4, 4, laser));
	const std::vector<Tile> disruptor{{3, 3, 1, {0, 0, 0, 233}}};
	w.sector(m + "base_24", sectorDefinition(1, 1, 1, 0, 1), cellBlock(0, 1), tileRecords(4, 4, 4, disruptor));
	w.note("37base.turrets.laser", "1 1 0;2 1 0");
	w.note("37base.turrets.disruptor", "3 3 1");
	w.note("37base.sector23_feature", "0 0 0 5");
}

// The base map's sectors past the turret files, so that every sector a base asks for is one of
// the map's: corridors up to 30 (15 + the four sides) and a room of each facility type (its
// sector is 29 + its index, the last index 19), the map numbering each file by its listing
// position (k + 15). Each has a floor of ground 1 under one block: Player blocks in the
// corridors, Enemy blocks (code 0) in the rooms. Files sort after "base_24" and no number text is
// a turret's ("23", "24").
void writeBaseRoomSectors(Writer &w)
{
	const std::string m = "ordaxis3/maps/37base/";
	constexpr unsigned lastSector = 29 + 19;
	constexpr unsigned firstListed = 18; // after base_05 (sectors 0 to 15), base_23 (16), base_24 (17)
	std::vector<Tile> floor;
	for (unsigned y = 0; y < 4; y++)
		for (unsigned x = 0; x < 4; x++)
			floor.push_back({x, y, 0, {1, 0, 0, 0}});
	for (unsigned sector = firstListed; sector <= lastSector; sector++)
	{
		const bool room = sector > 30;
		const Bytes block = losRecord({0, 0, 0, 3, 3, 0}, 1, 1, room ? 0 : 2, room ? 1 : 3, 0, 0);
		w.sector(m + "base_" + std::to_string(sector - firstListed + 25), sectorDefinition(1, 1, 1, 0, 1), block,
		         tileRecords(4, 4, 4, floor));
	}
	w.note("37base.sector_count", std::to_string(lastSector + 1));
}

// The humanoid animation tables, laid out so that every value follows from its index: AD
// record i (animation i / 8, table direction i % 8) names UA record i; UA record i starts at UF
// record 13 i and has 10 + (i / 8) % 4 frames; UF record j draws part p with image (j + p) % 200
// (the unit packs' frames) at offset (p, -p), in the order (j + k) % 7 for slot k. The frames
// of animation 27, the body lying dead or unconscious, draw every part with the packs' lying
// frame 200 instead.
void writeUnitAnimationTables(Writer &w)
{
	const unsigned records = 95 * 8;
	const unsigned lyingAnimation = 27, lyingImage = 200;
	Bytes ad, ua, uf;
	for (unsigned i = 0; i < records; i++)
	{
		appendLE16(ad, static_cast<uint16_t>(i));
		appendLE16(ua, static_cast<uint16_t>(13 * i));
		ua.push_back(static_cast<uint8_t>(10 + (i / 8) % 4));
		ua.push_back(0);
	}
	for (unsigned j = 0; j < 13 * records; j++)
	{
		Bytes r(36, 0);
		const bool lying = j / 13 / 8 == lyingAnimation;
		for (unsigned p = 0; p < 7; p++)
		{
			putLE16(r, 4 * p, lying ? lyingImage : (j + p) % 200);
			r[4 * p + 2] = static_cast<uint8_t>(p);
			r[4 * p + 3] = static_cast<uint8_t>(-static_cast<int>(p));
		}
		for (unsigned k = 0; k < 7; k++)
			r[28 + k] = static_cast<uint8_t>((j + k) % 7);
		uf.insert(uf.end(), r.begin(), r.end());
	}
	w.file("ordaxis3/tacdata/unit/anim.ad", ad);
	w.file("ordaxis3/tacdata/unit/anim.ua", ua);
	w.file("ordaxis3/tacdata/unit/anim.uf", uf);
	w.note("anim.unit.ad", "760 i");
	w.note("anim.unit.ua", "13 10 4");
	w.note("anim.unit.uf", "200");
	w.note("anim.unit.lying", std::to_string(lyingAnimation) + " " + std::to_string(lyingImage));
}

} // namespace

void writeSyntheticCdBattleMaps(const std::filesystem::path &cd, const SyntheticCdOptions &options,
                                SyntheticCdManifest &manifest)
{
	if (options.size != SyntheticCdSize::Full)
		return;
	Writer w{cd, manifest};
	const std::string maps = "ordaxis3/maps/";
	writePort(w);
	writeBase(w);
	writeBaseRoomSectors(w);
	writeUnitAnimationTables(w);

	// Spawn priorities by directory: an alien building turns a code 0 priority 0 block into a
	// priority 1 Player block; the spawning pit disables Civilian blocks of priority 1 and 4;
	// the food plant lets civilians into Enemy blocks.
	w.file(maps + "45farm/farm_01.sls", join({cellBlock(0, 0, 1, 1), cellBlock(3, 2)}));
	w.note("45farm.sector.01.blocks", "Player 1;Player 0");
	writeSpawningPit(w);
	w.file(maps + "40spawn/spawn_01.sls", join({cellBlock(2, 1), cellBlock(2, 4), cellBlock(2, 2)}));
	w.note("40spawn.sector.01.blocks", "Civilian 0;Civilian 0;Civilian 2");
	w.file(maps + "41food/food_01.sls", cellBlock(1, 2));
	w.note("41food.sector.01.blocks", "Enemy 2 civilians");

	// Odd directories where no building, craft or base stands: a listed map without sector files;
	// off the list, one whose sector file is short and one with an unknown loot code. And on maps in
	// use: a one-letter sector stem, and two ground records whose sectors stand on ground 1 only, so
	// that a building of that map still fills with no missing part.
	w.removeSectors("32power");
	w.note("no_sectors", "32power");
	w.file(maps + "61shortsdt/shortsdt_01.sdt", Bytes(12, 1));
	w.note("short_sector_definition", "61shortsdt");
	w.file(maps + "62badloot/badloot_01.sob", lootRecords({{1, 1, 0, 7}}));
	w.note("bad_loot", "62badloot 01");
	w.sector(maps + "35tubes/a", sectorDefinition(1, 1, 1, 0, 1), cellBlock(0, 1), tileRecords(4, 4, 2, {}));
	w.note("short_stem", "35tubes a");
	w.parts("33recycl", "grounmap", "ground", floorGrounds(2));
	std::vector<Tile> recyclTiles;
	for (unsigned y = 0; y < 4; y++)
		for (unsigned x = 0; x < 4; x++)
			recyclTiles.push_back({x, y, 0, {1, static_cast<uint8_t>(x == 0), static_cast<uint8_t>(y == 0),
			                                 static_cast<uint8_t>(x == 2 && y == 2)}});
	for (const char *stem : {"recycl_01", "recycl_02"})
		w.file(maps + "33recycl/" + stem + ".smp", tileRecords(4, 4, 2, recyclTiles));
	w.note("few_grounds", "33recycl 2");

	// Special roles: ground 210 of an alien building spawns reinforcements, feature 210 of the
	// mega-pod plant is an objective, feature 25 of a craft burns.
	w.parts("44organ", "grounmap", "ground", floorGrounds(216));
	w.note("reinforcement_ground", "44organ 210");
	w.parts("42megapd", "featmap", "feature", std::vector<Part>(232));
	w.note("objective_feature", "42megapd 210");
	w.parts("53ufo3", "featmap", "feature", std::vector<Part>(30));
	w.note("fire_feature", "53ufo3 25");
}

} // namespace Vantorel::TestSupport
