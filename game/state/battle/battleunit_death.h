#pragma once

// Death and collapse of battle units. Free functions over a unit, so the unit's class stays as
// saved.

#include "game/state/stateobject.h"

namespace Vantorel
{

class BattleUnit;
class GameState;

// The unit dies, killed by the attacker (empty, or one that does not resolve: no killer): kill
// credit, score, relations and morale of both sides, the death sound and notices; a violent death
// sets off a carried popper (one explosion per popper, the unit is blown apart and off the map);
// otherwise the unit collapses (dropDown). A unit already destroyed or retreated does nothing.
void killUnit(GameState &state, BattleUnit &u, StateRef<BattleUnit> attacker, bool violent);

// The unit drops where it stands, dead or unconscious: it stops attacking (and its psionic
// attackers other than stunners let go), stops moving, takes a starting body state that the
// animation pack can fall from, cancels its missions, drops its items (armour last) and leaves
// the other sides' sight.
void dropDown(GameState &state, BattleUnit &u);

// The morale a side's unit loses when an agent of its side of this rank dies: q × rank factor /
// 500 with q = (110 − bravery) / (100 + leadership bonus), integers; 0 for a non-positive divisor.
int moraleLossOnDeath(int rank, int bravery, int leadershipBonus);

} // namespace Vantorel
