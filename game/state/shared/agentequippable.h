#pragma once

#include "framework/vec.h"
#include <memory>

namespace Vantorel
{

class Agent;
class AEquipment;

// The agent's item at the origin of the layout slot holding the grid position; null when the
// position is in no slot (a press beside the grid takes nothing) or the agent has no layout.
std::shared_ptr<AEquipment> itemInSlotAt(const Agent &agent, Vec2<int> gridPosition);

} // namespace Vantorel
