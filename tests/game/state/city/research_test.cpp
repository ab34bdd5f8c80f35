/*
 * Checks how labs turn agents' skill and game ticks into research progress and manufactured goods,
 * and what that takes from and adds to the base's stores and the player's balance. The tests build
 * a fresh world in code, fill it with topics, items and agents, and put agents into a lab.
 * Lab::setResearch then starts a project, which takes the items or the first unit's cost, and
 * Lab::update moves it on by an hour of ticks. Results are read back from the topic, the lab, the
 * stores and the events the world collects. The later tests cover dependencies between topics and
 * the order of the topic list.
 */
#include "game/state/city/research.h"
#include "game/state/city/base_world.h"
#include "game/state/city/city.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BaseWorld;
using TestSupport::LogCapture;

// The time step handed to Lab::update. A lab earns one point per hour / skill ticks, rounded down,
// so a skill of 5 takes 103680 ticks a point and makes exactly 5 points in one step.
constexpr unsigned int hour = 518400;

// A world with one base holding a bio lab (at (1, 0)), a physics lab (at (2, 0)) and a
// workshop (at (4, 0)), all finished.
class LabWorld : public BaseWorld
{
  public:
	// The same base that the tests name as BASE_1 where a call needs a reference, so stock put in
	// through this pointer is what the item checks see.
	sp<Base> base;
	StateRef<Lab> bioLab, physicsLab, workshop;

	LabWorld()
	{
		base = makeBase();
		// The build order fixes the lab ids: the bio lab becomes LAB_0 and the workshop LAB_2,
		// which NewLabsTakeTheirKindAndSizeFromTheirFacility expects. A facility added ahead of
		// these would shift them.
		base->buildFacility(*state, type("FACILITYTYPE_BIOLAB"), {1, 0}, true);
		base->buildFacility(*state, type("FACILITYTYPE_PHYSICSLAB"), {2, 0}, true);
		base->buildFacility(*state, type("FACILITYTYPE_WORKSHOP"), {4, 0}, true);
		// The labs come into being with their facilities, so the references can be taken only
		// after building, and from the same tiles as above.
		bioLab = base->getFacilitiesAt({1, 0})->lab;
		physicsLab = base->getFacilitiesAt({2, 0})->lab;
		workshop = base->getFacilitiesAt({4, 0})->lab;
	}
};

TEST(LabTest, NewLabsTakeTheirKindAndSizeFromTheirFacility)
{
	LabWorld world;
	ASSERT_TRUE(world.bioLab && world.physicsLab && world.workshop);
	EXPECT_EQ(world.bioLab->type, ResearchTopic::Type::BioChem);
	EXPECT_EQ(world.bioLab->size, ResearchTopic::LabSize::Small);
	EXPECT_EQ(world.physicsLab->type, ResearchTopic::Type::Physics);
	EXPECT_EQ(world.physicsLab->size, ResearchTopic::LabSize::Large);
	EXPECT_EQ(world.workshop->type, ResearchTopic::Type::Engineering);
	EXPECT_EQ(world.state->research.labs.size(), 3u);
	EXPECT_EQ(world.bioLab.id, "LAB_0");
	EXPECT_EQ(world.workshop.id, "LAB_2");
}

TEST(LabTest, SkillTurnsIntoWholeSkillHoursAndCarriesTheRestOfTheTicks)
{
	struct Case
	{
		// One agent is made per entry and the lab works with their sum, so {3, 4} and {2, 5} must
		// give the same result.
		std::vector<int> skills;
		int hours;
		unsigned int progress;
		// Ticks too few for another point are added to the next update. With skill 7 the first
		// hour leaves 518400 - 7 x 74057 = 1, the second starts from 518401 and leaves 2, and the
		// third leaves 3.
		unsigned int carried;
	};
	// 518400 / 7 = 74057 ticks a point: 7 points and 1 tick left each hour.
	const Case cases[] = {
	    {{1}, 1, 1, 0},       {{1}, 5, 5, 0},         {{3, 4}, 1, 7, 1},      {{7}, 2, 14, 2},
	    {{7}, 3, 21, 3},      {{100}, 1, 100, 0},     {{40, 60}, 2, 200, 0},  {{0}, 3, 0, 0},
	    {{2, 5}, 1, 7, 1},
	};
	for (const auto &c : cases)
	{
		LabWorld world;
		// The topic is far larger than the 200 points of the biggest case, so no case completes
		// it. Completion would cap the progress and clear the project, and the figures would no
		// longer show the plain rate.
		world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 100000);
		std::vector<std::string> ids;
		for (size_t i = 0; i < c.skills.size(); i++)
		{
			ids.push_back("AGENT_" + std::to_string(i));
			world.addAgent(ids.back(), c.skills[i]);
		}
		world.assign(world.bioLab, ids);
		Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_T"), world.state);
		for (int h = 0; h < c.hours; h++)
			Lab::update(hour, world.bioLab, world.state);
		const std::string label = "skills " + std::to_string(c.skills.size()) + " first " +
		                          std::to_string(c.skills[0]) + " hours " + std::to_string(c.hours);
		EXPECT_EQ(world.state->research.topics["RESEARCH_T"]->man_hours_progress, c.progress) << label;
		EXPECT_EQ(world.bioLab->ticks_since_last_progress, c.carried) << label;
	}
}

TEST(LabTest, OnlyAgentsAtHomeCountAndAnIdleLabKeepsNoTicks)
{
	LabWorld world;
	world.addTopic("RESEARCH_T", ResearchTopic::Type::Physics, 100);
	world.addAgent("AGENT_HOME", 5);
	world.addAgent("AGENT_AWAY", 50, true);
	world.assign(world.physicsLab, {"AGENT_AWAY"});
	EXPECT_EQ(world.physicsLab->getTotalSkill(), 0);
	Lab::setResearch(world.physicsLab, world.topicRef("RESEARCH_T"), world.state);
	// A value other than zero tells the possible outcomes apart: a lab without skill must neither
	// clear the old ticks nor add the hour to them.
	world.physicsLab->ticks_since_last_progress = 5;
	Lab::update(hour, world.physicsLab, world.state);
	EXPECT_EQ(world.state->research.topics["RESEARCH_T"]->man_hours_progress, 0u);
	EXPECT_EQ(world.physicsLab->ticks_since_last_progress, 5u) << "the hour's ticks are not kept";

	world.assign(world.physicsLab, {"AGENT_HOME"});
	EXPECT_EQ(world.physicsLab->getTotalSkill(), 5);
	// 5 old ticks and 518400 new ones at 103680 a point make 5 points. Had the idle hour been kept
	// as well, the progress would be 10.
	Lab::update(hour, world.physicsLab, world.state);
	EXPECT_EQ(world.state->research.topics["RESEARCH_T"]->man_hours_progress, 5u);
}

TEST(LabTest, ATopicCompletesWithItsEventAndTheUnusedTicksStayWithTheLab)
{
	LabWorld world;
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 50);
	// Ten points are missing and skill 100 earns one every 5184 ticks, so the topic is done after
	// 51840 ticks of the hour. Progress must stop at 50 although the hour had time for 100 points.
	topic->man_hours_progress = 40;
	world.addAgent("AGENT_A", 100);
	world.assign(world.bioLab, {"AGENT_A"});
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_T"), world.state);
	EXPECT_EQ(topic->current_lab, world.bioLab);
	Lab::update(hour, world.bioLab, world.state);

	EXPECT_EQ(topic->man_hours_progress, 50u);
	EXPECT_TRUE(topic->isComplete());
	EXPECT_EQ(world.bioLab->ticks_since_last_progress, 466560u) << "518400 - 10 x 5184";
	// The lab and the topic point at each other while work goes on, and completion has to clear
	// both ends. A topic that kept its lab would still look taken.
	EXPECT_FALSE(world.bioLab->current_project);
	EXPECT_FALSE(topic->current_lab);
	ASSERT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::ResearchCompleted});
	auto *event = dynamic_cast<GameResearchEvent *>(world.events[0].get());
	ASSERT_NE(event, nullptr);
	EXPECT_EQ(event->topic.id, "RESEARCH_T");
	EXPECT_EQ(event->lab, world.bioLab);

	// The next project starts with the ticks carried over.
	auto next = world.addTopic("RESEARCH_NEXT", ResearchTopic::Type::BioChem, 1000);
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_NEXT"), world.state);
	// Starting a project must leave the carried ticks alone, since they are time the lab has not
	// yet used.
	EXPECT_EQ(world.bioLab->ticks_since_last_progress, 466560u);
	Lab::update(hour, world.bioLab, world.state);
	EXPECT_EQ(next->man_hours_progress, 190u) << "(518400 + 466560) / 5184";
}

TEST(LabTest, TwoLabsWorkOnTwoTopicsAndATopicInProgressCannotMove)
{
	LabWorld world;
	auto first = world.addTopic("RESEARCH_A", ResearchTopic::Type::BioChem, 1000);
	auto second = world.addTopic("RESEARCH_B", ResearchTopic::Type::Physics, 1000);
	world.addAgent("AGENT_BIO", 3);
	world.addAgent("AGENT_PHYS", 8);
	world.assign(world.bioLab, {"AGENT_BIO"});
	world.assign(world.physicsLab, {"AGENT_PHYS"});
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_A"), world.state);
	Lab::setResearch(world.physicsLab, world.topicRef("RESEARCH_B"), world.state);
	for (int h = 0; h < 4; h++)
	{
		Lab::update(hour, world.bioLab, world.state);
		Lab::update(hour, world.physicsLab, world.state);
	}
	EXPECT_EQ(first->man_hours_progress, 12u);
	EXPECT_EQ(second->man_hours_progress, 32u);

	// The topic already belongs to the bio lab. The refused call must change nothing on either
	// side: the physics lab keeps the project it had, and both topics keep their labs.
	Lab::setResearch(world.physicsLab, world.topicRef("RESEARCH_A"), world.state);
	EXPECT_EQ(world.physicsLab->current_project.id, "RESEARCH_B");
	EXPECT_EQ(world.bioLab->current_project.id, "RESEARCH_A");
	EXPECT_EQ(first->current_lab, world.bioLab);
	EXPECT_EQ(second->current_lab, world.physicsLab);

	// Stopping keeps the progress; a later start continues.
	Lab::setResearch(world.bioLab, StateRef<ResearchTopic>{world.state.get()}, world.state);
	EXPECT_FALSE(first->current_lab);
	EXPECT_EQ(first->man_hours_progress, 12u);
}

TEST(LabTest, ALargeTopicIsRefusedBySmallLab)
{
	LabWorld world;
	auto topic = world.addTopic("RESEARCH_BIG", ResearchTopic::Type::BioChem, 10);
	topic->required_lab_size = ResearchTopic::LabSize::Large;
	// The capture is set up before the call whose message it has to catch. No agent is needed, as
	// the refusal comes when the project is set and not when work is done.
	LogCapture log;
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_BIG"), world.state);
	EXPECT_FALSE(world.bioLab->current_project);
	EXPECT_FALSE(topic->current_lab);
	EXPECT_TRUE(log.contains(LogLevel::Error, "is large and lab"));
}

// The link is one-sided here: the topic names the bio lab, while that lab has no project. The
// start has to be refused with the topic's claim left as it was, rather than stop a lab that is
// not working on the topic.
TEST(LabTest, ATopicClaimingALabThatWorksOnSomethingElseIsNotMoved)
{
	LabWorld world;
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 10);
	topic->current_lab = world.bioLab; // as a damaged save could have it
	LogCapture log;
	Lab::setResearch(world.physicsLab, world.topicRef("RESEARCH_T"), world.state);
	EXPECT_FALSE(world.physicsLab->current_project);
	EXPECT_EQ(topic->current_lab, world.bioLab);
	EXPECT_TRUE(log.contains(LogLevel::Error, "works on something else"));
}

TEST(LabTest, ItemsAreConsumedOnlyTheFirstTimeATopicStarts)
{
	LabWorld world;
	world.addItem("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, 12, 1);
	world.addItem("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, 0, 2);
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 10);
	StateRef<AEquipmentType> clip{world.state.get(), UString{"AEQUIPMENTTYPE_CLIP"}};
	StateRef<AEquipmentType> gun{world.state.get(), UString{"AEQUIPMENTTYPE_GUN"}};
	// Amounts of ammunition in a topic's needs count clips, while the base stores rounds. Two
	// clips of 12 take 24 of the 30 rounds and leave 6; the gun has no rounds and is taken by the
	// piece, 3 - 1 = 2.
	topic->dependencies.items.agentItemsConsumed[clip] = 2;
	topic->dependencies.items.agentItemsConsumed[gun] = 1;
	world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"] = 30;
	world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"] = 3;

	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_T"), world.state);
	EXPECT_TRUE(topic->started);
	EXPECT_EQ(world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"], 6u) << "2 clips of 12 rounds";
	EXPECT_EQ(world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"], 2u);

	// A reference without an id stops the current project. The topic stays marked as started, so
	// the second start takes nothing; charging again would need 24 rounds where 6 are left.
	Lab::setResearch(world.bioLab, StateRef<ResearchTopic>{world.state.get()}, world.state);
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_T"), world.state);
	EXPECT_EQ(world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"], 6u);
	EXPECT_EQ(world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"], 2u);
}

TEST(ItemRequirementsTest, AmmunitionIsComparedInRoundsAndBioItemsInTheBioStores)
{
	struct Case
	{
		unsigned int roundsHeld;
		unsigned int bioHeld;
		unsigned int vehicleHeld;
		bool satisfied;
	};
	// Each failing row breaks one need. 23 rounds are one short of two clips of 12, the row with
	// 100 rounds has no alien in the bio store, and the fourth row has no vehicle gun.
	const Case cases[] = {
	    {24, 1, 1, true}, {23, 1, 1, false}, {100, 0, 1, false}, {24, 1, 0, false}, {24, 5, 3, true},
	};
	for (const auto &c : cases)
	{
		LabWorld world;
		world.addItem("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, 12, 1);
		// The bioStorage flag decides which store is searched. The 10 pieces put into the ordinary
		// agent store below must therefore not count towards the need.
		world.addItem("AEQUIPMENTTYPE_ALIEN", AEquipmentType::Type::Loot, 0, 1)->bioStorage = true;
		ItemRequirements needs;
		needs.agentItemsRequired[{world.state.get(), UString{"AEQUIPMENTTYPE_CLIP"}}] = 2;
		needs.agentItemsRequired[{world.state.get(), UString{"AEQUIPMENTTYPE_ALIEN"}}] = 1;
		needs.vehicleItemsRequired[{world.state.get(), UString{"VEQUIPMENTTYPE_GUN"}}] = 1;
		world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"] = c.roundsHeld;
		world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_ALIEN"] = 10; // the wrong store
		world.base->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"] = c.bioHeld;
		world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"] = c.vehicleHeld;
		EXPECT_EQ(needs.satisfied({world.state.get(), UString{"BASE_1"}}), c.satisfied)
		    << c.roundsHeld << " rounds, " << c.bioHeld << " bio, " << c.vehicleHeld << " vehicle";
	}
}

TEST(ItemRequirementsTest, ConsumingMoreThanIsHeldStopsAtZeroWithAWarning)
{
	LabWorld world;
	world.addItem("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, 0, 2);
	ItemRequirements needs;
	// Both needs exceed the stock: 5 guns against 3 held, and 2 vehicle guns against none. Each
	// store ends at zero instead of going below it, and each item that falls short gives its own
	// warning.
	needs.agentItemsConsumed[{world.state.get(), UString{"AEQUIPMENTTYPE_GUN"}}] = 5;
	needs.vehicleItemsConsumed[{world.state.get(), UString{"VEQUIPMENTTYPE_GUN"}}] = 2;
	world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"] = 3;
	LogCapture log;
	needs.consume({world.state.get(), UString{"BASE_1"}});
	EXPECT_EQ(world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_GUN"], 0u);
	EXPECT_EQ(world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 0u);
	EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

TEST(ItemRequirementsTest, RemainsOfConsumedItemsArriveWhenTheTopicCompletes)
{
	LabWorld world;
	auto corpse = world.addItem("AEQUIPMENTTYPE_CORPSE", AEquipmentType::Type::Loot, 0, 1);
	corpse->bioStorage = true;
	world.addItem("AEQUIPMENTTYPE_SHELL", AEquipmentType::Type::Ammo, 6, 1);
	auto alien = world.addItem("AEQUIPMENTTYPE_ALIEN", AEquipmentType::Type::Loot, 0, 1);
	alien->bioStorage = true;
	// Where remains go depends on their own kind, not on that of the consumed item. Two aliens
	// leave two corpses in the bio store, while the egg, a bio item itself, leaves a clip that
	// goes to the agent store as 6 rounds.
	alien->bioRemains = {world.state.get(), UString{"AEQUIPMENTTYPE_CORPSE"}};
	auto egg = world.addItem("AEQUIPMENTTYPE_EGG", AEquipmentType::Type::Loot, 0, 1);
	egg->bioStorage = true;
	egg->bioRemains = {world.state.get(), UString{"AEQUIPMENTTYPE_SHELL"}};
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 1);
	topic->dependencies.items.agentItemsConsumed[{world.state.get(), UString{"AEQUIPMENTTYPE_ALIEN"}}] = 2;
	topic->dependencies.items.agentItemsConsumed[{world.state.get(), UString{"AEQUIPMENTTYPE_EGG"}}] = 1;
	world.base->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"] = 2;
	world.base->inventoryBioEquipment["AEQUIPMENTTYPE_EGG"] = 1;
	world.addAgent("AGENT_A", 1);
	world.assign(world.bioLab, {"AGENT_A"});

	// The items leave the store when the topic starts, but their remains arrive with completion.
	// One agent of skill 1 finishes the one-hour topic in the single update below.
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_T"), world.state);
	EXPECT_EQ(world.base->inventoryBioEquipment["AEQUIPMENTTYPE_ALIEN"], 0u);
	Lab::update(hour, world.bioLab, world.state);
	EXPECT_TRUE(topic->isComplete());
	EXPECT_EQ(world.base->inventoryBioEquipment["AEQUIPMENTTYPE_CORPSE"], 2u);
	EXPECT_EQ(world.base->inventoryAgentEquipment["AEQUIPMENTTYPE_SHELL"], 6u) << "one clip in rounds";
}

TEST(ResearchDependencyTest, AnyNeedsOneCompleteTopicAllNeedsEvery)
{
	LabWorld world;
	world.addTopic("RESEARCH_DONE", ResearchTopic::Type::BioChem, 5)->forceComplete();
	world.addTopic("RESEARCH_OPEN", ResearchTopic::Type::BioChem, 5);
	// An engineering topic does not meet a dependency even after forceComplete, as the last row of
	// the table expects.
	world.addTopic("RESEARCH_MAKE", ResearchTopic::Type::Engineering, 5)->forceComplete();
	struct Case
	{
		ResearchDependency::Type type;
		std::set<std::string> topics;
		bool satisfied;
	};
	// A dependency without topics is met whatever its type, even with the unknown type 7. The type
	// starts to matter once there is a topic to judge, and the check after the loop shows that an
	// unknown one then fails with an error.
	const Case cases[] = {
	    {ResearchDependency::Type::Any, {}, true},
	    {ResearchDependency::Type::All, {}, true},
	    {static_cast<ResearchDependency::Type>(7), {}, true},
	    {ResearchDependency::Type::Any, {"RESEARCH_DONE", "RESEARCH_OPEN"}, true},
	    {ResearchDependency::Type::All, {"RESEARCH_DONE", "RESEARCH_OPEN"}, false},
	    {ResearchDependency::Type::All, {"RESEARCH_DONE"}, true},
	    {ResearchDependency::Type::Any, {"RESEARCH_OPEN"}, false},
	    {ResearchDependency::Type::Any, {"RESEARCH_MAKE"}, false},
	};
	for (const auto &c : cases)
	{
		ResearchDependency dependency;
		dependency.type = c.type;
		for (const auto &id : c.topics)
			dependency.topics.insert({world.state.get(), UString{id}});
		EXPECT_EQ(dependency.satisfied(), c.satisfied)
		    << static_cast<int>(c.type) << " over " << c.topics.size() << " topics";
	}
	ResearchDependency unknown;
	unknown.type = static_cast<ResearchDependency::Type>(7);
	unknown.topics.insert(world.topicRef("RESEARCH_DONE"));
	LogCapture log;
	EXPECT_FALSE(unknown.satisfied());
	EXPECT_TRUE(log.contains(LogLevel::Error, "Unexpected ResearchDependency Type"));
}

TEST(ResearchTopicTest, AvailabilityStopsAtTheFirstUnmetDependencyThenChecksItems)
{
	LabWorld world;
	world.addTopic("RESEARCH_DONE", ResearchTopic::Type::BioChem, 5)->forceComplete();
	world.addTopic("RESEARCH_OPEN", ResearchTopic::Type::BioChem, 5);
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 5);
	ResearchDependency done;
	done.type = ResearchDependency::Type::All;
	done.topics.insert(world.topicRef("RESEARCH_DONE"));
	topic->dependencies.research.push_back(done);
	const StateRef<Base> base{world.state.get(), UString{"BASE_1"}};
	EXPECT_TRUE(topic->isAvailable(base));
	topic->dependencies.items.vehicleItemsRequired[{world.state.get(), UString{"VEQUIPMENTTYPE_GUN"}}] = 1;
	EXPECT_FALSE(topic->isAvailable(base));
	world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"] = 1;
	EXPECT_TRUE(topic->isAvailable(base));
	ResearchDependency open;
	// The type is left at its default, which makes no difference: with a single incomplete topic
	// both Any and All fail. The vehicle gun is still in stock, so the change to unavailable comes
	// from this dependency alone.
	open.topics.insert(world.topicRef("RESEARCH_OPEN"));
	topic->dependencies.research.push_back(open);
	EXPECT_FALSE(topic->isAvailable(base));
}

// A workshop making items of the type, with the player's balance and the agents' skill given.
class WorkshopWorld : public LabWorld
{
  public:
	sp<ResearchTopic> topic;

	// The constructor stores the item id without looking it up, so a test may add the item
	// afterwards. Tests about money set the balance between construction and Lab::setResearch,
	// because that call already takes the cost of the first unit.
	WorkshopWorld(ResearchTopic::ItemType itemType, const std::string &itemId, unsigned int manHours, int cost,
	              int skill)
	{
		topic = addTopic("RESEARCH_MAKE", ResearchTopic::Type::Engineering, manHours);
		topic->item_type = itemType;
		topic->itemId = itemId;
		topic->cost = cost;
		addAgent("AGENT_ENG", skill);
		assign(workshop, {"AGENT_ENG"});
	}
};

TEST(ManufactureTest, OneUnitAHourIsMadeAndEachNextUnitIsPaidFor)
{
	// 30 skill-hours an hour against 10 per unit: enough for three units, one is finished.
	WorkshopWorld world(ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_GUN", 10, 100, 30);
	world.player->balance = 1000;
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	EXPECT_EQ(world.player->balance, 900);
	EXPECT_EQ(world.workshop->manufacture_goal, 1u);
	EXPECT_FALSE(world.topic->current_lab) << "several workshops may make the same item";
	// The quantity is set after the start, which leaves the goal at 1. Raising the goal costs
	// nothing by itself, as each further unit is paid for when the one before it is finished.
	Lab::setQuantity(world.workshop, 3);
	EXPECT_EQ(world.workshop->getQuantity(), 3u);

	struct Step
	{
		unsigned int done;
		unsigned int invested;
		int balance;
		size_t stored;
	};
	// The first hour invests 30 and uses 10 for its unit, leaving 20. The second adds nothing to
	// those 20 and leaves 10, which the third uses up. The balance falls from 900 to 800 and 700
	// as units two and three are paid for, then stays, as no fourth unit follows.
	const Step steps[] = {{1, 20, 800, 1}, {2, 10, 700, 2}, {3, 10, 700, 3}};
	for (const auto &step : steps)
	{
		Lab::update(hour, world.workshop, world.state);
		// The third unit ends the order and clears the project, so the lab's counters are compared
		// only while the order is running.
		if (step.done < 3)
		{
			EXPECT_EQ(world.workshop->manufacture_done, step.done);
			EXPECT_EQ(world.workshop->manufacture_man_hours_invested, step.invested);
		}
		EXPECT_EQ(world.player->balance, step.balance) << "after unit " << step.done;
		EXPECT_EQ(world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], step.stored);
	}
	EXPECT_FALSE(world.workshop->current_project);
	ASSERT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::ManufactureCompleted});
	auto *event = dynamic_cast<GameManufactureEvent *>(world.events[0].get());
	ASSERT_NE(event, nullptr);
	EXPECT_EQ(event->done, 3);
	EXPECT_EQ(event->goal, 3);
	EXPECT_EQ(world.player->balance, 700) << "no refund once work is invested";
}

TEST(ManufactureTest, UnitsGoToTheStoreOfTheirKind)
{
	struct Case
	{
		ResearchTopic::ItemType itemType;
		std::string itemId;
		unsigned int vehicleEquipment, agentEquipment, vehicleAmmo;
	};
	const Case cases[] = {
	    {ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_X", 1, 0, 0},
	    {ResearchTopic::ItemType::AgentEquipment, "AEQUIPMENTTYPE_CLIP", 0, 12, 0},
	    {ResearchTopic::ItemType::AgentEquipment, "AEQUIPMENTTYPE_GUN", 0, 1, 0},
	    {ResearchTopic::ItemType::VehicleEquipmentAmmo, "VAMMOTYPE_X", 0, 0, 1},
	};
	for (const auto &c : cases)
	{
		WorkshopWorld world(c.itemType, c.itemId, 5, 10, 5);
		world.addItem("AEQUIPMENTTYPE_CLIP", AEquipmentType::Type::Ammo, 12, 1);
		world.addItem("AEQUIPMENTTYPE_GUN", AEquipmentType::Type::Weapon, 0, 1);
		Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
		Lab::update(hour, world.workshop, world.state);
		// All three stores are read under the same id, so a unit that lands in the wrong one, or
		// in two, is noticed. The clip counts as its 12 rounds, the gun as one piece.
		EXPECT_EQ(world.base->inventoryVehicleEquipment[c.itemId], c.vehicleEquipment) << c.itemId;
		EXPECT_EQ(world.base->inventoryAgentEquipment[c.itemId], c.agentEquipment) << c.itemId;
		EXPECT_EQ(world.base->inventoryVehicleAmmo[c.itemId], c.vehicleAmmo) << c.itemId;
	}
}

TEST(ManufactureTest, AFinishedCraftIsPlacedAtTheBaseAndHomedThere)
{
	WorkshopWorld world(ResearchTopic::ItemType::Craft, "VEHICLETYPE_CRAFT", 5, 100, 5);
	auto city = std::make_shared<City>();
	city->id = "CITYMAP_HUMAN";
	world.state->cities["CITYMAP_HUMAN"] = city;
	// The building and the city have to know each other before the craft is finished, since the
	// new vehicle is placed in this building.
	world.building->city = StateRef<City>{world.state.get(), UString{"CITYMAP_HUMAN"}};
	city->buildings.push_back(world.buildingRef());
	auto craftType = std::make_shared<VehicleType>();
	craftType->name = "Craft";
	craftType->health = 40;
	world.state->vehicle_types["VEHICLETYPE_CRAFT"] = craftType;
	world.player->balance = 1000;
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	Lab::update(hour, world.workshop, world.state);
	EXPECT_EQ(world.player->balance, 900);
	ASSERT_EQ(world.state->vehicles.size(), 1u);
	const auto &craft = world.state->vehicles.begin()->second;
	EXPECT_EQ(craft->type.id, "VEHICLETYPE_CRAFT");
	EXPECT_EQ(craft->owner.id, "ORG_PLAYER");
	EXPECT_EQ(craft->homeBuilding.id, "BUILDING_TEST");
	EXPECT_EQ(craft->currentBuilding.id, "BUILDING_TEST");
	EXPECT_EQ(world.building->currentVehicles.size(), 1u);
}

TEST(ManufactureTest, AnOrderOfNoWorkIsPaidForOncePerUnit)
{
	// With man_hours 0 nothing is ever invested: a finished or halted order must not look like
	// a cancelled, unstarted one.
	WorkshopWorld world(ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_GUN", 0, 100, 5);
	world.player->balance = 1000;
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	Lab::update(hour, world.workshop, world.state);
	EXPECT_EQ(world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 1u);
	EXPECT_EQ(world.player->balance, 900) << "completed";

	// The second order brings the balance to 800 before it is set to 50. Its first unit is
	// finished, making two in store, and the next would cost 100. A refund given by mistake on
	// halting would show as 150.
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	Lab::setQuantity(world.workshop, 3);
	world.player->balance = 50; // the second unit cannot be paid
	Lab::update(hour, world.workshop, world.state);
	EXPECT_EQ(world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 2u);
	EXPECT_FALSE(world.workshop->current_project);
	EXPECT_EQ(world.player->balance, 50) << "halted";
}

TEST(ManufactureTest, SwitchingFromAnUnstartedOrderCountsItsRefund)
{
	WorkshopWorld world(ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_GUN", 10, 100, 5);
	world.addTopic("RESEARCH_OTHER", ResearchTopic::Type::Engineering, 10)->cost = 120;
	world.player->balance = 150;
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	ASSERT_EQ(world.player->balance, 50);
	// 50 + the refunded 100 pays for the 120 of the new order.
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_OTHER"), world.state);
	EXPECT_EQ(world.workshop->current_project.id, "RESEARCH_OTHER");
	EXPECT_EQ(world.player->balance, 30);
}

TEST(ManufactureTest, AnOrderHaltsWhenTheNextUnitCannotBePaid)
{
	WorkshopWorld world(ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_GUN", 10, 100, 10);
	world.player->balance = 150;
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	Lab::setQuantity(world.workshop, 5);
	Lab::update(hour, world.workshop, world.state);
	EXPECT_EQ(world.player->balance, 50);
	EXPECT_EQ(world.base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 1u);
	EXPECT_FALSE(world.workshop->current_project);
	// Halting resets the lab's own goal, so the event has to carry the figures of the order
	// itself: 1 unit done of the 5 asked for.
	EXPECT_EQ(world.workshop->manufacture_goal, 0u);
	ASSERT_EQ(world.eventTypes(), std::vector<GameEventType>{GameEventType::ManufactureHalted});
	auto *event = dynamic_cast<GameManufactureEvent *>(world.events[0].get());
	ASSERT_NE(event, nullptr);
	EXPECT_EQ(event->done, 1);
	EXPECT_EQ(event->goal, 5);
}

TEST(ManufactureTest, CancellingRefundsTheUnitPaidOnlyBeforeAnyWork)
{
	for (const bool worked : {false, true})
	{
		// The unit needs 100 skill-hours and the agent gives 10 an hour, so one update invests
		// work without finishing it. That alone decides the refund of 250: the balance returns to
		// 1000 without work and stays at 750 with it.
		WorkshopWorld world(ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_GUN", 100, 250, 10);
		world.player->balance = 1000;
		Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
		EXPECT_EQ(world.player->balance, 750);
		if (worked)
			Lab::update(hour, world.workshop, world.state);
		Lab::setResearch(world.workshop, StateRef<ResearchTopic>{world.state.get()}, world.state);
		EXPECT_EQ(world.player->balance, worked ? 750 : 1000) << "worked " << worked;
		EXPECT_EQ(world.workshop->manufacture_man_hours_invested, 0u);
	}
}

TEST(ManufactureTest, TheGoalCanOnlyBeSetForWorkshopsAndStaysWithinFifty)
{
	LabWorld world;
	LogCapture log;
	Lab::setQuantity(world.bioLab, 3);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot set goal for a research lab"));
	EXPECT_EQ(world.bioLab->manufacture_goal, 0u);
	// The limits apply to the units still to be made, not to the whole goal. With 2 done, a
	// request for 80 becomes 2 + 50 = 52, and a request for 0 becomes 2 + 1 = 3.
	world.workshop->manufacture_done = 2;
	Lab::setQuantity(world.workshop, 80);
	EXPECT_EQ(world.workshop->manufacture_goal, 52u);
	Lab::setQuantity(world.workshop, 0);
	EXPECT_EQ(world.workshop->manufacture_goal, 3u);
}

TEST(ManufactureTest, AManufactureThePlayerCannotAffordIsRefused)
{
	WorkshopWorld world(ResearchTopic::ItemType::VehicleEquipment, "VEQUIPMENTTYPE_GUN", 10, 500, 10);
	// One short of the cost of 500, to test the exact limit. A refusal must leave both the balance
	// and the lab untouched.
	world.player->balance = 499;
	LogCapture log;
	Lab::setResearch(world.workshop, world.topicRef("RESEARCH_MAKE"), world.state);
	EXPECT_FALSE(world.workshop->current_project);
	EXPECT_EQ(world.player->balance, 499);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot afford to manufacture"));
}

TEST(LabTest, ASkillAboveAnHourOfTicksDoesNotDivideByZero)
{
	LabWorld world;
	auto topic = world.addTopic("RESEARCH_T", ResearchTopic::Type::BioChem, 2000000);
	// 518400 / 600000 is 0 in whole numbers, so the ticks per point have to be held at 1 or more.
	// The hour then yields 518400 points, well below the topic's 2000000, so completion does not
	// cap the result.
	world.addAgent("AGENT_A", 600000);
	world.assign(world.bioLab, {"AGENT_A"});
	Lab::setResearch(world.bioLab, world.topicRef("RESEARCH_T"), world.state);
	Lab::update(hour, world.bioLab, world.state);
	EXPECT_EQ(topic->man_hours_progress, hour) << "one point a tick at most";
}

TEST(LabTest, RemovingAnAgentTakesEveryEntryOfItAndClearsItsLab)
{
	LabWorld world;
	auto agent = world.addAgent("AGENT_A", 3);
	world.addAgent("AGENT_B", 4);
	// The same agent is listed twice on purpose. Removing just the first entry would leave the lab
	// with an agent whose own lab_assigned is already cleared.
	world.assign(world.bioLab, {"AGENT_A", "AGENT_B", "AGENT_A"});
	Lab::removeAgent(world.bioLab, {world.state.get(), UString{"AGENT_A"}});
	ASSERT_EQ(world.bioLab->assigned_agents.size(), 1u);
	EXPECT_EQ(world.bioLab->assigned_agents.front().id, "AGENT_B");
	EXPECT_FALSE(agent->lab_assigned);
}

TEST(ResearchBookTest, TheTopicListPutsUnfinishedTopicsFirstThenFollowsTheirOrder)
{
	LabWorld world;
	struct Row
	{
		const char *id;
		unsigned int order;
		bool complete;
	};
	// Completion outweighs the order number: C and E (both 2) and A (3) come before the finished D
	// (0) and B (1), although those have the lowest numbers. C is expected ahead of E in the tie.
	const Row rows[] = {{"RESEARCH_A", 3, false}, {"RESEARCH_B", 1, true}, {"RESEARCH_C", 2, false},
	                    {"RESEARCH_D", 0, true},  {"RESEARCH_E", 2, false}};
	for (const auto &row : rows)
	{
		auto topic = world.addTopic(row.id, ResearchTopic::Type::Physics, 10);
		topic->order = row.order;
		if (row.complete)
			topic->forceComplete();
	}
	auto &book = world.state->research;
	book.updateTopicList();
	std::vector<std::string> ids;
	for (const auto &topic : book.topic_list)
		ids.push_back(topic->name);
	EXPECT_EQ(ids, (std::vector<std::string>{"RESEARCH_C", "RESEARCH_E", "RESEARCH_A", "RESEARCH_D", "RESEARCH_B"}));

	// A finished topic changes its place only once the list is sorted again. A then leaves the
	// unfinished group and, with order 3, goes behind D (0) and B (1).
	book.topics["RESEARCH_A"]->forceComplete();
	book.sortTopicList();
	ids.clear();
	for (const auto &topic : book.topic_list)
		ids.push_back(topic->name);
	EXPECT_EQ(ids, (std::vector<std::string>{"RESEARCH_C", "RESEARCH_E", "RESEARCH_D", "RESEARCH_B", "RESEARCH_A"}));
}

} // namespace
} // namespace Vantorel
