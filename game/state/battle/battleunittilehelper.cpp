/*
 * Decides whether a unit of a given size and means of movement can go from one tile to another,
 * what that costs, and how far a position lies from a goal. canEnterTile validates the pair of
 * tiles and splits a two-tile jump into two calls of canStep, which judges a single step by
 * terrain, walls, units and height. The results come back through reference parameters, and a
 * closed door is reported to the caller instead of forbidding a plain step. Nothing here changes
 * the map or the units.
 */
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/battle/battle.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battleunit.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantorel
{

// Takes the abilities from a real unit. Flyers do not jump, since they can cross a gap without it.
BattleUnitTileHelper::BattleUnitTileHelper(TileMap &map, const BattleUnit &unit)
    : map(map), large(unit.isLarge()), canFly(unit.canFly()), maxHeight(unit.getHeight(BodyState::Standing)),
      canJump(unit.isBodyStateAllowed(BodyState::Jumping) && !unit.canFly()), tileObject(unit.tileObject)
{
	// A unit without a usable standing height gets the same default as the constructor for unit
	// kinds.
	if (maxHeight <= 0)
		maxHeight = large ? 70 : 32;
}

// Describes a kind of unit without needing one; SmallWalker takes the default case and changes
// neither size nor flight.
BattleUnitTileHelper::BattleUnitTileHelper(TileMap &map, BattleUnitType type, bool allowJumping) : map(map)
{
	switch (type)
	{
		case BattleUnitType::SmallFlyer:
			canFly = true;
			break;
		case BattleUnitType::LargeWalker:
			large = true;
			break;
		case BattleUnitType::LargeFlyer:
			large = true;
			canFly = true;
			break;
		default:
			break;
	}
	maxHeight = large ? 70 : 32;
	canJump = allowJumping && !canFly;
}

// For callers that need just a yes or no: jumps are not allowed, and cost and door are discarded.
bool BattleUnitTileHelper::canEnterTile(Tile *from, Tile *to, bool ignoreStaticUnits, bool ignoreMovingUnits,
                                        bool ignoreAllUnits) const
{
	bool jumped = false;
	float cost = 0;
	bool door = false;
	return canEnterTile(from, to, false, jumped, cost, door, ignoreStaticUnits, ignoreMovingUnits, ignoreAllUnits);
}

// The cost is written when a step between two tiles is allowed; on a refusal, or without a
// starting tile, it keeps the caller's value. The jump and door flags are reset on entry.
bool BattleUnitTileHelper::canEnterTile(Tile *from, Tile *to, bool allowJumping, bool &jumped, float &cost,
                                        bool &doorInTheWay, bool ignoreStaticUnits, bool ignoreMovingUnits,
                                        bool ignoreAllUnits) const
{
	doorInTheWay = false;
	jumped = false;
	if (!to)
	{
		LogWarning("No 'to' position supplied");
		return false;
	}
	if (!from)
		return to->getPassable(large, maxHeight);
	const Vec3<int> fromPos = from->position;
	const Vec3<int> toPos = to->position;
	if (fromPos == toPos)
	{
		LogWarning("FromPos == ToPos {0}", toPos);
		return false;
	}
	if (!map.tileIsValid(fromPos))
	{
		LogWarning("FromPos {0} is not on the map", fromPos);
		return false;
	}
	if (!map.tileIsValid(toPos))
	{
		LogWarning("ToPos {0} is not on the map", toPos);
		return false;
	}
	// Jumping is for small units on one level.
	const bool jumpPossible = allowJumping && canJump && !large && fromPos.z == toPos.z;
	const Vec3<int> d = toPos - fromPos;
	// An offset of (2, 0) or (2, 2) can be a jump, with the middle tile at half of it; (2, 1) is
	// refused because 1 is neither 0 nor 2.
	if (std::abs(d.x) > 1 || std::abs(d.y) > 1 || std::abs(d.z) > 1)
	{
		// Only a jump of exactly two tiles along x and/or y, over a tile that needs the jump.
		const auto twoOrNone = [](int v) { return v == 0 || std::abs(v) == 2; };
		if (!jumpPossible || d.z != 0 || !twoOrNone(d.x) || !twoOrNone(d.y))
			return false;
		Tile *middle = map.getTile(fromPos + Vec3<int>{d.x / 2, d.y / 2, 0});
		bool midJump = false;
		float midCost = 0;
		bool midDoor = false;
		// The middle tile must itself need the jump, so a gap is required and plain floor cannot
		// be skipped this way. Units in the middle are ignored, as the jumper passes over them.
		if (!canStep(from, middle, true, midJump, midCost, midDoor, ignoreStaticUnits, ignoreMovingUnits, true) ||
		    !midJump || midDoor)
			return false;
		bool landJump = false;
		float landCost = 0;
		bool landDoor = false;
		// The landing is checked with jumping off, so it has to offer footing. Its units count
		// according to the caller's flags.
		if (!canStep(middle, to, false, landJump, landCost, landDoor, ignoreStaticUnits, ignoreMovingUnits,
		             ignoreAllUnits) ||
		    landDoor)
			return false;
		jumped = true;
		cost = (d.x != 0 && d.y != 0) ? 24.0f : 16.0f;
		return true;
	}
	return canStep(from, to, jumpPossible, jumped, cost, doorInTheWay, ignoreStaticUnits, ignoreMovingUnits,
	               ignoreAllUnits);
}

// Returns the highest cost among the walls crossed. door is only ever raised here, so the caller
// must start it at false and can gather it over several tiles.
int BattleUnitTileHelper::wallCost(Vec3<int> from, Vec3<int> to, bool &door) const
{
	// The left wall of a tile lies on its low-x side, the right wall on its low-y side.
	int worst = 0;
	const auto crossX = [&](Vec3<int> a, int toX) {
		// Moving from x 4 to 5 or from 5 to 4 crosses the same wall, the one stored with tile 5.
		// An owner off the map counts as no wall.
		const Vec3<int> owner{std::max(a.x, toX), a.y, a.z};
		if (!map.tileIsValid(owner))
			return;
		const Tile *t = map.getTile(owner);
		worst = std::max(worst, t->movementCostLeft);
		door = door || t->closedDoorLeft;
	};
	const auto crossY = [&](Vec3<int> a, int toY) {
		const Vec3<int> owner{a.x, std::max(a.y, toY), a.z};
		if (!map.tileIsValid(owner))
			return;
		const Tile *t = map.getTile(owner);
		worst = std::max(worst, t->movementCostRight);
		door = door || t->closedDoorRight;
	};
	// Walls are read on the level being entered, which matters on stairs.
	const int z = to.z;
	if (from.x != to.x && from.y != to.y)
	{
		// Diagonal: both ways round the corner must be open.
		crossX({from.x, from.y, z}, to.x);
		// From (4,4) to (5,5), the four crossings read the left walls of (5,4) and (5,5) and the
		// right walls of (5,5) and (4,5).
		crossY({to.x, from.y, z}, to.y);
		crossY({from.x, from.y, z}, to.y);
		crossX({from.x, to.y, z}, to.x);
	}
	else if (from.x != to.x)
		crossX({from.x, from.y, z}, to.x);
	else if (from.y != to.y)
		crossY({from.x, from.y, z}, to.y);
	return worst;
}

// A unit blocks unless its kind, standing or moving, is to be ignored; the first that counts
// settles it.
bool BattleUnitTileHelper::unitBlocks(const Tile &tile, bool ignoreStaticUnits, bool ignoreMovingUnits) const
{
	for (const auto &unit : tile.getUnits(true, true, false, tileObject))
	{
		const bool isStatic = unit->isStatic();
		if (isStatic && ignoreStaticUnits)
			continue;
		if (!isStatic && ignoreMovingUnits)
			continue;
		return true;
	}
	return false;
}

// Expects two tiles on the map no more than one apart on each axis, as canEnterTile ensures before
// calling.
bool BattleUnitTileHelper::canStep(Tile *from, Tile *to, bool allowJumping, bool &jumped, float &cost,
                                   bool &doorInTheWay, bool ignoreStaticUnits, bool ignoreMovingUnits,
                                   bool ignoreAllUnits) const
{
	jumped = false;
	doorInTheWay = false;
	const Vec3<int> fromPos = from->position;
	const Vec3<int> toPos = to->position;
	const Vec3<int> d = toPos - fromPos;
	const bool horizontal = d.x != 0 || d.y != 0;
	const bool diagonal = d.x != 0 && d.y != 0;

	// The tiles that move: the unit's own, or the 2 × 2 × 2 block of a large unit whose
	// highest-coordinate corner it is.
	std::vector<Vec3<int>> offsets{{0, 0, 0}};
	if (large)
	{
		// The block reaches one tile towards lower x and y and one level up, so both ends need
		// that margin: on a map 10 levels high, level 9 is refused.
		if (toPos.x < 1 || toPos.y < 1 || fromPos.x < 1 || fromPos.y < 1 || toPos.z + 1 >= map.size.z ||
		    fromPos.z + 1 >= map.size.z)
			return false;
		offsets = {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {-1, -1, 0}, {0, 0, 1}, {-1, 0, 1}, {0, -1, 1}, {-1, -1, 1}};
	}
	int movementCost = 0;
	bool door = false;
	for (const auto &o : offsets)
	{
		const Tile *target = map.getTile(toPos + o);
		// The upper half of a large unit cannot pass through solid ground.
		if (large && o.z == 1 && target->solidGround)
			return false;
		// The whole block moves at the cost of its worst tile or wall, and a single impassable one
		// stops it.
		movementCost = std::max(movementCost, target->movementCost);
		if (horizontal)
			movementCost = std::max(movementCost, wallCost(fromPos + o, toPos + o, door));
		if (!ignoreAllUnits && !(ignoreStaticUnits && ignoreMovingUnits) &&
		    unitBlocks(*target, ignoreStaticUnits, ignoreMovingUnits))
			return false;
	}
	if (movementCost >= impassable || !to->getPassable(large, maxHeight))
		return false;
	if (diagonal)
	{
		// No cutting of corners past impassable tiles.
		for (const Vec3<int> side : {Vec3<int>{toPos.x, fromPos.y, fromPos.z}, Vec3<int>{fromPos.x, toPos.y, fromPos.z}})
			if (!map.tileIsValid(side) || !map.getTile(side)->getPassable(large, maxHeight))
				return false;
	}

	// Footing at both ends decides what a walker may do; a flyer is held to neither.
	const bool standHere = from->getCanStand(large);
	const bool standThere = to->getCanStand(large);
	if (d.z > 0)
	{
		// Up: flying, riding a lift column, or stairs (high ground here leads a level up).
		const bool lift = !horizontal && from->hasLift && to->hasLift;
		// Climbing in a lift needs one at both ends, while going down needs it at either.
		const bool stairs = horizontal && standHere && from->height >= climbThreshold;
		if (!canFly && !lift && !stairs)
			return false;
	}
	else if (d.z < 0)
	{
		// Down: flying, a lift column, or stairs (high ground on the level below).
		const bool lift = !horizontal && (from->hasLift || to->hasLift);
		const bool stairs = horizontal && standThere && to->height >= climbThreshold;
		if (!canFly && !lift && !stairs)
			return false;
	}
	else if (!canFly)
	{
		if (!standThere)
		{
			// A walker crosses a hole only by jumping over it.
			if (!allowJumping || door)
				return false;
			// This flag tells canEnterTile that the middle tile is a gap. A large unit or a change
			// of level has jumping switched off before it gets here.
			jumped = true;
		}
		else if (standHere && to->height - from->height >= climbThreshold)
			return false; // too high to step onto: it is reached from the level above
	}

	doorInTheWay = door;
	if (jumped)
	{
		cost = diagonal ? 24.0f : 16.0f;
		return true;
	}
	if (!horizontal)
	{
		// Straight up is free for a flyer; other vertical moves cost half, so 4 becomes 2.
		cost = (canFly && d.z > 0) ? 0.0f : movementCost * 0.5f;
		return true;
	}
	// With a movement cost of 4, a straight step costs 4, a diagonal 6, straight stairs 6 and
	// diagonal stairs 8.
	float factor = diagonal ? 1.5f : 1.0f;
	if (d.z != 0)
		factor += 0.5f;
	cost = movementCost * factor;
	return true;
}

namespace
{
// The end is exclusive, hence the extra 1: for a box from 3 to 6, a point at 8 is 3 away from the
// last cell, 5, and a point at 1 is 2 away from the start.
float axisDistanceToBox(float p, float start, float end)
{
	if (p >= start && p < end)
		return 0;
	return std::min(std::abs(end - p - 1), std::abs(start - p));
}
} // namespace

float BattleUnitTileHelper::getDistance(Vec3<float> from, Vec3<float> goalStart, Vec3<float> goalEnd) const
{
	const float dx = axisDistanceToBox(from.x, goalStart.x, goalEnd.x);
	const float dy = axisDistanceToBox(from.y, goalStart.y, goalEnd.y);
	const float dz = axisDistanceToBox(from.z, goalStart.z, goalEnd.z);
	return 2.0f * (std::max({dx, dy, dz}) + dx + dy + dz);
}

float BattleUnitTileHelper::getDistance(Vec3<float> from, Vec3<float> to) const { return getDistanceStatic(from, to); }

// For one tile this gives 4 straight, 6 diagonal and 8 with a change of level as well, matching
// what canStep charges at a movement cost of 4. A purely vertical tile also counts 4, more than
// canStep asks for it.
float BattleUnitTileHelper::getDistanceStatic(Vec3<float> from, Vec3<float> to)
{
	const float dx = std::abs(from.x - to.x);
	const float dy = std::abs(from.y - to.y);
	const float dz = std::abs(from.z - to.z);
	return 2.0f * (std::max({dx, dy, dz}) + dx + dy + dz);
}

void updateLosBlocksForUnitKinds(Battle &battle, unsigned int ticks)
{
	if (!battle.map)
		return;
	const BattleUnitTileHelper smallWalker(*battle.map, BattleUnitType::SmallWalker);
	const BattleUnitTileHelper smallFlyer(*battle.map, BattleUnitType::SmallFlyer);
	const BattleUnitTileHelper largeWalker(*battle.map, BattleUnitType::LargeWalker);
	const BattleUnitTileHelper largeFlyer(*battle.map, BattleUnitType::LargeFlyer);
	// The helpers are locals handed over by address, so the pointers are good only for the length
	// of this call.
	battle.updateLosBlocks({&smallWalker, &smallFlyer, &largeWalker, &largeFlyer}, ticks);
}

} // namespace Vantorel
