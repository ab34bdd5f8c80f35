#pragma once

// The fixture of the skirmish tests: the base screens' campaign on the extracted synthetic CD,
// with the three soldier types and the armour pieces the skirmish asks for entered under their
// ids (the synthetic CD names its types by number, so it has none of them), and the stored form
// of a state to compare a campaign with after a skirmish.
#include "game/state/battle/battle.h"
#include "game/state/city/city.h"
#include "game/state/shared/aequipment.h"
#include "game/state/support/stored_codecs.h"
#include "game/ui/base/base_campaign.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/skirmish/skirmish.h"
#include "support/tempdir.h"

namespace Vantorel::TestSupport
{

class SkirmishCampaignTest : public BaseCampaignTest
{
  protected:
	void SetUp() override
	{
		BaseCampaignTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		addSoldierTypes();
		addArmour();
		ScreenHarness::log().clear();
	}

	void TearDown() override
	{
		// A battle task still building must not outlive the campaign it writes.
		waitForBattle(120);
		BaseCampaignTest::TearDown();
	}

	// The first type of the data that fights and carries an inventory, copied under the three
	// soldier ids as playable soldiers.
	void addSoldierTypes()
	{
		sp<AgentType> model;
		for (const auto &[id, type] : state->agent_types)
			if (type && type->role == AgentType::Role::Soldier && type->inventory && !type->portraits.empty() &&
			    type->equipment_layout)
			{
				model = type;
				break;
			}
		ASSERT_TRUE(model) << "the synthetic CD has no soldier type with an inventory";
		for (const char *id : {skirmishHumanType, skirmishHybridType, skirmishAndroidType})
		{
			auto type = std::make_shared<AgentType>(*model);
			type->id = id;
			type->name = id;
			type->playable = true;
			state->agent_types[id] = type;
		}
	}

	// One armour piece of the data per body part, copied under each armour id of the sets.
	void addArmour()
	{
		std::map<BodyPart, sp<AEquipmentType>> byPart;
		for (const auto &[id, type] : state->agent_equipment)
			if (type && type->type == AEquipmentType::Type::Armor && !byPart.count(type->body_part))
				byPart[type->body_part] = type;
		const BodyPart parts[] = {BodyPart::Helmet, BodyPart::Body, BodyPart::LeftArm, BodyPart::RightArm,
		                          BodyPart::Legs};
		for (int value = 1; value <= 5; value++)
		{
			const auto set = skirmishArmorSet(value);
			for (size_t i = 0; i < set.size(); i++)
			{
				if (state->agent_equipment.count(set[i]))
					continue;
				auto source = byPart[parts[i]];
				ASSERT_TRUE(source) << "the synthetic CD has no armour for body part " << i;
				auto piece = std::make_shared<AEquipmentType>(*source);
				piece->id = set[i];
				state->agent_equipment[set[i]] = piece;
			}
		}
	}

	// The campaign as a save holds it, read back into a second state.
	std::unique_ptr<GameState> storedCopy(const TempDir &dir)
	{
		const GameState reference;
		const auto path = (dir.path() / "before.zip").string();
		EXPECT_TRUE(state->saveGame(path, reference, true, false));
		auto copy = std::make_unique<GameState>();
		attachToFramework(*copy);
		EXPECT_TRUE(copy->loadGame(path));
		copy->host = nullptr;
		return copy;
	}

	bool sameStoredForm(const GameState &other) const { return Codec<GameState>::equal(*state, other); }

	// Steps frames until the briefing on top has its battle built (or the seconds pass); true
	// when the battle exists then.
	bool waitForBattle(double seconds)
	{
		if (!harness || !harness->topAs<BattleBriefing>())
			return false;
		harness->stepUntil(
		    [this] {
			    auto briefing = harness->topAs<BattleBriefing>();
			    return !briefing || briefing->isReady();
		    },
		    seconds);
		return state && state->current_battle;
	}

	std::vector<sp<Agent>> skirmishAgents() const
	{
		std::vector<sp<Agent>> agents;
		for (const auto &[id, agent] : state->agents)
			if (agent && agent->homeBuilding.id == "BUILDING_SKIRMISH")
				agents.push_back(agent);
		return agents;
	}
};

} // namespace Vantorel::TestSupport
