#pragma once

namespace Vantorel::TestSupport
{

// Keeps Mesa's software GL driver loaded until the process ends. The driver is unloaded when
// the last GL context goes, and the leak checker then cannot name the library its leftover
// allocations came from, so the suppressions for it do not apply. Call before the first window.
void keepGlDriverLoaded();

} // namespace Vantorel::TestSupport
