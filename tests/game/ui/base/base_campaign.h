#pragma once

// The fixture of the base screens' tests: the screen harness on the extracted synthetic CD and
// a new campaign on it with its first base, as the new-game task makes one (without the
// loading screen), and helpers to wait for a stage and answer message boxes.
#include "forms/form.h"
#include "forms/label.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/gamestate.h"
#include "game/ui/general/framework_gamehost.h"
#include "game/ui/general/messagebox.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <typeinfo>

namespace Vantorel::TestSupport
{

class BaseCampaignTest : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	std::shared_ptr<GameState> state;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		harness = std::make_unique<ScreenHarness>(
		    extractedDataOptions({"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		                          "--Vantorel.NewFeature.SeedRng=0"}));
		harness->framework().setupModDataPaths();
		state = std::make_shared<GameState>();
		attachToFramework(*state);
		state->loadMods();
		ASSERT_TRUE(state->startGame());
		state->initState();
		ASSERT_TRUE(state->fillPlayerStartingProperty());
		state->setupNewGameOrganisations();
		ASSERT_EQ(state->player_bases.size(), 1u);
		ScreenHarness::log().clear();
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
		if (state)
			state->host = nullptr;
		harness.reset();
		state.reset();
	}

	std::shared_ptr<Base> firstBase() const { return state->player_bases.begin()->second; }

	// A second player base in another building that has a layout and no base yet.
	std::shared_ptr<Base> addBase(const UString &id, const UString &name)
	{
		for (const auto &entry : state->buildings)
		{
			const auto &building = entry.second;
			if (!building->base_layout || building->base)
				continue;
			auto base = std::make_shared<Base>(*state, StateRef<Building>(state.get(), building));
			base->name = name;
			state->player_bases[id] = base;
			building->base = StateRef<Base>(state.get(), id);
			building->owner = state->getPlayer();
			return base;
		}
		ADD_FAILURE() << "no free building for a second base";
		return nullptr;
	}

	// The top stage as a message box and its title (upper-cased by the box), or empty.
	std::shared_ptr<MessageBox> topBox() const { return harness->topAs<MessageBox>(); }
};

} // namespace Vantorel::TestSupport
