/*
 * Turns damage and hazard rules into numbers and pictures for the game. Damage is scaled by a
 * percentage looked up per target modifier, with one variant that reports a missing entry and one
 * that stays silent. Hazards draw a random lifetime from doubled bounds, and getFrame measures a
 * non-fire hazard's age against the same doubled scale, so the two must change together.
 */
#include "game/state/shared/damage.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace Vantorel
{

const StateRefMap<DamageModifier> *StateObjectTraits<DamageModifier>::holder(const GameState &state)
{
	return &state.damage_modifiers;
}

const StateRefMap<DamageType> *StateObjectTraits<DamageType>::holder(const GameState &state)
{
	return &state.damage_types;
}

const StateRefMap<HazardType> *StateObjectTraits<HazardType>::holder(const GameState &state)
{
	return &state.hazard_types;
}

int DamageType::dealDamage(int damage, const StateRef<DamageModifier> &modifier) const
{
	if (const auto dealt = modifiedDamage(damage, modifier))
		return *dealt;
	LogError("Do not know how to deal damage type to modifier {0}!", modifier.id);
	return damage;
}

std::optional<int> DamageType::modifiedDamage(int damage, const StateRef<DamageModifier> &modifier) const
{
	auto it = modifiers.find(modifier);
	if (it == modifiers.end())
		return std::nullopt;
	// Multiplying in 64 bits before dividing keeps the precision and avoids overflow: 15 at 150
	// percent is 2250 / 100 = 22, and 2000000000 at 200 percent is then held at the int maximum.
	const int64_t scaled = static_cast<int64_t>(damage) * it->second / 100;
	return static_cast<int>(std::clamp<int64_t>(scaled, std::numeric_limits<int>::min(),
	                                            std::numeric_limits<int>::max()));
}

namespace
{

// Twice a lifetime bound, held at the largest unsigned value.
unsigned int doubledBound(unsigned int bound)
{
	const uint64_t doubled = static_cast<uint64_t>(bound) * 2;
	return static_cast<unsigned int>(std::min<uint64_t>(doubled, std::numeric_limits<unsigned int>::max()));
}

} // namespace

unsigned int HazardType::getLifetime(GameState &state) const
{
	// Inverted bounds from bad rules data are taken swapped: a hazard in a battle must live on.
	unsigned int low = minLifetime, high = maxLifetime;
	if (low > high)
	{
		LogError("Hazard type has a minimum lifetime {0} above its maximum {1} - taken the other way round",
		         minLifetime, maxLifetime);
		std::swap(low, high);
	}
	return randBoundsInclusive<uint32_t>(state.rng, doubledBound(low), doubledBound(high));
}

sp<Image> HazardType::getFrame(unsigned int age, int offset) const
{
	if (!doodadType)
	{
		LogError("Hazard type has no doodad type \"{0}\"", doodadType.id);
		return nullptr;
	}
	const auto &frames = doodadType->frames;
	if (frames.empty())
	{
		LogError("Doodad type \"{0}\" of a hazard has no frames", doodadType.id);
		return nullptr;
	}
	const int64_t count = static_cast<int64_t>(frames.size());
	int64_t index = 0;
	if (fire)
	{
		// The age is rounded to the nearest multiple of 5, then gives a lowest and a highest stage
		// from 0 to 11. Age 23 becomes 25, with stages 2 to 3: offset 1 shows stage 3, while
		// offset 2 would pass the highest and falls back to 2. With 24 frames, stage 3 is frame 6.
		// Very old fires stay at stage 11, so no age is refused.
		const int64_t a = (static_cast<int64_t>(age) + 2) / 5 * 5;
		const int64_t lower = std::clamp<int64_t>((a - 5) / 10, 0, 11);
		const int64_t upper = std::clamp<int64_t>((a + 10) / 10, 0, 11);
		const int64_t stage = upper < lower + offset ? lower : lower + offset;
		index = count * stage / 12;
	}
	else
	{
		// The larger bound, as getLifetime takes inverted bounds.
		const uint64_t lifetime = static_cast<uint64_t>(std::max(minLifetime, maxLifetime)) * 2;
		// This also catches a lifetime of 0, which every age reaches, before the division below.
		if (age >= lifetime)
		{
			LogError("Age must be lower than max lifetime");
			return nullptr;
		}
		// Spreads the frames over the lifetime: with 8 frames, lifetime 20, age 5 and offset 1 the
		// index is 1 + 40 / 20 = 3.
		index = offset + static_cast<int64_t>(static_cast<uint64_t>(age) * static_cast<uint64_t>(count) / lifetime);
	}
	// The offset can push the index past either end. The remainder keeps its sign, so -3 of 8
	// frames stays -3 and needs the count added to become 5.
	index %= count;
	if (index < 0)
		index += count;
	return frames[static_cast<size_t>(index)].image;
}

} // namespace Vantorel
