#pragma once

// The parts of a battle shot's impact that belong to the map: a map part hit by a shot, and the
// explosion an explosive shot leaves. Both are seams the map's damage and explosion rules fill.

#include "framework/vec.h"
#include "game/state/stateobject.h"

namespace Vantorel
{

class Battle;
class BattleUnit;
class DamageType;
class Organisation;
class BattleMapPart;
class GameState;
class Projectile;
struct Collision;

// A shot of plain damage (effect None) above the part's constitution breaks it: to its damaged
// type the first time, else destroyed and off the map; the battle re-checks sight and routes
// there. Other effects, and parts already falling or gone, are left. True when the part changed.
bool damageMapPartByShot(GameState &state, BattleMapPart &part, const Projectile &projectile);

// Starts an explosion at the tile: the battle's record of it (power, depletion, damage type,
// owners), spreading by the battle's explosion rules, and the damage type's explosion doodad.
// Without a battle, or for an empty damage type, logs an error and makes none.
void placeExplosion(GameState &state, Vec3<int> position, const StateRef<DamageType> &damageType, int power,
                    int depletionRate, const StateRef<Organisation> &ownerOrganisation,
                    const StateRef<BattleUnit> &ownerUnit);

// The explosion of an explosive shot where it landed, owned by the firer and its side.
void explodeShot(GameState &state, Battle &battle, const Projectile &projectile);

// Lands a shot on what the collision met: a unit (its damage rules), a map part
// (damageMapPartByShot) or an item (its damage rules). True when a personal shield absorbed the
// whole hit. A collision without an object or a shot does nothing.
bool landShot(GameState &state, Collision &collision);

} // namespace Vantorel
