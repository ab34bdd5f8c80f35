#pragma once
// Runs the registered Google Benchmark cases and then prints, for each pair of case names,
// how many times the first one's time per iteration is of the second one's.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::Bench
{

class RatioReporter : public benchmark::ConsoleReporter
{
  public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const auto &run : runs)
		{
			if (run.run_type == Run::RT_Iteration && !run.error_occurred)
				timePerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
		}
		ConsoleReporter::ReportRuns(runs);
	}

	std::map<std::string, double> timePerIteration;
};

inline int runWithRatios(int argc, char **argv,
                         const std::vector<std::pair<std::string, std::string>> &pairs)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	for (const auto &[ours, baseline] : pairs)
	{
		const auto a = reporter.timePerIteration.find(ours);
		const auto b = reporter.timePerIteration.find(baseline);
		if (a == reporter.timePerIteration.end() || b == reporter.timePerIteration.end() ||
		    b->second <= 0)
			continue;
		std::printf("%s / %s = %.2fx\n", ours.c_str(), baseline.c_str(), a->second / b->second);
	}
	benchmark::Shutdown();
	return 0;
}

} // namespace Vantorel::Bench
