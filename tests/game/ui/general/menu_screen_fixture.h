#pragma once

#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/gamestate.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/newgame.h"
#include "support/screen_harness.h"
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace Vantorel::TestSupport
{

// The fixture of the game's menu tests: a harness on the extracted synthetic CD (made by
// startHarness), skipped without an X display; on a failure the log's warnings and errors and
// the stage stack are written out.
class MenuScreenTest : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
	}
	void TearDown() override
	{
		if (HasFailure() && harness)
		{
			for (const auto &r : ScreenHarness::log().records())
				if (r.level == LogLevel::Error || r.level == LogLevel::Warning)
					std::cerr << r.text << "\n";
			for (const auto &stage : harness->stages())
			{
				const Stage &shown = *stage;
				std::cerr << "stage: " << typeid(shown).name() << "\n";
			}
		}
		harness.reset();
	}

	// The harness with the base mod of the extraction and the given options.
	void startHarness(const std::vector<std::string> &options)
	{
		std::vector<std::string> all = {"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		                                "--Vantorel.NewFeature.SeedRng=0"};
		all.insert(all.end(), options.begin(), options.end());
		harness = std::make_unique<ScreenHarness>(extractedDataOptions(all));
		harness->framework().setupModDataPaths();
	}

	// A campaign with both options off, started over the main menu, up to its city screen: the
	// city screen, or empty when it did not come.
	std::shared_ptr<CityView> startStandardCampaign(const std::shared_ptr<GameState> &state)
	{
		harness->push(std::make_shared<MainMenu>());
		harness->framework().queueStageCommand(
		    StageCmd(StageCmd::Command::Push, makeNewGameLoadingScreen(state, false, false)));
		return stepUntilTop<CityView>(120);
	}

	// Steps frames until the top stage is a T (at most `seconds` of wall time).
	template <typename T> std::shared_ptr<T> stepUntilTop(double seconds = 60.0)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
		while (std::chrono::steady_clock::now() < deadline)
		{
			if (auto top = harness->topAs<T>())
				return top;
			if (!harness->step())
				break;
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		return harness->topAs<T>();
	}
};

} // namespace Vantorel::TestSupport
