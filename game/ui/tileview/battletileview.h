#pragma once

#include "framework/vec.h"
#include "game/ui/tileview/tileview.h"

namespace Vantorel
{

class GameState;
class Battle;

// The tile view of a battle map: its images, cycling palettes, view level and layer mode, the
// path and attack-cost previews and the hidden screen. The battle screen builds on it.
// (A first form: the battle view's images and drawing are still to come.)
class BattleTileView : public TileView
{
  public:
	// Centres on `screenCenter`; the battle is the game state's current battle (none: an empty
	// view that draws nothing).
	BattleTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
	               Vec3<float> screenCenter, GameState &gameState);
	~BattleTileView() override;

	void render() override;

  protected:
	GameState &gameState;
	Battle *battle = nullptr;
};

} // namespace Vantorel
