// The base purchase on the synthetic campaign under Xvfb: the price of a building, a second base
// bought (money, owner, id and name, the city screen after it), the refusal without the money,
// an id already taken and a ninth base.
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/city/cityview.h"
#include "base_campaign.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

TEST(BaseBuyDecisions, ThePriceCountsAtMostEightTilesASideAndNeverGoesNegative)
{
	struct Case
	{
		Rect<int> bounds;
		int price;
	};
	for (const auto &c : {Case{{0, 0, 3, 4}, 24000}, Case{{5, 5, 15, 17}, 128000}, Case{{0, 0, 8, 1}, 16000},
	                      Case{{4, 4, 2, 9}, 0}, Case{{0, 0, 0, 0}, 0}})
		EXPECT_EQ(baseBuyPrice(c.bounds), c.price) << c.bounds.p0.x << "," << c.bounds.p0.y << " " << c.bounds.p1.x
		                                           << "," << c.bounds.p1.y;
}

// The new base's number from a saved index: the next free one, never past the end of int.
TEST(BaseBuyDecisions, TheNextBaseNumberIsFreeAndFitsInt)
{
	GameState state;
	struct Case
	{
		int saved;
		std::vector<int> taken;
		std::optional<int> next;
	};
	const Case cases[] = {
	    {1, {}, 2},
	    {1, {2, 3}, 4},
	    {-7, {}, 1},
	    {INT32_MAX - 1, {}, INT32_MAX},
	    {INT32_MAX - 1, {INT32_MAX}, std::nullopt},
	    {INT32_MAX, {}, std::nullopt},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.saved);
		state.player_bases.clear();
		for (const int n : c.taken)
			state.player_bases[format("BASE_{0}", n)] = std::make_shared<Base>();
		state.baseIndex = c.saved;
		EXPECT_EQ(nextFreeBaseIndex(state), c.next);
	}
}

class BaseBuyScreenTest : public TestSupport::BaseCampaignTest
{
  protected:
	std::shared_ptr<Building> offered;
	std::shared_ptr<BaseBuyScreen> screen;

	void SetUp() override
	{
		BaseCampaignTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		for (const auto &[id, building] : state->buildings)
			if (building && building->base_layout && !building->base && building->owner != state->getPlayer())
			{
				offered = building;
				break;
			}
		ASSERT_TRUE(offered) << "no building to offer";
	}
	void open()
	{
		screen = std::make_shared<BaseBuyScreen>(state, offered);
		harness->push(screen);
		harness->step(3);
	}
	void buy()
	{
		harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_BUY_BASE"));
		harness->step(3);
	}
	UString boxTitle() const
	{
		auto box = topBox();
		auto title = box ? ScreenHarness::control<Label>(box->form(), "TITLE") : nullptr;
		return title ? title->getText() : UString();
	}
};

TEST_F(BaseBuyScreenTest, ASecondBaseIsBoughtAndTheCityIsShownAgain)
{
	state->getPlayer()->balance = baseBuyPrice(offered->bounds);
	ASSERT_GT(state->getPlayer()->balance, 0);
	const int indexBefore = state->baseIndex;
	open();
	EXPECT_EQ(ScreenHarness::control<Label>(screen->getForm(), "TEXT_PRICE")->getText(),
	          "This Building will cost $" + formatAsCurrency(screen->getPrice()));
	buy();
	EXPECT_TRUE(harness->topAs<CityView>());
	ASSERT_EQ(state->player_bases.size(), 2u);
	const UString id = format("BASE_{0}", indexBefore + 1);
	ASSERT_TRUE(state->player_bases.count(id));
	auto base = state->player_bases[id];
	EXPECT_EQ(base->name, format("Base {0}", indexBefore + 1));
	EXPECT_EQ(offered->base.id, id);
	EXPECT_EQ(offered->owner, state->getPlayer());
	EXPECT_EQ(state->getPlayer()->balance, 0);
	EXPECT_EQ(base->building.id, StateRef<Building>(state.get(), offered).id);
}

TEST_F(BaseBuyScreenTest, TheSellersLastBuildingIsSoldWithAWarningAndOnlyTheNewCityIsLeft)
{
	state->getPlayer()->balance = baseBuyPrice(offered->bounds);
	// The seller's other buildings go to another organisation first.
	StateRef<Organisation> other;
	for (const auto &[id, org] : state->organisations)
		if (id != offered->owner.id && org != state->getPlayer())
			other = StateRef<Organisation>(state.get(), id);
	ASSERT_TRUE(other);
	for (const auto &[id, building] : state->buildings)
		if (building != offered && building->owner.id == offered->owner.id)
			building->owner = other;
	// The city the player picked the building on lies beneath the purchase.
	auto oldCity = std::make_shared<CityView>(state);
	harness->push(oldCity);
	harness->step(3);
	open();
	ScreenHarness::log().clear();
	buy();
	EXPECT_EQ(offered->owner, state->getPlayer());
	EXPECT_EQ(state->player_bases.size(), 2u);
	EXPECT_TRUE(ScreenHarness::log().contains(LogLevel::Warning, "last building"));
	EXPECT_EQ(ScreenHarness::log().count(LogLevel::Error), 0u);
	const auto stages = harness->stages();
	ASSERT_EQ(stages.size(), 1u);
	EXPECT_TRUE(std::dynamic_pointer_cast<CityView>(stages.front()));
	EXPECT_NE(stages.front(), oldCity);
}

TEST_F(BaseBuyScreenTest, OneBelowThePriceIsRefusedAndChangesNothing)
{
	state->getPlayer()->balance = baseBuyPrice(offered->bounds) - 1;
	const auto owner = offered->owner.id;
	open();
	buy();
	EXPECT_EQ(boxTitle(), "NO SALE");
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), screen);
	EXPECT_EQ(state->player_bases.size(), 1u);
	EXPECT_EQ(offered->owner.id, owner);
	EXPECT_EQ(state->getPlayer()->balance, baseBuyPrice(offered->bounds) - 1);
	// Escape goes back without buying.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	EXPECT_NE(harness->top(), screen);
}

// A saved base index at the end of int leaves no number for a new base: the purchase is refused
// with a box and nothing changes.
TEST_F(BaseBuyScreenTest, NoNumberLeftRefusesThePurchase)
{
	state->getPlayer()->balance = baseBuyPrice(offered->bounds);
	state->baseIndex = INT32_MAX;
	const auto owner = offered->owner.id;
	open();
	buy();
	EXPECT_EQ(boxTitle(), "NO SALE");
	EXPECT_EQ(state->player_bases.size(), 1u);
	EXPECT_EQ(offered->owner.id, owner);
	EXPECT_EQ(state->getPlayer()->balance, baseBuyPrice(offered->bounds));
	EXPECT_EQ(state->baseIndex, INT32_MAX);
}

TEST_F(BaseBuyScreenTest, ATakenIdIsSkippedAndANinthBaseIsRefused)
{
	state->getPlayer()->balance = 10000000;
	// A base already under the next id (a save whose index fell behind).
	const UString taken = format("BASE_{0}", state->baseIndex + 1);
	auto squatter = std::make_shared<Base>();
	squatter->name = "Kept";
	state->player_bases[taken] = squatter;
	open();
	buy();
	ASSERT_EQ(state->player_bases.size(), 3u);
	EXPECT_EQ(state->player_bases[taken]->name, "Kept");
	EXPECT_EQ(state->player_bases[taken], squatter);
	EXPECT_TRUE(state->player_bases.count(format("BASE_{0}", state->baseIndex)));
	EXPECT_EQ(offered->base.id, format("BASE_{0}", state->baseIndex));

	// Eight bases: the next purchase is refused with a box.
	for (int i = 0; state->player_bases.size() < 8; i++)
		state->player_bases[format("BASE_FILL_{0}", i)] = std::make_shared<Base>();
	std::shared_ptr<Building> another;
	for (const auto &[id, building] : state->buildings)
		if (building && building->base_layout && !building->base && building != offered)
		{
			another = building;
			break;
		}
	ASSERT_TRUE(another);
	const int balance = state->getPlayer()->balance;
	offered = another;
	open();
	buy();
	EXPECT_EQ(boxTitle(), "NO SALE");
	EXPECT_EQ(state->player_bases.size(), 8u);
	EXPECT_EQ(state->getPlayer()->balance, balance);
}

} // namespace
} // namespace Vantorel
