#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include <memory>
#include <set>
#include <vector>

namespace Vantorel
{

class Projectile;

// What a cast through a tile map met: the first tile object hit, where and in which voxel.
struct Collision
{
	// The object hit; empty when nothing was hit, and in a check-only cast.
	sp<TileObject> obj;
	// Where the segment enters the voxel hit, in tiles (the segment's start when it starts there).
	Vec3<float> position{0, 0, 0};
	// The map voxel hit (tile × the map's voxel size + the voxel in the tile); (-1,-1,-1) for none.
	Vec3<int> voxel{-1, -1, -1};
	// Whether anything was hit (set in check-only casts too).
	bool hit = false;
	// With collectPassedTiles: every tile the segment passed, in order, up to and including the tile
	// of the hit (to the segment's end inside the map when nothing was hit).
	std::vector<Vec3<int>> passedTiles;
	// The projectile whose move made the cast; the projectile code fills it, the cast leaves it empty.
	sp<Projectile> projectile;

	explicit operator bool() const { return hit; }
};

// What a cast tests; every caller of the cast fills the fields it needs (designated initialisers
// read well: {.types = {TileObject::Type::Scenery}, .lineOfSight = true}).
struct CollisionOptions
{
	// The kinds of objects tested; empty: every kind.
	std::set<TileObject::Type> types{};
	// An object never hit (the caster's own); empty for none.
	sp<TileObject> ignoredObject{};
	// Further objects never hit.
	std::vector<sp<TileObject>> ignoredObjects{};
	// Objects whose getOwnerOrganisationId equals this are never hit; empty: no owner is ignored.
	UString ignoredOwner{};
	// Test the objects' line-of-sight voxel maps instead of their line-of-fire ones.
	bool lineOfSight = false;
	// Only tell whether anything is hit: the first voxel holding any object ends the cast and the
	// result names no object.
	bool checkOnly = false;
	// 0: every voxel the segment crosses is tested. Above 0: the segment is tested at points this
	// many per tile of its length apart (and at its end), which is cheaper for long sight lines and
	// may slip past a corner voxel. Negative values count as 0.
	int accuracy = 0;
	// Fill Collision::passedTiles.
	bool collectPassedTiles = false;
};

// The offset to add to a target's position so that a shot of `projectileSpeed` fired now from
// where `relativePosition` (target − shooter) is measured meets a target moving at the constant
// `targetVelocity` (speed and velocity in the same units per the same time): targetVelocity × t
// for the least positive time t at which they meet. (0,0,0) when there is no such time (a
// target that outruns the shot), when the target stands still, or for non-finite input.
Vec3<float> calculateIntercept(Vec3<float> relativePosition, float projectileSpeed, Vec3<float> targetVelocity);

// The physics a throw-arc test steps through, those of a falling battle item: the velocity is in
// tiles × the map's velocityScale per 36 ticks (× (24, 24, 20) on the battle map); every tick the
// z velocity loses gravityPerTick (not below minVerticalVelocity), then the item moves by
// velocity / 36 / velocityScale tiles. The arc is cast in steps of ticksPerStep ticks, at most
// maxSteps of them.
struct ThrowPhysics
{
	static constexpr float gravityPerTick = 0.14285713f;
	static constexpr float minVerticalVelocity = -64.0f;
	static constexpr int ticksPerStep = 4;
	static constexpr int maxSteps = 1000;
};

} // namespace Vantorel
