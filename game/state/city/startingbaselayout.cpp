/*
 * Plans and builds the first facilities of a base. StartingBaseLayout keeps a plan apart from the
 * real base: the rooms placed, the number still to place and a bit mask of taken cells, which add,
 * remove and clear change together. autoPlace fills the plan by a depth-first search with a step
 * budget. Base::startingBase first tries random placement in the base itself, clearing it between
 * rounds, and turns to the planned arrangement once all rounds have failed.
 */
#include "game/state/city/startingbaselayout.h"
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include <algorithm>

namespace Vantorel
{

namespace
{

// 8 by 8 gives 64 cells, exactly the bits of the uint64_t masks; a larger grid would need another
// mask type.
constexpr int gridSize = 8;
const UString liftTypeId = "FACILITYTYPE_ACCESS_LIFT";
// Random placement rounds before the automatic arrangement is tried instead.
constexpr int startingBaseAttempts = 100;

UString cellText(Vec2<int> cell) { return format("{{{0},{1}}}", cell.x, cell.y); }

int countCorridorCells(const CorridorGrid &grid)
{
	int cells = 0;
	for (int x = 0; x < gridSize; x++)
	{
		for (int y = 0; y < gridSize; y++)
		{
			// Cells beyond a short or empty grid count as no corridor, so an empty grid yields 0.
			if (static_cast<size_t>(x) < grid.size() && static_cast<size_t>(y) < grid[x].size() && grid[x][y])
				cells++;
		}
	}
	return cells;
}

// cell is the corner with the lowest x and y. The mask of the whole footprint is kept beside it so
// that the search can test overlap with a single AND.
struct Candidate
{
	Vec2<int> cell;
	uint64_t mask;
};

// The depth-first search over the items' candidate cells, with one step budget for the whole
// search. Items of equal size are interchangeable, so a later one only takes candidates after
// the one the earlier took.
class PlacementSearch
{
  public:
	// Keeps references to both arguments, so they must outlive the search. Equal sizes must stand
	// next to each other in itemSizes, and each size needs an entry in candidates.
	PlacementSearch(const std::vector<int> &itemSizes, const std::map<int, std::vector<Candidate>> &candidates)
	    : chosen(itemSizes.size(), 0), itemSizes(itemSizes), candidates(candidates)
	{
	}

	// Needs at least one item, as itemSizes[0] is read at once; start holds the cells taken
	// beforehand. After true, chosen[i] is the candidate index of item i. After false, budget left
	// over means that no arrangement exists.
	bool run(uint64_t start)
	{
		budget--;
		const auto &list = candidates.at(itemSizes[0]);
		for (size_t i = 0; i < list.size() && budget != 0; i++)
		{
			if (list[i].mask & start)
				continue;
			chosen[0] = i;
			if (search(1, nextStart(0, i), start | list[i].mask))
				return true;
		}
		return false;
	}

	unsigned int budget = StartingBaseLayout::searchStepLimit;
	std::vector<size_t> chosen;

  private:
	// With two rooms of size 1, once the first has taken candidate 3 the second starts at 4: the
	// pair 3 and 5 is tried, 5 and 3 is not. Another size has its own list and starts at 0.
	size_t nextStart(size_t depth, size_t taken) const
	{
		if (depth + 1 < itemSizes.size() && itemSizes[depth + 1] == itemSizes[depth])
			return taken + 1;
		return 0;
	}

	// occupied is passed by value, so stepping back needs no undo, and chosen[depth] is simply
	// overwritten by the next try.
	bool search(size_t depth, size_t start, uint64_t occupied)
	{
		if (depth == itemSizes.size())
			return true;
		if (budget == 0)
			return false;
		budget--;
		const auto &list = candidates.at(itemSizes[depth]);
		if (start >= list.size() || budget == 0)
			return false;
		for (size_t i = start; i < list.size() && budget != 0; i++)
		{
			if (list[i].mask & occupied)
				continue;
			chosen[depth] = i;
			if (search(depth + 1, nextStart(depth, i), occupied | list[i].mask))
				return true;
		}
		return false;
	}

	const std::vector<int> &itemSizes;
	const std::map<int, std::vector<Candidate>> &candidates;
};

} // namespace

// Cell (x, y) is bit x + 8 * y: size 2 at (1, 2) gives bits 17, 18, 25 and 26. Cells off the grid
// are dropped silently, so the mask alone does not tell whether a room fits; callers ask fitsGrid
// for that.
uint64_t StartingBaseLayout::footprintMask(Vec2<int> cell, int size)
{
	uint64_t mask = 0;
	for (int y = cell.y; y < cell.y + size; y++)
	{
		for (int x = cell.x; x < cell.x + size; x++)
		{
			if (x >= 0 && x < gridSize && y >= 0 && y < gridSize)
				mask |= uint64_t{1} << (x + gridSize * y);
		}
	}
	return mask;
}

// Each error returns before valid is set, and without it canAdd, add, isComplete and autoPlace all
// answer false.
StartingBaseLayout::StartingBaseLayout(const GameState &state, const BaseLayout &layout)
    : grid(makeCorridorGrid(layout))
{
	auto lift = state.facility_types.findObject(liftTypeId);
	if (!lift || !lift->fixed || !BaseLayout::fitsGrid(grid, layout.baseLift, lift->size))
	{
		LogError("Invalid starting base access lift at {0}", cellText(layout.baseLift));
		return;
	}
	liftMask = footprintMask(layout.baseLift, lift->size);
	occupied = liftMask;
	int64_t freeCells = countCorridorCells(grid);
	if (state.initial_facilities.empty())
	{
		valid = true;
		return;
	}
	freeCells -= static_cast<int64_t>(lift->size) * lift->size;
	for (const auto &[id, count] : state.initial_facilities)
	{
		if (count == 0)
			continue;
		auto type = state.facility_types.findObject(id);
		if (!type || id == liftTypeId || type->size < 1 || type->size > gridSize)
		{
			LogError("Invalid starting facility type {0}", id);
			rooms.clear();
			remaining.clear();
			return;
		}
		const int64_t area = static_cast<int64_t>(type->size) * type->size;
		// Dividing keeps a huge count from overflowing a product. With 10 cells free and an area
		// of 4, 2 rooms pass and 3 are refused. Passing is necessary, not sufficient: the shape of
		// the corridors may still leave no arrangement.
		if (static_cast<int64_t>(count) > freeCells / area)
		{
			LogWarning("Starting facility {0} exceeds available base area", id);
			rooms.clear();
			remaining.clear();
			return;
		}
		rooms[id] = Room{type->size, static_cast<int>(count)};
		remaining[id] = static_cast<int>(count);
		freeCells -= static_cast<int64_t>(count) * area;
	}
	valid = true;
}

bool StartingBaseLayout::canAdd(const UString &facilityTypeId, Vec2<int> cell) const
{
	if (!valid)
		return false;
	auto left = remaining.find(facilityTypeId);
	if (left == remaining.end() || left->second <= 0)
		return false;
	const int size = rooms.at(facilityTypeId).size;
	if (!BaseLayout::fitsGrid(grid, cell, size))
		return false;
	return (footprintMask(cell, size) & occupied) == 0;
}

// For each type, the rooms placed plus those remaining equal room.count; remove restores the same
// balance.
bool StartingBaseLayout::add(const UString &facilityTypeId, Vec2<int> cell)
{
	if (!canAdd(facilityTypeId, cell))
		return false;
	placements.emplace_back(facilityTypeId, cell);
	occupied |= footprintMask(cell, rooms.at(facilityTypeId).size);
	remaining[facilityTypeId]--;
	return true;
}

// Any cell of a room will do, not only its corner. The lift is not among the placements, so its
// cells give an empty result, as free ones do.
UString StartingBaseLayout::remove(Vec2<int> cell)
{
	for (auto it = placements.begin(); it != placements.end(); ++it)
	{
		const auto &room = rooms.at(it->first);
		const Vec2<int> pos = it->second;
		if (cell.x < pos.x || cell.y < pos.y || cell.x >= pos.x + room.size || cell.y >= pos.y + room.size)
			continue;
		// Copied, because erase destroys the pair that holds the id.
		UString id = it->first;
		LogAssert(remaining[id] < room.count);
		remaining[id]++;
		occupied &= ~footprintMask(pos, room.size);
		placements.erase(it);
		return id;
	}
	return {};
}

void StartingBaseLayout::clear()
{
	placements.clear();
	occupied = liftMask;
	for (const auto &[id, room] : rooms)
		remaining[id] = room.count;
}

bool StartingBaseLayout::isComplete() const
{
	if (!valid)
		return false;
	for (const auto &[id, count] : remaining)
	{
		if (count != 0)
			return false;
	}
	return true;
}

// Earlier placements are dropped only once a full arrangement is known; after a failed search they
// stay as they were.
bool StartingBaseLayout::autoPlace()
{
	lastSearchSteps = 0;
	if (!valid)
		return false;
	std::vector<UString> items;
	for (const auto &[id, room] : rooms)
	{
		for (int i = 0; i < room.count; i++)
			items.push_back(id);
	}
	// Large rooms have the fewest possible cells, so placing them first exposes dead ends early.
	// The sort also brings equal sizes together, which nextStart relies on.
	std::stable_sort(items.begin(), items.end(),
	                 [this](const UString &a, const UString &b) { return rooms.at(a).size > rooms.at(b).size; });
	if (items.empty())
	{
		clear();
		return isComplete();
	}
	std::vector<int> sizes;
	std::map<int, std::vector<Candidate>> candidates;
	for (const auto &id : items)
	{
		const int size = rooms.at(id).size;
		sizes.push_back(size);
		if (candidates.count(size))
			continue;
		// Types of equal size share one list. A room of size 2 has corners from 0 to 6 on each
		// axis, so at most 49 candidates.
		auto &list = candidates[size];
		for (int y = 0; y <= gridSize - size; y++)
		{
			for (int x = 0; x <= gridSize - size; x++)
			{
				const uint64_t mask = footprintMask({x, y}, size);
				if ((mask & liftMask) == 0 && BaseLayout::fitsGrid(grid, {x, y}, size))
					list.push_back({{x, y}, mask});
			}
		}
	}
	PlacementSearch search(sizes, candidates);
	const bool found = search.run(liftMask);
	lastSearchSteps = searchStepLimit - search.budget;
	if (!found)
	{
		if (search.budget == 0)
			LogWarning("Starting base layout search reached its limit");
		return false;
	}
	// The search took only the lift as occupied, so rooms placed earlier must go before its cells
	// can pass canAdd.
	clear();
	for (size_t i = 0; i < items.size(); i++)
	{
		const bool placed = add(items[i], candidates.at(sizes[i])[search.chosen[i]].cell);
		LogAssert(placed);
	}
	return isComplete();
}

bool randomlyPlaceFacility(GameState &state, Base &base, StateRef<FacilityType> facilityType)
{
	if (!facilityType)
	{
		LogError("No facility type \"{0}\" to place", facilityType.id);
		return false;
	}
	std::vector<Vec2<int>> cells;
	for (int y = 0; y < gridSize; y++)
	{
		for (int x = 0; x < gridSize; x++)
		{
			if (base.canBuildFacility(facilityType, {x, y}, true) == Base::BuildError::NoError)
				cells.push_back({x, y});
		}
	}
	// Returns before the draw, so randomBelow is not called with a range of 0.
	if (cells.empty())
		return false;
	const Vec2<int> cell = cells[randomBelow(state.rng, static_cast<uint32_t>(cells.size()))];
	if (base.canBuildFacility(facilityType, cell, true) != Base::BuildError::NoError)
	{
		LogError("Position {0} in base in possible list but failed to build", cellText(cell));
		return false;
	}
	base.buildFacility(state, facilityType, cell, true);
	return true;
}

// Stops at the first room without a cell and leaves the ones already built; startingBase decides
// whether to clear them.
bool placeInitialFacilities(GameState &state, Base &base)
{
	for (const auto &[id, count] : state.initial_facilities)
	{
		for (unsigned int i = 0; i < count; i++)
		{
			if (!randomlyPlaceFacility(state, base, StateRef<FacilityType>{&state, id}))
				return false;
		}
	}
	return true;
}

namespace
{

// Destroys every facility that may be destroyed, cell by cell, and checks that only the lift
// is left.
void clearFacilities(GameState &state, Base &base)
{
	for (int y = 0; y < gridSize; y++)
	{
		for (int x = 0; x < gridSize; x++)
			base.destroyFacility(state, {x, y});
	}
	if (base.facilities.size() >= 2)
		LogError("Failed to cleanup facilities after unsuccessful random place");
	if (base.facilities.empty())
		LogError("No access lift after facility cleanup after unsuccessful random place");
	else if (!base.facilities.front() || !base.facilities.front()->type || !base.facilities.front()->type->fixed)
		LogError("Remaining facility after cleanup not an access lift?");
}

} // namespace

void Base::startingBase(GameState &state)
{
	for (int attempt = 1; attempt <= startingBaseAttempts; attempt++)
	{
		if (placeInitialFacilities(state, *this))
			return;
		// The last failed round is not cleared: its facilities are what the base keeps if the
		// automatic arrangement fails too.
		LogInfo("Failed to place facilities, trying again");
		if (attempt < startingBaseAttempts)
			clearFacilities(state, *this);
	}
	if (building && building->base_layout)
	{
		// The plan works on masks alone, so the base stays untouched until a complete arrangement
		// is known; only then is it cleared and built anew.
		StartingBaseLayout layout(state, *building->base_layout);
		if (layout.autoPlace())
		{
			clearFacilities(state, *this);
			for (const auto &[id, cell] : layout.getPlacements())
				buildFacility(state, StateRef<FacilityType>{&state, id}, cell, true);
			return;
		}
	}
	LogError("Starting facilities of base \"{0}\" could not all be placed after {1} attempts; keeping the {2} "
	         "placed",
	         name, startingBaseAttempts, facilities.size());
}

} // namespace Vantorel
