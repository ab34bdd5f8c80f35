#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/city/doodad.h"
#include "game/state/city/scenery.h"
#include "game/state/memberlist.h"
#include "game/state/stateobject.h"
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

class Agent;
class Building;
class Organisation;
class Projectile;
class ResearchTopic;
class Vehicle;

// One stretch of the road network between junctions.
class RoadSegment
{
  public:
	// Indices of the neighbouring segments in the city's list.
	std::vector<int> connections;
	std::vector<Vec3<int>> tilePosition;
	bool intact = false;
	// One flag per tile of the segment.
	std::vector<bool> tileIntact;
	Vec3<int> middle = {0, 0, 0};
	int length = 0;

	static constexpr std::string_view schemaName = "RoadSegment";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("connections", &RoadSegment::connections),
		                  member("tilePosition", &RoadSegment::tilePosition),
		                  member("intact", &RoadSegment::intact),
		                  member("tileIntact", &RoadSegment::tileIntact),
		                  member("middle", &RoadSegment::middle),
		                  member("length", &RoadSegment::length)};
	}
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
	std::set<sp<Projectile>> projectiles;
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

	static constexpr std::string_view schemaName = "City";
	static constexpr auto serializedMembers()
	{
		return std::tuple{member("id", &City::id),
		                  member("size", &City::size),
		                  section("initial_tiles", &City::initial_tiles),
		                  member("buildings", &City::buildings),
		                  section("scenery", &City::scenery),
		                  section("doodads", &City::doodads),
		                  section("portals", &City::portals),
		                  section("projectiles", &City::projectiles),
		                  member("initial_portals", &City::initial_portals),
		                  member("tileToRoadSegmentMap", &City::tileToRoadSegmentMap),
		                  member("roadSegments", &City::roadSegments),
		                  member("civilianSalary", &City::civilianSalary),
		                  member("researchUnlock", &City::researchUnlock),
		                  member("cityViewScreenCenter", &City::cityViewScreenCenter),
		                  member("cityViewPageIndex", &City::cityViewPageIndex),
		                  member("cityViewSelectedOwnedVehicles", &City::cityViewSelectedOwnedVehicles),
		                  member("cityViewSelectedOtherVehicles", &City::cityViewSelectedOtherVehicles),
		                  member("cityViewSelectedSoldiers", &City::cityViewSelectedSoldiers),
		                  member("cityViewSelectedBios", &City::cityViewSelectedBios),
		                  member("cityViewSelectedPhysics", &City::cityViewSelectedPhysics),
		                  member("cityViewSelectedEngineers", &City::cityViewSelectedEngineers),
		                  member("cityViewSelectedOrganisation", &City::cityViewSelectedOrganisation),
		                  member("cityViewOrgButtonIndex", &City::cityViewOrgButtonIndex)};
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
