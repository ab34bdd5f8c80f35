/*
 * Ties a battle hazard to the tile map: the hazard holds its tile object, which only locks a weak
 * pointer back, so drawing and position queries must cope with an owner already gone.
 */
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "framework/logger.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/city/doodad.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tilemap.h"

namespace Vantorel
{

// With zero bounds, an axis covers one tile if the centre is fractional (2.5 gives 2 to 3) and
// none if it is whole.
TileObjectBattleHazard::TileObjectBattleHazard(TileMap &map, const sp<BattleHazard> &owner)
    : TileObject(map, Type::Hazard, Vec3<float>{0, 0, 0}), hazard(owner)
{
}

TileObjectBattleHazard::~TileObjectBattleHazard() = default;

sp<BattleHazard> TileObjectBattleHazard::getHazard() const
{
	auto owner = hazard.lock();
	if (!owner)
		LogError("Item disappeared");
	return owner;
}

void TileObjectBattleHazard::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                                  bool visible, int, bool, bool)
{
	if (!visible)
		return;
	auto owner = hazard.lock();
	if (!owner || owner->ticksUntilVisible != 0)
		return;
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			if (!owner->hazardType)
				return;
			const HazardType &type = *owner->hazardType;
			Vec2<float> offset{0, 0};
			if (type.doodadType)
				offset = Vec2<float>{type.doodadType->imageOffset};
			// Hidden hazards returned above, so visible is true here and the hook never tints.
			drawTinted(r, type.getFrame(owner->age, static_cast<int>(owner->frame)), screenPosition - offset,
			           visible);
			break;
		}
		case TileViewMode::Strategy:
			break;
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectBattleHazard::getPosition() const
{
	auto owner = hazard.lock();
	if (!owner)
	{
		LogError("Called with no owning hazard object");
		return {0, 0, 0};
	}
	return owner->position;
}

// Height 2 enters drawKey as -5, before scaling.
float TileObjectBattleHazard::getZOrder() const { return getPosition().z - 7.0f; }

void TileMap::addObjectToMap(const sp<BattleHazard> &hazard)
{
	if (!hazard)
	{
		LogError("No hazard to add");
		return;
	}
	if (hazard->tileObject)
	{
		LogError("Hazard already has tile object");
		// Tiles hold shared pointers, so replacing the hazard's pointer alone would leave the old
		// object listed.
		hazard->tileObject->removeFromMap();
	}
	hazard->tileObject = sp<TileObjectBattleHazard>(new TileObjectBattleHazard(*this, hazard));
	// Must follow the assignment: setPosition files the object through weak_from_this, which needs
	// an existing shared pointer.
	hazard->tileObject->setPosition(hazard->position);
}

} // namespace Vantorel
