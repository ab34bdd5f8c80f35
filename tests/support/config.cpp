/*
 * Turns a list of option strings into a fresh parse of the process-wide configuration, and merges
 * two such lists by key. Options from an earlier parse do not carry over, because the reset comes
 * first.
 */
#include "support/config.h"
#include "framework/configfile.h"
#include <cstdlib>
#include <filesystem>

namespace Vantorel::TestSupport
{

bool parseTestOptions(const std::vector<std::string> &arguments, const std::string &programName,
                      const std::function<void()> &beforeParse)
{
	const auto home = std::filesystem::path(VANTOREL_BIN_DIR) / ".." / "test-home";
	std::filesystem::create_directories(home);
	setenv("XDG_DATA_HOME", home.c_str(), 1);

	std::vector<std::string> all = {programName};
	// Matches by prefix, so an argument "--Config.Read=1" keeps the default "--Config.Read=0" from
	// being added.
	auto names = [&](const std::string &key)
	{
		for (auto &argument : arguments)
			if (argument.rfind("--" + key, 0) == 0)
				return true;
		return false;
	};
	if (!names("Config.Read"))
		all.push_back("--Config.Read=0");
	if (!names("Config.Save"))
		all.push_back("--Config.Save=0");
	all.insert(all.end(), arguments.begin(), arguments.end());

	// These pointers lead into the strings of all, which must not change until the parse has
	// returned.
	std::vector<const char *> argv;
	for (auto &argument : all)
		argv.push_back(argument.c_str());
	resetConfigForTesting();
	if (beforeParse)
		beforeParse();
	return config().parseOptions(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::string> overrideOptions(std::vector<std::string> base, const std::vector<std::string> &overrides)
{
	for (const auto &option : overrides)
	{
		// The key keeps its '=', so "--A.B=1" replaces "--A.B=0" but leaves "--A.BC=0" alone.
		const auto key = option.substr(0, option.find('=') + 1);
		std::erase_if(base, [&](const std::string &argument) { return argument.rfind(key, 0) == 0; });
		base.push_back(option);
	}
	return base;
}

} // namespace Vantorel::TestSupport
