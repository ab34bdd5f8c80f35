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

// The "--Key=value" arguments of base with those of overrides in place of the ones of the same
// key (the option parser takes each option once), overrides that are new appended.
std::vector<std::string> overrideOptions(std::vector<std::string> base, const std::vector<std::string> &overrides);

} // namespace Vantorel::TestSupport
