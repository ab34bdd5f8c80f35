#pragma once

// The explosions of battle shots and carried charges: a blast placed through the battle's own
// explosions (addExplosion), with the damage type's explosion doodad.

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

// Starts an explosion at the tile through the battle's addExplosion (the damage type's explosion
// doodad). Without a battle, or for an empty damage type, logs an error and makes none.
void placeExplosion(GameState &state, Vec3<int> position, const StateRef<DamageType> &damageType, int power,
                    int depletionRate, const StateRef<Organisation> &ownerOrganisation,
                    const StateRef<BattleUnit> &ownerUnit);

// The explosion of an explosive shot where it landed, owned by the firer and its side.
void explodeShot(GameState &state, Battle &battle, const Projectile &projectile);

} // namespace Vantorel
