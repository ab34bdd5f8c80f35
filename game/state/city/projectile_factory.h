#pragma once

#include "framework/vec.h"
#include "game/state/city/projectile.h"
#include "game/state/stateobject.h"
#include <list>
#include <memory>

namespace Vantorel
{

class DoodadType;
class Image;
class Sample;
class VEquipmentType;
class Vehicle;
class VoxelMap;

// What a city shot is made of: who fired it, what it tracks and every figure of its flight.
struct CityShotParameters
{
	Projectile::Type type = Projectile::Type::Beam;
	StateRef<Vehicle> firer;
	StateRef<Vehicle> tracked;
	Vec3<float> targetPosition{0.0f, 0.0f, 0.0f};
	// Where it starts, in tiles.
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	// Voxel units (32, 32, 16 per tile) per tick.
	Vec3<float> velocity{0.0f, 0.0f, 0.0f};
	int turnRate = 0;
	float lifetime = 0.0f;
	int damage = 0;
	unsigned int delay = 0;
	int depletionRate = 0;
	unsigned int tailLength = 0;
	std::list<sp<Image>> sprites;
	sp<Sample> impactSfx;
	StateRef<DoodadType> doodadType;
	sp<VoxelMap> voxelMap;
	int stunTicks = 0;
	std::list<StateRef<VEquipmentType>> splitIntoTypes;
	bool manual = false;
};

// A new city shot with these parameters (the city form of the Projectile constructor), not on
// any map.
sp<Projectile> makeProjectile(const CityShotParameters &shot);

} // namespace Vantorel
