// Placeholders until the battle's lifecycle lands.
#include "game/state/battle/battle.h"

namespace Vantorel
{
// Each function ignores its arguments and changes nothing in the battle. The void ones return at
// once, and the others give a neutral result: a null unit, a zero bonus, a zero total and an empty
// text. A caller of addUnit has to test the pointer before using it.
void Battle::beginBattle(GameState &, bool, StateRef<Organisation>, std::list<StateRef<Agent>> &,
                         const std::map<StateRef<AgentType>, int> *, const int *, const int *, StateRef<Vehicle>,
                         StateRef<Building>)
{
}
void Battle::beginBattle(GameState &, bool, StateRef<Organisation>, std::list<StateRef<Agent>> &,
                         const std::map<StateRef<AgentType>, int> *, StateRef<Vehicle>, StateRef<Vehicle>)
{
}
void Battle::enterBattle(GameState &) {}
void Battle::abortMission(GameState &) {}
void Battle::loadResources(GameState &) {}
void Battle::unloadResources(GameState &) {}
sp<BattleUnit> Battle::addUnit(GameState &, StateRef<Agent>) { return nullptr; }
int BattleResultScore::getLeadershipBonus() const { return 0; }
int BattleResultScore::getTotal() const { return 0; }
UString BattleResultScore::getText() const { return {}; }
} // namespace Vantorel
