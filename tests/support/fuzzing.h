#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// The main of a fuzz target's seed writer: writes each (file name, bytes) pair into the
// directory named by the one argument. Returns the process exit code (0 on success).
int writeSeedCorpus(int argc, char **argv,
                    const std::vector<std::pair<std::string, std::string>> &seeds);

// Sends std::cout, std::cerr and the log to nowhere for the rest of the process, so a fuzz
// target's inputs that print help texts or errors do not flood the fuzzer's output.
void silenceOutput();

} // namespace Vantorel::TestSupport
