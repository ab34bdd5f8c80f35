#pragma once

#include "framework/vec.h"
#include "game/state/tilemap/collision.h"
#include "game/state/creationorder.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/ring_deque.h"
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
class GameState;
class Image;
class Sample;
class TileMap;
class TileObject;
class TileObjectProjectile;
class VEquipmentType;
class Vehicle;
class VoxelMap;

// A shot in flight on the city map or a battle map (a beam or a missile), held as a shared object
// by the city or the battle. Default-constructed (for loading) as a "Beam" with a velocity scale of
// (1, 1, 1) and every other member zero or empty.
class Projectile : public std::enable_shared_from_this<Projectile>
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
	// The trail, newest point first (stored as a list of points).
	RingDeque<Vec3<float>> spritePositions;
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
	Vec3<float> velocityScale{1.0f, 1.0f, 1.0f};
	// Not saved: the shot's object in the tile map, empty while it is off the map.
	sp<TileObjectProjectile> tileObject;
	// Where the firer stood when it fired: the unit it reaches is told fire came from there.
	// (0, 0, 0) when a save holds no position.
	Vec3<float> firerPosition{0.0f, 0.0f, 0.0f};
	// Not saved: the tile object of the target it homes on (taken at construction).
	wp<TileObject> trackedObject;

	// City tiles per scaled unit and the spacing of tail points; battle figures beside them.
	static inline const Vec3<float> cityVelocityScale{32.0f, 32.0f, 16.0f};
	static inline const Vec3<float> battleVelocityScale{24.0f, 24.0f, 20.0f};
	static constexpr float citySpriteDistance = 1.0f / 32.0f;
	static constexpr float battleSpriteDistance = 1.0f / 24.0f;
	// The most a homing shot turns per tick per point of turn rate (radians): pi / 2880.
	static constexpr float turnPerTickPerRate = 0.0010908308f;

	Projectile() = default;
	// A shot in the city fired by a vehicle (which may be empty for a split shot's firer), homing
	// on the tracked vehicle when the turn rate is 1 or more. The voxel map serves line of sight
	// always and line of fire only for a homing shot.
	Projectile(Type type, StateRef<Vehicle> firer, StateRef<Vehicle> tracked, Vec3<float> targetPosition,
	           Vec3<float> position, Vec3<float> velocity, int turnRate, float lifetime, int damage,
	           unsigned int delay, int depletionRate, unsigned int tailLength, std::list<sp<Image>> sprites,
	           sp<Sample> impactSfx, StateRef<DoodadType> doodadType, sp<VoxelMap> voxelMap, int stunTicks,
	           std::list<StateRef<VEquipmentType>> splitIntoTypes, bool manualFire);
	// A shot in battle fired by a unit, homing on the tracked unit.
	Projectile(Type type, StateRef<BattleUnit> firer, StateRef<BattleUnit> tracked, Vec3<float> targetPosition,
	           Vec3<float> position, Vec3<float> velocity, int turnRate, float lifetime, int damage,
	           unsigned int delay, int depletionRate, unsigned int tailLength, std::list<sp<Image>> sprites,
	           sp<Sample> impactSfx, StateRef<DoodadType> doodadType, StateRef<DamageType> damageType,
	           sp<VoxelMap> voxelMap, int stunTicks, std::list<StateRef<AEquipmentType>> splitIntoTypes,
	           bool manualFire);
	virtual ~Projectile();

	// The tick: the delay runs down, then the shot homes, moves and grows its tail; a shot that
	// leaves the map or outlives its lifetime hits (checkHit with true, true, true). A shot with
	// a zero velocity scale logs an error and does not move.
	virtual void update(GameState &state, unsigned int ticks);
	// The first object the last step's segment hits on the map, with this shot attached; nothing
	// without a tile object. The firer is not hit while ownerInvulnerableTicks lasts.
	Collision checkProjectileCollision(TileMap &map);
	// Ends the shot: a shot fired by a vehicle makes its impact in the current city
	// (City::handleProjectileHit); any other makes its impact in the current battle
	// (Battle::handleProjectileHit). Then its tile object leaves the map.
	void checkHit(GameState &state, bool displayDoodad, bool playSound, bool split);
	// Not saved: where the shot stands in the order of the sets that hold it.
	CreationSequence creationSequence;

	static constexpr std::string_view schemaName = "Projectile";
	template <typename P = Projectile> static constexpr auto serializedMembers()
	{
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
		                  member("velocityScale", &P::velocityScale),
		                  member("firerPosition", &P::firerPosition)};
	}
};

// Scatters a shot's target across the line of fire from `origin` by the inaccuracy
// max(100 - accuracy, 0) (widened against a cloaked target), with the game's generator. An
// accuracy of 100 or more against a visible target, or a target at the origin, leaves it
// unchanged and draws nothing.
void applyAccuracy(GameState &state, Vec3<float> origin, Vec3<float> &target, int accuracy, bool targetCloaked);

template <> struct EnumTable<Projectile::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::Projectile::Type";
	static constexpr std::array<std::pair<Projectile::Type, std::string_view>, 2> values{{
	    {Projectile::Type::Beam, "Beam"},
	    {Projectile::Type::Missile, "Missile"},
	}};
};

} // namespace Vantorel
