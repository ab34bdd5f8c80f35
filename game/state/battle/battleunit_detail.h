#pragma once

// Steps that several of the battle unit's files share.

#include "game/state/battle/battleunit.h"

namespace Vantorel::BattleUnitDetail
{

// A unit in the air (falling, launched, jumping) moves in physics steps: each lowers its vertical
// velocity by this much (scaled units per 36 ticks), then moves it by the velocity / 36 / the
// battle map's battleVelocityScale().
constexpr float unitGravityPerStep = 1.0f / 6.0f;

// Whether the battle runs in real time (also without a battle).
bool realTime(const GameState &state);

// Removes the unit from what every other side, and each of their units, sees.
void leaveOthersSight(GameState &state, BattleUnit &u);
// Takes the unit's object and shadow off the tile map and lets go of them.
void takeOffMap(BattleUnit &u);

// The lifetime divisor of the smoke an enzyme-burnt unit leaves: 36 / intensity, at least 1
// (the stronger the enzyme, the longer the smoke lasts); 36 for an intensity of 0 or below.
int enzymeSmokeDivisor(int intensity);

} // namespace Vantorel::BattleUnitDetail
