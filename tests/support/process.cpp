#include "support/process.h"
#include "support/tempdir.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace Vantorel::TestSupport
{

std::filesystem::path builtProgram(const std::string &name)
{
	return std::filesystem::path(VANTOREL_BIN_DIR) / name;
}

ProgramRun runProgram(const std::filesystem::path &program, const std::vector<std::string> &arguments,
                      const std::filesystem::path &workingDirectory,
                      const std::map<std::string, std::string> &environment)
{
	ProgramRun run;
	// The streams go to files rather than pipes, so a chatty program can never block on a
	// full pipe while the other stream is read.
	TempDir capture;
	const auto outPath = capture / "stdout", errPath = capture / "stderr";

	std::vector<std::string> argumentTexts{program.string()};
	argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
	std::vector<char *> argv;
	for (auto &text : argumentTexts)
		argv.push_back(text.data());
	argv.push_back(nullptr);

	std::map<std::string, std::string> variables;
	for (char **entry = environ; entry && *entry; entry++)
	{
		const char *equals = std::strchr(*entry, '=');
		if (equals)
			variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
	}
	for (auto &[name, value] : environment)
		variables[name] = value;
	std::vector<std::string> environmentTexts;
	for (auto &[name, value] : variables)
		environmentTexts.push_back(name + "=" + value);
	std::vector<char *> envp;
	for (auto &text : environmentTexts)
		envp.push_back(text.data());
	envp.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
	pid_t pid = 0;
	const int spawnError = posix_spawn(&pid, argumentTexts[0].c_str(), &actions, nullptr, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&actions);
	if (spawnError != 0)
	{
		run.standardError = std::string("cannot start program: ") + std::strerror(spawnError);
		return run;
	}
	int status = 0;
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			return run;
	if (WIFEXITED(status))
		run.exitCode = WEXITSTATUS(status);
	run.standardOutput = readFileText(outPath);
	run.standardError = readFileText(errPath);
	return run;
}

} // namespace Vantorel::TestSupport
