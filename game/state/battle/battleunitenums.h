#pragma once

// The enums of a battle unit's firing, psi, morale, movement and hand state, shared by the unit,
// its missions and the battle AI.

#include "game/state/enumtable.h"
#include <array>
#include <string_view>
#include <utility>

namespace Vantorel
{

// Which hands a unit is firing with.
enum class WeaponStatus
{
	NotFiring = 0,
	FiringLeftHand = 1,
	FiringRightHand = 2,
	FiringBothHands = 3
};

template <> struct EnumTable<WeaponStatus>
{
	static constexpr std::string_view typeName = "enum Vantorel::WeaponStatus";
	static constexpr std::array<std::pair<WeaponStatus, std::string_view>, 4> values{{
	    {WeaponStatus::NotFiring, "NotFiring"},
	    {WeaponStatus::FiringLeftHand, "FiringLeftHand"},
	    {WeaponStatus::FiringRightHand, "FiringRightHand"},
	    {WeaponStatus::FiringBothHands, "FiringBothHands"},
	}};
};

// The psi attack a unit is engaged in.
enum class PsiStatus
{
	NotEngaged = 0,
	Control = 1,
	Panic = 2,
	Stun = 3,
	Probe = 4
};

template <> struct EnumTable<PsiStatus>
{
	static constexpr std::string_view typeName = "enum Vantorel::PsiStatus";
	static constexpr std::array<std::pair<PsiStatus, std::string_view>, 5> values{{
	    {PsiStatus::NotEngaged, "NotEngaged"},
	    {PsiStatus::Control, "Control"},
	    {PsiStatus::Panic, "Panic"},
	    {PsiStatus::Stun, "Stun"},
	    {PsiStatus::Probe, "Probe"},
	}};
};

// A unit's morale.
enum class MoraleState
{
	Normal = 0,
	PanicFreeze = 1,
	PanicRun = 2,
	Berserk = 3
};

template <> struct EnumTable<MoraleState>
{
	static constexpr std::string_view typeName = "enum Vantorel::MoraleState";
	static constexpr std::array<std::pair<MoraleState, std::string_view>, 4> values{{
	    {MoraleState::Normal, "Normal"},
	    {MoraleState::PanicFreeze, "PanicFreeze"},
	    {MoraleState::PanicRun, "PanicRun"},
	    {MoraleState::Berserk, "Berserk"},
	}};
};

// How fast a unit moves.
enum class MovementMode
{
	Running = 0,
	Walking = 1,
	Prone = 2
};

template <> struct EnumTable<MovementMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::MovementMode";
	static constexpr std::array<std::pair<MovementMode, std::string_view>, 3> values{{
	    {MovementMode::Prone, "Prone"},
	    {MovementMode::Walking, "Walking"},
	    {MovementMode::Running, "Running"},
	}};
};

// Whether a unit kneels.
enum class KneelingMode
{
	None = 0,
	Kneeling = 1
};

template <> struct EnumTable<KneelingMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::KneelingMode";
	static constexpr std::array<std::pair<KneelingMode, std::string_view>, 2> values{{
	    {KneelingMode::None, "None"},
	    {KneelingMode::Kneeling, "Kneeling"},
	}};
};

// The shot a unit keeps time units for; the bit values of WeaponAimingMode, plus none.
enum class ReserveShotMode
{
	None = 0,
	Aimed = 1,
	Snap = 2,
	Auto = 4
};

template <> struct EnumTable<ReserveShotMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::ReserveShotMode";
	static constexpr std::array<std::pair<ReserveShotMode, std::string_view>, 4> values{{
	    {ReserveShotMode::Aimed, "Aimed"},
	    {ReserveShotMode::Snap, "Snap"},
	    {ReserveShotMode::Auto, "Auto"},
	    {ReserveShotMode::None, "None"},
	}};
};

// What a unit's hands are doing.
enum class HandState
{
	AtEase = 0,
	Aiming = 1,
	Firing = 2
};

template <> struct EnumTable<HandState>
{
	static constexpr std::string_view typeName = "enum Vantorel::HandState";
	static constexpr std::array<std::pair<HandState, std::string_view>, 3> values{{
	    {HandState::AtEase, "AtEase"},
	    {HandState::Aiming, "Aiming"},
	    {HandState::Firing, "Firing"},
	}};
};

// The size and movement class of a unit; also the key of the battle's per-type path tables.
enum class BattleUnitType
{
	SmallWalker = 0,
	SmallFlyer = 1,
	LargeWalker = 2,
	LargeFlyer = 3
};

template <> struct EnumTable<BattleUnitType>
{
	static constexpr std::string_view typeName = "enum Vantorel::BattleUnitType";
	static constexpr std::array<std::pair<BattleUnitType, std::string_view>, 4> values{{
	    {BattleUnitType::SmallWalker, "SmallWalker"},
	    {BattleUnitType::SmallFlyer, "SmallFlyer"},
	    {BattleUnitType::LargeWalker, "LargeWalker"},
	    {BattleUnitType::LargeFlyer, "LargeFlyer"},
	}};
};

} // namespace Vantorel
