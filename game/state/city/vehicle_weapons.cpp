// Vehicle weapons: the weapon state machine, volleys and the shots they make, the choice of the
// weapon that fires at a target, and the searches for hostile vehicles and shots.
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/projectile_factory.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_combat.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Vantorel
{

namespace
{

// One step of a firing arc, 22.5 degrees; arcs count these steps to either side of the heading.
constexpr float eighthOfPi = std::numbers::pi_v<float> / 8.0f;
// The most shots one volley makes: a burst or magazine from data beyond it is cut to it.
constexpr int maxShotsPerVolley = 64;
// How far ahead (tiles) a guided weapon fired outside its arcs is launched.
constexpr float launchAheadTiles = 5.0f;

// A true result also means that type is set, so code behind this test reads type without asking
// again.
bool isWeapon(const VEquipment &item) { return item.type && item.type->type == EquipmentSlotType::VehicleWeapon; }

const char *weaponStateName(VEquipment::WeaponState state)
{
	switch (state)
	{
		case VEquipment::WeaponState::Ready:
			return "ready";
		case VEquipment::WeaponState::Disabled:
			return "disabled";
		case VEquipment::WeaponState::Reloading:
			return "reloading";
		case VEquipment::WeaponState::OutOfAmmo:
			return "outofammo";
	}
	return "unknown";
}

// The heading tilt of the arcs while climbing or diving.
float bankingTilt(const Vehicle &vehicle)
{
	// The tilt enters arcAnglesTo as k and also raises or lowers the launch point of a guided
	// weapon fired outside its arcs.
	switch (vehicle.banking)
	{
		case VehicleType::Banking::Ascending:
			return 0.5f;
		case VehicleType::Banking::Descending:
			return -0.5f;
		default:
			return 0.0f;
	}
}

bool isUfo(const Vehicle &vehicle) { return vehicle.type && vehicle.type->type == VehicleType::Type::UFO; }

// Eight steps of 22.5 degrees are 180 degrees to either side, the largest angle acos can give, so
// with both arcs at 8 no angle needs to be worked out.
bool allRound(const Vehicle &vehicle, Vec2<int> arcs) { return isUfo(vehicle) || (arcs.x > 7 && arcs.y > 7); }

// Whether the owner of `other` is hostile to the owner of `self`.
bool ownerHostileTo(const StateRef<Organisation> &other, const StateRef<Organisation> &self)
{
	// The relation is asked in one direction only, from other towards self. A missing owner on
	// either side counts as not hostile.
	return other && self && other->isRelatedTo(self) == Organisation::Relation::Hostile;
}

} // namespace

// The horizontal angle lies between the heading and the point on the ground plane; the vertical
// one is acos((h + k * dz) / r). With k = 0 that is the plain elevation, the same for up and down:
// h = 3 and dz = 4 give r = 5 and acos(0.6), about 53 degrees. With k = 0.5 the same point gives
// (3 + 2) / 5 = 1, an angle of 0.
ArcAngles arcAnglesTo(const Vehicle &vehicle, Vec3<float> point, float k)
{
	const Vec3<float> &f = VehicleType::directionToVector(vehicle.direction);
	const Vec2<float> d{point.x - vehicle.position.x, point.y - vehicle.position.y};
	const float h = std::sqrt(d.x * d.x + d.y * d.y);
	const float dz = point.z - vehicle.position.z;
	const float r = std::sqrt(h * h + dz * dz);
	ArcAngles angles;
	const float fLength = std::sqrt(f.x * f.x + f.y * f.y);
	// A point straight above or below has no horizontal direction; the angle then keeps its
	// initial value instead of dividing by zero. The clamps keep rounding, and a tilt that pushes
	// the sum past 1, from making acos return NaN.
	if (h > 0.0f && fLength > 0.0f)
		angles.horizontal = std::acos(std::clamp((f.x * d.x + f.y * d.y) / (fLength * h), -1.0f, 1.0f));
	if (r > 0.0f)
		angles.vertical = std::acos(std::clamp(k * dz / r + h / r, -1.0f, 1.0f));
	return angles;
}

// Both angles must fit, limits included. A point 53 degrees up is outside a vertical arc of 2
// steps (45 degrees) and inside one of 3 (67.5 degrees).
bool withinArcs(const Vehicle &vehicle, Vec3<float> point, Vec2<int> arcs, float k)
{
	if (allRound(vehicle, arcs))
		return true;
	const ArcAngles angles = arcAnglesTo(vehicle, point, k);
	return angles.horizontal <= static_cast<float>(arcs.x) * eighthOfPi &&
	       angles.vertical <= static_cast<float>(arcs.y) * eighthOfPi;
}

// --- The weapon state machine ---

bool VEquipment::canFire() const
{
	if (!isWeapon(*this))
	{
		LogError("canFire() called on non-Weapon");
		return false;
	}
	// fire() tests weaponState but not fireBlocked, so a caller has to pick its weapon through
	// this method, as getFiringWeapon does.
	return !fireBlocked && weaponState == WeaponState::Ready;
}

// Runs the reload timer down and then settles the state. With a fire_delay of 36 and updates of 10
// ticks the timer goes 26, 16, 6, 0, and the fourth update makes the weapon Ready. Disabled is
// left as it is.
void VEquipment::update(int ticks)
{
	if (!isWeapon(*this))
	{
		LogError("update() called on non-Weapon");
		return;
	}
	if (reloadTime != 0)
		reloadTime = std::max(0, reloadTime - std::max(0, ticks));
	if (weaponState == WeaponState::Reloading && reloadTime == 0)
		weaponState = WeaponState::Ready;
	// Nothing is refilled here: the state only follows once ammo has been raised elsewhere.
	if (weaponState == WeaponState::OutOfAmmo && ammo > 0)
		weaponState = WeaponState::Ready;
}

float VEquipment::getRange() const
{
	if (!isWeapon(*this))
	{
		LogError("getRange() called on non-Weapon");
		return 0.0f;
	}
	return static_cast<float>(type->range);
}

// For a target where the point aimed at and the point handed to the projectile are the same.
bool VEquipment::fire(GameState &state, Vec3<float> targetPosition, StateRef<Vehicle> targetVehicle, bool manual)
{
	return fire(state, targetPosition, targetPosition, std::move(targetVehicle), manual);
}

// Every refusal comes before reloadTime, weaponState or ammo is written, so a false return leaves
// the weapon as it was. The aim sets the direction of the shots, while targetPosition is only
// passed on to the projectiles; the two differ when a guided weapon is launched ahead of the
// vehicle.
bool VEquipment::fire(GameState &state, Vec3<float> aim, Vec3<float> targetPosition, StateRef<Vehicle> targetVehicle,
                      bool manual)
{
	auto vehicle = owner.getSp();
	if (!vehicle)
	{
		LogError("Weapon \"{0}\" fired without an owner vehicle", type.id);
		return false;
	}
	const Vec3<float> muzzle = vehicle->getMuzzle();
	{
		auto city = state.current_city.getSp();
		const Vec3<int> cell = VehicleDetail::toTile(muzzle);
		if (!city || !city->map || !std::isfinite(muzzle.x) || !std::isfinite(muzzle.y) ||
		    !std::isfinite(muzzle.z) || !city->map->tileIsValid(cell))
			return false;
	}
	if (!isWeapon(*this))
	{
		LogError("fire() called on non-Weapon");
		return false;
	}
	if (!vehicle->tileObject)
	{
		LogError("Called on vehicle with no tile object?");
		return false;
	}
	if (weaponState != WeaponState::Ready)
	{
		LogWarning("Trying to fire weapon in state {0}", weaponStateName(weaponState));
		return false;
	}
	const VEquipmentType &rules = *type;
	// A max_ammo of 0 marks a weapon that uses no ammunition, so an empty count stops only the
	// others.
	if (ammo == 0 && rules.max_ammo != 0)
	{
		LogWarning("Trying to fire weapon with no ammo");
		return false;
	}
	// From here on the volley is committed. The state must leave Ready before the shots are made,
	// and OutOfAmmo may replace Reloading further down.
	reloadTime = rules.fire_delay;
	weaponState = WeaponState::Reloading;
	// Ammo 3 with a burst of 5 gives 3 shots. A weapon without ammunition has ammo 0, which would
	// give none, hence the lower limit of 1. The cut to the maximum comes before ammo is charged,
	// so only shots really made are paid for.
	int shots = std::max(1, std::min(ammo, rules.burst));
	if (shots > maxShotsPerVolley)
	{
		LogError("Weapon \"{0}\" fires a burst of {1}: cut to {2} shots", type.id, shots, maxShotsPerVolley);
		shots = maxShotsPerVolley;
	}
	if (rules.max_ammo != 0)
	{
		// Only the player's vehicles profit from the option; their count then stays unchanged and
		// never reaches OutOfAmmo here.
		const bool free = Options::infiniteAmmoOption.get() && vehicle->owner == state.getPlayer();
		if (!free)
		{
			shots = std::min(shots, ammo);
			ammo -= shots;
		}
	}
	if (rules.fire_sfx)
		state.playSample(rules.fire_sfx, vehicle->tileObject->getPosition(), 1.0f);
	if (ammo == 0 && rules.max_ammo != 0)
		weaponState = WeaponState::OutOfAmmo;

	// Aim and scatter are worked out in the map's scaled space, where the axes may have different
	// lengths per tile. The projectile's own position is still given unscaled, as the muzzle.
	const Vec3<float> scale = vehicle->tileObject->getMap().velocityScale;
	const Vec3<float> from = muzzle * scale;
	const Vec3<float> to = aim * scale;
	auto target = targetVehicle.getSp();
	const bool cloaked = target && target->isCloaked();
	TileMap &map = vehicle->tileObject->getMap();
	auto city = vehicle->city.getSp();
	for (int shot = 0; shot < shots; shot++)
	{
		// Each shot starts again from the unscattered aim, so the deviations in a burst do not add
		// up.
		Vec3<float> scattered = to;
		applyAccuracy(state, from, scattered, rules.accuracy + vehicle->getAccuracy(), cloaked);
		Vec3<float> direction = scattered - from;
		const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
		// A shot aimed at its own muzzle flies along the heading.
		direction = length > 0.0f ? direction / length : VehicleType::directionToVector(vehicle->direction);
		CityShotParameters parameters;
		parameters.type = rules.guided ? Projectile::Type::Missile : Projectile::Type::Beam;
		parameters.firer = owner;
		// The target is handed over for beams as well as for missiles, and is empty for shots at a
		// position or at a projectile.
		parameters.tracked = targetVehicle;
		parameters.targetPosition = targetPosition;
		parameters.position = muzzle;
		parameters.velocity = direction * (static_cast<float>(rules.speed) * 4.0f);
		parameters.turnRate = rules.turn_rate;
		parameters.lifetime = rules.ttl;
		parameters.damage = rules.damage;
		parameters.tailLength = static_cast<unsigned int>(std::max(0, rules.tail_size));
		parameters.sprites = rules.projectile_sprites;
		parameters.impactSfx = rules.impact_sfx;
		parameters.doodadType = rules.explosion_graphic;
		if (state.city_common_image_list)
			parameters.voxelMap = state.city_common_image_list->projectileVoxelMap;
		parameters.stunTicks = rules.stunTicks;
		parameters.splitIntoTypes = rules.splitIntoTypes;
		parameters.manual = manual;
		auto projectile = makeProjectile(parameters);
		// The shot has to be in both places: on the map as an object and in the city's set, which
		// findEnemyProjectile goes through.
		map.addObjectToMap(projectile);
		if (city)
			city->projectiles.insert(projectile);
	}
	return true;
}

// --- Choosing a weapon and firing ---

Vec3<float> Vehicle::getMuzzle() const
{
	// The position of a ground vehicle lies at its base, so the height is simply added. For others
	// the voxel offset is taken off first; it counts as 0 while the vehicle is not on the map.
	Vec3<float> muzzle = position;
	const float height = type ? static_cast<float>(type->height) / 16.0f : 0.0f;
	if (type && type->isGround())
		muzzle.z += height;
	else
		muzzle.z += (tileObject ? -tileObject->getVoxelOffset().z : 0.0f) + height;
	return muzzle;
}

// Picks the first usable weapon in equipment order, not the best one, and may rewrite target into
// the point to aim at. Callers therefore pass a copy and keep the real target point themselves.
// With lead unset neither the target's movement nor the line of fire is looked at.
sp<VEquipment> Vehicle::getFiringWeapon(GameState &state, Vec3<float> &target, bool lead, Vec3<float> targetVelocity,
                                        sp<TileObject> targetObject, bool pointDefenceOnly)
{
	if (!tileObject)
		return {};
	const Vec3<float> muzzle = getMuzzle();
	// Measured to the target as given, so range is judged before any lead is added.
	const float distance = tileObject->getDistanceTo(target);
	const float k = bankingTilt(*this);
	const Vec3<float> &f = VehicleType::directionToVector(direction);
	const bool everyDirection = isUfo(*this);

	sp<VEquipment> weapon;
	bool fireAhead = false;
	for (const auto &item : equipment)
	{
		if (!item || !isWeapon(*item))
			continue;
		if (pointDefenceOnly && !item->type->point_defence)
			continue;
		if (!item->canFire() || distance > item->getRange())
			continue;
		const Vec2<int> arcs{item->type->firing_arc_1, item->type->firing_arc_2};
		if (everyDirection || withinArcs(*this, target, arcs, k))
		{
			weapon = item;
			break;
		}
		// A guided weapon can turn towards its target after launch, so it is accepted outside its
		// arcs. It ends the search as well: a later gun that has the target in its arcs is not
		// considered.
		if (item->type->guided)
		{
			weapon = item;
			fireAhead = true;
			break;
		}
	}
	if (!weapon)
		return {};

	if (lead)
	{
		// Kept because the led point may be blocked while the direct one is free; the direct point
		// is then tried second.
		const Vec3<float> given = target;
		bool led = false;
		if (targetVelocity != Vec3<float>{0.0f, 0.0f, 0.0f} && weapon->type->speed != 0)
		{
			const float shotSpeed = static_cast<float>(weapon->type->speed) * 4.0f;
			const float e = distance * 36.0f / shotSpeed;
			target += calculateIntercept(target - muzzle, e * shotSpeed, targetVelocity * e);
			led = true;
		}
		// When no lead was worked out both entries are equal, and attemptCount keeps the same line
		// from being traced twice.
		const Vec3<float> attempts[2] = {target, given};
		const int attemptCount = led ? 2 : 1;
		bool clear = false;
		TileMap &map = tileObject->getMap();
		for (int i = 0; i < attemptCount && !clear; i++)
		{
			const Collision hit = map.findCollision(
			    muzzle, attempts[i],
			    CollisionOptions{.types = {TileObject::Type::Vehicle, TileObject::Type::Scenery},
			                     .ignoredObject = tileObject,
			                     .lineOfSight = true});
			// The line is free when it meets nothing, or meets the target itself. A hostile
			// vehicle in the way is accepted too, while scenery or any other vehicle blocks the
			// shot.
			if (!hit.hit || !hit.obj || hit.obj == targetObject)
				clear = true;
			else if (hit.obj->getType() == TileObject::Type::Vehicle)
			{
				auto other = std::static_pointer_cast<TileObjectVehicle>(hit.obj)->getVehicle();
				clear = other && ownerHostileTo(other->owner, owner);
			}
			target = clear ? attempts[i] : given;
		}
		// Blocked on every attempt means no shot at all; the remaining weapons are not tried.
		if (!clear)
			return {};
	}
	// Done last, so that the line of fire above was traced to the target and not to this launch
	// point. At level flight the point lies 5 tiles along the heading; a tilt of 0.5 adds 2.5
	// tiles of height.
	if (fireAhead)
		target = position + launchAheadTiles * Vec3<float>{f.x, f.y, f.z + k};
	(void)state;
	return weapon;
}

// The aim may be moved by getFiringWeapon, while point goes to the projectiles unchanged. Firing
// drops the cloak, and only after a weapon was found, so a failed attempt costs nothing.
bool Vehicle::fireAtPosition(GameState &state, Vec3<float> point)
{
	Vec3<float> aim = point;
	auto weapon = getFiringWeapon(state, aim, false, {0.0f, 0.0f, 0.0f}, {}, false);
	if (!weapon)
		return false;
	cloakTicksAccumulated = 0;
	weapon->fire(state, aim, point, {}, true);
	return true;
}

// Only point defence weapons are considered. The shot carries no tracked vehicle, since its target
// is a projectile.
bool Vehicle::fireAtProjectile(GameState &state, const sp<TileObjectProjectile> &object)
{
	auto projectile = object ? object->getProjectile() : nullptr;
	if (!projectile)
		return false;
	Vec3<float> aim = object->getPosition();
	auto weapon = getFiringWeapon(state, aim, true, projectile->velocity, object, true);
	if (!weapon)
		return false;
	cloakTicksAccumulated = 0;
	weapon->fire(state, aim, projectile->position, {}, false);
	return true;
}

bool Vehicle::fireAtVehicle(GameState &state, const sp<TileObjectVehicle> &object)
{
	auto target = object ? object->getVehicle() : nullptr;
	if (!target)
		return false;
	// The aiming point is the target's voxel centre, the point aiming and line of fire use for
	// tile objects: its centre, raised by half its height for a crashed or ground vehicle whose
	// position lies at its base (the same as the centre for a flying one).
	Vec3<float> aim = object->getVoxelCentre();
	auto weapon = getFiringWeapon(state, aim, true, target->velocity, object, false);
	if (!weapon)
		return false;
	cloakTicksAccumulated = 0;
	// The target is written to as well as the firer.
	target->ticksAutoActionAvailable = 0;
	weapon->fire(state, aim, StateRef<Vehicle>(&state, target), false);
	return true;
}

// Firing sets the counter back to 0, so the vehicle stays visible until it has climbed past 215
// again.
bool Vehicle::isCloaked() const { return cloakTicksAccumulated > 215; }

// Proportional to speed, so a vehicle with no speed gets 0; updateWeapons handles that case on its
// own.
float Vehicle::getMaxTurnRate() const { return getSpeed() * 0.0018180514f; }

// The point and the flag stay set after a shot as far as updateWeapons is concerned, and while the
// flag is set no automatic target is looked for.
void Vehicle::setManualFirePosition(Vec3<float> point)
{
	wake();
	manualFirePosition = point;
	manualFire = true;
}

// Updates the weapons, then tries targets in a fixed order: the manual point, incoming shots for
// point defence, the building or vehicle of the front mission, and last the nearest hostile
// vehicle in the arcs. An idle vehicle that is not turning may then start to turn towards an enemy
// outside them.
void Vehicle::updateWeapons(GameState &state, unsigned int ticks, bool idle)
{
	if (!tileObject)
		return;
	const bool ground = type && type->isGround();
	// Leaving before the loop also means that the reload timers stand still during take-off and
	// landing.
	if (!ground && !missions.empty() && (missions.front().type == VehicleMission::MissionType::TakeOff ||
	                                     missions.front().type == VehicleMission::MissionType::Land))
		return;
	sp<VEquipment> widest;
	sp<VEquipment> widestDefence;
	bool lastIsDefence = false;
	// A vehicle that may not fire still goes through the loop, so that its weapons keep reloading.
	const bool mayFire = !crashed && !falling && attackMode != AttackMode::Evasive;
	for (const auto &item : equipment)
	{
		if (!item || !isWeapon(*item))
			continue;
		// The limit keeps a huge unsigned tick count from turning negative when it becomes an int.
		item->update(static_cast<int>(std::min<unsigned int>(ticks, 1u << 30)));
		if (!mayFire || !item->canFire())
			continue;
		// The comparison is strict, so among equal arcs the first weapon in equipment order is
		// kept.
		if (!widest || item->type->firing_arc_1 > widest->type->firing_arc_1)
			widest = item;
		lastIsDefence = item->type->point_defence;
		if (lastIsDefence && (!widestDefence || item->type->firing_arc_1 > widestDefence->type->firing_arc_1))
			widestDefence = item;
	}
	if (!widest)
		return;
	if (manualFire)
	{
		// The manual order takes the whole update, even when no weapon could fire at the point.
		fireAtPosition(state, manualFirePosition);
		return;
	}
	if (lastIsDefence && widestDefence)
	{
		auto shot = findEnemyProjectile(state, tileObject,
		                                {widestDefence->type->firing_arc_1, widestDefence->type->firing_arc_2});
		if (shot && fireAtProjectile(state, shot))
			return;
	}
	if (!missions.empty() && missions.front().type == VehicleMission::MissionType::AttackBuilding &&
	    attackBuilding(state))
		return;
	if (!missions.empty() && missions.front().type == VehicleMission::MissionType::AttackVehicle)
	{
		auto target = missions.front().targetVehicle.getSp();
		// Within range the mission target is the only one tried, whether or not the shot comes
		// off. Out of range, the search below may pick another enemy on the way.
		if (target && target->tileObject && tileObject->getDistanceTo(target->tileObject) <= getFiringRange())
		{
			fireAtVehicle(state, target->tileObject);
			return;
		}
	}
	// The widest arcs only preselect an enemy; getFiringWeapon checks the arcs and range of each
	// weapon again.
	const Vec2<int> arcs{widest->type->firing_arc_1, widest->type->firing_arc_2};
	if (auto enemy = findEnemyVehicle(state, tileObject, arcs))
		fireAtVehicle(state, enemy);
	if (!idle || angularVelocity != 0.0f)
		return;
	// Arcs of 8 and 8 look all round, so this finds enemies that the weapons cannot bear on yet.
	auto enemy = findEnemyVehicle(state, tileObject, {8, 8});
	if (!enemy)
		return;
	const Vec3<float> to = enemy->getPosition();
	float dx = to.x - position.x;
	float dy = to.y - position.y;
	const float length = std::sqrt(dx * dx + dy * dy);
	// An enemy exactly above or below gives no direction to turn to, and dividing by the length
	// would fail.
	if (!(length > 0.0f))
		return;
	dx /= length;
	dy /= length;
	// The heading on the map is (sin facing, -cos facing), so the dot product with the unit vector
	// to the enemy gives the angle off the nose. If the widest arc already covers it, no turn is
	// needed.
	const float offNose = std::acos(std::clamp(std::sin(facing) * dx - std::cos(facing) * dy, -1.0f, 1.0f));
	if (offNose <= static_cast<float>(widest->type->firing_arc_1) * eighthOfPi)
		return;
	// acos alone covers only half a turn, and the sign of dx selects the other half. An enemy at
	// dx = -1, dy = 0 gives acos(0), a quarter turn, which becomes three quarters.
	goalFacing = std::acos(std::clamp(-dy, -1.0f, 1.0f));
	if (std::asin(std::clamp(dx, -1.0f, 1.0f)) < 0.0f)
		goalFacing = 2.0f * std::numbers::pi_v<float> - goalFacing;
	const float d = angleDifference(goalFacing, facing);
	const float turnRate = getMaxTurnRate();
	if (!(turnRate > 0.0f))
	{
		// A vehicle that cannot turn faces its target at once.
		facing = goalFacing;
		ticksToTurn = 0;
	}
	else
	{
		// A difference smaller than the turn rate becomes the velocity itself and takes one tick.
		// With d = 0.5 and a rate of 0.2 the division gives 2.5, so 2 whole ticks are set.
		angularVelocity = std::clamp(d, -turnRate, turnRate);
		ticksToTurn = angularVelocity != 0.0f ? static_cast<unsigned int>(std::floor(d / angularVelocity)) : 0;
	}
	updateSprite(state);
}

// --- Target searches ---

namespace
{

// The candidate tests of the enemy search that do not depend on the candidate's owner.
bool mayTarget(const Vehicle &self, const Vehicle &other, bool selfIsPlayer, Vec2<int> arcs)
{
	if (&other == &self || other.crashed || other.falling || other.sliding)
		return false;
	// Player vehicles do not pick harmless types by themselves; an attack mission does not pass
	// through this test.
	if (selfIsPlayer && other.type && other.type->aggressiveness == 0.0f)
		return false;
	if (other.city != self.city || !other.tileObject)
		return false;
	// The tilt is 0 here, so climbing or diving does not change what the search finds.
	return withinArcs(self, other.tileObject->getPosition(), arcs, 0.0f);
}

} // namespace

// The plain search over all vehicles of the game. The strict comparison keeps the first of equally
// distant ones in the map's order, which is the result findEnemyVehicle has to reproduce with its
// index.
sp<TileObjectVehicle> findEnemyVehicleByWalk(GameState &state, Vehicle &self, const sp<TileObjectVehicle> &own,
                                             Vec2<int> arcs)
{
	if (!own)
		return {};
	const bool selfIsPlayer = self.owner == state.getPlayer();
	float best = std::numeric_limits<float>::max();
	sp<TileObjectVehicle> found;
	for (const auto &[id, other] : state.vehicles)
	{
		if (!other || !mayTarget(self, *other, selfIsPlayer, arcs) || !ownerHostileTo(other->owner, self.owner))
			continue;
		const float d = own->getDistanceTo(other->tileObject);
		if (d < best)
		{
			best = d;
			found = other->tileObject;
		}
	}
	return found;
}

sp<TileObjectVehicle> Vehicle::findEnemyVehicle(GameState &state, const sp<TileObjectVehicle> &own, Vec2<int> arcs)
{
	if (!own)
		return {};
	const VehicleIndex &index = own->getMap().vehicleIndex;
	const bool selfIsPlayer = owner == state.getPlayer();

	// Only the blocks of owners hostile to this vehicle's owner are searched.
	std::vector<const VehicleIndex::OwnerBlocks *> hostile;
	// Asking the relation once per owner saves asking it for each vehicle, and without a hostile
	// owner the search ends before any block is visited.
	for (const auto &[ownerId, blocks] : index.owners())
	{
		if (blocks.count == 0)
			continue;
		if (ownerHostileTo(StateRef<Organisation>(&state, ownerId), owner))
			hostile.push_back(&blocks);
	}
	if (hostile.empty())
		return {};

	// Rings of blocks around the own block, nearest first; a ring is searched while the
	// nearest point it can hold is not farther than the best found (a tie may still come from
	// a vehicle of a lower identifier there).
	const Vec3<float> centre = own->getCenter();
	const Vec3<float> scale = own->getMap().velocityScale;
	const float horizontalScale = std::min(std::abs(scale.x), std::abs(scale.y));
	const Vec2<int> count = index.blockCount();
	const Vec2<int> home = index.blockOf(centre);
	const float blockSize = static_cast<float>(VehicleIndex::blockSize);
	// The distance in blocks to the farthest map edge: with 10 columns and home.x = 2 the columns
	// need max(2, 7) = 7 rings.
	const int maxRing = std::max({home.x, count.x - 1 - home.x, home.y, count.y - 1 - home.y});

	float best = std::numeric_limits<float>::max();
	sp<TileObjectVehicle> found;
	sp<Vehicle> foundVehicle;
	for (int ring = 0; ring <= maxRing; ring++)
	{
		if (ring > 0)
		{
			// The square of the rings inside this one, in tiles; a vehicle in this ring lies
			// at least as far as the centre's way out of that square.
			const float x0 = static_cast<float>(home.x - ring + 1) * blockSize;
			// With home.x = 3 and ring = 2, blocks 2 to 4 are already searched, so the square runs
			// from 2 to 5 block widths.
			const float x1 = static_cast<float>(home.x + ring) * blockSize;
			const float y0 = static_cast<float>(home.y - ring + 1) * blockSize;
			const float y1 = static_cast<float>(home.y + ring) * blockSize;
			float way = std::min({centre.x - x0, x1 - centre.x, centre.y - y0, y1 - centre.y});
			// A centre off the map (clamped into an edge block) gets no bound.
			way = std::max(0.0f, way);
			const float bound = way * horizontalScale;
			// The bound is lowered a little so that rounding cannot skip a ring holding an equal
			// or nearer vehicle. Larger rings lie farther still, so the search can stop
			// altogether.
			if (bound * (1.0f - 1.0e-5f) - 1.0e-3f > best)
				break;
		}
		for (int by = home.y - ring; by <= home.y + ring; by++)
		{
			if (by < 0 || by >= count.y)
				continue;
			const bool edgeRow = by == home.y - ring || by == home.y + ring;
			// Top and bottom rows are visited in full; the rows between touch the ring only at
			// their two ends, hence the step of 2 * ring.
			for (int bx = home.x - ring; bx <= home.x + ring; bx += (edgeRow || ring == 0) ? 1 : 2 * ring)
			{
				if (bx < 0 || bx >= count.x)
					continue;
				for (const auto *blocks : hostile)
				{
					for (TileObjectVehicle *object : index.at(*blocks, {bx, by}))
					{
						auto other = object->getVehicle();
						// The block's owner was found hostile above; a vehicle that changed
						// hands since it was filed is asked again.
						if (!other || other->tileObject.get() != object ||
						    !mayTarget(*this, *other, selfIsPlayer, arcs) ||
						    (other->owner.id != blocks->owner && !ownerHostileTo(other->owner, owner)))
							continue;
						const float d = own->getDistanceTo(other->tileObject);
						if (d < best)
						{
							best = d;
							found = other->tileObject;
							foundVehicle = other;
						}
						else if (d == best && found)
						{
							// The walk keeps the first in identifier order.
							if (StateObject<Vehicle>::getId(state, other) <
							    StateObject<Vehicle>::getId(state, foundVehicle))
							{
								found = other->tileObject;
								foundVehicle = other;
							}
						}
					}
				}
			}
		}
	}
	// A vehicle on the map that the game does not hold is no target of the walk either.
	if (foundVehicle && StateObject<Vehicle>::getId(state, foundVehicle).empty())
		return findEnemyVehicleByWalk(state, *this, own, arcs);
	return found;
}

sp<TileObjectProjectile> Vehicle::findEnemyProjectile(GameState &, const sp<TileObjectVehicle> &own,
                                                      Vec2<int> arcs)
{
	// The shots of the vehicle's own city: those of the city on screen lie on another map.
	auto city = this->city.getSp();
	if (!own || !city)
		return {};
	// The distance comparison below is strict, so of equally distant shots the first one met is
	// kept.
	float best = std::numeric_limits<float>::max();
	sp<TileObjectProjectile> found;
	for (const auto &projectile : city->projectiles)
	{
		// Shots without a voxel map for line of fire or without a map object cannot be aimed at.
		if (!projectile || !projectile->voxelMapLof || !projectile->tileObject)
			continue;
		auto firer = projectile->firerVehicle.getSp();
		// A shot whose firer no longer exists has no known side and is left alone.
		if (!firer || !firer->owner || firer->owner == owner || !ownerHostileTo(firer->owner, owner))
			continue;
		if (!withinArcs(*this, projectile->position, arcs, 0.0f))
			continue;
		const float d = own->getDistanceTo(projectile->position);
		if (d < best)
		{
			best = d;
			found = projectile->tileObject;
		}
	}
	return found;
}

// Returns false only when the front mission is no building attack. True does not mean that a shot
// was fired: it tells updateWeapons to look for no other target, even out of range or with no
// building parts left.
bool Vehicle::attackBuilding(GameState &state)
{
	const float range = getFiringRange();
	if (missions.empty() || missions.front().type != VehicleMission::MissionType::AttackBuilding)
		return false;
	auto building = missions.front().targetBuilding.getSp();
	if (!building || building->buildingParts.empty() || !tileObject)
		return true;
	const Rect<int> &b = building->bounds;
	const int x = VehicleDetail::toInt(position.x);
	const int y = VehicleDetail::toInt(position.y);
	bool inRange = false;
	// The upper bounds are exclusive. Above the footprint the building counts as in range without
	// measuring.
	if (x >= b.p0.x && x < b.p1.x && y >= b.p0.y && y < b.p1.y)
		inRange = true;
	else
	{
		const float px = position.x;
		const float py = position.y;
		const Vec3<float> test{px + std::min(std::abs(px - static_cast<float>(b.p1.x)), std::abs(px - static_cast<float>(b.p0.x))),
		                       py + std::min(std::abs(py - static_cast<float>(b.p1.y)), std::abs(py - static_cast<float>(b.p0.y))),
		                       position.z};
		inRange = range >= tileObject->getDistanceTo(test);
	}
	// Parts are compared from a point 4 tiles ahead in the direction of movement, so a moving
	// vehicle prefers what it is flying towards. At rest its own position is used.
	Vec3<float> reference = position;
	const Vec2<float> heading{velocity.x, velocity.y};
	const float headingLength = std::sqrt(heading.x * heading.x + heading.y * heading.y);
	if (headingLength > 0.0f)
		reference += Vec3<float>{heading.x / headingLength, heading.y / headingLength, 0.0f} * 4.0f;
	if (inRange)
	{
		const Vec3<int> *nearest = nullptr;
		float nearestDistance = std::numeric_limits<float>::max();
		for (const auto &part : building->buildingParts)
		{
			const Vec3<float> d = Vec3<float>{part} - reference;
			const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
			if (distance < nearestDistance)
			{
				nearestDistance = distance;
				nearest = &part;
			}
		}
		// Parts are tile coordinates; the half tile moves the aim from the corner to the middle.
		// Range is then tested from the vehicle itself, because the part was chosen from the point
		// ahead.
		const Vec3<float> point = Vec3<float>{*nearest} + Vec3<float>{0.5f, 0.5f, 0.5f};
		if (range >= tileObject->getDistanceTo(point))
			fireAtPosition(state, point);
	}
	return true;
}

} // namespace Vantorel
