// Placeholders until the battle's hand-back lands.
#include "game/state/battle/battle.h"

namespace Vantorel
{
void Battle::finishBattle(GameState &) {}
void Battle::exitBattle(GameState &) {}
} // namespace Vantorel
