#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Running the built programs end to end, as a user would from a shell.
namespace Vantorel::TestSupport
{

class ProgramRun
{
  public:
	// The exit code; -1 when the program could not be started or did not exit normally.
	int exitCode = -1;
	std::string standardOutput;
	std::string standardError;
};

// The path of a program of this build (in the build's program directory).
std::filesystem::path builtProgram(const std::string &name);

// Runs the program with these arguments (argv[0] is the program's path) in the working
// directory, with the current environment plus `environment` (which wins), and waits for
// it. Standard input is empty; both output streams are collected whole.
ProgramRun runProgram(const std::filesystem::path &program, const std::vector<std::string> &arguments,
                      const std::filesystem::path &workingDirectory,
                      const std::map<std::string, std::string> &environment = {});

} // namespace Vantorel::TestSupport
