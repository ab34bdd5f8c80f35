#pragma once

#include "framework/stage.h"
#include <future>
#include <memory>

namespace Vantorel
{

class GameState;

// The screen before a battle starts: the squads arranged by dragging, the equipment screen a
// click away, OK enters the battle.
// (A first form: the screen itself is still to come.)
class BattlePreStart : public Stage
{
  public:
	explicit BattlePreStart(std::shared_ptr<GameState> state);
	~BattlePreStart() override;

  private:
	std::shared_ptr<GameState> state;
};

// Queues the current battle's entering on the thread pool; the loading screen waits for it.
std::shared_future<void> enterBattle(std::shared_ptr<GameState> state);

} // namespace Vantorel
