#pragma once

// Fatal wounds over time and the medikit's treatment of them. Free functions over a unit, so the
// unit's class stays as saved.
//
// The rules:
// - Real time: while any body part has an open fatal wound, or a treatment runs, the unit's wound
//   clock (woundTicksAccumulated) counts its ticks; every woundStepTicks (four seconds) one wound
//   step is taken, and the clock rests at 0 once no wound is open and no treatment runs. One
//   update of more ticks than a step counts as one step's ticks (no update loops on a huge count).
// - Bleeding: at each wound step every open wound loses the agent one point of health, except the
//   wounds of the part under treatment (a treated wound stops bleeding at once). Health lost to
//   bleeding kills the unit at 0 (no killer, not violent) and knocks it out when its stun reaches
//   the health left, as other damage does; it raises no injury notice (one per step would drown
//   the player's messages).
// - Healing: a treatment (isHealing, healingBodyPart, begun by a medikit in real time) closes one
//   wound of its part at each wound step and gives the agent back healthPerWoundClosed health,
//   never above the maximum, the same as one turn-based use of the medikit; it ends when the part
//   has no wound left, or at once when the unit is dead.
// - Turn-based: a medikit closes its wound at once (useMedikit), so no treatment runs; at the
//   start of the side's turn each open wound costs one point of health (one wound step of
//   bleeding without the clock).

namespace Vantorel
{

class BattleUnit;
class GameState;

namespace BattleUnitWounds
{
// Ticks of one wound step in real time.
constexpr unsigned int woundStepTicks = 576;
// Health one closed wound gives back.
constexpr int healthPerWoundClosed = 5;
} // namespace BattleUnitWounds

// The real-time wound clock of the tick: bleeding and treatment steps as above. A unit without an
// agent, or a dead one, only has its treatment ended and its clock reset.
void updateWounds(GameState &state, BattleUnit &u, unsigned int ticks);

// One step of bleeding and of the running treatment (the clock's step; also the turn start's
// bleeding, where no treatment runs).
void woundStep(GameState &state, BattleUnit &u);

} // namespace Vantorel
