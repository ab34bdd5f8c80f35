// Stage "campaign" of the pipeline, on the data the extraction stage wrote: the base mod
// loaded, a new campaign started at each difficulty, two game days of city life at the game's
// top speed, a save and its load, and one more game hour on both worlds.
#include "framework/format.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/scenery.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/city/codexium.h"
#include "game/state/city/research.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentset.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/support/stored_codecs.h"
#include "campaign.h"
#include "saved_world.h"
#include "support/synthetic_cd_patch.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace Vantorel
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const fs::path dataDir = VANTOREL_PIPELINE_DATA_DIR;

class PipelineCampaign : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(fs::exists(dataDir / "mods/base/modinfo.xml"))
		    << "stage campaign: no extracted data in " << dataDir << " (the pipeline.extraction stage)";
		parseCampaignOptions(dataDir);
	}
	void TearDown() override { parseTestOptions(); }
};

TEST_F(PipelineCampaign, EachDifficultyStartsWithTheStartingBaseStaffCraftAndStores)
{
	for (int difficulty = 0; difficulty <= 4; difficulty++)
	{
		SCOPED_TRACE("difficulty " + std::to_string(difficulty));
		Campaign campaign(dataDir, difficulty);
		GameState &state = *campaign.state;
		ASSERT_TRUE(campaign.started) << "stage campaign: startGame refused the extracted world";
		ASSERT_TRUE(campaign.based) << "stage campaign: no starting base";
		EXPECT_EQ(state.difficulty, difficulty);
		ASSERT_EQ(state.player_bases.size(), 1u);
		const auto base = state.player_bases.begin()->second;
		ASSERT_TRUE(base);
		EXPECT_EQ(state.current_base.id, state.player_bases.begin()->first);
		const auto valid = state.getValidStartingBaseBuildings();
		EXPECT_TRUE(std::any_of(valid.begin(), valid.end(),
		                        [&](const StateRef<Building> &b) { return b.id == base->building.id; }))
		    << "stage campaign: the base stands in " << base->building.id << ", no valid starting building";
		ASSERT_TRUE(base->building);
		EXPECT_EQ(base->building->owner, state.getPlayer());

		const StartingPatch patch;
		EXPECT_NE(std::find(patch.baseBuildings.begin(), patch.baseBuildings.end(), base->building.id),
		          patch.baseBuildings.end())
		    << "stage campaign: the base stands in " << base->building.id;
		auto countOf = [&](auto &objects, auto &&counts) {
			return static_cast<long>(std::count_if(objects.begin(), objects.end(), [&](const auto &entry) {
				return entry.second && entry.second->owner == state.getPlayer() && counts(*entry.second);
			}));
		};
		EXPECT_EQ(countOf(state.agents, [](const Agent &a) { return a.type && a.type->role == AgentType::Role::Soldier; }),
		          static_cast<long>(patch.soldiers))
		    << "stage campaign: starting soldiers";
		for (const auto &staff : {std::pair{AgentType::Role::Engineer, patch.engineers},
		                          std::pair{AgentType::Role::Physicist, patch.physicists},
		                          std::pair{AgentType::Role::BioChemist, patch.biochemists}})
			EXPECT_EQ(countOf(state.agents, [&](const Agent &a) { return a.type && a.type->role == staff.first; }),
			          static_cast<long>(staff.second))
			    << "stage campaign: starting staff of role " << static_cast<int>(staff.first);
		// Each soldier holds the starting rifle loaded with its clip.
		for (const auto &[id, agent] : state.agents)
		{
			if (!agent || agent->owner != state.getPlayer() || agent->type->role != AgentType::Role::Soldier)
				continue;
			bool loaded = false;
			for (const auto &item : agent->equipment)
				loaded = loaded || (item && item->type.id == patch.soldierWeapon && item->payloadType.id == patch.soldierClip &&
				                    item->ammo > 0);
			EXPECT_TRUE(loaded) << "stage campaign: soldier " << id << " has no loaded " << patch.soldierWeapon;
		}
		EXPECT_EQ(countOf(state.vehicles, [&](const Vehicle &v) { return v.type.id == patch.craft; }), 1L)
		    << "stage campaign: starting craft";
		for (const auto &[id, vehicle] : state.vehicles)
		{
			if (!vehicle || vehicle->owner != state.getPlayer())
				continue;
			EXPECT_TRUE(vehicle->hasEngine()) << "stage campaign: the starting craft has no engine";
			std::set<std::string> fitted;
			for (const auto &equipment : vehicle->equipment)
				if (equipment)
					fitted.insert(equipment->type.id);
			for (const auto &wanted : patch.craftEquipment)
				EXPECT_TRUE(fitted.contains(wanted)) << "stage campaign: the starting craft lacks " << wanted;
			EXPECT_GE(vehicle->getMaxPassengers(), static_cast<int>(patch.soldiers))
			    << "stage campaign: the starting craft seats fewer than the soldiers";
		}
		EXPECT_EQ(base->inventoryAgentEquipment[patch.storedItem], static_cast<unsigned int>(patch.storedCount))
		    << "stage campaign: starting stores";
		EXPECT_EQ(base->inventoryAgentEquipment[patch.soldierClip], static_cast<unsigned int>(patch.storedClips))
		    << "stage campaign: starting clips";
		// The rooms of the patch, each of its kind, the labs and the workshop working.
		for (const auto &[type, count] : patch.initialFacilities)
		{
			long built = 0;
			for (const auto &facility : base->facilities)
				if (facility && facility->type.id == type)
				{
					built++;
					const auto kind = facility->type->capacityType;
					const bool lab = kind == FacilityType::Capacity::Physics || kind == FacilityType::Capacity::Chemistry ||
					                 kind == FacilityType::Capacity::Workshop;
					EXPECT_EQ(static_cast<bool>(facility->lab), lab) << "stage campaign: " << type;
				}
			EXPECT_EQ(built, count) << "stage campaign: starting room " << type;
		}
		std::set<FacilityType::Capacity> kinds;
		for (const auto &facility : base->facilities)
			if (facility && facility->type)
				kinds.insert(facility->type->capacityType);
		for (const auto kind : {FacilityType::Capacity::Quarters, FacilityType::Capacity::Stores,
		                        FacilityType::Capacity::Physics, FacilityType::Capacity::Chemistry,
		                        FacilityType::Capacity::Workshop})
			EXPECT_TRUE(kinds.contains(kind)) << "stage campaign: no starting room of kind " << static_cast<int>(kind);
		// Someone of every role waits to be hired.
		for (const auto role : {AgentType::Role::Soldier, AgentType::Role::Physicist, AgentType::Role::BioChemist,
		                        AgentType::Role::Engineer})
			EXPECT_TRUE(std::any_of(state.agents.begin(), state.agents.end(), [&](const auto &entry) {
				const auto &a = entry.second;
				return a && a->owner && a->owner != state.getPlayer() && a->type && a->type->role == role &&
				       a->owner->hirableAgentTypes.contains(a->type);
			})) << "stage campaign: nobody of role " << static_cast<int>(role) << " for hire";
		EXPECT_TRUE(state.validate()) << "stage campaign: the new world has references that do not resolve";
	}
}

// Whatever the rules name is there: the research topics of the items, craft, buildings and
// cities, the aliens' built-in weapons, a portrait for every gender an agent type can be drawn
// with, and the soldiers the skirmish makes. (This host loads no pictures: the whole-game
// script meets the equipment screens.)
TEST_F(PipelineCampaign, EveryTopicItemPortraitAndScreenTheRulesNameIsThere)
{
	Campaign campaign(dataDir, 2);
	ASSERT_TRUE(campaign.started);
	const GameState &state = *campaign.state;
	const auto topic = [&](const UString &id, const std::string &of) {
		EXPECT_TRUE(state.research.topics.contains(id)) << "stage rules: " << of << " names the missing topic " << id;
	};
	for (const auto &[id, item] : state.agent_equipment)
		for (const auto &dependency : item->research_dependency.topics)
			topic(dependency.id, id);
	for (const auto &[id, item] : state.vehicle_equipment)
		for (const auto &dependency : item->research_dependency.topics)
			topic(dependency.id, id);
	for (const auto &[id, type] : state.vehicle_types)
		for (const auto &unlock : type->researchUnlock)
			topic(unlock.id, id);
	for (const auto &[id, building] : state.buildings)
	{
		for (const auto &unlock : building->researchUnlock)
			topic(unlock.id, id);
		if (!building->accessTopic.id.empty())
			topic(building->accessTopic.id, id);
	}
	for (const auto &[id, city] : state.cities)
		for (const auto &unlock : city->researchUnlock)
			topic(unlock.id, id);
	for (const auto &[id, type] : state.agent_types)
	{
		for (const auto *weapon : {&type->built_in_weapon_left, &type->built_in_weapon_right})
			if (!weapon->id.empty())
				EXPECT_TRUE(state.agent_equipment.contains(weapon->id))
				    << "stage rules: " << id << " names the missing weapon " << weapon->id;
		for (const auto &gender : type->possible_genders)
		{
			const auto portraits = type->portraits.find(gender);
			EXPECT_TRUE(portraits != type->portraits.end() && !portraits->second.empty())
			    << "stage rules: " << id << " has no portrait for gender " << static_cast<int>(gender);
		}
	}
	for (const char *soldier : {"AGENTTYPE_ORDAXIS_AGENT_HUMAN", "AGENTTYPE_ORDAXIS_AGENT_HYBRID",
	                            "AGENTTYPE_ORDAXIS_AGENT_ANDROID"})
	{
		const auto type = state.agent_types.find(soldier);
		ASSERT_NE(type, state.agent_types.end()) << "stage rules: the skirmish's " << soldier << " is missing";
		EXPECT_TRUE(type->second->playable && type->second->role == AgentType::Role::Soldier) << soldier;
	}
}

// What a player meets first: every error of a new campaign's start is shown to them in a box, so
// the synthetic CD must start one with none; every building can be landed at.
TEST_F(PipelineCampaign, BothSidesAreArmedTheShopSellsAGrenadeAndAMedikitAndTheCodexiumHasPages)
{
	Campaign campaign(dataDir, 1);
	GameState &state = *campaign.state;
	ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
	const StateRef<DamageModifier> human(&state, UString("DAMAGEMODIFIER_HUMAN"));
	ASSERT_TRUE(human);
	// A payload wounds a human when its damage type does harm to that kind of target.
	const auto wounds = [&](const AEquipmentType &payload) {
		return payload.damage > 0 && payload.damage_type && !payload.damage_type->non_violent &&
		       payload.damage_type->dealDamage(100, human) > 0;
	};

	// The aliens' own weapons hold rounds that wound and come back; those that carry guns get
	// each with the clips it takes.
	int ownWeapons = 0;
	for (const auto &[id, type] : state.agent_types)
	{
		if (!type || !type->liveSpeciesItem)
			continue;
		for (const auto &weapon : {type->built_in_weapon_right, type->built_in_weapon_left})
		{
			if (!weapon || weapon->isBrainsucker())
				continue;
			SCOPED_TRACE(id + " " + weapon.id);
			ownWeapons++;
			EXPECT_EQ(weapon->type, AEquipmentType::Type::Weapon);
			EXPECT_TRUE(weapon->ammo_types.empty()) << "it takes clips";
			EXPECT_GT(weapon->max_ammo, 0);
			EXPECT_GT(weapon->recharge, 0);
			EXPECT_TRUE(wounds(*weapon));
		}
	}
	EXPECT_GT(ownWeapons, 0);
	int armedSets = 0;
	for (const auto &[id, set] : state.equipment_sets)
	{
		if (!set || set->type != EquipmentSet::Type::Alien)
			continue;
		for (const auto &row : set->weapons)
		{
			SCOPED_TRACE(id + " " + row.weapon.id);
			ASSERT_TRUE(row.clip) << "a gun without its clips";
			EXPECT_TRUE(row.weapon->ammo_types.count(row.clip)) << row.clip.id << " does not fit it";
			EXPECT_TRUE(wounds(*row.clip));
			armedSets++;
		}
	}
	EXPECT_GT(armedSets, 0);
	for (const auto &id : {"AGENTTYPE_ANTHROPOD", "AGENTTYPE_SKELETOID"})
		EXPECT_TRUE(StateRef<AgentType>(&state, UString(id))->inventory) << id << " carries no guns";
	// The soldiers' kit wounds too.
	EXPECT_TRUE(wounds(*StateRef<AEquipmentType>(&state, UString(StartingPatch{}.soldierClip))));

	// The shop: no alien craft (those with a crew); a grenade and a medikit from the first week, with nothing to
	// research before them.
	const int week = static_cast<int>(state.gameTime.getWeek());
	const auto onSale = [&](const UString &id) {
		const auto entry = state.economy.find(id);
		return entry != state.economy.end() && entry->second.weekAvailable != 0 && week >= entry->second.weekAvailable;
	};
	for (const auto &[id, type] : state.vehicle_types)
		if (type && !type->crew_downed.empty())
			EXPECT_FALSE(onSale(id)) << id;
	for (const auto kind : {AEquipmentType::Type::Grenade, AEquipmentType::Type::MediKit})
		EXPECT_TRUE(std::any_of(state.agent_equipment.begin(), state.agent_equipment.end(), [&](const auto &e) {
			return e.second && e.second->type == kind && onSale(e.first) && e.second->research_dependency.satisfied();
		})) << "nothing of kind " << static_cast<int>(kind) << " on sale in week " << week;

	// The encyclopaedia: chapters of open pages on objects of the rules.
	EXPECT_FALSE(state.codexium.empty());
	for (const auto &[id, category] : state.codexium)
	{
		SCOPED_TRACE(id);
		ASSERT_TRUE(category);
		EXPECT_FALSE(category->title.empty());
		EXPECT_FALSE(category->entries.empty());
		for (const auto &entry : category->entries)
		{
			ASSERT_TRUE(entry) << entry.id;
			EXPECT_TRUE(entry->isVisible()) << entry.id;
			const bool known = state.vehicle_types.count(entry->data_id) || state.organisations.count(entry->data_id) ||
			                   state.agent_equipment.count(entry->data_id);
			EXPECT_TRUE(known) << entry.id << " shows " << entry->data_id;
		}
	}

	// The topics a lab can take up are named as a player reads them, not by their identifiers.
	for (const auto &[id, topic] : state.research.topics)
		if (topic && !topic->hidden)
			EXPECT_EQ(topic->name.find('_'), std::string::npos) << id << " is named " << topic->name;
}

TEST_F(PipelineCampaign, ANewCampaignStartsWithoutAnErrorAndEveryBuildingHasALandingPad)
{
	LogCapture log;
	Campaign campaign(dataDir, 2);
	ASSERT_TRUE(campaign.started);
	// This host has no resource manager, so the images the world names cannot load here.
	for (const auto &r : log.records())
		if (r.text.rfind("No resource manager to load ", 0) != 0)
			EXPECT_NE(r.level, LogLevel::Error) << r.prefix << " " << r.text;
	size_t buildings = 0;
	for (const auto &[cityId, city] : campaign.state->cities)
		for (const auto &building : city->buildings)
		{
			buildings++;
			EXPECT_FALSE(building->landingPadLocations.empty()) << building.id;
		}
	EXPECT_GT(buildings, 0u);
}

// Each city's roads are one network, which its buildings' car entrances reach: the road network
// of a new campaign warns of no tile cut off from it but the lone road pieces the fixed
// corrections of the classic map files set (CITYMAP_83 of citymap1 and _92 of citymap3 are
// straight road pieces of the synthetic scenery; _82 of citymap2 is a road's end, which starts
// a network of its own unwarned; _949 of citymap5 is no road).
TEST_F(PipelineCampaign, EachCitysRoadsAreOneNetworkButTheCorrectionsLonePieces)
{
	const std::vector<std::vector<Vec3<int>>> lonePieces{{{50, 109, 4}}, {}, {{95, 68, 2}, {95, 72, 2}}, {}, {}};
	for (int difficulty = 0; difficulty <= 4; difficulty++)
	{
		SCOPED_TRACE("difficulty " + std::to_string(difficulty));
		LogCapture log;
		Campaign campaign(dataDir, difficulty);
		ASSERT_TRUE(campaign.started);
		std::set<std::string> expected, cutOff;
		for (const auto &tile : lonePieces[static_cast<size_t>(difficulty)])
			expected.insert(std::string(format("Pass 3: Tile {0} disconnected from main network!", tile)));
		for (const auto &r : log.records())
			if (r.level == LogLevel::Warning && r.text.find("disconnected") != std::string::npos)
				cutOff.insert(r.text);
		EXPECT_EQ(cutOff, expected);
	}
}

TEST_F(PipelineCampaign, TwoDaysOfCityLifeSaveLoadAndGoOnAsTheSameWorld)
{
	TempDir dir;
	Campaign campaign(dataDir, 2);
	ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
	GameState &state = *campaign.state;
	const uint64_t start = state.gameTime.getTicks();
	live(state, 2 * GameClock::TICKS_PER_DAY);
	EXPECT_EQ(state.gameTime.getTicks(), start + 2 * GameClock::TICKS_PER_DAY) << "stage city life";
	// A building part dies before the save: the loaded world must know it gone as the live one does.
	const auto human = state.cities["CITYMAP_HUMAN"];
	ASSERT_TRUE(human) << "stage city life";
	sp<Scenery> victim;
	for (const auto &part : human->scenery)
		if (part && part->building && part->isAlive() && part->tileObject && part->initialPosition.z > 1 &&
		    !part->building->base)
		{
			victim = part;
			break;
		}
	ASSERT_TRUE(victim) << "stage city life: no building part to destroy";
	const auto hit = victim->building;
	victim->die(state, true);
	ASSERT_TRUE(victim->destroyed);
	ASSERT_FALSE(hit->buildingParts.contains(victim->initialPosition));
	live(state, GameClock::TICKS_PER_SECOND);

	const GameState reference;
	ASSERT_TRUE(state.saveGame((dir / "campaign.zip").string(), reference, true, false)) << "stage save";
	PipelineHost loadedHost(dataDir);
	GameState loaded;
	loaded.host = &loadedHost;
	ASSERT_TRUE(loaded.loadGame((dir / "campaign.zip").string())) << "stage load";
	EXPECT_TRUE(Codec<GameState>::equal(state, loaded))
	    << "stage load: the world read back differs at " << differenceOf(state, loaded, dir.path(), "load");

	loaded.initState();
	for (const auto &[id, building] : state.buildings)
	{
		const auto twin = loaded.buildings[id];
		ASSERT_TRUE(twin) << id;
		EXPECT_EQ(building->buildingParts, twin->buildingParts) << "stage load: the standing parts of " << id;
	}
	live(state, GameClock::TICKS_PER_HOUR);
	live(loaded, GameClock::TICKS_PER_HOUR);
	EXPECT_TRUE(Codec<GameState>::equal(state, loaded))
	    << "stage one more hour: the worlds part at " << differenceOf(state, loaded, dir.path(), "hour");
	loaded.host = nullptr;
}

TEST_F(PipelineCampaign, TwoRunsOfTheSameSeedSaveTheSameDocuments)
{
	TempDir dir;
	fs::path saves[2];
	for (int run = 0; run < 2; run++)
	{
		Campaign campaign(dataDir, 2);
		ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
		live(*campaign.state, GameClock::TICKS_PER_DAY / 4);
		saves[run] = savedDocuments(*campaign.state, dir.path(), "run" + std::to_string(run));
	}
	EXPECT_EQ(firstDifference(saves[0], saves[1]), "") << "stage determinism: two runs of one seed differ";
}

TEST_F(PipelineCampaign, SkippingSettledVehiclesLeavesTheSameWorldAsSteppingEveryVehicle)
{
	// The tick skips parked idle vehicles until something wakes them; the world must be the one
	// every vehicle stepped every tick gives: single ticks, the top speed and turbo, then single
	// ticks again.
	TempDir dir;
	fs::path saves[2];
	for (const bool skip : {true, false})
	{
		Campaign campaign(dataDir, 2);
		ASSERT_TRUE(campaign.started && campaign.based) << "stage campaign";
		GameState &state = *campaign.state;
		state.skipSettledVehicles = skip;
		LogCapture log;
		for (int tick = 0; tick < 2000; tick++)
			state.update(1);
		live(state, GameClock::TICKS_PER_DAY / 4);
		for (int tick = 0; tick < 2000; tick++)
			state.update(1);
		// Each second the skipped vehicles are looked at again: none changed without being woken.
		EXPECT_FALSE(log.contains(LogLevel::Warning, "changed while the tick skipped it"));
		saves[skip] = savedDocuments(state, dir.path(), skip ? "skipping" : "stepping");
	}
	EXPECT_EQ(firstDifference(saves[1], saves[0]), "") << "stage vehicle schedule: the two worlds differ";
}

} // namespace
} // namespace Vantorel
