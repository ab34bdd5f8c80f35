// Placeholders until the battle's update and turns land.
#include "game/state/battle/ai/aidecision.h"
#include "game/state/battle/battle.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{
// Nothing here advances a battle or its turns: the void functions return at once, and the others
// give an empty result. A unit asked for at a spawn point comes back as null, so the caller has to
// test it before use. The count of killed units is zero, and the AI list decides nothing. No
// function calls another or keeps state, so their order does not matter.
void Battle::update(GameState &, unsigned int) {}
void Battle::updateTurnBased(GameState &) {}
void Battle::beginTurn(GameState &) {}
void Battle::endTurn(GameState &) {}
void Battle::beginTurnRoutine(GameState &) {}
void Battle::endTurnRoutine(GameState &) {}
void Battle::giveInterruptChanceToUnits(GameState &, StateRef<BattleUnit>, int) {}
void Battle::giveInterruptChanceToUnit(GameState &, StateRef<BattleUnit>, StateRef<BattleUnit>, int) {}
void Battle::spawnReinforcements(GameState &) {}
sp<BattleUnit> Battle::placeUnitAtSpawn(GameState &, StateRef<Organisation>, StateRef<AgentType>, Vec3<float>,
                                        Vec2<int>, BodyState, BodyState)
{
	return nullptr;
}
void Battle::refreshLeadershipBonus(StateRef<Organisation>) {}
int Battle::killStrandedUnits(GameState &, StateRef<Organisation>, bool) { return 0; }
void Battle::checkMissionEnd(GameState &, bool, bool) {}
void Battle::removeScanner(GameState &, AEquipment &) {}
void TacticalAIList::init(GameState &) {}
void TacticalAIList::beginTurnRoutine(GameState &, StateRef<Organisation>) {}
std::list<std::pair<std::list<StateRef<BattleUnit>>, AIDecision>> TacticalAIList::think(GameState &) { return {}; }
} // namespace Vantorel
