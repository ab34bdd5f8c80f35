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

// Starts an explosion at the tile through the battle's addExplosion (the damage type's explosion
// doodad). Without a battle, or for an empty damage type, logs an error and makes none.
void placeExplosion(GameState &state, Vec3<int> position, const StateRef<DamageType> &damageType, int power,
                    int depletionRate, const StateRef<Organisation> &ownerOrganisation,
                    const StateRef<BattleUnit> &ownerUnit);

// The explosion of an explosive shot where it landed, owned by the firer and its side.
void explodeShot(GameState &state, Battle &battle, const Projectile &projectile);

} // namespace Vantorel
