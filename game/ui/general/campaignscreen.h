#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <future>
#include <memory>

namespace Vantorel
{

class Form;
class GameState;

// The screen a campaign is played on: the battle screen while the state holds a battle in
// progress, else the city screen; a state with no current city map (no view is made over a
// half-filled state) gives the main menu with the box saying the game could not be loaded.
std::shared_ptr<Stage> makeCampaignScreen(std::shared_ptr<GameState> state);

// The screen after a load task: the campaign's screen when the task completed and the load
// answered true; otherwise (an exception, which is logged, or a failed load) the main menu
// with a box saying the game could not be loaded. A half-loaded state is never opened.
std::shared_ptr<Stage> openLoadedGame(std::shared_ptr<GameState> state, std::shared_future<void> task, bool loaded,
                                      const UString &path);

// A stage that, on its first update, replaces itself by `under` and pushes `over` on top of
// it: for a factory that must leave two screens where it stood.
std::shared_ptr<Stage> stageWithNoticeOver(std::shared_ptr<Stage> under, std::shared_ptr<Stage> over);

} // namespace Vantorel
