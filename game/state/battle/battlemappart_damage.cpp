// A battle map part's life: its collapse countdown, falling and landing, rubble, damage and fire.
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/doodad.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace Vantorel
{

namespace
{

using Kind = BattleMapPartType::Type;

constexpr int fallingObjectPower = 50;
// Each touch of fire adds four seconds of burning (576 / 144).
constexpr int burnTicksPerTouch = 576;
constexpr int ticksPerSecond = 144;

Vec3<int> truncated(Vec3<float> p)
{
	return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)};
}

Battle *battleOf(GameState &state) { return state.current_battle ? state.current_battle.get() : nullptr; }

// Notes that the tile's sight blocking changed.
void sightChanged(GameState &state, Vec3<int> tile)
{
	if (Battle *battle = battleOf(state))
	{
		battle->tilesChangedForVision.insert(tile);
		battle->markLosBlockChanged(tile);
	}
}

// Leaves smoke on the tile in the name of the part's owner. Without a battle it does nothing;
// without a usable smoke damage type it logs and gives up.
void placeSmoke(GameState &state, const BattleMapPart &part, Vec3<int> tile, int initialAgeDivisor)
{
	Battle *battle = battleOf(state);
	if (!battle)
		return;
	const StateRef<DamageType> smoke{&state, UString{"DAMAGETYPE_SMOKE"}};
	if (!smoke || !smoke->hazardType)
	{
		LogError("No smoke damage type with a hazard type: no smoke at {0} {1} {2}", tile.x, tile.y, tile.z);
		return;
	}
	const int lifetime = static_cast<int>(smoke->hazardType->getLifetime(state));
	auto hazard = battle->placeHazard(state, part.owner, {}, smoke, tile, lifetime, 2, initialAgeDivisor, false);
	if (hazard)
		hazard->ticksUntilVisible = 0;
}

} // namespace

void BattleMapPart::update(GameState &state, unsigned int ticks)
{
	if (!tileObject)
		return;
	if (ticksUntilCollapse > 0)
	{
		// The countdown runs out when the ticks reach or exceed what is left: a count of 4 lasts
		// four updates of 1 tick, or a single update of 4 or more.
		if (ticks < ticksUntilCollapse)
			ticksUntilCollapse -= ticks;
		else
		{
			ticksUntilCollapse = 0;
			if (!falling)
			{
				// Ground on the lowest level has nothing to fall to, so it stays in place, marked
				// damaged and with its destroyed look if the type has one.
				if (getKind() == Kind::Ground && getTilePosition().z == 0)
				{
					damaged = true;
					if (type && type->destroyedGroundType)
						type = type->destroyedGroundType;
				}
				else
				{
					falling = true;
					sightChanged(state, getTilePosition());
				}
			}
			// Detaching looks up entries by the part's current tile, so it must come before the
			// fall changes the position. falling is already set by now, so parts that search for
			// support again pass over this one.
			detachFromSupporters();
			ceaseSupportProvision();
			ceaseDoorFunction();
		}
	}
	if (falling)
	{
		// A part whose countdown has just run out starts to fall in the same update, with the full
		// ticks.
		updateFalling(state, ticks);
		return;
	}
	// Most parts stand still: the door is looked up only for animated ones.
	if (!type || type->animation_frames.empty() || doorOf(*this))
		return;
	{
		// Wrapping at frames times ticks per frame keeps the frame index in range: 4 frames of 8
		// ticks give a period of 32, so 30 + 5 wraps to 3, which is frame 0.
		const int period = static_cast<int>(type->animation_frames.size()) * BattleDoor::ticksPerFrame;
		animationTicks = (animationTicks + static_cast<int>(ticks)) % period;
	}
}

void BattleMapPart::updateFalling(GameState &state, unsigned int ticks)
{
	if (!tileObject)
		return;
	Vec3<float> newPosition = position;
	for (unsigned int t = 0; t < ticks; t++)
	{
		// Speed grows by 1/6 a tick and each tick drops the part by speed / 720 levels. From rest,
		// 12 ticks reach speed 2 and a drop of about 0.018.
		fallingSpeed += 1.0f / 6.0f;
		newPosition.z -= fallingSpeed / 36.0f / 20.0f;
	}
	// Within one level there is nothing to hit. floor is needed rather than truncation, which
	// would put -0.1 on level 0 and miss the fall through the ground.
	if (std::floor(newPosition.z) == std::floor(position.z))
	{
		setPosition(newPosition);
		return;
	}
	const Kind kind = getKind();
	bool landed = false;
	sp<BattleMapPart> rubbleTarget;
	if (Tile *tile = tileObject->getMap().getTile(newPosition))
	{
		// Hurting a unit may change what stands on the tile.
		forEachObjectStillOn(*tile, [&](const sp<TileObject> &object) {
			const auto objectType = object->getType();
			if (objectType == TileObject::Type::Unit)
			{
				if (auto unit = unitOf(object))
					::Vantorel::applyDamage(state, *unit, fallingObjectPower,
					                        StateRef<DamageType>{&state, UString{"DAMAGETYPE_FALLING_OBJECT"}},
					                        BodyPart::Helmet, DamageSource::Impact);
				return;
			}
			auto other = mapPartOf(object);
			if (!other || other.get() == this || !other->isAlive())
				return;
			// The cast relies on map part kinds and tile object types sharing their numeric
			// values.
			const Kind otherKind = static_cast<Kind>(objectType);
			// Ground of any sort stops the fall, otherwise only a part of the same kind does: a
			// wall passes a tile that holds just a feature.
			if (otherKind == kind || otherKind == Kind::Ground)
				landed = true;
			// Rubble builds up on a part of the same kind, but for falling ground on a feature,
			// since ground does not turn other ground into rubble.
			if ((otherKind == kind && kind != Kind::Ground) || (otherKind == Kind::Feature && kind == Kind::Ground))
				rubbleTarget = other;
		});
	}
	if (newPosition.z < 0.0f)
	{
		if (!landed)
			LogError("Tile at {0}, {1} fell through the ground", newPosition.x, newPosition.y);
		landed = true;
	}
	// The tile the part is in now (the lowest level once it fell through the ground).
	const Vec3<int> now{static_cast<int>(newPosition.x), static_cast<int>(newPosition.y),
	                    std::max(0, static_cast<int>(std::floor(newPosition.z)))};
	placeSmoke(state, *this, now, landed ? 6 : 12);
	if (!landed)
	{
		setPosition(newPosition);
		return;
	}
	if (type && !type->rubbleTypes.empty())
	{
		const auto &rubble = type->rubbleTypes;
		// The rubble list is a series of stages. A first landing creates entry 0, a further one on
		// it turns it into entry 1, and the last entry stays as it is. A target whose type is not
		// in the list is left alone, and no new rubble appears.
		if (rubbleTarget)
		{
			const auto at = std::find_if(rubble.begin(), rubble.end(), [&](const StateRef<BattleMapPartType> &r) {
				return r.id == rubbleTarget->type.id;
			});
			if (at != rubble.end() && at + 1 != rubble.end())
			{
				rubbleTarget->type = *(at + 1);
				rubbleTarget->setPosition(rubbleTarget->position);
			}
		}
		else if (Battle *battle = battleOf(state))
		{
			auto part = std::make_shared<BattleMapPart>();
			part->damaged = true;
			part->owner = owner;
			part->position = Vec3<float>{static_cast<float>(now.x) + 0.5f, static_cast<float>(now.y) + 0.5f,
			                             static_cast<float>(now.z)};
			part->type = rubble.front();
			battle->map_parts.push_back(part);
			if (battle->map)
				battle->map->addObjectToMap(part);
		}
	}
	// falling is still true here, so die() takes the branch that removes the part from the map.
	die(state, false, true);
}

void BattleMapPart::die(GameState &state, bool explosive, bool violently)
{
	Battle *battle = battleOf(state);
	// The explosion is read from the type before the code below can replace it. A part that
	// explodes itself no longer counts as hit by an explosive, so it is destroyed at once instead
	// of getting a collapse countdown.
	if (violently && type && type->explosion_power > 0)
	{
		if (battle)
			battle->addExplosion(state, truncated(position), {}, type->explosion_type, type->explosion_power,
			                     type->explosion_depletion_rate, owner, {});
		explosive = false;
	}
	// Remembered now because the type may be swapped for its damaged version before the battle is
	// told.
	const bool objective = type && type->missionObjective;
	// update() already dropped the support and door links when it set falling, so only the removal
	// is left.
	if (falling)
	{
		takeOffMap(*this);
		destroyed = true;
	}
	else
	{
		const Kind kind = getKind();
		if (battle && tileObject && kind != Kind::Ground)
		{
			// Walls stand on the edge of their tile, so the effect moves half a tile towards that
			// edge.
			Vec3<float> at = tileObject->getPosition();
			if (kind == Kind::LeftWall)
				at.x -= 0.5f;
			else if (kind == Kind::RightWall)
				at.y -= 0.5f;
			battle->placeDoodad(StateRef<DoodadType>{&state, UString{"DOODAD_29_EXPLODING_TERRAIN"}}, at);
		}
		const int z = getTilePosition().z;
		// A damaged version comes first and keeps the part standing. Without one the part
		// collapses or is destroyed, except ground on level 0, which stays as damaged ground.
		if (type && type->damaged_map_part)
		{
			type = type->damaged_map_part;
			damaged = true;
		}
		else if (z > 0 || kind != Kind::Ground)
		{
			if (explosive)
				queueCollapse(0);
			else
				destroyed = true;
		}
		else
		{
			damaged = true;
			if (type && type->destroyedGroundType)
				type = type->destroyedGroundType;
		}
		sightChanged(state, getTilePosition());
		detachFromSupporters();
		ceaseDoorFunction();
		ceaseSupportProvision();
		// A part that survived has just left its supporters' lists and must register again or
		// collapse. One with a countdown is neither alive nor destroyed and stays on the map until
		// update() ends the count.
		if (isAlive())
		{
			if (!findSupport(true))
				queueCollapse(0);
		}
		else if (destroyed)
			takeOffMap(*this);
	}
	if (objective && battle)
		battle->notifyBuildingDisabled(state);
}

bool BattleMapPart::applyDamage(GameState &state, int power, const StateRef<DamageType> &damageType)
{
	if (!tileObject || falling || !damageType || !type)
		return false;
	// Non-explosive damage varies from half to one and a half times the dealt value in whole
	// numbers: 50 gives 25 to 75, and 1 gives 0 or 1.
	const int d = damageType->dealDamage(power, type->damageModifier);
	int damage = d;
	if (!damageType->explosive)
	{
		// No damage, and no draw, at or below zero (a negative one would make an empty range).
		if (d <= 0)
			return false;
		damage = randBoundsInclusive<int32_t>(state.rng, d / 2, 3 * d / 2);
	}
	// Hits do not add up: damage equal to the constitution or below it leaves no trace on the
	// part.
	if (damage > type->constitution)
		die(state, damageType->explosive, true);
	return false;
}

bool BattleMapPart::handleCollision(GameState &state, Projectile &projectile)
{
	return applyDamage(state, projectile.damage, projectile.damageType);
}

bool BattleMapPart::canBurn(int power) const
{
	if (!type)
		return false;
	// Power is cut to whole tens and the result is capped at 255: power 50 gives 2^4 * 3 = 48,
	// power 20 gives 384 and so 255. The type burns only if this number exceeds its fire_resist,
	// so a resistance of 255 or more rules fire out.
	const float exponent = 9.0f - static_cast<float>(power / 10);
	const int chance = static_cast<int>(std::min(std::pow(2.0f, exponent) * 3.0f, 255.0f));
	if (chance <= type->fire_resist || type->fire_burn_time >= 255)
		return false;
	return burnTicksAccumulated < type->fire_burn_time * ticksPerSecond;
}

bool BattleMapPart::applyBurning(GameState &state, int power)
{
	if (falling || !canBurn(power))
		return false;
	burnTicksAccumulated += burnTicksPerTouch;
	// Power and type are unchanged since the first check, so this one fails only when the burn
	// time is used up. With fire_burn_time 10 the limit is 1440 ticks: touches bring 576, 1152 and
	// 1728, and the third kills the part.
	if (!canBurn(power))
		die(state, false, true);
	return true;
}

} // namespace Vantorel
