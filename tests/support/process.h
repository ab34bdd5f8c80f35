#pragma once

#include "support/tempdir.h"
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

// A program of the build (VANTOREL_BIN_DIR/name) started in workingDir with the environment of
// the test plus `environment`; its output goes to a file until it has ended.
class RunningProgram
{
  public:
	RunningProgram(const std::string &name, const std::vector<std::string> &arguments,
	               const std::filesystem::path &workingDir, const std::map<std::string, std::string> &environment = {});
	// Waits for the end unless wait() was called already.
	~RunningProgram();
	RunningProgram(const RunningProgram &) = delete;
	RunningProgram &operator=(const RunningProgram &) = delete;

	// Sends a signal (the program must still be running).
	void signal(int number);
	// Waits for the end and returns the exit code and output.
	ProcessResult wait();

  private:
	TempDir outputDir;
	int pid = -1;
	bool waited = false;
	ProcessResult result;
};

// Runs a program of the build (VANTOREL_BIN_DIR/name) with the arguments in workingDir, with
// the environment of the test plus `environment`, and waits for it to end.
ProcessResult runBuiltProgram(const std::string &name, const std::vector<std::string> &arguments,
                              const std::filesystem::path &workingDir,
                              const std::map<std::string, std::string> &environment = {});

} // namespace Vantorel::TestSupport
