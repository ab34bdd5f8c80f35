// The research screen and the project selection on the synthetic campaign under Xvfb, its
// starting labs taken away and its scientists sent elsewhere, each case's own labs, workshop,
// scientists and topics added: people assigned and
// taken off by a click, a topic started through the selection, a refused topic, the progress
// texts, and five items manufactured that reach the stores as the hours pass.
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "framework/font.h"
#include "framework/image.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "base_campaign.h"
#include <SDL_keycode.h>
#include <cmath>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

TEST(ResearchDecisions, CompletionFractionsAreFiniteAndHeldToOne)
{
	struct Case
	{
		ResearchTopic::Type type;
		unsigned manHours, progress, goal, done, invested;
		float expected;
	};
	// Research is progress over man-hours: 7 / 10 = 0.7, and 15 / 10 is held to 1. Manufacturing
	// counts finished items and the man-hours already put into the rest against the whole order:
	// (2 * 20 + 30) / (5 * 20) = 0.7.
	const Case cases[] = {
	    {ResearchTopic::Type::Physics, 10, 7, 0, 0, 0, 0.7f},
	    {ResearchTopic::Type::BioChem, 10, 15, 0, 0, 0, 1.0f},
	    // No man-hours: 0 %, never NaN.
	    {ResearchTopic::Type::BioChem, 0, 0, 0, 0, 0, 0.0f},
	    {ResearchTopic::Type::Engineering, 20, 0, 5, 2, 30, 0.7f},
	    // No goal, or no man-hours per item: 0 %.
	    {ResearchTopic::Type::Engineering, 20, 0, 0, 0, 0, 0.0f},
	    {ResearchTopic::Type::Engineering, 0, 0, 5, 0, 0, 0.0f},
	};
	for (const auto &c : cases)
	{
		ResearchTopic topic;
		topic.type = c.type;
		topic.man_hours = c.manHours;
		topic.man_hours_progress = c.progress;
		Lab lab;
		lab.type = c.type;
		lab.manufacture_goal = c.goal;
		lab.manufacture_done = c.done;
		lab.manufacture_man_hours_invested = c.invested;
		const float f = labCompletionFraction(lab, topic);
		EXPECT_TRUE(std::isfinite(f));
		EXPECT_NEAR(f, c.expected, 1e-6f) << "man-hours " << c.manHours << " goal " << c.goal;
	}
	// The quantity is held between 1 and 50, whatever the slider gives: 0 and -5 become 1, 60
	// becomes 50.
	for (const auto &[value, expected] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 1}, {1, 1}, {10, 10}, {50, 50}, {60, 50}})
		EXPECT_EQ(manufactureQuantityFromSlider(value), expected) << value;
}

TEST(ResearchDecisions, ATopicIsRefusedForTheFirstReasonThatHolds)
{
	Lab small;
	small.size = ResearchTopic::LabSize::Small;
	small.type = ResearchTopic::Type::Engineering;
	ResearchTopic topic;
	topic.type = ResearchTopic::Type::Engineering;
	topic.required_lab_size = ResearchTopic::LabSize::Large;
	topic.cost = 500;
	topic.man_hours = 10;
	// Both size and cost stand against the topic here, 500 being asked with 100 at hand; the size
	// is reported since it is checked first.
	EXPECT_EQ(topicRefusal(topic, small, 100), TopicRefusal::TooLarge);
	topic.required_lab_size = ResearchTopic::LabSize::Small;
	EXPECT_EQ(topicRefusal(topic, small, 499), TopicRefusal::TooExpensive);
	EXPECT_EQ(topicRefusal(topic, small, 500), TopicRefusal::None);
	ResearchTopic done;
	done.type = ResearchTopic::Type::Physics;
	done.man_hours = 10;
	done.man_hours_progress = 10;
	Lab physics;
	physics.type = ResearchTopic::Type::Physics;
	EXPECT_EQ(topicRefusal(done, physics, 0), TopicRefusal::Complete);
}

class ResearchScreenTest : public TestSupport::BaseCampaignTest
{
  protected:
	std::shared_ptr<ResearchScreen> screen;

	void SetUp() override
	{
		BaseCampaignTest::SetUp();
		// Without this check a skipped or failed base SetUp would be followed by changes to a
		// state that may not exist.
		if (IsSkipped() || HasFatalFailure())
			return;
		// Runs before a case adds its own lab, so the screen finds the labs the case builds and
		// not the starting ones.
		withoutTheStartingLabsAndScientists();
	}

	// With a null facility the screen picks a finished lab of the base itself, or views none when
	// there is none.
	void open(const std::shared_ptr<Facility> &facility)
	{
		screen = std::make_shared<ResearchScreen>(state, facility);
		harness->push(screen);
		harness->step(3);
	}
	UString text(const std::shared_ptr<Form> &form, const char *id) const
	{
		auto label = ScreenHarness::control<Label>(form, id);
		return label ? label->getText() : UString("<none>");
	}
	std::shared_ptr<ListBox> list(const char *id) const
	{
		return ScreenHarness::control<ListBox>(screen->getForm(), id);
	}
	// The index counts rows alone, since the list keeps its scroller among its controls. The
	// pointer is moved and frames run before the click, so the row is already under the pointer
	// when the button goes down. The centre is worked out anew on each call because rows move
	// between the lists.
	void clickRow(const std::shared_ptr<ListBox> &box, size_t index)
	{
		ASSERT_TRUE(box);
		std::vector<std::shared_ptr<Control>> rows;
		for (const auto &c : box->Controls)
			if (c != box->getScroller())
				rows.push_back(c);
		ASSERT_LT(index, rows.size());
		const auto at = ScreenHarness::centreOf(rows[index]);
		harness->moveMouse(at.x, at.y);
		harness->step(2);
		harness->click(at.x, at.y);
		harness->step(3);
	}
	// Skips the scroller as clickRow does, so the count and the indices agree.
	size_t rowCount(const std::shared_ptr<ListBox> &box) const
	{
		size_t n = 0;
		for (const auto &c : box->Controls)
			if (c != box->getScroller())
				n++;
		return n;
	}
};

TEST_F(ResearchScreenTest, ABaseWithoutLabsShowsNoProjectAndHidesTheQuantity)
{
	open(nullptr);
	EXPECT_FALSE(screen->getViewFacility());
	EXPECT_TRUE(screen->getSmallLabs().empty());
	EXPECT_EQ(text(screen->getForm(), "TEXT_LAB_TYPE"), "");
	EXPECT_EQ(text(screen->getForm(), "TEXT_TOTAL_SKILL"), "Total Skill: 0");
	EXPECT_EQ(text(screen->getForm(), "TEXT_CURRENT_PROJECT"), "No Project");
	EXPECT_FALSE(ScreenHarness::control<ScrollBar>(screen->getForm(), "MANUFACTURE_QUANTITY_SLIDER")->Visible);
	// A lab still being built is no lab here.
	auto type = addFacilityType("FACILITYTYPE_TEST_CHEMLAB", FacilityType::Capacity::Chemistry, 2);
	auto lab = buildFinished(type);
	ASSERT_TRUE(lab);
	// A build time above zero turns the finished lab back into one under construction.
	lab->buildTime = 3;
	// The first screen is closed and a new one opened, so that the choice of lab is made again
	// with this facility in the base.
	harness->press(SDLK_ESCAPE);
	harness->step(3);
	open(nullptr);
	EXPECT_FALSE(screen->getViewFacility());
}

TEST_F(ResearchScreenTest, AScientistIsAssignedAndStartsATopicThroughTheSelection)
{
	// Room for one person, so the second assignment below has to be refused.
	auto type = addFacilityType("FACILITYTYPE_TEST_PHYSLAB", FacilityType::Capacity::Physics, 1);
	auto facility = buildFinished(type);
	ASSERT_TRUE(facility && facility->lab);
	// The skills differ, so the total shows which of the two was assigned.
	auto first = addPerson("AGENT_TEST_PHYSICIST_1", AgentType::Role::Physicist, 30);
	auto second = addPerson("AGENT_TEST_PHYSICIST_2", AgentType::Role::Physicist, 20);
	ASSERT_TRUE(first && second);
	open(nullptr);
	ASSERT_EQ(screen->getViewFacility(), facility);
	EXPECT_EQ(text(screen->getForm(), "TEXT_LAB_TYPE"), "Quantum Physics");
	// The miniature is redrawn each frame only when its picture changes: steady frames draw none.
	const int redraws = screen->getMiniatureRedraws();
	harness->step(5);
	EXPECT_EQ(screen->getMiniatureRedraws(), redraws);
	auto unassigned = list("LIST_UNASSIGNED");
	auto assigned = list("LIST_ASSIGNED");
	ASSERT_EQ(rowCount(unassigned), 2u);
	EXPECT_EQ(rowCount(assigned), 0u);
	// A row per person listed, made once: steady frames make none.
	EXPECT_EQ(screen->staffRowsMade(), 2u);
	harness->step(5);
	EXPECT_EQ(screen->staffRowsMade(), 2u);

	clickRow(unassigned, 0);
	// The assignment is kept on both sides, in the lab's list and in the person's own reference,
	// and both must agree.
	ASSERT_EQ(facility->lab->assigned_agents.size(), 1u);
	EXPECT_EQ(first->lab_assigned.id, facility->lab.id);
	EXPECT_EQ(rowCount(assigned), 1u);
	EXPECT_EQ(rowCount(unassigned), 1u);
	EXPECT_EQ(text(screen->getForm(), "TEXT_TOTAL_SKILL"), "Total Skill: 30");
	// Only the row of the one who moved is made; the other keeps hers.
	EXPECT_EQ(screen->staffRowsMade(), 3u);
	// The lab holds one: the second is refused, and her row stays as it was.
	ScreenHarness::log().clear();
	// The first person's row has left this list, so index 0 is now the second person.
	clickRow(unassigned, 0);
	EXPECT_EQ(facility->lab->assigned_agents.size(), 1u);
	EXPECT_TRUE(ScreenHarness::log().containsText("no free space in lab"));
	EXPECT_EQ(screen->staffRowsMade(), 3u);

	// The selection: a topic of the lab's type, then OK.
	auto topic = addTopic("RESEARCH_TEST_PHYSICS", ResearchTopic::Type::Physics, 10);
	harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_RESEARCH_NEWPROJECT"));
	harness->step(3);
	auto select = harness->topAs<ResearchSelect>();
	ASSERT_TRUE(select);
	EXPECT_EQ(text(select->getForm(), "TEXT_TITLE"), "Select Physics Project");
	auto row = select->rowOf(topic);
	ASSERT_TRUE(row) << "the new topic is listed";
	// Scrolled into view: the campaign's own physics topics come first.
	if (auto topics = std::dynamic_pointer_cast<ListBox>(row->getParent()); topics && topics->getScroller())
	{
		// The row's position in the list serves as the scroll value; without this the pointer
		// could land outside the visible part.
		topics->getScroller()->setValue(row->Location.y);
		harness->step(2);
	}
	// Worked out after the scrolling has been stepped, since that moves the row on the screen.
	auto at = ScreenHarness::centreOf(row);
	harness->moveMouse(at.x, at.y);
	harness->step(2);
	// Pointing at a row is enough to describe its topic; the click then selects it, and Return
	// hands it to the lab.
	EXPECT_EQ(text(select->getForm(), "TEXT_SELECTED_TITLE"), "RESEARCH_TEST_PHYSICS");
	harness->click(at.x, at.y);
	harness->step(3);
	EXPECT_EQ(select->getSelectedTopic(), topic);
	EXPECT_EQ(row->BackgroundColour, Colour(127, 0, 0, 255));
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_EQ(harness->top(), screen);
	EXPECT_EQ(facility->lab->current_project.id, "RESEARCH_TEST_PHYSICS");
	EXPECT_EQ(text(screen->getForm(), "TEXT_CURRENT_PROJECT"), "RESEARCH_TEST_PHYSICS");
	EXPECT_EQ(text(screen->getForm(), "TEXT_PROJECT_COMPLETION"), "0%");
	EXPECT_EQ(screen->getMiniatureRedraws(), redraws) << "a project changes nothing in the miniature";

	// 7 of 10 man-hours: 70 % and the bar over 70 % of its width.
	topic->man_hours_progress = 7;
	// The hours were written straight into the topic, so the texts and the bar are brought up to
	// date by hand.
	screen->updateProgressInfo();
	EXPECT_EQ(text(screen->getForm(), "TEXT_PROJECT_COMPLETION"), "70%");
	auto bar = ScreenHarness::control<Graphic>(screen->getForm(), "GRAPHIC_PROGRESS_BAR");
	auto image = std::dynamic_pointer_cast<RGBImage>(bar->getImage());
	ASSERT_TRUE(image);
	// The first column past the filled part, cut to a whole number: the column before it must be
	// red and this one fully transparent.
	const int filled = static_cast<int>(static_cast<float>(bar->Size.x) * 0.7f);
	RGBImageLock lock(image, ImageLockUse::Read);
	EXPECT_EQ(lock.get({static_cast<unsigned>(filled - 1), 0}), Colour(255, 0, 0, 255));
	EXPECT_EQ(lock.get({static_cast<unsigned>(filled), 0}), Colour(0, 0, 0, 0));

	// Taking the scientist off.
	clickRow(assigned, 0);
	EXPECT_TRUE(facility->lab->assigned_agents.empty());
	EXPECT_TRUE(first->lab_assigned.id.empty());
	EXPECT_EQ(text(screen->getForm(), "TEXT_TOTAL_SKILL"), "Total Skill: 0");
}

// The row of an assigned scientist shows her skill beside her name, whole: the list gives its rows
// the width they are made for, so the skill's label at the right edge is not cut off.
TEST_F(ResearchScreenTest, TheSkillOfAnAssignedScientistShowsWhole)
{
	auto type = addFacilityType("FACILITYTYPE_TEST_PHYSLAB", FacilityType::Capacity::Physics, 1);
	auto facility = buildFinished(type);
	ASSERT_TRUE(facility && facility->lab);
	ASSERT_TRUE(addPerson("AGENT_TEST_PHYSICIST_1", AgentType::Role::Physicist, 22));
	open(nullptr);
	clickRow(list("LIST_UNASSIGNED"), 0);
	auto assigned = list("LIST_ASSIGNED");
	ASSERT_EQ(rowCount(assigned), 1u);
	harness->step(2);
	std::shared_ptr<Control> row;
	for (const auto &c : assigned->Controls)
		if (c != assigned->getScroller())
			row = c;
	ASSERT_TRUE(row);
	std::shared_ptr<Label> skill;
	for (const auto &c : row->Controls)
		if (auto label = std::dynamic_pointer_cast<Label>(c); label && label->getText() == "Skill 22")
			skill = label;
	ASSERT_TRUE(skill) << "the row shows the skill";
	// Measured in the label's own font. Two things could cut the text: a label narrower than the
	// text, or a row that ends before the label's left edge plus the text's width.
	const int textWidth = skill->getFont()->getTextWidth(skill->getText());
	EXPECT_LE(textWidth, skill->Size.x) << "the text fits its label";
	EXPECT_LE(skill->Location.x + textWidth, row->Size.x) << "the row, as the list lays it out, holds the text";
}

TEST_F(ResearchScreenTest, AnAssignedScientistWhoIsAwayIsCountedNotListedAndNothingEnds)
{
	auto type = addFacilityType("FACILITYTYPE_TEST_CHEMLAB", FacilityType::Capacity::Chemistry, 3);
	auto facility = buildFinished(type);
	ASSERT_TRUE(facility && facility->lab);
	auto away = addPerson("AGENT_TEST_BIOCHEMIST_1", AgentType::Role::BioChemist);
	ASSERT_TRUE(away);
	// Linked by hand on both sides, as a click would do, because the person is to be assigned
	// before the screen opens.
	away->lab_assigned = facility->lab;
	facility->lab->assigned_agents.push_back(StateRef<Agent>(state.get(), away));
	// Elsewhere: another building than its home.
	for (const auto &[id, building] : state->buildings)
		if (building && id != away->homeBuilding.id)
		{
			away->currentBuilding = StateRef<Building>(state.get(), building);
			break;
		}
	ScreenHarness::log().clear();
	open(facility);
	// The lab still holds the assignment, yet the person appears in neither list and adds no
	// skill; the difference between one assigned and none listed must not be logged as a mismatch.
	EXPECT_EQ(rowCount(list("LIST_ASSIGNED")), 0u);
	EXPECT_EQ(rowCount(list("LIST_UNASSIGNED")), 0u);
	EXPECT_EQ(text(screen->getForm(), "TEXT_TOTAL_SKILL"), "Total Skill: 0");
	EXPECT_FALSE(ScreenHarness::log().containsText("assigned agents, but"));
	EXPECT_EQ(harness->top(), screen);
}

TEST_F(ResearchScreenTest, FiveItemsAreManufacturedAndReachTheStores)
{
	auto type = addFacilityType("FACILITYTYPE_TEST_WORKSHOP", FacilityType::Capacity::Workshop, 4);
	auto facility = buildFinished(type);
	ASSERT_TRUE(facility && facility->lab);
	auto engineer = firstPlayerAgent();
	ASSERT_TRUE(engineer && engineer->type->role == AgentType::Role::Engineer);
	// Fixed here so that the pace of work does not rest on the value the campaign gave.
	engineer->current_stats.engineering_skill = 100;
	const UString item = state->agent_equipment.begin()->first;
	// Each item takes 10 man-hours and costs 100, so five come to 50 man-hours and 500.
	auto topic = addTopic("RESEARCH_TEST_MAKE", ResearchTopic::Type::Engineering, 10, 100);
	// These two fields name what is made and therefore which stock grows: agent equipment, under
	// the id counted below.
	topic->item_type = ResearchTopic::ItemType::AgentEquipment;
	topic->itemId = item;
	const unsigned before = firstBase()->inventoryAgentEquipment[item];
	const int balance = state->getPlayer()->balance;

	open(facility);
	EXPECT_EQ(text(screen->getForm(), "TEXT_LAB_TYPE"), "Engineering");
	clickRow(list("LIST_UNASSIGNED"), 0);
	ASSERT_EQ(engineer->lab_assigned.id, facility->lab.id);
	harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_RESEARCH_NEWPROJECT"));
	harness->step(3);
	auto select = harness->topAs<ResearchSelect>();
	ASSERT_TRUE(select);
	EXPECT_EQ(text(select->getForm(), "TEXT_TITLE"), "Select Manufacturing Project");
	auto row = select->rowOf(topic);
	ASSERT_TRUE(row);
	harness->clickControl(row);
	harness->step(3);
	harness->press(SDLK_RETURN);
	harness->step(3);
	ASSERT_EQ(facility->lab->current_project.id, "RESEARCH_TEST_MAKE");
	// Starting the project pays for one item at once: 100 of the later 500.
	EXPECT_EQ(state->getPlayer()->balance, balance - 100);

	// The quantity: one at first, four more with the up button.
	auto slider = ScreenHarness::control<ScrollBar>(screen->getForm(), "MANUFACTURE_QUANTITY_SLIDER");
	ASSERT_TRUE(slider && slider->Visible);
	EXPECT_EQ(slider->getValue(), 1);
	auto up = ScreenHarness::control<GraphicButton>(screen->getForm(), "MANUFACTURE_QUANTITY_UP");
	// Each click adds one, from 1 to 5, and is stepped before the next so that none is lost.
	for (int i = 0; i < 4; i++)
	{
		harness->clickControl(up);
		harness->step(2);
	}
	EXPECT_EQ(facility->lab->getQuantity(), 5u);
	EXPECT_EQ(text(screen->getForm(), "TEXT_QUANTITY"), "5");

	// Cancelling before any man-hour is invested gives the unit's cost back.
	harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_RESEARCH_CANCELPROJECT"));
	harness->step(3);
	EXPECT_TRUE(facility->lab->current_project.id.empty());
	EXPECT_EQ(state->getPlayer()->balance, balance);
	EXPECT_EQ(text(screen->getForm(), "TEXT_FUNDS"), state->getPlayerBalanceText());
	EXPECT_EQ(text(screen->getForm(), "TEXT_CURRENT_PROJECT"), "No Project");
	EXPECT_FALSE(ScreenHarness::control<ScrollBar>(screen->getForm(), "MANUFACTURE_QUANTITY_SLIDER")->Visible);
	// The cancelled project is started again through Lab itself, not the screen. The refund has
	// brought the balance back to its start, so this new start and its five items cost 500 in all.
	Lab::setResearch(facility->lab, StateRef<ResearchTopic>(state.get(), topic), state);
	Lab::setQuantity(facility->lab, 5);
	ASSERT_EQ(facility->lab->current_project.id, "RESEARCH_TEST_MAKE");
	harness->press(SDLK_ESCAPE);
	harness->step(3);

	// Days pass: the five reach the stores and the workshop stops.
	for (int day = 0; day < 30 && firstBase()->inventoryAgentEquipment[item] < before + 5; day++)
		passHours(24);
	// The loop above ends after 30 days at the latest, so a workshop that stalls fails here
	// instead of hanging the test. Equality also shows that no sixth item was made.
	EXPECT_EQ(firstBase()->inventoryAgentEquipment[item], before + 5);
	EXPECT_TRUE(facility->lab->current_project.id.empty());
	EXPECT_EQ(state->getPlayer()->balance, balance - 500);
}

// A workshop with nothing it may make yet says so where the topics are described, instead of
// an empty list alone.
TEST_F(ResearchScreenTest, AnEmptyManufacturingListSaysWhy)
{
	auto type = addFacilityType("FACILITYTYPE_TEST_WORKSHOP", FacilityType::Capacity::Workshop, 4);
	auto facility = buildFinished(type);
	ASSERT_TRUE(facility && facility->lab);
	// Every item topic waits for research not done.
	auto pending = addTopic("RESEARCH_TEST_PENDING", ResearchTopic::Type::Physics, 10);
	for (auto &[id, topic] : state->research.topics)
		if (topic && topic->type == ResearchTopic::Type::Engineering)
		{
			// The requirement is added to those a topic already has; All asks for each topic in
			// its set, and this one is never researched here.
			ResearchDependency needs;
			needs.type = ResearchDependency::Type::All;
			needs.topics.insert(StateRef<ResearchTopic>(state.get(), pending));
			topic->dependencies.research.push_back(needs);
		}
	open(facility);
	harness->clickControl(ScreenHarness::control<GraphicButton>(screen->getForm(), "BUTTON_RESEARCH_NEWPROJECT"));
	harness->step(3);
	auto select = harness->topAs<ResearchSelect>();
	ASSERT_TRUE(select);
	auto topics = ScreenHarness::control<ListBox>(select->getForm(), "LIST");
	ASSERT_EQ(rowCount(topics), 0u);
	EXPECT_EQ(text(select->getForm(), "TEXT_SELECTED_TITLE"), "No project can be manufactured yet");
	EXPECT_NE(text(select->getForm(), "TEXT_SELECTED_DESCRIPTION").find("research"), std::string::npos);
	// Still there after the pointer crossed the empty list.
	const auto at = ScreenHarness::centreOf(topics);
	// Pointing at a row replaces the description, so crossing the list and leaving it must bring
	// the explanation back or leave it in place.
	harness->moveMouse(at.x, at.y);
	harness->step(2);
	harness->moveMouse(at.x, at.y + 200);
	harness->step(2);
	EXPECT_EQ(text(select->getForm(), "TEXT_SELECTED_TITLE"), "No project can be manufactured yet");
}

TEST_F(ResearchScreenTest, ALargeTopicIsRefusedInASmallLab)
{
	auto type = addFacilityType("FACILITYTYPE_TEST_CHEMLAB", FacilityType::Capacity::Chemistry, 2);
	auto facility = buildFinished(type);
	ASSERT_TRUE(facility && facility->lab);
	auto topic = addTopic("RESEARCH_TEST_LARGE", ResearchTopic::Type::BioChem, 100);
	topic->required_lab_size = ResearchTopic::LabSize::Large;
	auto quarter = addTopic("RESEARCH_TEST_QUARTER", ResearchTopic::Type::BioChem, 120);
	quarter->man_hours_progress = 30;
	quarter->started = true;
	auto select = std::make_shared<ResearchSelect>(state, facility->lab.getSp());
	harness->push(select);
	harness->step(3);
	// 30 of 120 man-hours: columns 0 to 24 of the row's bar are filled, in its top two rows.
	auto quarterRow = select->rowOf(quarter);
	ASSERT_TRUE(quarterRow);
	std::shared_ptr<RGBImage> fill;
	// The bar is told from the row's other graphics by its width of 101.
	for (const auto &child : quarterRow->Controls)
		if (auto graphic = std::dynamic_pointer_cast<Graphic>(child); graphic && graphic->Size.x == 101)
			fill = std::dynamic_pointer_cast<RGBImage>(graphic->getImage());
	ASSERT_TRUE(fill);
	{
		// The block ends the read lock before the input and frames that follow.
		RGBImageLock lock(fill, ImageLockUse::Read);
		// 30 / 120 = 0.25, and 0.25 of the bar's 101 columns is 25.25, cut to 25: column 24 is the
		// last one filled.
		EXPECT_EQ(lock.get({24, 1}), Colour(255, 0, 0, 255));
		EXPECT_EQ(lock.get({25, 0}), Colour(0, 0, 0, 0));
		EXPECT_EQ(lock.get({10, 2}), Colour(0, 0, 0, 0));
	}

	auto row = select->rowOf(topic);
	ASSERT_TRUE(row);
	harness->clickControl(row);
	harness->step(3);
	auto box = topBox();
	ASSERT_TRUE(box);
	EXPECT_EQ(text(box->form(), "TITLE"), "PROJECT TOO LARGE");
	// The first Return answers the box; the second reaches the selection, which holds no topic, so
	// the lab stays without a project.
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_FALSE(select->getSelectedTopic());
	harness->press(SDLK_RETURN);
	harness->step(3);
	EXPECT_TRUE(facility->lab->current_project.id.empty());
}

} // namespace
} // namespace Vantorel
