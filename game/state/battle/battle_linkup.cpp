// The link-up of a generated battle map, by full passes or by a worklist that asks again only the
// parts whose neighbourhood changed.
#include "game/state/battle/battle_linkup.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

namespace Vantorel
{

namespace
{

using Kind = BattleMapPartType::Type;

bool counting(const BattleMapPart &part) { return part.ticksUntilCollapse != 0; }

// How the type is held up, for the log: "above" when it hangs from above, the listed directions
// (N, E, S, W, U, D) and, after a slash, the listed kinds; "-" when it lists nothing.
UString supportRules(const BattleMapPart &part)
{
	if (!part.type)
		return "-";
	static constexpr const char *directions[] = {"N", "E", "S", "W", "U", "D"};
	static constexpr const char *kinds[] = {"Ground", "LeftWall", "RightWall", "Feature"};
	std::string text = part.type->supportedByAbove ? "above" : "";
	for (const MapDirection d : part.type->supportedByDirections)
	{
		const int i = static_cast<int>(d);
		text += (text.empty() ? "" : "+") + std::string(i >= 0 && i < 6 ? directions[i] : "?");
	}
	bool first = true;
	for (const Kind k : part.type->supportedByTypes)
	{
		const int i = static_cast<int>(k);
		text += (first ? "/" : "+") + std::string(i >= 0 && i < 4 ? kinds[i] : "?");
		first = false;
	}
	return text.empty() ? UString{"-"} : UString{text};
}

// The parts of the link-up by list position, and (for the worklist) the map parts of every tile
// in the tile's order, taken once: the link-up moves and removes none.
class LinkUpParts
{
  public:
	LinkUpParts(TileMap &map, const std::list<sp<BattleMapPart>> &list, bool indexTiles) : map(map)
	{
		std::unordered_map<const BattleMapPart *, int> index;
		for (const auto &part : list)
			if (part && !part->destroyed)
			{
				index[part.get()] = static_cast<int>(parts.size());
				parts.push_back(part.get());
			}
		if (!indexTiles)
			return;
		firstOnTile.reserve(map.tiles.size() + 1);
		for (const auto &tile : map.tiles)
		{
			firstOnTile.push_back(static_cast<int>(onTiles.size()));
			for (const auto &object : tile.ownedObjects)
				if (isMapPartObject(object->getType()))
					if (auto part = mapPartOf(object))
					{
						const auto found = index.find(part.get());
						onTiles.push_back({part.get(), static_cast<Kind>(object->getType()),
						                   found == index.end() ? -1 : found->second});
					}
		}
		firstOnTile.push_back(static_cast<int>(onTiles.size()));
	}

	// The parts whose search may answer differently once `changed` has stopped counting down
	// (each given with its list position, -1 for a part not linked up): those on the 27 tiles
	// around it, and those of its kind further along the four lines through its tile whose chain
	// walk reaches it. A walk towards `changed` now holds on that side; the walk the other way from
	// each of them ends where the walk from `changed` ends (at the first gap, broken part or part
	// that holds, or at the map's side), so only when that end holds can their chain hold now.
	template <typename Mark> void forEachDependent(const BattleMapPart &changed, bool chains, Mark mark) const
	{
		const Vec3<int> p = changed.getTilePosition();
		if (!map.tileIsValid(p))
			return;
		for (int z = std::max(p.z - 1, 0); z <= std::min(p.z + 1, map.size.z - 1); z++)
			for (int y = std::max(p.y - 1, 0); y <= std::min(p.y + 1, map.size.y - 1); y++)
				for (int x = std::max(p.x - 1, 0); x <= std::min(p.x + 1, map.size.x - 1); x++)
					for (const auto &on : partsOn({x, y, z}))
						mark(on.index, *on.part);
		if (!chains)
			return;
		const Kind kind = changed.getKind();
		static constexpr Vec3<int> steps[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
		std::vector<const OnTile *> along;
		for (const Vec3<int> step : steps)
		{
			along.clear();
			bool endHolds = true;
			for (Vec3<int> c = p + step; map.tileIsValid(c); c += step)
			{
				const BattleMapPart *last = nullptr;
				const size_t before = along.size();
				for (const auto &on : partsOn(c))
					if (on.kind == kind)
					{
						last = on.part;
						along.push_back(&on);
					}
				const bool broken = !last || last->destroyed || last->damaged || last->falling;
				if (broken || (last->providesHardSupport && !counting(*last)))
				{
					// Another part of the kind sharing the end's tile walks on past it: asked again.
					for (size_t i = before; i < along.size(); i++)
						mark(along[i]->index, *along[i]->part);
					endHolds = !broken;
					break;
				}
			}
			if (endHolds)
				for (const OnTile *on : along)
					mark(on->index, *on->part);
		}
	}

	std::vector<BattleMapPart *> parts;

  private:
	struct OnTile
	{
		BattleMapPart *part;
		Kind kind;
		int index;
	};
	struct TileParts
	{
		const OnTile *first, *last;
		const OnTile *begin() const { return first; }
		const OnTile *end() const { return last; }
	};
	TileParts partsOn(Vec3<int> t) const
	{
		const size_t i = static_cast<size_t>(t.x + map.size.x * (t.y + map.size.y * t.z));
		return {onTiles.data() + firstOnTile[i], onTiles.data() + firstOnTile[i + 1]};
	}

	TileMap &map;
	// The map parts of tile i are onTiles[firstOnTile[i]] … onTiles[firstOnTile[i + 1] − 1].
	std::vector<int> firstOnTile;
	std::vector<OnTile> onTiles;
};

// Repeats passes over the parts still counting down until a pass links none; each part linked
// by `attempt` stops counting down.
void untilNothingChanges(const LinkUpParts &all, LinkUpMethod method, bool chains, LinkUpStats &stats,
                         const std::function<bool(BattleMapPart &)> &attempt)
{
	const auto &parts = all.parts;
	if (method == LinkUpMethod::FullPasses)
	{
		for (bool changed = true; changed;)
		{
			changed = false;
			stats.passes++;
			for (BattleMapPart *part : parts)
			{
				if (!counting(*part))
					continue;
				stats.attempts++;
				if (attempt(*part))
				{
					part->cancelCollapse();
					changed = true;
				}
			}
		}
		return;
	}
	// A failed attempt changes nothing another part reads, so a part is asked again only once a
	// part it may read has stopped counting down: later in list order in this pass (as a full pass
	// would meet it), earlier in the next.
	std::set<int> current, next;
	for (int i = 0; i < static_cast<int>(parts.size()); i++)
		if (counting(*parts[i]))
			current.insert(i);
	while (!current.empty())
	{
		stats.passes++;
		while (!current.empty())
		{
			const int i = *current.begin();
			current.erase(current.begin());
			BattleMapPart &part = *parts[i];
			if (!counting(part))
				continue;
			stats.attempts++;
			if (!attempt(part))
				continue;
			part.cancelCollapse();
			all.forEachDependent(part, chains, [&](int j, const BattleMapPart &dependent) {
				if (j < 0 || j == i || !counting(dependent))
					return;
				(j > i ? current : next).insert(j);
			});
		}
		std::swap(current, next);
	}
}

// Logs each part still counting down: before the attach series as unlinked, after them as
// going to fall (counted in the stats).
void logCounting(const LinkUpParts &all, bool final, LinkUpStats &stats)
{
	for (const BattleMapPart *part : all.parts)
	{
		if (!counting(*part))
			continue;
		if (!final)
		{
			LogWarning("MP {0} SBT {1} at {2} is UNLINKED", part->type.id, supportRules(*part), part->position);
			continue;
		}
		LogWarning("MP {0} SBT {1} at {2} is going to fall", part->type.id, supportRules(*part), part->position);
		stats.unlinked++;
	}
}

} // namespace

LinkUpStats linkUpMapParts(TileMap &map, const std::list<sp<BattleMapPart>> &list, LinkUpMethod method)
{
	LinkUpStats stats;
	LogWarning("Begun initial map parts link up!");
	const LinkUpParts all(map, list, method == LinkUpMethod::Worklist);
	for (BattleMapPart *part : all.parts)
		part->queueCollapse(0);

	// Level by level from the ground up, each part once, in list order within a level.
	std::vector<std::vector<BattleMapPart *>> levels(static_cast<size_t>(std::max(map.size.z, 0)));
	for (BattleMapPart *part : all.parts)
	{
		const float z = part->position.z;
		if (z >= 0.0f && z < static_cast<float>(map.size.z))
			levels[static_cast<size_t>(z)].push_back(part);
	}
	for (const auto &level : levels)
		for (BattleMapPart *part : level)
			if (part->findSupport(true))
				part->cancelCollapse();

	LogWarning("Begun map parts link up cycle!");
	untilNothingChanges(all, method, true, stats, [](BattleMapPart &part) { return part.findSupport(true); });
	logCounting(all, false, stats);

	LogWarning("Attempting link up of unlinked parts");
	static constexpr bool series[3][2] = {{true, true}, {false, true}, {false, false}};
	for (const auto &flags : series)
		// Clinging looks at the six tiles beside a part only: no chains.
		untilNothingChanges(all, method, false, stats, [&flags](BattleMapPart &part) {
			return part.attachToNeighbour(flags[0], flags[1]);
		});
	logCounting(all, true, stats);

	map.updateAllBattlescapeParameters();
	LogWarning("Link up finished!");
	return stats;
}

} // namespace Vantorel
