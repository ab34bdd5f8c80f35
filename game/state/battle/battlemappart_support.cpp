// What holds a battle map part up: the search for a supporter among its neighbours, the link-up's
// fallback, and what the part's supported list means.
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <array>
#include <cmath>
#include <vector>

namespace Vantorel
{

namespace
{
// The tile at a neighbour's cell; none (and no error) off the map's edge, where nothing holds a part.
const Tile *tileOnMap(const TileMap &map, Vec3<int> cell)
{
	return map.tileIsValid(cell) ? map.getTile(cell) : nullptr;
}
} // namespace

namespace
{

using Kind = BattleMapPartType::Type;

Vec3<int> truncated(Vec3<float> p)
{
	return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)};
}

// The map parts owned by a tile, in the tile's order, with their kinds.
std::vector<std::pair<sp<BattleMapPart>, Kind>> partsOn(const Tile &tile)
{
	// The list holds shared pointers of its own, so the parts in it stay alive while a caller
	// works through them.
	std::vector<std::pair<sp<BattleMapPart>, Kind>> parts;
	for (const auto &object : tile.ownedObjects)
	{
		if (auto owner = mapPartOf(object))
			parts.emplace_back(std::move(owner), static_cast<Kind>(object->getType()));
	}
	return parts;
}

bool hasCountdown(const BattleMapPart &p) { return p.ticksUntilCollapse != 0; }

bool providesSupport(const BattleMapPart &p) { return p.type && p.type->provides_support; }

} // namespace

BattleMapPartType::Type BattleMapPart::getKind() const { return type ? type->type : Kind::Ground; }

TileMap *BattleMapPart::getMap() const { return tileObject ? &tileObject->getMap() : nullptr; }

Vec3<int> BattleMapPart::getTilePosition() const
{
	// Callers that need the real tile must ask before the part is taken off the map.
	if (!tileObject)
		return {-1, -1, -1};
	return truncated(position);
}

UString BattleMapPart::getTypeId() const { return type.id; }

int BattleMapPart::getPartKind() const { return static_cast<int>(getKind()); }

UString BattleMapPart::getSupportLabel() const { return providesHardSupport ? "HARD" : "SOFT"; }

unsigned int BattleMapPart::queueCollapse(unsigned int delay)
{
	providesHardSupport = false;
	// The added 4 keeps the countdown above zero even for a delay of 0, so the part stops counting
	// as alive, and as a supporter, straight away.
	ticksUntilCollapse = delay + 4;
	return ticksUntilCollapse;
}

void BattleMapPart::cancelCollapse() { ticksUntilCollapse = 0; }

void BattleMapPart::clearSupportedParts() { supportedParts.clear(); }

unsigned int BattleMapPart::getTicksUntilCollapse() const { return ticksUntilCollapse; }

std::shared_ptr<std::set<SupportedMapPart *>> BattleMapPart::getSupportedParts()
{
	// The set merges the duplicates that supportedParts may hold. Off the map it comes back empty.
	auto result = std::make_shared<std::set<SupportedMapPart *>>();
	TileMap *map = getMap();
	if (!map)
		return result;
	// An entry names a tile and a kind, not a part, so it stands for whatever parts of that kind
	// are on the tile now.
	for (const auto &[where, kind] : supportedParts)
	{
		const Tile *tile = map->getTile(where);
		if (!tile)
			continue;
		for (const auto &[part, partKind] : partsOn(*tile))
			if (partKind == kind && !part->destroyed)
				result->insert(part.get());
	}
	return result;
}

void BattleMapPart::detachFromSupporters()
{
	TileMap *map = getMap();
	if (!map)
		return;
	// Entries are matched by tile and kind, so this must run before either changes. One tile in
	// each direction is enough, because findSupport() and attachToNeighbour() register only with
	// parts that close. Repeated entries all go at once.
	const Vec3<int> here = getTilePosition();
	const Kind kind = getKind();
	for (int x = here.x - 1; x <= here.x + 1; x++)
		for (int y = here.y - 1; y <= here.y + 1; y++)
			for (int z = here.z - 1; z <= here.z + 1; z++)
			{
				const Tile *tile = tileOnMap(*map, {x, y, z});
				if (!tile)
					continue;
				for (const auto &[part, partKind] : partsOn(*tile))
					part->supportedParts.remove_if(
					    [&](const std::pair<Vec3<int>, Kind> &e) { return e.first == here && e.second == kind; });
			}
}

void BattleMapPart::ceaseSupportProvision()
{
	// Cleared before the recheck, so that a chain of parts searching for a firm end does not stop
	// at this one. The list is emptied only after the set of carried parts has been built from it.
	providesHardSupport = false;
	SupportedMapPart::recheckSupport(getSupportedParts());
	supportedParts.clear();
	if (supportedItems)
	{
		if (TileMap *map = getMap())
			if (Tile *tile = map->getTile(getTilePosition()))
				for (const auto &item : tile->getItems())
					startFallingIfUnsupported(*item);
		supportedItems = false;
	}
}

// Tries three steps in turn and stops at the first success, writing this part's tile and kind into
// the supporter's list. It does not look for an entry already there, so die() detaches the part
// before calling this.
bool BattleMapPart::findSupport(bool)
{
	TileMap *map = getMap();
	if (!map || !type)
	{
		providesHardSupport = false;
		return false;
	}
	const Vec3<int> p = getTilePosition();
	const int x = p.x, y = p.y, z = p.z;
	const Kind kind = getKind();
	const BattleMapPartType &t = *type;
	const std::pair<Vec3<int>, Kind> entry{p, kind};
	// Set in advance so that every successful return leaves the part as hard support; the failing
	// exits reset it. The early return below registers with nobody, as such parts depend on no
	// neighbour.
	providesHardSupport = true;
	if (t.floating || z == 0 || (z == map->size.z - 1 && t.supportedByAbove))
		return true;

	// Step 1: the box of neighbours that may carry a part of this kind.
	Vec3<int> lo = p, hi = p;
	// The box only limits the tiles visited; candidate then picks among them. Ground at (5,5,2)
	// visits x and y from 4 to 6 on levels 1 and 2.
	switch (kind)
	{
		case Kind::Ground:
			lo = {x - 1, y - 1, z - 1};
			hi = {x + 1, y + 1, z};
			break;
		case Kind::LeftWall:
			lo = {x - 1, y, z - 1};
			hi = {x, y, z + 1};
			break;
		case Kind::RightWall:
			lo = {x, y - 1, z - 1};
			hi = {x, y, z + 1};
			break;
		case Kind::Feature:
			lo = {x, y, z - 1};
			hi = {x, y, z + 1};
			break;
	}
	const auto candidate = [&](Kind k, Vec3<int> c) {
		const int tx = c.x, ty = c.y, tz = c.z;
		switch (kind)
		{
			case Kind::Ground:
				// Ground rests only on the level below. Walls stand on the low edge of their tile,
				// so for ground at (5,5,2) a left wall at x 5 or 6 touches it, while one at x 4 is
				// on the far side. Features count only in the same row or column.
				return tz == z - 1 && ((k == Kind::Feature && (tx == x || ty == y)) ||
				                       (k == Kind::LeftWall && tx >= x) || (k == Kind::RightWall && ty >= y));
			case Kind::LeftWall:
			case Kind::RightWall:
			{
				// A wall may rest on a feature in its own tile, on ground at its level on either
				// side, on a feature below, or on a wall of its kind straight below. One straight
				// above counts only if the type allows it.
				const bool along = kind == Kind::LeftWall ? tx == x : ty == y;
				const bool ownTile = tx == x && ty == y && tz == z;
				return (k == Kind::Feature && ownTile) || (k == Kind::Ground && tz == z) ||
				       (k == Kind::Feature && tz == z - 1) || (k == kind && along && tz == z - 1) ||
				       (k == kind && along && tz == z + 1 && t.supportedByAbove);
			}
			case Kind::Feature:
				// A feature stands on the ground of its own tile or on a feature below, and hangs
				// from one above only if the type allows it.
				return (k == Kind::Ground && tz == z) || (k == Kind::Feature && tz == z - 1) ||
				       (k == Kind::Feature && tz == z + 1 && t.supportedByAbove);
		}
		return false;
	};
	// The order decides who carries the part: lowest x first, then lowest y, then the lowest
	// level, and the first that qualifies takes it alone.
	for (int tx = lo.x; tx <= hi.x; tx++)
		for (int ty = lo.y; ty <= hi.y; ty++)
			for (int tz = lo.z; tz <= hi.z; tz++)
			{
				const Tile *tile = tileOnMap(*map, {tx, ty, tz});
				if (!tile)
					continue;
				for (const auto &[other, k] : partsOn(*tile))
				{
					if (!candidate(k, {tx, ty, tz}))
						continue;
					if (other.get() == this || other->falling || other->destroyed || hasCountdown(*other))
						continue;
					// Damaged ground still carries; damaged walls and features do not.
					if (other->damaged && k != Kind::Ground)
						continue;
					if (k == Kind::Ground && tz != z)
						continue;
					// provides_support matters only for parts below; those on the same level or
					// above can hold without it.
					if (!providesSupport(*other) && tz < z)
						continue;
					other->supportedParts.push_back(entry);
					return true;
				}
			}

	// Step 2: the directions the type lists.
	if (!t.supportedByDirections.empty())
	{
		// Pairs of level offset and kind to look for: the part's own kind on its level, then the
		// listed kinds, with features sought one level down.
		std::vector<std::pair<int, Kind>> wanted{{0, kind}};
		for (const Kind k : t.supportedByTypes)
			wanted.emplace_back(k == Kind::Feature ? -1 : 0, k);
		std::vector<std::pair<Vec3<int>, Kind>> locations;
		for (const MapDirection d : t.supportedByDirections)
			for (const auto &[dz, k] : wanted)
			{
				// A feature also tries the wall on that side of its tile, before the neighbouring
				// feature. North and west walls belong to its own tile, south and east ones to the
				// next tile.
				if (kind == Kind::Feature && k == Kind::Feature && dz == 0)
				{
					switch (d)
					{
						case MapDirection::North:
							locations.push_back({{x, y, z}, Kind::RightWall});
							break;
						case MapDirection::East:
							locations.push_back({{x + 1, y, z}, Kind::LeftWall});
							break;
						case MapDirection::South:
							locations.push_back({{x, y + 1, z}, Kind::RightWall});
							break;
						case MapDirection::West:
							locations.push_back({{x, y, z}, Kind::LeftWall});
							break;
						default:
							break;
					}
				}
				// Walls of the same kind in these directions are parallel to this one and do not
				// meet it, so they are passed over.
				const bool northSouth = d == MapDirection::North || d == MapDirection::South;
				const bool eastWest = d == MapDirection::East || d == MapDirection::West;
				if ((k == Kind::RightWall && kind == Kind::RightWall && northSouth) ||
				    (k == Kind::LeftWall && kind == Kind::LeftWall && eastWest))
					continue;
				// A right wall to the north and a left wall to the west are on the part's own
				// tile, so the offset stays 0. From (5,5,2), north gives (5,5,2) for a right wall
				// but (5,4,2) for ground.
				int dx = 0, dy = 0;
				switch (d)
				{
					case MapDirection::North:
						dy = k == Kind::RightWall ? 0 : -1;
						break;
					case MapDirection::East:
						dx = 1;
						break;
					case MapDirection::South:
						dy = 1;
						break;
					case MapDirection::West:
						dx = k == Kind::LeftWall ? 0 : -1;
						break;
					default:
						break;
				}
				locations.push_back({{x + dx, y + dy, z + dz}, k});
			}
		for (const auto &[where, k] : locations)
		{
			const Tile *tile = tileOnMap(*map, where);
			if (!tile)
				continue;
			for (const auto &[other, otherKind] : partsOn(*tile))
			{
				if (otherKind != k)
					continue;
				// Stricter than the first step: here damaged ground does not carry either.
				if (other.get() == this || other->falling || other->destroyed || hasCountdown(*other) ||
				    other->damaged)
					continue;
				if (otherKind == Kind::Ground && where.z != z)
					continue;
				if (!providesSupport(*other) && where.z < z)
					continue;
				other->supportedParts.push_back(entry);
				return true;
			}
		}
	}

	// Step 3: a chain of parts of this kind along the wall line, held at both ends.
	if (!damaged)
	{
		// The last part of this kind on the tile, or none.
		const auto sameKindAt = [&](Vec3<int> c) -> sp<BattleMapPart> {
			sp<BattleMapPart> found;
			if (const Tile *tile = tileOnMap(*map, c))
				for (const auto &[other, k] : partsOn(*tile))
					if (k == kind)
						found = other;
			return found;
		};
		// Whether the walk from the part along the axis one way ends at something that holds.
		const auto sideHolds = [&](Vec3<int> step) {
			// Walks over intact parts until one gives hard support. The map's edge counts as firm,
			// while a gap or a broken part ends the walk without support.
			for (Vec3<int> c = p + step;; c += step)
			{
				if (!map->tileIsValid(c))
					return true;
				const auto other = sameKindAt(c);
				if (!other || other->destroyed || other->damaged || other->falling)
					return false;
				if (other->providesHardSupport && !hasCountdown(*other))
					return true;
			}
		};
		std::vector<Vec3<int>> axes;
		if (kind == Kind::RightWall)
			axes = {{1, 0, 0}};
		else if (kind == Kind::LeftWall)
			axes = {{0, 1, 0}};
		else
			axes = {{1, 0, 0}, {0, 1, 0}};
		// Both ends must hold along the same axis. For a right wall at x 4 with hard walls at x 2
		// and 7 and soft ones at 3, 5 and 6, the walks end at 2 and 7.
		for (const Vec3<int> axis : axes)
		{
			const Vec3<int> back = Vec3<int>{0, 0, 0} - axis;
			if (!sideHolds(back) || !sideHolds(axis))
				continue;
			// Registers with the direct neighbours (x 3 and 5 in that row), not with the firm
			// ends, so losing either neighbour makes this part look again. A side at the map's
			// edge has nobody to register with.
			for (const Vec3<int> n : {p + back, p + axis})
			{
				if (!map->tileIsValid(n))
					continue;
				const auto neighbour = sameKindAt(n);
				// The walk has already found a part on this tile, so this branch is reached only
				// if the two lookups disagree.
				if (!neighbour)
				{
					LogError("Map part disappeared? {0} {1} {2}", n.x, n.y, n.z);
					providesHardSupport = false;
					return false;
				}
				neighbour->supportedParts.push_back(entry);
			}
			return true;
		}
	}
	// Nothing is queued here: the caller decides whether the part collapses, as die() does.
	providesHardSupport = false;
	return false;
}

bool BattleMapPart::attachToNeighbour(bool sameKindOnly, bool hardOnly)
{
	// Stays false even on success, so a part held this way is soft support and cannot serve as the
	// firm end of a chain in findSupport().
	providesHardSupport = false;
	TileMap *map = getMap();
	if (!map)
		return false;
	const Vec3<int> p = getTilePosition();
	if (p.z == map->size.z - 1)
		return true;
	const Kind kind = getKind();
	// The order is the preference: below comes first for all kinds. Walls then try their own line,
	// above, the tile across the wall and last their own tile, which the other kinds do not
	// search.
	static constexpr std::array<Vec3<int>, 6> leftOffsets{
	    {{0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 0}}};
	static constexpr std::array<Vec3<int>, 6> rightOffsets{
	    {{0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}}};
	static constexpr std::array<Vec3<int>, 6> otherOffsets{
	    {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}};
	const auto &offsets =
	    kind == Kind::LeftWall ? leftOffsets : (kind == Kind::RightWall ? rightOffsets : otherOffsets);
	const bool wall = kind == Kind::LeftWall || kind == Kind::RightWall;
	for (const Vec3<int> offset : offsets)
	{
		const Vec3<int> c = p + offset;
		const Tile *tile = tileOnMap(*map, c);
		if (!tile)
			continue;
		for (const auto &[other, k] : partsOn(*tile))
		{
			if (sameKindOnly && k != kind)
				continue;
			// These walls stand on the far edge of the neighbouring tile and do not touch this
			// one: for a wall at x 5, a left wall at x 4 is a full tile away.
			if (wall && ((k == Kind::LeftWall && c.x < p.x) || (k == Kind::RightWall && c.y < p.y)))
				continue;
			if (other.get() == this || other->falling || other->destroyed || hasCountdown(*other) ||
			    other->damaged)
				continue;
			if (hardOnly && !other->providesHardSupport)
				continue;
			// Ground carries only what is on its own level, so ground below or above does not hold
			// the part.
			if (k == Kind::Ground && c.z != p.z)
				continue;
			if (!providesSupport(*other) && c.z < p.z)
				continue;
			other->supportedParts.push_back({p, kind});
			return true;
		}
	}
	return false;
}

} // namespace Vantorel
