#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/enumtable.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

namespace Vantorel
{

class AEquipment;
class BattleUnit;

// An attack the battle AI decided on. Constructed as a weapon attack on a tile with nothing
// chosen, zero numbers and both flags false.
class AIAction
{
  public:
	enum class Type
	{
		AttackWeaponTile = 0,
		AttackWeaponUnit = 1,
		AttackGrenade = 2,
		AttackPsiPanic = 3,
		AttackPsiStun = 4,
		AttackPsiMC = 5,
		AttackBrainsucker = 6,
		AttackSuicide = 7
	};

	Type type = Type::AttackWeaponTile;
	StateRef<BattleUnit> targetUnit;
	sp<AEquipment> item;
	WeaponStatus weaponStatus = WeaponStatus::NotFiring;
	int psiEnergySnapshot = 0;
	bool preventOutOfTurnReThink = false;
	bool executed = false;

	static constexpr std::string_view schemaName = "AIAction";
	template <typename A = AIAction> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &A::type),
		                  member("targetUnit", &A::targetUnit),
		                  member("item", &A::item),
		                  member("weaponStatus", &A::weaponStatus),
		                  member("psiEnergySnapshot", &A::psiEnergySnapshot),
		                  member("preventOutOfTurnReThink", &A::preventOutOfTurnReThink),
		                  member("executed", &A::executed)};
	}
};

template <> struct EnumTable<AIAction::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::AIAction::Type";
	static constexpr std::array<std::pair<AIAction::Type, std::string_view>, 8> values{{
	    {AIAction::Type::AttackWeaponTile, "AttackWeaponTile"},
	    {AIAction::Type::AttackWeaponUnit, "AttackWeaponUnit"},
	    {AIAction::Type::AttackGrenade, "AttackGrenade"},
	    {AIAction::Type::AttackPsiPanic, "AttackPsiPanic"},
	    {AIAction::Type::AttackPsiStun, "AttackPsiStun"},
	    {AIAction::Type::AttackPsiMC, "AttackPsiMC"},
	    {AIAction::Type::AttackBrainsucker, "AttackBrainsucker"},
	    {AIAction::Type::AttackSuicide, "AttackSuicide"},
	}};
};

// A move the battle AI decided on. Constructed as a stop at the origin, running, not kneeling,
// both flags false.
class AIMovement
{
  public:
	enum class Type
	{
		Stop = 0,
		Turn = 1,
		ChangeStance = 2,
		Patrol = 3,
		Advance = 4,
		Pursue = 5,
		GetInRange = 6,
		TakeCover = 7,
		Retreat = 8
	};

	Type type = Type::Stop;
	Vec3<int> targetLocation{0, 0, 0};
	MovementMode movementMode = MovementMode::Running;
	KneelingMode kneelingMode = KneelingMode::None;
	bool executed = false;
	bool subordinate = false;

	static constexpr std::string_view schemaName = "AIMovement";
	template <typename M = AIMovement> static constexpr auto serializedMembers()
	{
		return std::tuple{member("type", &M::type),
		                  member("targetLocation", &M::targetLocation),
		                  member("movementMode", &M::movementMode),
		                  member("kneelingMode", &M::kneelingMode),
		                  member("executed", &M::executed),
		                  member("subordinate", &M::subordinate)};
	}
};

// "Turn" is named too, so that a saved turning unit reads back.
template <> struct EnumTable<AIMovement::Type>
{
	static constexpr std::string_view typeName = "enum Vantorel::AIMovement::Type";
	static constexpr std::array<std::pair<AIMovement::Type, std::string_view>, 9> values{{
	    {AIMovement::Type::Stop, "Stop"},
	    {AIMovement::Type::Turn, "Turn"},
	    {AIMovement::Type::ChangeStance, "ChangeStance"},
	    {AIMovement::Type::Patrol, "Patrol"},
	    {AIMovement::Type::Advance, "Advance"},
	    {AIMovement::Type::Pursue, "Pursue"},
	    {AIMovement::Type::GetInRange, "GetInRange"},
	    {AIMovement::Type::TakeCover, "TakeCover"},
	    {AIMovement::Type::Retreat, "Retreat"},
	}};
};

// What the AI last decided: an action, a movement, either or both absent.
class AIDecision
{
  public:
	sp<AIAction> action;
	sp<AIMovement> movement;

	// Whether the decision holds neither an action nor a movement.
	bool isEmpty() const { return !action && !movement; }
	// "Action: [..] Movement: [..]" with each part's type, "NULL" for a missing part.
	UString getName() const;

	static constexpr std::string_view schemaName = "AIDecision";
	template <typename A = AIDecision> static constexpr auto serializedMembers()
	{
		return std::tuple{member("action", &A::action), member("movement", &A::movement)};
	}
};

} // namespace Vantorel
