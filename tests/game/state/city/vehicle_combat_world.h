#pragma once

#include "framework/sample.h"
#include "framework/vec.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_vehicle.h"
#include "support/config.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// A small city world for vehicle tests: a 20 x 20 x 10 open sky map "CITYMAP_HUMAN" (the
// current city), four organisations, three vehicle types, the city's common samples and a host
// that records the events and sounds raised while it lives.
//
//   ORG_PLAYER  the player; hostile (-100) both ways with ORG_ALIEN and ORG_ENEMY
//   ORG_ALIEN   the aliens
//   ORG_ENEMY   another organisation, hostile to the player
//   ORG_CORP    neutral (0) to everyone
//   VEHICLETYPE_CRAFT  Flying, health 100, crash_health 50, height 16, score 40, aggressiveness 1
//   VEHICLETYPE_UFO    UFO, the same figures
//   VEHICLETYPE_CAR    Road, the same figures
class CombatWorld
{
  public:
	struct PlayedSample
	{
		sp<Sample> sample;
		Vec3<float> position;
		float gain;
	};

	sp<GameState> state = std::make_shared<GameState>();
	sp<City> city = std::make_shared<City>();
	std::vector<std::unique_ptr<GameEvent>> events;
	std::vector<PlayedSample> samples;

	CombatWorld()
	{
		state->host = &host;
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN", "ORG_ENEMY", "ORG_CORP"})
		{
			auto org = std::make_shared<Organisation>();
			org->name = id;
			state->organisations[id] = org;
		}
		state->player = org("ORG_PLAYER");
		state->aliens = org("ORG_ALIEN");
		setHostile("ORG_PLAYER", "ORG_ALIEN");
		setHostile("ORG_PLAYER", "ORG_ENEMY");

		city->id = "CITYMAP_HUMAN";
		city->size = {20, 20, 10};
		city->map = std::make_unique<TileMap>(city->size, cityVelocityScale(), cityVoxelMapSize(), cityLayerMap());
		state->cities["CITYMAP_HUMAN"] = city;
		state->current_city = StateRef<City>(state.get(), UString("CITYMAP_HUMAN"));

		auto samplesList = std::make_shared<CityCommonSampleList>();
		for (auto *s : {&samplesList->vehicleExplosion, &samplesList->shieldHit, &samplesList->dimensionShiftIn,
		                &samplesList->dimensionShiftOut})
			*s = std::make_shared<Sample>();
		state->city_common_sample_list = samplesList;
		state->city_common_image_list = std::make_shared<CityCommonImageList>();

		for (const char *id : {"DOODAD_3_EXPLOSION", "DOODAD_13_SMOKE_FUME"})
			state->doodad_types[id] = std::make_shared<DoodadType>();
		addType("VEHICLETYPE_CRAFT", VehicleType::Type::Flying);
		addType("VEHICLETYPE_UFO", VehicleType::Type::UFO);
		addType("VEHICLETYPE_CAR", VehicleType::Type::Road);
	}
	~CombatWorld()
	{
		for (auto &[id, v] : state->vehicles)
			if (v)
				v->removeFromMap(*state);
	}
	CombatWorld(const CombatWorld &) = delete;
	CombatWorld &operator=(const CombatWorld &) = delete;

	StateRef<Organisation> org(const char *id) const { return StateRef<Organisation>(state.get(), UString(id)); }
	void setRelation(const char *a, const char *b, float value) { state->organisations.at(a)->setRelationTo(org(b), value); }
	void setHostile(const char *a, const char *b)
	{
		setRelation(a, b, -100.0f);
		setRelation(b, a, -100.0f);
	}

	sp<VehicleType> addType(const std::string &id, VehicleType::Type kind)
	{
		auto type = std::make_shared<VehicleType>();
		type->type = kind;
		type->name = id;
		type->health = 100;
		type->crash_health = 50;
		type->height = 16;
		type->score = 40;
		type->aggressiveness = 1.0f;
		state->vehicle_types[id] = type;
		return type;
	}
	sp<VehicleType> type(const std::string &id) const { return state->vehicle_types.at(id); }

	// A vehicle registered under the id, in the city, at the position; on the map unless told.
	sp<Vehicle> addVehicle(const std::string &id, const std::string &typeId, const char *owner, Vec3<float> position,
	                       bool onMap = true)
	{
		auto v = std::make_shared<Vehicle>();
		v->name = id;
		v->type = StateRef<VehicleType>(state.get(), UString(typeId));
		v->owner = org(owner);
		v->city = state->current_city;
		v->position = position;
		v->goalPosition = position;
		v->health = 100;
		state->vehicles[id] = v;
		if (onMap)
			city->map->addObjectToMap(*state, v);
		return v;
	}
	StateRef<Vehicle> ref(const sp<Vehicle> &v) const { return StateRef<Vehicle>(state.get(), v); }

	// An equipment type registered under the id, of the slot kind.
	sp<VEquipmentType> addEquipmentType(const std::string &id, EquipmentSlotType kind)
	{
		auto t = std::make_shared<VEquipmentType>();
		t->type = kind;
		t->id = id;
		t->name = id;
		state->vehicle_equipment[id] = t;
		return t;
	}
	// A weapon type: speed 10, range 1000, damage 10, accuracy 100 (no scatter), arcs all round,
	// burst 1, unlimited ammo.
	sp<VEquipmentType> addWeaponType(const std::string &id)
	{
		auto t = addEquipmentType(id, EquipmentSlotType::VehicleWeapon);
		t->speed = 10;
		t->range = 1000;
		t->damage = 10;
		t->firing_arc_1 = 8;
		t->firing_arc_2 = 8;
		t->ttl = 100.0f;
		t->accuracy = 100;
		return t;
	}
	// Fits an item of the type to the vehicle.
	sp<VEquipment> fit(const sp<Vehicle> &v, const std::string &typeId, int ammo = 0)
	{
		auto item = std::make_shared<VEquipment>();
		item->type = StateRef<VEquipmentType>(state.get(), UString(typeId));
		item->owner = ref(v);
		item->ammo = ammo;
		v->equipment.push_back(item);
		return item;
	}

	// A building of the city under the id, owned by the organisation, over the bounds.
	sp<Building> addBuilding(const std::string &id, const char *owner, Rect<int> bounds = {0, 0, 2, 2})
	{
		auto b = std::make_shared<Building>();
		b->name = id;
		b->owner = org(owner);
		b->city = state->current_city;
		b->bounds = bounds;
		state->buildings[id] = b;
		city->buildings.push_back(StateRef<Building>(state.get(), UString(id)));
		return b;
	}
	StateRef<Building> buildingRef(const std::string &id) const { return StateRef<Building>(state.get(), UString(id)); }
	// Gives the building a base of its own under the id.
	sp<Base> addBase(const std::string &id, const sp<Building> &building)
	{
		auto base = std::make_shared<Base>();
		base->building = StateRef<Building>(state.get(), building);
		state->player_bases[id] = base;
		building->base = StateRef<Base>(state.get(), UString(id));
		return base;
	}

	std::vector<GameEventType> eventTypes() const
	{
		std::vector<GameEventType> types;
		for (const auto &e : events)
			types.push_back(e->gameEventType);
		return types;
	}
	size_t timesPlayed(const sp<Sample> &sample) const
	{
		size_t n = 0;
		for (const auto &s : samples)
			n += s.sample == sample ? 1 : 0;
		return n;
	}

  private:
	class RecordingHost : public GameHost
	{
	  public:
		explicit RecordingHost(CombatWorld &world) : world(world) {}
		void queueEvent(std::unique_ptr<GameEvent> event) override { world.events.push_back(std::move(event)); }
		void playSample(const std::shared_ptr<Sample> &sample, Vec3<float> position, float gain) override
		{
			world.samples.push_back({sample, position, gain});
		}

	  private:
		CombatWorld &world;
	};
	RecordingHost host{*this};
};

// The fixture of the city combat tests: the test options read, and a fresh combat world.
class CombatTest : public ::testing::Test
{
  protected:
	void SetUp() override { ASSERT_FALSE(parseTestOptions()); }
	CombatWorld w;
};

} // namespace Vantorel::TestSupport
