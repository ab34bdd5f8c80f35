#pragma once

#include "framework/sample.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gameevent.h"
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "game/state/support/recorded_world.h"
#include "support/city_text.h"
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A text city made the current one, with the doodad types the scenery and shots place, the
// city's explosion samples and a recorder for events and sounds.
struct CityWorld
{
	explicit CityWorld(const std::vector<std::string> &levels, const CityTextOptions &options = {})
	    : text(cityFromText(levels, options)), state(*text.state), city(*text.city)
	{
		state.host = &recorder;
		state.current_city = StateRef<City>(&state, city.id);
		for (const char *id : {"DOODAD_3_EXPLOSION", "DOODAD_5_SMOKE_EXPLOSION", "DOODAD_IMPACT"})
		{
			auto type = std::make_shared<DoodadType>();
			type->lifetime = 100000;
			state.doodad_types[id] = type;
		}
		state.city_common_sample_list = std::make_shared<CityCommonSampleList>();
		state.city_common_sample_list->sceneryExplosion = std::make_shared<Sample>();
		state.city_common_sample_list->vehicleExplosion = std::make_shared<Sample>();
		state.government = organisation("ORG_GOVERNMENT", 0);
	}
	~CityWorld() { state.host = nullptr; }
	CityWorld(const CityWorld &) = delete;
	CityWorld &operator=(const CityWorld &) = delete;

	StateRef<Organisation> organisation(const UString &id, int balance)
	{
		auto org = std::make_shared<Organisation>();
		org->balance = balance;
		state.organisations[id] = org;
		return StateRef<Organisation>(&state, id);
	}
	sp<Vehicle> vehicle(const UString &id, const UString &name, StateRef<Organisation> owner)
	{
		auto v = std::make_shared<Vehicle>();
		v->name = name;
		v->owner = owner;
		v->city = StateRef<City>(&state, city.id);
		state.vehicles[id] = v;
		return v;
	}
	// The doodads of a type placed in the city.
	size_t countDoodads(const UString &type) const
	{
		size_t n = 0;
		for (const auto &d : city.doodads)
			n += d->type.id == type ? 1 : 0;
		return n;
	}
	// Runs the city's tick `ticks` times, one tick each.
	void run(unsigned int ticks)
	{
		for (unsigned int i = 0; i < ticks; i++)
			city.update(state, 1);
	}

	RecordingHost recorder;
	TextCity text;
	GameState &state;
	City &city;
};

} // namespace Vantorel::TestSupport
