#pragma once

// Which vehicles the city tick steps. A vehicle whose step would change nothing (parked idle in a
// building, nothing charging, no order) sleeps and is skipped; one whose step would only count
// its full shield's recharge sleeps too and has only that count stepped at the end of each
// pass. Every operation that may give a sleeping vehicle something to do wakes it first
// (Vehicle::wake), so the world is the same as if every vehicle had been stepped every tick.
#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include <algorithm>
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
	// A pass of `ticks` ticks over the awake vehicles begins (over MaxRuns lengths, every sleeper
	// is woken first), or has ended: then the full shields of the sleepers not stepped in it
	// count their recharge.
	void beginPass(GameState &state, unsigned int ticks);
	void endPass();
	// After the vehicle's step: asleep (true, out of `awake`) when a step would change nothing or
	// only its full shield's count.
	bool settle(GameState &state, const UString &id, Vehicle &vehicle);
	// How many passes a sleeper with the key would have been stepped in by now (one in progress
	// counts once the pass has gone past its key).
	uint64_t passesSkippedUpTo(const UString &id) const;
	// Calls step(ticks, count) for the runs of passes [from, to), in order.
	template <typename F> void forEachRun(uint64_t from, uint64_t to, F &&step) const
	{
		for (const auto &run : runs)
		{
			const uint64_t begin = std::max(from, run.first);
			const uint64_t end = std::min(to, run.first + run.count);
			if (begin < end)
				step(run.ticks, end - begin);
		}
	}
	// Runs at most this long are kept; beyond it every sleeper is woken and the runs are dropped.
	static constexpr size_t MaxRuns = 64;

  private:
	// Consecutive passes of the same length.
	struct Run
	{
		unsigned int ticks = 0;
		uint64_t first = 0;
		uint64_t count = 0;
	};
	std::vector<Run> runs;
	// The sleepers with a full shield.
	std::vector<sp<Vehicle>> fullShield;
	friend class Vehicle;
};

} // namespace Vantorel
