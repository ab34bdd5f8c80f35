// The classic executables' identity check and table readers on the synthetic executables:
// our CRC-32 against zlib's crc32 (and Boost's table CRC) on the same bytes, reading every
// table of both executables, and string-table throughput.
#include "ratio_report.h"
#include "support/synthetic_cd.h"
#include "framework/logger.h"
#include "tools/extractors/common/cityp.h"
#include "tools/extractors/common/crc32.h"
#include "tools/extractors/common/strtab.h"
#include "tools/extractors/common/tacp.h"
#include <benchmark/benchmark.h>
#include <boost/crc.hpp>
#include <cstring>
#include <sstream>
#include <zlib.h>

using namespace Vantorel;

namespace
{

// Each executable is held twice with the same bytes: vectors for the checksums and the copy,
// strings for the input streams.
struct Executables
{
	std::vector<uint8_t> tactical;
	std::vector<uint8_t> city;
	std::string tacticalText;
	std::string cityText;
};

const Executables &executables()
{
	// Built on first use and then shared; the benchmarks ask for it before their loops, so the
	// building is not timed.
	static const Executables e = [] {
		Executables out;
		TestSupport::SyntheticCdManifest manifest;
		out.tactical = TestSupport::syntheticTacticalExecutable(true, manifest);
		out.city = TestSupport::syntheticCityExecutable(true, manifest);
		out.tacticalText.assign(out.tactical.begin(), out.tactical.end());
		out.cityText.assign(out.city.begin(), out.city.end());
		return out;
	}();
	return e;
}

// Replaces the log function for the rest of the process; nothing here puts the old one back.
void quiet() { setLogFunction([](LogLevel, UString, const UString &) {}); }

void BM_Crc32_Ours(benchmark::State &state)
{
	const auto &e = executables();
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(crc32Of(e.tactical));
		benchmark::DoNotOptimize(crc32Of(e.city));
	}
	// One iteration covers both executables, so the byte count per iteration is the sum of their
	// sizes.
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(e.tactical.size() + e.city.size()));
}

void BM_Crc32_Zlib(benchmark::State &state)
{
	const auto &e = executables();
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(crc32(0L, e.tactical.data(), static_cast<uInt>(e.tactical.size())));
		benchmark::DoNotOptimize(crc32(0L, e.city.data(), static_cast<uInt>(e.city.size())));
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(e.tactical.size() + e.city.size()));
}

void BM_Crc32_BoostTable(benchmark::State &state)
{
	const auto &e = executables();
	for (auto _ : state)
	{
		// A Boost CRC object accumulates over calls, so each buffer gets a fresh one.
		boost::crc_32_type a, b;
		a.process_bytes(e.tactical.data(), e.tactical.size());
		b.process_bytes(e.city.data(), e.city.size());
		benchmark::DoNotOptimize(a.checksum());
		benchmark::DoNotOptimize(b.checksum());
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(e.tactical.size() + e.city.size()));
}

// Both readers, identity check included, over in-memory streams of the executables.
void BM_ReadAllTables(benchmark::State &state)
{
	const auto &e = executables();
	quiet();
	for (auto _ : state)
	{
		// Reading moves a stream's position, so each iteration needs new streams. Their
		// construction copies the text and is timed along with the readers.
		std::istringstream c(e.cityText), t(e.tacticalText);
		CITYP city(c, "cityp.exe");
		TACP tactical(t, "tacp.exe");
		benchmark::DoNotOptimize(city.vehicle_data->size() + tactical.agent_equipment_data->size());
	}
}

// The baseline: copying the same bytes once (the least any reader has to do).
void BM_CopyBothExecutables(benchmark::State &state)
{
	const auto &e = executables();
	for (auto _ : state)
	{
		// The copies are made and freed within the iteration, so allocation is part of the
		// baseline.
		std::vector<uint8_t> a(e.tactical), b(e.city);
		benchmark::DoNotOptimize(a.data());
		benchmark::DoNotOptimize(b.data());
	}
}

// A 1 MB run of names, read byte by byte as the readers do.
const std::string &megabyteRun()
{
	static const std::string run = [] {
		std::string out;
		// Stops after the whole name that brings the size to 1,048,576 bytes or more, so the run
		// ends in a NUL and may be slightly longer. The one-character string is needed because
		// appending a plain literal holding just a NUL would add nothing.
		for (int i = 0; out.size() < (1u << 20); i++)
			out += "Research Topic " + std::to_string(i) + std::string(1, '\0');
		return out;
	}();
	return run;
}

void BM_StringTable(benchmark::State &state)
{
	const auto &run = megabyteRun();
	quiet();
	for (auto _ : state)
	{
		std::istringstream in(run);
		std::vector<UString> strings;
		// The second offset is that of the last byte, a NUL. The benchmark argument, 0 or 1,
		// becomes the flag.
		readStringRun(in, 0, static_cast<int32_t>(run.size() - 1), state.range(0) != 0, strings);
		benchmark::DoNotOptimize(strings.data());
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(run.size()));
}

// The baseline: splitting the same bytes at their NULs with memchr.
void BM_StringSplitMemchr(benchmark::State &state)
{
	const auto &run = megabyteRun();
	for (auto _ : state)
	{
		std::vector<std::string> strings;
		const char *p = run.data(), *end = run.data() + run.size();
		while (p < end)
		{
			// A tail without a NUL would be taken up to the end; megabyteRun() ends in one, so
			// that case does not arise here. Each string leaves out its NUL, and the search goes
			// on at the byte after it.
			const char *nul = static_cast<const char *>(std::memchr(p, 0, static_cast<size_t>(end - p)));
			if (!nul)
				nul = end;
			strings.emplace_back(p, nul);
			p = nul + 1;
		}
		benchmark::DoNotOptimize(strings.data());
	}
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(run.size()));
}

} // namespace

BENCHMARK(BM_Crc32_Ours);
BENCHMARK(BM_Crc32_Zlib);
BENCHMARK(BM_Crc32_BoostTable);
BENCHMARK(BM_ReadAllTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBothExecutables)->Unit(benchmark::kMillisecond);
// Registers BM_StringTable/0 and BM_StringTable/1; only the first has a pair in main().
BENCHMARK(BM_StringTable)->Arg(0)->Arg(1);
BENCHMARK(BM_StringSplitMemchr);

int main(int argc, char **argv)
{
	// The pairs use the registered names, argument suffix included, so renaming a benchmark
	// function means changing its name here too.
	return Vantorel::Bench::runWithRatios(argc, argv,
	                                      {{"BM_Crc32_Ours", "BM_Crc32_Zlib"},
	                                       {"BM_Crc32_BoostTable", "BM_Crc32_Zlib"},
	                                       {"BM_ReadAllTables", "BM_CopyBothExecutables"},
	                                       {"BM_StringTable/0", "BM_StringSplitMemchr"}});
}
