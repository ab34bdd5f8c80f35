#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include <future>
#include <memory>

namespace Vantorel
{

class GameState;
class Organisation;

// The screen shown while a battle is being built: the mission's picture and text, then the
// choice of real time or turns once the battle is ready.
// (A first form: the screen itself is still to come.)
class BattleBriefing : public Stage
{
  public:
	// `location` is the building's id (isBuilding) or the attacked vehicle's; `loadingTask` is
	// the battle-building task.
	BattleBriefing(std::shared_ptr<GameState> state, StateRef<Organisation> targetOrganisation, UString location,
	               bool isBuilding, bool isRaid, std::shared_future<void> loadingTask);
	~BattleBriefing() override;

  private:
	std::shared_ptr<GameState> state;
	std::shared_future<void> loadingTask;
};

} // namespace Vantorel
