// Battle map records from random bytes: map part records with their support codes and roles,
// a map header and a sector definition, line-of-sight blocks, loot records and tile records,
// and unit animation tables built into a pack.
#include "framework/voxel.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battlemapsector.h"
#include "game/state/gamestate.h"
#include "support/fuzzing.h"
#include "tools/extractors/animation_tables.h"
#include "tools/extractors/battle_map_records.h"
#include <vector>

using namespace Vantorel;
using namespace Vantorel::BattleMapRecords;
using Vantorel::TestSupport::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	static GameState state;
	auto parts = TestSupport::splitFuzzParts(data, size, 9);
	static const char *dirs[] = {"08port", "37base", "40spawn", "41food", "45farm", "53ufo3"};
	const UString dir = dirs[parts[0].empty() ? 0 : parts[0][0] % 6];

	// Part records of each kind.
	const auto records = parts[1];
	const int n = static_cast<int>(records.size() / PartRecordSize);
	for (int i = 0; i < n; i++)
	{
		const auto r = records.subspan(static_cast<size_t>(i) * PartRecordSize, PartRecordSize);
		const auto kind = static_cast<BattleMapPartType::Type>(i % 4);
		BattleMapPartType part;
		readPartRecordValues(part, r);
		if (applySupportCode(part, kind, r[84]))
			applySpecialRoles(part, kind, dir, i, n);
		VoxelMap los({24, 24, 20});
		auto slice = std::make_shared<VoxelSlice>(Vec2<int>{24, 24});
		slice->setBit({r[15] % 24, r[16] % 24}, true);
		los.setSlice(r[17] % 20, slice);
		(void)probeBlocksLOS(los, kind);
	}

	// A header (chunk size) and a sector definition give the tile extent of the tile records.
	const auto header = parseMapHeader(parts[2]);
	const auto definition = parseSectorDefinition(parts[2]);
	BattleMapSectorTiles tiles;
	const auto sls = parts[3];
	for (size_t r = 0; r + LosBlockRecordSize <= sls.size(); r += LosBlockRecordSize)
		(void)losBlockFromRecord(sls.subspan(r, LosBlockRecordSize), dir);
	(void)readLootRecords(tiles, parts[4], "01");
	if (definition)
	{
		const Vec3<int> chunk = header ? header->chunkSize : Vec3<int>{1, 1, 1};
		const Vec3<int64_t> extent{int64_t{definition->size.x} * chunk.x, int64_t{definition->size.y} * chunk.y,
		                           int64_t{definition->size.z} * chunk.z};
		// The tile records repeat to fill the extent, so extents far beyond one part's 65535
		// bytes are read in full; the extent is admitted first, as the extractor does.
		int64_t held = 0;
		if (admitSectorTiles(extent, held, dir, "23"))
		{
			std::vector<uint8_t> smp(parts[5].begin(), parts[5].end());
			if (!smp.empty() && held > 0)
			{
				const size_t wanted = static_cast<size_t>(held) * TileRecordSize;
				smp.reserve(wanted);
				while (smp.size() < wanted)
					smp.push_back(smp[smp.size() - parts[5].size()]);
			}
			if (readSectorTileRecords(state, tiles, smp, extent, dir, "23", "fuzz.smp") && dir == "37base")
				wallBaseVariant(tiles, definition->occurrenceMin & 15, extent);
			fuzzCheck(tiles.initial_grounds.size() <= static_cast<size_t>(MaxSectorTiles),
			          "more grounds than a sector may span");
		}
	}
	for (const auto &name : sectorNames(dir, UString(parts[0].begin(), parts[0].end()) + ".sdt", n))
		(void)name;

	AnimationTables::Tables tables{AnimationTables::parseAD(parts[6]), AnimationTables::parseUA(parts[7]),
	                               AnimationTables::parseUF(parts[8])};
	static const char *packs[] = {"unit", "civ", "hypr", "spitr", "psi", "mega", "multi", "bsk"};
	BattleUnitAnimationPack pack;
	AnimationTables::buildAnimationPack(pack, packs[parts[0].size() > 1 ? parts[0][1] % 8 : 0], tables);
	return 0;
}
