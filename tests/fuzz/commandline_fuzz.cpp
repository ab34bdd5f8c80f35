// Arbitrary command lines (arguments separated by NUL bytes): parsing either stops the
// program or leaves every option readable with a value of its own type.
#include "framework/configfile.h"
#include "framework/options.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <string>
#include <vector>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = []
	{
		TestSupport::silenceOutput();
		return true;
	}();
	(void)quiet;

	std::vector<std::string> arguments(1);
	for (size_t i = 0; i < size && arguments.size() <= 64; i++)
	{
		if (data[i] == 0)
			arguments.emplace_back();
		else
			arguments.back() += static_cast<char>(data[i]);
	}
	// The settings file is never read here: the configuration-file target covers it. Long
	// options may be shortened to a prefix, so any "Config." form is taken out.
	for (auto &argument : arguments)
	{
		const size_t name = argument.find_first_not_of('-');
		if (name != std::string::npos && argument.compare(name, 7, "Config.") == 0)
			argument = "--Config.Read=0";
	}
	if (TestSupport::parseTestOptions(arguments))
		return 0;
	// Throws, and so fails the target, if any option were left without a value.
	Options::dumpOptions();
	return 0;
}
