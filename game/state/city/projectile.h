#pragma once

#include "framework/vec.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <list>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class AEquipmentType;
class BattleUnit;
class DamageType;
class DoodadType;
class Image;
class Sample;
class TileObjectProjectile;
class VEquipmentType;
class Vehicle;
class VoxelMap;

// A shot in flight on the city map or a battle map (a beam or a missile), held as a shared object
// by the city or the battle. Constructed as a "Beam" with every other member zero or empty.
class Projectile
{
  public:
	enum class Type
	{
		Beam = 0,
		Missile = 1
	};

	Type type = Type::Beam;
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	Vec3<float> velocity{0.0f, 0.0f, 0.0f};
	int turnRate = 0;
	float age = 0.0f;
	int damage = 0;
	unsigned int delay_ticks_remaining = 0;
	int depletionRate = 0;
	float lifetime = 0.0f;
	StateRef<Vehicle> firerVehicle;
	StateRef<BattleUnit> firerUnit;
	StateRef<Vehicle> trackedVehicle;
	StateRef<BattleUnit> trackedUnit;
	Vec3<float> targetPosition{0.0f, 0.0f, 0.0f};
	Vec3<float> previousPosition{0.0f, 0.0f, 0.0f};
	int stunTicks = 0;
	// What the shot splits into on impact, in the city and in battle.
	std::list<StateRef<VEquipmentType>> splitIntoTypesCity;
	std::list<StateRef<AEquipmentType>> splitIntoTypesBattle;
	std::list<Vec3<float>> spritePositions;
	unsigned int tail_length = 0;
	std::list<sp<Image>> projectile_sprites;
	float sprite_distance = 0.0f;
	bool manualFire = false;
	sp<VoxelMap> voxelMapLof;
	sp<VoxelMap> voxelMapLos;
	sp<Sample> impactSfx;
	StateRef<DoodadType> doodadType;
	StateRef<DamageType> damageType;
	unsigned int ownerInvulnerableTicks = 0;
	Vec3<float> velocityScale{0.0f, 0.0f, 0.0f};
	// Not saved: the shot's object in the tile map, empty while it is off the map.
	sp<TileObjectProjectile> tileObject;

	static constexpr std::string_view schemaName = "Projectile";
	static constexpr auto serializedMembers()
	{
		using P = Projectile;
		return std::tuple{member("type", &P::type),
		                  member("position", &P::position),
		                  member("velocity", &P::velocity),
		                  member("turnRate", &P::turnRate),
		                  member("age", &P::age),
		                  member("damage", &P::damage),
		                  member("delay_ticks_remaining", &P::delay_ticks_remaining),
		                  member("depletionRate", &P::depletionRate),
		                  member("lifetime", &P::lifetime),
		                  member("firerVehicle", &P::firerVehicle),
		                  member("firerUnit", &P::firerUnit),
		                  member("trackedVehicle", &P::trackedVehicle),
		                  member("trackedUnit", &P::trackedUnit),
		                  member("targetPosition", &P::targetPosition),
		                  member("previousPosition", &P::previousPosition),
		                  member("stunTicks", &P::stunTicks),
		                  member("splitIntoTypesCity", &P::splitIntoTypesCity),
		                  member("splitIntoTypesBattle", &P::splitIntoTypesBattle),
		                  member("spritePositions", &P::spritePositions),
		                  member("tail_length", &P::tail_length),
		                  member("projectile_sprites", &P::projectile_sprites),
		                  member("sprite_distance", &P::sprite_distance),
		                  member("manualFire", &P::manualFire),
		                  member("voxelMapLof", &P::voxelMapLof),
		                  member("voxelMapLos", &P::voxelMapLos),
		                  member("impactSfx", &P::impactSfx),
		                  member("doodadType", &P::doodadType),
		                  member("damageType", &P::damageType),
		                  member("ownerInvulnerableTicks", &P::ownerInvulnerableTicks),
		                  member("velocityScale", &P::velocityScale)};
	}
};

template <> struct EnumTable<Projectile::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::Projectile::Type";
	static constexpr std::array<std::pair<Projectile::Type, std::string_view>, 2> values{{
	    {Projectile::Type::Beam, "Beam"},
	    {Projectile::Type::Missile, "Missile"},
	}};
};

} // namespace Vantorel
