#pragma once

// Which vehicles the city tick steps. A vehicle whose step would change nothing (parked idle in a
// building, nothing charging, no order) sleeps and is skipped; one whose step would only count
// its full shield's recharge sleeps too and has only that count stepped at the end of each
// pass. Every operation that may give a sleeping vehicle something to do wakes it first
// (Vehicle::wake), so the world is the same as if every vehicle had been stepped every tick.
#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Vantorel
{

class GameState;
class Vehicle;

class VehicleSchedule : public std::enable_shared_from_this<VehicleSchedule>
{
  public:
	// The vehicles the tick steps, by key (the order of the game state's "vehicles"); every other
	// vehicle of the state sleeps in this schedule.
	std::map<UString, sp<Vehicle>> awake;
	// The number of the state's vehicles when last gathered, and the city the tick steps.
	size_t gathered = 0;
	UString city;
	// Passes of the vehicle step so far.
	uint64_t passes = 0;
	// The key of the vehicle being stepped in the current pass (empty between passes).
	UString cursor;
	bool inPass = false;

	// The state's schedule, made or gathered again when missing, when the city stepped is not the
	// one gathered for or the number of vehicles changed (then every vehicle is looked at again).
	static VehicleSchedule &of(GameState &state);
	// Wakes every sleeper and drops the schedule: the next tick gathers every vehicle again (a
	// load, a battle's hand-back, skipping turned off).
	static void reset(GameState &state);
	// The vehicle with the key leaves the state (the clean-up): it leaves the schedule too.
	void forget(const UString &id, const Vehicle *vehicle);
	// Every vehicle of the state neither awake nor asleep here is put among the awake ones.
	void gather(GameState &state);
	// A pass of `ticks` ticks over the awake vehicles begins, or has ended: then the full shields
	// of the sleepers not stepped in it count their recharge.
	void beginPass(unsigned int ticks);
	void endPass();
	// After the vehicle's step: asleep (true, out of `awake`) when a step would change nothing or
	// only its full shield's count.
	bool settle(GameState &state, const UString &id, Vehicle &vehicle);

  private:
	// The ticks of the pass in progress (of the last one between passes).
	unsigned int passTicks = 0;
	// The sleepers with a full shield: every end of a pass brings their count up to date, so a
	// sleeper woken is at most the pass in progress behind.
	std::vector<sp<Vehicle>> fullShield;
	friend class Vehicle;
};

} // namespace Vantorel
