#pragma once

// A carried weapon in battle: how well it is aimed, how its shots leave it, and the arcs of
// throws, launcher shots and hopping items. Free functions over the item, so the item's class
// stays as saved.

#include "framework/vec.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"

namespace Vantorel
{

class AEquipment;
class BattleItem;
class BattleUnit;
class GameState;
class TileMap;

// The throw arc search's fixed figures: throws never reach farther than maxReach tiles; the
// horizontal launch speed (tiles per 36 ticks) is tried from firstSpeed (or the caller's
// previous value) down to minSpeed in steps of speedStep.
struct ThrowArcLimits
{
	static constexpr int maxReach = 30;
	static constexpr float firstSpeed = 3.0f;
	static constexpr float minSpeed = 0.2f;
	static constexpr float speedStep = 0.1f;
};

// The accuracy (0 … 100) of the item in the holder's hands: a thrown item gives the holder's
// accuracy skill; a weapon the dispersion of its payload, the skill in that body and movement
// state and aiming mode, the hand, wound, health and morale terms. A non-weapon not thrown logs
// "getAccuracy (non-thrown) called on non-weapon" and gives 0; without an agent the skill is 0.
int getAccuracy(const AEquipment &item, BodyState bodyState, MovementState movementState,
                WeaponAimingMode aimingMode, bool thrown);

// An arc from start that lands on the target tile for a throw of `weight` with `strength`, the
// launch speeds (horizontal along the direction to the target's centre, vertical; tiles per 36
// ticks) in velocityXY and velocityZ. A positive velocityXY on entry is the first speed tried.
// False (outputs unchanged) when the target is at or beyond the reach, or no candidate arc passes
// the map's throw test (the thrower's object is ignored). Zero or negative reach terms from data
// are clamped, never divided by.
bool findThrowArc(const BattleUnit *thrower, const TileMap &map, int strength, int weight, Vec3<float> start,
                  Vec3<int> target, float &velocityXY, float &velocityZ);

// The ticks, plus one, a flight at the velocity (scaled units per 36 ticks: x, y × 24, z × 20)
// takes to cover `tiles` tiles, held to an hour of battle ticks; 1 for no or a non-finite speed.
unsigned int flightTicks(Vec3<float> velocity, float tiles);

// Throws the item from `start` towards the centre of the target tile: a new item on the battle
// map (Battle::addItem) falling at the launch speeds (tiles per 36 ticks, as findThrowArc gives
// them) scaled to voxel units, owned by the thrower, who is not collided with until the item has
// cleared its body. None without a battle or an item.
sp<BattleItem> throwBattleItem(GameState &state, BattleUnit &thrower, const sp<AEquipment> &item, Vec3<float> start,
                               Vec3<int> target, float velocityXY, float velocityZ);

// The launcher's arc from the unit's muzzle towards the tile: findThrowArc with no weight limit.
// False for a unit off the map.
bool getLauncherTrajectory(const AEquipment &launcher, const BattleUnit &unit, Vec3<int> target, float &velocityXY,
                           float &velocityZ);

// Fires a ready weapon at the point (tiles): the burst's shots scatter one after the other and
// become projectiles on the battle map (a launcher throws a fresh payload item per shot), the
// rounds are spent and an emptied weapon reloads from the holder. A non-weapon logs "fire()
// called on non-Weapon", a weapon not ready "fire() called on non-ready Weapon", a launcher
// without an arc "Firing a launcher with no valid trajectory?"; these change nothing. A weapon
// without a unit holding it on a battle map logs and changes nothing.
void fireWeapon(GameState &state, AEquipment &weapon, Vec3<float> targetPosition, StateRef<BattleUnit> targetUnit);

// AEquipment::canFireAt, and for a launcher an arc from the holding unit to the target's tile.
bool canFireAtInBattle(const GameState &state, const AEquipment &weapon, Vec3<float> target);

// Whether the unit's cloak has run long enough to hide it (288 ticks).
bool isCloaked(const BattleUnit &unit);

} // namespace Vantorel
