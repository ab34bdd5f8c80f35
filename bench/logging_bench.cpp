// Info records per second through the file logger, against the floor of one fwrite and one
// fflush of the same formatted line per record; and an Error record's backtrace written.
#include "framework/backtrace.h"
#include "framework/logger.h"
#include "framework/logger_file.h"
#include "ratio_report.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <cstdio>
#include <memory>
#include <sstream>

using namespace Vantorel;

namespace
{

TestSupport::TempDir &benchDir()
{
	static TestSupport::TempDir dir;
	return dir;
}

void fileLoggerInfo(benchmark::State &state)
{
	static const bool installed = []
	{
		TestSupport::parseTestOptions();
		enableFileLogger((benchDir() / "log.txt").c_str());
		return true;
	}();
	(void)installed;
	int i = 0;
	for (auto _ : state)
	{
		LogInfo("frame {0} took {1} ms for {2} objects", i, 16.5f, i * 3);
		i++;
	}
	state.SetItemsProcessed(state.iterations());
}

void fwriteAndFlush(benchmark::State &state)
{
	std::unique_ptr<FILE, int (*)(FILE *)> file(
	    std::fopen((benchDir() / "baseline.txt").c_str(), "wb"), &std::fclose);
	if (!file)
	{
		state.SkipWithError("cannot open the baseline file");
		return;
	}
	int i = 0;
	for (auto _ : state)
	{
		const UString text = format("frame {0} took {1} ms for {2} objects", i, 16.5f, i * 3);
		const UString line =
		    format("{0} {1}: {2}\n", "I", "void fileLoggerInfo(benchmark::State&)", text);
		std::fwrite(line.data(), 1, line.size(), file.get());
		std::fflush(file.get());
		i++;
	}
	state.SetItemsProcessed(state.iterations());
}

// An Error record's backtrace as the file logger writes it, from the same place each time (as
// a missing reference resolved on every row of a list logs): ours names each frame once; the
// baseline is an Info record through the file logger.
void errorBacktrace(benchmark::State &state)
{
	for (auto _ : state)
	{
		std::ostringstream trace;
		trace << *getBacktrace() << "\n";
		benchmark::DoNotOptimize(trace.str());
	}
	state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(fileLoggerInfo);
BENCHMARK(errorBacktrace);
BENCHMARK(fwriteAndFlush);

int main(int argc, char **argv)
{
	return Bench::runWithRatios(argc, argv, {{"fileLoggerInfo", "fwriteAndFlush"}, {"errorBacktrace", "fileLoggerInfo"}});
}
