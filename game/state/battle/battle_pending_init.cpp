// Placeholders until the battle's initialisation lands.
#include "game/state/battle/battle.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{
// The void functions do nothing and leave the battle as it was, while the map check reports
// success without looking at the agents it is given.
void Battle::initBattle(GameState &, bool) {}
void Battle::initMap() {}
bool Battle::initialMapCheck(GameState &, std::list<StateRef<Agent>>) { return true; }
void Battle::initialMapPartLinkUp() {}
void Battle::initialMapPartRemoval(GameState &) {}
void Battle::initialUnitSpawn(GameState &) {}
} // namespace Vantorel
