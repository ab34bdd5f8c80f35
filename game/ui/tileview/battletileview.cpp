#include "game/ui/tileview/battletileview.h"
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

BattleTileView::BattleTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize,
                               TileViewMode initialMode, Vec3<float> screenCenter, GameState &gameState)
    : TileView(map, isoTileSize, stratTileSize, initialMode), gameState(gameState),
      battle(gameState.current_battle.get())
{
	setScreenCenterTile(screenCenter);
}

BattleTileView::~BattleTileView() = default;

void BattleTileView::render() {}

} // namespace Vantorel
