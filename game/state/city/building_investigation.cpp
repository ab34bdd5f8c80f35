/*
 * Counts down a building's pending investigators and queues the investigation on the call that
 * brings the count to exactly 0, so two pending investigators give one event, on the second call.
 */
#include "framework/logger.h"
#include "game/state/city/building.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

void Building::decreasePendingInvestigatorCount(GameState &state)
{
	pendingInvestigatorCount--;
	if (pendingInvestigatorCount == 0)
	{
		state.queueEvent(std::make_unique<GameBuildingEvent>(GameEventType::CommenceInvestigation,
		                                                     StateRef<Building>(&state, shared_from_this())));
	}
	else if (pendingInvestigatorCount < 0)
	{
		LogError("Building investigate count < 0?");
		pendingInvestigatorCount = 0;
	}
}

} // namespace Vantorel
