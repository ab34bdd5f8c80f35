#pragma once
// Runs the registered Google Benchmark cases and then prints, for each pair of case names,
// how many times the first one's time per iteration is of the second one's (with repetitions,
// of the medians).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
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
			if (run.error_occurred)
				continue;
			// With --benchmark_repetitions the median of the repetitions (reported after them)
			// stands for the case.
			if (run.run_type == Run::RT_Iteration ||
			    (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
			{
				const std::string name = run.run_type == Run::RT_Iteration ? run.benchmark_name() : run.run_name.str();
				timePerIteration[name] = run.GetAdjustedRealTime();
				cpuPerIteration[name] = run.GetAdjustedCPUTime();
			}
		}
		ConsoleReporter::ReportRuns(runs);
	}

	// Per case: wall time and the timing thread's CPU time per iteration, in the case's unit.
	std::map<std::string, double> timePerIteration;
	std::map<std::string, double> cpuPerIteration;
};

// `summary`, when given, runs after the ratios with the figures of every case that ran.
inline int runWithRatios(int argc, char **argv,
                         const std::vector<std::pair<std::string, std::string>> &pairs,
                         const std::function<void(const RatioReporter &)> &summary = {})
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
	if (summary)
		summary(reporter);
	benchmark::Shutdown();
	return 0;
}

} // namespace Vantorel::Bench
