#pragma once

// The fixture of the battle screen's window tests: the screen harness on the pipeline's
// extracted synthetic CD with the base mod, a battle begun and entered (battle_screen_world.h)
// and the screen of class View (BattleView or a test's subclass of it) pushed and drawn twice.
// For test programs declared with vantorel_add_test(... EXTRACTED_DATA).
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "framework/configfile.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "support/battle_screen_world.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

#if defined(VANTOREL_SYNTHETIC_CD_DIR) && defined(VANTOREL_PIPELINE_DATA_DIR)
namespace Vantorel::TestSupport
{

template <typename View> class BattleScreenFixture : public ::testing::Test
{
  public:
	std::unique_ptr<ScreenHarness> harness;
	BattleScreenWorld world;
	std::shared_ptr<View> view;
	Battle *battle = nullptr;

	// Whether the battle's events stop a real-time battle with their notification box, as the
	// options default to; the screen tests drive the battle without them unless they ask.
	bool stopForEvents = false;
	// More "--Key=value" options of the harness (a window size).
	std::vector<std::string> harnessOptions;
	// The world's options besides the mode and the agents, which start() sets (armed agents).
	BattleScreenWorldOptions worldOptions;

	// Without an X display the test is skipped before its body runs (a skip inside start would
	// only leave start, and the body would go on with no screen).
	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
	}
	// Fails when the battle could not be made.
	void start(Battle::Mode mode, int agents = 4)
	{
		std::vector<std::string> arguments{"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		                                   "--Vantorel.NewFeature.SeedRng=0"};
		arguments.insert(arguments.end(), harnessOptions.begin(), harnessOptions.end());
		harness = std::make_unique<ScreenHarness>(extractedDataOptions(std::move(arguments)));
		harness->framework().setupModDataPaths();
		for (int type = 0; type < static_cast<int>(GameEventType::None); type++)
		{
			const auto key = notificationOptionKey(static_cast<GameEventType>(type));
			if (key && key->rfind("Notifications.Battle.", 0) == 0)
				config().set(*key, stopForEvents);
		}
		BattleScreenWorldOptions options = worldOptions;
		options.mode = mode;
		options.agents = agents;
		world = makeBattleScreenWorld(options);
		ASSERT_TRUE(world) << world.failure;
		battle = world.state->current_battle.get();
		view = std::make_shared<View>(world.state);
		harness->push(view);
		harness->step(2);
	}
	// A failed test shows the errors logged and leaves its last frame.
	void TearDown() override
	{
		if (HasFailure() && harness)
		{
			for (const auto &r : ScreenHarness::log().records())
				if (r.level == LogLevel::Error)
					std::cerr << r.text << "\n";
			harness->saveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
		}
		view.reset();
		harness.reset();
	}

	// The player's living units on the map, in the battle's order.
	std::vector<sp<BattleUnit>> playerUnits() const
	{
		std::vector<sp<BattleUnit>> units;
		for (const auto &[id, u] : battle->units)
			if (u && u->owner == battle->currentPlayer && !u->isDead() && u->tileObject)
				units.push_back(u);
		return units;
	}
	StateRef<BattleUnit> ref(const sp<BattleUnit> &u) const { return {world.state.get(), u->id}; }
};

} // namespace Vantorel::TestSupport
#endif
