#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class AEquipment;
class AEquipmentType;
class Agent;
class Battle;
class BattleUnit;
class GameState;
class Organisation;
class Tile;
class TileObject;

// What a unit learned in this battle. Constructed with zero counters.
class BattleUnitProgress
{
  public:
	int accuracyHits = 0;
	int reactionHits = 0;
	int staminaSpent = 0;
	int killScore = 0;

	static constexpr std::string_view schemaName = "BattleUnitProgress";
	template <typename P = BattleUnitProgress> static constexpr auto serializedMembers()
	{
		return std::tuple{member("accuracyHits", &P::accuracyHits), member("reactionHits", &P::reactionHits),
		                  member("staminaSpent", &P::staminaSpent), member("killScore", &P::killScore)};
	}
};

// One step a unit is carrying out (going somewhere, turning, throwing, ...). Constructed as a
// move to the origin with zero numbers, every flag false and nothing held.
class BattleUnitMission
{
  public:
	enum class Type
	{
		GotoLocation = 0,
		Snooze = 1,
		RestartNextMission = 2,
		AcquireTU = 3,
		ChangeBodyState = 4,
		ThrowItem = 5,
		DropItem = 6,
		Turn = 7,
		ReachGoal = 8,
		Teleport = 9,
		Brainsuck = 10,
		Jump = 11
	};

	Type type = Type::GotoLocation;
	Vec3<int> targetLocation{0, 0, 0};
	int facingDelta = 0;
	int giveWayAttemptsRemaining = 0;
	bool demandGiveWay = false;
	bool blockedByMovingUnit = false;
	int costPaidUpFront = 0;
	bool allowSkipNodes = false;
	Vec2<int> targetFacing{0, 0};
	bool requireGoal = false;
	bool freeTurn = false;
	sp<AEquipment> item;
	float velocityXY = 0.0f;
	float velocityZ = 0.0f;
	unsigned int timeToSnooze = 0;
	bool allowContinue = false;
	BodyState targetBodyState = BodyState::Standing;
	std::list<Vec3<int>> currentPlannedPath;
	bool allowRunningAway = false;
	Vec3<float> jumpTarget{0.0f, 0.0f, 0.0f};
	bool jumped = false;
	StateRef<BattleUnit> targetUnit;
	unsigned int brainsuckTicksAccumulated = 0;
	unsigned int brainsuckSoundsPlayed = 0;
	bool cancelled = false;

	// --- Factories (battleunitmission.cpp). Each returns a new mission of its type with the
	// defaults above except for the members it names; the unit is read, never changed. ---
	// A facing delta of 5, 6 or 7 is stored as -3, -2, -1; any other value as given.
	static up<BattleUnitMission> gotoLocation(const BattleUnit &u, Vec3<int> target, int facingDelta = 0,
	                                          bool demandGiveWay = false, bool allowSkipNodes = true,
	                                          int giveWayAttempts = 20, bool allowRunningAway = false);
	static up<BattleUnitMission> snooze(const BattleUnit &u, unsigned int ticks);
	static up<BattleUnitMission> restartNextMission(const BattleUnit &u);
	static up<BattleUnitMission> acquireTU(const BattleUnit &u, bool allowContinue = false);
	static up<BattleUnitMission> changeStance(const BattleUnit &u, BodyState state);
	static up<BattleUnitMission> throwItem(const BattleUnit &u, sp<AEquipment> item, Vec3<int> target,
	                                       float velocityXY, float velocityZ);
	static up<BattleUnitMission> dropItem(const BattleUnit &u, sp<AEquipment> item);
	// Turns towards a tile centre (float target), an offset from the unit's tile, or a tile.
	static up<BattleUnitMission> turn(const BattleUnit &u, Vec3<float> target, bool free = false,
	                                  bool requireGoal = true);
	static up<BattleUnitMission> turn(const BattleUnit &u, Vec2<int> offset, bool free = false,
	                                  bool requireGoal = true);
	static up<BattleUnitMission> turn(const BattleUnit &u, Vec3<int> target, bool free = false,
	                                  bool requireGoal = true);
	static up<BattleUnitMission> reachGoal(const BattleUnit &u, int facingDelta = 0);
	static up<BattleUnitMission> teleport(const BattleUnit &u, sp<AEquipment> item, Vec3<int> target);
	static up<BattleUnitMission> brainsuck(const BattleUnit &u, StateRef<BattleUnit> target, int facingDelta);
	static up<BattleUnitMission> jump(const BattleUnit &u, Vec3<float> target, BodyState state = BodyState::Jumping,
	                                  bool requireFacing = true);

	// --- Dispatch through the table of mission types (battleunitmission.cpp). An unknown type
	// logs the "TODO: Implement ..." texts and does nothing. ---
	void start(GameState &state, BattleUnit &u);
	void update(GameState &state, BattleUnit &u, unsigned int ticks, bool finished = false);
	// isFinishedInternal; when true and callUpdate is set, one more update(0, finished).
	bool isFinished(GameState &state, BattleUnit &u, bool callUpdate = true);
	// A cancelled mission is always finished.
	bool isFinishedInternal(GameState &state, BattleUnit &u);
	// The text for logs; "UNKNOWN" for an unknown type.
	UString getName() const;
	// Plans currentPlannedPath to the target (or the nearest free tile around it); a unit off the
	// map logs and plans nothing, an impassable or unreachable target cancels the mission.
	void setPathTo(GameState &state, BattleUnit &u, Vec3<int> target);
	// Pays cost TU, first out of costPaidUpFront; false when the unit cannot pay (the mission is
	// cancelled, or an AcquireTU is queued in front).
	bool spendAgentTUs(GameState &state, BattleUnit &u, int cost, bool cancelOnFail = false,
	                   bool ignoreKneelReserve = false, bool allowInterrupt = false);

	// --- Stepping (battleunitmission_stepping.cpp). ---
	bool getNextDestination(GameState &state, BattleUnit &u, Vec3<float> &dest);
	bool getNextFacing(GameState &state, BattleUnit &u, Vec2<int> &dest);
	bool getNextBodyState(GameState &state, BattleUnit &u, BodyState &dest);
	bool advanceBodyState(GameState &state, BattleUnit &u, BodyState target, BodyState &dest);
	MovementState getNextMovementState(GameState &state, BattleUnit &u);
	// Time units a throw at the target tile charges the unit from its facing and stance now (one
	// turn cost per eighth of a turn, each stance change on the way to throwing); 0 for a unit that
	// already faces the tile and stands; never below 0, held to the int range.
	static int throwTimeUnits(const BattleUnit &u, Vec3<int> target);
	// Whether the unit must wait for its turn (turn-based only); a waiting unit gets an AcquireTU.
	bool waitForTurn(GameState &state, BattleUnit &u);

	// --- Facing arithmetic (battleunitmission_facing.cpp). A facing that is not one of the eight
	// directions is mended to the nearest one (the first on a tie) with a Warning. ---
	// The eight directions in index order.
	static const std::array<Vec2<int>, 8> &facingDirections();
	// The index 0..7 of a facing, mended as above.
	static int facingIndex(Vec2<int> facing);
	// The direction of the list nearest to the horizontal difference, skipping directions not in a
	// non-empty allowed set, rotated by facingDelta; currentFacing when the difference is zero.
	static Vec2<int> getFacing(Vec3<float> from, Vec3<float> to, const std::set<Vec2<int>> &allowedFacings,
	                           Vec2<int> currentFacing, int facingDelta = 0);
	static Vec2<int> getFacing(const BattleUnit &u, Vec3<float> to, int facingDelta = 0);
	static Vec2<int> getFacing(const BattleUnit &u, Vec3<float> from, Vec3<float> to, int facingDelta = 0);
	// Index of a minus index of b, in 0..7.
	static int getFacingDelta(Vec2<int> a, Vec2<int> b);
	// One eighth of a turn from current towards target (the -1 way on a half turn).
	static Vec2<int> getFacingStep(Vec2<int> currentFacing, Vec2<int> targetFacing,
	                               const std::set<Vec2<int>> &allowedFacings, int facingDelta = 0);
	static Vec2<int> getFacingStep(const BattleUnit &u, Vec2<int> targetFacing, int facingDelta = 0);

	static constexpr std::string_view schemaName = "BattleUnitMission";
	template <typename M = BattleUnitMission> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &M::type),
		                  member("targetLocation", &M::targetLocation),
		                  member("facingDelta", &M::facingDelta),
		                  member("giveWayAttemptsRemaining", &M::giveWayAttemptsRemaining),
		                  member("demandGiveWay", &M::demandGiveWay),
		                  member("blockedByMovingUnit", &M::blockedByMovingUnit),
		                  member("costPaidUpFront", &M::costPaidUpFront),
		                  member("allowSkipNodes", &M::allowSkipNodes),
		                  member("targetFacing", &M::targetFacing),
		                  member("requireGoal", &M::requireGoal),
		                  member("freeTurn", &M::freeTurn),
		                  member("item", &M::item),
		                  member("velocityXY", &M::velocityXY),
		                  member("velocityZ", &M::velocityZ),
		                  member("timeToSnooze", &M::timeToSnooze),
		                  member("allowContinue", &M::allowContinue),
		                  member("targetBodyState", &M::targetBodyState),
		                  member("currentPlannedPath", &M::currentPlannedPath),
		                  member("allowRunningAway", &M::allowRunningAway),
		                  member("jumpTarget", &M::jumpTarget),
		                  member("jumped", &M::jumped),
		                  member("targetUnit", &M::targetUnit),
		                  member("brainsuckTicksAccumulated", &M::brainsuckTicksAccumulated),
		                  member("brainsuckSoundsPlayed", &M::brainsuckSoundsPlayed),
		                  member("cancelled", &M::cancelled)};
	}
};

template <> struct EnumTable<BattleUnitMission::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleUnitMission::Type";
	static constexpr std::array<std::pair<BattleUnitMission::Type, std::string_view>, 12> values{{
	    {BattleUnitMission::Type::GotoLocation, "GotoLocation"},
	    {BattleUnitMission::Type::Snooze, "Snooze"},
	    {BattleUnitMission::Type::RestartNextMission, "RestartNextMission"},
	    {BattleUnitMission::Type::AcquireTU, "AcquireTU"},
	    {BattleUnitMission::Type::ChangeBodyState, "ChangeBodyState"},
	    {BattleUnitMission::Type::ThrowItem, "ThrowItem"},
	    {BattleUnitMission::Type::DropItem, "DropItem"},
	    {BattleUnitMission::Type::Turn, "Turn"},
	    {BattleUnitMission::Type::ReachGoal, "ReachGoal"},
	    {BattleUnitMission::Type::Teleport, "Teleport"},
	    {BattleUnitMission::Type::Brainsuck, "Brainsuck"},
	    {BattleUnitMission::Type::Jump, "Jump"},
	}};
};

// A unit in a tactical battle: the agent it is, where it stands and moves, what it aims at, its
// wounds, morale and psi state, its missions and its AI. Held in the current battle's "units".
// Constructed with zero numbers, every flag false, empty references and containers, and the
// first value of each enum (aimed fire for the aiming mode).
class BattleUnit : public StateObject<BattleUnit>, public std::enable_shared_from_this<BattleUnit>
{
  public:
	enum class TargetingMode
	{
		NoTarget = 0,
		Unit = 1,
		TileCenter = 2,
		TileGround = 3
	};
	enum class BehaviorMode
	{
		Aggressive = 0,
		Normal = 1,
		Evasive = 2
	};
	enum class FirePermissionMode
	{
		AtWill = 0,
		CeaseFire = 1
	};

	// Lets go of every unit, agent and item this unit refers to, so that units pointing at each
	// other can be freed.
	void destroy() override;

	// Not saved: the unit's object on the battle's tile map and its shadow, set when the unit is
	// placed on the map (empty while it is off the map).
	sp<TileObject> tileObject;
	sp<TileObject> shadowObject;
	// Not saved: the movement states whose refusal for lack of pictures was reported (once each).
	std::set<MovementState> reportedMovementRefusals;

	// --- The tick (battleunit_update.cpp). ---
	// Advances the unit by ticks game ticks: equipment, mission, animations, movement, AI.
	void update(GameState &state, unsigned int ticks);
	// One movement step with the movement budget (read and written).
	void updateMovement(GameState &state, unsigned int &moveTicksRemaining, bool wasUsingLift);
	// Walking, running, crawling and flying towards goalPosition.
	void updateMovementNormal(GameState &state, unsigned int &moveTicksRemaining, bool wasUsingLift);
	// The unit has reached goalPosition: takes the next step of its mission or settles.
	void handleArrival(GameState &state);
	// A conscious unit asks its AI list for a decision.
	void updateAI(GameState &state, unsigned int ticks);
	// Settles a unit without a moving mission.
	void updateIdling(GameState &state);
	void updateAmbientSounds(GameState &state, unsigned int ticks);
	void updateDisplayedItem(GameState &state);
	// Once per 144 ticks: stun recovery (a downed unit no longer out cold gets up) and stamina while
	// standing still.
	void updateRegen(GameState &state, unsigned int ticks);
	// The movement budget factor: clamp((modified speed + 4) / 8, 5, 14).
	int getSpeedFactor() const;
	// The tick's steps: attacking, burning, the cloak clock, panics, the brainsucker hold, falling,
	// jumping and the support check, and the vision refreshes.
	void updateAttacking(GameState &state, unsigned int ticks);
	void updateFire(GameState &state, unsigned int ticks);
	void updateCloak(GameState &state, unsigned int ticks);
	void updateMorale(GameState &state, unsigned int ticks);
	void updateBrainsucker(GameState &state, unsigned int ticks);
	void updateMovementFalling(GameState &state, unsigned int &moveTicksRemaining);
	void updateMovementJumping(GameState &state, unsigned int &moveTicksRemaining);
	void checkInitialFalling(GameState &state);
	void refreshUnitVision(GameState &state);
	void refreshOthersVisionOfUnit(GameState &state);
	void stopAttacking();

	// --- States, modes and status (battleunit_states.cpp). ---
	void setBehaviorMode(BehaviorMode mode) { behavior_mode = mode; }
	void setFirePermissionMode(FirePermissionMode mode) { fire_permission_mode = mode; }
	void setWeaponAimingMode(WeaponAimingMode mode) { fire_aiming_mode = mode; }
	void setKneelingMode(KneelingMode mode) { kneeling_mode = mode; }
	// Takes a mode only the agent's body allows; otherwise the mode stays. Whether it was taken.
	bool setMovementMode(MovementMode mode);
	// Kneeling only for a body that may kneel (else None); whether it was allowed.
	bool setReserveKneelMode(KneelingMode mode);
	void setReserveShotMode(GameState &state, ReserveShotMode mode);
	// Instant body state change; a state the body does not allow logs and changes nothing.
	void setBodyState(GameState &state, BodyState bodyState);
	// Animated body state change (frames × 8 ticks); no frames at all makes it instant.
	void beginBodyStateChange(GameState &state, BodyState bodyState);
	void setHandState(HandState handState);
	void beginHandStateChange(HandState handState);
	// A state the agent does not allow, or one without animation, logs and changes nothing.
	void setMovementState(MovementState movementState);
	void setFacing(GameState &state, Vec2<int> newFacing);
	void resetGoal();
	// Moves the focus; focusUnit and focusedByUnits always mirror each other.
	void setFocus(GameState &state, StateRef<BattleUnit> unit);
	// Frame counts of the unit's animation pack (0 without a pack or an entry).
	int getBodyAnimationFrames(BodyState from, BodyState to, HandState hand, MovementState movement) const;
	int getHandAnimationFrames(HandState from, HandState to) const;
	int getFiringAnimationFrames() const;
	// Whether the pack has a standing animation for the body, hand and movement states.
	bool hasAnimation(BodyState body, HandState hand, MovementState movement) const;
	// TU cost of a body state change (8 to stand, kneel or lie, 0 otherwise).
	int getBodyStateChangeCost(BodyState from, BodyState to) const;
	// TU cost of one turn step.
	int getTurnCost() const { return 1; }
	bool isBodyStateAllowed(BodyState bodyState) const;
	bool isMovementStateAllowed(MovementState movementState) const;
	std::set<Vec2<int>> getAllowedFacings() const;
	bool isDead() const;
	// The AI kind that drives the unit: at Normal morale its agent type's (None without an agent
	// or type), else PanicFreeze, PanicRun or Berserk by the morale state.
	AIType getAIType() const;
	bool isConscious() const;
	bool isUnconscious() const;
	bool isFatallyWounded() const;
	bool isStatic() const;
	bool isMoving() const { return current_movement_state != MovementState::None; }
	bool isBusy() const;
	bool hasMovementQueued() const;
	bool hasThrowQueued() const;
	bool canFly() const;
	bool canMove() const;
	bool canProne(GameState &state, Vec3<int> pos, Vec2<int> facing) const;
	// The body type's height for a body state; 0 when missing (reported by validation).
	int getHeight(BodyState bodyState) const;
	// The unit's tile position (position truncated).
	Vec3<int> tilePosition() const;
	Tile *getTile() const;

	// --- Orders (battleunit_orders.cpp). ---
	// Cancels the current missions and queues this one; false when cancelling was refused or the
	// mission was cancelled at its start.
	bool addMission(GameState &state, up<BattleUnitMission> mission);
	// Forced: drops everything; else refuses during throws, jumps, brainsucking and drops.
	bool cancelMissions(GameState &state, bool forced = false);
	// A friend on the requester's path asks this unit to step aside; true when it will.
	bool requestGiveWay(GameState &state, const BattleUnit &requester, const std::list<Vec3<int>> &plannedPath,
	                    Vec3<int> pos);
	void retreat(GameState &state);
	void setOwner(GameState &state, StateRef<Organisation> newOwner);
	void die(GameState &state, bool violently = true);

	// --- Time units, turns, experience (battleunit_tu.cpp). ---
	bool canAffordTU(GameState &state, int cost, bool ignoreKneelReserve = false,
	                 bool ignoreShotReserve = false) const;
	bool spendTU(GameState &state, int cost, bool ignoreKneelReserve = false, bool ignoreShotReserve = false,
	             bool allowInterrupt = false);
	void refreshReserveCost(GameState &state);
	void beginTurn();
	void beginTurnReset(GameState &state, bool giveInterrupt);
	// The unit's effects at the start of its side's turn. Burning, corrosion, bleeding and stun
	// recovery run in the unit's own tick in both modes, so a turn's start adds nothing to them.
	void updatePeriodicEffects(GameState &state);
	void applyBattleExperience();

	// --- Position, queueing, squads (battleunit_position.cpp). ---
	void setPosition(GameState &state, Vec3<float> newPosition, bool updateVision = false);
	void spreadEnzymeSmoke(GameState &state);
	void refreshVisionAndInterrupts(GameState &state);
	void startFalling(GameState &state);
	// Sets the unit flying towards the target (tiles), `launchGoal` = target: launch pushes it off
	// sideways at half a tile per 36 ticks (nothing at horizontal distance 0), jumpTo along the
	// jump arc that comes down on the target (nothing when canJumpTo is false). Both end with
	// beginBodyStateChange(bodyState).
	void launch(GameState &state, Vec3<float> target, BodyState bodyState);
	void jumpTo(GameState &state, Vec3<float> target, BodyState bodyState);
	// Whether a jump arc leads from the unit's position to the target: another tile at most
	// JUMP_MOST_TILES across and JUMP_MOST_LEVELS up or down, with nothing solid in the way
	// before the target's tile. False for a unit off the map or a target off it.
	bool canJumpTo(Vec3<float> target) const;
	void startMoving(GameState &state);
	// Removes finished front missions, starting the next; true when one was removed.
	bool popFinishedMissions(GameState &state);
	void triggerBrainsuckerPods(GameState &state);
	void prepareHandWeapons(GameState &state);
	// Leaves the owner's forces; a unit in no squad, or whose slot holds another unit, does nothing.
	void removeFromSquad(Battle &battle);
	// Joins the owner's forces: the squad given, or the first with room for -1; false when full.
	bool assignToSquad(Battle &battle, int squad = -1);
	// Joins the stored squad at the stored position.
	void assignToSquadAtPosition(Battle &battle);
	bool addMissionAndStart(GameState &state, up<BattleUnitMission> mission, bool toBack = false);
	// Only the types that need no parameters are built; others log and answer false.
	bool addMission(GameState &state, BattleUnitMission::Type type);
	Vec3<float> getThrownItemLocation() const;
	// Whether the unit's body type (through its agent and the agent's type) is large; false when
	// a link of that chain does not resolve.
	bool isLarge() const;
	// The height of the unit's body type in the unit's current body state; 0 with an Error when
	// a link of the chain does not resolve or the body type holds no height for that state.
	int getCurrentHeight() const;

	UString id;
	StateRef<Agent> agent;
	StateRef<Organisation> owner;
	int squadNumber = 0;
	unsigned int squadPosition = 0;
	WeaponStatus weaponStatus = WeaponStatus::NotFiring;
	TargetingMode targetingMode = TargetingMode::NoTarget;
	Vec3<int> targetTile{0, 0, 0};
	unsigned int timesTargetMIA = 0;
	StateRef<BattleUnit> targetUnit;
	StateRef<BattleUnit> focusUnit;
	std::list<StateRef<BattleUnit>> focusedByUnits;
	unsigned int ticksUntillNextTargetCheck = 0;
	PsiStatus psiStatus = PsiStatus::NotEngaged;
	StateRef<BattleUnit> psiTarget;
	StateRef<AEquipmentType> psiItem;
	unsigned int ticksAccumulatedToNextPsiCheck = 0;
	std::map<UString, PsiStatus> psiAttackers;
	StateRef<BattleUnit> brainSucker;
	BattleUnitProgress experience;
	int combatRating = 0;
	std::map<BodyPart, int> fatalWounds;
	BodyPart healingBodyPart = BodyPart::Body;
	bool isHealing = false;
	unsigned int woundTicksAccumulated = 0;
	unsigned int regenTicksAccumulated = 0;
	int stunDamage = 0;
	unsigned int enzymeDebuffTicksAccumulated = 0;
	unsigned int fireDebuffTicksAccumulated = 0;
	int enzymeDebuffIntensity = 0;
	unsigned int fireDebuffTicksRemaining = 0;
	MoraleState moraleState = MoraleState::Normal;
	unsigned int moraleStateTicksRemaining = 0;
	unsigned int moraleTicksAccumulated = 0;
	int initialTU = 0;
	int reserveShotCost = 0;
	unsigned int cloakTicksAccumulated = 0;
	int ticksUntillNextCry = 0;
	BehaviorMode behavior_mode = BehaviorMode::Aggressive;
	WeaponAimingMode fire_aiming_mode = WeaponAimingMode::Aimed;
	FirePermissionMode fire_permission_mode = FirePermissionMode::AtWill;
	MovementMode movement_mode = MovementMode::Running;
	KneelingMode kneeling_mode = KneelingMode::None;
	ReserveShotMode reserve_shot_mode = ReserveShotMode::None;
	KneelingMode reserve_kneel_mode = KneelingMode::None;
	unsigned int body_animation_ticks_remaining = 0;
	unsigned int body_animation_ticks_total = 0;
	unsigned int body_animation_ticks_static = 0;
	BodyState current_body_state = BodyState::Standing;
	BodyState target_body_state = BodyState::Standing;
	unsigned int hand_animation_ticks_remaining = 0;
	unsigned int residual_aiming_ticks_remaining = 0;
	unsigned int firing_animation_ticks_remaining = 0;
	HandState current_hand_state = HandState::AtEase;
	HandState target_hand_state = HandState::AtEase;
	unsigned int movement_ticks_passed = 0;
	unsigned int movement_sounds_played = 0;
	MovementState current_movement_state = MovementState::None;
	unsigned int turning_animation_ticks_remaining = 0;
	std::list<up<BattleUnitMission>> missions;
	Vec3<float> position{0.0f, 0.0f, 0.0f};
	Vec3<float> goalPosition{0.0f, 0.0f, 0.0f};
	bool atGoal = false;
	bool usingLift = false;
	Vec2<int> facing{0, 0};
	Vec2<int> goalFacing{0, 0};
	unsigned int flyingSpeedModifier = 0;
	bool retreated = false;
	bool destroyed = false;
	bool falling = false;
	bool launched = false;
	Vec3<float> launchGoal{0.0f, 0.0f, 0.0f};
	bool bounced = false;
	unsigned int collisionIgnoredTicks = 0;
	Vec3<float> velocity{0.0f, 0.0f, 0.0f};
	unsigned int tilesMoved = 0;
	std::list<Vec2<int>> giveWayRequestData;
	StateRef<AEquipmentType> displayedItem;
	std::set<StateRef<BattleUnit>> visibleUnits;
	std::set<StateRef<BattleUnit>> visibleEnemies;
	UnitAIList aiList;

	static constexpr std::string_view schemaName = "BattleUnit";
	template <typename U = BattleUnit> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &U::id),
		                  member("agent", &U::agent),
		                  member("owner", &U::owner),
		                  member("squadNumber", &U::squadNumber),
		                  member("squadPosition", &U::squadPosition),
		                  member("weaponStatus", &U::weaponStatus),
		                  member("targetingMode", &U::targetingMode),
		                  member("targetTile", &U::targetTile),
		                  member("timesTargetMIA", &U::timesTargetMIA),
		                  member("targetUnit", &U::targetUnit),
		                  member("focusUnit", &U::focusUnit),
		                  member("focusedByUnits", &U::focusedByUnits),
		                  member("ticksUntillNextTargetCheck", &U::ticksUntillNextTargetCheck),
		                  member("psiStatus", &U::psiStatus),
		                  member("psiTarget", &U::psiTarget),
		                  member("psiItem", &U::psiItem),
		                  member("ticksAccumulatedToNextPsiCheck", &U::ticksAccumulatedToNextPsiCheck),
		                  member("psiAttackers", &U::psiAttackers),
		                  member("brainSucker", &U::brainSucker),
		                  member("experience", &U::experience),
		                  member("combatRating", &U::combatRating),
		                  member("fatalWounds", &U::fatalWounds),
		                  member("healingBodyPart", &U::healingBodyPart),
		                  member("isHealing", &U::isHealing),
		                  member("woundTicksAccumulated", &U::woundTicksAccumulated),
		                  member("regenTicksAccumulated", &U::regenTicksAccumulated),
		                  member("stunDamage", &U::stunDamage),
		                  member("enzymeDebuffTicksAccumulated", &U::enzymeDebuffTicksAccumulated),
		                  member("fireDebuffTicksAccumulated", &U::fireDebuffTicksAccumulated),
		                  member("enzymeDebuffIntensity", &U::enzymeDebuffIntensity),
		                  member("fireDebuffTicksRemaining", &U::fireDebuffTicksRemaining),
		                  member("moraleState", &U::moraleState),
		                  member("moraleStateTicksRemaining", &U::moraleStateTicksRemaining),
		                  member("moraleTicksAccumulated", &U::moraleTicksAccumulated),
		                  member("initialTU", &U::initialTU),
		                  member("reserveShotCost", &U::reserveShotCost),
		                  member("cloakTicksAccumulated", &U::cloakTicksAccumulated),
		                  member("ticksUntillNextCry", &U::ticksUntillNextCry),
		                  member("behavior_mode", &U::behavior_mode),
		                  member("fire_aiming_mode", &U::fire_aiming_mode),
		                  member("fire_permission_mode", &U::fire_permission_mode),
		                  member("movement_mode", &U::movement_mode),
		                  member("kneeling_mode", &U::kneeling_mode),
		                  member("reserve_shot_mode", &U::reserve_shot_mode),
		                  member("reserve_kneel_mode", &U::reserve_kneel_mode),
		                  member("body_animation_ticks_remaining", &U::body_animation_ticks_remaining),
		                  member("body_animation_ticks_total", &U::body_animation_ticks_total),
		                  member("body_animation_ticks_static", &U::body_animation_ticks_static),
		                  member("current_body_state", &U::current_body_state),
		                  member("target_body_state", &U::target_body_state),
		                  member("hand_animation_ticks_remaining", &U::hand_animation_ticks_remaining),
		                  member("residual_aiming_ticks_remaining", &U::residual_aiming_ticks_remaining),
		                  member("firing_animation_ticks_remaining", &U::firing_animation_ticks_remaining),
		                  member("current_hand_state", &U::current_hand_state),
		                  member("target_hand_state", &U::target_hand_state),
		                  member("movement_ticks_passed", &U::movement_ticks_passed),
		                  member("movement_sounds_played", &U::movement_sounds_played),
		                  member("current_movement_state", &U::current_movement_state),
		                  member("turning_animation_ticks_remaining", &U::turning_animation_ticks_remaining),
		                  member("missions", &U::missions),
		                  member("position", &U::position),
		                  member("goalPosition", &U::goalPosition),
		                  member("atGoal", &U::atGoal),
		                  member("usingLift", &U::usingLift),
		                  member("facing", &U::facing),
		                  member("goalFacing", &U::goalFacing),
		                  member("flyingSpeedModifier", &U::flyingSpeedModifier),
		                  member("retreated", &U::retreated),
		                  member("destroyed", &U::destroyed),
		                  member("falling", &U::falling),
		                  member("launched", &U::launched),
		                  member("launchGoal", &U::launchGoal),
		                  member("bounced", &U::bounced),
		                  member("collisionIgnoredTicks", &U::collisionIgnoredTicks),
		                  member("velocity", &U::velocity),
		                  member("tilesMoved", &U::tilesMoved),
		                  member("giveWayRequestData", &U::giveWayRequestData),
		                  member("displayedItem", &U::displayedItem),
		                  member("visibleUnits", &U::visibleUnits),
		                  member("visibleEnemies", &U::visibleEnemies),
		                  member("aiList", &U::aiList)};
	}
};

template <> struct EnumTable<BattleUnit::TargetingMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleUnit::TargetingMode";
	static constexpr std::array<std::pair<BattleUnit::TargetingMode, std::string_view>, 4> values{{
	    {BattleUnit::TargetingMode::NoTarget, "NoTarget"},
	    {BattleUnit::TargetingMode::Unit, "Unit"},
	    {BattleUnit::TargetingMode::TileCenter, "TileCenter"},
	    {BattleUnit::TargetingMode::TileGround, "TileGround"},
	}};
};

template <> struct EnumTable<BattleUnit::BehaviorMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleUnit::BehaviorMode";
	static constexpr std::array<std::pair<BattleUnit::BehaviorMode, std::string_view>, 3> values{{
	    {BattleUnit::BehaviorMode::Aggressive, "Aggressive"},
	    {BattleUnit::BehaviorMode::Normal, "Normal"},
	    {BattleUnit::BehaviorMode::Evasive, "Evasive"},
	}};
};

template <> struct EnumTable<BattleUnit::FirePermissionMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleUnit::FirePermissionMode";
	static constexpr std::array<std::pair<BattleUnit::FirePermissionMode, std::string_view>, 2> values{{
	    {BattleUnit::FirePermissionMode::AtWill, "AtWill"},
	    {BattleUnit::FirePermissionMode::CeaseFire, "CeaseFire"},
	}};
};

template <> struct StateObjectTraits<BattleUnit>
{
	static constexpr std::string_view prefix = "BATTLEUNIT_";
	static constexpr std::string_view typeName = "BattleUnit";
	static constexpr std::string_view lookupMessage = "No battle unit matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No battleUnit matching pointer {0:p}";
	// The current battle's "units"; null without a battle.
	static const StateRefMap<BattleUnit> *holder(const GameState &state);
};

} // namespace Vantorel
