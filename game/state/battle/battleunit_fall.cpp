// A battle unit off its feet (falling, launched, jumping) and its two timed status steps: the
// cloak clock and the morale (panic) step.
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_brainsucker.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleunit_death.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

using BattleUnitDetail::unitGravityPerStep;
// Scaled units per tile of a unit's velocity along x, y and z.
const Vec3<float> voxelScale = battleVelocityScale();
// Ticks of one panic period and of the cloak clock.
constexpr unsigned int panicPeriod = 576;
constexpr unsigned int cloakTicks = 288;

// The cast truncates toward zero, so -0.4 gives tile 0 just as 0.4 does. A tile index therefore
// does not show that a position lies outside the map; the falling step compares the float
// coordinates for that.
Vec3<int> tileOf(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

// The movement budget as physics steps: one per tick of the budget; the whole budget is spent.
unsigned int takeSteps(const BattleUnit &u, unsigned int &moveTicksRemaining)
{
	// Integer division: a budget smaller than speed factor × 360 gives no step, and the remainder
	// is not carried over. The speed factor must not be 0.
	const unsigned int steps = moveTicksRemaining / (static_cast<unsigned int>(u.getSpeedFactor()) * 360);
	moveTicksRemaining = 0;
	return steps;
}

// Changes the unit's velocity but only returns the new position, so the caller can still correct
// it before setPosition. Gravity is applied before each move: from rest, three steps have vertical
// velocities of -1/6, -2/6 and -3/6, together -1, which is then divided by 36 and the vertical
// scale.
Vec3<float> fly(BattleUnit &u, Vec3<float> from, unsigned int steps)
{
	Vec3<float> to = from;
	for (unsigned int s = 0; s < steps; s++)
	{
		u.velocity.z -= unitGravityPerStep;
		to += u.velocity / 36.0f / voxelScale;
	}
	return to;
}

bool holdsCloak(const BattleUnit &u)
{
	if (!u.agent)
		return false;
	for (auto slot : {EquipmentSlotType::LeftHand, EquipmentSlotType::RightHand})
	{
		auto item = u.agent->getFirstItemInSlot(slot);
		if (item && item->type && item->type->type == AEquipmentType::Type::CloakingField)
			return true;
	}
	return false;
}

void dropAttack(BattleUnit &u) { u.stopAttacking(); }

} // namespace

// Reacts to ground missing under a unit that is not falling yet. A walker falls only if neither
// its tile nor the goal it is moving to can hold it; a flyer takes the flying body state as soon
// as one of the two cannot.
void BattleUnit::checkInitialFalling(GameState &state)
{
	if (destroyed || retreated || current_movement_state == MovementState::Brainsuck || falling ||
	    (canFly() && current_body_state == BodyState::Flying))
		return;
	Tile *tile = getTile();
	if (!tile || !tileObject)
		return;
	const bool large = isLarge();
	const bool here = tile->getCanStand(large);
	bool there = true;
	// A unit at its goal has no second tile to test, so `there` stays true and only its own tile
	// decides.
	if (!atGoal)
	{
		TileMap &map = tileObject->getMap();
		const Vec3<int> goal = tileOf(goalPosition);
		there = map.tileIsValid(goal) && map.getTile(goal)->getCanStand(large);
	}
	if (!canFly())
	{
		// A walker over an unsupported tile whose goal can hold it is let through, so a step
		// between two levels does not become a fall.
		if (!here && (atGoal || !there))
			startFalling(state);
		return;
	}
	// A flyer in the middle of a throw or of another change of stance is left alone until that is
	// over.
	const bool throwing = !missions.empty() && missions.front() && missions.front()->type == BattleUnitMission::Type::ThrowItem;
	if ((!here || (!atGoal && !there)) && !throwing && current_body_state == target_body_state)
	{
		// The running mission's target stance is changed along with the body; otherwise it would
		// still hold the one from before take-off.
		setBodyState(state, BodyState::Flying);
		if (!missions.empty() && missions.front())
			missions.front()->targetBodyState = current_body_state;
	}
}

// One falling update. `next` is only a proposal: collisions, floors and map edges correct it in
// turn, setPosition commits it once, and the landing test then looks at the tile the unit has
// really reached.
void BattleUnit::updateMovementFalling(GameState &state, unsigned int &moveTicksRemaining)
{
	if (!tileObject)
	{
		moveTicksRemaining = 0;
		falling = false;
		return;
	}
	TileMap &map = tileObject->getMap();
	const Vec3<float> mapSize{map.size};
	const unsigned int steps = takeSteps(*this, moveTicksRemaining);
	// The minimum keeps the unsigned counter from wrapping: with 3 ticks left and 5 steps it ends
	// at 0.
	collisionIgnoredTicks -= std::min(collisionIgnoredTicks, steps);
	const Vec3<float> start = position;
	Vec3<float> next = fly(*this, start, steps);

	// Only an unconscious body is swept against objects; a conscious unit is stopped by the floor
	// search and the map edges alone. The body's own object is left out, as the sweep starts
	// inside it.
	if (!isConscious() && collisionIgnoredTicks == 0)
	{
		CollisionOptions options;
		options.ignoredObject = tileObject;
		const Collision c = map.findCollision(start, next, options);
		if (c.hit && c.obj)
		{
			auto type = c.obj->getType();
			const bool solid = type == TileObject::Type::LeftWall || type == TileObject::Type::RightWall ||
			                   type == TileObject::Type::Feature || type == TileObject::Type::Unit;
			if (solid && !bounced)
			{
				// A body rebounds once per fall: a velocity of (12, 0, -8) becomes (-3, 0, 2) and
				// the step is taken back to its start. Later solid hits keep x and y and let it
				// slide down.
				bounced = true;
				if (velocity.x != 0.0f || velocity.y != 0.0f)
				{
					velocity = {-0.25f * velocity.x, -0.25f * velocity.y, std::abs(0.25f * velocity.z)};
					next = start;
				}
			}
			else if (solid || type == TileObject::Type::Ground)
				next = {start.x, start.y, std::min(start.z, next.z)};
			else
				LogError("What the hell is this unit colliding with? Type is {0}", static_cast<int>(type));
		}
	}

	bool landed = false;
	const bool reachedGoal = launched && next.z < start.z && static_cast<int>(next.x) == static_cast<int>(launchGoal.x) &&
	                         static_cast<int>(next.y) == static_cast<int>(launchGoal.y);
	const bool inside = next.x >= 0 && next.y >= 0 && next.x < mapSize.x && next.y < mapSize.y;
	// Below height 0 the unit would leave the world: a floor there stops it even while its
	// collisions are still ignored (a unit launched along a floor of height 0 lands on it).
	const bool belowWorld = next.z < 0.0f;
	// A launched unit sinks from the first step, so it is under the floors of its own level by
	// the time it is over the next tile: it comes down on the first floor it passes under that is
	// no higher than its goal (the Jump mission refuses a launch aimed above the unit's feet),
	// also on entering a column while its other collisions are still ignored.
	const bool enteredColumn = launched && (tileOf(next).x != tileOf(start).x || tileOf(next).y != tileOf(start).y);
	// A goal height that is not finite counts as 0, and others are held within the map, so the
	// search below gets a usable upper limit.
	const float goalHeight = std::isfinite(launchGoal.z) ? std::clamp(launchGoal.z, 0.0f, mapSize.z) : 0.0f;
	// A launched unit may already have sunk below its goal's floor. With start 1.9, goal 2.0 and
	// next 1.7, searching from 2.0 still finds the floor at 2.0; searching from 1.9 would miss it.
	const float from = launched ? std::max(start.z, goalHeight) : start.z;
	if (next.z < start.z && (collisionIgnoredTicks == 0 || reachedGoal || belowWorld || enteredColumn) && inside)
	{
		const bool large = isLarge();
		const int top = std::min(map.size.z - 1, static_cast<int>(from));
		// For a step ending at -0.2 the floor is -1, raised to 0, so the lowest level is still
		// searched.
		const int bottom = std::max(0, static_cast<int>(std::floor(next.z)));
		// Searched downwards, so a long step that passes several floors stops on the highest one.
		for (int z = top; z >= bottom; z--)
		{
			const Tile *tile = map.getTile(Vec3<int>{static_cast<int>(next.x), static_cast<int>(next.y), z});
			if (!tile || !tile->getCanStand(large))
				continue;
			const float rest = tile->getRestingPosition(large).z;
			// The floor must lie between the two heights: falling from 3.4 to 2.8 lands on a floor
			// at 3.0, but not yet on one at 2.0, and never lifts the unit to one at 3.5.
			if (rest <= from && rest > next.z)
			{
				next.z = rest;
				landed = true;
				break;
			}
		}
	}

	if (isConscious() && map.tileIsValid(tileOf(next)))
	{
		// A creature that lands on another unit may take hold of it.
		const auto below = map.getTile(tileOf(next))->getUnits(true, false, false, tileObject);
		if (!below.empty() && below.front())
			trySuckBrain(state, *this, *below.front());
	}

	if (next != start)
	{
		// The margin of 0.01 keeps the truncated tile index valid: at a map height of 10 the unit
		// is held at 9.99, in level 9.
		if (next.z >= mapSize.z)
		{
			next.z = mapSize.z - 0.01f;
			velocity = {0.0f, 0.0f, 0.0f};
		}
		// The edge throws the unit back at a quarter of its horizontal speed. Height is clamped as
		// well, so a unit crossing an edge does not reach the out-of-world case below.
		if (next.x < 0 || next.y < 0 || next.x >= mapSize.x || next.y >= mapSize.y)
		{
			velocity = {-0.25f * velocity.x, -0.25f * velocity.y, 0.0f};
			next.x = std::clamp(next.x, 0.0f, mapSize.x - 0.01f);
			next.y = std::clamp(next.y, 0.0f, mapSize.y - 0.01f);
			next.z = std::clamp(next.z, 0.0f, mapSize.z - 0.01f);
		}
		// A large unit needs a free tile on the low side in x and y and a free level above: at a
		// map height of 8 it gets no higher than 6.99. The inner maximum keeps the clamp's bounds
		// in order on a map one level high.
		if (isLarge())
		{
			next.x = std::clamp(next.x, 1.0f, mapSize.x - 0.01f);
			next.y = std::clamp(next.y, 1.0f, mapSize.y - 0.01f);
			next.z = std::clamp(next.z, 0.0f, std::max(0.0f, mapSize.z - 1.01f));
		}
		if (next.z < 0.0f)
		{
			LogError("Unit at {0} {1} fell off the end of the world!?", next.x, next.y);
			// killUnit has to come before the destroyed flag, since it does nothing for a unit
			// already destroyed. The return then skips setPosition for a unit that is off the map.
			killUnit(state, *this, {}, false);
			destroyed = true;
			BattleUnitDetail::takeOffMap(*this);
			return;
		}
		if (launched)
		{
			const auto flat = [&](Vec3<float> p) { return std::hypot(launchGoal.x - p.x, launchGoal.y - p.y); };
			// Moving away from the launch goal means it was overshot. The horizontal speed is
			// swapped for downward speed and the unit drops where it is: a horizontal speed of 24
			// takes 24 × 0.5 / 24 × 20 = 10 off the vertical velocity.
			if (flat(next) > flat(start))
			{
				const float h = std::hypot(velocity.x, velocity.y);
				velocity.z -= h * 0.5f / 24.0f * 20.0f;
				velocity.x = velocity.y = 0.0f;
				launched = false;
			}
		}
		setPosition(state, next, tileOf(next) != tileOf(start));
	}
	// The goal follows the unit through the air, so nothing of an earlier walking goal remains.
	goalPosition = position;
	atGoal = true;
	if (collisionIgnoredTicks > 0 && !landed && !reachedGoal)
		return;
	Tile *tile = getTile();
	if (!tile)
		return;
	const Vec3<float> rest = tile->getRestingPosition(isLarge());
	// Also ends the fall when the floor search found nothing but the unit is below its tile's
	// resting height, for example after entering from 1.4 a tile that rests at 1.5.
	if (!landed && !(position.z < rest.z))
		return;
	falling = launched = bounced = false;
	collisionIgnoredTicks = 0;
	// A conscious unit is placed on the tile's resting point; an unconscious body stays where it
	// fell in x and y and only takes the height.
	if (isConscious())
		setPosition(state, rest, false);
	else
		setPosition(state, {position.x, position.y, rest.z}, false);
	// Set again because the landing may have moved the unit since the goal was last matched to it.
	goalPosition = position;
	goalFacing = facing;
	atGoal = true;
	velocity = {0.0f, 0.0f, 0.0f};
}

// Flies a jump along a precomputed arc, without testing for obstacles. `launched` marks that the
// velocity has been set: the first call computes it, later calls check for arrival and then move
// on.
void BattleUnit::updateMovementJumping(GameState &state, unsigned int &moveTicksRemaining)
{
	if (!launched)
	{
		launched = true;
		const float dx = goalPosition.x - position.x;
		const float dy = goalPosition.y - position.y;
		const float d = std::sqrt(dx * dx + dy * dy);
		const float s = d <= 1.0f ? 0.5f : 0.75f;
		// Both divisions need a distance above 0; a jump without horizontal distance starts with
		// no velocity.
		if (d > 0.0f)
		{
			// The flight time in steps: 3 tiles at 0.75 take 144, 1 tile at 0.5 takes 72.
			const float t = d * 36.0f / s;
			velocity.x = dx / d * s * 24.0f;
			velocity.y = dy / d * s * 24.0f;
			// Solves for the start velocity that ends at the goal's height after t steps. Gravity
			// of 1/6 / 36 / 20 = 1/4320 tile per step adds up to t(t + 1) / 8640; t² / 8640 and
			// the small constant, 1/8640, make up for it. Both numbers depend on
			// unitGravityPerStep and must change with it.
			velocity.z = ((goalPosition.z - position.z + t * t / 8640.0f) / t + 0.000115740746f) * 36.0f * 20.0f;
		}
		else
			velocity = {0.0f, 0.0f, 0.0f};
	}
	else if (position.z <= goalPosition.z && velocity.z < 0.0f)
	{
		// Being below the goal's height is not enough, as that is also true on the way up; the
		// unit must be sinking too. This call spends none of the movement budget.
		launched = false;
		velocity = {0.0f, 0.0f, 0.0f};
		handleArrival(state);
		return;
	}
	const unsigned int steps = takeSteps(*this, moveTicksRemaining);
	Vec3<float> next = fly(*this, position, steps);
	if (tileObject)
	{
		const Vec3<float> mapSize{tileObject->getMap().size};
		next.x = std::clamp(next.x, 0.0f, mapSize.x - 0.01f);
		next.y = std::clamp(next.y, 0.0f, mapSize.y - 0.01f);
		next.z = std::clamp(next.z, 0.0f, mapSize.z - 0.01f);
	}
	setPosition(state, next, false);
}

void BattleUnit::updateCloak(GameState &, unsigned int ticks)
{
	if (!isConscious())
		return;
	// The clock stops growing once it reaches the limit but can pass it: 280 + 16 gives 296.
	// Compare it with "at least", not "equal". An unconscious unit's clock stands still.
	if (cloakTicksAccumulated < cloakTicks)
		cloakTicksAccumulated += ticks;
	// Without a cloak in either hand the clock starts over, so the time must be gathered in one
	// unbroken stretch.
	if (!holdsCloak(*this))
		cloakTicksAccumulated = 0;
}

// Two phases, told apart by moraleStateTicksRemaining: at 0 the unit rolls for panic once per
// period, otherwise the current panic runs down.
void BattleUnit::updateMorale(GameState &state, unsigned int ticks)
{
	if (!agent)
		return;
	const auto left = agent->getFirstItemInSlot(EquipmentSlotType::LeftHand);
	const auto right = agent->getFirstItemInSlot(EquipmentSlotType::RightHand);
	auto &morale = agent->modified_stats.morale;
	if (moraleStateTicksRemaining == 0)
	{
		moraleTicksAccumulated += ticks;
		// A long update rolls once per full period, so 1200 ticks give two rolls and leave 48. The
		// first panic ends the loop.
		while (moraleTicksAccumulated >= panicPeriod && moraleStateTicksRemaining == 0)
		{
			moraleTicksAccumulated -= panicPeriod;
			const int roll = static_cast<int>(randomBelow(state.rng, 100));
			// The chance in percent is (50 - morale) × 2: 40 at morale 30, certain at 0, none from
			// 50 up.
			if (roll >= (50 - morale) * 2)
				continue;
			moraleStateTicksRemaining = panicPeriod;
			// Relies on the numbering of MoraleState: values 1 to 3 must be the three panic
			// states.
			moraleState = static_cast<MoraleState>(1 + randomBelow(state.rng, 3));
			// Each panic period gives back 15 morale, which brings the panic to an end: from 20 it
			// rises to 35, is extended once at 50, and ends after the second period.
			morale += 15;
			aiList.reset(state, *this);
			dropAttack(*this);
			// The old missions must go before the drops below are queued, or this would cancel
			// those too.
			cancelMissions(state, false);
			const GameEventType event = moraleState == MoraleState::PanicFreeze ? GameEventType::AgentFrozen
			                            : moraleState == MoraleState::PanicRun  ? GameEventType::AgentPanicked
			                                                                     : GameEventType::AgentBerserk;
			sendAgentEvent(state, *this, event, true);
			// A berserk unit keeps its items, and no random number is drawn for it; the others
			// drop what both hands hold half of the time.
			if (moraleState != MoraleState::Berserk && randomBelow(state.rng, 2) == 0)
				for (const auto &held : {left, right})
					if (held)
						addMissionAndStart(state, BattleUnitMission::dropItem(*this, held));
		}
		return;
	}
	if (ticks < moraleStateTicksRemaining)
	{
		moraleStateTicksRemaining -= ticks;
		return;
	}
	if (morale < 50)
	{
		// Carries the overrun into the next period: 10 ticks left and an update of 16 give 570.
		// The unsigned subtraction may wrap, but adding the period wraps it back while the overrun
		// is below 576.
		moraleStateTicksRemaining = moraleStateTicksRemaining - ticks + panicPeriod;
		morale += 15;
		return;
	}
	moraleState = MoraleState::Normal;
	moraleStateTicksRemaining = 0;
	sendAgentEvent(state, *this, GameEventType::AgentPanicOver, true);
	dropAttack(*this);
	// Forced, unlike at the start of the panic, so missions end even in mid-air, and an item still
	// held by one is dropped.
	cancelMissions(state, true);
	aiList.reset(state, *this);
}

} // namespace Vantorel
