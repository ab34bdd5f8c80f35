#pragma once

#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// The main of a seed program: writes each seed as one file into the corpus directory
// given as the only argument. Returns the exit code.
int writeSeedCorpus(int argc, char **argv, const std::vector<std::string> &seeds);

} // namespace Vantorel::TestSupport
