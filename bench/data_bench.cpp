// The resource manager's cache hits against a plain map of the same keys, and drawing a
// screen's worth of cached labels with a bitmap font. Prints the figures and the ratios.
#include "framework/data_internal.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "support/resource_tree.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Vantorel;

namespace
{

constexpr int Labels = 200;
constexpr int LabelLength = 30;

struct Setup
{
	TestSupport::ResourceTrees trees;
	std::unique_ptr<DataImpl> data;
	std::vector<UString> keys;
	std::vector<UString> otherCaseKeys;
	std::vector<std::shared_ptr<Image>> held;
	std::unordered_map<std::string, std::weak_ptr<Image>> plainMap;
	std::unordered_map<std::string, std::weak_ptr<Image>> upperCasedMap;
	std::shared_ptr<BitmapFont> font;
	std::vector<UString> labels;
	std::vector<std::shared_ptr<PaletteImage>> heldLabels;

	Setup()
	{
		data = std::make_unique<DataImpl>(trees.paths(), DataRegistry::standard(), DataCacheSizes());
		const UString pack = "PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:";
		const UString raw = "RAW:ordaxis3/citydata/minibase.dat:4:4:";
		std::vector<UString> glyphImages;
		for (size_t i = 0; i < trees.cd.packPictures.size(); i++)
			glyphImages.push_back(pack + std::to_string(i));
		for (size_t i = 0; i < trees.cd.rawSetPictures.size(); i++)
			glyphImages.push_back(raw + std::to_string(i));
		keys = glyphImages;
		keys.push_back("images/rgb.png");
		keys.push_back("PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:1:ordaxis3/citydata/base.pcx");
		for (const auto &key : keys)
		{
			auto image = data->loadImage(key);
			if (!image)
			{
				std::fprintf(stderr, "fixture image %s did not load\n", key.c_str());
				std::exit(1);
			}
			held.push_back(image);
			plainMap[key] = image;
			upperCasedMap[toUpper(key)] = image;
			otherCaseKeys.push_back(toLower(key));
		}

		std::map<char32_t, UString> glyphs;
		for (size_t i = 0; i < glyphImages.size(); i++)
			glyphs[static_cast<char32_t>('a' + i)] = glyphImages[i];
		font = BitmapFont::loadFont(*data, glyphs, 3, 8, 1, "bench", nullptr);
		// Labels of 30 characters: words of the font's letters between blanks.
		for (int l = 0; l < Labels; l++)
		{
			UString label;
			for (int c = 0; c < LabelLength; c++)
				label += (c % 7 == 6) ? ' ' : static_cast<char>('a' + (l * 7 + c * 3) % glyphImages.size());
			labels.push_back(label);
			// A screen holds the images of the labels it shows.
			heldLabels.push_back(font->getString(label));
		}
	}
};

Setup *setup = nullptr;

// Cache hits for strings already loaded, as they were asked for or in other letter case.
void DataLoadImageCacheHit(benchmark::State &state, std::vector<UString> Setup::*keys)
{
	const auto &strings = setup->*keys;
	size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(setup->data->loadImage(strings[i]));
		i = (i + 1) % strings.size();
	}
}
BENCHMARK_CAPTURE(DataLoadImageCacheHit, same_case, &Setup::keys);
BENCHMARK_CAPTURE(DataLoadImageCacheHit, other_case, &Setup::otherCaseKeys);

// A plain map of the same keys: looked up as they are, and upper-cased first as a cache
// keyed by the upper-cased string must do for a hit in any letter case.
void PlainMapLookup(benchmark::State &state, bool upperCase)
{
	const auto &map = upperCase ? setup->upperCasedMap : setup->plainMap;
	size_t i = 0;
	for (auto _ : state)
	{
		auto found = map.find(upperCase ? toUpper(setup->keys[i]) : setup->keys[i]);
		benchmark::DoNotOptimize(found != map.end() ? found->second.lock() : nullptr);
		i = (i + 1) % setup->keys.size();
	}
}
BENCHMARK_CAPTURE(PlainMapLookup, as_given, false);
BENCHMARK_CAPTURE(PlainMapLookup, upper_cased, true);

void FontGetString200CachedLabels(benchmark::State &state)
{
	for (auto _ : state)
		for (const auto &label : setup->labels)
			benchmark::DoNotOptimize(setup->font->getString(label));
}
BENCHMARK(FontGetString200CachedLabels)->Unit(benchmark::kMicrosecond);

// Keeps the real time per iteration of every run, by name.
class RecordingReporter : public benchmark::ConsoleReporter
{
  public:
	std::map<std::string, double> nanoseconds;
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const auto &run : runs)
			if (run.run_type == Run::RT_Iteration)
				nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime() *
				                                    (run.time_unit == benchmark::kMicrosecond ? 1000.0 : 1.0);
		ConsoleReporter::ReportRuns(runs);
	}
};

} // namespace

int main(int argc, char **argv)
{
	setLogFunction([](LogLevel level, UString, const UString &text) {
		if (level <= LogLevel::Warning)
			std::fprintf(stderr, "%s %s\n", logLevelLetter(level), text.c_str());
	});
	Setup fixture;
	setup = &fixture;

	benchmark::Initialize(&argc, argv);
	RecordingReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();

	auto &ns = reporter.nanoseconds;
	const double hit = ns["DataLoadImageCacheHit/same_case"], otherCase = ns["DataLoadImageCacheHit/other_case"],
	             plain = ns["PlainMapLookup/as_given"], upper = ns["PlainMapLookup/upper_cased"],
	             labels = ns["FontGetString200CachedLabels"];
	if (plain > 0 && upper > 0)
	{
		std::printf("loadImage cache hit: %.1f ns, in other letter case %.1f ns\n", hit, otherCase);
		std::printf("  against the plain map as given (%.1f ns): %.2fx and %.2fx\n", plain, hit / plain,
		            otherCase / plain);
		std::printf("  against the plain map upper-cased (%.1f ns): %.2fx and %.2fx\n", upper, hit / upper,
		            otherCase / upper);
	}
	if (labels > 0)
		std::printf("getString of %d cached %d-character labels: %.1f us per frame\n", Labels, LabelLength,
		            labels / 1000.0);
	setup = nullptr;
	return 0;
}
