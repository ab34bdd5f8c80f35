// The recruit screen on the synthetic campaign under Xvfb, with living quarters and a hiring
// agency added: a hire by moving a row, the quarters check on each arrival, the confirmation
// with its funds check, a dismissal that returns the person's items to the stores, and the
// money look-ups that skip a missing role.
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "game/state/shared/aequipment.h"
#include "game/ui/base/recruitscreen.h"
#include "base_campaign.h"
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

TEST(RecruitDecisions, MoneyIsCountedIn64BitsAndMissingRolesCostNothing)
{
	// The change is added to the balance and the sum may not be negative: 1000 - 1000 leaves 0 and
	// is covered, 1000 - 1001 leaves -1 and is not.
	EXPECT_TRUE(balanceCovers(1000, -1000));
	EXPECT_FALSE(balanceCovers(1000, -1001));
	// In 32 bits this sum would wrap to a large positive number and pass as covered; in 64 bits it
	// stays below zero.
	EXPECT_FALSE(balanceCovers(std::numeric_limits<int>::min() + 5, -10));
	// A gain is refused too when the sum, here one above the largest int, no longer fits an int.
	EXPECT_FALSE(balanceCovers(std::numeric_limits<int>::max(), 1));
	EXPECT_TRUE(balanceCovers(0, 0));
	// A sum of many salaries that would wrap an int is still refused.
	EXPECT_FALSE(balanceCovers(100, -static_cast<int64_t>(std::numeric_limits<int>::max()) * 3));
	const std::map<AgentType::Role, int> salaries{{AgentType::Role::Engineer, 700}};
	EXPECT_EQ(roleAmount(salaries, AgentType::Role::Engineer, "salary"), 700);
	EXPECT_EQ(roleAmount(salaries, AgentType::Role::Soldier, "salary"), 0);
}

class RecruitScreenTest : public TestSupport::BaseCampaignTest
{
  protected:
	std::shared_ptr<RecruitScreen> screen;
	std::shared_ptr<Organisation> agency;

	void SetUp() override
	{
		BaseCampaignTest::SetUp();
		// A skip or fatal failure in the base class's SetUp returns from that function alone, so
		// it is asked for here before the state is used.
		if (IsSkipped() || HasFatalFailure())
			return;
		// One free place: the starting quarters hold the starting base's people exactly, and the
		// case's quarters one more.
		int people = 0;
		for (const auto &[id, agent] : state->agents)
			people += agent && agent->owner == state->getPlayer() && agent->homeBuilding == firstBase()->building;
		for (const auto &facility : firstBase()->facilities)
			if (facility && facility->type->capacityType == FacilityType::Capacity::Quarters)
				facility->type->capacityAmount = people;
		// With the capacity now equal to the head count, this facility's 1 is the single free
		// place: the first hire fits, the second does not.
		buildFinished(addFacilityType("FACILITYTYPE_TEST_QUARTERS", FacilityType::Capacity::Quarters, 1));
		// The cases' sums rest on these two amounts: a hire changes the balance by -1000, a
		// dismissal by -300.
		state->agent_salary[AgentType::Role::Engineer] = 1000;
		state->agent_fired_penalty[AgentType::Role::Engineer] = 300;
		agency = std::make_shared<Organisation>();
		agency->name = "Agency";
		state->organisations["ORG_TEST_AGENCY"] = agency;
		for (const char *id : {"AGENT_TEST_HIRE_1", "AGENT_TEST_HIRE_2"})
		{
			auto person = addPerson(id, AgentType::Role::Engineer);
			ASSERT_TRUE(person);
			// The new person becomes someone for hire: owned by the agency, with no home and no
			// present building, so not counted as the base's staff.
			person->owner = StateRef<Organisation>(state.get(), "ORG_TEST_AGENCY");
			person->homeBuilding.clear();
			person->currentBuilding.clear();
			agency->hirableAgentTypes[person->type] = {0, 0};
		}
	}

	// Frames are stepped after each input so that the screen has handled it before a case reads
	// the lists; the button picks the engineers, the role the cases work with.
	void open()
	{
		screen = std::make_shared<RecruitScreen>(state);
		harness->push(screen);
		harness->step(3);
		harness->clickControl(ScreenHarness::control<RadioButton>(screen->getForm(), "BUTTON_ENGINRS"));
		harness->step(3);
	}
	// In the cases LIST1 holds the base's own people and LIST2 those for hire.
	std::shared_ptr<ListBox> list(const char *id) const { return ScreenHarness::control<ListBox>(screen->getForm(), id); }
	// The agent attached to a row decides, so controls without one are passed over; the first
	// match wins, which is why a name must be unique in its list.
	std::shared_ptr<Control> rowOfAgent(const std::shared_ptr<ListBox> &box, const UString &name) const
	{
		for (const auto &c : box->Controls)
			if (auto agent = c->getData<Agent>(); agent && agent->name == name)
				return c;
		return nullptr;
	}
	void clickRow(const std::shared_ptr<Control> &row)
	{
		ASSERT_TRUE(row);
		harness->clickControl(row);
		harness->step(3);
	}
	// A missing label gives a text that differs from an empty label's, so the comparison fails
	// readably rather than on a null pointer.
	UString text(const std::shared_ptr<Form> &form, const char *id) const
	{
		auto label = ScreenHarness::control<Label>(form, id);
		return label ? label->getText() : UString("<none>");
	}
	UString boxTitle() const
	{
		auto box = topBox();
		return box ? text(box->form(), "TITLE") : UString();
	}
	void answer(const char *button)
	{
		auto box = topBox();
		ASSERT_TRUE(box) << "no box to answer";
		harness->clickControl(ScreenHarness::control<Control>(box->form(), button));
		harness->step(3);
	}
};

TEST_F(RecruitScreenTest, AHireWithinQuartersAndFundsIsCarriedOutOnYes)
{
	const int balance = state->getPlayer()->balance;
	open();
	EXPECT_EQ(text(screen->getForm(), "AGENTS_CAPTION_LEFT"), "Engineers");
	ASSERT_EQ(list("LIST1")->Controls.size(), 1u) << "the campaign's engineer";
	auto first = rowOfAgent(list("LIST2"), "AGENT_TEST_HIRE_1");
	clickRow(first);
	EXPECT_TRUE(rowOfAgent(list("LIST1"), "AGENT_TEST_HIRE_1"));
	EXPECT_EQ(screen->getQuartersDelta(), 1);
	// The texts show the balance as it would be after the orders; the player's own balance stays
	// as it is until Yes.
	EXPECT_EQ(text(screen->getForm(), "TEXT_FUNDS"), formatAsCurrency(balance - 1000));
	EXPECT_EQ(text(screen->getForm(), "TEXT_FUNDS_DELTA"), formatAsCurrency(-1000));
	EXPECT_EQ(text(screen->getForm(), "FACILITY_FIRST_TEXT"), "100%");

	// Full: the second arrival is refused and stays for hire.
	clickRow(rowOfAgent(list("LIST2"), "AGENT_TEST_HIRE_2"));
	EXPECT_EQ(boxTitle(), "ACCOMODATION EXCEEDED");
	answer("BUTTON_OK");
	EXPECT_TRUE(rowOfAgent(list("LIST2"), "AGENT_TEST_HIRE_2"));

	harness->press(SDLK_RETURN);
	harness->step(3);
	ASSERT_EQ(boxTitle(), "CONFIRM ORDERS");
	EXPECT_EQ(text(topBox()->form(), "TEXT"), "1 unit(s) hired\n0 unit(s) fired.");
	// Cancel keeps the orders and the screen.
	answer("BUTTON_CANCEL");
	EXPECT_EQ(harness->top(), screen);
	EXPECT_EQ(state->agents["AGENT_TEST_HIRE_1"]->owner.id, "ORG_TEST_AGENCY");

	harness->press(SDLK_RETURN);
	harness->step(3);
	answer("BUTTON_YES");
	EXPECT_NE(harness->top(), screen);
	auto hired = state->agents["AGENT_TEST_HIRE_1"];
	EXPECT_EQ(hired->owner, state->getPlayer());
	EXPECT_EQ(hired->homeBuilding.id, firstBase()->building.id);
	EXPECT_EQ(state->getPlayer()->balance, balance - 1000);
	EXPECT_EQ(state->agents["AGENT_TEST_HIRE_2"]->owner.id, "ORG_TEST_AGENCY");
}

TEST_F(RecruitScreenTest, AHireBeyondTheFundsIsRefusedAndNothingChanges)
{
	// One short of the salary: 999 - 1000 = -1. The row still moves and the confirmation still
	// appears, as the funds are checked on Yes.
	state->getPlayer()->balance = 999;
	open();
	clickRow(rowOfAgent(list("LIST2"), "AGENT_TEST_HIRE_1"));
	harness->press(SDLK_RETURN);
	harness->step(3);
	answer("BUTTON_YES");
	EXPECT_EQ(boxTitle(), "FUNDS EXCEEDED");
	answer("BUTTON_OK");
	EXPECT_EQ(harness->top(), screen);
	EXPECT_EQ(state->agents["AGENT_TEST_HIRE_1"]->owner.id, "ORG_TEST_AGENCY");
	EXPECT_EQ(state->getPlayer()->balance, 999);
	// With exactly the salary the same order goes through.
	state->getPlayer()->balance = 1000;
	// The refused order is still pending, so no row is clicked again before this second
	// confirmation.
	harness->press(SDLK_RETURN);
	harness->step(3);
	answer("BUTTON_YES");
	EXPECT_EQ(state->agents["AGENT_TEST_HIRE_1"]->owner, state->getPlayer());
	EXPECT_EQ(state->getPlayer()->balance, 0);
}

TEST_F(RecruitScreenTest, ADismissalPaysThePenaltyAndReturnsTheItemsToTheStores)
{
	auto engineer = firstPlayerAgent();
	ASSERT_TRUE(engineer);
	// A name no one for hire bears (the campaign's short name lists repeat).
	engineer->name = "Dismissed Engineer";
	// Taken now because the dismissal removes the agent from the state, where the id is looked up
	// at the end.
	const UString engineerId = StateRef<Agent>(state.get(), engineer).id;
	const UString itemId = state->agent_equipment.begin()->first;
	auto item = std::make_shared<AEquipment>();
	item->type = StateRef<AEquipmentType>(state.get(), itemId);
	// Ammunition goes back to the stores by its rounds and other items by the piece, so the
	// expected gain is 7 or 1 depending on the type picked above.
	item->ammo = 7;
	engineer->equipment.push_back(item);
	const bool isAmmo = item->type->type == AEquipmentType::Type::Ammo;
	const unsigned before = firstBase()->inventoryAgentEquipment[itemId];
	const int balance = state->getPlayer()->balance;
	open();
	clickRow(rowOfAgent(list("LIST1"), engineer->name));
	EXPECT_TRUE(rowOfAgent(list("LIST2"), engineer->name));
	EXPECT_EQ(screen->getQuartersDelta(), -1);
	// Moved back and forth: no order.
	clickRow(rowOfAgent(list("LIST2"), engineer->name));
	EXPECT_EQ(screen->pendingChange(), 0);
	clickRow(rowOfAgent(list("LIST1"), engineer->name));
	EXPECT_EQ(screen->pendingChange(), -300);
	// Escape does not drop pending orders: it asks for the same confirmation as Return.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	ASSERT_EQ(boxTitle(), "CONFIRM ORDERS");
	EXPECT_EQ(text(topBox()->form(), "TEXT"), "0 unit(s) hired\n1 unit(s) fired.");
	answer("BUTTON_YES");
	EXPECT_FALSE(state->agents.count(engineerId));
	EXPECT_EQ(state->getPlayer()->balance, balance - 300);
	EXPECT_EQ(firstBase()->inventoryAgentEquipment[itemId], before + (isAmmo ? 7u : 1u));
}

TEST_F(RecruitScreenTest, NoOrdersCloseAtOnceAndAMissingSalaryCostsNothing)
{
	// Cleared after SetUp filled it, so the hire finds no salary, counts as 0 and leaves a line in
	// the log.
	state->agent_salary.clear();
	open();
	clickRow(rowOfAgent(list("LIST2"), "AGENT_TEST_HIRE_1"));
	EXPECT_EQ(screen->pendingChange(), 0);
	EXPECT_TRUE(ScreenHarness::log().containsText("No salary for the role"));
	clickRow(rowOfAgent(list("LIST1"), "AGENT_TEST_HIRE_1"));
	// The hire was taken back, so nothing is pending and the screen closes without a box.
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_FALSE(topBox());
	EXPECT_NE(harness->top(), screen);
}

} // namespace
} // namespace Vantorel
