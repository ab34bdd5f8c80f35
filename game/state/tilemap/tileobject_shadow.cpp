/*
 * Drops a shadow from its owner to the surface below and draws it there. The constructor fixes the
 * kind of owner; setPosition then searches downwards and stores the resting point and whether a
 * surface was found. Those two stored values steer the later calls: addToDrawnTiles picks a tile
 * by the resting level, and draw shows nothing without a surface. The shadow does not follow by
 * itself, so setPosition has to be called when the owner moves.
 */
#include "game/state/tilemap/tileobject_shadow.h"
#include "framework/logger.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/vehicle.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantorel
{

namespace
{

// A missing link in the chain counts as not large, so a shadow can be built for an incomplete
// unit.
bool unitIsLarge(const sp<BattleUnit> &unit)
{
	if (!unit || !unit->agent || !unit->agent->type || !unit->agent->type->bodyType)
		return false;
	return unit->agent->type->bodyType->large;
}

// A tile whose top a shadow can lie on.
bool holdsSurface(const Tile &tile) { return tile.solidGround || tile.canStand || tile.presentScenery; }

} // namespace

TileObjectShadow::TileObjectShadow(TileMap &map, const sp<Vehicle> &vehicle)
    : TileObject(map, Type::Shadow, {0, 0, 0}), owner(Owner::Vehicle), ownerVehicle(vehicle)
{
}

TileObjectShadow::TileObjectShadow(TileMap &map, const sp<BattleUnit> &unit)
    : TileObject(map, Type::Shadow, unitIsLarge(unit) ? Vec3<float>{2, 2, 2} : Vec3<float>{1, 1, 1}),
      owner(Owner::Unit), ownerBattleUnit(unit)
{
}

TileObjectShadow::TileObjectShadow(TileMap &map, const sp<BattleItem> &item)
    : TileObject(map, Type::Shadow, {0, 0, 0}), owner(Owner::Item), ownerBattleItem(item)
{
}

TileObjectShadow::~TileObjectShadow() = default;

Vec3<float> TileObjectShadow::getPosition() const { return shadowPosition; }

void TileObjectShadow::setPosition(Vec3<float> newPosition)
{
	const Vec3<float> p = clampToMap(newPosition);
	// After the clamp the coordinates lie in the map and are not negative, so the casts round down
	// to the tile.
	const int x = static_cast<int>(p.x);
	const int y = static_cast<int>(p.y);
	float groundZ = 0;
	noSurfaceBelow = true;
	for (int z = static_cast<int>(p.z); z >= 0; z--)
	{
		if (!map.tileIsValid(x, y, z))
			break;
		const Tile &tile = *map.getTile(x, y, z);
		if (!holdsSurface(tile))
			continue;
		// A surface tile at z 1 with height 0.5 puts the shadow at 1.5. The minimum matters in the
		// owner's own tile: an owner at z 3.2 above a tile top of 3.5 keeps its shadow at 3.2.
		groundZ = std::min(p.z, static_cast<float>(z) + tile.height);
		noSurfaceBelow = false;
		break;
	}
	// Stored before the base call, because getPosition and addToDrawnTiles read it and must not
	// see the previous resting point while the object is being filed.
	shadowPosition = {p.x, p.y, groundZ};
	TileObject::setPosition(shadowPosition);
}

void TileObjectShadow::addToDrawnTiles(Tile *tile)
{
	Tile *best = nullptr;
	int bestKey = std::numeric_limits<int>::min();
	// A unit's shadow has bounds 1 or 2 tiles high, so it can reach into tiles above its surface.
	// At z 1.5 the level is 1, and tiles at z 2 are passed over.
	const int level = static_cast<int>(std::floor(shadowPosition.z));
	for (Tile *candidate : intersectingTiles)
	{
		const Vec3<int> q = candidate->position;
		const int key = q.x + q.y + 1000 * q.z;
		if (q.z <= level && key > bestKey)
		{
			best = candidate;
			bestKey = key;
		}
	}
	TileObject::addToDrawnTiles(best ? best : tile);
}

void TileObjectShadow::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                            bool visible, int, bool, bool)
{
	switch (mode)
	{
		case TileViewMode::Isometric:
			break;
		case TileViewMode::Strategy:
			return;
		default:
			LogError("Unsupported view mode");
			return;
	}
	// The kind is stored apart from the weak pointers, so the error can still name the kind of
	// owner once it is gone.
	switch (owner)
	{
		case Owner::Vehicle:
		{
			auto vehicle = ownerVehicle.lock();
			if (!vehicle)
			{
				LogError("Called with no owning vehicle object");
				return;
			}
			if (noSurfaceBelow || !vehicle->type)
				return;
			const auto &sprites = vehicle->type->directional_shadow_sprites;
			const auto sprite = sprites.find(vehicle->shadowDirection);
			if (sprite == sprites.end())
			{
				LogError("Vehicle type {0} has no shadow for direction {1}", vehicle->type.id,
				         static_cast<int>(vehicle->shadowDirection));
				return;
			}
			drawTinted(r, sprite->second, screenPosition - vehicle->type->shadow_offset, visible);
			return;
		}
		case Owner::Unit:
		{
			auto unit = ownerBattleUnit.lock();
			if (!unit)
			{
				LogError("Called with no owning unit object");
				return;
			}
			// An unseen unit casts no shadow: it would show where the unit stands.
			if (!visible || noSurfaceBelow || !unit->agent || !unit->agent->type)
				return;
			const BattleUnitAnimationPack *pack = unitAnimationPack(*unit);
			const auto &shadowPack = unit->agent->type->shadow_pack;
			if (pack && shadowPack)
				drawShadow(r, screenPosition, *pack, *shadowPack, TileObjectBattleUnit::drawStateOf(*unit),
				           &reportedMissingFrames);
			return;
		}
		case Owner::Item:
		{
			auto item = ownerBattleItem.lock();
			if (!item)
			{
				LogError("Called with no owning item object");
				return;
			}
			if (noSurfaceBelow || !item->item || !item->item->type)
				return;
			const auto &type = item->item->type;
			drawTinted(r, type->dropped_shadow_sprite, screenPosition - type->shadow_offset, visible);
			return;
		}
	}
}

} // namespace Vantorel
