// Battle map generation from random rules and sector files: a map's designed size, chunk size and
// sectors (sizes of 0 or below, small ones, ones at the largest grid's side, past any grid or
// map and at the ends of the int range, occurrence bounds reversed, huge counts) arranged at a
// fuzzed size step, the placed grid checked; a fuzzed sector document loaded and filled into a
// battle with its doors and visibility tables; the block search over the battle's blocks; a
// base's layout from fuzzed corridors and facilities (sizes and places at the ends of the int
// range, outside the grid, unfinished, of unknown types or sectors).
#include "game/state/battle/battle.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "support/fuzzing.h"
#include <filesystem>
#include <fstream>
#include <span>
#include <unistd.h>

using namespace Vantorel;

namespace
{

// Resolves the data paths ("maps/…") into a scratch directory of this process.
class ScratchHost : public GameHost
{
  public:
	ScratchHost()
	    : root(std::filesystem::temp_directory_path() / ("vantorel-battlemap-fuzz-" + std::to_string(getpid())))
	{
		std::filesystem::create_directories(root / "maps" / "SECTOR");
	}
	~ScratchHost() override
	{
		std::error_code ignored;
		std::filesystem::remove_all(root, ignored);
	}
	void queueEvent(std::unique_ptr<GameEvent>) override {}
	void playSample(const std::shared_ptr<Sample> &, Vec3<float>, float) override {}
	UString resolvePath(const UString &path) const override { return (root / path).string(); }
	std::filesystem::path root;
};

int small(TestSupport::FuzzReader &r) { return static_cast<int>(static_cast<int8_t>(r.byte())) % 12; }

// One byte as a size axis: below 0xF0 a small value (-11 … 11, then % m), else one of the values
// at a limit: about the largest grid's side (64), the most cells a grid has, past what a map's
// tiles or an int product hold, and the ends of the int range.
int axis(TestSupport::FuzzReader &r, int m)
{
	static constexpr int wide[16] = {63,      64,      65,      100,     4096,       4097,       1 << 16,    1 << 20,
	                                 1 << 23, 1 << 30, 3 << 29, 1 << 12, 0x7ffffffe, 0x7fffffff, -0x7fffffff, -(1 << 30)};
	const uint8_t b = r.byte();
	if (b < 0xF0)
		return static_cast<int>(static_cast<int8_t>(b)) % 12 % m;
	return wide[b - 0xF0];
}

// One byte as a base facility's size or grid place: below 0xF0 a small value (-9 … 9), else one
// at a limit: about the 8 × 8 grid's edges, far past it and the ends of the int range.
int basePlace(TestSupport::FuzzReader &r)
{
	static constexpr int limits[16] = {-1,         0,          7,           8,           9,      16,
	                                   1 << 16,    1 << 24,    1 << 30,     0x7ffffffe,  0x7fffffff,
	                                   -(1 << 30), -0x7fffffff, -0x7fffffff - 1, 4, 65};
	const uint8_t b = r.byte();
	if (b < 0xF0)
		return static_cast<int>(static_cast<int8_t>(b)) % 10;
	return limits[b - 0xF0];
}

// The base layout of the map's sectors from the third part: corridor rows (a byte a row), then up
// to seven facilities, each a type (size, sector) or none, a place and whether it is finished.
void layOutBase(GameState &state, const BattleMap &map, std::span<const uint8_t> part)
{
	TestSupport::FuzzReader r(part.data(), part.size());
	auto base = std::make_shared<Base>();
	base->corridors.assign(8, std::vector<bool>(8, false));
	for (int y = 0; y < 8; y++)
	{
		const uint8_t row = r.byte();
		for (int x = 0; x < 8; x++)
			base->corridors[x][y] = (row >> x) & 1;
	}
	const StateRef<Building> building(&state, UString{"BUILDING_BASE"});
	base->building = building;
	const int facilities = r.below(8);
	for (int i = 0; i < facilities; i++)
	{
		const UString typeId = "FACILITYTYPE_" + std::to_string(i);
		const uint8_t kind = r.byte();
		if (kind % 4 != 0)
		{
			auto type = std::make_shared<FacilityType>();
			type->size = basePlace(r);
			type->sector = kind % 4 == 3 ? basePlace(r) : r.below(40);
			state.facility_types[typeId] = type;
		}
		auto facility = std::make_shared<Facility>(StateRef<FacilityType>(&state, typeId));
		facility->pos = {basePlace(r), basePlace(r)};
		facility->buildTime = r.byte() & 1 ? 0 : 3;
		base->facilities.push_back(facility);
	}
	state.player_bases["BASE_FUZZ"] = base;
	BattleMap::SectorGrid grid;
	Vec3<int> size{0, 0, 0};
	if (map.generateBase(grid, size, state, building))
		TestSupport::fuzzCheck(grid.size() == 64 && size == (Vec3<int>{8, 8, 1}), "a base layout of 8 × 8 cells");
	(void)BattleMap::getCorridorSectorID(*base, {basePlace(r), basePlace(r)});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	static ScratchHost host;
	auto parts = TestSupport::splitFuzzParts(data, size, 3);
	TestSupport::FuzzReader r(parts[0].data(), parts[0].size());
	GameState state;
	state.host = &host;
	state.rng.seed(r.byte());

	BattleMap map;
	map.id = "BATTLEMAP_FUZZ";
	map.max_battle_size = {axis(r, 12), axis(r, 12), axis(r, 4)};
	map.chunk_size = {axis(r, 6), axis(r, 6), axis(r, 3)};
	const int sectors = r.below(6) + 1;
	for (int i = 0; i < sectors; i++)
	{
		auto s = std::make_shared<BattleMapSector>();
		s->size = {axis(r, 4), axis(r, 4), axis(r, 3)};
		s->occurrence_min = small(r);
		s->occurrence_max = r.byte() == 255 ? 1 << 30 : small(r);
		s->sectorTilesName = i == 0 ? "SECTOR" : (r.byte() & 1 ? "../SECTOR" : "MISSING");
		map.sectors["SEC_" + std::to_string(i)] = s;
	}
	layOutBase(state, map, parts[2]);
	BattleMap::SectorGrid grid;
	Vec3<int> gridSize{0, 0, 0};
	const auto genSize = static_cast<BattleMap::GenerationSize>(r.below(4));
	if (map.generateMap(grid, gridSize, state, genSize))
	{
		TestSupport::fuzzCheck(BattleMap::isSectorMapFull(grid, gridSize), "a generated grid is full");
		TestSupport::fuzzCheck(static_cast<int64_t>(grid.size()) <= BattleMap::maxGridCells, "grid within its cap");
	}
	else
	{
		gridSize = {r.below(3) + 1, r.below(3) + 1, 1};
		grid.assign(static_cast<size_t>(gridSize.x * gridSize.y), map.sectors.begin()->second);
	}

	// The first sector's tiles come from the fuzzed document.
	{
		std::ofstream out(host.root / "maps" / "SECTOR" / "mapsector.xml", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(parts[1].data()), static_cast<std::streamsize>(parts[1].size()));
	}
	BattleMap::DoorCandidates doors;
	bool civilians = false;
	std::list<StateRef<Agent>> agents;
	auto battle = map.fillMap(doors, civilians, grid, gridSize, state, {}, {}, agents, Battle::MissionType::RaidAliens,
	                          {}, {}, {});
	if (battle)
	{
		TestSupport::fuzzCheck(battle->size.x >= 0 && battle->size.y >= 0 && battle->size.z >= 0, "battle size");
		for (const auto &part : battle->map_parts)
			TestSupport::fuzzCheck(part->position.x >= 0 && part->position.x < battle->size.x &&
			                           part->position.y >= 0 && part->position.y < battle->size.y &&
			                           part->position.z >= 0 && part->position.z < battle->size.z,
			                       "every part inside the battle");
		BattleMap::linkDoors(battle, doors, state);
		battle->participants = {state.getPlayer()};
		BattleMap::initVisibility(battle);
		battle->buildLosBlockTable();
		const int n = static_cast<int>(battle->losBlocks.size());
		// The block search over a few hundred blocks reaches all it does; filling the link costs
		// of thousands (millions of pairs per unit kind) would only cost the input seconds.
		constexpr int searchedBlocks = 256;
		for (auto &[kind, available] : battle->blockAvailable)
			available.assign(static_cast<size_t>(n), true);
		if (n <= searchedBlocks)
			for (auto &[kind, costs] : battle->linkCost)
				for (size_t i = 0; i < costs.size(); i++)
					costs[i] = battle->linkAvailable[i] ? 4 : -1;
		if (n > 0 && n <= searchedBlocks)
			(void)battle->findLosBlockPath(r.below(n), r.below(n), BattleUnitType::SmallWalker, small(r) * 10);
		(void)battle->getLosBlockID(small(r), small(r), small(r));
		battle->markLosBlockChanged({small(r), small(r), small(r)});
	}
	map.unloadSectorTiles();
	return 0;
}
