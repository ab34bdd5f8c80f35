#pragma once

// What a battle unit sees: its cone, its rays to other units, the line-of-sight blocks of the map
// its side sees, and the HostileSpotted notices. Free functions over a unit, so the unit's class
// stays as saved.

#include "framework/vec.h"

namespace Vantorel
{

class BattleUnit;
class GameState;

// How far a unit sees (tiles, horizontally) and how long after losing sight of a hostile its
// side is told again that it was spotted.
struct VisionLimits
{
	static constexpr int range = 20;
	static constexpr unsigned int spottedAgainTicks = 576;
	// Above this many unseen blocks, one refresh casts the fixed fan of rays instead.
	static constexpr int mostBlocksTested = 44;
};

// Whether the tile lies in the unit's 90° cone within 20 tiles (a body with exactly one movement
// state sees all around). A tile beside the unit across its facing is outside the cone.
bool isWithinVision(const BattleUnit &u, Vec3<int> position);

// Whether the unit sees the target: a conscious target of another owner, in the cone, with a
// clear line-of-sight ray from the unit's eyes to it. Units off the map see and are seen by none.
bool canSeeUnit(GameState &state, const BattleUnit &u, const BattleUnit &target);

// Recomputes what the unit sees: everything (target empty; blind sees nothing), or only whether
// it sees the target (the rest kept). New sightings feed the side's sets and the player's
// HostileSpotted notice; units no longer seen leave the side's sets (in turn-based battles only
// outside the player's turn) unless another unit of the side still sees them. An unconscious unit
// sees nothing.
void refreshUnitVision(GameState &state, BattleUnit &u, bool blind, const BattleUnit *target);

// Marks the line-of-sight blocks the unit's side now sees: a ray per unseen block while there are
// at most 44, else a fan of 45 rays 20 tiles long. Every tile of a newly seen block becomes
// visible to the side. Returns the rays cast.
int refreshVisibleBlocks(GameState &state, BattleUnit &u);

} // namespace Vantorel
