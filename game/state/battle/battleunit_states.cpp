// A battle unit's body, hand and movement states, its modes, focus and status questions.
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <set>
#include <utility>

namespace Vantorel
{

namespace
{

const AgentBodyType *bodyOf(const BattleUnit &u)
{
	// Each link of the chain may be unset, so callers get null instead of a crash and must check
	// for it.
	if (!u.agent || !u.agent->type || !u.agent->type->bodyType)
		return nullptr;
	return u.agent->type->bodyType.operator->();
}

// Frames of the entry for the unit's facing (or any facing when the map holds one entry only).
int framesIn(const BattleUnitAnimationPack::FacingMap &byFacing, Vec2<int> facing)
{
	// A facing absent from the map falls back to the map's first entry; an empty map or a null
	// entry gives 0 frames.
	auto it = byFacing.find(facing);
	if (it == byFacing.end())
		it = byFacing.begin();
	if (it == byFacing.end() || !it->second)
		return 0;
	// A frame_count of 0 or less means the length is taken from the frame list itself.
	return it->second->frame_count > 0 ? it->second->frame_count : static_cast<int>(it->second->frames.size());
}

} // namespace

// --- Animation lengths. ---

int BattleUnit::getBodyAnimationFrames(BodyState from, BodyState to, HandState hand, MovementState movement) const
{
	// Zero stands for no pack or no drawing of this exact combination. beginBodyStateChange relies
	// on that to try plainer combinations.
	const auto *pack = unitAnimationPack(*this);
	if (!pack)
		return 0;
	return heldOrBare(unitWieldMode(*this), [&](ItemWieldMode wield) {
		const auto it = pack->body_state_animations.find({wield, hand, movement, from, to});
		return it == pack->body_state_animations.end() ? 0 : framesIn(it->second, facing);
	});
}

int BattleUnit::getHandAnimationFrames(HandState from, HandState to) const
{
	const auto *pack = unitAnimationPack(*this);
	if (!pack)
		return 0;
	return heldOrBare(unitWieldMode(*this), [&](ItemWieldMode wield) {
		// The key also holds the current movement and body states, so the length must be asked for
		// after those are set.
		const auto it =
		    pack->hand_state_animations.find({wield, from, to, current_movement_state, current_body_state});
		return it == pack->hand_state_animations.end() ? 0 : framesIn(it->second, facing);
	});
}

int BattleUnit::getFiringAnimationFrames() const
{
	return getHandAnimationFrames(HandState::Aiming, HandState::Firing);
}

bool BattleUnit::hasAnimation(BodyState body, HandState hand, MovementState movement) const
{
	const auto *pack = unitAnimationPack(*this);
	if (!pack)
		return true; // a unit without a pack is never held back by its drawings
	return heldOrBare(unitWieldMode(*this), [&](ItemWieldMode wield) {
		const auto it = pack->standart_animations.find({wield, hand, movement, body});
		// An entry without frames counts as missing, the same as no entry.
		return it != pack->standart_animations.end() && framesIn(it->second, facing) > 0;
	});
}

int BattleUnit::getBodyStateChangeCost(BodyState from, BodyState to) const
{
	if (from == to)
		return 0;
	// Only the state entered sets the price: Prone to Kneeling costs 8, Standing to Flying costs
	// 0.
	switch (to)
	{
		case BodyState::Standing:
		case BodyState::Kneeling:
		case BodyState::Prone:
			return 8;
		default:
			return 0;
	}
}

// --- What the body allows. ---

bool BattleUnit::isBodyStateAllowed(BodyState bodyState) const
{
	// A unit without an agent is allowed no body state, so setBodyState refuses it before touching
	// anything.
	return agent && agent->isBodyStateAllowed(bodyState);
}

bool BattleUnit::isMovementStateAllowed(MovementState movementState) const
{
	return agent && agent->isMovementStateAllowed(movementState);
}

std::set<Vec2<int>> BattleUnit::getAllowedFacings() const
{
	return agent ? agent->getAllowedFacings() : std::set<Vec2<int>>{};
}

int BattleUnit::getHeight(BodyState bodyState) const
{
	const auto *body = bodyOf(*this);
	if (!body)
		return 0;
	const auto it = body->height.find(bodyState);
	return it == body->height.end() ? 0 : it->second;
}

Vec3<int> BattleUnit::tilePosition() const
{
	// The casts drop the fraction, so x = 4.9 lies in tile 4. They round toward zero, which
	// matches the tile only for coordinates that are not negative.
	return {static_cast<int>(position.x), static_cast<int>(position.y), static_cast<int>(position.z)};
}

// Null while the unit has no tile object, so callers must check the result.
Tile *BattleUnit::getTile() const { return tileObject ? tileObject->getOwningTile() : nullptr; }

// --- Modes. ---

bool BattleUnit::setMovementMode(MovementMode mode)
{
	bool allowed = false;
	switch (mode)
	{
		case MovementMode::Running:
			allowed = isMovementStateAllowed(MovementState::Running);
			break;
		case MovementMode::Walking:
			// Either body will do, so a unit that can fly but not stand may still be set to walk.
			allowed = isBodyStateAllowed(BodyState::Standing) || isBodyStateAllowed(BodyState::Flying);
			break;
		case MovementMode::Prone:
			allowed = isBodyStateAllowed(BodyState::Prone);
			break;
	}
	// A refused mode leaves the previous one in force, and the caller learns of it only from the
	// result.
	if (allowed)
		movement_mode = mode;
	return allowed;
}

bool BattleUnit::setReserveKneelMode(KneelingMode mode)
{
	if (isBodyStateAllowed(BodyState::Kneeling))
	{
		reserve_kneel_mode = mode;
		return true;
	}
	// A body that cannot kneel loses any kneel reserve, so canAffordTU holds no points back for
	// it.
	reserve_kneel_mode = KneelingMode::None;
	return false;
}

void BattleUnit::setReserveShotMode(GameState &state, ReserveShotMode mode)
{
	// The mode is stored first because refreshReserveCost reads it to price the shot.
	reserve_shot_mode = mode;
	refreshReserveCost(state);
}

// --- Body, hands and movement. ---

void BattleUnit::setBodyState(GameState &state, BodyState bodyState)
{
	if (!isBodyStateAllowed(bodyState))
	{
		LogError("SetBodyState called on {0} ({1}) ({2}) with bodyState {3}", id,
		         agent ? agent->name : UString{}, agent ? agent->type.id : UString{}, static_cast<int>(bodyState));
		return;
	}
	// Read before the state is overwritten: a unit that was Downed also needs the other units'
	// view of it renewed at the end.
	const bool wasDowned = current_body_state == BodyState::Downed;
	current_body_state = bodyState;
	// Making current and target equal and clearing the countdown drops any body change still under
	// way.
	target_body_state = bodyState;
	body_animation_ticks_remaining = 0;
	body_animation_ticks_total = 1;
	// Off the map there is no position or vision to renew, and the drawings need not match.
	if (!tileObject)
		return;
	// Make the states drawable together.
	if (!hasAnimation(current_body_state, current_hand_state, current_movement_state))
	{
		// The least loss is tried first: stop moving but keep the hands, then keep moving with the
		// hands at ease, and only then give up both.
		if (current_movement_state != MovementState::None &&
		    hasAnimation(current_body_state, current_hand_state, MovementState::None))
			setMovementState(MovementState::None);
		else if (current_hand_state != HandState::AtEase &&
		         hasAnimation(current_body_state, HandState::AtEase, current_movement_state))
			setHandState(HandState::AtEase);
		else
		{
			setMovementState(MovementState::None);
			setHandState(HandState::AtEase);
		}
	}
	setPosition(state, position, false);
	refreshUnitVision(state);
	if (wasDowned)
		refreshOthersVisionOfUnit(state);
}

void BattleUnit::beginBodyStateChange(GameState &state, BodyState bodyState)
{
	// The test is against the target, not the current state, so repeating a request during the
	// change does not restart its animation.
	if (bodyState == target_body_state)
		return;
	// An unfinished hand change is completed at once, because the lookups below are keyed by the
	// current hand state.
	if (hand_animation_ticks_remaining > 0)
		setHandState(target_hand_state);
	// Up to four lookups follow: the states as they are, without movement, with hands at ease, and
	// with both given up. Movement or hands change only after a lookup has found frames, so a
	// failed try costs the unit nothing.
	int frames = getBodyAnimationFrames(current_body_state, bodyState, current_hand_state, current_movement_state);
	if (frames == 0)
	{
		frames = getBodyAnimationFrames(current_body_state, bodyState, current_hand_state, MovementState::None);
		if (frames > 0)
			setMovementState(MovementState::None);
	}
	if (frames == 0)
	{
		frames = getBodyAnimationFrames(current_body_state, bodyState, HandState::AtEase, current_movement_state);
		if (frames > 0)
			setHandState(HandState::AtEase);
	}
	if (frames == 0)
	{
		frames = getBodyAnimationFrames(current_body_state, bodyState, HandState::AtEase, MovementState::None);
		if (frames > 0)
		{
			setMovementState(MovementState::None);
			setHandState(HandState::AtEase);
		}
	}
	if (frames == 0)
	{
		// With no drawing for any combination the change happens at once. This path checks
		// permission immediately; an animated change is checked when its countdown ends and update
		// calls setBodyState.
		setBodyState(state, bodyState);
		return;
	}
	target_body_state = bodyState;
	// A frame lasts 8 ticks, so 5 frames give 40. Until they run out the current state stays the
	// old one and only the target shows the new.
	body_animation_ticks_total = body_animation_ticks_remaining = static_cast<unsigned int>(frames) * 8;
	if (tileObject)
		setPosition(state, position, false);
}

void BattleUnit::setHandState(HandState handState)
{
	current_hand_state = handState;
	// Setting the target too cancels a hand change in progress.
	target_hand_state = handState;
	hand_animation_ticks_remaining = 0;
	// Filled only for Firing, so another state cuts a shot's animation short: 6 frames give 48
	// ticks, while AtEase gives 0. update picks the next hand state when the count runs out.
	firing_animation_ticks_remaining =
	    handState == HandState::Firing ? static_cast<unsigned int>(getFiringAnimationFrames()) * 8 : 0;
	residual_aiming_ticks_remaining = handState == HandState::Aiming ? 48 : 0;
}

void BattleUnit::beginHandStateChange(HandState handState)
{
	// Returns before the residual aiming ticks are cleared, so asking again for the same state
	// leaves them running.
	if (handState == target_hand_state)
		return;
	const int frames = getHandAnimationFrames(current_hand_state, handState);
	if (frames == 0)
		setHandState(handState);
	else
	{
		target_hand_state = handState;
		hand_animation_ticks_remaining = static_cast<unsigned int>(frames) * 8;
	}
	// Clears the 48 ticks setHandState grants on the immediate path as well. An animated change to
	// Aiming receives them later, when update finishes it through setHandState.
	residual_aiming_ticks_remaining = 0;
}

void BattleUnit::setMovementState(MovementState movementState)
{
	if (!isMovementStateAllowed(movementState))
	{
		LogError("WTF? Where the hell you're going?");
		return;
	}
	if (current_movement_state == movementState)
		return;
	if (movementState == MovementState::None)
	{
		// Footsteps are counted from movement_ticks_passed, so the next walk starts its 384-unit
		// steps from zero.
		movement_ticks_passed = 0;
		movement_sounds_played = 0;
		ticksUntillNextTargetCheck = 0;
	}
	// Running is done with the hands at ease. They are lowered before the drawings are checked, so
	// the lookup uses the hand state the run will have.
	if (movementState == MovementState::Running && current_hand_state != HandState::AtEase)
		setHandState(HandState::AtEase);
	// During a body change the movement goes on through both states, so the one being left and the
	// one being entered must each have a drawing for it.
	if (hasAnimation(current_body_state, current_hand_state, movementState) &&
	    (target_body_state == current_body_state || hasAnimation(target_body_state, current_hand_state, movementState)))
	{
		current_movement_state = movementState;
		return;
	}
	// Second choice: lowering the hands may give a drawable set. Only the current body state is
	// asked here, not the target.
	if (current_hand_state != HandState::AtEase && hasAnimation(current_body_state, HandState::AtEase, movementState))
	{
		setHandState(HandState::AtEase);
		current_movement_state = movementState;
		return;
	}
	// A unit whose pictures have no running (a pack from a mod or a sparse CD) walks instead:
	// running is a wish of its movement mode, and stopping it would leave the unit unable to move.
	if (movementState == MovementState::Running && current_movement_state != MovementState::Normal)
	{
		LogInfo("Unit {0} has no running pictures in body state {1}: it walks", id,
		        static_cast<int>(current_body_state));
		// The nested call goes one level deep, since Normal takes neither of the Running branches.
		setMovementState(MovementState::Normal);
		return;
	}
	// Reached only by a unit already walking: it keeps its pace and nothing is logged.
	if (movementState == MovementState::Running)
		return;
	// A unit that keeps asking for a state its pictures lack is reported once, not every tick.
	if (reportedMovementRefusals.insert(movementState).second)
		LogError("setMovementState {0} incompatible with current body states {1} to {2}",
		         static_cast<int>(movementState), static_cast<int>(current_body_state),
		         static_cast<int>(target_body_state));
}

void BattleUnit::setFacing(GameState &state, Vec2<int> newFacing)
{
	// Goal and facing are set together and the countdown cleared, so a turn in progress ends here.
	// Vision is refreshed last because it must see the new facing.
	facing = newFacing;
	goalFacing = newFacing;
	turning_animation_ticks_remaining = 0;
	refreshUnitVision(state);
}

void BattleUnit::resetGoal()
{
	// Makes the present place and facing the goal, which cancels whatever walk or turn was aimed
	// for.
	goalPosition = position;
	goalFacing = facing;
	atGoal = true;
}

void BattleUnit::setFocus(GameState &state, StateRef<BattleUnit> unit)
{
	(void)state;
	// The link is kept on both sides, in focusUnit and in the other unit's focusedByUnits. The old
	// one is removed first, so focusing on the same unit twice leaves one entry, and an empty
	// reference just clears the focus.
	if (focusUnit)
	{
		auto &list = focusUnit->focusedByUnits;
		const auto self = std::find_if(list.begin(), list.end(), [this](const auto &r) { return r.id == id; });
		if (self == list.end())
			LogError("Inconsistent focusUnit/focusBy!");
		else
			list.erase(self);
	}
	focusUnit = unit;
	if (focusUnit)
		focusUnit->focusedByUnits.emplace_back(&state, id);
}

// --- Status. ---

bool BattleUnit::isDead() const { return destroyed || !agent || agent->isDead(); }

AIType BattleUnit::getAIType() const
{
	// Panic and berserk override the AI of the agent's type; with normal morale the type decides,
	// and a unit without an agent or type gets None.
	switch (moraleState)
	{
		case MoraleState::PanicFreeze:
			return AIType::PanicFreeze;
		case MoraleState::PanicRun:
			return AIType::PanicRun;
		case MoraleState::Berserk:
			return AIType::Berserk;
		case MoraleState::Normal:
			break;
	}
	return agent && agent->type ? agent->type->aiType : AIType::None;
}

bool BattleUnit::isUnconscious() const
{
	// Equal counts as out: at health 30, a stun of 30 knocks out and 29 does not. isDead goes
	// first because it also covers a missing agent.
	return !isDead() && stunDamage >= agent->getHealth();
}

bool BattleUnit::isConscious() const
{
	if (isDead() || retreated || stunDamage >= agent->getHealth())
		return false;
	// Lying Downed is not conscious even after the stun has worn off, so isUnconscious and
	// isConscious can both be false. Once a rise begins the target differs and the unit counts as
	// awake.
	if (current_body_state == BodyState::Downed && target_body_state == BodyState::Downed)
		return false;
	return target_body_state != BodyState::Dead;
}

bool BattleUnit::isFatallyWounded() const
{
	// Entries at 0 do not count, so a body part may stay in the map after its wound is closed.
	return std::any_of(fatalWounds.begin(), fatalWounds.end(), [](const auto &w) { return w.second > 0; });
}

bool BattleUnit::isStatic() const { return !falling && current_movement_state == MovementState::None; }

bool BattleUnit::isBusy() const
{
	// Falling counts through isStatic; hand and firing animations do not make a unit busy.
	return !isStatic() || body_animation_ticks_remaining > 0 || turning_animation_ticks_remaining > 0;
}

bool BattleUnit::hasMovementQueued() const
{
	// Looks through the whole queue, so a walk waiting behind another mission counts too.
	return std::any_of(missions.begin(), missions.end(), [](const auto &m) {
		return m->type == BattleUnitMission::Type::GotoLocation || m->type == BattleUnitMission::Type::ReachGoal;
	});
}

bool BattleUnit::hasThrowQueued() const
{
	return std::any_of(missions.begin(), missions.end(),
	                   [](const auto &m) { return m->type == BattleUnitMission::Type::ThrowItem; });
}

bool BattleUnit::canFly() const { return isConscious() && isBodyStateAllowed(BodyState::Flying); }

bool BattleUnit::canMove() const
{
	if (!isConscious())
		return false;
	// Either gait is enough, so a body that can only run still counts as mobile.
	return isMovementStateAllowed(MovementState::Normal) || isMovementStateAllowed(MovementState::Running);
}

bool BattleUnit::canProne(GameState &state, Vec3<int> pos, Vec2<int> proneFacing) const
{
	(void)state;
	if (isLarge())
	{
		LogError("Large unit attempting to go prone? WTF? Should large units ever acces this?");
		return false;
	}
	// The map is reached through the tile object, so a unit off the map cannot be judged and is
	// refused.
	if (!isBodyStateAllowed(BodyState::Prone) || !tileObject)
		return false;
	// A prone body takes its own tile and the one behind it: both must be standing room.
	auto &map = tileObject->getMap();
	// Facing (0, 1) at (5, 5, 1) puts the rest of the body on (5, 4, 1).
	const Vec3<int> behind{pos.x - proneFacing.x, pos.y - proneFacing.y, pos.z};
	// Both positions must be valid before getTile is asked for them; at the map's edge the tile
	// behind may not exist.
	if (!map.tileIsValid(pos) || !map.tileIsValid(behind))
		return false;
	const Tile *here = map.getTile(pos);
	const Tile *back = map.getTile(behind);
	// The two floors may differ by at most 0.25: heights 0.5 and 0.25 pass, 0.5 and 0.2 do not.
	return here->getCanStand() && back->getCanStand() && back->getPassable(false, getHeight(BodyState::Prone)) &&
	       std::abs(here->height - back->height) <= 0.25f;
}

} // namespace Vantorel
