#include "game/state/city/projectile.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

// How many ticks the firer is safe from its own shot: long enough for the shot to clear it.
unsigned int invulnerableTicks(Vec3<float> velocity, Vec3<float> scale, float clearance)
{
	const float speed = glm::length(velocity / scale);
	if (!(speed > 0.0f) || !std::isfinite(speed))
		return 1;
	// A crawling shot from data is safe no longer than a game day.
	constexpr double longest = 144.0 * 60 * 60 * 24;
	return static_cast<unsigned int>(std::min(std::ceil(static_cast<double>(clearance) / speed), longest)) + 1;
}

// The most tail points one update lays (a tail from data may ask for any length).
constexpr unsigned int maxTailWalk = 4096;

} // namespace

Projectile::Projectile(Type type, StateRef<Vehicle> firer, StateRef<Vehicle> tracked, Vec3<float> targetPosition,
                       Vec3<float> position, Vec3<float> velocity, int turnRate, float lifetime, int damage,
                       unsigned int delay, int depletionRate, unsigned int tailLength, std::list<sp<Image>> sprites,
                       sp<Sample> impactSfx, StateRef<DoodadType> doodadType, sp<VoxelMap> voxelMap, int stunTicks,
                       std::list<StateRef<VEquipmentType>> splitIntoTypes, bool manualFire)
    : type(type), position(position), velocity(velocity), turnRate(turnRate), damage(damage),
      delay_ticks_remaining(delay), depletionRate(depletionRate), lifetime(lifetime), firerVehicle(std::move(firer)),
      trackedVehicle(std::move(tracked)), targetPosition(targetPosition), previousPosition(position),
      stunTicks(stunTicks), splitIntoTypesCity(std::move(splitIntoTypes)), spritePositions{position},
      tail_length(tailLength), projectile_sprites(std::move(sprites)), sprite_distance(citySpriteDistance),
      manualFire(manualFire), voxelMapLof(turnRate >= 1 ? voxelMap : sp<VoxelMap>{}), voxelMapLos(voxelMap),
      impactSfx(std::move(impactSfx)), doodadType(std::move(doodadType)), velocityScale(cityVelocityScale)
{
	if (firerVehicle)
		firerPosition = firerVehicle->position;
	if (trackedVehicle && trackedVehicle->tileObject)
		trackedObject = trackedVehicle->tileObject;
	ownerInvulnerableTicks = invulnerableTicks(velocity, velocityScale, 71.82001f);
}

Projectile::Projectile(Type type, StateRef<BattleUnit> firer, StateRef<BattleUnit> tracked,
                       Vec3<float> targetPosition, Vec3<float> position, Vec3<float> velocity, int turnRate,
                       float lifetime, int damage, unsigned int delay, int depletionRate, unsigned int tailLength,
                       std::list<sp<Image>> sprites, sp<Sample> impactSfx, StateRef<DoodadType> doodadType,
                       StateRef<DamageType> damageType, sp<VoxelMap> voxelMap, int stunTicks,
                       std::list<StateRef<AEquipmentType>> splitIntoTypes, bool manualFire)
    : type(type), position(position), velocity(velocity), turnRate(turnRate), damage(damage),
      delay_ticks_remaining(delay), depletionRate(depletionRate), lifetime(lifetime), firerUnit(std::move(firer)),
      trackedUnit(std::move(tracked)), targetPosition(targetPosition), previousPosition(position),
      stunTicks(stunTicks), splitIntoTypesBattle(std::move(splitIntoTypes)), spritePositions{position},
      tail_length(tailLength), projectile_sprites(std::move(sprites)), sprite_distance(battleSpriteDistance),
      manualFire(manualFire), voxelMapLof(turnRate >= 1 ? voxelMap : sp<VoxelMap>{}), voxelMapLos(voxelMap),
      impactSfx(std::move(impactSfx)), doodadType(std::move(doodadType)), damageType(std::move(damageType)),
      velocityScale(battleVelocityScale)
{
	// Battle units have no tile object of their own yet: a shot homes on its target point.
	if (firerUnit)
		firerPosition = firerUnit->position;
	ownerInvulnerableTicks = invulnerableTicks(velocity, velocityScale, 54.0f);
}

Projectile::~Projectile() = default;

void Projectile::update(GameState &state, unsigned int ticks)
{
	if (delay_ticks_remaining > ticks)
	{
		delay_ticks_remaining -= ticks;
		return;
	}
	const unsigned int moving = ticks - delay_ticks_remaining;
	delay_ticks_remaining = 0;
	if (moving == 0)
		return;
	ownerInvulnerableTicks = ownerInvulnerableTicks > moving ? ownerInvulnerableTicks - moving : 0;
	previousPosition = position;
	if (velocityScale.x == 0.0f || velocityScale.y == 0.0f || velocityScale.z == 0.0f)
	{
		// It can never move: it ends where it is.
		LogError("Projectile with a zero velocity scale");
		checkHit(state, true, true, true);
		return;
	}

	if (turnRate > 0)
	{
		if (auto tracked = trackedObject.lock())
			targetPosition = tracked->getCenter();
		else if (Vec3<int>{targetPosition} == Vec3<int>{position})
			turnRate = 0;
		const Vec3<float> toTarget = targetPosition - position;
		const Vec3<float> axis = glm::cross(velocity, toTarget);
		if (turnRate > 0 && glm::length(axis) > 0.0f)
		{
			const float speed = glm::length(velocity);
			const float cosine =
			    std::clamp(glm::dot(velocity, toTarget) / (speed * glm::length(toTarget)), -1.0f, 1.0f);
			const float angle = std::acos(cosine);
			const float turn =
			    std::min(angle, static_cast<float>(moving) * static_cast<float>(turnRate) * turnPerTickPerRate);
			// Rodrigues' rotation of the velocity about the unit axis.
			const Vec3<float> k = glm::normalize(axis);
			velocity = velocity * std::cos(turn) + glm::cross(k, velocity) * std::sin(turn) +
			           k * glm::dot(k, velocity) * (1.0f - std::cos(turn));
		}
	}

	const Vec3<float> displacement = velocity * static_cast<float>(moving) / 36.0f;
	age += glm::length(displacement);
	const Vec3<float> next = position + displacement / velocityScale;
	const TileMap *map = tileObject ? &tileObject->getMap() : nullptr;
	const bool inside = map ? (next.x >= 0 && next.y >= 0 && next.z >= 0 && next.x < map->size.x &&
	                           next.y < map->size.y && next.z < map->size.z)
	                        : true;
	if (inside && age < lifetime)
	{
		position = next;
		if (tileObject)
			tileObject->setPosition(position);
		// The tail: points sprite_distance apart from the newest towards the shot.
		if (spritePositions.empty())
			spritePositions.push_back(previousPosition);
		if (sprite_distance > 0.0f)
		{
			// A newest point farther back than the tail reaches (a saved point far away, or a fast
			// shot) jumps along its line by whole spacings to just beyond the tail's reach; the
			// points it skips would all have been dropped. At most a full tail is added per update,
			// which also ends the walk when float steps of a tiny spacing stop making progress.
			const unsigned int walk = std::min(tail_length, maxTailWalk) + 1;
			const float reach = static_cast<float>(walk) * sprite_distance;
			const Vec3<float> saved = spritePositions.front();
			const float far = glm::length(position - saved);
			// The first step of the walk measures the same segment when nothing jumped.
			bool measured = true;
			if (far > reach && std::isfinite(far))
			{
				measured = false;
				const float skipped = std::floor(far / sprite_distance) - static_cast<float>(walk);
				const Vec3<float> jumped = saved + (position - saved) / far * (skipped * sprite_distance);
				spritePositions.clear();
				spritePositions.push_back(std::isfinite(skipped) && skipped > 0.0f ? jumped : position);
			}
			size_t count = spritePositions.size();
			// Kept in locals: the trail's stores could otherwise alias them.
			const Vec3<float> at = position;
			const float spacing = sprite_distance;
			const size_t length = tail_length;
			Vec3<float> newest = spritePositions.front();
			for (unsigned int added = 0; added <= walk; added++)
			{
				const Vec3<float> toShot = at - newest;
				const float distance = added == 0 && measured ? far : glm::length(toShot);
				if (!(distance > spacing))
					break;
				// The unit direction as glm::normalize takes it, from the same length.
				const Vec3<float> point = newest + toShot * (1.0f / distance) * spacing;
				// A full tail (or one longer than its length, from a save) drops its oldest point.
				if (count >= length)
					spritePositions.pop_back();
				else
					count++;
				spritePositions.push_front(point);
				newest = point;
			}
		}
		return;
	}
	checkHit(state, true, true, true);
}

Collision Projectile::checkProjectileCollision(TileMap &map)
{
	if (!tileObject)
		return {};
	CollisionOptions options;
	// The shot's own object is never what it hits: it takes the one ignored object when the firer
	// does not (no list to allocate for most shots). The cast only compares it, and the shot
	// holds it: it is named without a reference of its own. The firer, a vehicle in the city or a
	// unit in battle, is not hit while the shot clears it.
	sp<TileObject> firerObject;
	if (ownerInvulnerableTicks > 0)
	{
		if (firerVehicle)
			firerObject = firerVehicle->tileObject;
		else if (firerUnit)
			firerObject = firerUnit->tileObject;
	}
	if (firerObject)
	{
		options.ignoredObject = std::move(firerObject);
		options.ignoredObjects.push_back(tileObject);
	}
	else
		options.ignoredObject = sp<TileObject>(sp<TileObject>{}, tileObject.get());
	if (firerVehicle && firerVehicle->owner)
		options.ignoredOwner = firerVehicle->owner.id;
	else if (firerUnit && firerUnit->owner)
		options.ignoredOwner = firerUnit->owner.id;
	Collision collision = map.findCollision(previousPosition, position, options);
	if (collision)
		collision.projectile = shared_from_this();
	return collision;
}

void Projectile::checkHit(GameState &state, bool displayDoodad, bool playSound, bool split)
{
	// The impact may drop the last owner's reference.
	const sp<Projectile> self = shared_from_this();
	// A shot of the city: fired by a vehicle, or by nobody (a split shot of a shot without a
	// firer); a unit's shot belongs to the battle.
	const bool cityShot = !firerVehicle.id.empty() || firerUnit.id.empty();
	if (cityShot)
	{
		if (state.current_city)
			state.current_city->handleProjectileHit(state, self, displayDoodad, playSound, split);
		// A shot flying in a city that is not the current one leaves it all the same.
		for (auto &[id, city] : state.cities)
		{
			if (city)
				city->projectiles.erase(self);
		}
	}
	else if (state.current_battle)
		state.current_battle->handleProjectileHit(state, self, displayDoodad, playSound, split);
	if (tileObject)
	{
		tileObject->removeFromMap();
		tileObject.reset();
	}
}

} // namespace Vantorel
