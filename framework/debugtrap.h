#pragma once

namespace Vantorel
{

// Stops an attached debugger; does nothing when no debugger is attached.
void debugTrap();

} // namespace Vantorel
