#pragma once

#include "framework/rng.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/economy.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/equipmenttemplate.h"
#include "game/state/gameclock.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamehost.h"
#include "game/state/shared/agent.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantorel
{

class AEquipmentType;
class Base;
class BaseLayout;
class Battle;
class GameEvent;
class BattleCommonImageList;
class BattleCommonSampleList;
class BattleMap;
class BattleMapPartType;
class BattleUnitAnimationPack;
class BattleUnitImagePack;
class Building;
class BuildingFunction;
class City;
class CityCommonImageList;
class CityCommonSampleList;
class CodexiumCategory;
class CodexiumEntry;
class DamageModifier;
class DamageType;
class DoodadType;
class EquipmentSet;
class FacilityType;
class HazardType;
class SceneryTileType;
class SerializationArchive;
class UFOGrowth;
class UFOIncursion;
class UFOMissionPreference;
class VAmmoType;
class VEquipmentType;
class Vehicle;
class VehicleSchedule;
class VehicleType;

// The campaign's score counters, kept for the whole campaign and for the current week.
class CampaignScore
{
  public:
	int tacticalMissions = 0;
	int researchCompleted = 0;
	int alienIncidents = 0;
	int craftShotDownUFO = 0;
	int craftShotDownOrdaxis = 0;
	int incursions = 0;
	int cityDamage = 0;

	// The sum of the seven counters (64-bit, so that no sum of counters overflows).
	int64_t getTotal() const;

	static constexpr std::string_view schemaName = "CampaignScore";
	template <typename C = CampaignScore> static constexpr auto serializedMembers()
	{
		return std::tuple{member("tacticalMissions", &C::tacticalMissions),
		                  member("researchCompleted", &C::researchCompleted),
		                  member("alienIncidents", &C::alienIncidents),
		                  member("craftShotDownUFO", &C::craftShotDownUFO),
		                  member("craftShotDownOrdaxis", &C::craftShotDownOrdaxis),
		                  member("incursions", &C::incursions),
		                  member("cityDamage", &C::cityDamage)};
	}
};

// One entry of the message log: when, what, and the map position it refers to.
class EventMessage
{
  public:
	GameClock time;
	UString text;
	Vec3<int> location{0, 0, 0};

	static constexpr std::string_view schemaName = "EventMessage";
	template <typename E = EventMessage> static constexpr auto serializedMembers()
	{
		return std::tuple{member("time", &E::time), member("text", &E::text),
		                  member("location", &E::location)};
	}
};

// The amount as text: plain decimal, or with thousands separators when the option
// "Vantorel.NewFeature.formatAsCurrency" is on.
UString formatAsCurrency(int amount);

// The whole game world: rules, the campaign's world, the current battle, clocks, scores,
// settings, the random generator and the identifier counters. Shared by screens and loaders
// through shared pointers; one thread uses it at a time (only getNextObjectId locks).
class GameState : public std::enable_shared_from_this<GameState>
{
  public:
	StateRefMap<VehicleType> vehicle_types;
	StateRefMap<Organisation> organisations;
	StateRefMap<FacilityType> facility_types;
	StateRefMap<DoodadType> doodad_types;
	StateRefMap<VEquipmentType> vehicle_equipment;
	StateRefMap<VAmmoType> vehicle_ammo;
	StateRefMap<BaseLayout> base_layouts;
	StateRefMap<UFOGrowth> ufo_growth_lists;
	StateRefMap<UFOMissionPreference> ufo_mission_preference;
	StateRefMap<UFOIncursion> ufo_incursions;
	StateRefMap<Base> player_bases;
	StateRefMap<Building> buildings;
	StateRefMap<City> cities;
	StateRefMap<SceneryTileType> scenery_tile_types;
	StateRefMap<Vehicle> vehicles;
	// Identifiers of vehicles to be removed by the next clean-up step (not saved).
	std::set<UString> vehiclesDeathNote;
	StateRefMap<CodexiumCategory> codexium;
	StateRefMap<CodexiumEntry> codexium_entries;
	ResearchBook research;
	StateRefMap<BattleMap> battle_maps;
	StateRefMap<HazardType> hazard_types;
	StateRefMap<DamageModifier> damage_modifiers;
	StateRefMap<DamageType> damage_types;
	StateRefMap<AEquipmentType> agent_equipment;
	StateRefMap<EquipmentSet> equipment_sets;
	StateRefMap<BuildingFunction> building_functions;
	sp<Battle> current_battle;
	sp<CityCommonImageList> city_common_image_list;
	sp<CityCommonSampleList> city_common_sample_list;
	sp<BattleCommonImageList> battle_common_image_list;
	sp<BattleCommonSampleList> battle_common_sample_list;
	// Filled while a battle's packs and tilesets are loaded (not saved).
	StateRefMap<BattleUnitImagePack> battle_unit_image_packs;
	StateRefMap<BattleUnitAnimationPack> battle_unit_animation_packs;
	StateRefMap<BattleMapPartType> battle_map_part_types;
	// The tileset names battle_map_part_types was read from (not saved).
	std::list<UString> loaded_tilesets;
	std::list<EventMessage> messages;
	// Messages raised but not yet shown (not saved).
	std::list<EventMessage> pendingMessages;
	int baseIndex = 1;
	int difficulty = 0;
	bool fundingTerminated = false;
	bool firstDetection = false;
	uint64_t nextInvasion = 0;
	StateRefMap<AgentType> agent_types;
	StateRefMap<AgentBodyType> agent_body_types;
	StateRefMap<AgentEquipmentLayout> agent_equipment_layouts;
	StateRefMap<Agent> agents;
	// Identifiers of agents to be removed by the next clean-up step (not saved).
	std::set<UString> agentsDeathNote;
	AgentGenerator agent_generator;
	OrganisationRaid organisation_raid_rules;
	std::vector<std::pair<int, int>> weekly_rating_rules;
	std::map<AgentType::Role, int> agent_salary;
	std::map<AgentType::Role, int> agent_fired_penalty;
	std::map<AgentType::Role, unsigned int> initial_agents;
	std::map<UString, unsigned int> initial_facilities;
	std::list<std::list<StateRef<AEquipmentType>>> initial_agent_equipment;
	std::list<std::pair<StateRef<VehicleType>, std::list<StateRef<VEquipmentType>>>> initial_vehicles;
	std::list<std::pair<StateRef<VEquipmentType>, int>> initial_vehicle_equipment;
	std::list<std::pair<StateRef<VAmmoType>, int>> initial_vehicle_ammo;
	std::map<UString, int> initial_base_agent_equipment;
	std::map<int, std::list<std::pair<StateRef<AgentType>, Vec2<int>>>> initial_aliens;
	std::map<UString, MarketEntry> economy;
	StateRef<Organisation> player;
	StateRef<Organisation> aliens;
	StateRef<Organisation> government;
	StateRef<Organisation> civilian;
	StateRef<City> current_city;
	StateRef<Base> current_base;
	std::vector<EquipmentTemplate> agentEquipmentTemplates;
	CampaignScore totalScore;
	CampaignScore weekScore;
	int previousWeekIncome = 0;
	int micronoidRainChance = 0;
	GameClock gameTimeBeforeBattle;
	StateRef<Building> missionLocationBattleBuilding;
	UString eventFromBattleText;
	GameEventType eventFromBattle = GameEventType::None;

  private:
	// Guards objectIdCount only.
	mutable std::mutex objectIdMutex;

  public:
	std::map<UString, uint64_t> objectIdCount;
	Xorshift128Plus rng{0};
	GameClock gameTime;
	// True from the start of a new game until the city screen first begins (not saved).
	bool newGame = false;
	// Which vehicles the tick steps: a vehicle whose step would change nothing is skipped until
	// something wakes it (not saved; gathered again after a load, a battle, a change of city or
	// of the number of vehicles). With skipSettledVehicles false every vehicle is stepped.
	sp<VehicleSchedule> vehicleSchedule;
	bool skipSettledVehicles = true;
	// Taken from the option that skips turbo movement calculations (not saved).
	bool skipTurboCalculations = false;
	// The program's event queue and speaker (not saved, not owned); without one, events and
	// sounds are dropped.
	GameHost *host = nullptr;

	// Hands the event to the host's queue; dropped without a host or for a null event.
	void queueEvent(std::unique_ptr<GameEvent> event);
	// Plays the sample through the host; nothing without a host or for a null sample.
	void playSample(const sp<Sample> &sample, Vec3<float> position, float gain = 1.0f);

	// The empty world: every map empty, baseIndex 1, the clocks at tick 0, "None" as the
	// battle's event, the generator seeded with 0, and `player` bound to this state.
	GameState();
	// Finishes an open battle, then breaks the reference cycles between the world's objects
	// before the members are freed.
	~GameState();
	GameState(const GameState &) = delete;
	GameState &operator=(const GameState &) = delete;

	// The counter for the prefix (created at 0), post-incremented under the identifier mutex.
	uint64_t getNextObjectId(const UString &prefix);

	// Copies of the organisation references.
	StateRef<Organisation> getPlayer() const { return player; }
	StateRef<Organisation> getAliens() const { return aliens; }
	StateRef<Organisation> getGovernment() const { return government; }
	StateRef<Organisation> getCivilian() const { return civilian; }
	StateRef<Organisation> &getPlayerRef() { return player; }
	StateRef<Organisation> &getAliensRef() { return aliens; }
	// The player's balance as currency text.
	UString getPlayerBalanceText() const;

	// --- Set-up (after every load and new game) ---
	// Builds the cities' maps and links, fills the default salary and rating tables when empty,
	// runs the new game's first economy and the reference checks. Never throws: a failing city
	// or vehicle is logged with its identifier and the rest goes on.
	void initState();
	// Loads the archive at the virtual path over this state; false (logged) when it fails.
	bool appendGameState(const UString &path);
	// The human city's buildings that resolve, have a base layout and hold no initial aliens;
	// empty without a human city.
	std::vector<StateRef<Building>> getValidStartingBaseBuildings() const;
	// The player's first base in the named building, with the given facilities (or the starting
	// set when none is given), staff, craft and stores. False, with nothing changed, for a
	// building that is no valid starting base or facilities that do not fit.
	bool fillPlayerStartingProperty(const UString &buildingId,
	                                const std::optional<std::vector<std::pair<UString, Vec2<int>>>> &facilities);
	// The same in a randomly picked valid building; false without a human city or building.
	bool fillPlayerStartingProperty();
	// The organisations' new-game step: vehicle parks, hirable agents, recurring mission times.
	void setupNewGameOrganisations();
	// Logs every reference of the loaded world that does not resolve, once per object; changes
	// nothing. True when everything resolves.
	bool validate() const;

	// --- New game ---
	// Seeds, sets the start clock, randomises relations and timers, creates the scenery, hides
	// the initial aliens and runs the first week's economy. False (logged, nothing changed) when
	// the difficulty is outside 0 to 4, the human city has no buildings or the initial aliens
	// have no entry for the difficulty.
	bool startGame();
	// A uniformly random valid starting building; empty (logged) when there is none.
	StateRef<Building> pickStartingBaseBuilding();
	// Makes the city current and completes the research it unlocks.
	void setCurrentCity(StateRef<City> city);

	// --- Mods and the message log ---
	// Loads every configured mod in order over this state; failures are logged and skipped.
	void loadMods();
	// Appends the event's message (oldest dropped at 50 entries); a null event is ignored.
	void logEvent(GameEvent *event);

	// --- Time ---
	// Advances the game by the ticks (see gamestate_update.cpp for the order of the steps).
	void update(unsigned int ticks);
	// Fast-forwards to the next five-minute boundary.
	void updateTurbo();
	// False while shots fly in the current city or a hostile or attacking craft is about.
	bool canTurbo() const;
	void storeTimeBeforeBattle();
	void updateAfterBattle();
	void updateEndOfSecond();
	void updateEndOfFiveMinutes();
	void updateEndOfHour();
	void updateEndOfDay();
	void updateEndOfWeek(bool skipFunding);
	void updateHumanCityEconomy();
	void updateWeeklyFunding();
	void updateItemMarket();
	void updateUfoGrowth();
	// The rating (income divisor) of a score by weekly_rating_rules: the last matching rule's
	// divisor, 0 when none matches.
	int getRating(int64_t score) const;
	int getWeeklyRating() const;
	// Removes the vehicles and agents named in the death notes.
	void cleanUp();
	// Sends an alien incursion from the alien city and schedules the next one.
	void invasion();

	// Reads the root "gamestate" of the archive over this state (a patch). A missing root is
	// not an error; an unreadable document, a bad value or an allocation failure logs
	// "Serialization failed: ..." and gives false (what was read before stays). A null archive
	// gives false.
	bool deserialize(SerializationArchive *archive);
	// Writes the root "gamestate" into the archive against a freshly constructed state (only
	// what differs from the defaults). False with a logged error when writing fails.
	bool serialize(SerializationArchive *archive) const;
	// The same against a given reference state (a patch over it).
	bool serialize(SerializationArchive *archive, const GameState &reference) const;
	// Reads the archive at the host path (a directory or a zip) over this state; false with
	// "Failed to read \"{0}\"" when it cannot be opened, else as deserialize.
	bool loadGame(const UString &path);
	// Writes this state as the differences from the reference to a new archive at the host
	// path (a zip when pack, else a directory; indented when pretty), replacing whatever was
	// there whole, as saves are written (writeArchiveWithBackup). False when serializing or
	// writing fails (logged), with what was there unchanged.
	bool saveGame(const UString &path, const GameState &reference, bool pack, bool pretty) const;

	static constexpr std::string_view schemaName = "GameState";
	template <typename G = GameState> static constexpr auto serializedMembers()
	{
		return std::tuple{
		    section("vehicle_types", &G::vehicle_types),
		    section("organisations", &G::organisations),
		    section("facility_types", &G::facility_types),
		    section("doodad_types", &G::doodad_types),
		    section("vehicle_equipment", &G::vehicle_equipment),
		    section("vehicle_ammo", &G::vehicle_ammo),
		    section("buildings", &G::buildings),
		    sectionMap("cities", &G::cities),
		    section("scenery_tile_types", &G::scenery_tile_types),
		    section("ufo_growth_lists", &G::ufo_growth_lists),
		    section("ufo_mission_preference", &G::ufo_mission_preference),
		    section("ufo_incursions", &G::ufo_incursions),
		    section("base_layouts", &G::base_layouts),
		    section("player_bases", &G::player_bases),
		    section("vehicles", &G::vehicles),
		    section("codexium", &G::codexium),
		    section("codexium_entries", &G::codexium_entries),
		    section("research", &G::research),
		    section("agents", &G::agents),
		    section("agent_types", &G::agent_types),
		    section("agent_body_types", &G::agent_body_types),
		    section("agent_equipment_layouts", &G::agent_equipment_layouts),
		    section("agent_generator", &G::agent_generator),
		    section("organisation_raid_rules", &G::organisation_raid_rules),
		    member("weekly_rating_rules", &G::weekly_rating_rules),
		    member("agent_salary", &G::agent_salary),
		    member("agent_fired_penalty", &G::agent_fired_penalty),
		    member("initial_agents", &G::initial_agents),
		    member("initial_facilities", &G::initial_facilities),
		    member("initial_agent_equipment", &G::initial_agent_equipment),
		    member("initial_vehicles", &G::initial_vehicles),
		    member("initial_vehicle_equipment", &G::initial_vehicle_equipment),
		    member("initial_vehicle_ammo", &G::initial_vehicle_ammo),
		    member("initial_base_agent_equipment", &G::initial_base_agent_equipment),
		    member("initial_aliens", &G::initial_aliens),
		    member("current_city", &G::current_city),
		    member("current_base", &G::current_base),
		    member("agentEquipmentTemplates", &G::agentEquipmentTemplates),
		    member("totalScore", &G::totalScore),
		    member("weekScore", &G::weekScore),
		    member("previousWeekIncome", &G::previousWeekIncome),
		    member("micronoidRainChance", &G::micronoidRainChance),
		    member("objectIdCount", &G::objectIdCount),
		    section("city_common_image_list", &G::city_common_image_list),
		    section("city_common_sample_list", &G::city_common_sample_list),
		    section("battle_common_image_list", &G::battle_common_image_list),
		    section("battle_common_sample_list", &G::battle_common_sample_list),
		    section("economy", &G::economy),
		    member("player", &G::player),
		    member("aliens", &G::aliens),
		    member("civilian", &G::civilian),
		    member("government", &G::government),
		    member("rng", &G::rng),
		    member("gameTime", &G::gameTime),
		    member("gameTimeBeforeBattle", &G::gameTimeBeforeBattle),
		    member("missionLocationBattleBuilding", &G::missionLocationBattleBuilding),
		    member("eventFromBattleText", &G::eventFromBattleText),
		    member("eventFromBattle", &G::eventFromBattle),
		    sectionMap("battle_maps", &G::battle_maps),
		    section("current_battle", &G::current_battle),
		    section("hazard_types", &G::hazard_types),
		    section("damage_modifiers", &G::damage_modifiers),
		    section("damage_types", &G::damage_types),
		    section("agent_equipment", &G::agent_equipment),
		    section("equipment_sets", &G::equipment_sets),
		    section("building_functions", &G::building_functions),
		    member("messages", &G::messages),
		    member("baseIndex", &G::baseIndex),
		    member("difficulty", &G::difficulty),
		    member("fundingTerminated", &G::fundingTerminated),
		    member("firstDetection", &G::firstDetection),
		    member("nextInvasion", &G::nextInvasion)};
	}
};

} // namespace Vantorel
