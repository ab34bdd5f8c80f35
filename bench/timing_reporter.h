#pragma once

#include "framework/logger.h"
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vantorel
{

// The console reporter that also keeps each benchmark's real time per iteration, in
// seconds, so a program can print ratios between its benchmarks once they have run.
class TimingReporter : public benchmark::ConsoleReporter
{
  public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const auto &run : runs)
			if (run.iterations > 0)
				seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
		ConsoleReporter::ReportRuns(runs);
	}
	// 0 when the benchmark did not run.
	double secondsOf(const std::string &name) const
	{
		auto it = seconds.find(name);
		return it == seconds.end() ? 0 : it->second;
	}

  private:
	std::map<std::string, double> seconds;
};

// The main of a benchmark program: runs the benchmarks with the log silenced, then hands
// their times to `summary` for the closing figures.
inline int runBenchmarks(int argc, char **argv, const std::function<void(const TimingReporter &)> &summary)
{
	setLogFunction([](LogLevel, UString, const UString &) {});
	benchmark::Initialize(&argc, argv);
	TimingReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	summary(reporter);
	benchmark::Shutdown();
	return 0;
}

} // namespace Vantorel
