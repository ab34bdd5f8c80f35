#include "game/ui/battle/battlebriefing.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

BattleBriefing::BattleBriefing(std::shared_ptr<GameState> state, StateRef<Organisation>, UString, bool, bool,
                               std::shared_future<void> loadingTask)
    : state(std::move(state)), loadingTask(std::move(loadingTask))
{
}

BattleBriefing::~BattleBriefing() = default;

} // namespace Vantorel
