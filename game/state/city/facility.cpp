/*
 * Ties facility types to their map in the game state, and answers for fixed types and unresolved
 * references.
 */
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<FacilityType> *StateObjectTraits<FacilityType>::holder(const GameState &state)
{
	return &state.facility_types;
}

bool FacilityType::isVisible() const { return !fixed && dependency.satisfied(); }

int Facility::size() const { return type ? type->size : 1; }

} // namespace Vantorel
