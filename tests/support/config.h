#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// Forgets every parsed and set option, then parses these command-line arguments as the
// program programName would. Unless the arguments name them, "--Config.Read=0" and
// "--Config.Save=0" are added, so no settings file is read or written. The preference
// directory is kept under the build tree, away from the user's own settings.
// beforeParse runs between the reset and the parse (to declare positional arguments).
// Returns what parseOptions returns (true: the program would stop).
bool parseTestOptions(const std::vector<std::string> &arguments = {},
                      const std::string &programName = "VantorelTest",
                      const std::function<void()> &beforeParse = {});

} // namespace Vantorel::TestSupport
