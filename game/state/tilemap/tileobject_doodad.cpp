#include "game/state/tilemap/tileobject_doodad.h"
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>

namespace Vantorel
{

TileObjectDoodad::TileObjectDoodad(TileMap &map, const sp<Doodad> &owner)
    : TileObject(map, Type::Doodad, owner && owner->voxelMap ? Vec3<float>{1, 1, 1} : Vec3<float>{0, 0, 0}),
      doodad(owner)
{
}

TileObjectDoodad::~TileObjectDoodad() = default;

void TileObjectDoodad::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                            bool visible, int, bool, bool)
{
	auto owner = doodad.lock();
	if (!owner)
	{
		LogError("Called with no owning doodad object");
		return;
	}
	switch (mode)
	{
		case TileViewMode::Isometric:
			drawTinted(r, getDoodadSprite(*owner), screenPosition - Vec2<float>{owner->imageOffset}, visible);
			break;
		case TileViewMode::Strategy:
			break;
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectDoodad::getPosition() const
{
	auto owner = doodad.lock();
	if (!owner)
	{
		LogError("Called with no owning doodad object");
		return {0, 0, 0};
	}
	return owner->position;
}

float TileObjectDoodad::getZOrder() const { return getCenter().z + 3.5f + 10.0f / 1000.0f; }

sp<VoxelMap> TileObjectDoodad::getVoxelMap(Vec3<int> mapIndex, bool los) const
{
	if (!los || mapIndex.x >= 1 || mapIndex.y >= 1 || mapIndex.z >= 1)
		return {};
	auto owner = doodad.lock();
	return owner ? owner->voxelMap : sp<VoxelMap>{};
}

bool TileObjectDoodad::hasVoxelMap(bool los) const
{
	if (!los)
		return false;
	auto owner = doodad.lock();
	return owner && owner->voxelMap;
}

Vec3<float> TileObjectDoodad::getVoxelOffset() const { return {0.5f, 0.5f, 0.5f}; }

Vec3<float> TileObjectDoodad::getVoxelCentre() const { return getPosition(); }

sp<Image> getDoodadSprite(const Doodad &doodad)
{
	if (doodad.sprite)
		return doodad.sprite;
	if (!doodad.type)
		return {};
	const auto &frames = doodad.type->frames;
	int sum = 0;
	for (const auto &frame : frames)
	{
		sum += frame.time * 4;
		if (sum > doodad.age)
			return frame.image;
	}
	LogWarning("Doodad reached age {0} with no frame", doodad.age);
	return frames.empty() ? sp<Image>{} : frames.back().image;
}

bool advanceDoodad(Doodad &doodad, unsigned int ticks)
{
	if (!doodad.temporary)
		return false;
	doodad.age += static_cast<int>(ticks);
	if (doodad.age < doodad.lifetime)
		return false;
	if (doodad.type && doodad.type->repeatable)
	{
		doodad.age = 0;
		return false;
	}
	return true;
}

void removeDoodad(GameState &state, const sp<Doodad> &doodad, sp<TileObjectDoodad> &tileObject)
{
	if (tileObject)
	{
		tileObject->removeFromMap();
		tileObject.reset();
	}
	if (!doodad)
		return;
	for (auto &entry : state.cities)
	{
		if (entry.second)
			entry.second->doodads.remove(doodad);
	}
}

void setDoodadPosition(Doodad &doodad, TileObjectDoodad *tileObject, Vec3<float> position)
{
	doodad.position = position;
	if (tileObject)
		tileObject->setPosition(position);
}

sp<Doodad> makeDoodad(Vec3<float> position, const sp<DoodadType> &type, const GameState *state)
{
	auto doodad = std::make_shared<Doodad>();
	doodad->position = position;
	doodad->temporary = true;
	if (type)
	{
		doodad->imageOffset = type->imageOffset;
		doodad->lifetime = type->lifetime * 4;
		if (state)
			doodad->type = StateRef<DoodadType>(state, type);
		else
			doodad->type.obj = type;
	}
	return doodad;
}

sp<Doodad> makeDoodad(Vec3<float> position, Vec2<int> imageOffset, bool temporary, int lifetime, sp<Image> sprite)
{
	auto doodad = std::make_shared<Doodad>();
	doodad->position = position;
	doodad->imageOffset = imageOffset;
	doodad->temporary = temporary;
	doodad->lifetime = lifetime;
	doodad->sprite = std::move(sprite);
	return doodad;
}

bool boxContains(Vec3<int> p0, Vec3<int> p1, Vec3<int> point)
{
	return p0.x <= point.x && point.x < p1.x && p0.y <= point.y && point.y < p1.y && p0.z <= point.z &&
	       point.z < p1.z;
}

bool boxContains(Vec3<float> p0, Vec3<float> p1, Vec3<float> point)
{
	return p0.x <= point.x && point.x < p1.x && p0.y <= point.y && point.y < p1.y && p0.z <= point.z &&
	       point.z < p1.z;
}

} // namespace Vantorel
