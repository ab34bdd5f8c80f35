/*
 * Works out how well a held weapon is aimed and sends its shots into the battle. fireWeapon checks
 * the weapon, finds the unit holding it and passes the burst to fireShots, which puts projectiles
 * on the map, or to fireLauncher, which throws payload items along an arc. findThrowArc gives
 * launch speeds in tiles per 36 ticks, and throwBattleItem scales them to the voxel units an
 * item's velocity is stored in. Rounds are spent after the shots have left, so a launcher that
 * finds no arc keeps its rounds and stays ready.
 */
#include "game/state/battle/battleitem_fire.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

// Voxel units per tile along x, y and z. Positions stay in tiles while item velocities are kept in
// these units. The item's update step divides by a constant of the same values, so the two must
// change together.
constexpr Vec3<float> voxelScale{24.0f, 24.0f, 20.0f};
// How far a shot starts in front of the muzzle, along its line (tiles).
constexpr float muzzleClearance = 3.5f * 0.125f;
// A launched brainsucker pod waits this long and jumps at units this close.
constexpr int brainsuckerPodDelay = 576;
constexpr float brainsuckerPodRange = 10.0f;

const Agent *holderAgent(const AEquipment &item)
{
	if (item.ownerAgent)
		return item.ownerAgent.getSp().get();
	if (item.ownerUnit && item.ownerUnit->agent)
		return item.ownerUnit->agent.getSp().get();
	return nullptr;
}

// Scales the skill part of the dispersion in getAccuracy, as bodyFactor does, so a smaller factor
// means a tighter shot. A prone unit that is not moving ends at 0.8 × 0.6 = 0.48 of it.
float movementFactor(MovementState movement)
{
	switch (movement)
	{
		case MovementState::None:
			return 0.8f;
		case MovementState::Running:
			return 1.25f;
		default:
			return 0.95f;
	}
}

float bodyFactor(BodyState body)
{
	switch (body)
	{
		case BodyState::Flying:
			return 1.15f;
		case BodyState::Kneeling:
			return 0.8f;
		case BodyState::Prone:
			return 0.6f;
		default:
			return 1.0f;
	}
}

int woundsIn(const BattleUnit &unit, BodyPart part)
{
	const auto it = unit.fatalWounds.find(part);
	return it == unit.fatalWounds.end() ? 0 : it->second;
}

float length(Vec3<float> v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// False (nothing thrown) when no arc reaches the target tile.
bool fireLauncher(GameState &state, AEquipment &weapon, BattleUnit &unit, const StateRef<AEquipmentType> &payload,
                  Vec3<float> targetPosition, int shots)
{
	const Vec3<int> targetTile{static_cast<int>(targetPosition.x), static_cast<int>(targetPosition.y),
	                           static_cast<int>(targetPosition.z)};
	// Zero makes findThrowArc start from its own first speed. The arc is searched once and shared
	// by the burst, so the rounds are launched without scatter.
	float velocityXY = 0.0f;
	float velocityZ = 0.0f;
	if (!getLauncherTrajectory(weapon, unit, targetTile, velocityXY, velocityZ))
	{
		LogError("Firing a launcher with no valid trajectory?");
		return false;
	}
	const Vec3<float> start = getMuzzleLocation(unit);
	const bool brainsucker = payload->damage_type && payload->damage_type->effectType == DamageType::EffectType::Brainsucker;
	// Each shot flies as an item of its own: one item never sits in two flying items.
	for (int shot = 0; shot < shots; shot++)
	{
		auto round = std::make_shared<AEquipment>();
		round->type = payload;
		round->ammo = 1;
		round->ownerUnit = StateRef<BattleUnit>(&state, unit.id);
		round->ownerOrganisation = unit.owner;
		if (brainsucker)
			round->prime(false, brainsuckerPodDelay, brainsuckerPodRange);
		else
			round->prime(true);
		throwBattleItem(state, unit, round, start, targetTile, velocityXY, velocityZ);
	}
	return true;
}

void fireShots(GameState &state, const AEquipment &weapon, BattleUnit &unit, const AEquipmentType &payload,
               Vec3<float> targetPosition, const StateRef<BattleUnit> &targetUnit, int shots)
{
	auto &battle = *state.current_battle;
	Vec3<float> start = getMuzzleLocation(unit);
	const Vec3<float> origin = start * voxelScale;
	Vec3<float> aim = targetPosition * voxelScale;
	const StateRef<BattleUnit> firer(&state, unit.id);
	const bool cloaked = targetUnit && isCloaked(*targetUnit);
	for (int shot = 0; shot < shots; shot++)
	{
		const int accuracy =
		    getAccuracy(weapon, unit.current_body_state, unit.current_movement_state, unit.fire_aiming_mode, false);
		// The scatter of each shot starts from the point the one before it left.
		Battle::accuracyAlgorithm(state, origin, aim, accuracy, cloaked, false);
		Vec3<float> direction = aim - origin;
		const float distance = length(direction);
		direction = distance > 0.0f ? direction / distance : Vec3<float>{0.0f, 0.0f, 0.0f};
		start += direction * muzzleClearance;
		const Vec3<float> velocity = direction * (static_cast<float>(payload.speed) * 4.0f);
		const Vec3<int> startTile{static_cast<int>(start.x), static_cast<int>(start.y), static_cast<int>(start.z)};
		// A start outside the map yields no projectile for this shot, yet fireWeapon still counts
		// the round as spent.
		if (!battle.map || !battle.map->tileIsValid(startTile))
			continue;
		// Negative delays and tail sizes are raised to 0 before the cast, since -1 would turn into
		// a huge unsigned number.
		auto projectile = std::make_shared<Projectile>(
		    payload.guided ? Projectile::Type::Missile : Projectile::Type::Beam, firer, targetUnit, targetPosition,
		    start, velocity, payload.turn_rate, static_cast<float>(payload.ttl), payload.damage,
		    static_cast<unsigned int>(std::max(payload.projectile_delay, 0)), payload.explosion_depletion_rate,
		    static_cast<unsigned int>(std::max(payload.tail_size, 0)), payload.projectile_sprites, payload.impact_sfx,
		    payload.explosion_graphic, payload.damage_type, sp<VoxelMap>{}, 0, std::list<StateRef<AEquipmentType>>{},
		    false);
		battle.map->addObjectToMap(projectile);
		battle.projectiles.insert(projectile);
	}
}

} // namespace

unsigned int flightTicks(Vec3<float> velocity, float tiles)
{
	// Dividing by voxelScale turns the velocity back into tiles per 36 ticks. A velocity of {72,
	// 0, 0} is 3 tiles per 36 ticks, so 1.5 tiles take 18 ticks and the result is 19.
	const float speed = length(velocity / voxelScale);
	if (!(speed > 0.0f) || !std::isfinite(speed) || !std::isfinite(tiles))
		return 1;
	return static_cast<unsigned int>(std::clamp(std::ceil(tiles * 36.0f / speed), 0.0f, 144.0f * 60.0f)) + 1;
}

sp<BattleItem> throwBattleItem(GameState &state, BattleUnit &thrower, const sp<AEquipment> &item, Vec3<float> start,
                               Vec3<int> target, float velocityXY, float velocityZ)
{
	if (!state.current_battle || !item)
		return {};
	Vec2<float> direction{target.x + 0.5f - start.x, target.y + 0.5f - start.y};
	const float distance = std::sqrt(direction.x * direction.x + direction.y * direction.y);
	direction = distance > 0.0f ? direction / distance : Vec2<float>{0.0f, 0.0f};
	auto flying = state.current_battle->addItem(item, start);
	if (!flying)
		return {};
	flying->velocity = {direction.x * velocityXY * voxelScale.x, direction.y * velocityXY * voxelScale.y,
	                    velocityZ * voxelScale.z};
	// updateItem moves an item only while falling is set, so without this the launch velocity
	// would have no effect.
	flying->falling = true;
	flying->owner = StateRef<BattleUnit>(&state, thrower.id);
	// The thrower is left alone until the item has flown clear of its body.
	flying->ownerInvulnerableTicks = flightTicks(flying->velocity, 1.5f);
	return flying;
}

bool canFireAtInBattle(const GameState &state, const AEquipment &weapon, Vec3<float> target)
{
	if (!weapon.canFireAt(state, target))
		return false;
	if (!weapon.type->launcher)
		return true;
	auto unit = weapon.ownerUnit.getSp();
	float velocityXY = 0.0f;
	float velocityZ = 0.0f;
	return unit && getLauncherTrajectory(weapon, *unit,
	                                     {static_cast<int>(target.x), static_cast<int>(target.y),
	                                      static_cast<int>(target.z)},
	                                     velocityXY, velocityZ);
}

bool isCloaked(const BattleUnit &unit) { return unit.cloakTicksAccumulated >= 288; }

// Combines the error terms as the root of their squared sum and takes that from 100. With payload
// accuracy 80, w is 0.1; with skill 60, an aiming term of 1.0, no movement and a kneeling body, s
// is 0.4 × 0.8 × 0.8 = 0.256. An unhurt, calm holder then has a d of about 0.275 and an accuracy
// of 72.
int getAccuracy(const AEquipment &item, BodyState bodyState, MovementState movementState,
                WeaponAimingMode aimingMode, bool thrown)
{
	const Agent *agent = holderAgent(item);
	const int skill = agent ? agent->modified_stats.accuracy : 0;
	if (thrown)
		return skill;
	// A weapon without a current payload is judged by the first entry of its ammo types, so an
	// unloaded one still gets an accuracy.
	StateRef<AEquipmentType> payload = item.getPayloadType();
	if (!payload && item.type && !item.type->ammo_types.empty())
		payload = *item.type->ammo_types.begin();
	if (!item.type || item.type->type != AEquipmentType::Type::Weapon || !payload)
	{
		LogError("getAccuracy (non-thrown) called on non-weapon");
		return 0;
	}
	const float w = (1.0f - static_cast<float>(payload->accuracy) / 100.0f) * 0.5f;
	float s = (1.0f - static_cast<float>(skill) / 100.0f) * (static_cast<float>(aimingMode) * 0.5f) *
	          movementFactor(movementState);
	s *= bodyFactor(bodyState);
	float f = 0.0f;
	float h = 0.0f;
	float b = 0.0f;
	if (agent)
	{
		const bool inHand = item.equippedSlotType == EquipmentSlotType::LeftHand ||
		                    item.equippedSlotType == EquipmentSlotType::RightHand;
		if (inHand && item.type->equipscreen_size.x * item.type->equipscreen_size.y >= 5 &&
		    agent->getFirstItemInSlot(EquipmentSlotType::LeftHand) &&
		    agent->getFirstItemInSlot(EquipmentSlotType::RightHand))
			s *= 1.4f;
		const BattleUnit *unit = agent->unit ? agent->unit.getSp().get() : nullptr;
		if (unit)
		{
			// With an inventory, the wounds of the arm holding the item count, the right arm
			// standing for any slot but the left hand; otherwise the wounds of all parts are added
			// up. A single counted wound gives 1.5 or 1.0, enough on its own to bring the accuracy
			// to 0.
			if (agent->type && agent->type->inventory)
				f = 1.5f * static_cast<float>(woundsIn(*unit, item.equippedSlotType == EquipmentSlotType::LeftHand
				                                                  ? BodyPart::LeftArm
				                                                  : BodyPart::RightArm));
			else
				for (const auto &[part, wounds] : unit->fatalWounds)
					f += static_cast<float>(wounds);
			b = unit->moraleState == MoraleState::Berserk ? 2.0f : 0.0f;
		}
		// A dead holder (no health left) adds nothing rather than dividing by zero.
		if (agent->modified_stats.health > 0)
			h = static_cast<float>(agent->current_stats.health - agent->modified_stats.health) /
			    static_cast<float>(agent->modified_stats.health);
	}
	// Squaring drops the signs, so h, which is negative for a hurt holder, still lowers the
	// accuracy: 30 of 40 health gives -0.25 and counts as 0.25.
	const float d = std::sqrt(w * w + s * s + h * h + f * f + b * b);
	const float result = 100.0f - d * 100.0f;
	return result < 1.0f ? 0 : static_cast<int>(result);
}

bool findThrowArc(const BattleUnit *thrower, const TileMap &map, int strength, int weight, Vec3<float> start,
                  Vec3<int> target, float &velocityXY, float &velocityZ)
{
	if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(start.z))
		return false;
	const Vec3<int> from{static_cast<int>(start.x), static_cast<int>(start.y), static_cast<int>(start.z)};
	const float dx = static_cast<float>(target.x - from.x);
	const float dy = static_cast<float>(target.y - from.y);
	const float distance = std::sqrt(dx * dx + dy * dy);
	// Strength and height limit the reach only for weights above 2, which also keeps the divisor
	// at 2 or more. With strength 50, weight 6 and a target two levels up, the difference of -2
	// doubles to -4 and the reach is -4 + 10 - 2 = 4 tiles.
	int reach = ThrowArcLimits::maxReach;
	if (weight > 2)
	{
		int heightDifference = from.z - target.z;
		if (from.z <= target.z)
			heightDifference *= 2;
		reach = std::clamp(heightDifference + strength / (weight - 1) - 2, 0, ThrowArcLimits::maxReach);
	}
	// A reach of 0 refuses even the tile the throw starts from, because a distance of 0 is not
	// below it.
	if (distance >= static_cast<float>(reach))
		return false;
	// The arc's time and vertical speed in the units the map's throw test steps through: the
	// vertical speed falls by gravityPerTick (× 20 per tile) every tick.
	const Vec2<float> toCentre{target.x + 0.5f - start.x, target.y + 0.5f - start.y};
	const float run = std::sqrt(toCentre.x * toCentre.x + toCentre.y * toCentre.y);
	// The arc comes down on the floor of the target tile at its centre.
	const float rise = static_cast<float>(target.z) - start.z;
	const sp<TileObject> ignored = thrower ? thrower->tileObject : nullptr;
	float speed = velocityXY > 0.0f ? velocityXY : ThrowArcLimits::firstSpeed;
	// Fast, flat arcs are tried first; as the speed falls, the flight lasts longer and the arc
	// rises higher. A first speed below minSpeed tries nothing and the search fails.
	for (; speed >= ThrowArcLimits::minSpeed; speed -= ThrowArcLimits::speedStep)
	{
		// Solves for the vertical speed that covers the rise within the flight time under gravity.
		// A level throw over 3 tiles at speed 3 takes 36 ticks and needs 0.9 × gravityPerTick.
		// With no horizontal distance there is no flight time to divide by, so 0 is used.
		const float ticks = run * 36.0f / speed;
		const float vertical = ticks > 0.0f
		                           ? (rise * 36.0f * voxelScale.z + ThrowPhysics::gravityPerTick * ticks * ticks / 2.0f) /
		                                 ticks / voxelScale.z
		                           : 0.0f;
		if (!std::isfinite(vertical))
			continue;
		if (map.checkThrowTrajectory(ignored, start, target, speed, vertical))
		{
			velocityXY = speed;
			velocityZ = vertical;
			return true;
		}
	}
	return false;
}

bool getLauncherTrajectory(const AEquipment &, const BattleUnit &unit, Vec3<int> target, float &velocityXY,
                           float &velocityZ)
{
	if (!unit.tileObject)
		return false;
	// Strength and weight of 0 take the light-item path, so the reach is maxReach, 30 tiles,
	// whatever the height difference.
	return findThrowArc(&unit, unit.tileObject->getMap(), 0, 0, getMuzzleLocation(unit), target, velocityXY,
	                    velocityZ);
}

void fireWeapon(GameState &state, AEquipment &weapon, Vec3<float> targetPosition, StateRef<BattleUnit> targetUnit)
{
	if (!weapon.type || weapon.type->type != AEquipmentType::Type::Weapon)
	{
		LogError("fire() called on non-Weapon");
		return;
	}
	if (!weapon.readyToFire)
	{
		LogError("fire() called on non-ready Weapon");
		return;
	}
	const StateRef<AEquipmentType> payload = weapon.getPayloadType();
	sp<BattleUnit> unit = weapon.ownerAgent && weapon.ownerAgent->unit ? weapon.ownerAgent->unit.getSp()
	                                                                   : sp<BattleUnit>{};
	if (!unit && weapon.ownerUnit)
		unit = weapon.ownerUnit.getSp();
	if (!payload || !unit || !state.current_battle || !state.current_battle->map)
	{
		LogError("fire() called on a weapon not held by a unit on a battle map");
		return;
	}
	if (payload->fire_sfx)
		state.playSample(payload->fire_sfx, unit->position, 1.0f);
	// Three rounds left in a weapon with a burst of five give three shots.
	const int shots = std::max(0, std::min(weapon.ammo, weapon.type->burst));
	if (weapon.type->launcher)
	{
		if (!fireLauncher(state, weapon, *unit, payload, targetPosition, shots))
			return;
	}
	else
		fireShots(state, weapon, *unit, *payload, targetPosition, targetUnit, shots);
	weapon.readyToFire = false;
	const bool playersWeapon = weapon.ownerAgent && weapon.ownerAgent->owner == state.getPlayer();
	if (!(Options::infiniteAmmoOption.get() && playersWeapon))
		weapon.ammo -= std::min(weapon.ammo, shots);
	// A weapon with no payloadType set skips the reload and stays at 0 rounds.
	if (weapon.ammo == 0 && weapon.payloadType)
	{
		weapon.payloadType.clear();
		weapon.loadAmmo(state);
		// The emptied clip changes only what the carried weight decides (the speed); the time
		// units, morale and psi energy spent in the battle stay spent.
		if (weapon.ownerAgent)
			weapon.ownerAgent.getSp()->updateSpeed();
	}
}

} // namespace Vantorel
