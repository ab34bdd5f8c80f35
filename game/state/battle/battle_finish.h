#pragma once

// The pure rules of a battle's hand-back to the city (battle_finish.cpp), apart so that they can
// be read and tested on their own.
#include "game/state/shared/agent.h"

namespace Vantorel
{

class BattleUnit;

// The building and base a skirmish sets up for its battle (removed again when it is left).
inline constexpr const char *skirmishBuildingId = "BUILDING_SKIRMISH";
inline constexpr const char *skirmishBaseId = "BASE_SKIRMISH";

// The service points (Agent::victoryPoints) from which an agent may hold each rank, Rookie first.
inline constexpr unsigned int rankThresholds[] = {0, 20, 60, 120, 200, 320, 480};

// The rank an agent of the rank reaches at the end of a battle with the service points: one rank
// higher when the points reach the next rank's threshold, else the same; Commander stays.
// A rank outside Rookie … Commander is kept as it is.
Rank promotedRank(Rank current, unsigned int victoryPoints);

// What becomes of one of the player's units when the battle is left.
enum class PlayerUnitFate
{
	// Goes home (wounded or not).
	Survivor,
	// Died in the battle.
	Dead,
	// Downed on a field the player did not hold: lost with the battle.
	LeftBehind
};

// A dead unit is Dead; a unit that neither retreated nor stands conscious on a field the player
// lost is LeftBehind; every other unit (retreated, standing, or downed on a field the player
// won) survives.
PlayerUnitFate playerUnitFate(const BattleUnit &unit, bool playerWon);

} // namespace Vantorel
