// Battle unit missions: the dispatch table of the mission types, the factories, path planning,
// paying time units, and the walking, waiting, turning and stance types.
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunitmission_types.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <array>

namespace Vantorel
{

using MT = BattleUnitMission::Type;
using namespace BattleUnitMissionTypes;

namespace
{

// How each mission type behaves, and the text its name begins with.
struct MissionRow
{
	// Repeats the row's own position in the table, which lets tableCoversEveryType prove at
	// compile time that rowOf may index by the type's value.
	MT type;
	std::string_view name;
	StartFn start;
	UpdateFn update;
	FinishedFn finished;
	DestinationFn destination;
};

// A new mission type needs its row at the position of its enum value. Types without a step of
// their own take one of the shared no-op handlers, so the dispatch methods can call through a row
// without testing for null pointers.
constexpr std::array<MissionRow, 12> missionTable{{
    {MT::GotoLocation, "GotoLocation ", startGotoLocation, updateGotoLocation, finishedGotoLocation,
     destinationGotoLocation},
    {MT::Snooze, "Snooze ", noStart, updateSnooze, finishedSnooze, noDestination},
    {MT::RestartNextMission, "Restart next mission", noStart, noUpdate, alwaysFinished, noDestination},
    {MT::AcquireTU, "AcquireTUs", noStart, noUpdate, finishedAcquireTU, noDestination},
    {MT::ChangeBodyState, "ChangeBodyState ", noStart, noUpdate, finishedChangeBodyState, noDestination},
    {MT::ThrowItem, "ThrowItem ", startThrowItem, updateThrowItem, finishedThrowItem, noDestination},
    {MT::DropItem, "DropItem ", startDropItem, noUpdate, finishedItemGone, noDestination},
    {MT::Turn, "Turn ", startTakeTargetBodyState, noUpdate, finishedTurn, noDestination},
    {MT::ReachGoal, "ReachGoal", startReachGoal, updateReachGoal, finishedReachGoal, noDestination},
    {MT::Teleport, "Teleport to ", startTeleport, noUpdate, finishedItemGone, noDestination},
    {MT::Brainsuck, "Brainsuck ", startBrainsuck, updateBrainsuck, neverFinished, destinationBrainsuck},
    {MT::Jump, "Jump to ", startJump, updateJump, finishedJump, noDestination},
}};

// One row per type, in the order of the type's values, each with its name.
constexpr bool tableCoversEveryType()
{
	// Compared first so that the loop's index stays inside both arrays.
	if (missionTable.size() != EnumTable<MT>::values.size())
		return false;
	for (size_t i = 0; i < missionTable.size(); i++)
	{
		const auto &row = missionTable[i];
		// Three things must agree at each index: the row, the enum table's entry and the numeric
		// value. AcquireTU, for example, sits in row 3, so its value has to be 3.
		if (row.type != EnumTable<MT>::values[i].first || static_cast<size_t>(row.type) != i)
			return false;
		if (row.name.empty())
			return false;
	}
	return true;
}
static_assert(tableCoversEveryType(), "the mission table needs one row per mission type, in order");

// Looks the row up by value and gives null for a value outside the table. A negative value becomes
// a huge size_t in the cast and fails the same comparison. Callers have to handle the null.
const MissionRow *rowOf(MT type)
{
	const auto index = static_cast<size_t>(type);
	return index < missionTable.size() ? &missionTable[index] : nullptr;
}

// Sets only the type. Each factory then fills in the fields its type uses, and the rest keep their
// defaults.
up<BattleUnitMission> make(MT type)
{
	auto m = std::make_unique<BattleUnitMission>();
	m->type = type;
	return m;
}

// Tile (3, 4, 1) gives the point (3.5, 4.5, 1.5).
Vec3<float> tileCentre(Vec3<int> t) { return {t.x + 0.5f, t.y + 0.5f, t.z + 0.5f}; }

} // namespace

// --- Dispatch. ---

void BattleUnitMission::start(GameState &state, BattleUnit &u)
{
	LogWarning("Unit {0} mission \"{1}\" starting", u.id, getName());
	const MissionRow *row = rowOf(type);
	if (!row)
	{
		LogWarning("TODO: Implement start");
		return;
	}
	row->start(*this, state, u);
}

void BattleUnitMission::update(GameState &state, BattleUnit &u, unsigned int ticks, bool finished)
{
	const MissionRow *row = rowOf(type);
	if (!row)
	{
		LogWarning("TODO: Implement update");
		return;
	}
	row->update(*this, state, u, ticks, finished);
}

// Asks whether the mission is over and, with callUpdate, gives its type one last update with zero
// ticks and finished set. A cancelled mission gets that update too, and asking again with
// callUpdate repeats it, so final steps such as the retreat in updateGotoLocation hang on this
// flag.
bool BattleUnitMission::isFinished(GameState &state, BattleUnit &u, bool callUpdate)
{
	if (!isFinishedInternal(state, u))
		return false;
	if (callUpdate)
		update(state, u, 0, true);
	return true;
}

bool BattleUnitMission::isFinishedInternal(GameState &state, BattleUnit &u)
{
	// Cancelling overrides the type's own test. For Brainsuck, whose test is neverFinished, this
	// is the one way to be reported as finished.
	if (cancelled)
		return true;
	const MissionRow *row = rowOf(type);
	if (!row)
	{
		LogWarning("TODO: Implement isfinishedinternal");
		return false;
	}
	return row->finished(*this, state, u);
}

// Returns false, without touching dest here, when the mission is cancelled or its type is unknown;
// otherwise the type's handler decides. Callers should read dest only after a true result.
bool BattleUnitMission::getNextDestination(GameState &state, BattleUnit &u, Vec3<float> &dest)
{
	if (cancelled)
		return false;
	const MissionRow *row = rowOf(type);
	return row && row->destination(*this, state, u, dest);
}

UString BattleUnitMission::getName() const
{
	const MissionRow *row = rowOf(type);
	if (!row)
		return "UNKNOWN";
	UString name{row->name};
	// The item pointer or its type may be null by the time the name is logged, so both are tested
	// before the name is read.
	const auto itemName = [this]() -> UString {
		return item && item->type ? item->type->name : UString{"(item is gone)"};
	};
	switch (type)
	{
		case MT::GotoLocation:
			return name + format(" {0}", targetLocation);
		case MT::Snooze:
			return name + format(" for {0} ticks", timeToSnooze);
		case MT::ChangeBodyState:
			return name + format("{0}", static_cast<int>(targetBodyState));
		case MT::ThrowItem:
			return name + format("{0} at {1}", itemName(), targetLocation);
		case MT::DropItem:
			return name + itemName();
		case MT::Turn:
			return name + format("{0} {1}", targetFacing.x, targetFacing.y);
		case MT::Teleport:
			return name + format("{0}", targetLocation);
		case MT::Brainsuck:
			return name + format(" {0}", targetUnit.id);
		case MT::Jump:
			return name + format("{0}", jumpTarget);
		// Restart, AcquireTU and ReachGoal carry no detail worth printing, so the row's text is
		// their whole name.
		default:
			return name;
	}
}

// --- Factories. ---

up<BattleUnitMission> BattleUnitMission::gotoLocation(const BattleUnit &u, Vec3<int> target, int facingDelta,
                                                      bool demandGiveWay, bool allowSkipNodes, int giveWayAttempts,
                                                      bool allowRunningAway)
{
	auto m = make(MT::GotoLocation);
	m->targetLocation = target;
	m->giveWayAttemptsRemaining = giveWayAttempts;
	m->allowSkipNodes = allowSkipNodes;
	m->demandGiveWay = demandGiveWay;
	m->allowRunningAway = allowRunningAway;
	// Stance and facing are provisional here: startGotoLocation reads both again, because the unit
	// may have turned or changed stance before the mission starts.
	m->targetBodyState = u.target_body_state;
	m->targetFacing = u.goalFacing;
	// Turns of 5 to 7 steps become the equal, shorter turns the other way: 7 becomes -1 and 5
	// becomes -3. Other values, including 4, stay as they are.
	m->facingDelta = (facingDelta >= 5 && facingDelta <= 7) ? facingDelta - 8 : facingDelta;
	return m;
}

up<BattleUnitMission> BattleUnitMission::snooze(const BattleUnit &, unsigned int ticks)
{
	auto m = make(MT::Snooze);
	m->timeToSnooze = ticks;
	return m;
}

up<BattleUnitMission> BattleUnitMission::restartNextMission(const BattleUnit &) { return make(MT::RestartNextMission); }

up<BattleUnitMission> BattleUnitMission::acquireTU(const BattleUnit &, bool allowContinue)
{
	auto m = make(MT::AcquireTU);
	m->allowContinue = allowContinue;
	return m;
}

up<BattleUnitMission> BattleUnitMission::changeStance(const BattleUnit &, BodyState state)
{
	auto m = make(MT::ChangeBodyState);
	m->targetBodyState = state;
	return m;
}

up<BattleUnitMission> BattleUnitMission::throwItem(const BattleUnit &u, sp<AEquipment> item, Vec3<int> target,
                                                   float velocityXY, float velocityZ)
{
	auto m = make(MT::ThrowItem);
	m->item = std::move(item);
	m->targetLocation = target;
	m->velocityXY = velocityXY;
	m->velocityZ = velocityZ;
	// The thrower faces the target tile and takes the throwing stance; the throw leaves then.
	m->targetFacing = getFacing(u, tileCentre(target));
	m->targetBodyState = BodyState::Throwing;
	return m;
}

up<BattleUnitMission> BattleUnitMission::dropItem(const BattleUnit &, sp<AEquipment> item)
{
	auto m = make(MT::DropItem);
	m->item = std::move(item);
	return m;
}

// The other two turn overloads convert their argument to a point and end here. The direction is
// taken from the centre of the unit's tile and not from its exact position, so standing off-centre
// does not skew it. A target with the same x and y as that centre keeps the unit's goal facing.
up<BattleUnitMission> BattleUnitMission::turn(const BattleUnit &u, Vec3<float> target, bool free, bool requireGoal)
{
	auto m = make(MT::Turn);
	m->freeTurn = free;
	m->requireGoal = requireGoal;
	const Vec3<int> t = u.tilePosition();
	m->targetFacing = getFacing(u, tileCentre(t), target);
	m->targetBodyState = u.target_body_state;
	return m;
}

up<BattleUnitMission> BattleUnitMission::turn(const BattleUnit &u, Vec2<int> offset, bool free, bool requireGoal)
{
	const Vec3<int> t = u.tilePosition();
	// An offset is relative to the unit's tile and stays on its level: offset (1, 0) from tile (3,
	// 4, 1) aims at (4.5, 4.5, 1.5).
	return turn(u, tileCentre(t + Vec3<int>{offset.x, offset.y, 0}), free, requireGoal);
}

up<BattleUnitMission> BattleUnitMission::turn(const BattleUnit &u, Vec3<int> target, bool free, bool requireGoal)
{
	return turn(u, tileCentre(target), free, requireGoal);
}

// Aims the unit from its exact position at its goal position, turned by facingDelta steps. When
// the two share x and y, getFacing falls back to the unit's goal facing.
up<BattleUnitMission> BattleUnitMission::reachGoal(const BattleUnit &u, int facingDelta)
{
	auto m = make(MT::ReachGoal);
	m->targetLocation = u.tilePosition();
	m->facingDelta = facingDelta;
	m->targetFacing = getFacing(u, u.position, u.goalPosition, facingDelta);
	m->requireGoal = false;
	m->targetBodyState = u.target_body_state;
	return m;
}

up<BattleUnitMission> BattleUnitMission::teleport(const BattleUnit &, sp<AEquipment> item, Vec3<int> target)
{
	auto m = make(MT::Teleport);
	m->item = std::move(item);
	m->targetLocation = target;
	return m;
}

up<BattleUnitMission> BattleUnitMission::brainsuck(const BattleUnit &u, StateRef<BattleUnit> target, int facingDelta)
{
	auto m = make(MT::Brainsuck);
	m->targetUnit = std::move(target);
	m->targetBodyState = BodyState::Jumping;
	m->targetFacing = u.facing;
	m->facingDelta = facingDelta;
	return m;
}

// With requireFacing the unit must look from its tile's centre towards the landing point. Without
// it the mission adopts the facing the unit is already turning to, so no extra turn is asked for.
up<BattleUnitMission> BattleUnitMission::jump(const BattleUnit &u, Vec3<float> target, BodyState state,
                                              bool requireFacing)
{
	auto m = make(MT::Jump);
	m->jumpTarget = target;
	m->targetBodyState = state;
	if (requireFacing)
	{
		m->requireGoal = true;
		m->targetFacing = getFacing(u, tileCentre(u.tilePosition()), target);
	}
	else
		m->targetFacing = u.goalFacing;
	return m;
}

// --- Paying and planning. ---

bool BattleUnitMission::spendAgentTUs(GameState &state, BattleUnit &u, int cost, bool cancelOnFail,
                                      bool ignoreKneelReserve, bool allowInterrupt)
{
	// A saved prepayment below zero pays nothing (and would overflow the subtraction).
	if (costPaidUpFront < 0)
		costPaidUpFront = 0;
	// A prepayment of 10 covers a cost of 4 and leaves 6. With 6 prepaid and a cost of 10, the
	// unit itself is asked for the remaining 4.
	if (costPaidUpFront >= cost)
	{
		costPaidUpFront -= cost;
		return true;
	}
	cost -= costPaidUpFront;
	costPaidUpFront = 0;
	if (u.spendTU(state, cost, ignoreKneelReserve, false, allowInterrupt))
		return true;
	// A failed payment either ends this mission or adds an AcquireTU mission to the unit while
	// this one stays uncancelled.
	if (cancelOnFail)
		cancelled = true;
	else
		u.addMission(state, MT::AcquireTU);
	return false;
}

namespace
{
// The tiles a walker's route search may expand.
constexpr int pathIterationLimit = 1000;

// Tests the tile with the unit's standing height, whatever its present stance, and then requires
// that no other unit is reported there. The validity test has to come first, because the tile is
// fetched and dereferenced next.
bool freeFor(const BattleUnit &u, TileMap &map, Vec3<int> pos)
{
	if (!map.tileIsValid(pos))
		return false;
	const Tile *tile = map.getTile(pos);
	if (!tile->getPassable(u.isLarge(), u.getHeight(BodyState::Standing)))
		return false;
	return tile->getUnits(true, true, false, u.tileObject).empty();
}
} // namespace

// Plans a route in three stages: move the target to a free tile the unit can stay on, search for a
// path, then store it with the unit's tile in front. Failures cancel the mission, except for a
// unit without a tile object, where the method returns with the mission and its path unchanged.
void BattleUnitMission::setPathTo(GameState &state, BattleUnit &u, Vec3<int> target)
{
	if (!u.tileObject)
	{
		LogWarning("Mission {0}: Unit without tileobject attempted pathfinding!", getName());
		return;
	}
	if (!u.canMove())
	{
		LogWarning("Cannot move to {0} {1} {2}, unit has no movement ability", target.x, target.y, target.z);
		cancelled = true;
		return;
	}
	TileMap &map = u.tileObject->getMap();
	// Bounded by the map's height: each round goes one level down.
	for (int round = 0; round <= map.size.z; round++)
	{
		if (!freeFor(u, map, target))
		{
			// Takes the first free neighbour in loop order, not the nearest. For target (5, 5, 1)
			// the first one tried is (4, 4, 0). Setting found stops all three loops.
			bool found = false;
			for (int dx = -1; dx <= 1 && !found; dx++)
				for (int dy = -1; dy <= 1 && !found; dy++)
					for (int dz = -1; dz <= 1 && !found; dz++)
					{
						const Vec3<int> next = target + Vec3<int>{dx, dy, dz};
						// The zero offset is the target itself, which has just failed the same
						// test.
						if ((dx || dy || dz) && freeFor(u, map, next))
						{
							LogWarning("Cannot move to {0} {1} {2}, found an adjacent free tile, moving to an "
							           "adjacent tile",
							           target.x, target.y, target.z);
							target = next;
							found = true;
						}
					}
			if (!found)
			{
				LogWarning("Cannot move to {0} {1} {2}, impassable", target.x, target.y, target.z);
				cancelled = true;
				return;
			}
		}
		// A flyer may stop in mid-air. Any other unit needs a tile to stand on, so its target
		// drops one level and the next round checks the lower tile for obstacles and units again.
		if (u.canFly() || map.getTile(target)->getCanStand(u.isLarge()))
			break;
		target.z--;
		if (target.z < 0)
		{
			// The level was already lowered to -1, so adding 1 logs the last level that was
			// examined.
			LogError("Solid ground missing on level 0? Reached {0} {1} {2}", target.x, target.y, target.z + 1);
			cancelled = true;
			return;
		}
	}
	BattleUnitTileHelper helper(map, u);
	const Vec3<int> origin = u.tilePosition();
	// Units that move are passed through (they will have moved on). Units that stand still are
	// passed through while this mission may ask more than once for way to be given; with one
	// request left (a walker that a standing unit has stopped re-plans with exactly one) they are
	// walked round, so the new route does not run into the same unit again.
	const bool passStaticUnits = giveWayAttemptsRemaining > 1;
	std::list<Vec3<int>> path;
	// The battle's own search is used only if the unit is on the battle's map and the block table
	// has one entry per tile.
	const auto &battle = state.current_battle;
	if (battle && battle->map.get() == &map && battle->tileToLosBlock.size() == map.tiles.size())
		path = battle->findShortestPath(origin, target, helper, false, passStaticUnits, true, pathIterationLimit);
	else
		// A map outside a battle, or a battle whose blocks are not laid out: the tiles alone.
		path = map.findShortestPathToTile(origin, target, pathIterationLimit, helper, false, passStaticUnits, true);
	// A path holding nothing but the origin has no step to take, so it counts as a failure just
	// like an empty one.
	if (path.empty() || (path.size() == 1 && path.front() == origin))
	{
		LogWarning("Cannot move to {0}, closest path ends at origin", target);
		cancelled = true;
		return;
	}
	// The stored path begins on the unit's own tile, which is the same form startGotoLocation
	// demands of a path it finds already present.
	if (path.front() != origin)
		path.push_front(origin);
	currentPlannedPath = std::move(path);
	// The tile where the route ends becomes the target, so the mission's goal and its path agree
	// even if the target was shifted above.
	targetLocation = currentPlannedPath.back();
}

namespace BattleUnitMissionTypes
{

void noStart(M &, GameState &, BattleUnit &) {}
void noUpdate(M &, GameState &, BattleUnit &, unsigned int, bool) {}
bool alwaysFinished(M &, GameState &, BattleUnit &) { return true; }
bool neverFinished(M &, GameState &, BattleUnit &) { return false; }
bool noDestination(M &, GameState &, BattleUnit &, Vec3<float> &) { return false; }
// Without allowContinue this mission does not finish by itself and lasts until it is cancelled.
// With it, the mission ends once the turn gate no longer holds the unit.
bool finishedAcquireTU(M &m, GameState &state, BattleUnit &u) { return m.allowContinue && !turnGateHolds(state, u); }

void startGotoLocation(M &m, GameState &state, BattleUnit &u)
{
	if (!u.canMove())
	{
		m.cancelled = true;
		return;
	}
	// This call may cancel the mission, hence the test right after it. Stance and facing are read
	// afterwards, so the mission records what the unit is aiming for once the call is done, which
	// is what finishedTurn later compares.
	m.getNextMovementState(state, u);
	if (m.cancelled)
		return;
	m.targetBodyState = u.target_body_state;
	m.targetFacing = u.goalFacing;
	const Vec3<int> here = u.tilePosition();
	if (!m.currentPlannedPath.empty() && m.currentPlannedPath.front() != here)
	{
		// A path from a saved game that starts elsewhere: kept when it starts next to the unit.
		const Vec3<int> first = m.currentPlannedPath.front();
		// With the unit on (4, 4, 1), a path starting at (5, 4, 1) is one step away and can be
		// kept if that tile may be entered. One starting at (6, 4, 1) is two away and is dropped.
		const Vec3<int> d = first - here;
		bool kept = false;
		if (u.tileObject && std::abs(d.x) <= 1 && std::abs(d.y) <= 1 && std::abs(d.z) <= 1)
		{
			TileMap &map = u.tileObject->getMap();
			if (map.tileIsValid(here) && map.tileIsValid(first))
			{
				BattleUnitTileHelper helper(map, u);
				if (helper.canEnterTile(map.getTile(here), map.getTile(first), true))
				{
					// Putting the unit's tile in front joins it to the old path without a new
					// search.
					m.currentPlannedPath.push_front(here);
					kept = true;
				}
			}
		}
		// Clearing the path makes the test below plan afresh to the same target location.
		if (!kept)
			m.currentPlannedPath.clear();
	}
	if (m.currentPlannedPath.empty())
		m.setPathTo(state, u, m.targetLocation);
}

// Acts only on the final update sent by isFinished. A unit that was allowed to run away and ends
// on a tile with an exit for its size then leaves the battle.
void updateGotoLocation(M &m, GameState &state, BattleUnit &u, unsigned int, bool finished)
{
	if (!finished || !m.allowRunningAway)
		return;
	const Tile *tile = u.getTile();
	if (tile && tile->getHasExit(u.isLarge()))
		u.retreat(state);
}

bool finishedGotoLocation(M &m, GameState &state, BattleUnit &u)
{
	// The path must be used up and the unit at its goal, and through finishedTurn its facing and
	// stance must also have settled.
	return m.currentPlannedPath.empty() && u.atGoal && finishedTurn(m, state, u);
}

void updateSnooze(M &m, GameState &, BattleUnit &, unsigned int ticks, bool)
{
	// Clamped at zero because the counter is unsigned: 50 ticks against 30 left give 0 instead of
	// wrapping to a huge wait, while 30 ticks against 50 left give 20.
	m.timeToSnooze = ticks >= m.timeToSnooze ? 0 : m.timeToSnooze - ticks;
}

bool finishedSnooze(M &m, GameState &, BattleUnit &) { return m.timeToSnooze == 0; }

// Replaces the stance noted when the mission was made. If the unit began changing stance in
// between, finishedTurn would otherwise wait for one it is no longer heading for.
void startTakeTargetBodyState(M &m, GameState &, BattleUnit &u) { m.targetBodyState = u.target_body_state; }

bool finishedTurn(M &m, GameState &state, BattleUnit &u)
{
	// The unit must have reached both its own goal facing and the mission's, so a turn still under
	// way or a goal changed by something else keeps the mission open. The stance test comes last.
	return u.facing == u.goalFacing && u.facing == m.targetFacing && finishedChangeBodyState(m, state, u);
}

bool finishedChangeBodyState(M &m, GameState &, BattleUnit &u)
{
	// The first comparison shows that no stance change is in progress, the second that the stance
	// reached is the one this mission wants.
	return u.current_body_state == u.target_body_state && u.current_body_state == m.targetBodyState;
}

void startReachGoal(M &m, GameState &state, BattleUnit &u)
{
	m.targetBodyState = u.target_body_state;
	// A unit that cannot move is placed directly on its goal, and setting atGoal lets
	// finishedReachGoal succeed without any walking.
	if (!u.canMove())
	{
		// Moved with its tile object, so the map sees the unit where it now stands.
		u.setPosition(state, u.goalPosition);
		u.atGoal = true;
	}
}

void updateReachGoal(M &m, GameState &state, BattleUnit &u, unsigned int, bool finished)
{
	// Nothing is left to start on the final update or while the unit is already moving.
	if (finished || u.current_movement_state != MovementState::None)
		return;
	// Movement starts only after the turn and the stance change are complete; until then each
	// update just waits.
	if (u.facing == u.goalFacing && u.facing == m.targetFacing && u.current_body_state == m.targetBodyState &&
	    u.target_body_state == m.targetBodyState)
		u.startMoving(state);
}

// A fall also ends the mission, since the unit is then no longer walking to its goal.
bool finishedReachGoal(M &, GameState &, BattleUnit &u) { return u.atGoal || u.falling; }

} // namespace BattleUnitMissionTypes

} // namespace Vantorel
