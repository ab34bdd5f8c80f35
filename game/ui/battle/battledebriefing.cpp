#include "game/ui/battle/battledebriefing.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

BattleDebriefing::BattleDebriefing(std::shared_ptr<GameState> state) : state(std::move(state)) {}

BattleDebriefing::~BattleDebriefing() = default;

} // namespace Vantorel
