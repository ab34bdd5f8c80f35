/*
 * Checks that a map's sectors exist and are all single cells.
 */
#include "support/battlemap_sectors.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapsector.h"
#include <algorithm>

namespace Vantorel::TestSupport
{

bool sectorsFillAnyGrid(const BattleMap &map)
{
	// The empty test is needed because all_of is true for an empty range; the pointer test guards
	// the size read.
	return !map.sectors.empty() && std::all_of(map.sectors.begin(), map.sectors.end(), [](const auto &entry) {
		return entry.second && entry.second->size == Vec3<int>{1, 1, 1};
	});
}

} // namespace Vantorel::TestSupport
