/*
 * Turns a city's stored lists into a live one and takes it apart again. initCity builds the tile
 * map, puts the objects on it and derives building data and population sums from scenery and
 * buildings. initialSceneryLinkUp needs that map and settles which parts have support. Both finish
 * by refreshing activeScenery, the set of indexes into scenery that markSceneryActive adds to
 * later. The destructor undoes the links only for a city that holds a map.
 */
#include "game/state/city/city.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle_finish.h"
#include "game/state/city/building.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/organisation.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_doodad.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_scenery.h"

namespace Vantorel
{

const StateRefMap<City> *StateObjectTraits<City>::holder(const GameState &state) { return &state.cities; }

// Defined here because the header only declares TileMap, and deleting one through unique_ptr needs
// the complete type.
CityTileMap::~CityTileMap() = default;
// Starts empty instead of copying, since a unique_ptr cannot be copied. This is what lets City
// default its own copy constructor.
CityTileMap::CityTileMap(const CityTileMap &) : std::unique_ptr<TileMap>() {}
CityTileMap::CityTileMap(CityTileMap &&) noexcept = default;
CityTileMap &CityTileMap::operator=(CityTileMap &&) noexcept = default;

CityTileMap &CityTileMap::operator=(const CityTileMap &)
{
	// The target gives up the map it held, and nothing is taken from the source.
	reset();
	return *this;
}

CityTileMap &CityTileMap::operator=(std::unique_ptr<TileMap> owned)
{
	// The base operator is named explicitly; a plain assignment to *this would select this
	// overload again and recurse.
	std::unique_ptr<TileMap>::operator=(std::move(owned));
	return *this;
}

City::City() = default;

City::City(const City &other) = default;

City &City::operator=(const City &other) = default;

City::~City()
{
	// Only the live city (the one with a map) holds the links; a copy leaves shared parts alone.
	if (!map)
		return;
	// Members are destroyed after this body, so the map still exists while the tile objects are
	// taken off it.
	for (const auto &projectile : projectiles)
	{
		if (!projectile)
			continue;
		if (projectile->tileObject)
			projectile->tileObject->removeFromMap();
		projectile->tileObject.reset();
	}
	projectiles.clear();
	for (const auto &part : scenery)
	{
		if (!part)
			continue;
		if (part->tileObject)
			part->tileObject->removeFromMap();
		part->tileObject.reset();
		part->overlayDoodad.reset();
		// Copies of the city share these parts, so a part may outlive this city and must not keep
		// referring to it.
		part->city.clear();
		part->building.clear();
		part->supportedParts.clear();
	}
	// Only buildings already looked up are reached: the game state may be going too.
	for (const auto &building : buildings)
	{
		if (!building.obj)
			continue;
		building.obj->currentVehicles.clear();
		building.obj->currentAgents.clear();
		building.obj->city.clear();
		building.obj->base.clear();
	}
}

namespace
{

// Whether a is after b in the order z first, then y, then x.
bool laterInLevelOrder(Vec3<int> a, Vec3<int> b)
{
	// Height decides first: {0, 0, 3} is later than {9, 9, 2}. Equal positions give false.
	if (a.z != b.z)
		return a.z > b.z;
	if (a.y != b.y)
		return a.y > b.y;
	return a.x > b.x;
}

bool hasRoadConnection(const SceneryTileType &type)
{
	for (size_t i = 0; i < type.connection.size() && i < 4; i++)
	{
		if (type.connection[i])
			return true;
	}
	return false;
}

} // namespace

void City::initCity(GameState &state)
{
	// A second run would list spaceports and owners' buildings twice and add the population sums
	// again, as these are appended to and not reset.
	if (map)
	{
		LogError("Called on city with existing map");
		return;
	}
	map = std::make_unique<TileMap>(size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
	const StateRef<City> self(&state, id);
	// Building parts whose building is not known yet belong to the building covering them.
	const auto coveringBuilding = [&](Vec3<int> p) -> StateRef<Building> {
		// Height is ignored, and where bounds overlap the first building in the list wins.
		for (const auto &building : buildings)
		{
			if (building && building->bounds.within(Vec2<int>{p.x, p.y}))
				return building;
		}
		return {};
	};
	// Must run before the loop over buildings, which reads the pads, entrances and crew quarters
	// collected here.
	for (const auto &part : scenery)
	{
		if (!part)
			continue;
		part->city = self;
		// Destroyed parts get no tile object but still receive their city and building links.
		if (!part->destroyed)
			map->addObjectToMap(part);
		if (!part->building && part->type && part->type->isBuildingPart)
			part->building = coveringBuilding(part->initialPosition);
		if (!part->building || !part->type)
			continue;
		Building &building = *part->building;
		// Only the parts that stand are the building's: a fall or a death took the others off
		// the list before the save.
		if (!part->destroyed && !part->falling)
			building.buildingParts.insert(part->initialPosition);
		// Pads and entrances are collected from destroyed and falling parts too, unlike
		// buildingParts.
		if (part->type->isLandingPad)
			building.landingPadLocations.insert(part->initialPosition);
		if (hasRoadConnection(*part->type) && part->type->road_type == SceneryTileType::RoadType::Terminal)
		{
			if (building.carEntranceLocation.x != -1)
				LogWarning("Building has multiple car entrances? {0}", part->building.id);
			// With several entrances the last in scenery order wins here, while crewQuarters keeps
			// the latest in level order. Terminals at {5, 5, 2} and then {4, 5, 2} leave the car
			// entrance at {4, 5, 2} and the crew quarters at {5, 5, 2}.
			building.carEntranceLocation = part->initialPosition;
			if (laterInLevelOrder(part->initialPosition, building.crewQuarters))
				building.crewQuarters = part->initialPosition;
		}
	}
	int64_t wageSum = 0;
	for (const auto &ref : buildings)
	{
		if (!ref)
			continue;
		Building &building = *ref;
		// A skirmish saved in its battle: its made-up building has no parts to find them on.
		if (ref.id == skirmishBuildingId && building.buildingParts.empty())
			building.placeEntrancesAtOrigin();
		if (building.landingPadLocations.empty())
			LogError("Building {0} has no landing pads", ref.id);
		LogInfo("Building {0} has {1} landing pads:", ref.id, building.landingPadLocations.size());
		for (const auto &pad : building.landingPadLocations)
			LogInfo("Pad: {0}", pad);
		LogInfo("Car: {0}", building.carEntranceLocation);
		// {-1, -1, -1} means no entrance set it. The middle of the bounds is used instead: corners
		// (10, 20) and (16, 26) give {13, 23, 2}.
		if (building.crewQuarters == Vec3<int>{-1, -1, -1})
		{
			LogWarning("Building {0} has no car exit?", ref.id);
			building.crewQuarters = {(building.bounds.p0.x + building.bounds.p1.x) / 2,
			                         (building.bounds.p0.y + building.bounds.p1.y) / 2, 2};
		}
		LogInfo("Crew Quarters: {0}", building.crewQuarters);
		if (building.function.id == "BUILDINGFUNCTION_SPACE_PORT")
			spaceports.push_back(ref);
		if (building.owner)
			building.owner->buildings.push_back(ref);
		// A building with 70 of 100 places filled adds 70 to the working and 30 to the unemployed.
		populationWorking += building.currentWorkforce;
		populationUnemployed += building.maximumWorkforce - building.currentWorkforce;
		wageSum += building.currentWage;
	}
	// The test avoids a division by 0 when nobody works.
	averageWage = populationWorking != 0 ? static_cast<int>(wageSum / populationWorking) : 0;
	populationUnemployed += 500;
	for (const auto &projectile : projectiles)
		map->addObjectToMap(projectile);
	for (const auto &doodad : doodads)
		map->addObjectToMap(doodad);
	for (const auto &portal : portals)
		map->addObjectToMap(portal);
	// Parts stored in mid-fall or with a countdown running must be listed, or the tick would pass
	// them over.
	findActiveScenery();
}

namespace
{

// The position of a part's tile for messages: its tile object's tile, else its position.
Vec3<int> partTile(const Scenery &part)
{
	if (part.tileObject && part.tileObject->getOwningTile())
		return part.tileObject->getOwningTile()->position;
	return Vec3<int>{part.currentPosition};
}

// During the link-up a countdown other than 0 means that no support has been found yet.
bool marked(const Scenery &part) { return !part.destroyed && part.ticksUntilCollapse != 0; }

} // namespace

void City::markSceneryActive(const Scenery &part)
{
	const auto remembered = [&]() -> bool {
		auto it = sceneryPlaces.find(&part);
		// The remembered index is only a hint: it is checked against the vector, as scenery may
		// have changed since it was taken.
		if (it == sceneryPlaces.end() || it->second >= scenery.size() || scenery[it->second].get() != &part)
			return false;
		activeScenery.insert(it->second);
		return true;
	};
	if (remembered())
		return;
	// A part not where it was remembered (or new): the places are taken afresh, once.
	sceneryPlaces.clear();
	for (size_t i = 0; i < scenery.size(); i++)
	{
		if (scenery[i])
			sceneryPlaces.emplace(scenery[i].get(), i);
	}
	// A second miss means the part is not in this city, so the result is dropped.
	remembered();
}

void City::findActiveScenery()
{
	// The set holds indexes, so removing or reordering scenery entries makes it stale until it is
	// rebuilt.
	activeScenery.clear();
	for (size_t i = 0; i < scenery.size(); i++)
	{
		const auto &part = scenery[i];
		if (part && (part->ticksUntilCollapse != 0 || part->falling))
			activeScenery.insert(i);
	}
}

void City::initialSceneryLinkUp()
{
	if (!map)
	{
		LogError("Called on city {0} without a map", id);
		return;
	}
	const CityHooks &hooks = cityHooks();
	LogWarning("Begun scenery link up!");
	// Every standing part starts as about to collapse (a collapse queued with no delay).
	std::vector<std::vector<Scenery *>> levels(static_cast<size_t>(std::max(map->size.z, 0)));
	for (const auto &part : scenery)
	{
		if (!part || part->destroyed)
			continue;
		// Serves as the unlinked mark through all passes below; a part that never finds support
		// keeps it as its real countdown.
		part->ticksUntilCollapse = 4;
		const int z = static_cast<int>(part->currentPosition.z);
		// A part outside the map's height joins no level but is still tried by the later passes,
		// which go over scenery itself.
		if (z >= 0 && z < map->size.z)
			levels[z].push_back(part.get());
	}
	// Runs from the lowest level up, so the parts below have had their turn before those above
	// look for support.
	for (const auto &level : levels)
	{
		for (Scenery *part : level)
		{
			if (hooks.sceneryFindSupport(*this, *part, true))
				part->ticksUntilCollapse = 0;
		}
	}
	LogWarning("Begun scenery link up cycle!");
	// The round without clinging runs until nothing changes before clinging is allowed. Sweeps
	// repeat because a part linked late may be what an earlier one needs. Each success clears a
	// mark and this loop sets none, so three marked parts need at most four sweeps.
	for (bool clinging : {false, true})
	{
		bool changed = true;
		while (changed)
		{
			changed = false;
			for (const auto &part : scenery)
			{
				if (part && marked(*part) && hooks.sceneryFindSupport(*this, *part, clinging))
				{
					part->ticksUntilCollapse = 0;
					changed = true;
				}
			}
		}
	}
	for (const auto &part : scenery)
	{
		if (part && marked(*part))
			LogWarning("SC {0} at {1} is UNLINKED", part->type.id, partTile(*part));
	}
	LogWarning("Attempting link up of unlinked parts");
	// A last resort for parts that found no support, repeated in the same way so that attachments
	// can spread from neighbour to neighbour.
	bool changed = true;
	while (changed)
	{
		changed = false;
		for (const auto &part : scenery)
		{
			if (part && marked(*part) && hooks.sceneryAttachToNeighbour(*this, *part))
			{
				part->ticksUntilCollapse = 0;
				changed = true;
			}
		}
	}
	for (const auto &part : scenery)
	{
		if (part && marked(*part))
			LogWarning("SC {0} at {1} is going to fall", part->type.id, partTile(*part));
	}
	map->updateAllCityInfo();
	// The countdowns above were written directly, without markSceneryActive, so the list made by
	// initCity no longer matches them.
	findActiveScenery();
	LogWarning("Link up finished!");
}

} // namespace Vantorel
