#pragma once

#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vehicletype.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "support/city_text.h"
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// Records the events and sounds the game raises while it is the state's host.
struct VehicleEventRecorder : GameHost
{
	std::vector<std::unique_ptr<GameEvent>> events;
	int sounds = 0;
	void queueEvent(std::unique_ptr<GameEvent> event) override { events.push_back(std::move(event)); }
	void playSample(const std::shared_ptr<Sample> &, Vec3<float>, float) override { sounds++; }
	int count(GameEventType type) const
	{
		int n = 0;
		for (const auto &e : events)
			n += e->gameEventType == type;
		return n;
	}
};

// A 10 x 3 city with building A (a landing pad in its middle) on the ground and empty sky up to
// level 7.
inline std::vector<std::string> skyCity()
{
	std::vector<std::string> levels{"##########\n##########\n##########", "AAA.......\nA=A.......\nAAA......."};
	for (int z = 2; z < 8; z++)
		levels.push_back("..........\n..........\n..........");
	return levels;
}

// A city from text with a player and an alien organisation and three vehicle types:
//   VEHICLETYPE_FLYER  Flying, top speed 36, health 100, 1 x 1 x 1
//   VEHICLETYPE_CAR    Road, top speed 36, health 100
//   VEHICLETYPE_UFO    UFO, top speed 36, health 100
// None has an equipment layout (so each counts as having an engine).
struct VehicleWorld
{
	TextCity c;
	VehicleEventRecorder host;
	GameState *state = nullptr;

	explicit VehicleWorld(const std::vector<std::string> &levels, const CityTextOptions &options = {})
	{
		c = cityFromText(levels, options);
		state = c.state.get();
		state->host = &host;
		state->organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state->organisations["ORG_ALIEN"] = std::make_shared<Organisation>();
		state->organisations["ORG_CIVILIAN"] = std::make_shared<Organisation>();
		state->player = StateRef<Organisation>(state, "ORG_PLAYER");
		state->aliens = StateRef<Organisation>(state, "ORG_ALIEN");
		state->city_common_image_list = std::make_shared<CityCommonImageList>();
		state->city_common_image_list->strategyImages = std::make_shared<std::vector<sp<Image>>>();
		state->city_common_sample_list = std::make_shared<CityCommonSampleList>();
		addType("VEHICLETYPE_FLYER", VehicleType::Type::Flying);
		addType("VEHICLETYPE_CAR", VehicleType::Type::Road);
		addType("VEHICLETYPE_UFO", VehicleType::Type::UFO);
	}
	~VehicleWorld()
	{
		state->host = nullptr;
		cityHooks() = defaultCityHooks();
	}
	VehicleWorld(const VehicleWorld &) = delete;
	VehicleWorld &operator=(const VehicleWorld &) = delete;

	sp<VehicleType> addType(const UString &id, VehicleType::Type kind)
	{
		auto type = std::make_shared<VehicleType>();
		type->type = kind;
		type->name = id;
		type->top_speed = 36;
		type->health = 100;
		type->weight = 100;
		type->size[0.0f] = {1, 1, 1};
		state->vehicle_types[id] = type;
		return type;
	}
	sp<VehicleType> type(const UString &id) { return state->vehicle_types.at(id); }

	StateRef<Building> building(char letter) { return {state, format("BUILDING_{0}", letter)}; }

	sp<Vehicle> parked(const UString &typeId, char letter, const UString &owner = "ORG_PLAYER")
	{
		return c.city->createVehicle(*state, {state, typeId}, {state, owner}, building(letter));
	}

	// A vehicle of the type on the map at the position.
	sp<Vehicle> onMap(const UString &typeId, Vec3<float> position, const UString &owner = "ORG_PLAYER")
	{
		auto v = c.city->createVehicle(*state, {state, typeId}, {state, owner});
		v->position = position;
		v->goalPosition = position;
		c.city->map->addObjectToMap(*state, v);
		return v;
	}

	// Updates in steps until the condition holds or the tick budget is spent; the ticks spent.
	template <typename F> unsigned run(Vehicle &v, unsigned budget, F done, unsigned step = 8)
	{
		unsigned spent = 0;
		while (spent < budget && !done())
		{
			v.update(*state, step);
			spent += step;
		}
		return spent;
	}
};

} // namespace Vantorel::TestSupport
