/*
 * Places a vehicle on the tile map, draws it in the isometric and strategy views and gives its
 * voxel maps for hits and sight. TileMap::addObjectToMap creates the object together with the
 * vehicle's shadow and, for a wreck that is not carried, its smoke. Each move sets the bounds from
 * the facing, files the object in its tiles and then updates the map's vehicle index, which has to
 * hold the object exactly while it stands on a tile. Size and voxel maps are looked up by the same
 * rounded facing, so the type's tables have to agree.
 */
#include "game/state/tilemap/tileobject_vehicle.h"
#include "framework/colour.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/doodad.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Vantorel
{

namespace
{

constexpr float fullTurn = 2.0f * std::numbers::pi_v<float>;

// std::fmod keeps the sign of its first argument, so a negative rest is moved up by one turn: -90
// degrees becomes 270.
float wrapAngle(float a)
{
	a = std::fmod(a, fullTurn);
	return a < 0.0f ? a + fullTurn : a;
}

const std::array<float, 8> &strategyAngles()
{
	static const std::array<float, 8> angles = [] {
		std::array<float, 8> a{};
		for (int i = 0; i < 8; i++)
			a[i] = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
		return a;
	}();
	return angles;
}

// The icon at an index of the list, or none with an error past its end.
sp<Image> iconAt(const sp<std::vector<sp<Image>>> &icons, int index)
{
	if (!icons || index < 0 || index >= static_cast<int>(icons->size()))
	{
		LogError("No strategy icon {0} for vehicle ({1} icons)", index, icons ? icons->size() : 0);
		return {};
	}
	return (*icons)[index];
}

} // namespace

// Finds the nearest of eight directions 45 degrees apart, measuring both ways round and taking the
// shorter. A facing of 350 degrees is 10 from direction 0 and 35 from direction 7, so it gives 0.
// On a tie the lower index stays.
int strategyIconDirection(float facing)
{
	const float f = wrapAngle(facing);
	int best = 0;
	float bestDistance = fullTurn * 2;
	const auto &angles = strategyAngles();
	for (int i = 0; i < 8; i++)
	{
		const float d1 = wrapAngle(angles[i] - f);
		const float d2 = wrapAngle(f - angles[i]);
		const float d = std::min(d1, d2);
		if (d < bestDistance)
		{
			bestDistance = d;
			best = i;
		}
	}
	return best;
}

TileObjectVehicle::TileObjectVehicle(TileMap &map, const sp<Vehicle> &owner)
    : TileObject(map, Type::Vehicle, Vec3<float>{0, 0, 0}), vehicle(owner)
{
}

TileObjectVehicle::~TileObjectVehicle()
{
	// Filed exactly while on the map; an object that outlives its map is off it.
	if (owningTile)
		map.vehicleIndex.remove(this);
}

void TileObjectVehicle::draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
                             bool visible, int currentLevel, bool friendly, bool hostile)
{
	auto owner = vehicle.lock();
	if (!owner)
	{
		LogError("Called with no owning vehicle object");
		return;
	}
	drawStatic(r, owner, transform, screenPosition, mode, visible, currentLevel, friendly, hostile);
}

// Works from its arguments alone and uses nothing of the tile object. The visibility flag and the
// level are ignored, so a vehicle that is not visible is drawn like a visible one.
void TileObjectVehicle::drawStatic(Renderer &r, const sp<Vehicle> &vehicle, TileTransform &, Vec2<float> screenPosition,
                                   TileViewMode mode, bool, int, bool friendly, bool hostile)
{
	if (!vehicle || !vehicle->type)
	{
		LogError("Called with no owning vehicle object");
		return;
	}
	const VehicleType &type = *vehicle->type;
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			sp<Image> image;
			if (type.type != VehicleType::Type::UFO)
			{
				auto banking = type.directional_sprites.find(vehicle->banking);
				if (banking != type.directional_sprites.end())
				{
					auto direction = banking->second.find(vehicle->direction);
					if (direction != banking->second.end())
						image = direction->second;
				}
			}
			else if (vehicle->crashed)
			{
				image = type.crashed_sprite;
			}
			else if (vehicle->animationFrame < type.animation_sprites.size())
			{
				image = *std::next(type.animation_sprites.begin(), vehicle->animationFrame);
			}
			if (!image)
			{
				LogError("No image found for vehicle");
				return;
			}
			const Vec2<float> position = screenPosition - type.image_offset;
			static constexpr Colour cloaked{255, 255, 255, 95};
			static constexpr Colour stunned{128, 128, 255, 255};
			// Cloaking comes before stunning: a vehicle that is both gets the cloaked tint. At
			// exactly 215 ticks it is not yet drawn as cloaked.
			if (vehicle->cloakTicksAccumulated > 215)
				drawImage(r, image, position, &cloaked);
			else if (vehicle->stunTicksRemaining < 1)
				drawImage(r, image, position);
			else
				drawImage(r, image, position, &stunned);
			break;
		}
		case TileViewMode::Strategy:
		{
			const int direction = strategyIconDirection(vehicle->facing);
			// Each side has a block of 14 icons: hostile from 0, friendly from 14, neither from
			// 28; friendly wins if both flags are set. Within a block, 0 is the small circle, 1 to
			// 4 the large one and 5 to 12 the arrows, so a friendly arrow in direction 2 is 14 + 2
			// + 5 = 21.
			const int base = friendly ? 14 : (hostile ? 0 : 28);
			const auto &icons = vehicle->strategyImages;
			switch (type.mapIconType)
			{
				case VehicleType::MapIconType::Arrow:
					drawImage(r, iconAt(icons, base + direction + 5), screenPosition - Vec2<float>{4, 4});
					break;
				case VehicleType::MapIconType::SmallCircle:
					drawImage(r, iconAt(icons, base), screenPosition - Vec2<float>{4, 4});
					break;
				case VehicleType::MapIconType::LargeCircle:
					drawImage(r, iconAt(icons, base + 1), screenPosition + Vec2<float>{-8, -8});
					drawImage(r, iconAt(icons, base + 2), screenPosition + Vec2<float>{0, -8});
					drawImage(r, iconAt(icons, base + 3), screenPosition + Vec2<float>{-8, 0});
					drawImage(r, iconAt(icons, base + 4), screenPosition + Vec2<float>{0, 0});
					break;
				default:
					break;
			}
			break;
		}
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectVehicle::getPosition() const
{
	auto owner = vehicle.lock();
	if (!owner)
	{
		LogError("Called with no owning vehicle object");
		return {0, 0, 0};
	}
	return owner->position;
}

void TileObjectVehicle::setPosition(Vec3<float> newPosition)
{
	auto owner = vehicle.lock();
	if (!owner)
	{
		LogError("Called with no owning vehicle object");
		return;
	}
	if (owner->type)
	{
		// The bounds depend on the facing and have to be set before the base call files the object
		// by them. A facing without a size entry keeps the previous bounds.
		const float facing = owner->type->getVoxelMapFacing(owner->facing);
		auto size = owner->type->size.find(facing);
		if (size != owner->type->size.end())
			setBounds(Vec3<float>{size->second});
	}
	TileObject::setPosition(newPosition);
	// getPosition reads the vehicle, not newPosition, so the vehicle's own position has to be
	// updated before this method is called; otherwise the index would record the old place.
	if (owningTile)
		map.vehicleIndex.place(this, getPosition(), owner->owner.id);
	else
		map.vehicleIndex.remove(this);
}

void TileObjectVehicle::removeFromMap()
{
	TileObject::removeFromMap();
	map.vehicleIndex.remove(this);
}

void TileObjectVehicle::addToDrawnTiles(Tile *tile)
{
	auto owner = vehicle.lock();
	if (!owner)
		return;
	// This start scores -1002, below every tile of the map, so the first intersecting tile
	// replaces it. With no intersecting tile, the given one stays.
	Vec3<int> best{-1, -1, -1};
	Tile *bestTile = tile;
	for (Tile *candidate : intersectingTiles)
	{
		const Vec3<int> &p = candidate->position;
		if (p.x + p.y + 1000 * p.z > best.x + best.y + 1000 * best.z)
		{
			best = p;
			bestTile = candidate;
		}
	}
	if (bestTile && !owner->missions.empty())
	{
		const auto &mission = owner->missions.front();
		const float z = owner->position.z;
		// In the lower half of a level a vehicle taking off is drawn from the tile above: at z 3.4
		// it moves up one, at z 3.7 it does not.
		if (mission.type == VehicleMission::MissionType::TakeOff && mission.currentPlannedPath.size() > 2 &&
		    z - std::floor(z) <= 0.5f)
		{
			// Taking off from the top level keeps the tile: there is none above it.
			const Vec3<int> above = bestTile->position + Vec3<int>{0, 0, 1};
			if (map.tileIsValid(above))
				bestTile = map.getTile(above);
		}
	}
	TileObject::addToDrawnTiles(bestTile);
}

sp<VoxelMap> TileObjectVehicle::getVoxelMap(Vec3<int> mapIndex, bool los) const
{
	auto owner = vehicle.lock();
	if (!owner || !owner->type)
		return {};
	const VehicleType &type = *owner->type;
	const float facing = type.getVoxelMapFacing(owner->facing);
	// Data whose `size` and `voxelMaps` do not match is reported once per type: casts ask for
	// maps every tick. A type with neither has no shape to hit, which is no fault.
	const auto missing = [&](const UString &message) {
		if (!type.missingVoxelMapReported && !(type.size.empty() && type.voxelMaps.empty()))
			LogError("{0}", message);
		type.missingVoxelMapReported = true;
		return sp<VoxelMap>{};
	};
	auto sizeEntry = type.size.find(facing);
	if (sizeEntry == type.size.end())
		return missing(format("No size for vehicle type \"{0}\" facing {1}", type.name, facing));
	const Vec3<int> size = sizeEntry->second;
	// An index outside the size is an ordinary miss and is not reported. The test also keeps the
	// offset computed below from being negative.
	if (mapIndex.x < 0 || mapIndex.y < 0 || mapIndex.z < 0 || mapIndex.x >= size.x || mapIndex.y >= size.y ||
	    mapIndex.z >= size.z)
		return {};
	// A wreck uses the line-of-sight maps for line of fire as well.
	const auto &maps = (!los && !owner->crashed) ? type.voxelMaps : type.voxelMapsLOS;
	auto list = maps.find(facing);
	// In 64 bits: the size comes from the type's data (the index is within it, so non-negative).
	const size_t index = static_cast<size_t>(int64_t{mapIndex.x} +
	                                         int64_t{size.x} * (int64_t{mapIndex.y} + int64_t{size.y} * mapIndex.z));
	// The list runs along x first, then y, then z: with size (2, 2, 1), index (1, 1, 0) gives 1 +
	// 2 * (1 + 2 * 0) = 3, the last of 4 entries.
	if (list == maps.end() || index >= list->second.size())
		return missing(format("No voxel map {0} for vehicle type \"{1}\" facing {2}", index, type.name, facing));
	return list->second[index];
}

bool TileObjectVehicle::hasVoxelMap(bool) const { return true; }

Vec3<float> TileObjectVehicle::getVoxelCentre() const
{
	Vec3<float> centre = getCenter();
	auto owner = vehicle.lock();
	// Wrecks and ground vehicles have their centre raised by half their height, counted in
	// sixteenths of a tile: height 16 adds 0.5. Others keep the plain centre.
	if (owner && owner->type && (owner->crashed || owner->type->isGround()))
		centre.z += static_cast<float>(owner->type->height) * 0.5f / 16.0f;
	return centre;
}

void TileMap::addObjectToMap(GameState &state, const sp<Vehicle> &vehicle)
{
	if (!vehicle)
	{
		LogError("No vehicle to add");
		return;
	}
	if (vehicle->tileObject)
	{
		LogError("Vehicle already has tile object");
		// The old object would stay on its tiles as a ghost that draws and collides.
		vehicle->tileObject->removeFromMap();
		vehicle->tileObject.reset();
	}
	if (vehicle->shadowObject)
	{
		LogError("Vehicle already has shadow object");
		vehicle->shadowObject->removeFromMap();
		vehicle->shadowObject.reset();
	}
	if (vehicle->crashed && vehicle->smokeDoodad)
	{
		LogError("Vehicle already has smoke object");
		// The smoke has a tile object of its own, which has to leave the map before the vehicle
		// lets go of the doodad.
		if (vehicle->smokeDoodad->tileObject)
		{
			vehicle->smokeDoodad->tileObject->removeFromMap();
			vehicle->smokeDoodad->tileObject.reset();
		}
		vehicle->smokeDoodad.reset();
	}
	auto object = sp<TileObjectVehicle>(new TileObjectVehicle(*this, vehicle));
	object->setPosition(vehicle->position);
	vehicle->tileObject = std::move(object);
	// A type without shadow sprites gets no shadow object, since drawing one would log a missing
	// direction.
	if (vehicle->type && !vehicle->type->directional_shadow_sprites.empty())
	{
		auto shadow = std::make_shared<TileObjectShadow>(*this, vehicle);
		shadow->setPosition(vehicle->position);
		vehicle->shadowObject = std::move(shadow);
	}
	if (vehicle->crashed && !vehicle->carriedByVehicle)
	{
		vehicle->smokeDoodad = std::make_shared<Doodad>(vehicle->position + Vec3<float>{0, 0, 0.25f},
		                                                StateRef<DoodadType>(&state, "DOODAD_13_SMOKE_FUME"));
		addObjectToMap(vehicle->smokeDoodad);
	}
}

} // namespace Vantorel
