#pragma once

#include "support/tempdir.h"
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Running the built programs end to end, as a user would from a shell.
namespace Vantorel::TestSupport
{

struct ProcessResult
{
	// The exit code, or -1 when the program did not exit normally (killed, or never started).
	int exitCode = -1;
	std::string standardOutput;
	std::string standardError;
	// Both streams, standard output first.
	std::string output;
	// From the start to the end of the program, in seconds, and its peak resident memory in KiB
	// (0 when it never started).
	double seconds = 0.0;
	long peakKiB = 0;
};

// The path of a program of this build (in the build's program directory).
std::filesystem::path builtProgram(const std::string &name);

// A program of the build (VANTOREL_BIN_DIR/name) started in workingDir with the environment of
// the test plus `environment` (which wins). Standard input is empty; both output streams go
// to files until it has ended, so a chatty program never blocks on a full pipe.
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
	std::chrono::steady_clock::time_point started;
	ProcessResult result;
};

// Runs a program of the build and waits for it to end (see RunningProgram).
ProcessResult runBuiltProgram(const std::string &name, const std::vector<std::string> &arguments,
                              const std::filesystem::path &workingDir,
                              const std::map<std::string, std::string> &environment = {});

} // namespace Vantorel::TestSupport
