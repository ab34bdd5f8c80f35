#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

struct ProcessResult
{
	// The exit code, or -1 when the program did not exit normally (killed, or never started).
	int exitCode = -1;
	// Standard output and standard error together, in the order written.
	std::string output;
};

// Runs a program of the build (VANTOREL_BIN_DIR/name) with the arguments in workingDir, with
// the environment of the test plus `environment`, and waits for it to end.
ProcessResult runBuiltProgram(const std::string &name, const std::vector<std::string> &arguments,
                              const std::filesystem::path &workingDir,
                              const std::map<std::string, std::string> &environment = {});

} // namespace Vantorel::TestSupport
