#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/doodad.h"
#include "game/state/city/roadnetwork.h"
#include "game/state/city/scenery.h"
#include "game/state/creationorder.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Vantorel
{

class Agent;
class Building;
class GameState;
class GroundVehicleTileHelper;
class Organisation;
class Projectile;
class ResearchTopic;
class TileMap;
class VehicleType;
class DoodadType;
class Vehicle;

// The live tile map of a city: owned by that city alone; a copy of a city starts without one.
class CityTileMap : public std::unique_ptr<TileMap>
{
  public:
	CityTileMap() = default;
	CityTileMap(const CityTileMap &);
	CityTileMap(CityTileMap &&) noexcept;
	CityTileMap &operator=(const CityTileMap &);
	CityTileMap &operator=(CityTileMap &&) noexcept;
	CityTileMap &operator=(std::unique_ptr<TileMap> owned);
	~CityTileMap();
};

// A city map: its tiles, buildings, scenery, road network, doodads, projectiles in flight and the
// saved city-view settings. Each city is stored in a document of its own.
class City : public StateObject<City>, public std::enable_shared_from_this<City>
{
  public:
	UString id;
	// Map size in tiles.
	Vec3<int> size = {0, 0, 0};
	std::map<Vec3<int>, StateRef<SceneryTileType>> initial_tiles;
	std::vector<StateRef<Building>> buildings;
	std::vector<sp<Scenery>> scenery;
	std::list<sp<Doodad>> doodads;
	std::vector<sp<Doodad>> portals;
	CreationOrderedFlatSet<Projectile> projectiles;
	std::list<Vec3<int>> initial_portals;
	// Road segment index of each tile.
	std::vector<int> tileToRoadSegmentMap;
	std::vector<RoadSegment> roadSegments;
	int civilianSalary = 0;
	std::list<StateRef<ResearchTopic>> researchUnlock;
	Vec3<float> cityViewScreenCenter = {0, 0, 0};
	int cityViewPageIndex = 0;
	std::list<StateRef<Vehicle>> cityViewSelectedOwnedVehicles;
	std::list<StateRef<Vehicle>> cityViewSelectedOtherVehicles;
	std::list<StateRef<Agent>> cityViewSelectedSoldiers;
	std::list<StateRef<Agent>> cityViewSelectedBios;
	std::list<StateRef<Agent>> cityViewSelectedPhysics;
	std::list<StateRef<Agent>> cityViewSelectedEngineers;
	StateRef<Organisation> cityViewSelectedOrganisation;
	int cityViewOrgButtonIndex = 0;

	// Not saved: rebuilt by initCity.
	// A further selection of the city screen.
	std::list<StateRef<Agent>> cityViewSelectedOthers;
	// Where the portals stood before the last weekly move.
	std::list<Vec3<float>> previousPortalPositions;
	// The live tile map; empty until initCity.
	CityTileMap map;
	// The buildings whose function is "BUILDINGFUNCTION_SPACE_PORT".
	std::list<StateRef<Building>> spaceports;
	int populationUnemployed = 0;
	int populationWorking = 0;
	int averageWage = 0;
	// Set when a road tile outside the network was rebuilt: the network is refilled at the end
	// of the repair step.
	bool roadNetworkDirty = false;
	// The places in `scenery` of the parts with a collapse pending or a fall going on: the only
	// ones with anything to do in a tick. Listed when a collapse is queued, dropped by the tick
	// once the part is at rest, found afresh by initCity and the initial link-up.
	std::set<size_t> activeScenery;
	// Not stored: the place in `scenery` of each part, for markSceneryActive; rebuilt when a part
	// is not found at its remembered place.
	std::unordered_map<const Scenery *, size_t> sceneryPlaces;

	City();
	// A city with a map takes the projectiles and scenery off it and breaks the links between
	// scenery parts, buildings and this city before the members go.
	~City();
	// Copies share the scenery, doodads and projectiles and have no map.
	City(const City &other);
	City &operator=(const City &other);

	// Builds the tile map, places the scenery, projectiles, doodads and portals on it and works
	// out the buildings' pads, entrances, crew quarters and the population sums. A city that
	// already has a map logs "Called on city with existing map" and nothing changes.
	void initCity(GameState &state);
	// Settles which scenery parts stand on others; parts left without support keep a collapse
	// countdown. Nothing without a map.
	void initialSceneryLinkUp();
	// Lists the part with those the tick updates (its collapse was queued); a part that is not
	// in this city's scenery is ignored.
	void markSceneryActive(const Scenery &part);
	// Lists afresh every part with a collapse pending or a fall going on.
	void findActiveScenery();
	// One step of city play: projectiles fly and hit, scenery, doodads and portals update.
	// Nothing happens to the map-bound steps without a map.
	void update(GameState &state, unsigned int ticks);
	// Repairs parked vehicles, then runs every building's hourly step.
	void hourlyLoop(GameState &state);
	// Repairs the city's scenery and runs the buildings' daily step; nothing in the alien city.
	void dailyLoop(GameState &state);
	// Opens or moves the portals.
	void weeklyLoop(GameState &state);
	// The hourly repair of vehicles parked at home.
	void repairVehicles(GameState &state);
	// Records that a road tile was destroyed or rebuilt; a tile outside the network does nothing
	// (a rebuilt one marks the network for a refill), a position outside the map logs an error.
	void setRoadTileIntact(Vec3<int> position, bool intact);

	// Builds the road segments and the tile-to-segment index from the map's road scenery; logs
	// an error and does nothing without a map.
	void fillRoadSegmentMap(GameState &state);
	// Checks a loaded road network against the map: size within the map cap, the index the size
	// of the map, segment indices and connections in range, every segment consistent. True when
	// it holds; otherwise logs what is wrong and refills the network (false).
	bool checkRoadNetwork(GameState &state);
	// The segment index of a tile: -1 for a tile that is no road, -1 with an error for a
	// position outside the map or an index not built yet.
	int getRoadSegmentIndex(Vec3<int> position) const;
	// A road route over the segments between two road tiles, origin first; its last element is
	// the destination on success, else the closest tile reached. A position that is no road
	// tile or lies outside the map logs an error and gives [origin]. The helper and the flags
	// are not consulted.
	std::list<Vec3<int>> findShortestPath(Vec3<int> origin, Vec3<int> destination,
	                                      const GroundVehicleTileHelper *helper = nullptr, bool flag1 = false,
	                                      bool flag2 = false, bool flag3 = false, bool flag4 = false,
	                                      RoadSearchStats *stats = nullptr) const;

	// A new vehicle without equipment, registered in the game state, not on the map.
	sp<Vehicle> createVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner);
	// The same, then parked in the building; a building of another city logs "Adding vehicle to a
	// building in a different city?" and gives nothing (nothing is created).
	sp<Vehicle> createVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner,
	                          StateRef<Building> building);
	// createVehicle, then the type's default equipment fitted.
	sp<Vehicle> placeVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner);
	sp<Vehicle> placeVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner,
	                         StateRef<Building> building);
	// placeVehicle, then put into the air at the position with the facing.
	sp<Vehicle> launchVehicle(GameState &state, StateRef<VehicleType> type, StateRef<Organisation> owner,
	                          Vec3<float> position, float facing);
	// A doodad of the type at the position, on the map and at the end of `doodads`; without a
	// map it is listed but not placed (with an error).
	sp<Doodad> placeDoodad(StateRef<DoodadType> type, Vec3<float> position);
	// A shot's impact: its doodad (displayDoodad) and sound (playSound, unless it splits), the
	// shots it splits into (split) with their fire sounds once each, and the shot leaves
	// `projectiles`. A shot no longer in `projectiles` was handled already: nothing happens.
	void handleProjectileHit(GameState &state, sp<Projectile> projectile, bool displayDoodad, bool playSound,
	                         bool split);
	// The daily repair: damaged parts mended at their payer's cost, then destroyed parts rebuilt
	// bottom up by construction vehicles (any part, without vehicles, when instant).
	void repairScenery(GameState &state, bool instant);
	// Creates the portals when there are none, else moves them (the human city only).
	void generatePortals(GameState &state);
	// Whether a portal may open at the position: a clear block around it (see city_placement).
	bool portalPositionFree(Vec3<float> position) const;

	// ---- city_groupmove.cpp ----
	// Sends the player's selected vehicles to the target: the leader to the target itself, each
	// other to the next formation tile inside the map (turned to the leader's heading); with more
	// vehicles than tiles, logs "Ran out of location offsets while pathing vehicles, exiting" and
	// the rest keep their missions. Vehicles the player does not own (or that do not resolve) are
	// left out with a warning each; the first one left leads.
	static void groupMove(GameState &state, const std::list<StateRef<Vehicle>> &selectedVehicles, Vec3<int> targetLocation,
	                      bool useTeleporter = false);

	static constexpr std::string_view schemaName = "City";
	template <typename C = City> static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &C::id),
		                  member("size", &C::size),
		                  section("initial_tiles", &C::initial_tiles),
		                  member("buildings", &C::buildings),
		                  section("scenery", &C::scenery),
		                  section("doodads", &C::doodads),
		                  section("portals", &C::portals),
		                  section("projectiles", &C::projectiles),
		                  member("initial_portals", &C::initial_portals),
		                  member("tileToRoadSegmentMap", &C::tileToRoadSegmentMap),
		                  member("roadSegments", &C::roadSegments),
		                  member("civilianSalary", &C::civilianSalary),
		                  member("researchUnlock", &C::researchUnlock),
		                  member("cityViewScreenCenter", &C::cityViewScreenCenter),
		                  member("cityViewPageIndex", &C::cityViewPageIndex),
		                  member("cityViewSelectedOwnedVehicles", &C::cityViewSelectedOwnedVehicles),
		                  member("cityViewSelectedOtherVehicles", &C::cityViewSelectedOtherVehicles),
		                  member("cityViewSelectedSoldiers", &C::cityViewSelectedSoldiers),
		                  member("cityViewSelectedBios", &C::cityViewSelectedBios),
		                  member("cityViewSelectedPhysics", &C::cityViewSelectedPhysics),
		                  member("cityViewSelectedEngineers", &C::cityViewSelectedEngineers),
		                  member("cityViewSelectedOrganisation", &C::cityViewSelectedOrganisation),
		                  member("cityViewOrgButtonIndex", &C::cityViewOrgButtonIndex)};
	}
};

template <> struct StateObjectTraits<City>
{
	static constexpr std::string_view prefix = "CITYMAP_";
	static constexpr std::string_view typeName = "City";
	static constexpr std::string_view lookupMessage = "No citymap matching ID \"{0}\"";
	static constexpr std::string_view pointerMessage = "No city matching pointer {0:p}";
	// The game state's "cities".
	static const StateRefMap<City> *holder(const GameState &state);
};

} // namespace Vantorel
