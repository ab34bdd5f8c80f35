#pragma once

#include "framework/rect.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/cargo.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

namespace Vantorel
{

class Agent;
class AgentType;
class Base;
class BaseLayout;
class BattleMap;
class City;
class CodexiumEntry;
class Organisation;
class ResearchTopic;
class Vehicle;

// The rules of a kind of building: costs, income, workforce and how it draws aliens.
class BuildingFunction : public StateObject<BuildingFunction>
{
  public:
	UString name;
	int baseCost = 0;
	int baseIncome = 0;
	int workersPerTile = 0;
	int agentSpawnType = 0;
	int investmentValue = 0;
	int prestige = 0;
	int infiltrationSpeed = 0;
	int detectionWeight = 0;
	StateRef<CodexiumEntry> codexium_entry;

	static constexpr std::string_view schemaName = "BuildingFunction";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &BuildingFunction::name),
		                  member("baseCost", &BuildingFunction::baseCost),
		                  member("baseIncome", &BuildingFunction::baseIncome),
		                  member("workersPerTile", &BuildingFunction::workersPerTile),
		                  member("agentSpawnType", &BuildingFunction::agentSpawnType),
		                  member("investmentValue", &BuildingFunction::investmentValue),
		                  member("prestige", &BuildingFunction::prestige),
		                  member("infiltrationSpeed", &BuildingFunction::infiltrationSpeed),
		                  member("detectionWeight", &BuildingFunction::detectionWeight),
		                  member("codexium_entry", &BuildingFunction::codexium_entry)};
	}
};

template <> struct StateObjectTraits<BuildingFunction>
{
	static constexpr std::string_view prefix = "BUILDINGFUNCTION_";
	static constexpr std::string_view typeName = "BuildingFunction";
	static constexpr std::string_view lookupMessage = "No building_function matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "";
	// The game state's "building_functions".
	static const StateRefMap<BuildingFunction> *holder(const GameState &state);
};

// A building of a city: owner, area, crew, vehicles and agents inside, cargo waiting, economy.
// A new building has every member empty or zero except crewQuarters and the car entrance,
// which start at (-1, -1, -1) (no position).
class Building : public StateObject<Building>, public std::enable_shared_from_this<Building>
{
  public:
	UString name;
	StateRef<City> city;
	StateRef<BuildingFunction> function;
	StateRef<Organisation> owner;
	// Tile area.
	Rect<int> bounds = {0, 0, 0, 0};
	StateRef<BaseLayout> base_layout;
	StateRef<Base> base;
	StateRef<BattleMap> battle_map;
	std::map<StateRef<AgentType>, int> preset_crew;
	std::map<StateRef<AgentType>, int> current_crew;
	std::set<StateRef<Vehicle>> currentVehicles;
	std::set<StateRef<Agent>> currentAgents;
	std::list<Cargo> cargo;
	bool isPurchesable = false;
	int purchasePrice = 0;
	int maintenanceCosts = 0;
	int maximumWorkforce = 0;
	int currentWorkforce = 0;
	int incomePerCapita = 0;
	int currentWage = 0;
	int investment = 0;
	int prestige = 0;
	uint64_t timeOfLastAttackEvent = 0;
	unsigned int ticksDetectionTimeOut = 0;
	unsigned int ticksDetectionAttemptAccumulated = 0;
	bool detected = false;
	int pendingInvestigatorCount = 0;
	std::list<StateRef<ResearchTopic>> researchUnlock;
	StateRef<ResearchTopic> accessTopic;
	bool victory = false;
	// Not stored: the new game hid the initial alien crew here (never offered as a starting base).
	bool hasInitialAliens = false;
	Vec3<int> crewQuarters = {-1, -1, -1};
	// Not stored: where ground vehicles enter, and the building's landing pads and parts.
	Vec3<int> carEntranceLocation = {-1, -1, -1};
	std::set<Vec3<int>> landingPadLocations;
	std::set<Vec3<int>> buildingParts;
	// Not stored: per kind of freight, the waiting need last logged (so that a need nobody carries
	// is logged once, not every second).
	std::map<int, UString> loggedFerryNeeds;

	// The skirmish's host building stands on no part of the city map: its car entrance and its
	// one landing pad are the map's origin. Neither is stored, so they are given again when the
	// city map is set up from a save.
	void placeEntrancesAtOrigin();

	// An investigator gave up or arrived: one fewer pending; reaching 0 queues
	// CommenceInvestigation; below 0 logs an Error and stays at 0.
	void decreasePendingInvestigatorCount(GameState &state);

	// The attempt intervals of alien detection by difficulty 0..4 (ticks); other difficulties
	// are taken as the nearest of these.
	static constexpr std::array<unsigned int, 5> detectionIntervals{604800, 691200, 734400, 820800, 950400};
	// Quiet time after a successful detection: six hours.
	static constexpr unsigned int detectionTimeOut = 3110400;

	// The every-second step: cargo and passengers waiting here get a ferry of a transport
	// organisation (an idle one sent, or a new one bought); what nobody carries waits.
	void updateCargo(GameState &state);

	// The hourly step: alienMovement, then the aliens breed by their types' growth rules.
	void hourlyUpdate(GameState &state);
	// Some aliens may move to one of up to 15 buildings near by (more likely into a building
	// friendly to them); a base they move into is defended or lost.
	void alienMovement(GameState &state);
	// The five-minute step: outside the quiet time after a detection, ticks gather towards the
	// next attempt (one per difficulty interval).
	void updateDetection(GameState &state, unsigned int ticks);
	// One detection attempt: forced ones find any alien present, others roll by the aliens'
	// weights. A success starts the quiet time and either defends or loses the base here or marks
	// the building as detected (AlienSpotted).
	void detect(GameState &state, bool forced);
	// The daily step: the workforce shrinks to what the standing parts can employ.
	void updateWorkforce(GameState &state);
	// The week's income: (income per head - wage) × workforce - maintenance.
	int calculateIncome() const;
	// A part of the building was rebuilt (intact) or lost: losing the crew quarters kills the
	// agents inside, losing the last part loses the base.
	void buildingPartChange(GameState &state, Vec3<int> part, bool intact);
	// Brings every standing part of the building down.
	void collapse(GameState &state);
	// The standing building parts (positions outside the map count as none).
	unsigned int countIntactScenery() const;
	bool isAlive() const { return countIntactScenery() != 0; }
	// The integer average constitution of the types of the standing building parts, one per
	// listed tile as countIntactScenery counts them; 0 when there is none (or no map).
	int getAveragePartConstitution() const;
	// Whether aliens are placed here by the scenario or live here now.
	bool hasAliens() const;
	// Whether agents are inside, on foot or in a parked vehicle.
	bool hasAgentsPresent() const;

	static constexpr std::string_view schemaName = "Building";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &Building::name),
		                  member("city", &Building::city),
		                  member("function", &Building::function),
		                  member("owner", &Building::owner),
		                  member("bounds", &Building::bounds),
		                  member("base_layout", &Building::base_layout),
		                  member("base", &Building::base),
		                  member("battle_map", &Building::battle_map),
		                  member("preset_crew", &Building::preset_crew),
		                  member("current_crew", &Building::current_crew),
		                  member("crewQuarters", &Building::crewQuarters),
		                  member("currentVehicles", &Building::currentVehicles),
		                  member("currentAgents", &Building::currentAgents),
		                  member("cargo", &Building::cargo),
		                  member("isPurchesable", &Building::isPurchesable),
		                  member("purchasePrice", &Building::purchasePrice),
		                  member("maintenanceCosts", &Building::maintenanceCosts),
		                  member("maximumWorkforce", &Building::maximumWorkforce),
		                  member("currentWorkforce", &Building::currentWorkforce),
		                  member("incomePerCapita", &Building::incomePerCapita),
		                  member("currentWage", &Building::currentWage),
		                  member("investment", &Building::investment),
		                  member("prestige", &Building::prestige),
		                  member("ticksDetectionTimeOut", &Building::ticksDetectionTimeOut),
		                  member("ticksDetectionAttemptAccumulated", &Building::ticksDetectionAttemptAccumulated),
		                  member("detected", &Building::detected),
		                  member("timeOfLastAttackEvent", &Building::timeOfLastAttackEvent),
		                  member("researchUnlock", &Building::researchUnlock),
		                  member("accessTopic", &Building::accessTopic),
		                  member("victory", &Building::victory),
		                  member("pendingInvestigatorCount", &Building::pendingInvestigatorCount)};
	}
};

template <> struct StateObjectTraits<Building>
{
	static constexpr std::string_view prefix = "BUILDING_";
	static constexpr std::string_view typeName = "Building";
	static constexpr std::string_view lookupMessage = "No building type matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No building matching pointer {0:p}";
	// The game state's "buildings".
	static const StateRefMap<Building> *holder(const GameState &state);
};

} // namespace Vantorel
