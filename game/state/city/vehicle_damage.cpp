// Vehicle damage and destruction: the side a shot strikes, shield and armour, the crash
// threshold, death with every reference to the dead vehicle dropped, and the consequences of a
// craft shot down for the score and the relations.
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicle_combat.h"
#include "game/state/city/vehicle_detail.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vantorel
{

namespace
{

// A cheat multiplier as read; a negative one (which would heal through damage or grow the
// shield) counts as 0, with a warning.
float damageMultiplier(const ConfigOptionFloat &option, const char *name)
{
	const float value = option.get();
	if (value >= 0.0f)
		return value;
	LogWarning("Option {0} is {1}; taken as 0", name, value);
	return 0.0f;
}

int scaleDamage(int damage, float multiplier)
{
	const double scaled = std::trunc(static_cast<double>(damage) * static_cast<double>(multiplier));
	if (!(scaled < 2147483647.0))
		return 2147483647;
	if (!(scaled > -2147483647.0))
		return -2147483647;
	return static_cast<int>(scaled);
}

} // namespace

VehicleType::ArmourDirection hitSide(VehicleType::Direction facing, Vec3<float> shotVelocity)
{
	const Vec3<float> &f = VehicleType::directionToVector(facing);
	const int c = static_cast<int>(std::round(f.x));
	const int b = static_cast<int>(std::round(f.y));
	const int a = static_cast<int>(std::round(f.z));
	const float length = std::sqrt(shotVelocity.x * shotVelocity.x + shotVelocity.y * shotVelocity.y +
	                               shotVelocity.z * shotVelocity.z);
	// A shot without a direction (or with a broken one) counts as one from straight ahead.
	if (!(length > 0.0f) || !std::isfinite(length))
		return VehicleType::ArmourDirection::Front;
	const Vec3<float> v = shotVelocity / length;
	const int sx = static_cast<int>(std::round(v.x + static_cast<float>(c)));
	const int sy = static_cast<int>(std::round(v.y + static_cast<float>(b)));
	const int sz = static_cast<int>(std::round(v.z + static_cast<float>(a)));
	if (sx == 0 && sy == 0 && sz == 0)
		return VehicleType::ArmourDirection::Front;
	if (sx == 2 * c && sy == 2 * b && sz == 2 * a)
		return VehicleType::ArmourDirection::Rear;
	if (sz < 0)
		return VehicleType::ArmourDirection::Top;
	if (sz > 0)
		return VehicleType::ArmourDirection::Bottom;
	if ((c == 0 && sx != sy) || (b == 0 && sx == sy))
		return VehicleType::ArmourDirection::Left;
	return VehicleType::ArmourDirection::Right;
}

bool Vehicle::handleCollision(GameState &state, const CityCollision &collision, bool &soundHandled)
{
	wake();
	if (!tileObject)
	{
		LogError("It's possible multiple projectiles hit the same tile in the same tick (?)");
		return false;
	}
	auto projectile = collision.projectile.lock();
	if (!projectile)
		return false;
	stunTicksRemaining += projectile->stunTicks;
	const auto side = hitSide(direction, projectile->velocity);
	float armour = 0.0f;
	if (type)
	{
		auto found = type->armour.find(side);
		if (found != type->armour.end())
			armour = found->second;
	}
	// A shot of no or negative power deals nothing (no draw from an empty range).
	int damage = 0;
	if (projectile->damage > 0)
		damage = randBoundsInclusive(
		    state.rng, projectile->damage / 2,
		    static_cast<int>(std::min<int64_t>(int64_t{projectile->damage} * 3 / 2, std::numeric_limits<int>::max())));
	return applyDamage(state, damage, armour, soundHandled, projectile->firerVehicle);
}

bool Vehicle::applyDamage(GameState &state, int damage, float armour)
{
	bool soundHandled = false;
	return applyDamage(state, damage, armour, soundHandled, {});
}

bool Vehicle::applyDamage(GameState &state, int damage, float armour, bool &soundHandled, StateRef<Vehicle> attacker)
{
	wake();
	if (owner == state.getPlayer())
		damage = scaleDamage(damage, damageMultiplier(Options::damageReceivedMultiplierOption,
		                                              "Vantorel.Cheat.DamageReceivedMultiplier"));
	auto attackerVehicle = attacker.getSp();
	if (attackerVehicle && attackerVehicle->owner == state.getPlayer())
		damage = scaleDamage(damage, damageMultiplier(Options::damageInflictedMultiplierOption,
		                                              "Vantorel.Cheat.DamageInflictedMultiplier"));
	if (damage < shield)
	{
		shield -= damage;
		if (Options::alternateVehicleShieldSoundOption.get() && state.city_common_sample_list)
		{
			state.playSample(state.city_common_sample_list->shieldHit, position, 1.0f);
			soundHandled = true;
		}
		return false;
	}
	if (shield > 0)
	{
		damage -= shield;
		shield = 0;
		equipment.remove_if([](const sp<VEquipment> &item) {
			return item && item->type && item->type->type == EquipmentSlotType::VehicleGeneral &&
			       item->type->shielding >= 1;
		});
		generalAbilities.valid = false;
	}
	// Armour from data: not a number counts as none, and it is held to the damage range.
	damage -= std::isfinite(armour) ? static_cast<int>(std::clamp(armour, -1.0e9f, 1.0e9f)) : 0;
	if (damage <= 0)
		return false;
	const int old = health;
	health -= damage;
	if (health <= 0)
	{
		die(state, false, attacker);
		soundHandled = true;
		return true;
	}
	if (type && type->crash_health < old && type->crash_health >= health && !crashed)
	{
		// Going down counts as shot down, and lets go of a carried craft (both done there).
		if (type->type == VehicleType::Type::UFO)
			crash(state, attacker);
		else if (!falling)
			startFalling(state, attacker);
	}
	return false;
}

void Vehicle::die(GameState &state, bool silent, StateRef<Vehicle> attacker)
{
	wake();
	auto self = weak_from_this().lock();
	const UString id = self ? StateObject<Vehicle>::getId(state, self) : UString();
	// Dying twice would count the loss twice.
	if (!id.empty() && state.vehiclesDeathNote.count(id))
		return;
	health = 0;
	auto city = this->city.getSp();
	if (!silent)
	{
		if (tileObject)
		{
			if (city)
				city->placeDoodad(StateRef<DoodadType>(&state, "DOODAD_3_EXPLOSION"), tileObject->getCenter());
			if (state.city_common_sample_list)
				state.playSample(state.city_common_sample_list->vehicleExplosion, position, 1.0f);
		}
		else
			LogWarning("Tileobject is nullpointer");
	}
	if (carriedVehicle.getSp())
		dropCarriedVehicle(state);
	if (auto carrier = carriedByVehicle.getSp())
	{
		carrier->carriedVehicle.clear();
		carriedByVehicle.clear();
	}
	if (city)
	{
		for (const auto &projectile : city->projectiles)
		{
			if (!projectile || projectile->trackedVehicle.id != id || id.empty())
				continue;
			projectile->turnRate = 0;
			projectile->trackedVehicle.clear();
			projectile->trackedObject.reset();
		}
	}
	if (!id.empty())
	{
		for (const auto &[otherId, other] : state.vehicles)
		{
			if (!other)
				continue;
			for (auto &mission : other->missions)
			{
				if (mission.targetVehicle.id == id)
					mission.targetVehicle.clear();
				mission.targets.remove_if([&](const StateRef<Vehicle> &v) { return v.id == id; });
			}
		}
	}
	removeFromMap(state);
	if (auto building = currentBuilding.getSp())
	{
		std::erase_if(building->currentVehicles, [&](const StateRef<Vehicle> &v) { return v.id == id; });
		leftBuildingOnDeath = true;
	}
	const std::vector<StateRef<Agent>> crew(currentAgents.begin(), currentAgents.end());
	for (const auto &agent : crew)
	{
		if (auto a = agent.getSp())
			a->die(state, true);
	}
	auto attackerVehicle = attacker.getSp();
	// A craft shot into falling was counted as shot down when it began to fall.
	if (attackerVehicle && !crashed && !falling)
		processShotDown(state, attacker);
	if (!silent && this->city == state.current_city)
	{
		const UString attackerName = attackerVehicle ? attackerVehicle->getFormattedName(state) : UString();
		const Vec3<int> location{VehicleDetail::toInt(position.x), VehicleDetail::toInt(position.y),
		                         VehicleDetail::toInt(position.z)};
		state.queueEvent(std::make_unique<GameSomethingDiedEvent>(GameEventType::VehicleDestroyed,
		                                                          getFormattedName(state), attackerName, location));
	}
	if (!id.empty())
		state.vehiclesDeathNote.insert(id);
	else
		LogError("Vehicle \"{0}\" died outside the game's vehicles", name);
}

void Vehicle::dropCarriedVehicle(GameState &state)
{
	// The links are cut before the fall, so that a ring of carried vehicles (a damaged save)
	// ends instead of dropping round it for ever.
	auto carried = carriedVehicle.getSp();
	carriedVehicle.clear();
	if (!carried)
		return;
	carried->carriedByVehicle.clear();
	if (carried.get() == this)
	{
		LogError("Vehicle \"{0}\" carried itself", name);
		return;
	}
	carried->crashed = false;
	carried->startFalling(state, {});
}

void Vehicle::processShotDown(GameState &state, StateRef<Vehicle> attacker)
{
	auto attackerVehicle = attacker.getSp();
	if (!attackerVehicle || !type)
		return;
	const StateRef<Organisation> attackerOwner = attackerVehicle->owner;
	if (attackerOwner == state.getPlayer() && owner == state.getAliens())
	{
		state.totalScore.craftShotDownUFO += type->score;
		state.weekScore.craftShotDownUFO += type->score;
	}
	else if (owner == state.getPlayer())
	{
		state.totalScore.craftShotDownOrdaxis -= type->score;
		state.weekScore.craftShotDownOrdaxis -= type->score;
	}
	// An organisation does not fall out with itself over its own losses.
	if (!owner || !attackerOwner || owner == attackerOwner)
		return;
	const bool hostile = owner->isRelatedTo(attackerOwner) == Organisation::Relation::Hostile;
	owner->adjustRelationTo(state, attackerOwner, hostile ? -5.0f : -30.0f, true);
}

} // namespace Vantorel
