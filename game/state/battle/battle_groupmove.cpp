// A group of battle units sent to one tile: the one that gets closest leads, the others take the
// formation's tiles around where it ends up.
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/groupmove.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Vantorel
{

namespace
{

Vec3<int> tileOf(const BattleUnit &u)
{
	return {static_cast<int>(u.position.x), static_cast<int>(u.position.y), static_cast<int>(u.position.z)};
}

// 2 × (the largest gap + the sum of the gaps).
float battleDistance(Vec3<int> a, Vec3<int> b)
{
	const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y), dz = std::abs(a.z - b.z);
	return static_cast<float>(2 * (std::max({dx, dy, dz}) + dx + dy + dz));
}

// (speed + 4) / 8; a unit without an agent, or too slow for a factor, counts 1.
float speedFactor(const BattleUnit &u)
{
	const int speed = u.agent ? u.agent->modified_stats.speed : 0;
	return static_cast<float>(std::max((speed + 4) / 8, 1));
}

// Gives the unit the goto mission when it can give up what it does; the mission it holds, or none.
// The mission may wait behind a turn or a change of stance the unit cannot break off.
BattleUnitMission *setGoto(GameState &state, BattleUnit &u, Vec3<int> target, int facingDelta, bool demandGiveWay)
{
	auto mission = BattleUnitMission::gotoLocation(u, target, facingDelta, demandGiveWay, true, 20, false);
	BattleUnitMission *raw = mission.get();
	if (!u.cancelMissions(state, false))
		return nullptr;
	if (!u.addMissionAndStart(state, std::move(mission)))
		return nullptr;
	for (const auto &m : u.missions)
		if (m.get() == raw)
			return raw;
	return nullptr;
}

} // namespace

void Battle::groupMove(GameState &state, const std::list<StateRef<BattleUnit>> &selectedUnits,
                       Vec3<int> targetLocation, int facingDelta, bool demandGiveWay, bool)
{
	if (selectedUnits.empty())
		return;
	if (selectedUnits.size() == 1)
	{
		if (const auto &u = selectedUnits.front())
			setGoto(state, *u, targetLocation, facingDelta, demandGiveWay);
		return;
	}
	// One text per call, written once: ";" and then a line per step.
	UString log = ";";
	const auto emit = [&]() { LogWarning("{0}", log); };
	const auto add = [&](const UString &line) { log += "\n" + line; };
	add(format("Group move order issued to {0}, {1}, {2}. Looking for the leader. Total number of units: {3}",
	           targetLocation.x, targetLocation.y, targetLocation.z, selectedUnits.size()));

	std::vector<StateRef<BattleUnit>> units;
	for (const auto &u : selectedUnits)
		if (u)
			units.push_back(u);
	// Stable: units equally far keep the order of the selection.
	std::stable_sort(units.begin(), units.end(), [&](const StateRef<BattleUnit> &a, const StateRef<BattleUnit> &b) {
		return battleDistance(tileOf(*a), targetLocation) / speedFactor(*a) <
		       battleDistance(tileOf(*b), targetLocation) / speedFactor(*b);
	});

	int best = INT_MAX;
	StateRef<BattleUnit> leader;
	BattleUnitMission *leaderMission = nullptr;
	bool reached = false;
	for (auto it = units.begin(); it != units.end() && !reached;)
	{
		BattleUnit &u = **it;
		add(format("Trying unit {0} for leader", u.id));
		BattleUnitMission *mission = setGoto(state, u, targetLocation, facingDelta, demandGiveWay);
		if (!mission)
		{
			add("Unit could not set a goto mission, removing him.");
			it = units.erase(it);
			continue;
		}
		// A mission queued behind a turn has not planned its path yet; started here it plans one
		// from where the unit stands, which it keeps when its turn comes.
		mission->start(state, u);
		bool closer = false;
		if (!mission->currentPlannedPath.empty())
		{
			const Vec3<int> end = mission->currentPlannedPath.back();
			const int dx = std::abs(end.x - targetLocation.x), dy = std::abs(end.y - targetLocation.y),
			          dz = std::abs(end.z - targetLocation.z);
			const int closeness = std::max({dx, dy, dz}) + dx + dy + dz;
			if (closeness < best)
			{
				closer = true;
				add("Unit was the closest to target yet, remembering him.");
				if (leaderMission)
					leaderMission->cancelled = true;
				leader = *it;
				leaderMission = mission;
				best = closeness;
				if (closeness == 0)
				{
					add("Unit could reach target, chosen to be the leader.");
					reached = true;
					break;
				}
			}
		}
		if (!closer)
			mission->cancelled = true;
		add("Unit could not path to target, trying next one.");
		++it;
	}
	if (!leader || !leaderMission)
	{
		add("Noone could path to target, aborting");
		emit();
		return;
	}
	const auto &path = leaderMission->currentPlannedPath;
	const Vec3<int> newTarget = path.back();
	units.erase(std::remove_if(units.begin(), units.end(),
	                           [&](const StateRef<BattleUnit> &u) { return u.id == leader.id; }),
	            units.end());
	Vec3<int> from = path.front();
	if (path.size() >= 4)
		from = *std::prev(path.end(), 4);
	const auto choice = GroupFormation::choose(GroupFormation::battleHeading(from, newTarget));
	const auto &table = *choice.table;

	// The formation is checked on the battle's map.
	if (!state.current_battle || !state.current_battle->map)
	{
		add("There is no battle map to check the formation on, the others keep their orders");
		emit();
		return;
	}
	TileMap &map = *state.current_battle->map;
	const BattleUnitTileHelper helper(map, *leader);
	std::stable_sort(units.begin(), units.end(), [&](const StateRef<BattleUnit> &a, const StateRef<BattleUnit> &b) {
		return helper.getDistance(Vec3<float>{tileOf(*a)}, Vec3<float>{newTarget}) / speedFactor(*a) <
		       helper.getDistance(Vec3<float>{tileOf(*b)}, Vec3<float>{newTarget}) / speedFactor(*b);
	});
	add(format("Target location is now {0}, {1}, {2}. Leader is {3}", newTarget.x, newTarget.y, newTarget.z,
	           leader.id));
	// The leader holds the table's leading (0, 0, 0): the others start after it.
	size_t cursor = 1;
	for (const auto &ref : units)
	{
		if (cursor >= table.size())
		{
			add("Ran out of location offsets, exiting");
			emit();
			return;
		}
		add(format("Pathing unit {0}", ref.id));
		while (cursor < table.size())
		{
			const Vec3<int> offset = GroupFormation::rotate(table[cursor], choice.rotation);
			const Vec3<int> location = newTarget + offset;
			cursor++;
			if (!map.tileIsValid(location))
			{
				add("Location was outside map bounds, trying next one");
				continue;
			}
			add(format("Trying location {0}, {1}, {2} at offset {3}, {4}, {5}", location.x, location.y, location.z,
			           offset.x, offset.y, offset.z));
			const float maxCost =
			    3.0f * static_cast<float>(std::abs(offset.x) + std::abs(offset.y) +
			                              std::max(std::abs(offset.x), std::abs(offset.y)));
			const int limit = static_cast<int>(maxCost * 0.5f);
			const auto check = map.findShortestPath(newTarget, location, location + Vec3<int>{1, 1, 1}, limit, helper,
			                                        false, true, true, false, nullptr, maxCost);
			if (!check.empty() && check.back() == location)
			{
				add("Location checks out, pathing to it");
				setGoto(state, *ref, location, facingDelta, demandGiveWay);
				break;
			}
			add("Location was unreachable, trying next one");
		}
	}
	add("Successfully pathed everybody to target");
	emit();
}

} // namespace Vantorel
