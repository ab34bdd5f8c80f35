// The whole pipeline on the synthetic CD, in one run:
// - extraction: the data extractor program once per step (wall time and peak resident memory of
//   each run) and once with every step;
// - the new campaign's world: one game hour at normal speed (1 tick a call), against the same
//   hour with every vehicle stepped every tick, and turbo calls (43,200 ticks each), with their
//   ratio to game time;
// - save and load of that world against pugixml render + deflate and inflate + parse of the
//   same documents.
//     build/release/bin/pipeline_bench
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "pipeline/campaign.h"
#include "support/process.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <zlib.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace Vantorel;

namespace
{

// The extractor run with the arguments in the working directory (its output kept apart).
TestSupport::ProcessResult runExtractor(const std::vector<std::string> &arguments, const std::string &workingDir)
{
	return TestSupport::runBuiltProgram("Vantorel_DataExtractor", arguments, workingDir);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The documents of an unpacked save, as text.
std::vector<std::string> documentsOf(const std::filesystem::path &dir)
{
	std::vector<std::string> documents;
	for (const auto &entry : std::filesystem::recursive_directory_iterator(dir))
	{
		if (!entry.is_regular_file())
			continue;
		std::ifstream in(entry.path(), std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		documents.push_back(text.str());
	}
	return documents;
}

void campaignFigures(const std::filesystem::path &data, const std::filesystem::path &scratch)
{
	using Vantorel::GameClock;
	TestSupport::parseCampaignOptions(data);
	TestSupport::Campaign campaign(data, 2);
	if (!campaign.started || !campaign.based)
	{
		std::printf("\nthe campaign did not start on the extracted data\n");
		return;
	}
	GameState &state = *campaign.state;

	std::printf("\n%-40s %10s %16s\n", "the new campaign's world", "wall (s)", "x game time");
	auto start = std::chrono::steady_clock::now();
	for (uint64_t tick = 0; tick < GameClock::TICKS_PER_HOUR; tick++)
		state.update(1);
	const double hour = secondsSince(start);
	std::printf("%-40s %10.3f %16.0f   (aim: <= 3 s, >= 1,200x)\n", "one game hour, 1 tick a call", hour,
	            3600.0 / hour);
	{
		// The same hour of a second campaign with every vehicle stepped every tick (the tick's
		// skipping of settled vehicles off): the baseline the hour above is measured against.
		TestSupport::Campaign baseline(data, 2);
		if (baseline.started && baseline.based)
		{
			baseline.state->skipSettledVehicles = false;
			start = std::chrono::steady_clock::now();
			for (uint64_t tick = 0; tick < GameClock::TICKS_PER_HOUR; tick++)
				baseline.state->update(1);
			const double stepped = secondsSince(start);
			std::printf("%-40s %10.3f %16.0f   (%.1fx the hour above)\n", "  the same, every vehicle stepped", stepped,
			            3600.0 / stepped, stepped / hour);
		}
	}
	// Turbo as the game runs it: updateTurbo up to the next five-minute boundary while turbo is
	// allowed, else a plain call of the same ticks (counted apart).
	constexpr int turboCalls = 24;
	int refused = 0;
	start = std::chrono::steady_clock::now();
	for (int call = 0; call < turboCalls; call++)
	{
		if (state.canTurbo())
			state.updateTurbo();
		else
		{
			refused++;
			state.update(static_cast<unsigned int>(GameClock::TICKS_PER_FIVE_MINUTES));
		}
	}
	const double turbo = secondsSince(start) / turboCalls;
	std::printf("%-40s %10.4f %16.0f   (aim: < 0.033 s a call; %d of %d calls not allowed turbo)\n",
	            "one turbo call (43,200 ticks)", turbo, 300.0 / turbo, refused, turboCalls);

	const GameState reference;
	const auto zip = (scratch / "campaign.zip").string();
	start = std::chrono::steady_clock::now();
	const bool saved = state.saveGame(zip, reference, true, false);
	const double save = secondsSince(start);
	GameState loaded;
	start = std::chrono::steady_clock::now();
	const bool read = loaded.loadGame(zip);
	const double load = secondsSince(start);
	state.saveGame((scratch / "campaign").string(), reference, false, false);
	const auto documents = documentsOf(scratch / "campaign");
	size_t bytes = 0;
	for (const auto &text : documents)
		bytes += text.size();

	// The baseline: the same documents parsed once, then rendered and deflated; and inflated and
	// parsed.
	std::vector<pugi::xml_document> parsed(documents.size());
	for (size_t i = 0; i < documents.size(); i++)
		parsed[i].load_buffer(documents[i].data(), documents[i].size());
	std::vector<std::vector<Bytef>> deflated(documents.size());
	start = std::chrono::steady_clock::now();
	for (size_t i = 0; i < documents.size(); i++)
	{
		std::ostringstream out;
		parsed[i].save(out, "", pugi::format_raw);
		const std::string text = out.str();
		uLongf size = compressBound(text.size());
		deflated[i].resize(size);
		compress2(deflated[i].data(), &size, reinterpret_cast<const Bytef *>(text.data()), text.size(),
		          Z_DEFAULT_COMPRESSION);
		deflated[i].resize(size);
	}
	const double baseSave = secondsSince(start);
	start = std::chrono::steady_clock::now();
	for (size_t i = 0; i < documents.size(); i++)
	{
		std::string text(documents[i].size(), '\0');
		uLongf size = text.size();
		uncompress(reinterpret_cast<Bytef *>(text.data()), &size, deflated[i].data(), deflated[i].size());
		pugi::xml_document document;
		document.load_buffer(text.data(), size);
	}
	const double baseLoad = secondsSince(start);
	std::printf("\n%-40s %10s %16s %8s   (%zu documents, %.1f MB of XML)\n", "save and load", "ours (s)",
	            "baseline (s)", "ratio", documents.size(), static_cast<double>(bytes) / 1e6);
	std::printf("%-40s %10.3f %16.3f %8.2f   (aim: <= 3x)%s\n", "save (zip) / render + deflate", save, baseSave,
	            save / baseSave, saved ? "" : "  (failed)");
	std::printf("%-40s %10.3f %16.3f %8.2f   (aim: <= 3x)%s\n", "load (zip) / inflate + parse", load, baseLoad,
	            load / baseLoad, read ? "" : "  (failed)");
}

} // namespace

int main()
{
	TestSupport::TempDir dir;
	const auto writeStart = std::chrono::steady_clock::now();
	const auto manifest = TestSupport::writeSyntheticCd(dir / "synthetic");
	const double writeSeconds =
	    std::chrono::duration<double>(std::chrono::steady_clock::now() - writeStart).count();
	std::printf("synthetic CD written in %.2f s\n\n", writeSeconds);

	const std::vector<std::string> steps{
	    "battle_bullet_sprites", "battle_map_sectors", "battle_map_tilesets", "city_bullet_sprites", "common_gamestate",
	    "difficulty0",           "difficulty1",        "difficulty2",         "difficulty3",         "difficulty4",
	    "item_image_packs",      "unit_animation_packs", "unit_image_packs",  "unit_shadow_packs"};
	const std::string cd = "--Framework.CD=" + manifest.at("cd");
	std::printf("%-24s %10s %14s\n", "step", "wall (s)", "peak RSS (MiB)");
	double sum = 0.0;
	for (const auto &step : steps)
	{
		const auto out = (dir / ("out-" + step)).string();
		const auto figures = runExtractor(
		    {cd, "--Framework.Data=" + out, "--Extractor.output=" + out, "--Extractor.extract=" + step}, dir.path());
		sum += figures.seconds;
		std::printf("%-24s %10.3f %14.1f%s\n", step.c_str(), figures.seconds, figures.peakKiB / 1024.0,
		            figures.exitCode == 0 ? "" : "  (failed)");
	}
	// The whole run reads the starting patch from its working directory, as the pipeline test's does.
	const auto out = (dir / "out-all").string();
	std::filesystem::create_directories(out);
	TestSupport::writeStartingPatch(out, manifest);
	const auto all = runExtractor({cd, "--Framework.Data=" + out, "--Extractor.output=" + out}, out);
	std::printf("%-24s %10.3f %14.1f%s\n", "all steps, one run", all.seconds, all.peakKiB / 1024.0,
	            all.exitCode == 0 ? "" : "  (failed)");
	std::printf("%-24s %10.3f   (each run starts the program and opens the CD)\n", "sum of the step runs", sum);
	if (all.exitCode != 0)
		return 1;
	campaignFigures(dir / "out-all", dir.path());
	return 0;
}
