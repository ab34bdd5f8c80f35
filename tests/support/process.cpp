#include "support/process.h"
#include "support/tempdir.h"
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Vantorel::TestSupport
{

RunningProgram::RunningProgram(const std::string &name, const std::vector<std::string> &arguments,
                               const std::filesystem::path &workingDir,
                               const std::map<std::string, std::string> &environment)
{
	const std::string program = (std::filesystem::path(VANTOREL_BIN_DIR) / name).string();
	const std::string outputPath = (outputDir / "output.txt").string();

	// Everything the child needs is prepared before the fork.
	std::vector<std::string> argumentStore = {program};
	argumentStore.insert(argumentStore.end(), arguments.begin(), arguments.end());
	std::vector<char *> argv;
	for (auto &argument : argumentStore)
		argv.push_back(argument.data());
	argv.push_back(nullptr);

	std::map<std::string, std::string> merged;
	for (char **entry = environ; *entry; entry++)
	{
		std::string text = *entry;
		const auto equals = text.find('=');
		if (equals != std::string::npos)
			merged[text.substr(0, equals)] = text.substr(equals + 1);
	}
	for (auto &[key, value] : environment)
		merged[key] = value;
	std::vector<std::string> environmentStore;
	for (auto &[key, value] : merged)
		environmentStore.push_back(key + "=" + value);
	std::vector<char *> envp;
	for (auto &entry : environmentStore)
		envp.push_back(entry.data());
	envp.push_back(nullptr);
	const std::string directory = workingDir.string();

	pid = fork();
	if (pid == 0)
	{
		const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		if (out < 0 || chdir(directory.c_str()) != 0)
			_exit(127);
		dup2(out, STDOUT_FILENO);
		dup2(out, STDERR_FILENO);
		close(out);
		execve(program.c_str(), argv.data(), envp.data());
		_exit(127);
	}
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
	while (waitpid(pid, &status, 0) < 0)
	{
		if (errno != EINTR)
			return result;
	}
	if (WIFEXITED(status))
		result.exitCode = WEXITSTATUS(status);
	result.output = readFileText(outputDir / "output.txt");
	return result;
}

ProcessResult runBuiltProgram(const std::string &name, const std::vector<std::string> &arguments,
                              const std::filesystem::path &workingDir,
                              const std::map<std::string, std::string> &environment)
{
	return RunningProgram(name, arguments, workingDir, environment).wait();
}

} // namespace Vantorel::TestSupport
