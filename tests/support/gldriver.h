#pragma once

namespace Vantorel::TestSupport
{

// Keeps Mesa's software GL driver, and the D-Bus and udev libraries SDL opens, loaded until
// the process ends. They are unloaded when the last GL context goes or SDL quits, and the leak
// checker then cannot name the library leftover allocations came from, so the suppressions
// for them do not apply. Call before the first window.
void keepGlDriverLoaded();

} // namespace Vantorel::TestSupport
