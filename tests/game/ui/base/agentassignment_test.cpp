// The agent assignment form on the synthetic campaign under Xvfb, embedded in a host form: the
// soldiers and vehicles at the base's building; a soldier dragged from the building onto a
// parked vehicle boards it, and dragged from the vehicle back onto the building leaves it; a
// press and release without a drag that showed moves nobody; the drag threshold; a right click
// on an icon asks for equipment only for the player's own agent; each list holds the rows it
// shows only, over the whole city too. In the alien alert, soldiers dragged onto a vehicle go
// with it (the vehicle is picked by the drop, after a pick dropped by a click too), and a drop
// onto a vehicle parked elsewhere says why.
#include "forms/multilistbox.h"
#include "forms/ui.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vehicle.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/alertscreen.h"
#include "game/ui/components/agentassignment.h"
#include "game/ui/general/messagebox.h"
#include "base_campaign.h"
#include <algorithm>
#include <set>
#include <vector>
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

TEST(AgentAssignmentDecisions, DragShowsBeyondFivePixels)
{
	EXPECT_FALSE(assignmentDragShows({10, 10}, {15, 10}));
	EXPECT_FALSE(assignmentDragShows({10, 10}, {10, 5}));
	EXPECT_TRUE(assignmentDragShows({10, 10}, {16, 10}));
	EXPECT_TRUE(assignmentDragShows({10, 10}, {14, 14}));
	EXPECT_FALSE(assignmentDragShows({10, 10}, {10, 10}));
}

class AgentAssignmentTest : public TestSupport::BaseCampaignTest
{
  protected:
	std::shared_ptr<Agent> soldier;
	size_t squadSize = 0;
	std::shared_ptr<Vehicle> parked;
	std::shared_ptr<AgentAssignment> assignment;

	void SetUp() override
	{
		BaseCampaignTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		const auto building = firstBase()->building;
		// The first soldier of the starting squad.
		for (auto &[id, a] : state->agents)
			if (a->owner == state->getPlayer() && a->type && a->type->role == AgentType::Role::Soldier)
			{
				if (!soldier)
					soldier = a;
				squadSize++;
			}
		ASSERT_TRUE(soldier) << "the campaign has no soldier";
		soldier->currentBuilding = building;
		for (auto &[id, v] : state->vehicles)
			if (v->owner == state->getPlayer() && v->currentBuilding == building)
			{
				parked = v;
				break;
			}
		ASSERT_TRUE(parked) << "the campaign has no vehicle at the base";

		auto host = std::make_shared<Form>();
		host->Size = {640, 480};
		assignment = std::make_shared<AgentAssignment>(state);
		assignment->setParent(host);
		assignment->init(ui().getForm("city/agentassignment"), {100, 40}, {400, 300});
		assignment->setLocation(building.getSp());
		harness->push(std::make_shared<TestSupport::FormStage>(host));
		harness->step(2);
	}
	// The visible row of the agent in the list of that id under the entry's side.
	std::shared_ptr<Control> agentRow(const UString &side, bool inVehicle)
	{
		auto box = assignment->findControlTyped<MultilistBox>("AGENT_SELECT_BOX");
		for (const auto &entry : box->Controls)
		{
			auto half = entry->findControl(side);
			if (!half)
				continue;
			std::vector<std::shared_ptr<Control>> stack{half};
			while (!stack.empty())
			{
				auto c = stack.back();
				stack.pop_back();
				if (c->getData<Agent>() == soldier && c->Visible)
				{
					auto parent = c->getParent() ? c->getParent()->getParent() : nullptr;
					const std::shared_ptr<void> place =
					    inVehicle ? std::static_pointer_cast<void>(parked)
					              : std::static_pointer_cast<void>(firstBase()->building.getSp());
					if (parent && parent->getRawData() == place)
						return c;
				}
				for (const auto &child : c->Controls)
					stack.push_back(child);
			}
		}
		return nullptr;
	}
	std::shared_ptr<Control> rowWith(const UString &side, bool vehicleRow)
	{
		auto box = assignment->findControlTyped<MultilistBox>("AGENT_SELECT_BOX");
		for (const auto &entry : box->Controls)
			if (auto half = entry->findControl(side))
				for (const auto &row : half->Controls)
				{
					if (!vehicleRow && row->getRawData() == firstBase()->building.getSp())
						return row;
					if (vehicleRow)
						if (auto list = row->findControl("VEHICLE_LIST"))
							for (const auto &v : list->Controls)
								if (v->getRawData() == parked && v->Visible)
									return v;
				}
		return nullptr;
	}
	// A click on the row (which picks it, or drops its pick), and the frames that show it.
	void click(const std::shared_ptr<Control> &row)
	{
		harness->clickControl(row);
		harness->step(2);
	}
	// Press on the row, move beyond the threshold and on to the target, release there.
	void drag(const std::shared_ptr<Control> &from, const std::shared_ptr<Control> &to)
	{
		const auto a = ScreenHarness::centreOf(from);
		const auto b = ScreenHarness::centreOf(to);
		harness->mouseDown(a.x, a.y);
		harness->step(1);
		harness->moveMouse(a.x + 10, a.y + 10);
		harness->step(1);
		harness->moveMouse(b.x, b.y);
		harness->step(1);
		harness->mouseUp(b.x, b.y);
		harness->step(2);
	}
};

TEST_F(AgentAssignmentTest, ASoldierBoardsAndLeavesAVehicleByDrag)
{
	EXPECT_EQ(assignment->getAgents().size(), squadSize);
	EXPECT_EQ(assignment->getBuildings().size(), 1u);
	EXPECT_EQ(assignment->currentAgent, soldier);
	auto onFoot = agentRow("LEFT", false);
	ASSERT_TRUE(onFoot) << "the soldier stands on the left";
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(vehicleRow);

	// Pick the soldier, then drag onto the vehicle.
	click(onFoot);
	EXPECT_EQ(assignment->getSelectedAgents().size(), 1u);
	drag(onFoot, vehicleRow);
	EXPECT_EQ(soldier->currentVehicle.getSp(), parked) << "boarded";
	EXPECT_FALSE(assignment->dragShowing());

	// Back onto the building from the vehicle's passenger list.
	auto aboard = agentRow("RIGHT", true);
	ASSERT_TRUE(aboard) << "the soldier shows under the vehicle";
	click(aboard);
	drag(aboard, rowWith("LEFT", false));
	EXPECT_FALSE(soldier->currentVehicle) << "left the vehicle";
	EXPECT_EQ(soldier->currentBuilding, firstBase()->building);
}

// The rows of the pane below its select box: agent rows, vehicle rows and the entries (one per
// building, or the lone vehicle's or agent's).
struct PaneRows
{
	size_t agentRows = 0, vehicleRows = 0, entries = 0, hiddenRows = 0;
	size_t all() const { return agentRows + vehicleRows + entries; }
};

PaneRows countRows(const std::shared_ptr<GameState> &state, const std::shared_ptr<AgentAssignment> &assignment)
{
	PaneRows rows;
	auto box = assignment->findControlTyped<MultilistBox>("AGENT_SELECT_BOX");
	if (!box)
		return rows;
	rows.entries = box->Controls.size();
	std::set<const void *> agents, vehicles;
	for (const auto &[id, a] : state->agents)
		agents.insert(a.get());
	for (const auto &[id, v] : state->vehicles)
		vehicles.insert(v.get());
	std::vector<std::shared_ptr<Control>> stack{box};
	while (!stack.empty())
	{
		auto c = stack.back();
		stack.pop_back();
		// A row is a list's item carrying an agent or a vehicle (the icons carry other data).
		auto list = std::dynamic_pointer_cast<MultilistBox>(c->getParent());
		const void *data = c->getRawData().get();
		if (list && (agents.count(data) || vehicles.count(data)))
		{
			(agents.count(data) ? rows.agentRows : rows.vehicleRows)++;
			rows.hiddenRows += !c->Visible;
		}
		for (const auto &child : c->Controls)
			stack.push_back(child);
	}
	return rows;
}

// Each nested list holds only the rows it shows: the building's soldiers on foot, its parked
// vehicles and each vehicle's passengers, one row each. A nested row is narrower by its indent in
// its own (custom) width too, so that the rows of a side end at one right edge.
TEST_F(AgentAssignmentTest, EachListHoldsOnlyTheRowsItShows)
{
	for (const char *name : {"Second", "Third", "Fourth"})
	{
		auto extra = addPerson(name, AgentType::Role::Soldier);
		ASSERT_TRUE(extra);
		extra->type->role = AgentType::Role::Soldier;
		extra->currentBuilding = firstBase()->building;
	}
	ASSERT_TRUE(soldier->enterVehicle(*state, StateRef<Vehicle>(state.get(), parked)));
	assignment->updateLocation();
	harness->step(2);
	const auto &agents = assignment->getAgents();
	ASSERT_EQ(agents.size(), squadSize + 3);
	ASSERT_FALSE(assignment->getVehicles().empty());
	auto box = assignment->findControlTyped<MultilistBox>("AGENT_SELECT_BOX");
	ASSERT_TRUE(box);
	size_t agentLists = 0, vehicleLists = 0;
	std::vector<std::shared_ptr<Control>> stack{box};
	while (!stack.empty())
	{
		auto c = stack.back();
		stack.pop_back();
		if (c->Name == "AGENT_LIST")
		{
			agentLists++;
			const auto place = c->getParent()->getRawData();
			const size_t expected = place == std::static_pointer_cast<void>(parked)
			                            ? 1u
			                            : place == std::static_pointer_cast<void>(firstBase()->building.getSp())
			                                  ? agents.size() - 1
			                                  : 0u;
			EXPECT_EQ(c->Controls.size(), expected) << "an agent list holds who it shows";
		}
		if (c->Name == "VEHICLE_LIST")
		{
			vehicleLists++;
			EXPECT_EQ(c->Controls.size(), assignment->getVehicles().size()) << "the vehicles parked there";
		}
		for (const auto &child : c->Controls)
			stack.push_back(child);
	}
	EXPECT_EQ(vehicleLists, 1u);
	// The building's agents on foot, and the passengers of each parked vehicle.
	EXPECT_EQ(agentLists, 1u + assignment->getVehicles().size());
	const auto rows = countRows(state, assignment);
	EXPECT_EQ(rows.agentRows, agents.size());
	EXPECT_EQ(rows.vehicleRows, assignment->getVehicles().size());
	EXPECT_EQ(rows.hiddenRows, 0u);

	auto buildingRow = std::shared_ptr<Control>();
	for (const auto &entry : box->Controls)
		if (auto right = entry->findControl("RIGHT"))
			for (const auto &row : right->Controls)
				if (row->getRawData() == firstBase()->building.getSp())
					buildingRow = row;
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(buildingRow && vehicleRow);
	EXPECT_EQ(vehicleRow->SelectionSize.x, buildingRow->SelectionSize.x - 20);
	EXPECT_EQ(vehicleRow->resolvedLocation.x + vehicleRow->SelectionSize.x,
	          buildingRow->resolvedLocation.x + buildingRow->SelectionSize.x);
	EXPECT_LE(vehicleRow->resolvedLocation.x + vehicleRow->SelectionSize.x,
	          assignment->resolvedLocation.x + assignment->Size.x);
	auto aboard = agentRow("RIGHT", true);
	ASSERT_TRUE(aboard);
	EXPECT_EQ(aboard->SelectionSize.x, buildingRow->SelectionSize.x - 40);
}

// The whole city's pane (the alert screen's) over many soldiers and vehicles in two buildings:
// at most one row per soldier and vehicle beside the buildings' entries, and a soldier dragged
// onto a vehicle moves his row from the building's list to the vehicle's.
TEST_F(AgentAssignmentTest, TheWholeCityHoldsARowPerSoldierAndVehicle)
{
	const auto home = firstBase()->building;
	const auto second = addBase("BASE_SECOND", "Second");
	ASSERT_TRUE(second);
	std::vector<std::shared_ptr<Vehicle>> fleet;
	for (auto &[id, v] : state->vehicles)
		if (v->owner == state->getPlayer())
			fleet.push_back(v);
	for (int i = 0; i < 40; i++)
	{
		auto extra = addPerson(format("Extra {0}", i), AgentType::Role::Soldier);
		ASSERT_TRUE(extra);
		extra->type->role = AgentType::Role::Soldier;
		extra->currentBuilding = i % 2 ? home : second->building;
	}
	size_t soldiers = 0, vehicles = 0;
	for (const auto &[id, a] : state->agents)
		soldiers += a->owner == state->getPlayer() && a->type && a->type->role == AgentType::Role::Soldier;
	for (const auto &[id, v] : state->vehicles)
		vehicles += v->owner == state->getPlayer();
	assignment->setLocation();
	harness->step(2);
	ASSERT_EQ(assignment->getBuildings().size(), 2u);
	auto rows = countRows(state, assignment);
	EXPECT_LE(rows.agentRows, soldiers);
	EXPECT_LE(rows.vehicleRows, vehicles);
	EXPECT_LE(rows.all(), soldiers + vehicles + assignment->getBuildings().size());

	// Dragged onto the parked vehicle: one row fewer on foot, one more aboard, no more in all.
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	auto footList = std::dynamic_pointer_cast<MultilistBox>(onFoot->getParent());
	auto passengers = vehicleRow->findControlTyped<MultilistBox>("AGENT_LIST");
	ASSERT_TRUE(footList && passengers);
	const size_t footBefore = footList->Controls.size(), aboardBefore = passengers->Controls.size();
	click(onFoot);
	drag(onFoot, vehicleRow);
	ASSERT_EQ(soldier->currentVehicle.getSp(), parked) << "boarded";
	EXPECT_EQ(footList->Controls.size(), footBefore - 1);
	EXPECT_EQ(passengers->Controls.size(), aboardBefore + 1);
	EXPECT_TRUE(agentRow("RIGHT", true)) << "the soldier shows under the vehicle";
	const auto after = countRows(state, assignment);
	EXPECT_EQ(after.all(), rows.all());
	EXPECT_EQ(after.hiddenRows, 0u);
}

// A drop moves the soldier between the rows the lists already hold: what the player picked in
// the other lists (here the vehicle) stays picked, and the soldier shows under the vehicle.
TEST_F(AgentAssignmentTest, ADropKeepsThePicksOfTheOtherLists)
{
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	// Picked by its name, right of the icon (which opens the equipment).
	click(vehicleRow);
	ASSERT_EQ(assignment->getSelectedVehicles().size(), 1u);
	click(onFoot);
	drag(onFoot, vehicleRow);
	ASSERT_EQ(soldier->currentVehicle.getSp(), parked) << "boarded";
	EXPECT_EQ(assignment->getSelectedVehicles().size(), 1u) << "the vehicle is still picked";
	EXPECT_EQ(rowWith("RIGHT", true), vehicleRow) << "the same row";
	auto aboard = agentRow("RIGHT", true);
	ASSERT_TRUE(aboard) << "the soldier shows under the vehicle";
	EXPECT_GT(aboard->resolvedLocation.y, vehicleRow->resolvedLocation.y);
	EXPECT_FALSE(agentRow("LEFT", false)) << "and no longer on foot";
}

class AlertDragTest : public AgentAssignmentTest
{
  protected:
	std::shared_ptr<AlertScreen> alert;
	std::shared_ptr<Building> alerted;

	void SetUp() override
	{
		AgentAssignmentTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		for (const auto &[id, b] : state->buildings)
			if (b && b != firstBase()->building.getSp() && !alerted)
				alerted = b;
		ASSERT_TRUE(alerted);
		alert = std::make_shared<AlertScreen>(state, alerted);
		harness->push(alert);
		harness->step(2);
		// The drags below go to the alert's own pane.
		assignment = alert->getAgentAssignment();
		ASSERT_TRUE(assignment);
	}
	// Clicks Investigate: no box, the vehicle sets off to the building and the alert closes.
	void investigateWithTheVehicle()
	{
		harness->clickControl(ScreenHarness::control(alert->getForm(), "BUTTON_EXTERMINATE"));
		harness->step(2);
		EXPECT_FALSE(harness->topAs<MessageBox>()) << harness->topMessageBoxLabel("TITLE");
		EXPECT_TRUE(std::any_of(parked->missions.begin(), parked->missions.end(), [&](const VehicleMission &m) {
			return m.type == VehicleMission::MissionType::InvestigateBuilding && m.targetBuilding.getSp() == alerted;
		})) << "the vehicle sets off to the building";
		EXPECT_NE(harness->top(), alert) << "the alert closed";
	}
};

TEST_F(AlertDragTest, SoldiersDraggedOntoAPickedVehicleGoWithIt)
{
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	click(vehicleRow);
	click(onFoot);
	drag(onFoot, vehicleRow);
	ASSERT_EQ(soldier->currentVehicle.getSp(), parked) << "boarded";
	investigateWithTheVehicle();
}

// The player picks soldiers and drags them onto a craft he has not picked: they board it, the
// craft shows picked with them aboard, and Investigate sends it.
TEST_F(AlertDragTest, SoldiersDraggedOntoAVehicleArePickedWithIt)
{
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	ASSERT_TRUE(assignment->getSelectedVehicles().empty());
	click(onFoot);
	drag(onFoot, vehicleRow);
	ASSERT_EQ(soldier->currentVehicle.getSp(), parked) << "boarded";
	const auto picked = assignment->getSelectedVehicles();
	EXPECT_EQ(picked.size(), 1u) << "the craft boarded is picked";
	EXPECT_TRUE(!picked.empty() && picked.front().getSp() == parked);
	const auto agents = assignment->getSelectedAgents();
	EXPECT_TRUE(agents.size() == 1u && agents.front().getSp() == soldier) << "with the soldier aboard";
	EXPECT_EQ(assignment->currentVehicle, parked);
	investigateWithTheVehicle();
	EXPECT_EQ(alerted->pendingInvestigatorCount, 1) << "the craft, its soldier riding in it";
}

// The player picks the craft and drops its pick with a second click, then drags soldiers onto
// it: the drop picks it again, and the release that ends the drag on its row is no second click.
TEST_F(AlertDragTest, ADropPicksACraftWhosePickWasDroppedByAClick)
{
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	click(vehicleRow);
	ASSERT_EQ(assignment->getSelectedVehicles().size(), 1u);
	click(vehicleRow);
	ASSERT_TRUE(assignment->getSelectedVehicles().empty()) << "the second click drops the pick";
	click(onFoot);
	drag(onFoot, vehicleRow);
	ASSERT_EQ(soldier->currentVehicle.getSp(), parked) << "boarded";
	EXPECT_EQ(assignment->getSelectedVehicles().size(), 1u) << "the craft boarded is picked";
	investigateWithTheVehicle();
}

TEST_F(AlertDragTest, ASoldierDroppedOnAVehicleAtAnotherBaseIsToldWhy)
{
	// The vehicle stands at the alerted building, away from the soldier.
	const auto base = firstBase()->building.getSp();
	base->currentVehicles.erase(StateRef<Vehicle>(state.get(), parked));
	parked->currentBuilding = StateRef<Building>(state.get(), alerted);
	alerted->currentVehicles.insert(StateRef<Vehicle>(state.get(), parked));
	assignment->updateLocation();
	harness->step(2);
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	click(onFoot);
	drag(onFoot, vehicleRow);
	EXPECT_FALSE(soldier->currentVehicle);
	ASSERT_TRUE(harness->topAs<MessageBox>()) << "the refused drop says why";
	EXPECT_EQ(harness->topMessageBoxLabel("TITLE"), "VEHICLE ELSEWHERE");
	EXPECT_NE(harness->topMessageBoxLabel("TEXT").find(alerted->name), std::string::npos);
	harness->press(SDLK_RETURN);
	harness->step(2);
	EXPECT_EQ(harness->top(), alert);
}

TEST_F(AgentAssignmentTest, APressWithoutADragMovesNobody)
{
	auto onFoot = agentRow("LEFT", false);
	auto vehicleRow = rowWith("RIGHT", true);
	ASSERT_TRUE(onFoot && vehicleRow);
	click(onFoot);
	// A drag that showed, released over the source: cancelled.
	const auto a = ScreenHarness::centreOf(onFoot);
	harness->mouseDown(a.x, a.y);
	harness->moveMouse(a.x + 10, a.y);
	harness->step(1);
	harness->mouseUp(a.x + 10, a.y);
	harness->step(2);
	// Pressed on the list and released on the vehicle within five pixels' travel of an
	// earlier press: the box still holds the earlier drag's rows, yet nobody moves.
	const auto b = ScreenHarness::centreOf(vehicleRow);
	harness->mouseDown(a.x, a.y);
	harness->step(1);
	harness->mouseUp(b.x, b.y);
	harness->step(2);
	EXPECT_FALSE(soldier->currentVehicle);
}

} // namespace
} // namespace Vantorel

namespace Vantorel
{
namespace
{

TEST_F(AgentAssignmentTest, TheIconOpensEquipmentOnlyForThePlayersOwn)
{
	std::vector<std::shared_ptr<Agent>> equipped;
	assignment->onEquipAgent = [&equipped](std::shared_ptr<Agent> a) { equipped.push_back(a); };
	auto onFoot = agentRow("LEFT", false);
	ASSERT_TRUE(onFoot);
	auto icon = onFoot->findControl("ICON_A");
	ASSERT_TRUE(icon);
	const auto at = ScreenHarness::centreOf(icon);
	harness->click(at.x, at.y, 3);
	harness->step(2);
	ASSERT_EQ(equipped.size(), 1u);
	EXPECT_EQ(equipped.front(), soldier);
	EXPECT_TRUE(assignment->getSelectedAgents().empty()) << "the click neither selects nor deselects";

	// Another organisation's agent (a host could hand one over) is never equipped from here.
	for (const auto &[id, org] : state->organisations)
		if (StateRef<Organisation>(state.get(), id) != state->getPlayer())
		{
			soldier->owner = StateRef<Organisation>(state.get(), id);
			break;
		}
	harness->click(at.x, at.y, 3);
	harness->step(2);
	EXPECT_EQ(equipped.size(), 1u);
}

} // namespace
} // namespace Vantorel
