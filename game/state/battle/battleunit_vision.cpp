/*
 * Works out which units and line-of-sight blocks a unit sees and merges them into what its side
 * sees. Another unit is tested against the cone first and gets a collision ray only when inside
 * it. The unit's own sets are rebuilt while a copy of the old ones is kept; comparing the two
 * drives the side's sets, the last-seen times and the spotting notice. A full refresh tests all
 * units of the battle, while refreshing the others' view of one unit retests that unit alone.
 */
#include "game/state/battle/battleunit_vision.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Vantorel
{

namespace
{

// The fan of the wide scan: (horizontal length, vertical) pairs, and the spreads of a diagonal
// facing or the sideways offsets of a straight one.
constexpr std::array<std::pair<float, float>, 9> fanPitches{{{0.18f, 1.0f},
                                                             {1.0f, 1.0f},
                                                             {1.0f, 0.55f},
                                                             {1.0f, 0.18f},
                                                             {1.0f, 0.0f},
                                                             {1.0f, -0.18f},
                                                             {1.0f, -0.55f},
                                                             {1.0f, -1.0f},
                                                             {0.18f, -1.0f}}};
// Multiplied by the signs of the facing, so the rays stay in its quadrant: facing (1, -1) with the
// first pair and a level pitch gives (0.18, -1, 0).
constexpr std::array<std::pair<float, float>, 5> diagonalSpreads{
    {{0.18f, 1.0f}, {0.55f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.55f}, {1.0f, 0.18f}}};
// Offsets below 1 keep the rays inside the 90° cone of a straight facing. The fan uses one index
// for this array and diagonalSpreads, so both must keep the same length.
constexpr std::array<float, 5> sidewaysOffsets{-0.82f, -0.45f, 0.0f, 0.45f, 0.82f};

// The relation is read from the viewer's side only, and a unit without an owner is not hostile to
// anyone.
bool hostileNonCivilian(const GameState &state, const BattleUnit &viewer, const BattleUnit &seen)
{
	return viewer.owner && seen.owner && seen.owner != state.getCivilian() &&
	       viewer.owner->isRelatedTo(seen.owner) == Organisation::Relation::Hostile;
}

// Start is inclusive and end exclusive: a block from 0 to 10 holds tile 9 but not tile 10.
bool inBlock(const BattleMapSector::LineOfSightBlock &block, Vec3<int> p)
{
	return p.x >= block.start.x && p.y >= block.start.y && p.z >= block.start.z && p.x < block.end.x &&
	       p.y < block.end.y && p.z < block.end.z;
}

Vec3<int> toTile(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

// Grows the side's flags to one per block, so that block numbers can index them; a side's first
// use starts with nothing seen. The reference lets callers mark blocks directly in the battle's
// record.
std::vector<bool> &blocksOf(Battle &battle, const StateRef<Organisation> &side)
{
	auto &blocks = battle.visibleBlocks[side];
	if (blocks.size() < battle.losBlocks.size())
		blocks.resize(battle.losBlocks.size(), false);
	return blocks;
}

// A newly seen block: all its tiles (within the map) become visible to the side.
void revealBlock(Battle &battle, const StateRef<Organisation> &side, const BattleMapSector::LineOfSightBlock &block)
{
	// The side's tile flags must cover the whole map before setVisible is called on them.
	auto &tiles = battle.visibleTiles[side];
	const size_t count = static_cast<size_t>(battle.size.x) * battle.size.y * battle.size.z;
	if (tiles.size() < count)
		tiles.resize(count, false);
	for (int z = std::max(block.start.z, 0); z < std::min(block.end.z, battle.size.z); z++)
		for (int y = std::max(block.start.y, 0); y < std::min(block.end.y, battle.size.y); y++)
			for (int x = std::max(block.start.x, 0); x < std::min(block.end.x, battle.size.x); x++)
				battle.setVisible(side, x, y, z, true);
}

} // namespace

bool isWithinVision(const BattleUnit &u, Vec3<int> position)
{
	const Vec3<int> own = u.tilePosition();
	const int64_t dx = int64_t{position.x} - own.x;
	const int64_t dy = int64_t{position.y} - own.y;
	// Squares are compared, so no root is needed: an offset of (12, 16) gives exactly 400 and is
	// still in range. The 64-bit differences keep far positions from overflowing, and height plays
	// no part.
	if (dx * dx + dy * dy > int64_t{VisionLimits::range} * VisionLimits::range)
		return false;
	// Comes after the range test, so a body that sees all around is still limited to the range.
	if (u.agent && u.agent->type && u.agent->type->bodyType &&
	    u.agent->type->bodyType->allowed_movement_states.size() == 1)
		return true;
	const int fx = u.facing.x;
	const int fy = u.facing.y;
	// A negative product means the tile lies behind the unit on that axis. An axis with facing 0
	// gives 0 and rules nothing out here.
	if (fx * dx < 0 || fy * dy < 0)
		return false;
	// For a diagonal facing the sign test is the whole cone: facing (1, 1) covers the quadrant
	// including its edges, such as (5, 0).
	if (fx != 0 && fy != 0)
		return true;
	// For facing (1, 0), offset (4, 4) lies on the edge and counts as seen, while (4, 5) does not.
	if (fx != 0)
		return std::abs(dx) >= std::abs(dy);
	if (fy != 0)
		return std::abs(dy) >= std::abs(dx);
	return true;
}

// The cheap tests come first, so the map is searched only for a target that passed them all.
bool canSeeUnit(GameState &, const BattleUnit &u, const BattleUnit &target)
{
	if (&u == &target || !target.isConscious() || target.owner == u.owner || !u.tileObject || !target.tileObject)
		return false;
	if (!isWithinVision(u, target.tilePosition()))
		return false;
	const Vec3<float> eyes = getMuzzleLocation(u);
	Vec3<float> aim = target.tileObject->getVoxelCentre();
	// For a large target the ray stops 0.75 short of the centre, on the viewer's side: with the
	// centre 4 away it ends at 3.25. A length of 0 has no direction and would divide by zero.
	if (target.isLarge())
	{
		const Vec3<float> back = eyes - aim;
		const float length = std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z);
		if (length > 0.0f)
			aim += back * (0.75f / length);
	}
	CollisionOptions options;
	options.ignoredObject = u.tileObject;
	options.ignoredObjects = {target.tileObject};
	options.lineOfSight = true;
	options.checkOnly = true;
	options.accuracy = target.isLarge() ? 10 : 20;
	return !u.tileObject->getMap().findCollision(eyes, aim, options).hit;
}

int refreshVisibleBlocks(GameState &state, BattleUnit &u)
{
	auto &battle = state.current_battle;
	if (!battle || !u.tileObject || battle->losBlocks.empty())
		return 0;
	TileMap &map = u.tileObject->getMap();
	auto &seen = blocksOf(*battle, u.owner);
	std::vector<int> newlySeen;
	const Vec3<int> own = u.tilePosition();
	const int ownBlock = battle->getLosBlockID(own.x, own.y, own.z);
	// The unit's own block needs no ray. It is marked before the unseen list is built, so it is
	// not tested again below.
	if (ownBlock >= 0 && static_cast<size_t>(ownBlock) < seen.size() && !seen[ownBlock])
	{
		seen[ownBlock] = true;
		newlySeen.push_back(ownBlock);
	}
	std::vector<int> unseen;
	// Collecting stops at 45 entries, because one above the limit is enough to choose the fan;
	// that partial list is then not used.
	for (size_t i = 0; i < seen.size(); i++)
		if (!seen[i] && battle->losBlocks[i])
		{
			unseen.push_back(static_cast<int>(i));
			if (unseen.size() > static_cast<size_t>(VisionLimits::mostBlocksTested))
				break;
		}
	const Vec3<float> eyes = getMuzzleLocation(u);
	CollisionOptions options;
	options.ignoredObject = u.tileObject;
	options.lineOfSight = true;
	options.accuracy = 20;
	int rays = 0;
	if (unseen.size() <= static_cast<size_t>(VisionLimits::mostBlocksTested))
	{
		const bool diagonal = u.facing.x != 0 && u.facing.y != 0;
		const int ahead = diagonal ? 7 : 10;
		// A point about 10 tiles ahead in either case, since 7 along both axes is about 9.9.
		const Vec3<int> lookAt{own.x + u.facing.x * ahead, own.y + u.facing.y * ahead, own.z};
		for (int index : unseen)
		{
			const auto &block = *battle->losBlocks[index];
			// The level of the block nearest the unit's own: for levels 2 to 5 (end exclusive) and
			// a unit on 7 it is 4. The inner max keeps the upper bound from falling below the
			// lower one, which std::clamp does not allow.
			const int z = std::clamp(own.z, block.start.z, std::max(block.start.z, block.end.z - 1));
			Vec3<int> target{(block.start.x + block.end.x) / 2, (block.start.y + block.end.y) / 2, z};
			// A block whose centre is outside the cone gets a second try with its tile nearest the
			// look-at point. If that is outside too, the block stays unseen and costs no ray.
			if (!isWithinVision(u, target))
			{
				target = {std::clamp(lookAt.x, block.start.x, std::max(block.start.x, block.end.x - 1)),
				          std::clamp(lookAt.y, block.start.y, std::max(block.start.y, block.end.y - 1)), z};
				if (!isWithinVision(u, target))
					continue;
			}
			rays++;
			const Collision c =
			    map.findCollision(eyes, {target.x + 0.5f, target.y + 0.5f, target.z + 0.5f}, options);
			// A hit inside the block itself counts as seeing it, since the ray got that far before
			// something stopped it.
			if (!c.hit || inBlock(block, toTile(c.position)))
			{
				seen[index] = true;
				newlySeen.push_back(index);
			}
		}
	}
	else
	{
		// Here the rays aim at no block in particular; each block they pass through counts as
		// seen.
		options.collectPassedTiles = true;
		const float fx = static_cast<float>(u.facing.x);
		const float fy = static_cast<float>(u.facing.y);
		const bool diagonal = u.facing.x != 0 && u.facing.y != 0;
		for (const auto &[h, v] : fanPitches)
			for (size_t i = 0; i < sidewaysOffsets.size(); i++)
			{
				Vec3<float> d;
				if (diagonal)
					d = {fx * diagonalSpreads[i].first * h, fy * diagonalSpreads[i].second * h, v};
				else if (u.facing.x != 0)
					d = {fx * h, sidewaysOffsets[i] * h, v};
				else
					d = {sidewaysOffsets[i] * h, fy * h, v};
				const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
				// With facing (0, 0) the level ray at offset 0 has no length and cannot be scaled
				// to the range.
				if (!(length > 0.0f))
					continue;
				rays++;
				const Collision c =
				    map.findCollision(eyes, eyes + d * (static_cast<float>(VisionLimits::range) / length), options);
				for (const auto &tile : c.passedTiles)
				{
					// A ray can run past the edge of the map, so its tiles are checked before the
					// block lookup.
					if (!map.tileIsValid(tile))
						continue;
					const int block = battle->getLosBlockID(tile.x, tile.y, tile.z);
					if (block >= 0 && static_cast<size_t>(block) < seen.size() && !seen[block])
					{
						seen[block] = true;
						newlySeen.push_back(block);
					}
				}
			}
	}
	// Each index was added only when its flag turned from false to true, so no block is revealed
	// twice in one refresh.
	for (int index : newlySeen)
		if (battle->losBlocks[index])
			revealBlock(*battle, u.owner, *battle->losBlocks[index]);
	return rays;
}

void refreshUnitVision(GameState &state, BattleUnit &u, bool blind, const BattleUnit *target)
{
	auto &battle = state.current_battle;
	// The copy must be taken before the clear, as new and lost sightings are both found by
	// comparing with it.
	const std::set<StateRef<BattleUnit>> previous = u.visibleUnits;
	u.visibleUnits.clear();
	u.visibleEnemies.clear();
	if (u.isConscious() && battle)
	{
		// Without a target, a blind unit falls through both branches and keeps the empty set. With
		// a target, the old set is restored and just that one entry is added or removed.
		if (!target && !blind)
		{
			refreshVisibleBlocks(state, u);
			for (auto &[id, other] : battle->units)
				if (other && canSeeUnit(state, u, *other))
					u.visibleUnits.insert(StateRef<BattleUnit>(&state, id));
		}
		else if (target)
		{
			u.visibleUnits = previous;
			const StateRef<BattleUnit> ref(&state, target->id);
			if (!blind && canSeeUnit(state, u, *target))
				u.visibleUnits.insert(ref);
			else
				u.visibleUnits.erase(ref);
		}
	}
	if (!battle)
		return;
	const uint64_t now = state.gameTime.getTicks();
	auto &sideUnits = battle->visibleUnits[u.owner];
	auto &sideEnemies = battle->visibleEnemies[u.owner];
	auto &lastSeen = battle->unitLastSeenTick[u.owner];
	for (const auto &ref : u.visibleUnits)
	{
		auto seen = battle->units.find(ref.id);
		if (seen == battle->units.end() || !seen->second)
			continue;
		const BattleUnit &other = *seen->second;
		const bool hostile = hostileNonCivilian(state, u, other);
		if (!previous.contains(ref))
		{
			// The insert reports true only if the side did not have this unit in its set yet, so a
			// second viewer raises no further notice.
			const bool newToSide = sideUnits.insert(ref).second;
			const auto last = lastSeen.find(ref);
			// A hostile last seen at tick 1000 gives no notice at tick 1500, but does from tick
			// 1576 on.
			const bool longUnseen = last == lastSeen.end() || now - last->second >= VisionLimits::spottedAgainTicks;
			if (newToSide && u.owner == battle->currentPlayer && hostile && longUnseen)
			{
				if (other.agent)
					state.queueEvent(std::make_unique<GameAgentEvent>(GameEventType::HostileSpotted, other.agent));
				battle->notifyAction(other.tilePosition(), ref);
			}
		}
		// The unit's enemy set was cleared above, so it is refilled for all visible units,
		// including those seen before.
		if (hostile)
		{
			u.visibleEnemies.insert(ref);
			sideEnemies.insert(ref);
		}
	}
	const bool playersTurn = battle->mode == Battle::Mode::TurnBased &&
	                         battle->currentActiveOrganisation == battle->currentPlayer;
	if (playersTurn)
		return;
	for (const auto &ref : previous)
	{
		if (u.visibleUnits.contains(ref))
			continue;
		// Relies on what the side's other units saw at their own last refresh; no new rays are
		// cast here.
		const bool stillSeen = std::any_of(battle->units.begin(), battle->units.end(), [&](const auto &entry) {
			return entry.second && entry.second.get() != &u && entry.second->owner == u.owner &&
			       entry.second->visibleUnits.contains(ref);
		});
		if (stillSeen)
			continue;
		sideUnits.erase(ref);
		sideEnemies.erase(ref);
		// Starts the wait that longUnseen measures at the next sighting.
		lastSeen[ref] = now;
	}
}

// The qualified name is needed, as the plain one would find this member function instead of the
// free one.
void BattleUnit::refreshUnitVision(GameState &state) { Vantorel::refreshUnitVision(state, *this, false, nullptr); }

void BattleUnit::refreshOthersVisionOfUnit(GameState &state)
{
	if (!state.current_battle)
		return;
	const Vec3<int> here = tilePosition();
	// A viewer whose cone misses this unit is still refreshed, as blind: that skips the ray but
	// drops the unit from its set if it was there.
	for (auto &[id, other] : state.current_battle->units)
		if (other && other.get() != this && other->isConscious())
			Vantorel::refreshUnitVision(state, *other, !isWithinVision(*other, here), this);
}

} // namespace Vantorel
