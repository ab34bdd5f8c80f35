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
class BattleUnit;
class Organisation;

// What a unit learned in this battle. Constructed with zero counters.
class BattleUnitProgress
{
  public:
	int accuracyHits = 0;
	int reactionHits = 0;
	int staminaSpent = 0;
	int killScore = 0;

	static constexpr std::string_view schemaName = "BattleUnitProgress";
	static constexpr auto serializedMembers()
	{
		using P = BattleUnitProgress;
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

	static constexpr std::string_view schemaName = "BattleUnitMission";
	static constexpr auto serializedMembers()
	{
		using M = BattleUnitMission;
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
	static constexpr auto serializedMembers()
	{
		using U = BattleUnit;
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
