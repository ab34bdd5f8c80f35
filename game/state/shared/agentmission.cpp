/*
 * Runs an agent's orders in the city and walks it along the paths they plan. The front of the
 * agent's mission list is the active one: it is started on reaching the front, asked for
 * destinations, and popped once finished, which starts the next. A mission that needs help first,
 * such as a teleport or a pickup, puts another in front of itself and is started again when that
 * one is popped. Movement spends its ticks walking to goalPosition, and on arrival pops finished
 * missions and asks the front for the next cell of its planned path.
 */
#include "framework/format.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/tilecell.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/scenery.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/agenttilehelper.h"
#include "game/state/tilemap/tilemap.h"
#include <array>
#include <cmath>
#include <limits>

namespace Vantorel
{

namespace
{

using MissionType = AgentMission::MissionType;

// A saved position may be any float: its cell is held inside the int range.
Vec3<int> truncated(Vec3<float> p) { return toTile(p); }

bool isSoldier(const Agent &agent) { return agent.type && agent.type->role == AgentType::Role::Soldier; }

TileMap *cityMap(const Agent &agent) { return agent.city ? agent.city->map.get() : nullptr; }

bool withinOneStep(Vec3<int> a, Vec3<int> b)
{
	// Diagonal steps count, and so does the cell itself: (4,4,1) and (5,3,2) are within one step,
	// (4,4,1) and (6,4,1) are not.
	return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.z - b.z) <= 1;
}

// Puts the agent into the building of its city whose crew quarters lie nearest (the first of
// equal ones); nothing when the city has no building.
void enterNearestBuilding(GameState &state, Agent &agent)
{
	if (!agent.city)
		return;
	StateRef<Building> nearest;
	float best = std::numeric_limits<float>::max();
	for (const auto &building : agent.city->buildings)
	{
		if (!building)
			continue;
		const Vec3<float> quarters{building->crewQuarters};
		const float d = glm::length(quarters - agent.position);
		if (d < best)
		{
			best = d;
			nearest = building;
		}
	}
	if (nearest)
		agent.enterBuilding(state, nearest);
}

} // namespace

// An empty target means the agent's home building. Only soldiers may be allowed the teleporter,
// while agents of other roles may take a taxi whatever the caller passes.
AgentMission AgentMission::gotoBuilding(GameState &, Agent &agent, StateRef<Building> target, bool allowTeleporter,
                                        bool allowTaxi)
{
	AgentMission mission;
	mission.type = MissionType::GotoBuilding;
	mission.targetBuilding = target.id.empty() ? agent.homeBuilding : target;
	mission.allowTeleporter = allowTeleporter && isSoldier(agent);
	mission.allowTaxi = allowTaxi || !isSoldier(agent);
	return mission;
}

// Applies the same travel rules as gotoBuilding, but keeps an empty target as it is, which start
// then cancels.
AgentMission AgentMission::investigateBuilding(GameState &, Agent &agent, StateRef<Building> target,
                                               bool allowTeleporter, bool allowTaxi)
{
	AgentMission mission;
	mission.type = MissionType::InvestigateBuilding;
	mission.targetBuilding = target;
	mission.allowTeleporter = allowTeleporter && isSoldier(agent);
	mission.allowTaxi = allowTaxi || !isSoldier(agent);
	return mission;
}

AgentMission AgentMission::awaitPickup(GameState &, Agent &, StateRef<Building> target)
{
	AgentMission mission;
	mission.type = MissionType::AwaitPickup;
	mission.timeToSnooze = pickupWaitTicks;
	mission.targetBuilding = target;
	return mission;
}

AgentMission AgentMission::teleport(GameState &, Agent &, StateRef<Building> target)
{
	AgentMission mission;
	mission.type = MissionType::Teleport;
	mission.targetBuilding = target;
	return mission;
}

// Carries no data and counts as finished at once. Its use lies in being popped: that calls start
// on the mission behind it, which then enters its building or plans a new path.
AgentMission AgentMission::restartNextMission(GameState &, Agent &)
{
	AgentMission mission;
	mission.type = MissionType::RestartNextMission;
	return mission;
}

AgentMission AgentMission::snooze(GameState &, Agent &, unsigned int ticks)
{
	AgentMission mission;
	mission.type = MissionType::Snooze;
	mission.timeToSnooze = ticks;
	return mission;
}

// May run more than once for the same mission, since each helper mission popped from in front of
// it leads back here. The checks go from arrival through teleport and taxi to walking, and each of
// the first three returns when it applies.
void AgentMission::start(GameState &state, Agent &agent)
{
	switch (type)
	{
		case MissionType::GotoBuilding:
		case MissionType::InvestigateBuilding:
		{
			// Cancelling is enough to get rid of the order: a cancelled mission counts as finished
			// and is popped.
			if (!targetBuilding)
			{
				LogError("Agent \"{0}\" ordered to the missing building \"{1}\"", agent.name, targetBuilding.id);
				cancelled = true;
				return;
			}
			if (truncated(agent.position) == targetBuilding->crewQuarters)
			{
				agent.enterBuilding(state, targetBuilding);
				const StateRef<Agent> self(&state, agent.shared_from_this());
				// Each flag is cleared with its event, so a restart does not announce the arrival
				// again. The event's last argument tells a transfer (true) from a hire (false).
				if (agent.recentlyHired)
				{
					state.queueEvent(std::make_unique<GameAgentEvent>(GameEventType::AgentArrived, self, false));
					agent.recentlyHired = false;
				}
				if (agent.recentlyTransferred)
				{
					state.queueEvent(std::make_unique<GameAgentEvent>(GameEventType::AgentArrived, self, true));
					agent.recentlyTransferred = false;
				}
				return;
			}
			if (allowTeleporter && agent.canTeleport())
			{
				// The front mission is this one: the teleport goes in front of it and starts now.
				agent.addMission(state, AgentMission::teleport(state, agent, targetBuilding), false);
				return;
			}
			if (!agent.currentBuilding.id.empty())
			{
				if (allowTaxi)
				{
					// Cleared before the pickup mission goes in front, so that when this mission
					// starts again it does not wait for another ride but leaves the building on
					// foot.
					allowTaxi = false;
					const auto target = targetBuilding;
					agent.addMission(state, AgentMission::awaitPickup(state, agent, target), false);
					return;
				}
				agent.leaveBuilding(state, agent.position);
			}
			// A path that still has cells is kept on a restart; advanceAlongPath empties it first
			// when a new plan is wanted.
			if (currentPlannedPath.empty())
			{
				setPathTo(state, agent, targetBuilding);
				// setPathTo reports failure through cancelled. An agent out in the open is then
				// put into the nearest building instead of being left where it stands.
				if (cancelled)
				{
					const StateRef<Agent> self(&state, agent.shared_from_this());
					if (agent.currentBuilding.id.empty())
					{
						LogWarning("Implement agent pathing to closest building when in the field and unable to "
						           "path to building");
						state.queueEvent(
						    std::make_unique<GameAgentEvent>(GameEventType::AgentUnableToReach, self, true));
						enterNearestBuilding(state, agent);
					}
					else
					{
						state.queueEvent(
						    std::make_unique<GameAgentEvent>(GameEventType::AgentUnableToReach, self, true));
					}
				}
			}
			return;
		}
		case MissionType::Teleport:
			// The move happens within start, and the mission counts as finished whether or not the
			// agent could teleport. If it could not, the mission behind starts again and looks for
			// another way.
			if (agent.canTeleport())
			{
				agent.enterBuilding(state, targetBuilding);
				if (state.city_common_sample_list && state.city_common_sample_list->teleport)
					state.playSample(state.city_common_sample_list->teleport, agent.position, 1.0f);
			}
			return;
		case MissionType::AwaitPickup:
		case MissionType::RestartNextMission:
		case MissionType::Snooze:
			return;
	}
	LogError("TODO: Implement start");
}

// Advances the timers, and settles an investigation when it is over. The caller can force the
// finished state; otherwise it is worked out here.
void AgentMission::update(GameState &state, Agent &agent, unsigned int ticks, bool finished)
{
	finished = finished || isFinishedInternal(state, agent);
	switch (type)
	{
		case MissionType::GotoBuilding:
		case MissionType::RestartNextMission:
			return;
		case MissionType::AwaitPickup:
		case MissionType::Snooze:
			// Stops at zero, because the unsigned subtraction would wrap: 5 left and 8 ticks
			// passed gives 0.
			timeToSnooze = timeToSnooze > ticks ? timeToSnooze - ticks : 0;
			return;
		case MissionType::InvestigateBuilding:
			// Each call that gets here with a finished investigation lowers the building's count
			// by one, so callers must see to it that this happens once per investigation.
			if (finished && targetBuilding && targetBuilding->detected && agent.owner == state.getPlayer())
				targetBuilding->decreasePendingInvestigatorCount(state);
			return;
		case MissionType::Teleport:
			break;
	}
	LogWarning("TODO: Implement update");
}

bool AgentMission::isFinished(GameState &state, Agent &agent, bool callUpdateIfFinished)
{
	const bool finished = isFinishedInternal(state, agent);
	// Zero ticks let the finishing effects run without moving a timer.
	if (finished && callUpdateIfFinished)
		update(state, agent, 0, true);
	return finished;
}

bool AgentMission::isFinishedInternal(GameState &, Agent &agent) const
{
	// Comes before the type is looked at, so cancelling ends any kind of mission.
	if (cancelled)
		return true;
	switch (type)
	{
		case MissionType::RestartNextMission:
		case MissionType::Teleport:
			return true;
		case MissionType::Snooze:
			return timeToSnooze == 0;
		case MissionType::GotoBuilding:
		case MissionType::AwaitPickup:
		case MissionType::InvestigateBuilding:
			// Being over means being inside the target building, compared by id; an empty target
			// never matches an agent that is in no building.
			return !targetBuilding.id.empty() && agent.currentBuilding.id == targetBuilding.id;
	}
	LogWarning("TODO: Implement isFinishedInternal");
	return false;
}

// Writes dest only when it returns true, so the caller's goal otherwise stays as it was.
bool AgentMission::getNextDestination(GameState &state, Agent &agent, Vec3<float> &dest)
{
	if (cancelled)
		return false;
	switch (type)
	{
		case MissionType::GotoBuilding:
		case MissionType::InvestigateBuilding:
			return advanceAlongPath(state, agent, dest);
		case MissionType::AwaitPickup:
		case MissionType::RestartNextMission:
		case MissionType::Snooze:
			return false;
		case MissionType::Teleport:
			break;
	}
	LogWarning("TODO: Implement getNextDestination");
	return false;
}

// The front of the path is the cell the agent has just reached, so it is dropped before the next
// one is read. When nothing is left, or the next cell is blocked, a restart mission goes in front
// and false is returned; popping it starts this mission again from the present position.
bool AgentMission::advanceAlongPath(GameState &state, Agent &agent, Vec3<float> &dest)
{
	TileMap *map = cityMap(agent);
	if (!currentPlannedPath.empty())
		currentPlannedPath.pop_front();
	if (map && !currentPlannedPath.empty())
	{
		const AgentTileHelper helper(*map);
		const Vec3<int> fromCell = truncated(agent.position);
		Tile *from = map->tileIsValid(fromCell) ? map->getTile(fromCell) : nullptr;
		auto enterable = [&](Vec3<int> cell) {
			if (!from)
				return false;
			if (cell == fromCell)
				return true;
			// Tested before getTile, so that the helper is asked only about valid neighbouring
			// cells.
			if (!withinOneStep(cell, fromCell) || !map->tileIsValid(cell))
				return false;
			return helper.canEnterTile(from, map->getTile(cell));
		};
		if (enterable(currentPlannedPath.front()))
		{
			// Cuts corners by skipping cells while the one after can be entered straight from
			// here. From (4,5,1) with (5,5,1), (5,6,1), (5,7,1) ahead, (5,5,1) is dropped if the
			// diagonal is open; (5,7,1) is two cells off, so the loop stops and dest is
			// (5.5,6.5,1.5). The last cell always stays.
			while (currentPlannedPath.size() > 1 && enterable(*std::next(currentPlannedPath.begin())))
				currentPlannedPath.pop_front();
			dest = Vec3<float>{currentPlannedPath.front()} + Vec3<float>{0.5f, 0.5f, 0.5f};
			return true;
		}
		// The way ahead is blocked (the map changed under the plan): plan again from here, and
		// forget the remembered path that led this way (other walks keep theirs).
		currentPlannedPath.clear();
		if (pathCacheKey)
			map->agentPathCache.erase(*pathCacheKey);
		pathCacheKey.reset();
	}
	agent.addMission(state, AgentMission::restartNextMission(state, agent), false);
	return false;
}

// Fills currentPlannedPath from the map's path cache or a new search, and sets cancelled when no
// path reaches the building's crew quarters.
void AgentMission::setPathTo(GameState &, Agent &agent, StateRef<Building> building)
{
	currentPlannedPath.clear();
	pathCacheKey.reset();
	TileMap *map = cityMap(agent);
	if (!map || !building)
	{
		cancelled = true;
		return;
	}
	const Vec3<int> from = truncated(agent.position);
	const Vec3<int> to = building->crewQuarters;
	const Vec3<int> size = map->size;
	// Packs both ends into one key, axis by axis: from x 3 to x 7 on a map 100 wide gives 307.
	// Different pairs of cells inside the map get different keys.
	const Vec3<int> key{from.x * size.x + to.x, from.y * size.y + to.y, from.z * size.z + to.z};
	pathCacheKey = key;
	std::list<Vec3<int>> path;
	if (const auto *cached = map->agentPathCache.find(key))
	{
		LogWarning("Found cached path from {0} to {1}, using it", agent.position, to);
		// Works on a copy, because the steps below take the list apart and the cached path must
		// stay whole for later walks.
		path = *cached;
	}
	else
	{
		const AgentTileHelper helper(*map);
		path = map->findShortestPath(from, to, to + Vec3<int>{1, 1, 1}, 2000, helper, false, false, true, false);
		map->agentPathCache.insert(key, path);
	}
	// Cached or new, a path counts only if it ends at the quarters; one that stops short cancels
	// the mission.
	if (!path.empty() && path.back() == to)
	{
		// The agent's own cell goes first because advanceAlongPath drops the front before it reads
		// a destination; without it the first real step would be lost.
		currentPlannedPath.push_back(from);
		// The search starts its path at the origin; that cell is the one just pushed.
		if (path.front() == from)
			path.pop_front();
		currentPlannedPath.splice(currentPlannedPath.end(), path);
	}
	else
	{
		cancelled = true;
	}
}

UString AgentMission::getName() const
{
	static constexpr std::array<std::string_view, 6> names{"GotoBuilding", "AwaitPickup", "RestartNextMission",
	                                                       "Snooze",       "Teleport",    "InvestigateBuilding"};
	// The type's value is the index, so the names must stand in the order of MissionType. A value
	// outside the array gives UNKNOWN.
	const auto index = static_cast<size_t>(static_cast<int>(type));
	if (static_cast<int>(type) < 0 || index >= names.size())
		return "UNKNOWN";
	UString name{names[index]};
	switch (type)
	{
		case MissionType::GotoBuilding:
		case MissionType::InvestigateBuilding:
		case MissionType::Teleport:
			name += " " + targetBuilding.id;
			break;
		case MissionType::Snooze:
			name += format(" for {0} ticks", timeToSnooze);
			break;
		default:
			break;
	}
	return name;
}

} // namespace Vantorel

namespace Vantorel
{

namespace
{

// Rounds a walking step or the mission list may take in one update before the agent gives up
// on the order: bad data must never spin the game.
constexpr int maxRounds = 1000;

// Cancels every order of the agent: the investigations it has not finished no longer wait for
// it, then the list empties.
void dropMissions(GameState &state, Agent &agent)
{
	for (auto &pending : agent.missions)
	{
		// Passing false keeps isFinished from running update, which could lower the same count as
		// well.
		if (pending.type == AgentMission::MissionType::InvestigateBuilding && !pending.isFinished(state, agent, false) &&
		    pending.targetBuilding)
			pending.targetBuilding->decreasePendingInvestigatorCount(state);
	}
	agent.missions.clear();
}

} // namespace

void Agent::setMission(GameState &state, AgentMission mission)
{
	dropMissions(state, *this);
	// The mission has to be in the list before it starts, since start may put a helper in front of
	// it.
	missions.push_front(std::move(mission));
	missions.front().start(state, *this);
}

// A mission sent to the back of a non-empty list only waits there and is started by
// popFinishedMissions when its turn comes. In an empty list it starts at once, whatever toBack
// says.
void Agent::addMission(GameState &state, AgentMission mission, bool toBack)
{
	if (!missions.empty() && toBack)
	{
		missions.push_back(std::move(mission));
		return;
	}
	missions.push_front(std::move(mission));
	missions.front().start(state, *this);
}

// Pops finished missions from the front and starts each successor, until one is not yet over or
// the list is empty. Returns whether the list changed, which tells getNewGoal to ask again.
bool Agent::popFinishedMissions(GameState &state)
{
	bool popped = false;
	for (int round = 0; !missions.empty(); round++)
	{
		if (round >= maxRounds)
		{
			LogError("Agent {0} keeps finishing missions, cancelling its orders from \"{1}\"", name,
			         missions.front().getName());
			dropMissions(state, *this);
			return true;
		}
		auto &front = missions.front();
		// An investigation's arrival is counted by the tick's update, which ran before this for
		// the front the agent had then. One that became the front here (after a ride or a walk's
		// last step) and is over at once has had no such update: it gets it now, once.
		const bool callUpdate = front.type != AgentMission::MissionType::InvestigateBuilding || round > 0;
		if (!front.isFinished(state, *this, callUpdate))
			break;
		// Logged before the pop, which ends the life of the mission that front refers to.
		LogWarning("Agent {0} mission \"{1}\" finished", name, front.getName());
		missions.pop_front();
		popped = true;
		if (missions.empty())
		{
			LogWarning("No next agent mission, going idle");
			return true;
		}
		LogWarning("Agent {0} mission \"{1}\" starting", name, missions.front().getName());
		// This start may finish the mission or put another before it, so the next round reads the
		// front afresh.
		missions.front().start(state, *this);
	}
	return popped;
}

// Asks the front mission for a destination, written straight into goalPosition, and asks again
// while missions are being popped. When a path has run out, round 0 gets no destination but pops
// the restart mission, which makes the order plan anew, and round 1 returns the first cell of that
// plan.
bool Agent::getNewGoal(GameState &state)
{
	for (int round = 0; round < maxRounds; round++)
	{
		bool dest = false;
		if (!missions.empty())
			dest = missions.front().getNextDestination(state, *this, goalPosition);
		const bool popped = popFinishedMissions(state);
		if (!popped)
			return dest;
		if (dest)
			return true;
	}
	LogError("Agent {0} found no goal after {1} rounds, cancelling its order", name, maxRounds);
	// Only marked here; a later popFinishedMissions removes it.
	if (!missions.empty())
		missions.front().cancelled = true;
	return false;
}

// Treats ticks as a budget: reaching a goal uses part of it and the rest goes into walking to the
// next. An agent without a city map or a tile under it does not move, and one on a tile with no
// scenery present dies before walking.
void Agent::updateMovement(GameState &state, unsigned int ticks)
{
	TileMap *map = city ? city->map.get() : nullptr;
	if (!map)
		return;
	const Tile *tile = map->getTile(position);
	if (!tile)
		return;
	if (!tile->presentScenery)
	{
		die(state, false);
		return;
	}
	for (int round = 0; ticks > 0; round++)
	{
		if (round >= maxRounds)
		{
			LogError("Agent {0} walked {1} rounds in one step, cancelling its order", name, maxRounds);
			if (!missions.empty())
				missions.front().cancelled = true;
			return;
		}
		unsigned int left = ticks;
		if (position != goalPosition)
		{
			const Vec3<float> d = goalPosition - position;
			// Ticks needed to reach the goal, with 256 for a tile along x or y and 128 for one
			// along z, rounded up. A flat diagonal costs 363.
			const float need = std::ceil(std::sqrt((256.0f * d.x) * (256.0f * d.x) + (256.0f * d.y) * (256.0f * d.y) +
			                                       (128.0f * d.z) * (128.0f * d.z)));
			if (need <= static_cast<float>(ticks))
			{
				// Set to the goal itself, not added up, so that the exact comparison below holds.
				// With 300 ticks and a goal one tile away along x, 44 are left.
				position = goalPosition;
				left = ticks - static_cast<unsigned int>(need);
			}
			else
			{
				// The difference is not zero in this branch, so it can be normalized.
				const Vec3<float> dir = glm::normalize(d);
				Vec3<float> step{dir.x * static_cast<float>(ticks) / 192.0f, dir.y * static_cast<float>(ticks) / 192.0f,
				                 dir.z * static_cast<float>(ticks) / 160.0f};
				// A partial step never carries the agent past its goal.
				for (int axis = 0; axis < 3; axis++)
				{
					if (std::abs(step[axis]) > std::abs(d[axis]))
						step[axis] = d[axis];
				}
				position += step;
				left = 0;
			}
		}
		if (position == goalPosition)
		{
			// Finished missions go first, so that getNewGoal does not ask one that is already over
			// for a destination.
			popFinishedMissions(state);
			if (!getNewGoal(state))
				return;
		}
		// No time was spent, so the agent was already at its goal when the round began. The walk
		// to the new goal starts with the next call.
		if (left == ticks)
			return;
		ticks = left;
	}
}

} // namespace Vantorel
