#include "game/ui/battle/battleprestart.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

BattlePreStart::BattlePreStart(std::shared_ptr<GameState> state) : state(std::move(state)) {}

BattlePreStart::~BattlePreStart() = default;

std::shared_future<void> enterBattle(std::shared_ptr<GameState>)
{
	std::promise<void> done;
	done.set_value();
	return done.get_future().share();
}

} // namespace Vantorel
