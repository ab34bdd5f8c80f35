#include "game/ui/battle/battleview.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"

namespace Vantorel
{

BattleView::BattleView(std::shared_ptr<GameState> gameState)
    : BattleTileView(*gameState->current_battle->map, {48, 24, 40}, {8, 8}, TileViewMode::Isometric,
                     gameState->current_battle->battleViewScreenCenter, *gameState),
      state(std::move(gameState))
{
}

BattleView::~BattleView() = default;

} // namespace Vantorel
