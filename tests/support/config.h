#pragma once

#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// Forgets every parsed and set option, then parses these command-line arguments as the
// program programName would. Unless the arguments name them, "--Config.Read=0" and
// "--Config.Save=0" are added, so no settings file is read or written. The preference
// directory is kept under the build tree, away from the user's own settings.
// Returns what parseOptions returns (true: the program would stop).
bool parseTestOptions(const std::vector<std::string> &arguments = {},
                      const std::string &programName = "VantorelTest");

} // namespace Vantorel::TestSupport
