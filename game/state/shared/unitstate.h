/*
 * Gives five enumerations of unit and weapon state and, for each, a table that pairs its values
 * with their names as text. Each table is a specialisation of EnumTable, so generic code can reach
 * the names through the enum's type alone. The tables are constexpr and view string literals, so
 * reading them allocates nothing and depends on no start-up order. A new enumerator needs a row in
 * its table and a larger array size.
 */
#pragma once

#include "game/state/enumtable.h"
#include <array>
#include <string_view>
#include <utility>

namespace Vantorel
{

// The parts of a body that armour covers and image packs draw.
enum class BodyPart
{
	Body = 0,
	Legs = 1,
	Helmet = 2,
	LeftArm = 3,
	RightArm = 4
};

// The specialisation has to follow its enum and come before anything instantiates EnumTable for
// it, or the program is ill-formed.
template <> struct EnumTable<BodyPart>
{
	static constexpr std::string_view typeName = "enum Vantorel::BodyPart";
	// The size is written by hand: a row too many does not compile, while a row too few leaves a
	// last pair of value 0 and an empty name.
	static constexpr std::array<std::pair<BodyPart, std::string_view>, 5> values{{
	    {BodyPart::Body, "Body"},
	    {BodyPart::Legs, "Legs"},
	    {BodyPart::Helmet, "Helmet"},
	    {BodyPart::LeftArm, "LeftArm"},
	    {BodyPart::RightArm, "RightArm"},
	}};
};

// The posture of a body.
enum class BodyState
{
	Standing = 0,
	Flying = 1,
	Kneeling = 2,
	Prone = 3,
	Jumping = 4,
	Throwing = 5,
	Downed = 6,
	Dead = 7
};

template <> struct EnumTable<BodyState>
{
	static constexpr std::string_view typeName = "enum Vantorel::BodyState";
	static constexpr std::array<std::pair<BodyState, std::string_view>, 8> values{{
	    {BodyState::Standing, "Standing"},
	    {BodyState::Flying, "Flying"},
	    {BodyState::Kneeling, "Kneeling"},
	    {BodyState::Prone, "Prone"},
	    {BodyState::Jumping, "Jumping"},
	    {BodyState::Throwing, "Throwing"},
	    {BodyState::Downed, "Downed"},
	    {BodyState::Dead, "Dead"},
	}};
};

// How a body moves.
enum class MovementState
{
	None = 0,
	Normal = 1,
	Running = 2,
	Strafing = 3,
	Reverse = 4,
	Brainsuck = 5
};

template <> struct EnumTable<MovementState>
{
	static constexpr std::string_view typeName = "enum Vantorel::MovementState";
	static constexpr std::array<std::pair<MovementState, std::string_view>, 6> values{{
	    {MovementState::None, "None"},
	    {MovementState::Normal, "Normal"},
	    {MovementState::Running, "Running"},
	    {MovementState::Strafing, "Strafing"},
	    {MovementState::Reverse, "Reverse"},
	    {MovementState::Brainsuck, "Brainsuck"},
	}};
};

// The kind of battle AI that drives a unit of an agent type.
enum class AIType
{
	None = 0,
	Civilian = 1,
	Loner = 2,
	Group = 3,
	PanicFreeze = 4,
	PanicRun = 5,
	Berserk = 6
};

template <> struct EnumTable<AIType>
{
	static constexpr std::string_view typeName = "enum Vantorel::AIType";
	static constexpr std::array<std::pair<AIType, std::string_view>, 7> values{{
	    {AIType::None, "None"},
	    {AIType::Civilian, "Civilian"},
	    {AIType::Loner, "Loner"},
	    {AIType::Group, "Group"},
	    {AIType::PanicFreeze, "PanicFreeze"},
	    {AIType::PanicRun, "PanicRun"},
	    {AIType::Berserk, "Berserk"},
	}};
};

// How a weapon is aimed; bit values (there is no 0 and no 3).
enum class WeaponAimingMode
{
	Aimed = 1,
	Snap = 2,
	Auto = 4
};

// Here a row's position is not its value: Auto is at index 2 but has the value 4, so a row is
// found by its first member, not by index.
template <> struct EnumTable<WeaponAimingMode>
{
	static constexpr std::string_view typeName = "enum Vantorel::WeaponAimingMode";
	static constexpr std::array<std::pair<WeaponAimingMode, std::string_view>, 3> values{{
	    {WeaponAimingMode::Aimed, "Aimed"},
	    {WeaponAimingMode::Snap, "Snap"},
	    {WeaponAimingMode::Auto, "Auto"},
	}};
};

} // namespace Vantorel
