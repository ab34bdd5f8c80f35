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
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/shared/agent.h"
#include "game/state/gamestate.h"
#include "game/ui/general/framework_gamehost.h"
#include "game/ui/general/messagebox.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

class BaseCampaignTest : public ::testing::Test
{
  protected:
	std::unique_ptr<ScreenHarness> harness;
	std::shared_ptr<GameState> state;
	// Options of the window ("--Framework.Screen.Width=…"), set by a derived fixture's
	// constructor; empty: the harness's 640 x 480.
	std::vector<std::string> windowOptions;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		std::vector<std::string> options{"--Game.ModPath=" VANTOREL_PIPELINE_DATA_DIR "/mods", "--Game.Mods=base",
		                                 "--Vantorel.NewFeature.SeedRng=0"};
		options.insert(options.end(), windowOptions.begin(), windowOptions.end());
		harness = std::make_unique<ScreenHarness>(extractedDataOptions(options));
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
			harness->printFailureContext();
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

	// A facility type of the kind the synthetic CD lacks (labs, workshops, quarters), entered in
	// the game's types.
	std::shared_ptr<FacilityType> addFacilityType(const UString &id, FacilityType::Capacity capacity, int amount,
	                                              int size = 1)
	{
		auto type = std::make_shared<FacilityType>();
		type->name = id;
		type->capacityType = capacity;
		type->capacityAmount = amount;
		type->size = size;
		type->buildCost = 1000;
		type->buildTime = 5;
		state->facility_types[id] = type;
		return type;
	}

	// A finished facility of the type built for free on the first free cell of the first base.
	std::shared_ptr<Facility> buildFinished(const std::shared_ptr<FacilityType> &type)
	{
		auto base = firstBase();
		const StateRef<FacilityType> ref(state.get(), type);
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++)
				if (base->canBuildFacility(ref, {x, y}, true) == Base::BuildError::NoError)
				{
					base->buildFacility(*state, ref, {x, y}, true);
					auto facility = base->getFacilitiesAt({x, y});
					if (facility)
						facility->buildTime = 0;
					return facility;
				}
		ADD_FAILURE() << "no free cell for " << type->name;
		return nullptr;
	}

	// The campaign's engineer (the starting base's only one).
	std::shared_ptr<Agent> firstPlayerAgent() const
	{
		for (const auto &[id, agent] : state->agents)
			if (agent && agent->owner == state->getPlayer() && agent->type &&
			    agent->type->role == AgentType::Role::Engineer)
				return agent;
		return nullptr;
	}

	// The starting base without its labs and workshop, its scientists away in another
	// building: a base whose labs and people are those the case adds.
	void withoutTheStartingLabsAndScientists()
	{
		auto base = firstBase();
		std::vector<Vec2<int>> labs;
		for (const auto &facility : base->facilities)
			if (facility && facility->lab)
				labs.push_back(facility->pos);
		for (const auto &cell : labs)
			base->destroyFacility(*state, cell);
		StateRef<Building> elsewhere;
		for (const auto &[id, building] : state->buildings)
			if (building && id != base->building.id)
			{
				elsewhere = StateRef<Building>(state.get(), building);
				break;
			}
		for (const auto &[id, agent] : state->agents)
			if (agent && agent->owner == state->getPlayer() && agent->type &&
			    (agent->type->role == AgentType::Role::Physicist || agent->type->role == AgentType::Role::BioChemist))
				agent->currentBuilding = elsewhere;
	}

	// A player's person of the role at the first base, made from the campaign's engineer with a
	// type of that role and the skill in every field.
	std::shared_ptr<Agent> addPerson(const UString &id, AgentType::Role role, int skill = 40)
	{
		auto model = firstPlayerAgent();
		if (!model || !model->type)
		{
			ADD_FAILURE() << "the campaign has no agent to copy";
			return nullptr;
		}
		const UString typeId = format("AGENTTYPE_TEST_ROLE_{0}", static_cast<int>(role));
		if (!state->agent_types.count(typeId))
		{
			auto type = std::make_shared<AgentType>(*model->type);
			type->role = role;
			state->agent_types[typeId] = type;
		}
		auto agent = std::make_shared<Agent>();
		agent->name = id;
		agent->type = StateRef<AgentType>(state.get(), typeId);
		agent->owner = model->owner;
		agent->homeBuilding = model->homeBuilding;
		agent->currentBuilding = model->homeBuilding;
		agent->initial_stats = model->initial_stats;
		agent->current_stats = model->current_stats;
		agent->modified_stats = model->modified_stats;
		agent->current_stats.physics_skill = agent->current_stats.biochem_skill =
		    agent->current_stats.engineering_skill = skill;
		agent->gender = model->gender;
		agent->portrait = model->portrait;
		state->agents[id] = agent;
		return agent;
	}

	// A topic entered in the research book (which is sorted again).
	std::shared_ptr<ResearchTopic> addTopic(const UString &id, ResearchTopic::Type type, unsigned manHours, int cost = 0)
	{
		auto topic = std::make_shared<ResearchTopic>();
		topic->name = id;
		topic->type = type;
		topic->man_hours = manHours;
		topic->cost = cost;
		state->research.topics[id] = topic;
		state->research.updateTopicList();
		return topic;
	}

	// Runs the game's hourly step the hours over.
	void passHours(int hours)
	{
		for (int i = 0; i < hours; i++)
			state->updateEndOfHour();
	}

	// The top stage as a message box and its title (upper-cased by the box), or empty.
	std::shared_ptr<MessageBox> topBox() const { return harness->topAs<MessageBox>(); }
};

} // namespace Vantorel::TestSupport
