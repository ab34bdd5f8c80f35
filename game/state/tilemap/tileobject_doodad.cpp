/*
 * Holds the life of a doodad, its tile object and two box tests. update ages a temporary doodad,
 * getSprite turns that age into a frame, and at the end of its lifetime the doodad either starts
 * over or removes itself from the map and from the lists of the game state. The doodad holds its
 * tile object, which refers back only weakly, so moves and removal start at the doodad.
 */
#include "game/state/tilemap/tileobject_doodad.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/city/city.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Vantorel
{

// The bounds are chosen once, so the voxel map must be in place before the tile object is built. A
// null owner gets empty bounds, like a doodad without a map.
TileObjectDoodad::TileObjectDoodad(TileMap &map, const sp<Doodad> &owner)
    : TileObject(map, Type::Doodad, owner && owner->voxelMap ? Vec3<float>{1, 1, 1} : Vec3<float>{0, 0, 0}),
      doodad(owner)
{
}

TileObjectDoodad::~TileObjectDoodad() = default;

void TileObjectDoodad::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                            bool visible, int, bool, bool)
{
	// A doodad in a place the viewer does not see is not drawn at all.
	if (!visible)
		return;
	auto owner = doodad.lock();
	if (!owner)
	{
		LogError("Called with no owning doodad object");
		return;
	}
	switch (mode)
	{
		case TileViewMode::Isometric:
			drawTinted(r, owner->getSprite(), screenPosition - Vec2<float>{owner->imageOffset}, visible);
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
	// A doodad can block sight but never fire, and it has a single map, so an index of 1 or more
	// on any axis gives none.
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

// This is half of the (1, 1, 1) bounds that a doodad with a voxel map has.
Vec3<float> TileObjectDoodad::getVoxelOffset() const { return {0.5f, 0.5f, 0.5f}; }

Vec3<float> TileObjectDoodad::getVoxelCentre() const { return getPosition(); }

namespace
{
// Doodad time units (4 ticks each) in ticks, held at the int range for lifetimes from bad data.
int toTicks(int units)
{
	// The product is formed in 64 bits so that it cannot overflow before the clamp: 600000000
	// units would be 2400000000 ticks and become 2147483647.
	return static_cast<int>(std::clamp<int64_t>(int64_t{units} * 4, std::numeric_limits<int>::min(),
	                                            std::numeric_limits<int>::max()));
}
} // namespace

Doodad::Doodad(Vec3<float> position, StateRef<DoodadType> doodadType)
    : position(position), temporary(true), type(std::move(doodadType))
{
	if (type)
	{
		imageOffset = type->imageOffset;
		lifetime = toTicks(type->lifetime);
	}
}

Doodad::Doodad(Vec3<float> position, Vec2<int> imageOffset, bool temporary, int lifetime, sp<Image> sprite)
    : position(position), imageOffset(imageOffset), temporary(temporary), lifetime(lifetime),
      sprite(std::move(sprite))
{
}

sp<Image> Doodad::getSprite() const
{
	// A sprite of its own wins over the type's frames, whatever the age.
	if (sprite)
		return sprite;
	if (!type)
		return {};
	const auto &frames = type->frames;
	int64_t sum = 0;
	for (const auto &frame : frames)
	{
		// The sum is the tick at which this frame ends. Frame times 5 and 3 end at 20 and 32: age
		// 19 shows the first, age 20 the second, and age 32 logs the warning and keeps the last.
		sum += int64_t{frame.time} * 4;
		if (sum > age)
			return frame.image;
	}
	LogWarning("Doodad reached age {0} with no frame", age);
	return frames.empty() ? sp<Image>{} : frames.back().image;
}

void Doodad::update(GameState &state, unsigned int ticks)
{
	if (!temporary)
		return;
	// Added in 64 bits and capped, so a very old doodad cannot wrap to a negative age.
	age = static_cast<int>(std::min<int64_t>(int64_t{age} + ticks, std::numeric_limits<int>::max()));
	if (age < lifetime)
		return;
	if (type && type->repeatable)
	{
		// Ticks beyond the lifetime are dropped: with a lifetime of 40, age 38 plus 5 ticks
		// restarts at 0, not 3.
		age = 0;
		return;
	}
	// This may release the last reference, so no member may be used after it. It also erases the
	// list entry, so a caller walking that list must move its iterator on before calling update.
	remove(state);
}

void Doodad::remove(GameState &state)
{
	// The lists may hold the last reference to this doodad: keep it alive until the end.
	const auto self = weak_from_this().lock();
	if (tileObject)
	{
		tileObject->removeFromMap();
		tileObject.reset();
	}
	// A doodad goes from every list that holds it, at most once each; each search stops where it
	// finds it.
	const auto eraseFrom = [this](std::list<sp<Doodad>> &doodads) {
		const auto it = std::find_if(doodads.begin(), doodads.end(), [this](const sp<Doodad> &d) { return d.get() == this; });
		if (it != doodads.end())
			doodads.erase(it);
	};
	for (auto &entry : state.cities)
	{
		if (entry.second)
			eraseFrom(entry.second->doodads);
	}
	if (state.current_battle)
		eraseFrom(state.current_battle->doodads);
}

void Doodad::setPosition(Vec3<float> newPosition)
{
	// The doodad's own position is set first because the tile object's getPosition reads it from
	// here.
	position = newPosition;
	if (tileObject)
		tileObject->setPosition(newPosition);
}

// p0 must be the lower corner. It lies inside and p1 outside, so adjoining boxes share no point
// and a box with equal corners on any axis holds none.
bool boxContains(Vec3<int> p0, Vec3<int> p1, Vec3<int> point)
{
	return p0.x <= point.x && point.x < p1.x && p0.y <= point.y && point.y < p1.y && p0.z <= point.z &&
	       point.z < p1.z;
}

// Same rule for fractions: between 0 and 1, 0.999 is inside and 1.0 is not.
bool boxContains(Vec3<float> p0, Vec3<float> p1, Vec3<float> point)
{
	return p0.x <= point.x && point.x < p1.x && p0.y <= point.y && point.y < p1.y && p0.z <= point.z &&
	       point.z < p1.z;
}

} // namespace Vantorel
