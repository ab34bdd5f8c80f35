#pragma once

// A small city world built in code for the organisation and cargo tests: the player, the aliens,
// the government and one corporation, a human city, buildings and vehicles placed by hand.

#include "framework/options.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_scenery.h"
#include "game/state/support/recorded_world.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Vantorel::TestSupport
{

class OrganisationWorld : public ::testing::Test
{
  public:
	static constexpr const char *humanCity = "CITYMAP_HUMAN";

	void SetUp() override
	{
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN", "ORG_GOVERNMENT", "ORG_CORP"})
			addOrganisation(id);
		state.player = StateRef<Organisation>(&state, UString("ORG_PLAYER"));
		state.aliens = StateRef<Organisation>(&state, UString("ORG_ALIEN"));
		state.government = StateRef<Organisation>(&state, UString("ORG_GOVERNMENT"));
		auto city = std::make_shared<City>();
		city->id = humanCity;
		state.cities[humanCity] = city;
		state.current_city = StateRef<City>(&state, UString(humanCity));
		state.host = &host;
	}
	void TearDown() override { state.host = nullptr; }

	Organisation &addOrganisation(const char *id)
	{
		auto org = std::make_shared<Organisation>();
		org->id = id;
		state.organisations[id] = org;
		return *org;
	}
	StateRef<Organisation> ref(const char *id) { return StateRef<Organisation>(&state, UString(id)); }
	Organisation &org(const char *id) { return *state.organisations.at(id); }
	StateRef<City> cityRef(const char *id = humanCity) { return StateRef<City>(&state, UString(id)); }
	City &city(const char *id = humanCity) { return *state.cities.at(id); }
	StateRef<Building> buildingRef(const char *id) { return StateRef<Building>(&state, UString(id)); }
	Building &building(const char *id) { return *state.buildings.at(id); }

	// A building of the owner in the city, listed by both.
	Building &addBuilding(const char *id, const char *owner, const char *cityId = humanCity)
	{
		auto b = std::make_shared<Building>();
		b->name = id;
		b->owner = ref(owner);
		b->city = cityRef(cityId);
		state.buildings[id] = b;
		if (state.cities.count(cityId) == 0)
		{
			auto c = std::make_shared<City>();
			c->id = cityId;
			state.cities[cityId] = c;
		}
		state.cities.at(cityId)->buildings.push_back(buildingRef(id));
		org(owner).buildings.push_back(buildingRef(id));
		return *b;
	}
	// A standing building part of the building (at the position; a landing pad when asked, which
	// the building then lists), placed on the city's map: the first part gives the city a map of
	// partMapSize tiles. Without a position the part takes a tile of its own on the top level, so
	// that no building stands by another's part.
	static constexpr Vec3<int> partMapSize{16, 16, 4};
	Scenery &addPart(const char *buildingId)
	{
		const int own = static_cast<int>(building(buildingId).city->scenery.size());
		return addPart(buildingId, {own % partMapSize.x, (own / partMapSize.x) % partMapSize.y, partMapSize.z - 1});
	}
	Scenery &addPart(const char *buildingId, Vec3<int> position, bool landingPad = false)
	{
		Building &b = building(buildingId);
		City &home = *b.city;
		if (!home.map)
		{
			home.size = partMapSize;
			home.map = std::make_unique<TileMap>(home.size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
		}
		auto part = std::make_shared<Scenery>();
		part->building = buildingRef(buildingId);
		part->initialPosition = position;
		part->currentPosition = {static_cast<float>(position.x), static_cast<float>(position.y),
		                         static_cast<float>(position.z)};
		const UString typeId = landingPad ? "CITYTILE_PAD" : "CITYTILE_WALL";
		if (state.scenery_tile_types.count(typeId) == 0)
		{
			auto type = std::make_shared<SceneryTileType>();
			type->isLandingPad = landingPad;
			type->isBuildingPart = true;
			state.scenery_tile_types[typeId] = type;
		}
		part->type = StateRef<SceneryTileType>(&state, typeId);
		if (landingPad)
			b.landingPadLocations.insert(position);
		b.buildingParts.insert(position);
		home.scenery.push_back(part);
		home.map->addObjectToMap(part);
		return *part;
	}
	// Takes every scenery part of the city off its map and out of the city.
	void clearParts(const char *cityId = humanCity)
	{
		City &home = city(cityId);
		for (const auto &part : home.scenery)
		{
			if (part && part->tileObject)
			{
				part->tileObject->removeFromMap();
				part->tileObject.reset();
			}
		}
		home.scenery.clear();
	}
	// A player base in the building.
	Base &addBase(const char *baseId, const char *buildingId)
	{
		auto base = std::make_shared<Base>();
		base->building = buildingRef(buildingId);
		state.player_bases[baseId] = base;
		building(buildingId).base = StateRef<Base>(&state, UString(baseId));
		return *base;
	}
	// The trading world of the shop and ferry tests: ferries are bought without a relation check
	// and never called from among those in the city, and the player's base BASE_1 stands in
	// BUILDING_BASE.
	void setUpTrade()
	{
		Options::ferryChecksRelationshipWhenBuyingOption.set(false);
		Options::callExistingFerryOption.set(false);
		OrganisationWorld::SetUp();
		addBuilding("BUILDING_BASE", "ORG_PLAYER");
		addBase("BASE_1", "BUILDING_BASE");
	}
	VehicleType &addVehicleType(const char *id)
	{
		auto type = std::make_shared<VehicleType>();
		type->name = id;
		state.vehicle_types[id] = type;
		return *type;
	}
	StateRef<VehicleType> vehicleTypeRef(const char *id) { return StateRef<VehicleType>(&state, UString(id)); }
	// A vehicle of the type and owner parked in the building (or in the air without one).
	Vehicle &addVehicle(const char *id, const char *type, const char *owner, const char *buildingId = nullptr)
	{
		auto v = std::make_shared<Vehicle>();
		v->type = vehicleTypeRef(type);
		v->owner = ref(owner);
		v->city = cityRef();
		state.vehicles[id] = v;
		if (buildingId)
		{
			v->currentBuilding = buildingRef(buildingId);
			v->homeBuilding = buildingRef(buildingId);
			building(buildingId).currentVehicles.insert(StateRef<Vehicle>(&state, UString(id)));
		}
		return *v;
	}

	GameState state;
	RecordingHost host;
};

} // namespace Vantorel::TestSupport
