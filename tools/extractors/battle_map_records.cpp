/*
 * Decodes little-endian battle map records into headers, sector definitions, part properties,
 * sight blocks, loot and tile placements, mostly by filling objects the caller owns. Directory
 * names choose the special cases: "37base" has its own numbering, spawn and emplacement rules, and
 * the keys of the objective table mark the alien buildings. For one sector, the names supply the
 * number text and the corridor variant, the admission check keeps a running tile total, and the
 * tile reader places the parts. The corridor walling edits those placements, so it has to run
 * after the tile reader. Nothing mutable is kept between calls; running totals live with the
 * caller.
 */
#include "tools/extractors/battle_map_records.h"
#include "framework/logger.h"
#include "framework/voxel.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <map>
#include <set>

namespace Vantorel::BattleMapRecords
{

namespace
{

// A read past the end yields 0, so a short part, sight or loot record decodes as if padded with
// zeros. The fixed-size parsers check the length themselves and refuse short input instead.
uint8_t u8At(std::span<const uint8_t> b, size_t offset) { return offset < b.size() ? b[offset] : 0; }
uint16_t u16At(std::span<const uint8_t> b, size_t offset)
{
	return static_cast<uint16_t>(u8At(b, offset) | (u8At(b, offset + 1) << 8));
}
// The halves are joined as unsigned because shifting a high half of 0x8000 or more would not fit a
// signed int. Four bytes of 0xFF come out as -1.
int32_t i32At(std::span<const uint8_t> b, size_t offset)
{
	return static_cast<int32_t>(static_cast<uint32_t>(u16At(b, offset)) |
	                            (static_cast<uint32_t>(u16At(b, offset + 2)) << 16));
}

using Range = std::pair<int, int>;

// Feature record indices (inclusive ranges) that are the objective of an alien building.
const std::map<UString, std::vector<Range>> &missionObjectiveFeatures()
{
	// The keys matter as well as the ranges: isAlienBuildingDirectory tests only for presence.
	// "40spawn" therefore stays listed with no objective features, and removing it would change
	// its spawn priorities and reinforcement grounds.
	static const std::map<UString, std::vector<Range>> table{
	    {"39incub", {{139, 146}}}, {"40spawn", {}},           {"41food", {{140, 140}}},
	    {"42megapd", {{204, 230}}}, {"43sleep", {{180, 181}, {183, 183}}}, {"44organ", {{137, 158}}},
	    {"45farm", {{180, 182}}},  {"46contrl", {{155, 158}}}, {"47maint", {{142, 145}}},
	    {"48gate", {{71, 71}, {73, 85}}}};
	return table;
}

bool inRanges(const std::vector<Range> &ranges, int i)
{
	return std::any_of(ranges.begin(), ranges.end(), [i](const Range &r) { return i >= r.first && i <= r.second; });
}

// Feature 25 of every alien craft burns by itself; no directory has smoking features.
bool autoConvertsToFire(const UString &dir, int i)
{
	static const std::set<UString> craft{"51ufo1", "52ufo2", "53ufo3", "54ufo4",
	                                     "55ufo5", "56ufo6", "57ufo7", "58ufo8"};
	return i == 25 && craft.count(dir) != 0;
}

} // namespace

std::optional<MapHeader> parseMapHeader(std::span<const uint8_t> b)
{
	if (b.size() < MapHeaderSize)
		return std::nullopt;
	MapHeader h;
	h.chunkSize = {i32At(b, 0), i32At(b, 4), i32At(b, 8)};
	h.maxBattleSize = {i32At(b, 12), i32At(b, 16), i32At(b, 20)};
	h.entranceSides = b[24];
	h.exitSides = b[25];
	h.entranceLevelMin = i32At(b, 26);
	h.entranceLevelMax = i32At(b, 30);
	h.exitLevelMin = i32At(b, 34);
	h.exitLevelMax = i32At(b, 38);
	// Both tables hold 15 rows of 64 bytes, of which 14 four-byte values (56 bytes) are read and
	// the last 8 bytes skipped. The first table ends at 42 + 15 * 64 = 1002, where the second
	// starts, and that one ends at 1962, the offset of the next field.
	for (size_t r = 0; r < 15; r++)
		for (size_t c = 0; c < 14; c++)
		{
			h.exitColumns[r][c] = i32At(b, 42 + 64 * r + 4 * c);
			h.exitRows[r][c] = i32At(b, 1002 + 64 * r + 4 * c);
		}
	h.destroyedGround = i32At(b, 1962);
	return h;
}

// Short input gives nullopt. The signed values are passed on without a range check, so zero or
// negative sizes can reach the caller; the tile functions below treat such an extent as empty.
std::optional<SectorDefinition> parseSectorDefinition(std::span<const uint8_t> b)
{
	if (b.size() < SectorDefinitionSize)
		return std::nullopt;
	return SectorDefinition{{i32At(b, 0), i32At(b, 4), i32At(b, 8)}, i32At(b, 12), i32At(b, 16)};
}

// The number is the last two characters of the file name once its final four (a dot and a
// three-letter extension) are dropped. A name shorter than four characters gives an empty number,
// which is logged but still used.
std::vector<SectorName> sectorNames(const UString &dir, const UString &fileName, int k)
{
	const UString stem = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : UString();
	UString number;
	if (stem.size() < 2)
	{
		LogInfo("Sector file \"{0}\" has a stem shorter than two characters: numbered \"{1}\"", fileName, stem);
		number = stem;
	}
	else
		number = stem.substr(stem.size() - 2);
	std::vector<SectorName> out;
	if (dir == "37base")
	{
		// In the base directory, file 0 expands to sixteen sectors, SEC00 to SEC15, which share
		// one number and differ in the variant 0 to 15. Later files continue the count, so k = 1
		// becomes SEC16. A variant of -1 marks a sector without corridor variants.
		if (k == 0)
			for (int a = 0; a < 16; a++)
				out.push_back({format("SEC{0:02}", a), format("{0}_{1:02}", dir, a), a, number});
		else
			out.push_back({format("SEC{0:02}", k + 15), format("{0}_{1:02}", dir, k + 15), -1, number});
	}
	else
		out.push_back({format("SEC{0}", number), format("{0}_{1}", dir, number), -1, number});
	return out;
}

// The result is ordered low y, high y, low x, high x, which is not the bit order: the bits are 1,
// 4, 8 and 2. For example, 5 = 1 + 4 gives true, true, false, false. wallBaseVariant relies on
// this order and walls the sides that are false.
std::optional<std::array<bool, 4>> baseCorridorSides(int a)
{
	if (a < 0 || a > 14)
		return std::nullopt;
	return std::array<bool, 4>{(a & 1) != 0, (a & 4) != 0, (a & 8) != 0, (a & 2) != 0};
}

bool isAlienBuildingDirectory(const UString &dir) { return missionObjectiveFeatures().count(dir) != 0; }

// For "41food", "FT_" and 140 the id is BATTLEMAPPART_41food_FT_140. Tile placements refer to
// parts by this text, so the parts must be stored under the same spelling.
UString partId(const UString &dir, const char *kindCode, int64_t n)
{
	return format("{0}{1}{2}{3}", "BATTLEMAPPART_", dir + "_", kindCode, n);
}

// Sets only the fields listed here; support and special roles come from the two functions below.
// Some flags need a byte of exactly 1, while floating, provides_support and independent_structure
// accept any nonzero value, so a byte of 2 is not treated alike.
void readPartRecordValues(BattleMapPartType &part, std::span<const uint8_t> r)
{
	part.constitution = u16At(r, 0);
	part.explosion_power = u16At(r, 2);
	part.explosion_depletion_rate = u16At(r, 4);
	part.fire_resist = u8At(r, 8);
	part.fire_burn_time = u8At(r, 9);
	part.block = {{DamageType::BlockType::Physical, u8At(r, 11)},
	              {DamageType::BlockType::Gas, u8At(r, 12)},
	              {DamageType::BlockType::Fire, u8At(r, 13)},
	              {DamageType::BlockType::Psionic, u8At(r, 14)}};
	part.size = u8At(r, 58);
	part.imageOffset = {23.0f, 34.0f};
	part.transparent = u8At(r, 66) == 1;
	// Stored one higher than the index, so a byte of 0 becomes -1 and 1 becomes index 0.
	part.sfxIndex = static_cast<int>(u8At(r, 67)) - 1;
	part.door = u8At(r, 68) == 1 && u8At(r, 69) == 1;
	part.floor = u8At(r, 71) == 1;
	part.gravlift = u8At(r, 72) == 1;
	part.movement_cost = u8At(r, 79);
	part.height = u8At(r, 81);
	part.floating = u8At(r, 82) != 0;
	part.provides_support = u8At(r, 83) != 0;
	part.independent_structure = u8At(r, 85) != 0;
}

// Codes with a meaning of their own are taken first; the rest split into a units digit for the
// direction and a tens digit for the supporting types. With 42, direction 2 is added, together
// with the part's own kind and Ground. A rejected code returns false and leaves the part
// unchanged.
bool applySupportCode(BattleMapPartType &part, BattleMapPartType::Type kind, int c)
{
	using T = BattleMapPartType::Type;
	switch (c)
	{
		case 0:
		case 32:
			return true;
		case 5:
			part.supportedByAbove = true;
			return true;
		case 7:
		case 20:
			part.vanillaSupportedById = c;
			return true;
		case 30:
			part.supportedByDirections.insert(MapDirection::East);
			return true;
		case 36:
			part.supportedByDirections.insert(MapDirection::North);
			part.supportedByDirections.insert(MapDirection::West);
			part.supportedByTypes.insert(T::LeftWall);
			part.supportedByTypes.insert(T::RightWall);
			part.supportedByTypes.insert(T::Feature);
			return true;
		default:
			break;
	}
	const int d = c % 10;
	const int g = c / 10;
	// Runs after the switch because 0, 5, 7, 20, 30, 32 and 36 would fail this test although they
	// are accepted.
	if (d < 1 || d > 4 || g == 3 || g > 5 || c < 0)
	{
		LogError("Unrecognized support by id {0}", c);
		return false;
	}
	// The digit is cast directly, so the numeric values 1 to 4 of MapDirection are part of the
	// format.
	part.supportedByDirections.insert(static_cast<MapDirection>(d));
	switch (g)
	{
		case 1:
			part.supportedByTypes.insert(T::Ground);
			break;
		case 2:
			part.supportedByTypes.insert(T::Feature);
			break;
		case 4:
			part.supportedByTypes.insert(kind);
			if (kind != T::Ground)
				part.supportedByTypes.insert(T::Ground);
			break;
		case 5:
			part.supportedByTypes.insert(T::Ground);
			part.supportedByTypes.insert(T::Feature);
			break;
		default:
			break;
	}
	return true;
}

void applySpecialRoles(BattleMapPartType &part, BattleMapPartType::Type kind, const UString &dir, int i, int n)
{
	using T = BattleMapPartType::Type;
	// The last four ground records are exits: with n = 100, those at 96 to 99. With fewer than
	// four records there are none. An exit keeps whatever autoConvert it had.
	if (kind == T::Ground && n >= 4 && i >= n - 4)
		part.exit = true;
	else
	{
		part.autoConvert = BattleMapPartType::AutoConvert::None;
		if (kind == T::Feature)
		{
			if (autoConvertsToFire(dir, i))
				part.autoConvert = BattleMapPartType::AutoConvert::Fire;
			auto it = missionObjectiveFeatures().find(dir);
			if (it != missionObjectiveFeatures().end() && inRanges(it->second, i))
				part.missionObjective = true;
		}
	}
	// Tested separately from the branch above, so one ground can be both an exit and a
	// reinforcement spawner.
	if (kind == T::Ground && isAlienBuildingDirectory(dir) && i >= 208 && i <= 215)
		part.reinforcementSpawner = true;
}

// A single set voxel on the probe is enough. Ground is probed up the centre column through heights
// 0 to 19. Walls are probed at height 10 along one centre line, right walls along y and left walls
// along x, and a feature along both.
bool probeBlocksLOS(const VoxelMap &los, BattleMapPartType::Type kind)
{
	using T = BattleMapPartType::Type;
	if (kind == T::Ground)
	{
		for (int z = 0; z < 20; z++)
			if (los.getBit({12, 12, z}))
				return true;
		return false;
	}
	for (int j = 0; j < 24; j++)
	{
		if ((kind == T::RightWall || kind == T::Feature) && los.getBit({12, j, 10}))
			return true;
		if ((kind == T::LeftWall || kind == T::Feature) && los.getBit({j, 12, 10}))
			return true;
	}
	return false;
}

BattleMapSector::LineOfSightBlock losBlockFromRecord(std::span<const uint8_t> r, const UString &dir)
{
	BattleMapSector::LineOfSightBlock block;
	const int x1 = u16At(r, 2), y1 = u16At(r, 4), z1 = u16At(r, 6);
	const int x2 = u16At(r, 8), y2 = u16At(r, 10), z2 = u16At(r, 12);
	// The two corners may come in either order, and the end is exclusive. Corners 5 and 3 on one
	// axis give start 3 and end 6.
	block.start = {std::min(x1, x2), std::min(y1, y2), std::min(z1, z2)};
	block.end = {std::max(x1, x2) + 1, std::max(y1, y2) + 1, std::max(z1, z2) + 1};
	block.ai_patrol_priority = u8At(r, 130);
	block.ai_target_priority = u8At(r, 131);
	const int t = u8At(r, 132);
	int p = u8At(r, 133);
	// In alien buildings a type 0 block with no priority is raised to 1, so it gets past the early
	// return below and can still be used for spawning.
	if (p == 0 && t == 0 && isAlienBuildingDirectory(dir))
		p = 1;
	block.spawn_priority = p;
	if (p == 0)
		return block;
	// Large units also need the block to span more than one level.
	block.spawn_large_units = u8At(r, 134) == 1 && z1 != z2;
	block.spawn_walking_units = u8At(r, 135) == 1;
	if (dir == "37base")
	{
		// The base reads the types differently: 0 is the enemy at a fixed priority of 2, and 2 is
		// the player unless the priority is 4, which means civilians. Other types lose their
		// priority.
		if (t == 0)
		{
			block.spawn_type = SpawnType::Enemy;
			block.spawn_priority = 2;
		}
		else if (t == 2)
			block.spawn_type = p == 4 ? SpawnType::Civilian : SpawnType::Player;
		else
			block.spawn_priority = 0;
		return block;
	}
	if (t == 0)
		block.spawn_type = SpawnType::Player;
	else if (t == 1)
	{
		block.spawn_type = SpawnType::Enemy;
		if (dir == "41food")
			block.also_allow_civilians = true;
	}
	else if (t == 2)
	{
		block.spawn_type = SpawnType::Civilian;
		if (dir == "40spawn" && (p == 4 || p == 1))
			block.spawn_priority = 0;
	}
	else
		block.spawn_priority = 0;
	return block;
}

// Code 0 marks an unused record, and 1 to 3 become priorities 0 to 2. A higher code stops the
// reading with false, but locations stored before it remain. Of two records at one position the
// later wins, and a partial last record is ignored.
bool readLootRecords(BattleMapSectorTiles &tiles, std::span<const uint8_t> sob, const UString &numberText)
{
	for (size_t r = 0; r + LootRecordSize <= sob.size(); r += LootRecordSize)
	{
		const auto l = sob.subspan(r, LootRecordSize);
		const int code = u16At(l, 6);
		if (code == 0)
			continue;
		if (code > 3)
		{
			LogError("Encountered invalid loot priority in {0} for sector {1}", r / LootRecordSize, numberText);
			return false;
		}
		tiles.loot_locations[{u16At(l, 0), u16At(l, 2), u16At(l, 4)}] = static_cast<Organisation::LootPriority>(code - 1);
	}
	return true;
}

bool readSectorTileRecords(const GameState &state, BattleMapSectorTiles &tiles, std::span<const uint8_t> smp,
                           Vec3<int64_t> extent, const UString &dir, const UString &numberText, const UString &path)
{
	if (extent.x <= 0 || extent.y <= 0 || extent.z <= 0)
		return true;
	for (int64_t z = 0; z < extent.z; z++)
		for (int64_t y = 0; y < extent.y; y++)
			for (int64_t x = 0; x < extent.x; x++)
			{
				// Records run along x first, then y, then z. In a 10 by 10 sector, tile 3,2,1 is
				// record 3 + 10 * (2 + 10 * 1) = 123.
				const uint64_t index = static_cast<uint64_t>(x + extent.x * (y + extent.y * z));
				// Dividing counts whole records only, so a cut-off last record is reported as a
				// failure. Tiles placed before it stay in the maps.
				if (index >= smp.size() / TileRecordSize)
				{
					LogError("Failed to read entry {0},{1},{2} in \"{3}\"", x, y, z, path);
					return false;
				}
				const uint8_t *t = smp.data() + index * TileRecordSize;
				const Vec3<int> pos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
				if (t[0])
					tiles.initial_grounds[pos] = {&state, partId(dir, "GD_", t[0])};
				if (t[1])
					tiles.initial_left_walls[pos] = {&state, partId(dir, "LW_", t[1])};
				if (t[2])
					tiles.initial_right_walls[pos] = {&state, partId(dir, "RW_", t[2])};
				if (!t[3])
					continue;
				// These feature numbers stand for gun emplacements and become guardian positions
				// chosen by sector number, never features. In any other sector the emplacement is
				// logged and dropped, and reading goes on.
				if (dir == "37base" && t[3] >= 230 && t[3] <= 237)
				{
					if (numberText == "23")
						tiles.guardianLocations[{&state, "AGENTTYPE_ORDAXIS_BASE_TURRET_LASER"}].push_back(pos);
					else if (numberText == "24")
						tiles.guardianLocations[{&state, "AGENTTYPE_ORDAXIS_BASE_TURRET_DISRUPTOR"}].push_back(pos);
					else
						LogError("Encountered gun emplacement {0} in sector {1}", t[3], numberText);
					continue;
				}
				tiles.initial_features[pos] = {&state, partId(dir, "FT_", t[3])};
			}
	return true;
}

// The caller passes the same held total for the sectors of one directory, calling once per sector,
// since each admitted call adds to it. An empty extent is admitted at no cost.
bool admitSectorTiles(Vec3<int64_t> extent, int64_t &held, const UString &dir, const UString &numberText)
{
	if (extent.x <= 0 || extent.y <= 0 || extent.z <= 0)
		return true;
	// Each factor is below 2^31 times a chunk size below 2^31: compare step by step.
	const auto limit = static_cast<unsigned __int128>(MaxSectorTiles);
	const unsigned __int128 tiles = static_cast<unsigned __int128>(extent.x) * static_cast<unsigned __int128>(extent.y) *
	                                static_cast<unsigned __int128>(extent.z);
	if (tiles > limit)
	{
		LogError("Sector {0} of {1} spans {2}x{3}x{4} tiles, more than the {5} a sector may hold", numberText, dir,
		         extent.x, extent.y, extent.z, MaxSectorTiles);
		return false;
	}
	const int64_t count = static_cast<int64_t>(tiles);
	if (held + count > MaxMapDirectoryTiles)
	{
		LogError("Sector {0} takes the sectors of {1} past the {2} tiles a map may hold", numberText, dir,
		         MaxMapDirectoryTiles);
		return false;
	}
	// Added only on admission, so a refused sector does not use up room for the ones after it.
	held += count;
	return true;
}

bool readInFull(size_t bytesRead, uint64_t fileSize, size_t recordSize, const UString &path)
{
	if (bytesRead >= fileSize)
		return true;
	// Names the first incomplete record: 100 bytes read of 36-byte records gives entry 2. The max
	// keeps a record size of 0 from dividing by zero.
	LogError("Failed to read entry {0} in \"{1}\"", bytesRead / std::max<size_t>(recordSize, 1), path);
	return false;
}

// Closes each side the variant leaves without a corridor. Variants outside 0 to 14 and sectors of
// two levels or fewer are left alone.
void wallBaseVariant(BattleMapSectorTiles &tiles, int a, Vec3<int64_t> extent)
{
	const auto sides = baseCorridorSides(a);
	if (!sides || extent.x <= 0 || extent.y <= 0 || extent.z <= 2)
		return;
	const int64_t W = extent.x, L = extent.y, H = extent.z;
	auto wallUp = [&](int64_t x, int64_t y) {
		for (int64_t z = 2; z < H; z++)
		{
			const Vec3<int> pos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
			tiles.initial_left_walls.erase(pos);
			tiles.initial_right_walls.erase(pos);
			tiles.initial_grounds.erase(pos);
			// Levels 0 and 1 are never changed. The feature on level 0 is copied to each level
			// from 2 upwards, and where there is none the upper features are removed. Corner
			// columns can be visited twice with the same result, because the source level stays as
			// it was.
			auto below = tiles.initial_features.find({pos.x, pos.y, 0});
			if (below == tiles.initial_features.end())
				tiles.initial_features.erase(pos);
			else
				tiles.initial_features[pos] = below->second;
		}
	};
	for (int flag = 0; flag < 4; flag++)
	{
		if ((*sides)[flag])
			continue;
		for (int64_t x = 0; x < W; x++)
			for (int64_t y = 0; y < L; y++)
			{
				// The low sides are two tiles deep and the high sides one.
				const bool onSide = flag == 0   ? (y == 0 || y == 1)
				                    : flag == 1 ? y == L - 1
				                    : flag == 2 ? (x == 0 || x == 1)
				                                : x == W - 1;
				if (onSide)
					wallUp(x, y);
			}
	}
}

} // namespace Vantorel::BattleMapRecords
