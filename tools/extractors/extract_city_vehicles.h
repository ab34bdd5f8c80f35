#pragma once

#include "tools/extractors/common/records.h"
#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace Vantorel
{

class AgentType;
class CITYP;
class GameState;
class VehicleType;
template <typename T> class StateRef;

// The slot records a vehicle equipment layout holds; a larger slot count is clamped to it.
inline constexpr int maxEquipmentLayoutSlots = 45;

// Sets the crew's entry for each of the thirteen alien types whose count in the record is not
// zero (replacing one already there); zero counts and other entries are left alone. Any
// record is valid.
void extract_crew(GameState &state, const CrewData &record, std::map<StateRef<AgentType>, int> &crew);

// Appends the layout's slots and the initial equipment placed in them to the type's lists.
// A slot count above 45 logs an Error and reads 45 slots; bad slot kinds or alignments log an
// Error and keep the cell's default; initial-equipment bytes 0 and 255 add nothing, and an item
// absent from the state's vehicle equipment is left out with a Warning.
void extract_equipment_layout(GameState &state, const std::shared_ptr<VehicleType> &type, const CITYP &city,
                              VehicleEquipmentLayout layout,
                              const std::array<uint8_t, maxEquipmentLayoutSlots> &initialEquipment);

} // namespace Vantorel
