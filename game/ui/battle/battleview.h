#pragma once

#include "game/ui/tileview/battletileview.h"
#include <memory>

namespace Vantorel
{

class GameState;

// The tactical battle screen: the battle map, its control panel and overlays; it drives the
// battle while it is on top of the stage stack. The game state must hold a current battle.
// (A first form: the panel, input, orders and per-frame update are still to come.)
class BattleView : public BattleTileView
{
  public:
	explicit BattleView(std::shared_ptr<GameState> state);
	~BattleView() override;

  protected:
	std::shared_ptr<GameState> state;
};

} // namespace Vantorel
