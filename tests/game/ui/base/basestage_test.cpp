// The base stage on the synthetic campaign under Xvfb: the base buttons in identifier order,
// the hover name, a click that switches base (and one on the current base that does not), the
// funds text and the red frame drawn two pixels outside the current base's button.
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/image.h"
#include "game/ui/base/basestage.h"
#include "base_campaign.h"
#include <SDL.h>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

// The smallest concrete screen on the base screen's form: counts its changeBase calls.
class CountingBaseStage : public BaseStage
{
  public:
	explicit CountingBaseStage(std::shared_ptr<GameState> state) : BaseStage(std::move(state))
	{
		form = ui().getForm("basescreen");
	}
	int changes = 0;
	int emptyChanges = 0;
	std::vector<UString> shownBases;

	void changeBase(std::shared_ptr<Base> newBase) override
	{
		BaseStage::changeBase(newBase);
		(newBase ? changes : emptyChanges)++;
		auto base = currentBase();
		shownBases.push_back(base ? base->name : UString("-"));
	}
	void pause() override {}
	void resume() override {}
	void finish() override {}
	void eventOccurred(Event *e) override
	{
		if (form)
			form->eventOccured(e);
	}
	void update() override
	{
		if (form)
			form->update();
	}
	void render() override
	{
		if (form)
			form->render();
		BaseStage::render();
	}
	bool isTransition() override { return false; }
	void setRenderNothing() { form.reset(); }
};

class BaseStageTest : public TestSupport::BaseCampaignTest
{
};

TEST_F(BaseStageTest, ButtonsFollowTheIdentifierOrderAndHoverShowsTheName)
{
	auto first = firstBase();
	const UString firstId = state->player_bases.begin()->first;
	// Identifiers sorting between and after the first one's, added out of that order.
	auto ten = addBase(firstId + "0", "Ten");
	auto two = addBase(firstId + "Z", "Two");
	ASSERT_TRUE(ten && two);
	state->current_base = StateRef<Base>(state.get(), first);

	auto stage = std::make_shared<CountingBaseStage>(state);
	harness->push(stage);
	harness->step(2);
	EXPECT_EQ(stage->emptyChanges, 1) << "begin fills the views once with an empty base";
	EXPECT_EQ(stage->changes, 0);
	ASSERT_EQ(stage->getBaseButtons().size(), 3u);
	EXPECT_EQ(stage->getBaseButtons()[0]->getData<Base>(), first);
	EXPECT_EQ(stage->getBaseButtons()[1]->getData<Base>(), ten);
	EXPECT_EQ(stage->getBaseButtons()[2]->getData<Base>(), two);
	EXPECT_EQ(stage->getCurrentBaseButton(), stage->getBaseButtons()[0]);

	auto funds = ScreenHarness::control<Label>(stage->getForm(), "TEXT_FUNDS");
	ASSERT_TRUE(funds);
	EXPECT_EQ(funds->getText(), state->getPlayerBalanceText());

	auto name = ScreenHarness::control<Label>(stage->getForm(), "TEXT_BUTTON_BASE");
	ASSERT_TRUE(name);
	// The display's real pointer may lie over the buttons when the window appears (other tests
	// move it): it is put away from them, with the screen's own pointer.
	if (SDL_Window *window = SDL_GL_GetCurrentWindow())
		SDL_WarpMouseInWindow(window, 600, 300);
	harness->moveMouse(600, 300);
	harness->step(2);
	EXPECT_FALSE(name->Visible);
	const auto centre = ScreenHarness::centreOf(stage->getBaseButtons()[2]);
	harness->moveMouse(centre.x, centre.y);
	harness->step(2);
	harness->moveMouse(centre.x + 1, centre.y);
	harness->step(2);
	EXPECT_TRUE(name->Visible);
	EXPECT_EQ(name->getText(), "Two");
	harness->moveMouse(600, 300);
	harness->step(2);
	EXPECT_FALSE(name->Visible);
	EXPECT_EQ(name->getText(), "");
}

TEST_F(BaseStageTest, AClickSwitchesBaseOnceAndTheFrameFollows)
{
	auto first = firstBase();
	auto second = addBase(state->player_bases.begin()->first + "Z", "Second");
	ASSERT_TRUE(second);
	state->current_base = StateRef<Base>(state.get(), first);
	auto stage = std::make_shared<CountingBaseStage>(state);
	harness->push(stage);
	harness->step(2);
	ASSERT_EQ(stage->getBaseButtons().size(), 2u);

	// A click on the current base's button changes nothing.
	harness->clickControl(stage->getBaseButtons()[0]);
	harness->step(2);
	EXPECT_EQ(stage->changes, 0);

	harness->clickControl(stage->getBaseButtons()[1]);
	harness->step(2);
	EXPECT_EQ(stage->changes, 1);
	EXPECT_EQ(state->current_base.id, state->player_bases.rbegin()->first);
	EXPECT_EQ(stage->shownBases.back(), "Second");
	auto button = stage->getBaseButtons()[1];
	EXPECT_EQ(stage->getCurrentBaseButton(), button);

	// The frame: red, one pixel wide, two pixels outside the button on every side.
	const auto at = button->resolvedLocation;
	const Colour red(255, 0, 0, 255);
	EXPECT_EQ(harness->pixel(at.x - 2, at.y - 2), red);
	EXPECT_EQ(harness->pixel(at.x + button->Size.x + 1, at.y + button->Size.y / 2), red);
	EXPECT_EQ(harness->pixel(at.x + button->Size.x / 2, at.y + button->Size.y + 1), red);
	EXPECT_NE(harness->pixel(at.x - 3, at.y + button->Size.y / 2), red);
	EXPECT_NE(harness->pixel(at.x - 1, at.y + button->Size.y / 2), red);
	// None around the other button.
	const auto other = stage->getBaseButtons()[0]->resolvedLocation;
	EXPECT_NE(harness->pixel(other.x - 2, other.y - 2), red);

	// After a direct switch the frame stays hidden until a button is clicked.
	stage->changeBase(first);
	harness->step(1);
	EXPECT_NE(harness->pixel(at.x - 2, at.y - 2), red);
	EXPECT_NE(harness->pixel(other.x - 2, other.y - 2), red);
}

TEST_F(BaseStageTest, AnEmptyBaseChangesNothingAndBaseIndicesStopAtEight)
{
	auto first = firstBase();
	const UString before = state->current_base.id;
	auto stage = std::make_shared<CountingBaseStage>(state);
	stage->changeBase(nullptr);
	EXPECT_EQ(state->current_base.id, before);
	EXPECT_EQ(playerBaseIndex(*state, first), 0);
	EXPECT_EQ(playerBaseIndex(*state, nullptr), NoBaseIndex);
	EXPECT_EQ(playerBaseAt(*state, 0), first);
	EXPECT_EQ(playerBaseAt(*state, 1), nullptr);
	EXPECT_EQ(playerBaseAt(*state, -1), nullptr);
	EXPECT_EQ(playerBaseAt(*state, NoBaseIndex), nullptr);
}

} // namespace
} // namespace Vantorel
