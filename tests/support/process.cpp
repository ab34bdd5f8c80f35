/*
 * Starts a program with posix_spawn, its output streams redirected to files in a temporary
 * directory, and reaps it with wait4 to collect exit code, time and memory. The constructor sets
 * either pid or, when the start fails, a finished result that wait() hands back. Once the waited
 * flag is set, wait() returns the stored result and signal() does nothing, so a reaped process id
 * is not used again.
 */
#include "support/process.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace Vantorel::TestSupport
{

std::filesystem::path builtProgram(const std::string &name)
{
	return std::filesystem::path(VANTOREL_BIN_DIR) / name;
}

RunningProgram::RunningProgram(const std::string &name, const std::vector<std::string> &arguments,
                               const std::filesystem::path &workingDir,
                               const std::map<std::string, std::string> &environment)
{
	const std::string program = builtProgram(name).string();
	const auto outPath = outputDir / "stdout", errPath = outputDir / "stderr";

	std::vector<std::string> argumentTexts{program};
	argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
	// The pointers lead into the strings of argumentTexts, so that vector must be complete before
	// they are taken: a later push_back could move the texts. The same holds for envp below.
	std::vector<char *> argv;
	for (auto &text : argumentTexts)
		argv.push_back(text.data());
	argv.push_back(nullptr);

	std::map<std::string, std::string> variables;
	for (char **entry = environ; entry && *entry; entry++)
	{
		// Splitting at the first equals sign keeps later ones in the value: "A=b=c" gives key A
		// and value b=c. Going through a map makes an override replace the inherited entry instead
		// of adding a second one.
		const char *equals = std::strchr(*entry, '=');
		if (equals)
			variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
	}
	for (auto &[key, value] : environment)
		variables[key] = value;
	std::vector<std::string> environmentTexts;
	for (auto &[key, value] : variables)
		environmentTexts.push_back(key + "=" + value);
	std::vector<char *> envp;
	for (auto &text : environmentTexts)
		envp.push_back(text.data());
	envp.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	// The actions run in the child in the order added, so the output files are opened before its
	// directory changes, and the test's own directory stays as it is.
	posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
	pid_t child = 0;
	started = std::chrono::steady_clock::now();
	const int spawnError = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&actions);
	if (spawnError != 0)
	{
		result.standardError = std::string("cannot start program: ") + std::strerror(spawnError);
		result.output = result.standardError;
		waited = true;
		return;
	}
	pid = child;
}

RunningProgram::~RunningProgram() { wait(); }

void RunningProgram::signal(int number)
{
	if (pid > 0 && !waited)
		kill(pid, number);
}

ProcessResult RunningProgram::wait()
{
	if (waited || pid <= 0)
		return result;
	waited = true;
	int status = 0;
	rusage usage{};
	// A signal handled by the test can interrupt the wait, which is then tried again. Other errors
	// leave the exit code at -1.
	while (wait4(pid, &status, 0, &usage) < 0)
	{
		if (errno != EINTR)
			return result;
	}
	result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
	result.peakKiB = usage.ru_maxrss;
	// After death by a signal the exit code stays -1, but the output written until then is still
	// read.
	if (WIFEXITED(status))
		result.exitCode = WEXITSTATUS(status);
	result.standardOutput = readFileText(outputDir / "stdout");
	result.standardError = readFileText(outputDir / "stderr");
	result.output = result.standardOutput + result.standardError;
	return result;
}

ProcessResult runBuiltProgram(const std::string &name, const std::vector<std::string> &arguments,
                              const std::filesystem::path &workingDir,
                              const std::map<std::string, std::string> &environment)
{
	return RunningProgram(name, arguments, workingDir, environment).wait();
}

} // namespace Vantorel::TestSupport
