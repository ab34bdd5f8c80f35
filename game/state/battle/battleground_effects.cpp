/*
 * Finds what stands on a battle tile and hurts the units there. A caller walks a tile with
 * forEachObjectStillOn, turns each tile object into its map part, unit or item, and hands units to
 * hurtUnitInTile, which picks the body part struck before dealing the damage. The lookups can come
 * back empty, so their results must be tested.
 */
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include <cmath>
#include <vector>

namespace Vantorel
{

bool isMapPartObject(TileObject::Type t)
{
	return t == TileObject::Type::Ground || t == TileObject::Type::LeftWall || t == TileObject::Type::RightWall ||
	       t == TileObject::Type::Feature;
}

sp<BattleMapPart> mapPartOf(const sp<TileObject> &object)
{
	if (!object || !isMapPartObject(object->getType()))
		return {};
	auto *facts = dynamic_cast<const BattleMapPartTileFacts *>(object.get());
	return facts ? facts->getOwner() : nullptr;
}

void forEachObjectStillOn(Tile &tile, const std::function<void(const sp<TileObject> &)> &visit)
{
	// The copy holds shared pointers, so a visit may change the tile's own list without breaking
	// the loop or destroying an object still to come.
	const std::vector<sp<TileObject>> objects(tile.ownedObjects.begin(), tile.ownedObjects.end());
	for (const auto &object : objects)
		if (object->getOwningTile() == &tile)
			visit(object);
}

void takeOffMap(BattleMapPart &part)
{
	if (!part.tileObject)
		return;
	// The local copy keeps the tile object alive after the part lets go of it.
	auto object = part.tileObject;
	part.tileObject.reset();
	object->removeFromMap();
}

sp<BattleUnit> unitOf(const sp<TileObject> &object)
{
	auto *facts = dynamic_cast<const BattleUnitTileFacts *>(object.get());
	return facts ? facts->getUnit() : nullptr;
}

sp<BattleItem> itemOf(const sp<TileObject> &object)
{
	auto *facts = dynamic_cast<const BattleItemTileFacts *>(object.get());
	return facts ? facts->getItem() : nullptr;
}

void hurtUnitInTile(GameState &state, BattleUnit &unit, Vec3<int> tile, int power,
                    const StateRef<DamageType> &damageType, DamageSource source, const StateRef<BattleUnit> &attacker)
{
	if (!damageType)
		return;
	// r points from the tile's centre to the unit. With height 32, a mostly sideways r strikes 0.4
	// above the unit's position, a downward one 0.8 above, and an upward one the position itself.
	Vec3<float> r = unit.position - (Vec3<float>{tile} + Vec3<float>{0.5f, 0.5f, 0.5f});
	if (r.x == 0.0f && r.y == 0.0f)
		r.z = 1.0f;
	Vec3<float> impact = unit.position;
	// Heights are in 40ths of a tile.
	const float height = static_cast<float>(unit.getCurrentHeight());
	if (std::sqrt(r.x * r.x + r.y * r.y) > std::abs(r.z))
		impact.z += height * 0.5f / 40.0f;
	else if (r.z < 0.0f)
		impact.z += height / 40.0f;
	const BodyPart part = determineBodyPartHit(unit, *damageType, impact, r);
	applyDamage(state, unit, power, damageType, part, source, attacker);
}

} // namespace Vantorel
