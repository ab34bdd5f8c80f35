// Damage to battle units: the body part a shot strikes, the damage roll, personal shields,
// armour and its wear, stun, fatal wounds, morale, enzyme corrosion; and the psionic attack
// costs and chances.
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleitem_map.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit_death.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace Vantorel
{

namespace
{

// The most accuracyHits counts.
constexpr int maxAccuracyHits = 40;
// How far back along the shot the AI is told the fire came from, in tiles.
constexpr float underFireDistance = 1.41f;
// The ticks a hit sets the unit burning for, before the damage type's modifier.
constexpr int burnTicks = 2880;
// The per-cent chance of catching fire in a burning hazard, before the modifier.
constexpr int hazardIgnitionChance = 40;

// Sums and products in this code are worked out in 64 bits and narrowed here, so a large value
// saturates instead of wrapping: a power of 2000000000 doubled gives 2147483647.
int clampToInt(int64_t v)
{
	return static_cast<int>(
	    std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A cheat multiplier; a negative one counts as 0.
int scaleByOption(int damage, float multiplier)
{
	// A NaN multiplier loses the comparison in std::max and counts as 0 too. An infinite one gives
	// a product that is not finite, and the damage is then returned unscaled.
	const double product = static_cast<double>(damage) * std::max(0.0f, multiplier);
	if (!std::isfinite(product))
		return damage;
	// The clamp must come before the cast, because converting a double that the integer type
	// cannot hold is undefined. The cast drops the fraction: 7 at 0.5 gives 3.
	return clampToInt(static_cast<int64_t>(std::clamp(product, -2147483648.0, 2147483647.0)));
}

// The unit's owner sees its unit hurt: player's unit or another.
bool ownedByPlayer(const GameState &state, const StateRef<Organisation> &owner)
{
	// This compares with the state's player, while sendAgentEvent compares with the battle's
	// current player as long as there is a battle.
	return owner && owner == state.getPlayer();
}

// A random sample from the list for the gender; none for a missing or empty list.
void playGenderSample(GameState &state, const BattleUnit &u,
                      const std::map<AgentType::Gender, std::list<sp<Sample>>> &lists)
{
	// The agent is read without a check, so a caller must have made sure that the unit has one.
	auto it = lists.find(u.agent->gender);
	if (it == lists.end() || it->second.empty())
		return;
	state.playSample(pickRandom(state.rng, it->second), u.position, 1.0f);
}

void placeDoodad(GameState &state, const BattleUnit &u, const StateRef<DoodadType> &type)
{
	// The doodad is placed at the unit's map object and also kept in the battle's list, so both
	// must exist; otherwise no graphic is shown and the damage goes on as usual.
	if (!type || !u.tileObject || !state.current_battle)
		return;
	auto doodad = std::make_shared<Doodad>(u.tileObject->getPosition(), type);
	u.tileObject->getMap().addObjectToMap(doodad);
	state.current_battle->doodads.push_back(doodad);
}

// The chance term both psionic formulas share: B × 100 / (D × 100 + B) with B = (100 − D) × A;
// 0 when A and D are both 0 and for D of 100 or more (a modded defence above 100 would make the
// chance negative or divide by zero).
int defendedChance(int64_t a, int64_t d)
{
	// With A = 100 and D = 50, B is 5000 and the chance is 500000 / 10000 = 50. With D = 0 and A
	// above 0 it is 100.
	if ((a == 0 && d == 0) || d >= 100)
		return 0;
	const int64_t b = (100 - d) * a;
	const int64_t denominator = d * 100 + b;
	// A negative defence can bring the denominator to 0 or below: D = -10 with A = 5 gives -1000 +
	// 550 = -450, which counts as no chance.
	if (denominator <= 0)
		return 0;
	return clampToInt(b * 100 / denominator);
}

// The knock-out of a unit whose stun has just reached its health: it drops where it stands.
void knockOut(GameState &state, BattleUnit &u) { dropDown(state, u); }

// Ticks between two burning damage steps and two enzyme steps.
constexpr unsigned int burnStepTicks = 144;
constexpr unsigned int enzymeStepTicks = 16;

} // namespace

// Burning (one point of incendiary damage to the body per second while the fire lasts) and
// enzyme corrosion (one step per 16 ticks while the intensity is above 0).
void BattleUnit::updateFire(GameState &state, unsigned int ticks)
{
	if (fireDebuffTicksRemaining > 0)
	{
		// Burning counts only up to the end of the fire. With 100 ticks left and a step of 200,
		// just 100 are added, which is short of the 144 for a damage step.
		const unsigned int burnt = std::min(ticks, fireDebuffTicksRemaining);
		fireDebuffTicksRemaining -= burnt;
		fireDebuffTicksAccumulated += burnt;
		const StateRef<DamageType> incendiary(&state, UString("DAMAGETYPE_INCENDIARY"));
		// A long tick can hold several steps, and the unit may die in one of them, so death is
		// checked before each.
		while (fireDebuffTicksAccumulated >= burnStepTicks && !isDead())
		{
			fireDebuffTicksAccumulated -= burnStepTicks;
			// The power of 1 has no effect for a Fire type, where applyDamage rolls 5 to 10 for
			// this source. The Debuff source does not ignite, so a burning step cannot renew the
			// fire it comes from.
			if (state.damage_types.contains(incendiary.id))
				applyDamage(state, *this, 1, incendiary, BodyPart::Body, DamageSource::Debuff);
		}
		// Ticks short of a full step are dropped with the fire, so the next one starts counting
		// from 0.
		if (fireDebuffTicksRemaining == 0)
			fireDebuffTicksAccumulated = 0;
	}
	if (enzymeDebuffIntensity > 0)
	{
		enzymeDebuffTicksAccumulated += ticks;
		// applyEnzymeEffect lowers the intensity by one, which bounds the loop: intensity 3 with
		// 64 ticks gives three steps and leaves 16 ticks in the counter. applyDamage clears that
		// rest when a new dose arrives.
		while (enzymeDebuffTicksAccumulated >= enzymeStepTicks && enzymeDebuffIntensity > 0 && !isDead())
		{
			enzymeDebuffTicksAccumulated -= enzymeStepTicks;
			applyEnzymeEffect(state, *this);
		}
	}
}

// Queues an event about the unit's agent unless a filter holds it back. onlyPlayersUnits demands a
// unit of the current player whose type allows direct control; onlyIfVisible demands that the
// player sees the unit, and lets the player's own units through without looking.
void sendAgentEvent(GameState &state, const BattleUnit &u, GameEventType type, bool onlyPlayersUnits,
                    bool onlyIfVisible)
{
	if (!u.agent)
		return;
	const auto battle = state.current_battle;
	const StateRef<Organisation> player = battle ? battle->currentPlayer : state.getPlayer();
	const bool players = u.owner && u.owner == player;
	if (onlyPlayersUnits && (!players || !u.agent->type || !u.agent->type->allowsDirectControl))
		return;
	if (onlyIfVisible && !players)
	{
		if (!battle)
			return;
		// A player without an entry in the table of visible units sees nothing, so the event is
		// dropped.
		auto seen = battle->visibleUnits.find(player);
		if (seen == battle->visibleUnits.end() || !seen->second.contains(StateRef<BattleUnit>(&state, u.id)))
			return;
	}
	state.queueEvent(std::make_unique<GameAgentEvent>(type, u.agent, true));
}

BodyPart determineBodyPartHit(const BattleUnit &u, const DamageType &damageType, Vec3<float> impactPosition,
                              Vec3<float> direction)
{
	// Gas is settled before any geometry: it strikes the helmet wherever it touches the unit.
	if (damageType.blockType == DamageType::BlockType::Gas)
		return BodyPart::Helmet;
	const int height = u.getHeight(u.current_body_state);
	// The height of the hit as a share of the unit's height, with 40 height units to a tile. A hit
	// 0.7 tiles up on a unit 32 high gives 28 / 32 = 0.875, the helmet. A unit without height
	// counts as hit in the middle.
	const float relative = height > 0 ? (impactPosition.z - u.position.z) * 40.0f / static_cast<float>(height) : 0.5f;
	if (relative > 0.75f)
		return BodyPart::Helmet;
	if (relative < 0.25f)
		return BodyPart::Legs;

	Vec2<float> face{static_cast<float>(u.facing.x), static_cast<float>(u.facing.y)};
	Vec2<float> from{-direction.x, -direction.y};
	const float faceLength = std::hypot(face.x, face.y);
	const float fromLength = std::hypot(from.x, from.y);
	// A shot straight up or down has no horizontal direction, and dividing by its length of 0
	// would spoil the angle, so it strikes the body.
	if (faceLength <= 0.0f || fromLength <= 0.0f || !std::isfinite(fromLength))
		return BodyPart::Body;
	face = face / faceLength;
	from = from / fromLength;
	// Rounding can push the product of two unit vectors slightly past 1, where acos would return
	// NaN.
	const float dot = std::clamp(face.x * from.x + face.y * from.y, -1.0f, 1.0f);
	int angle = static_cast<int>(std::acos(dot) * 180.0f / std::numbers::pi_v<float>);
	// The cross product of the flight direction and the facing picks the side.
	const float cross = direction.y * face.x - direction.x * face.y;
	// The angle is negative on the left. For a unit facing (1, 0), a shot flying (0, -1) gives 90
	// and the right arm, and one flying (0, 1) gives -90 and the left arm. Shots from straight
	// ahead or behind give 0 or -180, which fall through to the body.
	if (cross >= 0.0f)
		angle = -angle;
	if (angle >= 46 && angle <= 134)
		return BodyPart::RightArm;
	if (angle >= -134 && angle <= -46)
		return BodyPart::LeftArm;
	return BodyPart::Body;
}

void notifyUnderFire(GameState &state, BattleUnit &u, Vec3<int> origin, bool visible)
{
	// Visibility holds back just the player's message; the unit's AI is told of the fire either
	// way.
	if (!visible)
		sendAgentEvent(state, u, GameEventType::AgentUnderFire, true);
	u.aiList.notifyUnderFire(origin);
}

// Turns a projectile's collision into damage. The result is that of applyDamage, so true means a
// personal shield took the hit; false covers both a hit on the unit and a collision that was
// ignored.
bool handleCollision(GameState &state, BattleUnit &u, Collision &collision)
{
	if (u.isDead())
		return false;
	if (!u.tileObject)
	{
		LogError("It's possible multiple projectiles hit the same tile in the same tick (?)");
		return false;
	}
	auto projectile = collision.projectile;
	if (!projectile)
		return false;
	const auto damageType = projectile->damageType ? projectile->damageType.getSp() : nullptr;
	if (!damageType)
		return false;
	const BodyPart part = determineBodyPartHit(u, *damageType, collision.position, projectile->velocity);
	// A head shot strikes the creature sitting on the head instead, and the host takes no damage.
	// The result is false even if the creature's shield stopped the shot. The comparison with the
	// unit itself prevents endless recursion.
	if (u.brainSucker && part == BodyPart::Helmet)
	{
		auto sucker = u.brainSucker.getSp();
		if (sucker && sucker.get() != &u)
			handleCollision(state, *sucker, collision);
		return false;
	}
	// An unresolvable firer counts as no firer.
	StateRef<BattleUnit> firer = projectile->firerUnit;
	sp<BattleUnit> firerUnit = firer ? firer.getSp() : nullptr;
	if (!firerUnit)
		firer.clear();
	// In turns the unit hit may react before the damage, if its reactions beat the firer's (a
	// shot without a firer has none to beat).
	if (!BattleUnitDetail::realTime(state))
	{
		// The unit reacting is focused on the firer (on nothing for a shot without one), never on
		// itself.
		const StateRef<BattleUnit> self(&state, u.id);
		const int firerReaction = firerUnit && firerUnit->agent ? firerUnit->agent->getReactionValue() : 0;
		state.current_battle->giveInterruptChanceToUnit(state, firer, self, firerReaction);
	}
	const Vec3<float> v = projectile->velocity;
	const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	if (speed > 0.0f && std::isfinite(speed))
	{
		// Steps back from the unit against the flight by a fixed distance, whatever the speed. For
		// a unit at x = 10.5 and a velocity of (3, 0, 0), the origin is x = 9.09, so tile 9. A
		// projectile at rest has no direction to step along and is skipped.
		const Vec3<float> from = u.position - v * (underFireDistance / speed);
		u.aiList.notifyHit({static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(from.z)});
	}
	if (firerUnit)
	{
		// The hit is credited before the damage is worked out, so it counts even when a shield or
		// armour stops it.
		firerUnit->experience.accuracyHits = std::min(firerUnit->experience.accuracyHits + 1, maxAccuracyHits);
		if (!BattleUnitDetail::realTime(state) && state.current_battle->interruptUnits.contains(firer))
			firerUnit->experience.reactionHits++;
	}
	return applyDamage(state, u, projectile->damage, projectile->damageType, part, DamageSource::Impact, firer);
}

// Rolls the damage, offers it to a shield, then takes it through armour, damage modifier and cheat
// multipliers to applyDamageDirect. True is returned in one case, when a shield absorbed the hit.
// False therefore says nothing about whether the unit was hurt. An attacker matters here for the
// inflicted-damage multiplier and is otherwise passed on.
bool applyDamage(GameState &state, BattleUnit &u, int power, StateRef<DamageType> damageTypeRef, BodyPart bodyPart,
                 DamageSource source, StateRef<BattleUnit> attacker)
{
	if (!damageTypeRef || !u.agent || !u.agent->type)
		return false;
	const auto damageType = damageTypeRef.getSp();
	if (!damageType)
		return false;
	auto &agent = *u.agent;
	const auto &agentType = *agent.type;
	using Effect = DamageType::EffectType;
	const Effect effect = damageType->effectType;

	// The sound comes before the shield test, so an absorbed hit is heard as well.
	if (damageType->blockType != DamageType::BlockType::Psionic && damageType->blockType != DamageType::BlockType::Gas &&
	    !agentType.damageSfx.empty())
		playGenderSample(state, u, agentType.damageSfx);

	int damage = 0;
	switch (effect)
	{
		// Smoke replaces the caller's power with 2, which later becomes the stun power and so
		// limits how far smoke can push the stun above the unit's health.
		case Effect::Smoke:
			power = 2;
			damage = randBoundsInclusive<int32_t>(state.rng, 1, 3);
			break;
		case Effect::Fire:
			if (source == DamageSource::Impact)
			{
				// One of the seven equally likely values is 0, and an impact ignites on a roll
				// above 0, so six in seven set the unit on fire.
				static const std::array<int, 7> impactFire{0, 5, 6, 7, 8, 9, 10};
				damage = pickRandom(state.rng, impactFire);
			}
			else if (source == DamageSource::Hazard)
				damage = randBoundsInclusive<int32_t>(state.rng, 1, 12);
			else
				damage = randBoundsInclusive<int32_t>(state.rng, 5, 10);
			break;
		default:
		{
			const int p = std::max(power, 0);
			// With a power of 40 the classic model rolls 0 to 80 and the other 20 to 60. Explosive
			// types use the narrower range under either setting.
			if (!damageType->explosive && Options::classicDamageModelOption.get())
				damage = randBoundsInclusive<int32_t>(state.rng, 0, clampToInt(int64_t{p} * 2));
			else
				damage = randBoundsInclusive<int32_t>(state.rng, p / 2, clampToInt(int64_t{p} * 3 / 2));
			break;
		}
	}

	if (!damageType->ignore_shield)
	{
		if (auto shield = agent.getFirstShield(state))
		{
			StateRef<DamageModifier> modifier = shield->type ? shield->type->damage_modifier : StateRef<DamageModifier>{};
			// The shield's ammo is its remaining charge. It pays for the whole hit, and damage
			// beyond the charge is lost with the shield rather than passed to the unit.
			shield->ammo -= damageType->dealDamage(damage, modifier);
			if (shield->ammo < 1)
				agent.removeEquipment(state, shield);
			if (shield->type)
				placeDoodad(state, u, shield->type->shield_graphic);
			return true;
		}
	}

	// A new dose adds to the old one and takes its first step at once; clearing the counter puts
	// the next step 16 ticks away. Power 10 on a clean unit gives intensity 20, and 19 after that
	// step. The ordinary damage below still follows.
	if (effect == Effect::Enzyme)
	{
		u.enzymeDebuffIntensity = clampToInt(int64_t{u.enzymeDebuffIntensity} + int64_t{power} * 2);
		u.enzymeDebuffTicksAccumulated = 0;
		applyEnzymeEffect(state, u);
	}

	// The armour is looked up after the enzyme step, because that step may have corroded away the
	// very piece that covered this body part.
	auto armour = agent.getArmor(bodyPart);
	int armourValue = 0;
	StateRef<DamageModifier> modifier;
	if (armour)
	{
		armourValue = armour->armor;
		if (armour->type)
			modifier = armour->type->damage_modifier;
	}
	else
	{
		// Without worn armour the agent type's own value for the body part counts, 0 if it lists
		// none, together with the type's own damage modifier.
		auto it = agentType.armor.find(bodyPart);
		armourValue = it != agentType.armor.end() ? it->second : 0;
		modifier = agentType.damage_modifier;
	}

	if (effect == Effect::Psionic)
	{
		applyMoraleDamage(state, u, damage, power);
		// The roll has gone to morale, so it is cleared here and does not count against health as
		// well.
		damage = 0;
	}

	// Ignition is decided before the armour value is subtracted, so a unit can catch fire from a
	// hit that does it no damage. The modifier still scales both the hazard's chance and the
	// burning time. A new fire replaces the time left on the old one.
	if (effect == Effect::Fire)
	{
		bool ignite = false;
		if (source == DamageSource::Impact)
			ignite = damage > 0;
		else if (source == DamageSource::Hazard)
			ignite = static_cast<int>(randomBelow(state.rng, 100)) <
			         damageType->dealDamage(hazardIgnitionChance, modifier);
		if (ignite)
		{
			u.fireDebuffTicksRemaining =
			    static_cast<unsigned int>(std::max(0, damageType->dealDamage(burnTicks, modifier)));
			u.fireDebuffTicksAccumulated = 0;
		}
	}

	// Smoke ignores the armour value but not the modifier. Another roll of 30 against armour 12
	// enters the modifier as 18.
	damage = damageType->dealDamage(effect == Effect::Smoke ? damage : damage - armourValue, modifier);

	// The two multipliers are independent, so a player's unit hit by another player's unit gets
	// both.
	if (ownedByPlayer(state, u.owner))
		damage = scaleByOption(damage, Options::damageReceivedMultiplierOption.get());
	if (auto attackerUnit = attacker ? attacker.getSp() : nullptr; attackerUnit && ownedByPlayer(state, attackerUnit->owner))
		damage = scaleByOption(damage, Options::damageInflictedMultiplierOption.get());
	// A blow that armour or a multiplier brings to 0 ends here, before the wear below, so it
	// leaves the armour as it was.
	if (damage <= 0)
		return false;

	if (armour && (effect == Effect::None || effect == Effect::Enzyme || effect == Effect::Brainsucker))
	{
		// Wear follows the damage that got through: 25 costs the piece 3 points, and even 1 costs
		// it one.
		armour->armor -= damage / 10 + 1;
		if (armour->armor <= 0)
			agent.removeEquipment(state, armour);
	}

	// An explosion turns an eighth of its damage into stun, capped through its power: 40 becomes 5
	// stun and 35 ordinary damage. If the stun knocks the unit out, the second call finds it
	// unconscious and plays no cry.
	if (damageType->explosive && effect == Effect::None)
	{
		const int eighth = damage / 8;
		applyDamageDirect(state, u, eighth, false, bodyPart, power, attacker, true);
		damage -= eighth;
	}

	const bool wounds = effect != Effect::Stun && effect != Effect::Smoke && effect != Effect::Psionic;
	const int stunPower = effect == Effect::Stun || effect == Effect::Smoke ? power : 0;
	applyDamageDirect(state, u, damage, wounds, bodyPart, stunPower, attacker, !damageType->non_violent);
	return false;
}

// Applies damage that has already passed shield and armour. A stunPower below 1 sends it to health
// and morale; otherwise it goes to stun and health stays. Death, knock-out, message and sound are
// then settled in that order, so a dying unit sends no injury message from here.
void applyDamageDirect(GameState &state, BattleUnit &u, int damage, bool generateFatalWounds, BodyPart bodyPart,
                       int stunPower, StateRef<BattleUnit> attacker, bool violent)
{
	if (u.isDead() || !u.agent || !u.agent->type)
		return;
	auto &agent = *u.agent;
	const auto &agentType = *agent.type;
	if (agentType.immuneToFatalWounds)
		generateFatalWounds = false;
	// Taken before the damage, since the knock-out below must run just on the change from
	// conscious to unconscious.
	const bool wasConscious = u.isConscious();
	// A maximum health of 0 or below (broken data) counts as 1 in the divisions.
	const int64_t maxHealth = std::max(1, agent.current_stats.health);
	bool fatalWound = false;
	bool notify = false;
	GameEventType event = GameEventType::AgentInjured;

	if (stunPower < 1)
	{
		// Health in whole thirds of the maximum. With a maximum of 60, a drop from 25 to 15 goes
		// from 1 to 0 and is reported as badly injured; further hits below a third are plain
		// injuries again.
		const int64_t thirdsBefore = int64_t{agent.modified_stats.health} * 3 / maxHealth;
		if (ownedByPlayer(state, u.owner))
		{
			// The points are limited to the health that was left, so 50 damage on 30 health adds
			// 30.
			const int gain = std::clamp(damage, 0, std::max(0, agent.modified_stats.health));
			agent.victoryPoints += static_cast<unsigned int>(gain);
		}
		agent.modified_stats.health = clampToInt(int64_t{agent.modified_stats.health} - damage);
		// The loss is a negative number for bravery below 150, hence the addition below. Damage 30
		// with bravery 50 and a maximum of 60 gives 30 × -10 × 50 / 60 / 100 = -2.
		const int64_t moraleLoss = int64_t{damage} * (agent.modified_stats.bravery / 10 - 15) * 50 / maxHealth / 100;
		agent.modified_stats.morale = clampToInt(std::max<int64_t>(0, agent.modified_stats.morale + moraleLoss));
		const int64_t thirdsAfter = int64_t{agent.modified_stats.health} * 3 / maxHealth;
		notify = true;
		if (thirdsAfter == 0 && thirdsBefore > 0)
			event = GameEventType::AgentBadlyInjured;
	}
	else if (damage > 0)
	{
		// Stun may rise to health plus stunPower. With health 30 and stunPower 20, a stun of 45
		// plus 10 stops at 50. A stun already above that limit is kept, not lowered.
		const int64_t cap = int64_t{agent.modified_stats.health} + stunPower;
		u.stunDamage = clampToInt(std::min<int64_t>(int64_t{u.stunDamage} + damage, std::max<int64_t>(cap, u.stunDamage)));
	}

	// With a maximum health of 60 it takes at least 8 damage to risk a wound, and 8 gives a 13 per
	// cent chance.
	if (generateFatalWounds && damage > maxHealth / 8)
	{
		if (static_cast<int64_t>(randomBelow(state.rng, 100)) < int64_t{damage} * 100 / maxHealth)
		{
			u.fatalWounds[bodyPart]++;
			fatalWound = true;
			notify = true;
			event = GameEventType::AgentCriticallyWounded;
		}
	}

	if (u.isDead())
	{
		// An attacker that does not resolve counts as none (killUnit checks).
		killUnit(state, u, attacker, violent);
		return;
	}
	if (wasConscious && !u.isConscious())
	{
		// The knock-out takes the place of the injury message, even for a critical wound.
		notify = false;
		knockOut(state, u);
	}
	if (notify)
		sendAgentEvent(state, u, event, true);
	if (wasConscious)
	{
		if (fatalWound)
			playGenderSample(state, u, agentType.fatalWoundSfx);
		else if (stunPower < 1)
			playGenderSample(state, u, agentType.damageSfx);
	}
}

// Power 25 stands for an attack of 100, so against a defence of 50 it gets through 50 times in
// 100.
int psiDefenceChance(int power, int psiDefence) { return defendedChance(int64_t{power} * 4, psiDefence); }

void applyMoraleDamage(GameState &state, BattleUnit &u, int moraleDamage, int power)
{
	LogWarning("Psionic damageType");
	if (!u.agent)
		return;
	auto &agent = *u.agent;
	const int roll = static_cast<int>(randomBelow(state.rng, 100));
	const int chance = psiDefenceChance(power, agent.modified_stats.psi_defence);
	LogWarning("Chance: {0}  Random: {1}", chance, roll);
	// The roll runs from 0 to 99, so a chance of 0 always resists and one of 100 always passes.
	if (roll >= chance)
		return;
	LogWarning("Psionic damage passed the defence of {0}", agent.name);
	agent.modified_stats.morale = clampToInt(std::max<int64_t>(0, int64_t{agent.modified_stats.morale} - moraleDamage));
	LogWarning("morale: {0}", agent.modified_stats.morale);
}

void applyEnzymeEffect(GameState &state, BattleUnit &u)
{
	u.spreadEnzymeSmoke(state);
	if (u.agent && u.agent->type && u.agent->type->inventory && !u.agent->equipment.empty())
	{
		// One random item suffers in each step, worn or not. The local pointer keeps it alive
		// after its removal, which the explosion below relies on.
		auto item = pickRandom(state.rng, u.agent->equipment);
		if (item)
		{
			// Intensity 20 takes 10 points and intensity 1 takes none, but an item whose armor is
			// already below 1 is lost even then.
			item->armor -= u.enzymeDebuffIntensity / 2;
			if (item->armor < 1)
			{
				// A corroded grenade goes off where the unit stands; anything else is gone. Either
				// way it leaves the unit that carries it, whoever the item names as its owner.
				u.agent->removeEquipment(state, item);
				if (item->type && item->type->type == AEquipmentType::Type::Grenade)
					explodeEquipment(state, item, u.tilePosition());
			}
		}
	}
	// The intensity falls even when there was nothing to corrode; otherwise the loop in updateFire
	// would not run down.
	u.enzymeDebuffIntensity--;
}

// The attack flag picks the higher price of a strike over that of holding the effect. A price of 0
// marks an invalid status, and getPsiChance and applyPsiAttack both treat it as a refusal.
int getPsiCost(PsiStatus status, bool attack)
{
	switch (status)
	{
		case PsiStatus::Control:
			return attack ? 32 : 4;
		case PsiStatus::Panic:
			return attack ? 10 : 3;
		case PsiStatus::Stun:
			return attack ? 16 : 5;
		case PsiStatus::Probe:
			return attack ? 8 : 3;
		case PsiStatus::NotEngaged:
			LogError("Invalid value NotEngaged for psiStatus in getPsiCost()");
			return 0;
	}
	LogError("Unexpected Psi Status in getPsiCost()");
	return 0;
}

int getPsiChance(int psiAttack, int psiDefence, PsiStatus status, bool attack)
{
	const int cost = getPsiCost(status, attack);
	if (cost <= 0)
		return 0;
	// A dearer status weakens the attack. Attack 50 against defence 50 gives A = 62 and a chance
	// of 38 for Control at cost 32, but A = 250 and 71 for Probe at cost 8.
	const int64_t a = int64_t{psiAttack} * 40 / cost;
	int chance = defendedChance(a, psiDefence);
	// A probe with any attack value left after the division has at least 20 in 100, unless the
	// defence is 100 or more, where the chance stays 0.
	if (status == PsiStatus::Probe && a != 0 && psiDefence < 100)
		chance = std::max(chance, 20);
	return chance;
}

namespace
{

int muzzleZ(const AgentBodyType &body, BodyState state)
{
	auto it = body.muzzleZPosition.find(state);
	return it != body.muzzleZPosition.end() ? it->second : 0;
}

// Panic and Stun: one sustained step on the target.
void sustainedPsiStep(GameState &state, BattleUnit &target, PsiStatus status)
{
	const bool realTime = BattleUnitDetail::realTime(state);
	if (status == PsiStatus::Panic && target.agent)
	{
		auto &morale = target.agent->modified_stats.morale;
		morale = std::max(0, morale - (realTime ? 8 : 4));
		if (morale == 0 && state.current_battle)
		{
			// The ids are gathered first because stopAttackPsi erases from this same map, which
			// would break the loop over it. An attacker no longer in the battle cannot be stopped
			// that way, so its entry is erased directly.
			std::vector<UString> panicking;
			for (const auto &[id, attack] : target.psiAttackers)
				if (attack == PsiStatus::Panic)
					panicking.push_back(id);
			for (const auto &id : panicking)
			{
				auto it = state.current_battle->units.find(id);
				if (it != state.current_battle->units.end() && it->second)
					stopAttackPsi(state, *it->second);
				else
					target.psiAttackers.erase(id);
			}
		}
	}
	// Both statuses add stun, not health damage. The large stunPower lifts the cap in
	// applyDamageDirect, so repeated steps keep adding up.
	applyDamageDirect(state, target, realTime ? 7 : 4, false, BodyPart::Body, 9001, {}, true);
}

} // namespace

Vec3<float> getMuzzleLocation(const BattleUnit &u)
{
	if (!u.agent || !u.agent->type || !u.agent->type->bodyType)
		return u.position;
	const auto &body = *u.agent->type->bodyType;
	const float total = static_cast<float>(u.body_animation_ticks_total);
	// Between two body states the muzzle height slides from the current to the target one. With 4
	// of 10 ticks remaining and heights 20 and 30 it is (6 × 30 + 4 × 20) / 10 = 26, or 0.65
	// tiles. The limit on the remaining ticks keeps the weights from going negative.
	const float remaining = static_cast<float>(std::min(u.body_animation_ticks_remaining, u.body_animation_ticks_total));
	const float current = static_cast<float>(muzzleZ(body, u.current_body_state));
	// Without a running animation the current state's height counts alone.
	const float z = total > 0.0f
	                    ? ((total - remaining) * static_cast<float>(muzzleZ(body, u.target_body_state)) +
	                       current * remaining) /
	                          total
	                    : current;
	return u.position + Vec3<float>{0.0f, 0.0f, z / 40.0f};
}

bool hasLineToPosition(const BattleUnit &u, Vec3<float> target, bool useLOS)
{
	if (!u.tileObject)
		return false;
	const Collision c = u.tileObject->getMap().findCollision(
	    getMuzzleLocation(u), target, {.ignoredObject = u.tileObject, .lineOfSight = useLOS, .checkOnly = true});
	return !c.hit;
}

bool hasLineToUnit(const BattleUnit &u, StateRef<BattleUnit> target, bool useLOS)
{
	auto t = target ? target.getSp() : nullptr;
	if (!t || !t->tileObject)
		return false;
	Vec3<float> aim = t->tileObject->getVoxelCentre();
	if (t->isLarge())
	{
		const Vec3<float> muzzle = getMuzzleLocation(u);
		const Vec3<float> towards = muzzle - aim;
		const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
		// For a large target the aim point moves 0.75 tiles from its centre towards the muzzle. A
		// muzzle exactly at the centre gives no direction, so the point stays.
		if (length > 0.0f)
			aim = aim + towards * (0.75f / length);
	}
	// The target's own object is at the end of the line, not in its way.
	if (!u.tileObject)
		return false;
	const Collision c = u.tileObject->getMap().findCollision(
	    getMuzzleLocation(u), aim,
	    {.ignoredObject = u.tileObject, .ignoredObjects = {t->tileObject}, .lineOfSight = useLOS, .checkOnly = true});
	return !c.hit;
}

// Ends the unit's psionic attack from both sides. The unit's own fields are cleared even when the
// target no longer resolves, and a unit that is not attacking is left alone, so a second call does
// nothing.
void stopAttackPsi(GameState &state, BattleUnit &u)
{
	if (u.psiStatus == PsiStatus::NotEngaged)
		return;
	auto target = u.psiTarget ? u.psiTarget.getSp() : nullptr;
	if (target)
	{
		if (u.psiStatus == PsiStatus::Control && target->agent && target->owner != target->agent->owner)
		{
			// The agent keeps its own side while control changes just the unit's, which is how the
			// old owner is known. Ownership goes back before the event is sent, because
			// sendAgentEvent filters by the unit's owner at that moment.
			target->setOwner(state, target->agent->owner);
			sendAgentEvent(state, *target, GameEventType::AgentPsiOver, true);
		}
		target->psiAttackers.erase(u.id);
	}
	u.psiStatus = PsiStatus::NotEngaged;
	u.psiTarget.clear();
	u.psiItem.clear();
	u.ticksAccumulatedToNextPsiCheck = 0;
}

// Carries out a strike (impact) or a sustained step. A strike runs once and is not paid for here.
// A sustained step runs once in real time without payment; in turn-based mode it repeats, paying
// the strike price before each pass, until the energy runs short.
void applyPsiAttack(GameState &state, BattleUnit &target, BattleUnit &attacker, PsiStatus status,
                    StateRef<AEquipmentType> item, bool impact)
{
	(void)item;
	if (status == PsiStatus::NotEngaged)
	{
		LogError("Invalid value NotEngaged for psiStatus in applyPsiAttack()");
		return;
	}
	// Sent before Control changes the owner, so the message goes by the side that is losing the
	// unit.
	if (impact)
		sendAgentEvent(state, target, status == PsiStatus::Control ? GameEventType::AgentPsiControlled
		                                                           : GameEventType::AgentPsiAttacked,
		               true);
	const bool turnBased = !BattleUnitDetail::realTime(state);
	const int cost = getPsiCost(status, true);
	auto pay = [&]() {
		if (!attacker.agent || cost <= 0 || attacker.agent->modified_stats.psi_energy < cost)
			return false;
		attacker.agent->modified_stats.psi_energy -= cost;
		return true;
	};
	// With 35 energy and Stun at 16, the first payment is made here and the second after one pass;
	// the third fails with 3 left, so the target suffers two steps.
	if (turnBased && !impact && !pay())
		return;
	// Each pass costs at least 1 energy in turn-based mode, so the loop ends.
	for (;;)
	{
		switch (status)
		{
			case PsiStatus::Control:
				if (impact)
				{
					target.setOwner(state, attacker.owner);
					if (target.agent)
						target.agent->modified_stats.morale = std::max(0, target.agent->modified_stats.morale - 100);
				}
				break;
			case PsiStatus::Panic:
			case PsiStatus::Stun:
				if (!impact)
					sustainedPsiStep(state, target, status);
				break;
			case PsiStatus::Probe:
				// The probing side is checked here because the target is usually not the player's
				// own, which is why sendAgentEvent is called without its own filter for the
				// player's units.
				if (impact && state.current_battle && attacker.owner == state.current_battle->currentPlayer &&
				    attacker.agent && attacker.agent->type && attacker.agent->type->allowsDirectControl)
					sendAgentEvent(state, target, GameEventType::AgentPsiProbed, false);
				break;
			case PsiStatus::NotEngaged:
				break;
		}
		// A sustained probe is paid for once and not repeated.
		if (!turnBased || impact || status == PsiStatus::Probe || !pay())
			return;
	}
}

// The chance for a real order, where 0 also stands for a refusal: the item is in neither hand, the
// energy is short, the target is gone or the line is blocked. The energy is just compared, not
// spent. A given lineCheck replaces the usual line test.
int getPsiChanceForEquipment(const BattleUnit &attacker, StateRef<BattleUnit> target, PsiStatus status,
                             StateRef<AEquipmentType> item, PsiLineCheck lineCheck)
{
	if (status == PsiStatus::NotEngaged)
	{
		LogError("Invalid value NotEngaged for psiStatus in getPsiChance()");
		return 0;
	}
	if (!attacker.agent || !item)
		return 0;
	const auto &agent = *attacker.agent;
	// The left hand is tried when the right one is empty or holds another type, so the item may be
	// in either.
	auto held = agent.getFirstItemInSlot(EquipmentSlotType::RightHand);
	if (!held || held->type != item)
		held = agent.getFirstItemInSlot(EquipmentSlotType::LeftHand);
	if (!held || held->type != item)
		return 0;
	if (agent.modified_stats.psi_energy < getPsiCost(status, true))
		return 0;
	auto targetUnit = target ? target.getSp() : nullptr;
	if (!targetUnit || !targetUnit->agent)
		return 0;
	if (!(lineCheck ? lineCheck(attacker, *targetUnit) : hasLineToUnit(attacker, target, true)))
		return 0;
	return getPsiChance(agent.modified_stats.psi_attack, targetUnit->agent->modified_stats.psi_defence, status, true);
}

} // namespace Vantorel
