/*
 * Finds what holds a city scenery part up and records it on both sides: the held part lists tile
 * positions in supportedBy, the holder lists the held part's position in supportedParts.
 * findSupport tries the ground levels, remembered supporters, the tile below, neighbours and
 * finally long walks over the map, and stops at the first that works. attachToNeighbour is a
 * cruder alternative that takes any living neighbour. supportHardness carries strength from part
 * to part: one that clings to a single holder ends one lower, so support thins out with distance.
 * Both functions need a tileObject, since the map is reached through it.
 */
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/scenery.h"
#include "game/state/city/scenery_parts.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vantorel
{

namespace
{

using TT = SceneryTileType::TileType;

// An index past the end of the list reads as false, so callers need not check how long a type's
// list is.
bool flag(const std::vector<bool> &flags, size_t index) { return index < flags.size() && flags[index]; }

// A part without a type counts as General when it is looked at as a neighbour; findSupport refuses
// to run for such a part itself.
TT kindOf(const Scenery &part) { return part.type ? part.type->tile_type : TT::General; }

// Entries 0 to 3 follow directionOffset. For tubes, 4 is the opening upwards and 5 the one
// downwards.
bool tube(const Scenery &part, size_t index) { return part.type && flag(part.type->tube, index); }
bool connection(const Scenery &part, size_t index) { return part.type && flag(part.type->connection, index); }
bool hill(const Scenery &part, size_t index) { return part.type && flag(part.type->hill, index); }

// A part the chain and bridge walks may step on: there and neither destroyed nor falling.
bool present(const Scenery &part) { return !part.destroyed && !part.falling; }

// The direction must be 0 to 3, as the table is indexed unchecked. The level stays the same:
// direction 1 from (5, 5, 2) gives (6, 5, 2).
Vec3<int> step(Vec3<int> position, int direction)
{
	const Vec2<int> offset = SceneryParts::directionOffset[direction];
	return position + Vec3<int>{offset.x, offset.y, 0};
}

} // namespace

namespace
{

// One walk of the chain or bridge search: the parts met in order; `firm` when it ended on a part
// that is not collapsing (the last one), otherwise it ran off the map.
struct Walk
{
	// parts[i] was met at positions[i], so both lists must grow together. Both are empty when the
	// first step already leaves the map; such a walk counts as held, with nothing to link.
	std::vector<sp<Scenery>> parts;
	std::vector<Vec3<int>> positions;
	bool firm = false;
};

// Links the part along a successful walk: each part met holds up the one before it, the ones on
// the way before the firm end are held in turn (a collapsing one is rescued). False (with an error) when a part of the walk is gone.
bool linkAlong(Scenery &self, const TileMap &map, const Walk &walk)
{
	Scenery *previous = &self;
	// With a collapsing A and then a firm B on the walk, self gets A as supporter, A gets self and
	// then B, and B only notes that it holds A. If A already had two supporters, its list stays
	// unchanged.
	for (size_t i = 0; i < walk.parts.size(); i++)
	{
		const auto &part = walk.parts[i];
		const Vec3<int> at = walk.positions[i];
		bool there = false;
		// The walk's shared pointers keep a part in memory even after it has left its tile, so
		// only finding the same part at its recorded position proves that it is still there.
		for (const auto &candidate : SceneryParts::partsAt(map, at))
		{
			if (candidate == part)
				there = true;
		}
		if (!there || !present(*part))
		{
			LogError("Map part disappeared? {0} {1} {2}", at.x, at.y, at.z);
			return false;
		}
		const Vec3<int> previousAt = previous->getTilePosition();
		part->supportedParts.insert(previousAt);
		// Links made here never take the list beyond two entries, which is also the most that step
		// 2 of findSupport requires to be standing.
		if (previous->supportedBy.size() <= 1)
			previous->supportedBy.push_back(at);
		// The firm end keeps its own supporters and is not made to depend on the chain. A walk
		// that ran off the map has no such end, so all its parts go through the lines below.
		if (walk.firm && i + 1 == walk.parts.size())
			return true;
		// A collapsing part on the way is held by the chain from now on.
		part->cancelCollapse();
		previous->supportedParts.insert(at);
		if (part->supportedBy.size() <= 1)
			part->supportedBy.push_back(previousAt);
		previous = part.get();
	}
	return true;
}

} // namespace

// allowClinging switches step 4 only. A true result may also have rescued other parts, since
// linkAlong cancels the collapse of those on the way.
bool Scenery::findSupport(bool allowClinging)
{
	if (!tileObject || !type)
		return false;
	const TileMap &map = tileObject->getMap();
	const Vec3<int> here = getTilePosition();
	const TT kind = kindOf(*this);
	// The lists hold positions, not pointers, which is why step 2 has to look the supporters up on
	// the map again.
	const auto link = [&](Scenery &supporter) {
		supporter.supportedParts.insert(here);
		supportedBy.push_back(supporter.getTilePosition());
	};
	const auto aliveAt = [&](Vec3<int> position) { return SceneryParts::aliveAt(map, position, this); };
	const auto aliveParts = [&](Vec3<int> position) {
		std::vector<sp<Scenery>> parts;
		// partsAt returns a fresh vector, so its elements can be moved out without touching the
		// tile's own objects.
		for (auto &part : SceneryParts::partsAt(map, position))
		{
			if (part.get() != this && part->isAlive())
				parts.push_back(std::move(part));
		}
		return parts;
	};

	// 1. The ground levels stand by themselves.
	supportHardness = 1;
	if (here.z <= 1)
		return true;

	// 2. The supporters remembered from before.
	if (!supportedBy.empty())
	{
		std::vector<sp<Scenery>> standing;
		for (const auto &position : supportedBy)
		{
			if (auto part = aliveAt(position))
				standing.push_back(std::move(part));
		}
		// A single remembered supporter must still stand; of two or more, two must. With three
		// remembered and one lost the part holds, with two remembered and one lost it does not.
		// Any living part in a remembered tile counts.
		if (standing.size() >= std::min<size_t>(supportedBy.size(), 2))
		{
			for (const auto &part : standing)
				part->supportedParts.insert(here);
			return true;
		}
		// Only roads and people tubes may look for new support after losing the old. Their list is
		// emptied first, so that lost positions do not mix with the links made by later steps.
		if (kind != TT::Road && kind != TT::PeopleTube)
			return false;
		supportedBy.clear();
	}

	// 3. Directly below.
	if (auto below = aliveAt(here - Vec3<int>{0, 0, 1}))
	{
		const TT belowKind = kindOf(*below);
		// A tube needs an opening downwards to rest on anything, and a tube below carries only
		// another tube that meets it opening to opening. Being refused here is not a failure: the
		// later steps are still tried.
		const bool refused =
		    (kind == TT::PeopleTube && !tube(*this, 5)) ||
		    (belowKind == TT::PeopleTube && !(kind == TT::PeopleTube && tube(*this, 5) && tube(*below, 4))) ||
		    (belowKind == TT::Road && below->type->walk_mode != SceneryTileType::WalkMode::None) ||
		    (belowKind == TT::General && below->type->walk_mode == SceneryTileType::WalkMode::Into);
		if (!refused)
		{
			link(*below);
			return true;
		}
	}

	// 4. Clinging to neighbours.
	if (allowClinging)
	{
		// The own tile comes first, then the neighbours in direction order; this order decides
		// which holder wins when several would do.
		std::vector<Vec3<int>> column{here};
		for (int d = 0; d < 4; d++)
			column.push_back(step(here, d));

		if (kind == TT::General || kind == TT::CityWall || kind == TT::PeopleTubeJunction)
		{
			std::vector<sp<Scenery>> candidates;
			for (const auto &position : column)
			{
				for (auto &part : aliveParts(position))
				{
					const TT k = kindOf(*part);
					if (k == TT::Road || k == TT::PeopleTube || (k == TT::CityWall && kind != TT::CityWall))
						continue;
					// One holder is enough only while its hardness is above 0. A part of hardness
					// 1 leaves its neighbour with 0, and that neighbour, like any junction, can
					// then only be one of a pair.
					if (k != TT::PeopleTubeJunction && part->supportHardness > 0)
					{
						supportHardness = part->supportHardness - 1;
						link(*part);
						return true;
					}
					candidates.push_back(std::move(part));
				}
			}
			if (candidates.size() >= 2)
			{
				// The two firmest of hardness 1 or less, the earlier found first on equal hardness
				// (a sort, not a count down: a saved hardness may be as low as the int range).
				std::vector<Scenery *> chosen;
				for (const auto &part : candidates)
					if (part->supportHardness <= 1)
						chosen.push_back(part.get());
				std::stable_sort(chosen.begin(), chosen.end(), [](const Scenery *a, const Scenery *b) {
					return a->supportHardness > b->supportHardness;
				});
				if (chosen.size() >= 2)
				{
					// The weaker of the two sets the result, one lower: 0 and -2 give -3. The
					// subtraction runs in 64 bits so that the lowest int does not overflow.
					supportHardness = static_cast<int>(
					    std::max<int64_t>(int64_t{chosen[1]->supportHardness} - 1, std::numeric_limits<int>::min()));
					link(*chosen[0]);
					link(*chosen[1]);
					return true;
				}
			}
		}
		if (kind == TT::General)
		{
			const Vec3<int> abovePosition = here + Vec3<int>{0, 0, 1};
			for (const auto &above : aliveParts(abovePosition))
			{
				if (kindOf(*above) == TT::General)
				{
					supportHardness = above->supportHardness - 1;
					link(*above);
					return true;
				}
			}
			// Takes exactly two living general parts, counted over the tiles below and above one
			// column position. Such a pair costs no hardness: the result is the lowest of 1 and
			// their two values.
			for (const auto &position : column)
			{
				std::vector<sp<Scenery>> pair;
				for (int dz : {-1, 1})
				{
					for (auto &part : aliveParts(position + Vec3<int>{0, 0, dz}))
					{
						if (kindOf(*part) == TT::General)
							pair.push_back(std::move(part));
					}
				}
				if (pair.size() == 2)
				{
					supportHardness = std::min({supportHardness, pair[0]->supportHardness, pair[1]->supportHardness});
					link(*pair[0]);
					link(*pair[1]);
					return true;
				}
			}
		}
		if (kind == TT::CityWall)
		{
			std::vector<sp<Scenery>> walls;
			for (const auto &position : column)
			{
				for (auto &part : aliveParts(position - Vec3<int>{0, 0, 1}))
				{
					if (kindOf(*part) == TT::CityWall)
						walls.push_back(std::move(part));
				}
			}
			// Two walls among the five tiles one level down are enough, but all that were found
			// are linked and the weakest sets the hardness.
			if (walls.size() >= 2)
			{
				for (const auto &wall : walls)
				{
					supportHardness = std::min(supportHardness, wall->supportHardness);
					link(*wall);
				}
				return true;
			}
		}
		if (kind == TT::PeopleTube)
		{
			for (int d = 0; d < 4; d++)
			{
				if (!tube(*this, d))
					continue;
				for (const auto &part : aliveParts(step(here, d)))
				{
					if (kindOf(*part) == TT::General)
					{
						supportHardness = part->supportHardness - 1;
						link(*part);
						return true;
					}
				}
			}
		}
	}

	// 5. Nothing firm close by.
	supportHardness = 0;
	// A walk never takes more steps than the map has tiles along its longest axis, and a few
	// level changes per step.
	const int stepLimit = 4 * std::max({map.size.x, map.size.y, map.size.z}) + 4;

	// 6. Roads and people tubes hang in their chain when both ends of it hold.
	if (kind == TT::Road || kind == TT::PeopleTube)
	{
		struct Direction
		{
			int code;
			bool road;
			bool tubeLink;
		};
		std::vector<Direction> directions;
		for (int d = 0; d < 4; d++)
		{
			if (connection(*this, d) || tube(*this, d))
				directions.push_back({d, connection(*this, d), tube(*this, d)});
		}
		if (directions.size() < 2)
			return false;
		std::vector<Walk> walks;
		for (const auto &direction : directions)
		{
			const int opposite = SceneryParts::oppositeDirection[direction.code];
			Walk walk;
			Scenery *previous = this;
			Vec3<int> position = step(here, direction.code);
			// These two keep a tube walk from returning at once to the level it left. After a
			// climb lastVertical is 1 and the next step may not go down; memory marks that step as
			// pending, and when it stays level both are reset.
			int lastVertical = 0;
			bool memory = false;
			bool success = false;
			for (int steps = 0; steps < stepLimit; steps++)
			{
				if (!map.tileIsValid(position))
				{
					success = true;
					break;
				}
				sp<Scenery> found;
				for (auto &part : SceneryParts::partsAt(map, position))
				{
					if (part.get() == this || !present(*part))
						continue;
					const bool roadMatch = direction.road && connection(*part, opposite);
					const bool tubeMatch =
					    direction.tubeLink && (position.z != previous->getTilePosition().z ||
					                           tube(*part, opposite) || kindOf(*part) == TT::General);
					if (roadMatch || tubeMatch)
					{
						found = std::move(part);
						break;
					}
				}
				Vec3<int> foundAt = position;
				if (!found && direction.tubeLink && !direction.road)
				{
					for (int vertical : {-1, 1})
					{
						if (vertical == -lastVertical)
							continue;
						// A tube changes level while moving one tile sideways: the part being left
						// must open towards the new level, and the part entered must open back.
						if (!tube(*previous, vertical < 0 ? 5 : 4))
							continue;
						const Vec3<int> target = position + Vec3<int>{0, 0, vertical};
						if (!map.tileIsValid(target))
							continue;
						for (auto &part : SceneryParts::partsAt(map, target))
						{
							if (part.get() != this && present(*part) && tube(*part, vertical < 0 ? 4 : 5))
							{
								found = std::move(part);
								break;
							}
						}
						if (found)
						{
							foundAt = target;
							lastVertical = vertical;
							memory = false;
							break;
						}
					}
				}
				else if (!found && direction.road)
				{
					// A hill on the side of travel puts the next road one level up; otherwise one
					// level down is tried. Going up, the next part must have no hill facing back;
					// going down, it must have one.
					const bool up = hill(*previous, direction.code);
					const Vec3<int> target = position + Vec3<int>{0, 0, up ? 1 : -1};
					if (map.tileIsValid(target))
					{
						for (auto &part : SceneryParts::partsAt(map, target))
						{
							if (part.get() != this && present(*part) && hill(*part, opposite) != up)
							{
								found = std::move(part);
								break;
							}
						}
					}
					if (found)
						foundAt = target;
				}
				if (!found)
					break;
				walk.parts.push_back(found);
				walk.positions.push_back(foundAt);
				if (found->ticksUntilCollapse != 0)
				{
					const TT k = kindOf(*found);
					// The walk passes through collapsing roads and tubes only; any other
					// collapsing part ends it without success.
					if (k != TT::Road && k != TT::PeopleTube)
						break;
					previous = found.get();
					position = step(foundAt, direction.code);
					if (memory)
					{
						memory = false;
						lastVertical = 0;
					}
					else if (lastVertical != 0)
						memory = true;
					continue;
				}
				// The value starts at 0, so a part held by its chain never ends above 0 and cannot
				// hold a clinging neighbour alone.
				supportHardness = std::min(supportHardness, found->supportHardness);
				walk.firm = true;
				success = true;
				break;
			}
			if (success)
				walks.push_back(std::move(walk));
		}
		// Two held directions are enough even at a crossing with three or four, but every
		// direction that succeeded gets linked.
		if (walks.size() < 2)
			return false;
		for (const auto &walk : walks)
		{
			if (!linkAlong(*this, map, walk))
				return false;
		}
		return true;
	}

	// 7. A general part bridges between firm general parts on one axis.
	if (kind != TT::General)
		return false;
	// Directions 1 and 3 run along x, 2 and 0 along y. Both ends must hold on the same axis,
	// whereas a road may combine any two of its directions.
	for (const auto &axis : {std::pair{1, 3}, std::pair{2, 0}})
	{
		std::vector<Walk> walks;
		for (int direction : {axis.first, axis.second})
		{
			Walk walk;
			Vec3<int> position = step(here, direction);
			bool success = false;
			for (int steps = 0; steps < stepLimit; steps++)
			{
				if (!map.tileIsValid(position))
				{
					success = true;
					break;
				}
				sp<Scenery> found;
				for (auto &part : SceneryParts::partsAt(map, position))
				{
					if (part.get() != this && present(*part) && kindOf(*part) == TT::General)
					{
						found = std::move(part);
						break;
					}
				}
				if (!found)
					break;
				walk.parts.push_back(found);
				walk.positions.push_back(position);
				// General parts that are collapsing, or of hardness 0 or less, are walked over but
				// not accepted as an end. The bridged part itself keeps hardness 0, so it cannot
				// be the firm end of another bridge.
				if (found->ticksUntilCollapse == 0 && found->supportHardness > 0)
				{
					walk.firm = true;
					success = true;
					break;
				}
				position = step(position, direction);
			}
			if (!success)
				break;
			walks.push_back(std::move(walk));
		}
		if (walks.size() == 2)
		{
			for (const auto &walk : walks)
			{
				if (!linkAlong(*this, map, walk))
					return false;
			}
			return true;
		}
	}
	return false;
}

// Takes the first living part of any kind: below, then the four sides, then above, with none of
// findSupport's checks on kind or hardness. The new position is added to whatever supportedBy
// already holds.
bool Scenery::attachToNeighbour()
{
	if (!tileObject)
		return false;
	const TileMap &map = tileObject->getMap();
	const Vec3<int> here = getTilePosition();
	std::vector<Vec3<int>> around{here - Vec3<int>{0, 0, 1}};
	for (int d = 0; d < 4; d++)
		around.push_back(step(here, d));
	around.push_back(here + Vec3<int>{0, 0, 1});
	for (const auto &position : around)
	{
		if (auto part = SceneryParts::aliveAt(map, position, this))
		{
			supportHardness = part->supportHardness - 1;
			part->supportedParts.insert(here);
			supportedBy.push_back(position);
			return true;
		}
	}
	return false;
}

} // namespace Vantorel
