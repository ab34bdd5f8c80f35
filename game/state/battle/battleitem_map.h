#pragma once

// Items lying on the battle map taking damage and leaving it. Free functions over the item, so
// the item's class stays as saved.

#include "framework/vec.h"
#include "game/state/stateobject.h"
#include "game/state/tilemap/collision.h"

namespace Vantorel
{

class AEquipment;
class BattleItem;
class DamageType;
class GameState;

// A hit of `power` on an item on the map; only explosive damage types act: effect None destroys
// an item whose armour the power reaches, Fire burns its armour away (an armour item's power
// first reduced by its damage modifier). Always false (items never absorb a hit). An empty or
// unresolvable damage type does nothing.
bool applyItemDamage(GameState &state, BattleItem &item, int power, const StateRef<DamageType> &damageType);

// Removes the item from the battle and the map. Violently, an item that goes off when destroyed
// first adds its explosion to the battle (which spreads on the explosions' next step). With
// countLoss, an unprimed item of the player's lowers the battle's equipmentLost by its type's
// score (and its payload's). An item that is not in the battle's list only leaves the map.
void removeItem(GameState &state, BattleItem &item, bool violently, bool countLoss);

// Whether an item blown up goes off: a grenade and, with the option
// "Vantorel.NewFeature.PayloadExplosion", a clip holding rounds or a loaded weapon. Never an
// item whose payload has no damage type, nor a brainsucker pod.
bool goesOffWhenDestroyed(const AEquipment &item);

// The item's charge goes off at the tile: it leaves its owner agent (if any), and an explosion
// of its payload's damage type, power and depletion, owned by the item's owners, joins the
// battle. A payload without a damage type makes no explosion.
void explodeEquipment(GameState &state, const sp<AEquipment> &item, Vec3<int> at);

// The tick of an item on the map: its equipment's own step, a timed charge's countdown (it goes
// off at 0), the collapse countdown, then falling in steps of 4 ticks under the throw physics: the
// first hit of ground, a wall, a feature or a unit bounces it back at a quarter of its speed, the
// next stops it (a primed contact charge goes off at either); the map's sides bounce it, its top
// stops it, its bottom lands it on level 0. An item at rest on support settles on it.
void updateItem(GameState &state, BattleItem &item, unsigned int ticks);

// Whether the map part under the item holds it up: the tile's support provider, the item no
// higher than the part's top.
bool findItemSupport(const BattleItem &item);

// Sets ticksUntilCollapse to 4 for a resting item without support.
void startFallingIfUnsupported(BattleItem &item);

// Puts the item on its support's top and stops it; the part notes that it holds items. Nothing
// without support.
void settleOnSupport(BattleItem &item);

// What the item meets moving from `from` to `to`: nothing while collisions are ignored; the
// owner unit is passed through while ownerInvulnerableTicks lasts.
Collision checkItemCollision(const BattleItem &item, Vec3<float> from, Vec3<float> to);

// A hopping item's jump at a point: n = min(distance, 16) / 4 tiles (drawn from 1 … n above 1), then
// the first arc found from n down to 2 tiles along the way. Nothing while falling or for a hop
// below 2.
void hopTo(GameState &state, BattleItem &item, Vec3<float> target);

// The item's charge goes off where it lies: an explosion of its payload's damage type, power and
// depletion, owned by the item's owners; the item leaves the map. An item without a damage type
// only leaves the map.
void explodeItem(GameState &state, BattleItem &item);

} // namespace Vantorel
