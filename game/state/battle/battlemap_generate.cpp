#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <map>

namespace Vantorel
{

namespace
{

int64_t cellCount(const Vec3<int> &size)
{
	if (size.x <= 0 || size.y <= 0 || size.z <= 0)
		return 0;
	return static_cast<int64_t>(size.x) * size.y * size.z;
}

size_t cellIndex(const Vec3<int> &size, int x, int y, int z)
{
	return static_cast<size_t>(x) + static_cast<size_t>(size.x) * (static_cast<size_t>(y) + static_cast<size_t>(size.y) * z);
}

// A sector's size with no axis below 0 (a sector of size 0 on an axis fits nowhere).
bool usable(const BattleMapSector &sector)
{
	return sector.size.x > 0 && sector.size.y > 0 && sector.size.z > 0 && sector.occurrence_min >= 0 &&
	       sector.occurrence_max >= sector.occurrence_min;
}

// Whether any placed sector overlaps the box [origin, origin + extent).
bool boxOverlaps(const BattleMap::SectorGrid &grid, const Vec3<int> &size, Vec3<int> origin, Vec3<int> extent)
{
	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
			{
				const auto &s = grid[cellIndex(size, x, y, z)];
				if (!s)
					continue;
				if (x < origin.x + extent.x && origin.x < x + s->size.x && y < origin.y + extent.y &&
				    origin.y < y + s->size.y && z < origin.z + extent.z && origin.z < z + s->size.z)
					return true;
			}
	return false;
}

bool randomBit(GameState &state) { return randomBelow(state.rng, 2) == 1; }

} // namespace

bool BattleMap::isCellOccupied(const SectorGrid &sec_map, const Vec3<int> &size, int x, int y, int z)
{
	if (static_cast<int64_t>(sec_map.size()) < cellCount(size))
		return false;
	return boxOverlaps(sec_map, size, {x, y, z}, {1, 1, 1});
}

bool BattleMap::isSectorMapFull(const SectorGrid &sec_map, const Vec3<int> &size)
{
	const int64_t cells = cellCount(size);
	if (cells == 0 || static_cast<int64_t>(sec_map.size()) < cells)
		return false;
	std::vector<bool> covered(static_cast<size_t>(cells), false);
	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
			{
				const auto &s = sec_map[cellIndex(size, x, y, z)];
				if (!s)
					continue;
				for (int k = z; k < std::min(size.z, z + s->size.z); k++)
					for (int j = y; j < std::min(size.y, y + s->size.y); j++)
						for (int i = x; i < std::min(size.x, x + s->size.x); i++)
							covered[cellIndex(size, i, j, k)] = true;
			}
	return std::all_of(covered.begin(), covered.end(), [](bool b) { return b; });
}

bool BattleMap::placeSector(GameState &state, SectorGrid &sec_map, const Vec3<int> &size,
                            const sp<BattleMapSector> &sector, bool allowShifting, bool invertX, bool invertY)
{
	if (!sector || !usable(*sector) || static_cast<int64_t>(sec_map.size()) < cellCount(size) || cellCount(size) == 0)
		return false;
	const Vec3<int> extent = sector->size;
	while (true)
	{
		std::vector<Vec3<int>> free;
		for (int x = 0; x <= size.x - extent.x; x++)
			for (int y = 0; y <= size.y - extent.y; y++)
				for (int z = 0; z <= size.z - extent.z; z++)
					if (!boxOverlaps(sec_map, size, {x, y, z}, extent))
						free.push_back({x, y, z});
		if (!free.empty())
		{
			const Vec3<int> at = pickRandom(state.rng, free);
			sec_map[cellIndex(size, at.x, at.y, at.z)] = sector;
			return true;
		}
		if (!allowShifting)
			return false;
		// Shift every placed sector one cell towards the corner the inversions choose.
		bool moved = false;
		const int dx = invertX ? -1 : 1;
		const int dy = invertY ? -1 : 1;
		// Every cell is visited (a sector in the first row, column or level may still move along
		// the other axes).
		for (int x = 0; x < size.x; x++)
			for (int y = 0; y < size.y; y++)
				for (int z = 0; z < size.z; z++)
				{
					const int cx = invertX ? size.x - 1 - x : x;
					const int cy = invertY ? size.y - 1 - y : y;
					auto &cell = sec_map[cellIndex(size, cx, cy, z)];
					if (!cell)
						continue;
					const sp<BattleMapSector> s = cell;
					// The sector moves only into a box that lies in the grid and overlaps no other.
					auto fits = [&](Vec3<int> origin) {
						return origin.x >= 0 && origin.y >= 0 && origin.z >= 0 && origin.x + s->size.x <= size.x &&
						       origin.y + s->size.y <= size.y && origin.z + s->size.z <= size.z &&
						       !boxOverlaps(sec_map, size, origin, s->size);
					};
					Vec3<int> to{cx, cy, z};
					// Tested with the sector taken off, so that it does not block its own move.
					cell.reset();
					if (fits({cx - dx, cy, z}))
						to.x = cx - dx;
					else if (fits({cx, cy - dy, z}))
						to.y = cy - dy;
					else if (fits({cx, cy, z - 1}))
						to.z = z - 1;
					sec_map[cellIndex(size, to.x, to.y, to.z)] = s;
					moved = moved || to != Vec3<int>{cx, cy, z};
				}
		if (!moved)
			return false;
	}
}

bool BattleMap::generateMap(SectorGrid &sec_map, Vec3<int> &size, GameState &state, GenerationSize genSize) const
{
	const int step = static_cast<int>(genSize) - 1;
	// Sectors numbered in identifier order; the ones that can never be placed are left out.
	std::vector<sp<BattleMapSector>> numbered{nullptr};
	for (const auto &[id, sector] : sectors)
	{
		if (!sector)
			continue;
		if (!usable(*sector))
		{
			LogError("Sector \"{0}\" of map {1} has size {2} and occurrences {3} to {4}: left out", id, this->id,
			         sector->size, sector->occurrence_min, sector->occurrence_max);
			continue;
		}
		numbered.push_back(sector);
	}
	const int n = static_cast<int>(numbered.size()) - 1;
	bool stacking;
	bool shortage;
	if (max_battle_size.z < 2 || randomBit(state))
	{
		stacking = false;
		int64_t needed = 0;
		for (int k = 1; k <= n; k++)
			needed += static_cast<int64_t>(numbered[k]->occurrence_min) * numbered[k]->size.x * numbered[k]->size.y *
			          numbered[k]->size.z;
		shortage = cellCount(max_battle_size) - needed < 0;
	}
	else
	{
		stacking = true;
		shortage = true;
	}
	int hMax = 0;
	int64_t vMax = 0;
	for (int k = 1; k <= n; k++)
	{
		hMax = std::max(hMax, numbered[k]->size.z);
		vMax = std::max(vMax, cellCount(numbered[k]->size));
	}
	Vec3<int> designed = max_battle_size;
	if (!stacking && std::any_of(numbered.begin() + 1, numbered.end(), [](const auto &s) { return s->size.z == 1; }))
		designed.z = 1;
	if (step < 0)
	{
		if (designed.x >= designed.y)
			designed.x -= 1;
		else
			designed.y -= 1;
	}
	else if (step > 0)
	{
		if (randomBit(state))
			designed.y += step;
		else
			designed.x += step;
	}
	designed.x = std::max(designed.x, 1);
	designed.y = std::max(designed.y, 1);
	if (designed.z < 1 || cellCount(designed) > maxGridCells)
	{
		LogError("Map {0} asks for a grid of {1} cells: refused", id, designed);
		return false;
	}
	for (int attempt = 1; attempt <= 4; attempt++)
	{
		if ((attempt == 2 || attempt == 4) && !stacking)
			continue;
		const Vec3<int> trySize = (attempt == 2 || attempt == 4) ? Vec3<int>{designed.x, designed.y, 1} : designed;
		const bool invertX = randomBit(state);
		const bool invertY = randomBit(state);
		SectorGrid grid(static_cast<size_t>(cellCount(trySize)));
		std::vector<int> placed(numbered.size(), 0);
		std::vector<int> list;
		for (int h = 1; h <= hMax; h++)
			for (int64_t v = 1; v <= vMax; v++)
				for (int k = 1; k <= n; k++)
					if (numbered[k]->size.z == h && cellCount(numbered[k]->size) == v)
						list.push_back(k);
		bool mandatoryLeftOut = false;
		bool mandatoryFits = false;
		for (int i = static_cast<int>(list.size()) - 1; i >= 0; i--)
		{
			const auto &s = *numbered[list[i]];
			const bool tooWide = s.size.x > trySize.x || s.size.y > trySize.y;
			if (tooWide || s.size.z > trySize.z)
			{
				if (s.occurrence_min > 0 && tooWide && s.size.z <= trySize.z)
					mandatoryLeftOut = true;
				list.erase(list.begin() + i);
			}
			else if (s.occurrence_min > 0)
				mandatoryFits = true;
		}
		auto failMandatory = [&] {
			LogWarning("Failed to place mandatory sectors for map {0} with size {1}, {2}, {3} at attempt {4}", id,
			           trySize.x, trySize.y, trySize.z, attempt);
		};
		if (mandatoryLeftOut && !mandatoryFits)
		{
			failMandatory();
			continue;
		}
		bool failed = false;
		for (int i = static_cast<int>(list.size()) - 1; i >= 0 && !failed; i--)
		{
			const int k = list[i];
			const auto &s = numbered[k];
			if (s->occurrence_min <= 0)
				continue;
			for (int c = 0; c < s->occurrence_min && !failed; c++)
				failed = !placeSector(state, grid, trySize, s, true, invertX, invertY);
			placed[k] = s->occurrence_min;
			if (placed[k] == s->occurrence_max)
				list.erase(list.begin() + i);
			if (shortage)
				break;
		}
		if (failed)
		{
			failMandatory();
			continue;
		}
		for (int i = static_cast<int>(list.size()) - 1; i >= 0; i--)
		{
			const int k = list[i];
			const auto &s = numbered[k];
			const int64_t retries = static_cast<int64_t>(trySize.x - s->size.x + 1) * (trySize.y - s->size.y + 1) *
			                        (trySize.z - s->size.z + 1);
			while (placed[k] < s->occurrence_max)
			{
				bool ok = false;
				for (int64_t r = 0; r < retries && !ok; r++)
					ok = placeSector(state, grid, trySize, s, false, false, false);
				if (!ok)
					break;
				placed[k]++;
			}
			list.erase(list.begin() + i);
			if (isSectorMapFull(grid, trySize))
				break;
		}
		if (isSectorMapFull(grid, trySize))
		{
			LogWarning("Successfully completed map {0} with size {1}, {2}, {3} at attempt {4}", id, trySize.x,
			           trySize.y, trySize.z, attempt);
			sec_map = std::move(grid);
			size = trySize;
			return true;
		}
		LogWarning("Failed to complete map {0} with size {1}, {2}, {3} at attempt {4}", id, trySize.x, trySize.y,
		           trySize.z, attempt);
	}
	LogWarning("Failed (totally) to generate a map {0} with gen size {1}", id, static_cast<int>(genSize));
	return false;
}

int BattleMap::getCorridorSectorID(const Base &base, Vec2<int> p)
{
	if (p.x < 0 || p.x > 7 || p.y < 0 || p.y > 7)
	{
		LogError("Going out of bounds for base");
		return 0;
	}
	auto corridorAt = [&](int x, int y) {
		return x >= 0 && y >= 0 && static_cast<size_t>(x) < base.corridors.size() &&
		       static_cast<size_t>(y) < base.corridors[x].size() && base.corridors[x][y];
	};
	if (corridorAt(p.x, p.y))
		return 15 + corridorAt(p.x, p.y - 1) + 2 * corridorAt(p.x + 1, p.y) + 4 * corridorAt(p.x, p.y + 1) +
		       8 * corridorAt(p.x - 1, p.y);
	bool facility[8][8] = {};
	for (const auto &f : base.facilities)
	{
		if (!f || f->buildTime >= 1)
			continue;
		const int edge = f->size();
		for (int x = f->pos.x; x < f->pos.x + edge; x++)
			for (int y = f->pos.y; y < f->pos.y + edge; y++)
			{
				if (x < 0 || x > 7 || y < 0 || y > 7)
				{
					LogError("Facility at \"{0},{1}\" out of bounds", f->pos.x, f->pos.y);
					continue;
				}
				facility[x][y] = true;
			}
	}
	auto facilityAt = [&](int x, int y) { return x >= 0 && y >= 0 && x < 8 && y < 8 && facility[x][y]; };
	return facilityAt(p.x, p.y - 1) + 2 * facilityAt(p.x + 1, p.y) + 4 * facilityAt(p.x, p.y + 1) +
	       8 * facilityAt(p.x - 1, p.y);
}

bool BattleMap::generateBase(SectorGrid &sec_map, Vec3<int> &size, GameState &state,
                             const StateRef<Building> &building) const
{
	sp<Base> base;
	for (const auto &[id, b] : state.player_bases)
		if (b && b->building == building)
		{
			base = b;
			break;
		}
	if (!base)
	{
		LogError("Failed to find base in building {0}", building.id);
		return false;
	}
	std::vector<sp<BattleMapSector>> list;
	for (const auto &[id, sector] : sectors)
		list.push_back(sector);
	auto sectorAt = [&](int index) -> sp<BattleMapSector> {
		if (index < 0 || static_cast<size_t>(index) >= list.size())
		{
			LogError("Base sector {0} is not among the {1} sectors of map {2}: cell left empty", index, list.size(),
			         id);
			return nullptr;
		}
		return list[static_cast<size_t>(index)];
	};
	size = {8, 8, 1};
	sec_map.assign(64, nullptr);
	for (int x = 0; x < 8; x++)
		for (int y = 0; y < 8; y++)
			sec_map[cellIndex(size, x, y, 0)] = sectorAt(getCorridorSectorID(*base, {x, y}));
	for (const auto &f : base->facilities)
	{
		if (!f || f->buildTime >= 1)
			continue;
		const int edge = f->size();
		for (int x = f->pos.x; x < f->pos.x + edge; x++)
			for (int y = f->pos.y; y < f->pos.y + edge; y++)
				if (x >= 0 && x < 8 && y >= 0 && y < 8)
					sec_map[cellIndex(size, x, y, 0)] = nullptr;
		if (f->pos.x >= 0 && f->pos.x < 8 && f->pos.y >= 0 && f->pos.y < 8)
			sec_map[cellIndex(size, f->pos.x, f->pos.y, 0)] = sectorAt(f->type ? f->type->sector : -1);
	}
	return true;
}

} // namespace Vantorel
