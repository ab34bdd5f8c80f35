#pragma once

// What the battle's ground (falling parts, explosions, hazards) does to the items and units on a
// tile: the seam between the ground's rules and the items' and units' own.

#include "framework/vec.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/stateobject.h"
#include "game/state/tilemap/tileobject.h"
#include <functional>
#include <memory>

namespace Vantorel
{

class BattleItem;
class Battle;
class BattleMapPart;
class BattleUnit;
class Tile;
class DamageType;
class GameState;

// Whether a tile object kind is one of the four map part kinds.
bool isMapPartObject(TileObject::Type type);
// The map part of a tile object; none for another kind or a part that is gone.
std::shared_ptr<BattleMapPart> mapPartOf(const std::shared_ptr<TileObject> &object);

// Visits the objects of the tile as they were at the call, skipping those that have left it
// meanwhile (what a visit does may move or remove others).
void forEachObjectStillOn(Tile &tile, const std::function<void(const std::shared_ptr<TileObject> &)> &visit);

// Takes the part's tile object off the map and lets go of it (the two hold each other); nothing
// for a part off the map.
void takeOffMap(BattleMapPart &part);

// Whether nothing that keeps the battle's building running stands any more: no living objective
// unit of the location's owner and no undestroyed objective map part.
bool buildingDisabledNow(const Battle &battle);

// The unit or item of a tile object; none for another kind or one that is gone.
std::shared_ptr<BattleUnit> unitOf(const std::shared_ptr<TileObject> &object);
std::shared_ptr<BattleItem> itemOf(const std::shared_ptr<TileObject> &object);

// A blast or hazard on the tile hurts the unit: the body part struck is found from where the unit
// stands against the tile's centre (a unit right at it is struck from below).
void hurtUnitInTile(GameState &state, BattleUnit &unit, Vec3<int> tile, int power,
                    const StateRef<DamageType> &damageType, DamageSource source, const StateRef<BattleUnit> &attacker);

} // namespace Vantorel
