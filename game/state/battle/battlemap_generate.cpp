#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battlemap.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace Vantorel
{

namespace
{

// The cells of a box, INT64_MAX for more (0 with an axis ≤ 0).
int64_t cellCount(const Vec3<int> &size)
{
	if (size.x <= 0 || size.y <= 0 || size.z <= 0)
		return 0;
	const int64_t area = static_cast<int64_t>(size.x) * size.y;
	return area > std::numeric_limits<int64_t>::max() / size.z ? std::numeric_limits<int64_t>::max()
	                                                            : area * size.z;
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

// How many placed sectors cover each cell of a grid (a sector's box cut to the grid), with the
// sums over boxes from the grid's corner, so that whether a box is free costs a few lookups.
class Occupancy
{
  public:
	Occupancy(const BattleMap::SectorGrid &grid, Vec3<int> size)
	    : size(size), count(static_cast<size_t>(cellCount(size)), 0)
	{
		for (int z = 0; z < size.z; z++)
			for (int y = 0; y < size.y; y++)
				for (int x = 0; x < size.x; x++)
					if (const auto &s = grid[cellIndex(size, x, y, z)])
						add({x, y, z}, s->size, 1);
	}

	// Covers (+1) or uncovers (-1) the cells of the box that lie in the grid.
	void add(Vec3<int> origin, Vec3<int> extent, int delta)
	{
		const Vec3<int> end = boxEnd(origin, extent);
		for (int z = std::max(origin.z, 0); z < end.z; z++)
			for (int y = std::max(origin.y, 0); y < end.y; y++)
				for (int x = std::max(origin.x, 0); x < end.x; x++)
				{
					int &c = count[cellIndex(size, x, y, z)];
					covered -= c != 0 ? 1 : 0;
					c += delta;
					covered += c != 0 ? 1 : 0;
				}
		sumsValid = false;
	}

	// Whether every cell is covered.
	bool full() const { return covered == static_cast<int64_t>(count.size()); }

	// Whether no placed sector covers a cell of the box [origin, origin + extent) in the grid.
	bool boxFree(Vec3<int> origin, Vec3<int> extent) const
	{
		const Vec3<int> end = boxEnd(origin, extent);
		for (int z = std::max(origin.z, 0); z < end.z; z++)
			for (int y = std::max(origin.y, 0); y < end.y; y++)
				for (int x = std::max(origin.x, 0); x < end.x; x++)
					if (count[cellIndex(size, x, y, z)] != 0)
						return false;
		return true;
	}

	// The origins where a box of the extent lies in the grid and is free, x outermost, then y,
	// then z.
	std::vector<Vec3<int>> freeOrigins(Vec3<int> extent)
	{
		std::vector<Vec3<int>> free;
		if (extent == Vec3<int>{1, 1, 1})
		{
			// One cell: the uncovered cells themselves (the sums are not needed).
			free.reserve(static_cast<size_t>(static_cast<int64_t>(count.size()) - covered));
			for (int x = 0; x < size.x; x++)
				for (int y = 0; y < size.y; y++)
					for (int z = 0; z < size.z; z++)
						if (count[cellIndex(size, x, y, z)] == 0)
							free.push_back({x, y, z});
			return free;
		}
		buildSums();
		for (int x = 0; x <= size.x - extent.x; x++)
			for (int y = 0; y <= size.y - extent.y; y++)
				for (int z = 0; z <= size.z - extent.z; z++)
					if (coveredIn({x, y, z}, {x + extent.x, y + extent.y, z + extent.z}) == 0)
						free.push_back({x, y, z});
		return free;
	}

  private:
	Vec3<int> boxEnd(Vec3<int> origin, Vec3<int> extent) const
	{
		const auto end = [](int o, int e, int limit) {
			return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(o) + e, 0, limit));
		};
		return {end(origin.x, extent.x, size.x), end(origin.y, extent.y, size.y), end(origin.z, extent.z, size.z)};
	}
	// The sum at (x, y, z) counts the covered cells of [0, x) × [0, y) × [0, z).
	size_t sumIndex(int x, int y, int z) const
	{
		return static_cast<size_t>(x) +
		       static_cast<size_t>(size.x + 1) * (static_cast<size_t>(y) + static_cast<size_t>(size.y + 1) * z);
	}
	void buildSums()
	{
		if (sumsValid)
			return;
		sums.assign(static_cast<size_t>(size.x + 1) * (size.y + 1) * (size.z + 1), 0);
		for (int z = 1; z <= size.z; z++)
			for (int y = 1; y <= size.y; y++)
				for (int x = 1; x <= size.x; x++)
					sums[sumIndex(x, y, z)] = (count[cellIndex(size, x - 1, y - 1, z - 1)] != 0 ? 1 : 0) +
					                          sums[sumIndex(x - 1, y, z)] + sums[sumIndex(x, y - 1, z)] +
					                          sums[sumIndex(x, y, z - 1)] - sums[sumIndex(x - 1, y - 1, z)] -
					                          sums[sumIndex(x - 1, y, z - 1)] - sums[sumIndex(x, y - 1, z - 1)] +
					                          sums[sumIndex(x - 1, y - 1, z - 1)];
		sumsValid = true;
	}
	// The covered cells of the box [a, b).
	int coveredIn(Vec3<int> a, Vec3<int> b) const
	{
		return sums[sumIndex(b.x, b.y, b.z)] - sums[sumIndex(a.x, b.y, b.z)] - sums[sumIndex(b.x, a.y, b.z)] -
		       sums[sumIndex(b.x, b.y, a.z)] + sums[sumIndex(a.x, a.y, b.z)] + sums[sumIndex(a.x, b.y, a.z)] +
		       sums[sumIndex(b.x, a.y, a.z)] - sums[sumIndex(a.x, a.y, a.z)];
	}

	Vec3<int> size;
	std::vector<int> count;
	int64_t covered = 0;
	std::vector<int> sums;
	bool sumsValid = false;
};

// placeSector over a grid whose occupancy is kept beside it (and kept up to date here).
bool placeSectorInto(GameState &state, BattleMap::SectorGrid &sec_map, const Vec3<int> &size, Occupancy &occupancy,
                     const sp<BattleMapSector> &sector, bool allowShifting, bool invertX, bool invertY);

bool randomBit(GameState &state) { return randomBelow(state.rng, 2) == 1; }

} // namespace

bool BattleMap::isCellOccupied(const SectorGrid &sec_map, const Vec3<int> &size, int x, int y, int z)
{
	const int64_t cells = cellCount(size);
	if (cells == 0 || static_cast<int64_t>(sec_map.size()) < cells || x < 0 || y < 0 ||
	    z < 0 || x >= size.x || y >= size.y || z >= size.z)
		return false;
	return !Occupancy(sec_map, size).boxFree({x, y, z}, {1, 1, 1});
}

bool BattleMap::isSectorMapFull(const SectorGrid &sec_map, const Vec3<int> &size)
{
	const int64_t cells = cellCount(size);
	if (cells == 0 || static_cast<int64_t>(sec_map.size()) < cells)
		return false;
	return Occupancy(sec_map, size).full();
}

bool BattleMap::placeSector(GameState &state, SectorGrid &sec_map, const Vec3<int> &size,
                            const sp<BattleMapSector> &sector, bool allowShifting, bool invertX, bool invertY)
{
	if (!sector || !usable(*sector) || static_cast<int64_t>(sec_map.size()) < cellCount(size) || cellCount(size) == 0)
		return false;
	Occupancy occupancy(sec_map, size);
	return placeSectorInto(state, sec_map, size, occupancy, sector, allowShifting, invertX, invertY);
}

namespace
{

bool placeSectorInto(GameState &state, BattleMap::SectorGrid &sec_map, const Vec3<int> &size, Occupancy &occupancy,
                     const sp<BattleMapSector> &sector, bool allowShifting, bool invertX, bool invertY)
{
	const Vec3<int> extent = sector->size;
	while (true)
	{
		const auto free = occupancy.freeOrigins(extent);
		if (!free.empty())
		{
			const Vec3<int> at = pickRandom(state.rng, free);
			sec_map[cellIndex(size, at.x, at.y, at.z)] = sector;
			occupancy.add(at, extent, 1);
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
						return origin.x >= 0 && origin.y >= 0 && origin.z >= 0 &&
						       static_cast<int64_t>(origin.x) + s->size.x <= size.x &&
						       static_cast<int64_t>(origin.y) + s->size.y <= size.y &&
						       static_cast<int64_t>(origin.z) + s->size.z <= size.z &&
						       occupancy.boxFree(origin, s->size);
					};
					const Vec3<int> from{cx, cy, z};
					Vec3<int> to = from;
					// Tested with the sector taken off, so that it does not block its own move.
					cell.reset();
					occupancy.add(from, s->size, -1);
					if (fits({cx - dx, cy, z}))
						to.x = cx - dx;
					else if (fits({cx, cy - dy, z}))
						to.y = cy - dy;
					else if (fits({cx, cy, z - 1}))
						to.z = z - 1;
					sec_map[cellIndex(size, to.x, to.y, to.z)] = s;
					occupancy.add(to, s->size, 1);
					moved = moved || to != from;
				}
		if (!moved)
			return false;
	}
}

} // namespace

bool BattleMap::generateMap(SectorGrid &sec_map, Vec3<int> &size, GameState &state, GenerationSize genSize) const
{
	const int step = static_cast<int>(genSize) - 1;
	// Sectors numbered in identifier order; broken ones (an axis ≤ 0, reversed bounds) are left out.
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
		// Kept for the tries' fit filter (a mandatory one left out fails a try), which drops it.
		if (cellCount(sector->size) > maxGridCells)
			LogError("Sector \"{0}\" of map {1} has size {2}, more than the {3} cells of the largest grid: it is "
			         "never placed",
			         id, this->id, sector->size, maxGridCells);
		numbered.push_back(sector);
	}
	const int n = static_cast<int>(numbered.size()) - 1;
	bool stacking;
	bool shortage;
	if (max_battle_size.z < 2 || randomBit(state))
	{
		stacking = false;
		// In double: exact for any sizes a map can be built from, and no overflow for others.
		double needed = 0.0;
		for (int k = 1; k <= n; k++)
			needed += static_cast<double>(numbered[k]->occurrence_min) * numbered[k]->size.x * numbered[k]->size.y *
			          numbered[k]->size.z;
		shortage = static_cast<double>(cellCount(max_battle_size)) - needed < 0.0;
	}
	else
	{
		stacking = true;
		shortage = true;
	}
	// The candidates by height, then volume, then number (the order of a walk over every height
	// and volume, without walking them).
	std::vector<int> candidates;
	for (int k = 1; k <= n; k++)
		candidates.push_back(k);
	std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
		const auto &sa = numbered[a]->size, &sb = numbered[b]->size;
		if (sa.z != sb.z)
			return sa.z < sb.z;
		return cellCount(sa) < cellCount(sb);
	});
	Vec3<int> designed = max_battle_size;
	if (!stacking && std::any_of(numbered.begin() + 1, numbered.end(), [](const auto &s) { return s->size.z == 1; }))
		designed.z = 1;
	// The size step in 64 bits: an axis at the end of the int range neither wraps nor grows.
	int64_t designedX = designed.x, designedY = designed.y;
	if (step < 0)
	{
		if (designedX >= designedY)
			designedX -= 1;
		else
			designedY -= 1;
	}
	else if (step > 0)
	{
		if (randomBit(state))
			designedY += step;
		else
			designedX += step;
	}
	constexpr int64_t intMax = std::numeric_limits<int>::max();
	designed.x = static_cast<int>(std::clamp<int64_t>(designedX, 1, intMax));
	designed.y = static_cast<int>(std::clamp<int64_t>(designedY, 1, intMax));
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
		Occupancy occupancy(grid, trySize);
		std::vector<int> placed(numbered.size(), 0);
		std::vector<int> list = candidates;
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
		// Under shortage only the first mandatory sector of the walk is placed: the optional ones
		// the walk passes before it are no "first sector" of it, as they place nothing here.
		bool failed = false;
		for (int i = static_cast<int>(list.size()) - 1; i >= 0 && !failed; i--)
		{
			const int k = list[i];
			const auto &s = numbered[k];
			if (s->occurrence_min <= 0)
				continue;
			for (int c = 0; c < s->occurrence_min && !failed; c++)
				failed = !placeSectorInto(state, grid, trySize, occupancy, s, true, invertX, invertY);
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
			// A placement without shifting that finds no free origin changes nothing and draws
			// nothing, so trying it again (as often as the grid has origins) cannot succeed.
			while (placed[k] < s->occurrence_max &&
			       placeSectorInto(state, grid, trySize, occupancy, s, false, false, false))
				placed[k]++;
			list.erase(list.begin() + i);
			if (occupancy.full())
				break;
		}
		if (occupancy.full())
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

namespace
{

// The base cells covered by a built facility; a facility reaching outside the 8 × 8 grid is
// logged once and its cells outside are left out.
using FacilityCells = std::array<std::array<bool, 8>, 8>;

// The part of a facility's square [pos, pos + size) inside the 8 × 8 grid, as the half-open
// ranges [begin, end) of x and y (empty when it lies wholly outside, or its size is below 1);
// worked out in 64 bits, so no position or size from data overflows or costs a loop over it.
struct FacilityFootprint
{
	Vec2<int> begin, end;
	// Whether some of the square lies outside the grid.
	bool outside;
};

FacilityFootprint facilityFootprint(const Facility &f)
{
	const int64_t edge = std::max(f.size(), 0);
	const auto axis = [edge](int64_t pos, int &begin, int &end) {
		begin = static_cast<int>(std::clamp<int64_t>(pos, 0, 8));
		end = static_cast<int>(std::clamp<int64_t>(pos + edge, 0, 8));
		return edge > 0 && (pos < 0 || pos + edge > 8);
	};
	FacilityFootprint footprint{};
	const bool outsideX = axis(f.pos.x, footprint.begin.x, footprint.end.x);
	const bool outsideY = axis(f.pos.y, footprint.begin.y, footprint.end.y);
	footprint.outside = outsideX || outsideY;
	return footprint;
}

FacilityCells facilityCells(const Base &base)
{
	FacilityCells cells{};
	for (const auto &f : base.facilities)
	{
		if (!f || f->buildTime >= 1)
			continue;
		const FacilityFootprint footprint = facilityFootprint(*f);
		for (int x = footprint.begin.x; x < footprint.end.x; x++)
			for (int y = footprint.begin.y; y < footprint.end.y; y++)
				cells[static_cast<size_t>(x)][static_cast<size_t>(y)] = true;
		if (footprint.outside)
			LogError("Facility at \"{0}\" out of bounds", format("{{{0},{1}}}", f->pos.x, f->pos.y));
	}
	return cells;
}

int corridorSectorID(const Base &base, const FacilityCells &facility, Vec2<int> p)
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
	auto facilityAt = [&](int x, int y) {
		return x >= 0 && y >= 0 && x < 8 && y < 8 && facility[static_cast<size_t>(x)][static_cast<size_t>(y)];
	};
	return facilityAt(p.x, p.y - 1) + 2 * facilityAt(p.x + 1, p.y) + 4 * facilityAt(p.x, p.y + 1) +
	       8 * facilityAt(p.x - 1, p.y);
}

} // namespace

int BattleMap::getCorridorSectorID(const Base &base, Vec2<int> p)
{
	const bool inGrid = p.x >= 0 && p.x <= 7 && p.y >= 0 && p.y <= 7;
	const bool corridor = inGrid && static_cast<size_t>(p.x) < base.corridors.size() &&
	                      static_cast<size_t>(p.y) < base.corridors[p.x].size() && base.corridors[p.x][p.y];
	// The facilities are looked at (and a misplaced one reported) only for a cell without corridor.
	return corridorSectorID(base, inGrid && !corridor ? facilityCells(base) : FacilityCells{}, p);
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
	// Worked out once for the whole layout, so a misplaced facility is reported once.
	const FacilityCells facility = facilityCells(*base);
	for (int x = 0; x < 8; x++)
		for (int y = 0; y < 8; y++)
			sec_map[cellIndex(size, x, y, 0)] = sectorAt(corridorSectorID(*base, facility, {x, y}));
	for (const auto &f : base->facilities)
	{
		if (!f || f->buildTime >= 1)
			continue;
		const FacilityFootprint footprint = facilityFootprint(*f);
		for (int x = footprint.begin.x; x < footprint.end.x; x++)
			for (int y = footprint.begin.y; y < footprint.end.y; y++)
				sec_map[cellIndex(size, x, y, 0)] = nullptr;
		if (f->pos.x >= 0 && f->pos.x < 8 && f->pos.y >= 0 && f->pos.y < 8)
			sec_map[cellIndex(size, f->pos.x, f->pos.y, 0)] = sectorAt(f->type ? f->type->sector : -1);
	}
	return true;
}

} // namespace Vantorel
