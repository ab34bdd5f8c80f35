// The skirmish's machinery on the synthetic campaign: the base, building, soldiers and stores
// it builds, the soldiers that go into its battles, and putting the campaign back as it was.
#include "game/state/city/facility.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "skirmish_campaign.h"
#include <algorithm>
#include <limits>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::SkirmishCampaignTest;
using TestSupport::TempDir;

// Each test builds with buildSkirmish, which fills the record, then reads the result back through
// the state and the record's agent ids. The state comes from the base fixture, and tests change it
// directly where they need odd data.
class SkirmishSetup : public SkirmishCampaignTest
{
  protected:
	// One record serves all the builds of a test, so a later build can replace what an earlier one
	// made and rollBackSkirmish can undo them together.
	SkirmishRecord record;

	// Takes the first entry, so the campaign must have a base. The tests that loop call this again
	// after BASE_SKIRMISH has been added, and rely on the campaign's own base still coming first.
	StateRef<Base> sourceBase() const { return StateRef<Base>(state.get(), state->player_bases.begin()->first); }

	// Keeps the order of record.agents, which the tests index into: humans, hybrids, androids,
	// then any engineers.
	std::vector<sp<Agent>> madeAgents() const
	{
		std::vector<sp<Agent>> agents;
		for (const auto &id : record.agents)
			agents.push_back(state->agents[id]);
		return agents;
	}

	// A multiset ignores the order in which items were equipped but still counts duplicates, so
	// comparing two of them shows an extra piece as well as a missing one. Null entries are
	// skipped.
	static std::multiset<std::string> equipmentIds(const Agent &agent)
	{
		std::multiset<std::string> ids;
		for (const auto &item : agent.equipment)
			if (item)
				ids.insert(item->type.id);
		return ids;
	}
};

TEST_F(SkirmishSetup, BuildsAFinishedCopyOfTheBaseInANewBuildingOfItsCity)
{
	const auto source = sourceBase();
	// Read before the build, so that the comparison further down shows whether building charged
	// the player.
	const auto balance = state->getPlayer()->balance;
	SkirmishSettings settings;
	// The nullopt means no custom number of civilians, so no engineers join the soldiers.
	ASSERT_TRUE(buildSkirmish(*state, settings, source, std::nullopt, record));

	auto building = state->buildings["BUILDING_SKIRMISH"];
	auto base = state->player_bases["BASE_SKIRMISH"];
	ASSERT_TRUE(building);
	ASSERT_TRUE(base);
	EXPECT_EQ(building->owner.id, state->getPlayer().id);
	EXPECT_EQ(building->base.id, "BASE_SKIRMISH");
	EXPECT_EQ(building->city.id, source->building->city.id);
	EXPECT_EQ(building->carEntranceLocation, (Vec3<int>{0, 0, 0}));
	EXPECT_TRUE(building->landingPadLocations.contains(Vec3<int>{0, 0, 0}));
	EXPECT_EQ(base->building.id, "BUILDING_SKIRMISH");
	EXPECT_EQ(base->corridors, source->corridors);
	// Has to hold before the loop, which uses one index for both lists of facilities.
	ASSERT_EQ(base->facilities.size(), source->facilities.size());
	for (size_t i = 0; i < base->facilities.size(); i++)
	{
		EXPECT_EQ(base->facilities[i]->type.id, source->facilities[i]->type.id) << i;
		EXPECT_EQ(base->facilities[i]->pos, source->facilities[i]->pos) << i;
		EXPECT_EQ(base->facilities[i]->buildTime, 0) << i;
	}
	EXPECT_EQ(state->getPlayer()->balance, balance) << "the throw-away base costs the campaign nothing";
	const auto &listed = building->city->buildings;
	// Counts instead of searching, because a reference listed twice would pass a mere search.
	EXPECT_EQ(std::count(listed.begin(), listed.end(), StateRef<Building>(state.get(), "BUILDING_SKIRMISH")), 1);

	// A second build replaces the first: one reference in the city, one set of soldiers.
	ASSERT_TRUE(buildSkirmish(*state, settings, source, std::nullopt, record));
	// Looked up afresh, since the second build replaces the building and the earlier pointer may
	// still hold the first one.
	const auto &again = state->buildings["BUILDING_SKIRMISH"]->city->buildings;
	EXPECT_EQ(std::count(again.begin(), again.end(), StateRef<Building>(state.get(), "BUILDING_SKIRMISH")), 1);
	// The default settings make 12 soldiers; if the first build's set had stayed, there would be
	// 24.
	EXPECT_EQ(skirmishAgents().size(), 12u);
}

TEST_F(SkirmishSetup, AtMostThirtySixSoldiersWithHumansFirst)
{
	struct Case
	{
		int humans, hybrids, androids;
		size_t expectedHumans, expectedHybrids, expectedAndroids;
	};
	// Places are given out in the order humans, hybrids, androids until 36 are taken. With
	// 30/10/10 the humans leave 6 places, so 6 hybrids and no androids are made; with 40/40/40 the
	// humans alone fill all 36.
	const Case cases[] = {
	    {8, 2, 2, 8, 2, 2}, {30, 10, 10, 30, 6, 0}, {40, 40, 40, 36, 0, 0}, {0, 0, 36, 0, 0, 36}, {0, 0, 0, 0, 0, 0},
	};
	for (const auto &c : cases)
	{
		SkirmishSettings settings;
		settings.humans = c.humans;
		settings.hybrids = c.hybrids;
		settings.androids = c.androids;
		ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), std::nullopt, record));
		const auto agents = madeAgents();
		ASSERT_EQ(agents.size(), c.expectedHumans + c.expectedHybrids + c.expectedAndroids) << c.humans;
		for (size_t i = 0; i < agents.size(); i++)
		{
			// The expected counts act as boundaries on the index: for 30/6/0, soldiers 0 to 29
			// must be human and 30 to 35 hybrid.
			const char *expected = i < c.expectedHumans                       ? skirmishHumanType
			                       : i < c.expectedHumans + c.expectedHybrids ? skirmishHybridType
			                                                                  : skirmishAndroidType;
			EXPECT_EQ(agents[i]->type.id, expected) << c.humans << "/" << c.hybrids << " soldier " << i;
			EXPECT_EQ(agents[i]->owner.id, state->getPlayer().id);
			EXPECT_EQ(agents[i]->homeBuilding.id, "BUILDING_SKIRMISH");
			EXPECT_EQ(agents[i]->currentBuilding.id, "BUILDING_SKIRMISH");
		}
		// The cases share one state, so soldiers left from an earlier case would show here: after
		// the second case the count would be 12 + 36 = 48 instead of 36.
		EXPECT_EQ(skirmishAgents().size(), agents.size()) << "the last build's soldiers only";
	}
}

TEST_F(SkirmishSetup, TechZeroGivesArmourOnlyAndArmourZeroNothing)
{
	struct Case
	{
		int armor;
		std::vector<UString> pieces;
	};
	const Case cases[] = {{4, skirmishArmorSet(4)}, {2, skirmishArmorSet(2)}, {5, skirmishArmorSet(5)}, {0, {}}};
	for (const auto &c : cases)
	{
		SkirmishSettings settings;
		settings.playerTech = 0;
		settings.armor = c.armor;
		ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), std::nullopt, record));
		// The whole equipment is compared with the armour set, so a weapon or any other extra item
		// fails the test. For armour 0 the set is empty and the soldier must carry nothing.
		const std::multiset<std::string> expected(c.pieces.begin(), c.pieces.end());
		for (const auto &agent : madeAgents())
			EXPECT_EQ(equipmentIds(*agent), expected) << "armour " << c.armor << ": " << agent->name;
	}
	// Value 2: the MEGAPOL helmet, arms and legs with the MARSEC body unit.
	EXPECT_EQ(skirmishArmorSet(2)[0], "AEQUIPMENTTYPE_MEGAPOL_HELMET");
	EXPECT_EQ(skirmishArmorSet(2)[1], "AEQUIPMENTTYPE_MARSEC_BODY_UNIT");
}

TEST_F(SkirmishSetup, AnArmourIdTheDataLacksAddsNothing)
{
	// Removed before the build, so the armour set still names an id that the state can no longer
	// resolve.
	state->agent_equipment.erase("AEQUIPMENTTYPE_MARSEC_BODY_UNIT");
	SkirmishSettings settings;
	settings.playerTech = 0;
	settings.armor = 4;
	ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), std::nullopt, record));
	for (const auto &agent : madeAgents())
	{
		// Four pieces remain: the missing id costs its own piece, not the rest of the set.
		EXPECT_EQ(equipmentIds(*agent).size(), 4u) << agent->name;
		EXPECT_FALSE(equipmentIds(*agent).contains("AEQUIPMENTTYPE_MARSEC_BODY_UNIT"));
	}
}

TEST_F(SkirmishSetup, TrainingDaysRaiseTheSoldiersStats)
{
	// Adds up four physical stats, either as first rolled or as they are now, so the difference is
	// what training gave.
	auto physical = [](const Agent &a, bool initial) {
		const auto &s = initial ? a.initial_stats : a.current_stats;
		return s.health + s.accuracy + s.reactions + s.strength;
	};
	for (const int days : {0, 60})
	{
		SkirmishSettings settings;
		settings.daysPhysical = days;
		settings.daysPsi = 0;
		settings.humans = 6;
		settings.hybrids = settings.androids = 0;
		ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), std::nullopt, record));
		// The gain is summed over the squad because a single soldier may gain nothing. With 0
		// days, no soldier may fall below the initial sum, so a total of 0 means that nobody's sum
		// moved.
		int gained = 0;
		for (const auto &agent : madeAgents())
		{
			EXPECT_GE(physical(*agent, false), physical(*agent, true)) << agent->name;
			gained += physical(*agent, false) - physical(*agent, true);
		}
		if (days == 0)
			EXPECT_EQ(gained, 0);
		else
			EXPECT_GT(gained, 0) << "two months of training improve someone";
	}
}

TEST_F(SkirmishSetup, StoresHoldAHundredOfEachItemAndAHundredClipsOfRounds)
{
	ASSERT_TRUE(buildSkirmish(*state, SkirmishSettings{}, sourceBase(), std::nullopt, record));
	const auto &stock = state->player_bases["BASE_SKIRMISH"]->inventoryAgentEquipment;
	size_t ammo = 0;
	for (const auto &[id, type] : state->agent_equipment)
	{
		const bool excluded = std::find(skirmishExcludedEquipment.begin(), skirmishExcludedEquipment.end(), id) !=
		                      skirmishExcludedEquipment.end();
		// Both conditions are needed: an alien-made item with another store space, or an item of
		// that size from another maker, is still expected in the stores.
		const bool alienOnly = type->store_space == 5 && type->manufacturer.id == state->getAliens().id;
		if (excluded || alienOnly || type->store_space == 0 || type->bioStorage)
		{
			EXPECT_FALSE(stock.contains(id)) << id;
			continue;
		}
		ASSERT_TRUE(stock.contains(id)) << id;
		// Clips are stocked by the round: a clip of 20 rounds gives 100 * 20 = 2000. Ammo with a
		// max_ammo of 0 matches neither branch, so only its presence is checked.
		if (type->type == AEquipmentType::Type::Ammo && type->max_ammo > 0)
		{
			ammo++;
			EXPECT_EQ(stock.at(id), 100u * static_cast<unsigned>(type->max_ammo)) << id;
		}
		else if (type->type != AEquipmentType::Type::Ammo)
			EXPECT_EQ(stock.at(id), 100u) << id;
	}
	// Guards against a loop that met no clips and so never checked the count of rounds.
	EXPECT_GT(ammo, 0u) << "the synthetic CD's clips are stocked";
}

TEST_F(SkirmishSetup, AClipOfHugeCapacityIsStockedAtTheStoresLimit)
{
	sp<AEquipmentType> clip;
	for (const auto &[id, type] : state->agent_equipment)
		if (type->type == AEquipmentType::Type::Ammo && type->store_space > 0 && !type->bioStorage)
		{
			clip = type;
			break;
		}
	ASSERT_TRUE(clip);
	// The pointer is shared with the state, so the build sees the new capacity. A hundred such
	// clips would be 214748364700 rounds, far above the unsigned limit of 4294967295. Wrapped
	// arithmetic would give 4294967196, just short of that limit, which is why the check is for
	// the exact value.
	clip->max_ammo = std::numeric_limits<int>::max();
	ASSERT_TRUE(buildSkirmish(*state, SkirmishSettings{}, sourceBase(), std::nullopt, record));
	EXPECT_EQ(state->player_bases["BASE_SKIRMISH"]->inventoryAgentEquipment.at(clip->id),
	          std::numeric_limits<unsigned int>::max());
}

TEST_F(SkirmishSetup, ASoldierTypeTheDataLacksMakesNoneOfItsKind)
{
	state->agent_types.erase(skirmishHybridType);
	SkirmishSettings settings;
	settings.humans = 3;
	settings.hybrids = 5;
	settings.androids = 2;
	ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), std::nullopt, record));
	const auto agents = madeAgents();
	// 3 humans and 2 androids: the 5 hybrids are dropped without others taking their places, so
	// the androids follow straight after the humans, from index 3.
	ASSERT_EQ(agents.size(), 5u);
	EXPECT_EQ(agents[2]->type.id, skirmishHumanType);
	EXPECT_EQ(agents[3]->type.id, skirmishAndroidType);
}

TEST_F(SkirmishSetup, ABaseSkirmishWithCustomCiviliansAddsEngineersBeyondTheCap)
{
	SkirmishSettings settings;
	settings.humans = 36;
	ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), 5, record));
	const auto agents = madeAgents();
	// The 36 humans fill the cap, so the hybrids and androids of the default settings get no
	// place. The 5 engineers come on top of it, at indexes 36 to 40.
	ASSERT_EQ(agents.size(), 41u);
	for (size_t i = 36; i < agents.size(); i++)
	{
		EXPECT_EQ(agents[i]->type->role, AgentType::Role::Engineer);
		EXPECT_TRUE(agents[i]->equipment.empty());
		EXPECT_EQ(agents[i]->homeBuilding.id, "BUILDING_SKIRMISH");
	}
}

TEST_F(SkirmishSetup, ABaseBattleHasNoParticipantsAndAnotherBuildingHasEverySoldier)
{
	SkirmishSettings settings;
	settings.humans = 5;
	settings.hybrids = settings.androids = 0;
	ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), 3, record));
	const StateRef<Base> skirmishBase(state.get(), "BASE_SKIRMISH");
	// The base's own building gives an empty list, while any other location gives the soldiers.
	EXPECT_TRUE(skirmishParticipants(*state, skirmishBase, skirmishBase->building).empty());
	const auto elsewhere = skirmishParticipants(*state, skirmishBase, firstBase()->building);
	EXPECT_EQ(elsewhere.size(), 5u) << "the soldiers, not the engineers";
	// An empty building reference stands for a battle in a UFO; 8 agents were made, but the 3
	// engineers stay out.
	const auto ufo = skirmishParticipants(*state, skirmishBase, {});
	EXPECT_EQ(ufo.size(), 5u);
	for (const auto &agent : ufo)
		EXPECT_EQ(agent->type->role, AgentType::Role::Soldier);
}

TEST_F(SkirmishSetup, TheBattleKeepsTheScoreAndRelationsItReplaces)
{
	state->totalScore.tacticalMissions = 77;
	auto battle = std::make_shared<Battle>();
	// The battle has to be current before it is marked, because markSkirmishBattle takes only the
	// state and the new score.
	state->current_battle = battle;
	markSkirmishBattle(*state, 12000);
	EXPECT_TRUE(battle->skirmish);
	EXPECT_EQ(battle->scoreBeforeSkirmish, 77);
	EXPECT_EQ(state->totalScore.tacticalMissions, 12000);
	// One fewer than the organisations, as the player has no saved relation to itself.
	EXPECT_EQ(battle->relationshipsBeforeSkirmish.size(), state->organisations.size() - 1);
	for (const auto &[org, relation] : battle->relationshipsBeforeSkirmish)
	{
		EXPECT_NE(org.id, state->getPlayer().id);
		EXPECT_EQ(relation, org->getRelationTo(state->getPlayer())) << org.id;
	}
	state->current_battle = nullptr;
	markSkirmishBattle(*state, 5);
	EXPECT_EQ(state->totalScore.tacticalMissions, 12000) << "no battle: nothing changes";
}

TEST_F(SkirmishSetup, RollingBackLeavesTheCampaignAsItWasStored)
{
	TempDir dir;
	const auto before = storedCopy(dir);
	// Shows that storing and reading back changes nothing by itself; otherwise the comparison
	// after the rollback would prove little.
	ASSERT_TRUE(sameStoredForm(*before)) << "the stored copy reads back equal";
	SkirmishSettings settings;
	settings.humans = 20;
	ASSERT_TRUE(buildSkirmish(*state, settings, sourceBase(), 4, record));
	// The second build uses the same record, so the single rollback below has to undo both builds.
	ASSERT_TRUE(buildSkirmish(*state, settings, StateRef<Base>(), std::nullopt, record))
	    << "BASE_1 is the source without a base location";
	// Shows that the comparison does notice a skirmish, so its success after the rollback means
	// something.
	EXPECT_FALSE(sameStoredForm(*before));
	rollBackSkirmish(*state, record);
	EXPECT_FALSE(record.built);
	EXPECT_TRUE(sameStoredForm(*before));
	EXPECT_FALSE(state->buildings.contains("BUILDING_SKIRMISH"));
	EXPECT_FALSE(state->player_bases.contains("BASE_SKIRMISH"));
}

TEST_F(SkirmishSetup, AMissingSourceBaseBuildsNothing)
{
	TempDir dir;
	const auto before = storedCopy(dir);
	const auto id = state->player_bases.begin()->first;
	// An empty source falls back to BASE_1, so the base erased below must be that one.
	ASSERT_EQ(id, "BASE_1");
	// This pointer keeps the base alive while it is out of the state, so that the same object can
	// be put back.
	auto base = state->player_bases[id];
	state->player_bases.erase(id);
	EXPECT_FALSE(buildSkirmish(*state, SkirmishSettings{}, StateRef<Base>(), std::nullopt, record));
	EXPECT_FALSE(record.built);
	// Restored before comparing, so that any difference left would come from the failed build and
	// not from the erased base.
	state->player_bases[id] = base;
	EXPECT_TRUE(sameStoredForm(*before));
}

} // namespace
} // namespace Vantorel
