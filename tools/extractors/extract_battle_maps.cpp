// The battle maps of the classic CD: one BattleMap per map directory (header, rubble, exits and
// sectors), the tile content of every sector and the tileset of every directory's map parts.
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/battle/battlemaptileset.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "tools/extractors/battle_map_records.h"
#include "tools/extractors/initialgamestateextractor.h"
#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace Vantorel
{

using namespace BattleMapRecords;

namespace
{

// Picks the Data that the extraction reads from: the extractor's own when resources is set,
// otherwise the one of the running framework. The framework instance is asked for only when
// resources is null. The caller gets a reference and owns nothing.
Data &resourcesOf(const InitialGameStateExtractor &extractor)
{
	return extractor.resources ? *extractor.resources : *Framework::getInstance().data;
}

// The bytes of a file of the CD, at most MaxMapFileSize of them (a longer file is logged and
// read that far); empty when the file does not open. fileSize, when given, gets the number of
// bytes that were to be read (fewer are returned when the read stops short).
std::optional<std::vector<uint8_t>> readMapFile(const Data &data, const UString &path, uint64_t *fileSize = nullptr)
{
	auto file = data.fs.open(path);
	if (!file)
		return std::nullopt;
	uint64_t size = file.size();
	if (size > MaxMapFileSize)
	{
		LogError("File \"{0}\" of {1} bytes is larger than the {2} bytes read", path, size, MaxMapFileSize);
		size = MaxMapFileSize;
	}
	// This is the size after clamping, so a caller that compares it with the size of the returned
	// vector learns of a read that stopped short, not of a file that was too long.
	if (fileSize)
		*fileSize = size;
	std::vector<uint8_t> bytes(static_cast<size_t>(size));
	file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(size));
	// gcount is what the read really delivered. Cutting the vector to it drops the zero-filled
	// tail, so callers can take size() as the number of valid bytes.
	bytes.resize(static_cast<size_t>(file.gcount()));
	return bytes;
}

// The sector definition files of a map directory, as bare names in ascending byte order.
std::vector<UString> sectorDefinitionFiles(const Data &data, const UString &dirPath)
{
	std::vector<UString> names;
	for (const auto &entry : data.fs.enumerateDirectory(dirPath, ".sdt"))
	{
		// Entries carry the directory path in front, and the extra 1 skips the slash after it. A
		// name that still holds a slash lies in a subdirectory and is left out.
		const UString name = entry.substr(dirPath.size() + 1);
		if (name.find('/') == UString::npos)
			names.push_back(name);
	}
	// The order matters beyond looks: the position of a file in this list goes to sectorNames as
	// its index, and position 0 of "37base" gets special treatment. The map and its sector tiles
	// are extracted by separate methods, which agree on names only if both see the same order.
	std::sort(names.begin(), names.end());
	return names;
}

// Keyed by directory name. A directory that is not listed keeps the interval its BattleMap was
// constructed with.
const std::map<UString, int> &reinforcementIntervals()
{
	static const std::map<UString, int> table{{"39incub", 20}, {"40spawn", 18}, {"41food", 35},  {"42megapd", 10},
	                                          {"43sleep", 40}, {"44organ", 20}, {"45farm", 12},  {"46contrl", 10},
	                                          {"47maint", 30}, {"48gate", 5}};
	return table;
}

// The tile extent of a sector: its size in chunks times the chunk size, in 64 bits.
Vec3<int64_t> tileExtent(const Vec3<int> &sectorSize, const Vec3<int> &chunkSize)
{
	// One factor of each product is widened first, so the multiplication itself runs in 64 bits. A
	// sector of 3 x 2 x 1 chunks of 10 x 10 x 9 tiles gives 30 x 20 x 9.
	return {int64_t{sectorSize.x} * chunkSize.x, int64_t{sectorSize.y} * chunkSize.y,
	        int64_t{sectorSize.z} * chunkSize.z};
}

// The byte size a tile file of that extent should have (0 for an empty extent, clamped).
int64_t expectedTileFileSize(const Vec3<int64_t> &e)
{
	if (e.x <= 0 || e.y <= 0 || e.z <= 0)
		return 0;
	// The product of three 64-bit lengths and the record size can pass the 64-bit range, so it is
	// formed in 128 bits and cut to the largest int64_t. The result is meant for comparison with a
	// real file size.
	const __int128 bytes = static_cast<__int128>(e.x) * e.y * e.z * static_cast<__int128>(TileRecordSize);
	return bytes > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max()
	                                                    : static_cast<int64_t>(bytes);
}

// Adds one queen position and 55 egg positions, all on level 2. The eggs fill two blocks on either
// side of the queen at x 22: x 23 to 27 by y 13 to 17 (25 tiles) and x 16 to 20 by y 12 to 17 (30
// tiles).
void addSpawnLocations(const GameState &state, BattleMapSector &sector)
{
	sector.spawnLocations[{&state, "AGENTTYPE_QUEENSPAWN"}].push_back({22, 15, 2});
	auto &eggs = sector.spawnLocations[{&state, "AGENTTYPE_MULTIWORM_EGG"}];
	for (int x = 23; x <= 27; x++)
		for (int y = 13; y <= 17; y++)
			eggs.push_back({x, y, 2});
	for (int x = 16; x <= 20; x++)
		for (int y = 12; y <= 17; y++)
			eggs.push_back({x, y, 2});
}

} // namespace

// The position in this list is the map index, so the empty strings must stay: removing one would
// shift every later map. Position i holds the directory numbered i + 1, as with "01senate" at 0
// and "58ufo8" at 57, except that "50senso" sits at position 8.
const std::vector<UString> &InitialGameStateExtractor::battleMapDirectories()
{
	static const std::vector<UString> directories{
	    "01senate", "02police", "03hospit", "04school", "05rescue", "06office", "07corphq", "08port",
	    "50senso",  "10astro",  "11park",   "12shops",  "",         "14acnorm", "15acposh", "",
	    "",         "18hydro",  "19sewage", "20water",  "21appl",   "22arms",   "23robots", "",
	    "25flyer",  "26lflyer", "27constr", "28slums",  "",         "30ware",   "",         "32power",
	    "33recycl", "",         "35tubes",  "36church", "37base",   "",         "39incub",  "40spawn",
	    "41food",   "42megapd", "43sleep",  "44organ",  "45farm",   "46contrl", "47maint",  "48gate",
	    "",         "",         "51ufo1",   "52ufo2",   "53ufo3",   "54ufo4",   "55ufo5",   "56ufo6",
	    "57ufo7",   "58ufo8"};
	return directories;
}

void InitialGameStateExtractor::extractBattlescapeMap(GameState &state, const std::vector<UString> &paths) const
{
	// Empty entries are skipped but still counted, because i is the index that later selects the
	// name used in the map's id.
	for (size_t i = 0; i < paths.size(); i++)
		if (!paths[i].empty())
			extractBattlescapeMapFromPath(state, paths[i], static_cast<int>(i));
}

// Builds one BattleMap from the header, rubble, ground and sector files of a directory. The map
// enters state.battle_maps only in the last statement, so each early return leaves the state's map
// list untouched.
void InitialGameStateExtractor::extractBattlescapeMapFromPath(GameState &state, const UString &dir,
                                                              const int index) const
{
	const Data &data = resourcesOf(*this);
	const UString root = "ordaxis3/maps/" + dir;

	const auto headerBytes = readMapFile(data, root + "/building.dat");
	if (!headerBytes)
	{
		LogError("Failed to open \"{0}\"", dir + "/building.dat");
		return;
	}
	const auto header = parseMapHeader(*headerBytes);
	if (!header)
	{
		LogError("Failed to read entry in \"{0}\"", dir + "/building.dat");
		return;
	}
	const auto rubble = readMapFile(data, root + "/mapunits/rubble.dat");
	if (!rubble)
	{
		LogError("Failed to open \"{0}\"", dir + "/mapunits/" + "rubble.dat");
		return;
	}
	// The rubble loop further down indexes bytes 0 to 14 without a check of its own and relies on
	// this test.
	if (rubble->size() < RubbleSize)
	{
		LogError("Failed to read entry in \"{0}\"", dir + "/mapunits/" + "rubble.dat");
		return;
	}
	auto groundFile = data.fs.open(root + "/mapunits/grounmap.dat");
	if (!groundFile)
	{
		LogError("Failed to open \"{0}\"", dir + "/mapunits/" + "grounmap.dat");
		return;
	}
	// The ground file is opened only for its size; no record is read here. The count is signed
	// because the loop over the last ground records starts at groundCount - 4: with 2 records g
	// runs from -2 to 1, and only 0 and 1 are added.
	const int64_t groundCount = static_cast<int64_t>(groundFile.size() / PartRecordSize);

	const auto &list = battleMapDirectories();
	auto map = std::make_shared<BattleMap>();
	// The name in the id comes from the directory list when the index lies inside it, and from dir
	// otherwise. Index 0 gives "BATTLEMAP_01senate".
	map->id = format("{0}{1}", "BATTLEMAP_", index >= 0 && static_cast<size_t>(index) < list.size()
	                                             ? list[static_cast<size_t>(index)]
	                                             : dir);
	map->chunk_size = header->chunkSize;
	map->max_battle_size = header->maxBattleSize;
	const MapDirection sides[] = {MapDirection::North, MapDirection::East, MapDirection::South, MapDirection::West};
	for (int b = 0; b < 4; b++)
	{
		// Bits 0 to 3 stand for north, east, south and west, in the order of sides. An
		// entranceSides value of 5 (binary 0101) allows entry from the north and the south only.
		map->allow_entrance[sides[b]] = (header->entranceSides >> b) & 1;
		map->allow_exit[sides[b]] = (header->exitSides >> b) & 1;
	}
	map->entrance_level_min = header->entranceLevelMin;
	map->entrance_level_max = header->entranceLevelMax;
	map->exit_level_min = header->exitLevelMin;
	map->exit_level_max = header->exitLevelMax;
	for (int r = 0; r < 15; r++)
		for (int c = 0; c < 14; c++)
		{
			// -1 marks an unused slot. The row r becomes the level, and the value becomes x here
			// and y in the table below, with the other coordinate left at 0. A 7 in
			// exitColumns[2][5] adds {7, 0, 2}; the slot number 5 itself is not kept.
			if (header->exitColumns[r][c] != -1)
				map->exitsX.insert({header->exitColumns[r][c], 0, r});
			if (header->exitRows[r][c] != -1)
				map->exitsY.insert({0, header->exitRows[r][c], r});
		}
	map->tilesets.push_back(dir);
	// Zero means that the map names no tile for destroyed ground, so the reference is left unset.
	if (header->destroyedGround != 0)
		map->destroyed_ground_tile = {&state, partId(dir, "GD_", header->destroyedGround)};
	// The rubble bytes form three groups of five: 0 to 4 for features, 5 to 9 for left walls and
	// 10 to 14 for right walls. Zero bytes are skipped, so a list can hold fewer than five parts.
	for (size_t j = 0; j < 5; j++)
	{
		if (const uint8_t v = (*rubble)[5 + j])
			map->rubble_left_wall.emplace_back(&state, partId(dir, "LW_", v));
		if (const uint8_t v = (*rubble)[10 + j])
			map->rubble_right_wall.emplace_back(&state, partId(dir, "RW_", v));
		if (const uint8_t v = (*rubble)[j])
			map->rubble_feature.emplace_back(&state, partId(dir, "FT_", v));
	}
	// The last four ground records; a file of fewer has only as many.
	for (int64_t g = groundCount - 4; g < groundCount; g++)
		if (g >= 0)
			map->exit_grounds.emplace_back(&state, partId(dir, "GD_", g));
	if (auto it = reinforcementIntervals().find(dir); it != reinforcementIntervals().end())
		map->reinforcementsInterval = it->second;

	const auto files = sectorDefinitionFiles(data, root);
	for (size_t k = 0; k < files.size(); k++)
	{
		const UString &sdtFile = files[k];
		LogInfo("Reading map {0}", sdtFile);
		LogAssert(sdtFile.length() >= 4);
		for (const auto &name : sectorNames(dir, sdtFile, static_cast<int>(k)))
		{
			// One definition file can serve several names. It is read and parsed anew for each, so
			// every key gets a sector object of its own that can be changed without touching the
			// others.
			const auto bytes = readMapFile(data, root + "/" + sdtFile);
			if (!bytes)
			{
				LogInfo("Sector {0} not present for map {1}", name.numberText, index);
				continue;
			}
			const auto definition = parseSectorDefinition(*bytes);
			// Unlike a file that does not open, which costs only the one sector, a definition that
			// cannot be parsed gives up the whole map.
			if (!definition)
			{
				LogError("Failed to read entry in \"{0}\"", dir + "/" + sdtFile);
				return;
			}
			auto sector = std::make_shared<BattleMapSector>();
			sector->size = definition->size;
			sector->occurrence_min = definition->occurrenceMin;
			sector->occurrence_max = definition->occurrenceMax;
			// This is the link to the tile content: extractMapSectors files its results under the
			// same tilesName. Both methods must therefore call sectorNames with the same
			// directory, file name and index.
			sector->sectorTilesName = name.tilesName;
			if (name.tilesName == "40spawn_01")
				addSpawnLocations(state, *sector);
			map->sectors[name.key] = sector;
		}
	}
	// A map already stored under this id is replaced.
	state.battle_maps[map->id] = map;
}

// Reads, for each sector name, the line of sight blocks (.sls), the loot (.sob) and the tiles
// (.smp) that belong to a definition file. A failure that returns early hands back an empty map,
// dropping the sectors gathered so far; a definition file that does not open only skips its name.
std::map<UString, std::unique_ptr<BattleMapSectorTiles>>
InitialGameStateExtractor::extractMapSectors(GameState &state, const UString &dir) const
{
	const Data &data = resourcesOf(*this);
	const UString root = "ordaxis3/maps/" + dir;
	std::map<UString, std::unique_ptr<BattleMapSectorTiles>> result;

	const auto headerBytes = readMapFile(data, root + "/building.dat");
	if (!headerBytes)
	{
		LogError("Failed to open \"{0}\"", dir + "/building.dat");
		return {};
	}
	const auto header = parseMapHeader(*headerBytes);
	if (!header)
	{
		LogError("Failed to read entry in \"{0}\"", dir + "/building.dat");
		return {};
	}

	const auto files = sectorDefinitionFiles(data, root);
	// Declared outside both loops, so the admitSectorTiles calls for the whole directory work with
	// this one variable instead of starting again at each sector.
	int64_t heldTiles = 0;
	for (size_t k = 0; k < files.size(); k++)
	{
		const UString &sdtFile = files[k];
		LogInfo("Reading map {0}", sdtFile);
		LogAssert(sdtFile.length() >= 4);
		// Drops the four characters of ".sdt". The companion files share this stem and differ only
		// in extension; the assertion above covers the length that the subtraction needs.
		const UString stem = sdtFile.substr(0, sdtFile.size() - 4);
		const UString base = dir + "/" + stem;
		for (const auto &name : sectorNames(dir, sdtFile, static_cast<int>(k)))
		{
			auto tiles = std::make_unique<BattleMapSectorTiles>();
			const auto sdt = readMapFile(data, root + "/" + sdtFile);
			if (!sdt)
			{
				LogInfo("Sector {0} not present for map {1}", name.numberText, dir);
				continue;
			}
			const auto definition = parseSectorDefinition(*sdt);
			if (!definition)
			{
				LogError("Failed to read entry in \"{0}\"", base + ".sdt");
				return {};
			}
			// The definition gives its size in chunks only. The chunk size stands in building.dat,
			// which is why the header is read again in this method.
			const Vec3<int64_t> extent = tileExtent(definition->size, header->chunkSize);
			// Asked before the companion files are read, so that a refused extent costs no further
			// loading.
			if (!admitSectorTiles(extent, heldTiles, dir, name.numberText))
				return {};

			uint64_t fileSize = 0;
			const auto sls = readMapFile(data, root + "/" + stem + ".sls", &fileSize);
			if (!sls)
			{
				LogError("Failed to open \"{0}\"", base + ".sls");
				return {};
			}
			if (!readInFull(sls->size(), fileSize, LosBlockRecordSize, base + ".sls"))
				return {};
			// Only whole records are taken; the bound r + LosBlockRecordSize <= size keeps the
			// span inside the buffer and ignores a partial record at the end.
			for (size_t r = 0; r + LosBlockRecordSize <= sls->size(); r += LosBlockRecordSize)
				tiles->losBlocks.push_back(std::make_shared<BattleMapSector::LineOfSightBlock>(losBlockFromRecord(
				    std::span<const uint8_t>(sls->data() + r, LosBlockRecordSize), dir)));

			// The loot file is optional: when it does not open, the sector simply has no loot from
			// it. When it does open, a short read or a record that is refused ends the whole
			// directory.
			if (const auto sob = readMapFile(data, root + "/" + stem + ".sob", &fileSize))
				if (!readInFull(sob->size(), fileSize, LootRecordSize, base + ".sob") ||
				    !readLootRecords(*tiles, *sob, name.numberText))
					return {};

			const UString smpPath = base + ".smp";
			auto smp = readMapFile(data, root + "/" + stem + ".smp");
			if (!smp)
			{
				LogError("Failed to open \"{0}\"", smpPath);
				// An empty buffer stands in for the missing tile file, so readSectorTileRecords
				// still runs and decides whether the directory can go on. A wrong file size is
				// likewise only logged here.
				smp.emplace();
			}
			else if (const int64_t expected = expectedTileFileSize(extent);
			         static_cast<int64_t>(smp->size()) != expected)
				LogError("Unexpected filesize {0} - expected {1}", smp->size(), expected);
			if (!readSectorTileRecords(state, *tiles, *smp, extent, dir, name.numberText, smpPath))
				return {};

			// Applies to the first definition file of "37base" alone, and to its variants 0 to 14.
			// It must follow readSectorTileRecords, since it alters the tiles that call has filled
			// in.
			if (dir == "37base" && k == 0 && name.variant >= 0 && name.variant <= 14)
				wallBaseVariant(*tiles, name.variant, extent);
			result[name.tilesName] = std::move(tiles);
		}
	}
	return result;
}

// Fills one tileset with four passes of readBattleMapParts, one per kind of part. A pass that
// fails ends only its own kind, so the tileset returned is never null but can lack parts.
std::shared_ptr<BattleMapTileset> InitialGameStateExtractor::extractTilesets(GameState &state,
                                                                             const UString &dir) const
{
	using T = BattleMapPartType::Type;
	auto tileset = std::make_shared<BattleMapTileset>();
	const UString p = "ordaxis3/maps/" + dir + "/mapunits/";
	struct Kind
	{
		T type;
		const char *code, *file, *images, *strategy;
	};
	// The codes are the ones that extractBattlescapeMapFromPath gives to partId for its ground,
	// wall and rubble references. They also keep the ids of the four kinds apart inside the one
	// tileset.
	static const Kind kinds[] = {{T::Ground, "GD_", "grounmap", "ground", "sground"},
	                             {T::LeftWall, "LW_", "leftmap", "left", "sleft"},
	                             {T::RightWall, "RW_", "rightmap", "right", "sright"},
	                             {T::Feature, "FT_", "featmap", "feature", "sfeature"}};
	for (const auto &k : kinds)
		readBattleMapParts(state, tactical.get(), tileset, k.type, "BATTLEMAPPART_" + dir + "_" + k.code, dir, p,
		                   k.file, k.images, k.strategy);
	return tileset;
}

// Turns each record of a .dat file into a part whose id is the prefix followed by the record
// number. Parts are stored one by one, so an early return inside the loop keeps those already
// added to the tileset.
void InitialGameStateExtractor::readBattleMapParts(GameState &state, const TACP *tacp,
                                                   std::shared_ptr<BattleMapTileset> tileset,
                                                   BattleMapPartType::Type type, const UString &idPrefix,
                                                   const UString &dir, const UString &p, const UString &datName,
                                                   const UString &pckName, const UString &stratPckName) const
{
	Data &data = resourcesOf(*this);
	const UString datPath = p + datName + ".dat";
	uint64_t fileSize = 0;
	const auto records = readMapFile(data, datPath, &fileSize);
	if (!records)
	{
		LogError("Failed to open mapunits DAT file at \"{0}\"", datPath);
		return;
	}
	// The count comes from the file's size; a read that stopped short ends the kind at the first
	// record it cut.
	const int n = static_cast<int>(fileSize / PartRecordSize);
	const int read = static_cast<int>(records->size() / PartRecordSize);
	const UString stratTab = p + stratPckName + ".tab";
	auto strategyFile = data.fs.open(stratTab);
	if (!strategyFile)
	{
		LogError("Failed to open strategy sprite TAB file \"{0}\"", stratTab);
		return;
	}
	// A .tab file holds 4 bytes per image, so its size alone tells how many strategy sprites
	// exist.
	const uint64_t strategyCount = strategyFile.size() / 4;
	LogInfo("Loading {0} entries from \"{1}\"", n, datPath);

	// Parts of a tileset share most of their voxel slices: each slice index is loaded once.
	std::map<int, std::shared_ptr<VoxelSlice>> slices;
	// Whatever loadVoxelSlice returns is stored, a null pointer included, so an index that failed
	// to load is not tried again. Callers have to test the result.
	auto slice = [&](int index) -> std::shared_ptr<VoxelSlice> {
		auto it = slices.find(index);
		if (it == slices.end())
			it = slices
			         .emplace(index, data.loadVoxelSlice(format("LOFTEMPS:{0}:{1}:{2}", "ordaxis3/tacdata/loftemps.dat",
			                                                    "ordaxis3/tacdata/loftemps.tab", index)))
			         .first;
		return it->second;
	};
	auto voxelMap = [&](std::span<const uint8_t> indices) {
		auto map = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
		// Each of the 20 bytes names the slice for one level of a 24 x 24 x 20 voxel map. Index 0
		// means an empty level, and a slice that did not load leaves its level unset as well.
		for (int z = 0; z < 20; z++)
			if (indices[static_cast<size_t>(z)] != 0)
				if (auto s = slice(indices[static_cast<size_t>(z)]))
					map->setSlice(z, s);
		return map;
	};
	// Filled when the first animated part turns up, so animate.tab is opened at most once per kind
	// and need not exist where nothing is animated.
	std::optional<uint64_t> animationCount;

	for (int i = 0; i < n; i++)
	{
		if (i >= read)
		{
			BattleMapRecords::readInFull(records->size(), fileSize, PartRecordSize, datPath);
			break;
		}
		const std::span<const uint8_t> r(records->data() + static_cast<size_t>(i) * PartRecordSize, PartRecordSize);
		const UString id = format("{0}{1}", idPrefix, i);
		auto part = std::make_shared<BattleMapPartType>();
		part->type = type;
		readPartRecordValues(*part, r);
		// Two-byte values are stored low byte first: bytes 0x02, 0x01 give 2 + 256 = 258. A type
		// without a name in the tactical data is logged, and the part is kept without an explosion
		// type.
		const int damageType = r[6] | (r[7] << 8);
		if (tacp && tacp->damage_type_names && damageType < static_cast<int>(tacp->damage_type_names->readStrings.size()))
			part->explosion_type = {&state, tacp->getDamageTypeId(damageType)};
		else
			LogError("Unknown explosion damage type {0} for part {1}", damageType, id);
		part->voxelMapLOF = voxelMap(r.subspan(15, 20));
		part->voxelMapLOS = voxelMap(r.subspan(35, 20));
		// Zero means no damaged form. Any other number is joined to the same prefix, so the
		// damaged part is always of the same kind and directory; the alternative part below
		// follows the same rule.
		if (const int damaged = r[60] | (r[61] << 8))
			part->damaged_map_part = {&state, format("{0}{1}", idPrefix, damaged)};
		if (const int alternative = r[76] | (r[77] << 8))
			part->alternative_map_part = {&state, format("{0}{1}", idPrefix, alternative)};

		const int firstFrame = r[62] | (r[63] << 8);
		const int frameCount = r[64];
		// A count of 0 or 1 is treated as not animated; such a part has only its plain sprite.
		if (frameCount > 1)
		{
			if (!animationCount)
			{
				auto animate = data.fs.open(p + "animate.tab");
				if (!animate)
				{
					LogError("Failed to open animate sprite TAB file \"{0}\"", p + "animate.tab");
					return;
				}
				animationCount = animate.size() / 4;
			}
			// The last frame needed is firstFrame + frameCount - 1. With first frame 10 and 4
			// frames, the table must hold at least 14 entries; if it is shorter, the part gets no
			// animation at all instead of a partial one.
			if (*animationCount < static_cast<uint64_t>(firstFrame + frameCount))
				LogWarning("Bogus animation value, animation frames not present for ID {0}", id);
			else
				for (int j = 0; j < frameCount; j++)
					part->animation_frames.push_back(
					    data.loadImage(format("PCK:{0}{1}.pck:{0}{1}.tab:{2}", p, "animate", firstFrame + j), false));
		}
		part->sprite = data.loadImage(format("PCK:{0}{1}.pck:{0}{1}.tab:{2}", p, pckName, i), false);
		// The strategy pack may hold fewer images than there are parts. Parts beyond its end keep
		// an empty strategy sprite.
		if (static_cast<uint64_t>(i) < strategyCount)
			part->strategySprite = data.loadImage(format("PCKSTRAT:{0}{1}.pck:{0}{1}.tab:{2}", p, stratPckName, i), false);

		// Works on the line of sight voxels, so it has to come after voxelMapLOS has been set.
		part->blocksLOS = probeBlocksLOS(*part->voxelMapLOS, type);

		// A support code that is refused ends the kind: this part has not been stored yet and is
		// lost along with all later ones.
		if (!applySupportCode(*part, type, r[84]))
			return;
		applySpecialRoles(*part, type, dir, i, n);
		tileset->map_part_types[id] = part;
	}
}

} // namespace Vantorel
