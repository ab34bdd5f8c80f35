#pragma once

// The fixture of the trading screens' tests: the base campaign with what the synthetic rules
// lack for trading (capacities), the player's moves on a trading screen (a row's arrows, the
// answers to message boxes), and the days passing while the city's ferries carry the goods.
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/scenery.h"
#include "game/state/gameclock.h"
#include "game/ui/base/transactionscreen.h"
#include "game/ui/components/transactioncontrol.h"
#include "base_campaign.h"
#include <algorithm>
#include <vector>

namespace Vantorel::TestSupport
{

class TradeCampaignTest : public BaseCampaignTest
{
  protected:
	// Pushes the screen and lets it draw.
	template <typename T> std::shared_ptr<T> openScreen()
	{
		auto screen = std::make_shared<T>(state);
		harness->push(screen);
		harness->step(2);
		return screen;
	}
	// The titles of the boxes answerBoxes answered, in order.
	std::vector<UString> answered;

	// Builds a finished facility of the capacity at the base, so that what comes fits. The
	// synthetic rules give no facility a capacity kind: a size-1 type without one gets it.
	void addCapacity(const std::shared_ptr<Base> &base, FacilityType::Capacity capacity, int amount)
	{
		StateRef<FacilityType> made;
		for (const auto &[id, type] : state->facility_types)
			if (type && !type->fixed && type->size == 1 &&
			    (type->capacityType == capacity ||
			     (type->capacityType == FacilityType::Capacity::Nothing && type->capacityAmount > 0)))
			{
				type->capacityType = capacity;
				type->capacityAmount = amount;
				made = StateRef<FacilityType>(state.get(), id);
				break;
			}
		ASSERT_TRUE(made) << "no facility type to give the capacity";
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
				if (base->canBuildFacility(made, {x, y}, true) == Base::BuildError::NoError)
				{
					base->buildFacility(*state, made, {x, y}, true);
					for (auto &facility : base->facilities)
						facility->buildTime = 0;
					return;
				}
		FAIL() << "no room for the facility";
	}

	void addStores() { addCapacity(firstBase(), FacilityType::Capacity::Stores, 1000); }

	// Lets the game's time pass, five minutes at a time (at turbo speed when the city allows
	// it), until done() holds or the days are over; answers whether done() held.
	template <typename Done> bool passDaysUntil(Done done, int days)
	{
		const uint64_t end = state->gameTime.getTicks() + uint64_t(days) * GameClock::TICKS_PER_DAY;
		while (!done())
		{
			if (state->gameTime.getTicks() >= end)
				return false;
			if (state->canTurbo())
				state->updateTurbo();
			else
				state->update(unsigned(GameClock::TICKS_PER_FIVE_MINUTES));
		}
		return true;
	}

	int cargoFor(const std::shared_ptr<Base> &base, const UString &item) const
	{
		int waiting = 0;
		for (const auto &[id, building] : state->buildings)
			for (const auto &cargo : building->cargo)
				if (cargo.id == item && cargo.destination == base->building)
					waiting += cargo.count;
		return waiting;
	}

	// Scrolls the list until the row is on screen, then clicks one of its arrows n times.
	void clickArrow(const std::shared_ptr<TransactionScreen> &screen, const std::shared_ptr<TransactionControl> &row,
	                bool left, int n)
	{
		auto scroll = ScreenHarness::control<ScrollBar>(screen->getForm(), "LIST_SCROLL");
		auto list = ScreenHarness::control<ListBox>(screen->getForm(), "LIST");
		ASSERT_TRUE(scroll && list);
		scroll->setValue(row->Location.y + (scroll->getValue()));
		harness->step(2);
		const Vec2<int> at = row->resolvedLocation + (left ? Vec2<int>{94, 34} : Vec2<int>{254, 34});
		for (int i = 0; i < n; i++)
		{
			harness->click(at.x, at.y);
			harness->step(1);
		}
	}

	// Answers every box on top with Yes (or OK) until the stage below shows.
	void answerBoxes()
	{
		for (int i = 0; i < 4; i++)
		{
			auto box = topBox();
			if (!box)
				return;
			if (auto title = box->form()->findControlTyped<Label>("TITLE"))
				answered.push_back(title->getText());
			auto button = box->form()->findControl("BUTTON_YES");
			if (!button)
				button = box->form()->findControl("BUTTON_OK");
			ASSERT_TRUE(button);
			harness->clickControl(button);
			harness->step(3);
		}
	}
};

} // namespace Vantorel::TestSupport
