#pragma once

#include "framework/stage.h"
#include <memory>

namespace Vantorel
{

class GameState;

// The results of the battle just finished: its end message, the score and the promotions;
// OK goes back to the city.
// (A first form: the screen itself is still to come.)
class BattleDebriefing : public Stage
{
  public:
	explicit BattleDebriefing(std::shared_ptr<GameState> state);
	~BattleDebriefing() override;

  private:
	std::shared_ptr<GameState> state;
};

} // namespace Vantorel
