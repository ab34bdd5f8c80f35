// Arbitrary bytes as the configuration file. Whatever the store accepts must be written back
// by save() as a file that is accepted again and gives every option the same value.
#include "framework/configfile.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include "support/tempdir.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace Vantorel;

namespace
{

// Every option's value as the start-up dump logs it.
std::string dumpedValues()
{
	std::string text;
	const auto previous = getLogFunction();
	setLogFunction([&text](LogLevel, UString, const UString &message) { text += message + "\n"; });
	Options::dumpOptions();
	setLogFunction(previous);
	return text;
}

bool parseFile(const std::filesystem::path &path)
{
	return TestSupport::parseTestOptions({"--Config.Read=1", "--Config.File=" + path.string()});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static TestSupport::TempDir dir;
	static const bool quiet = []
	{
		TestSupport::silenceOutput();
		return true;
	}();
	(void)quiet;

	const auto path = dir / "settings.conf";
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	if (parseFile(path))
		return 0;
	const std::string before = dumpedValues();
	if (!config().save())
	{
		std::fprintf(stderr, "an accepted configuration could not be saved\n");
		std::abort();
	}
	if (parseFile(path))
	{
		std::fprintf(stderr, "the saved configuration is refused when read again\n");
		std::abort();
	}
	if (dumpedValues() != before)
	{
		std::fprintf(stderr, "the saved configuration reads back different values\n");
		std::abort();
	}
	return 0;
}
