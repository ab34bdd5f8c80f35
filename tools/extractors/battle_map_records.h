#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The classic battle map files as bytes: the map header, the sector names a sector definition
// file gives, the 86-byte part records, the line-of-sight and loot records and the tile records
// of a sector. Pure functions over bytes, so the file operations stay thin and the decoders can
// be fed any input.
namespace Vantorel
{

class GameState;
class VoxelMap;

namespace BattleMapRecords
{

// Sizes of the records and the most a single map file may hold before it is refused.
inline constexpr size_t MapHeaderSize = 1966;
inline constexpr size_t RubbleSize = 15;
inline constexpr size_t SectorDefinitionSize = 20;
inline constexpr size_t PartRecordSize = 86;
inline constexpr size_t LosBlockRecordSize = 136;
inline constexpr size_t LootRecordSize = 8;
inline constexpr size_t TileRecordSize = 4;
inline constexpr uint64_t MaxMapFileSize = 64u * 1024u * 1024u;
// The most tiles one sector may span, and the most the sectors of one map directory may span
// together: each tile can hold four map entries, so the file cap alone does not bound memory.
inline constexpr int64_t MaxSectorTiles = int64_t{1} << 18;
inline constexpr int64_t MaxMapDirectoryTiles = int64_t{1} << 20;

struct MapHeader
{
	Vec3<int> chunkSize{0, 0, 0};
	Vec3<int> maxBattleSize{0, 0, 0};
	uint8_t entranceSides = 0;
	uint8_t exitSides = 0;
	int entranceLevelMin = 0, entranceLevelMax = 0, exitLevelMin = 0, exitLevelMax = 0;
	// 15 rows of the 14 read values; -1 is none.
	std::array<std::array<int32_t, 14>, 15> exitColumns{};
	std::array<std::array<int32_t, 14>, 15> exitRows{};
	int32_t destroyedGround = 0;
};

// The header from the first 1966 bytes; empty when fewer are given.
std::optional<MapHeader> parseMapHeader(std::span<const uint8_t> bytes);

struct SectorDefinition
{
	Vec3<int> size{0, 0, 0};
	int occurrenceMin = 0, occurrenceMax = 0;
};
// The definition from the first 20 bytes; empty when fewer are given.
std::optional<SectorDefinition> parseSectorDefinition(std::span<const uint8_t> bytes);

// One sector a definition file yields: its key in the map, its tiles name and, for the base's
// first file, the corridor variant (-1 otherwise).
struct SectorName
{
	UString key;
	UString tilesName;
	int variant = -1;
	// The two characters that number the sector ("07").
	UString numberText;
};
// The sectors of definition file `fileName` (ending in ".sdt") at listing position k of
// directory `dir`. A stem shorter than two characters is used whole as the number (logged).
std::vector<SectorName> sectorNames(const UString &dir, const UString &fileName, int k);

// The open-side flags of base corridor variant a (0..14); variant 15 and others have none.
std::optional<std::array<bool, 4>> baseCorridorSides(int a);

// True for the ten alien building directories ("39incub" to "48gate").
bool isAlienBuildingDirectory(const UString &dir);

// Sets the numeric and flag members of a part from its record (86 bytes; fewer read as zero):
// everything but the images, the voxel maps, the references, the support rules and the roles.
void readPartRecordValues(BattleMapPartType &part, std::span<const uint8_t> record);

// Applies support code c to a part of kind `kind`; false (logged "Unrecognized support by id")
// when the code is not one the game knows, in which case the part is to be dropped.
bool applySupportCode(BattleMapPartType &part, BattleMapPartType::Type kind, int code);

// The special roles of record i of kind `kind` in directory `dir`, of a kind with n records:
// exit grounds, auto-convert, mission objectives and reinforcement spawners.
void applySpecialRoles(BattleMapPartType &part, BattleMapPartType::Type kind, const UString &dir, int i, int n);

// Whether a part of that kind blocks sight: any probe voxel of its line-of-sight map is set
// (ground: the centre column; walls: a line across at mid height; features: both lines).
bool probeBlocksLOS(const VoxelMap &los, BattleMapPartType::Type kind);

// A line-of-sight block from one 136-byte record of directory `dir`'s sector file.
BattleMapSector::LineOfSightBlock losBlockFromRecord(std::span<const uint8_t> record, const UString &dir);

// The loot positions of a sector's .sob bytes (8-byte records; a partial last record is not
// read): code 0 adds nothing, 1..3 set priority A..C (a later record replaces an earlier one).
// False (logged "Encountered invalid loot priority") at the first other code.
bool readLootRecords(BattleMapSectorTiles &tiles, std::span<const uint8_t> sob, const UString &numberText);

// The tile content of a sector from its .smp bytes for an extent of W x L x H tiles, into
// tiles. Counts are computed in 64 bits; a non-positive extent reads no tiles. Returns false
// (logged with path) at the first tile the bytes do not hold. Feature values 230..237 of
// "37base" are gun emplacements: turret positions in sectors "23" and "24", else logged.
bool readSectorTileRecords(const GameState &state, BattleMapSectorTiles &tiles, std::span<const uint8_t> smp,
                           Vec3<int64_t> extent, const UString &dir, const UString &numberText,
                           const UString &path);

// Walls up the closed sides of base variant a (0..14) for levels 2 and up; a closed cell whose
// level-0 cell has no feature gets no feature entry.
void wallBaseVariant(BattleMapSectorTiles &tiles, int a, Vec3<int64_t> extent);

// The identifier of part index n of a kind: "BATTLEMAPPART_" + dir + "_" + kindCode + n.
UString partId(const UString &dir, const char *kindCode, int64_t n);

// Whether a sector of the extent may be read after `held` tiles of its directory: an extent
// above MaxSectorTiles, or one that takes the directory past MaxMapDirectoryTiles, logs an Error
// and gives false. An admitted extent is added to `held`; an empty extent is always admitted.
bool admitSectorTiles(Vec3<int64_t> extent, int64_t &held, const UString &dir, const UString &numberText);

// Whether a file of records was read in full: fewer bytes than the file holds log the Error
// "Failed to read entry {0} in \"{1}\"" with the number of the first record cut short.
bool readInFull(size_t bytesRead, uint64_t fileSize, size_t recordSize, const UString &path);

} // namespace BattleMapRecords
} // namespace Vantorel
