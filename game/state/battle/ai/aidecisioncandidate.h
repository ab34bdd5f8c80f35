#pragma once

#include "game/state/battle/ai/aidecision.h"
#include <cstdint>
#include <limits>

namespace Vantorel
{

// A decision the unit AI weighs: the decision, how much it wants it and how many ticks to wait
// before thinking again. Constructed as the empty candidate (see emptyAIDecisionCandidate).
struct AIDecisionCandidate
{
	AIDecision decision;
	float priority = std::numeric_limits<float>::lowest();
	uint32_t reThinkDelay = 0;
};

// The candidate every decision of the unit AI starts from: no decision, the lowest finite
// priority (so that any real candidate, even of priority 0, beats it) and no delay.
inline const AIDecisionCandidate &emptyAIDecisionCandidate()
{
	static const AIDecisionCandidate empty{};
	return empty;
}

} // namespace Vantorel
