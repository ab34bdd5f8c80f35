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

// The stun a unit sheds at the start of each of its side's turns in a turn-based battle (in real
// time it sheds 1 a second). A stun leaves a unit at most the hit's power above its health, so
// at power 45 (46 to shed) 16 a turn has it up after three of its side's turns, and a gas that
// stuns by 1 to 3 a pulse up to 2 above health after one, even while the unit lies in it. The
// real-time rate over the 576 ticks a turn counts as elsewhere (4) would keep the first down for
// 12 turns: most of a battle.
constexpr int stunRecoveryPerTurn = 16;

// Lowers the unit's stun by `amount` (not below 0; nothing for an amount below 1) and lets an
// unconscious unit whose stun is now below its health get up.
void recoverFromStun(GameState &state, BattleUnit &u, int amount);

// Removes the unit from what every other side, and each of their units, sees.
void leaveOthersSight(GameState &state, BattleUnit &u);
// Takes the unit's object and shadow off the tile map and lets go of them.
void takeOffMap(BattleUnit &u);

// The lifetime divisor of the smoke an enzyme-burnt unit leaves: 36 / intensity, at least 1
// (the stronger the enzyme, the longer the smoke lasts); 36 for an intensity of 0 or below.
int enzymeSmokeDivisor(int intensity);

} // namespace Vantorel::BattleUnitDetail
