#pragma once

// A brainsucker creature takes hold of the unit it lands on. Free functions over the units, so
// the unit's class stays as saved.
//
// A sucker takes hold when it is conscious and carries an item of the Brainsucker kind, and the
// unit under it is another conscious unit of a side hostile to the sucker's, carries no sucker
// yet, and can be hurt by "DAMAGETYPE_BRAINSUCKER" (its agent type's damage modifier lets
// damage through). The sucker then drops whatever it was doing (its missions cancelled, forced),
// stops falling and starts a Brainsuck mission on the victim, facing the victim's way.

namespace Vantorel
{

class BattleUnit;
class GameState;

// Whether "DAMAGETYPE_BRAINSUCKER" hurts the unit: its modifier table holds an entry above 0 for
// the damage modifier of the unit's agent type. A missing damage type, agent, type or entry is no
// (and logs nothing: the pods and the AI ask this for every unit, every tick).
bool isBrainsuckerPrey(const GameState &state, const BattleUnit &unit);

// Whether the sucker may take hold of the victim (the rule above).
bool canSuckBrain(GameState &state, const BattleUnit &sucker, const BattleUnit &victim);

// The landing step: takes hold when canSuckBrain allows; whether it did.
bool trySuckBrain(GameState &state, BattleUnit &sucker, BattleUnit &victim);

// The item step: the sucker leaps onto the conscious unit on the tile it faces (same level) and
// takes hold when canSuckBrain allows; whether it did. No unit there, or a sucker off the map,
// does nothing.
bool useBrainsucker(GameState &state, BattleUnit &sucker);

} // namespace Vantorel
