/*
 * Hands out two fixed body-state sets by reference, each built on its function's first call.
 */
#include "game/state/battle/battlestatictables.h"

namespace Vantorel
{

const std::set<BodyState> &stanceBodyStates()
{
	static const std::set<BodyState> states{BodyState::Standing, BodyState::Flying, BodyState::Kneeling,
	                                        BodyState::Prone};
	return states;
}

const std::set<BodyState> &downedBodyStates()
{
	// No stance state belongs here: the two sets stay disjoint.
	static const std::set<BodyState> states{BodyState::Downed};
	return states;
}

} // namespace Vantorel
