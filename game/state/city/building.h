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
	template <typename B = BuildingFunction> static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &B::name),
		                  member("baseCost", &B::baseCost),
		                  member("baseIncome", &B::baseIncome),
		                  member("workersPerTile", &B::workersPerTile),
		                  member("agentSpawnType", &B::agentSpawnType),
		                  member("investmentValue", &B::investmentValue),
		                  member("prestige", &B::prestige),
		                  member("infiltrationSpeed", &B::infiltrationSpeed),
		                  member("detectionWeight", &B::detectionWeight),
		                  member("codexium_entry", &B::codexium_entry)};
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
	template <typename B = Building> static constexpr auto serializedMembers()
	{
		return std::tuple{member("name", &B::name),
		                  member("city", &B::city),
		                  member("function", &B::function),
		                  member("owner", &B::owner),
		                  member("bounds", &B::bounds),
		                  member("base_layout", &B::base_layout),
		                  member("base", &B::base),
		                  member("battle_map", &B::battle_map),
		                  member("preset_crew", &B::preset_crew),
		                  member("current_crew", &B::current_crew),
		                  member("crewQuarters", &B::crewQuarters),
		                  member("currentVehicles", &B::currentVehicles),
		                  member("currentAgents", &B::currentAgents),
		                  member("cargo", &B::cargo),
		                  member("isPurchesable", &B::isPurchesable),
		                  member("purchasePrice", &B::purchasePrice),
		                  member("maintenanceCosts", &B::maintenanceCosts),
		                  member("maximumWorkforce", &B::maximumWorkforce),
		                  member("currentWorkforce", &B::currentWorkforce),
		                  member("incomePerCapita", &B::incomePerCapita),
		                  member("currentWage", &B::currentWage),
		                  member("investment", &B::investment),
		                  member("prestige", &B::prestige),
		                  member("ticksDetectionTimeOut", &B::ticksDetectionTimeOut),
		                  member("ticksDetectionAttemptAccumulated", &B::ticksDetectionAttemptAccumulated),
		                  member("detected", &B::detected),
		                  member("timeOfLastAttackEvent", &B::timeOfLastAttackEvent),
		                  member("researchUnlock", &B::researchUnlock),
		                  member("accessTopic", &B::accessTopic),
		                  member("victory", &B::victory),
		                  member("pendingInvestigatorCount", &B::pendingInvestigatorCount)};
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
