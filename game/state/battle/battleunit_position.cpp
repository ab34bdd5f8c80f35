// A battle unit's place on the map and what the move sets off, its squad, the starts of its
// movement and falls, and how missions enter and leave its queue.
#include "framework/logger.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_brainsucker.h"
#include "game/state/battle/battleunit_detail.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Vantorel
{

using MT = BattleUnitMission::Type;

namespace
{
// The most missions popped in one call: a queue that keeps producing finished missions is a
// fault, logged and left for the next tick.
constexpr int maxMissionsPoppedPerCall = 64;

Vec3<int> truncated(Vec3<float> p)
{
	return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), static_cast<int>(std::floor(p.z))};
}

// A lifetime drawn for the damage type's hazard, held within an int; 0 without a hazard type.
int hazardLifetime(GameState &state, const DamageType &damageType)
{
	if (!damageType.hazardType)
		return 0;
	return static_cast<int>(std::min<unsigned int>(damageType.hazardType->getLifetime(state),
	                                               static_cast<unsigned int>(std::numeric_limits<int>::max())));
}

// The hazard the unit's kind leaves on the tile it has left: power drawn from the type's range
// (bounds given the wrong way round are taken swapped), the type's lifetime divisor.
void leaveSpreadHazard(GameState &state, BattleUnit &u, Vec3<int> tile)
{
	const auto &type = *u.agent->type;
	if (!state.damage_types.contains(type.spreadHazardDamageType.id))
	{
		LogError("Unit {0} leaves a hazard of unknown damage type {1}", u.id, type.spreadHazardDamageType.id);
		return;
	}
	const int low = std::min(type.spreadHazardMinPower, type.spreadHazardMaxPower);
	const int high = std::max(type.spreadHazardMinPower, type.spreadHazardMaxPower);
	const int power = randBoundsInclusive<int>(state.rng, low, high);
	state.current_battle->placeHazard(state, u.owner, StateRef<BattleUnit>(&state, u.id), type.spreadHazardDamageType,
	                                  tile, hazardLifetime(state, *type.spreadHazardDamageType), power,
	                                  std::max(1, type.spreadHazardTTLDivizor), false);
}
} // namespace

void BattleUnit::setPosition(GameState &state, Vec3<float> newPosition, bool updateVision)
{
	const Vec3<float> oldPosition = position;
	position = newPosition;
	if (!tileObject)
	{
		LogError("setPosition called on unit with no tile object");
		return;
	}
	tileObject->setPosition(newPosition);
	if (shadowObject)
		shadowObject->setPosition(tileObject->getPosition());
	if (oldPosition != newPosition)
	{
		auto &battle = state.current_battle;
		const Vec3<int> oldTile = truncated(oldPosition);
		const Vec3<int> newTile = truncated(newPosition);
		if (battle)
			battle->notifyAction(newTile, StateRef<BattleUnit>(&state, id));
		if (oldTile != newTile)
		{
			if (battle)
				battle->notifyScanners(newTile);
			tilesMoved++;
			if (agent && agent->type && agent->type->spreadHazardDamageType)
			{
				if (battle)
					leaveSpreadHazard(state, *this, oldTile);
			}
			else if (enzymeDebuffIntensity > 0)
				spreadEnzymeSmoke(state);
		}
	}
	if (updateVision)
		refreshVisionAndInterrupts(state);
}

int BattleUnitDetail::enzymeSmokeDivisor(int intensity) { return intensity > 0 ? std::max(1, 36 / intensity) : 36; }

void BattleUnit::spreadEnzymeSmoke(GameState &state)
{
	auto &battle = state.current_battle;
	if (!battle)
		return;
	const StateRef<DamageType> smoke(&state, UString("DAMAGETYPE_SMOKE"));
	if (!state.damage_types.contains(smoke.id))
	{
		LogError("Unit {0} leaves enzyme smoke, but there is no DAMAGETYPE_SMOKE", id);
		return;
	}
	battle->placeHazard(state, owner, StateRef<BattleUnit>(&state, id), smoke, tilePosition(),
	                    hazardLifetime(state, *smoke), 0,
	                    BattleUnitDetail::enzymeSmokeDivisor(enzymeDebuffIntensity), false);
}

void BattleUnit::refreshVisionAndInterrupts(GameState &state)
{
	auto &battle = state.current_battle;
	const bool turnBased = battle && battle->mode == Battle::Mode::TurnBased;
	const StateRef<BattleUnit> self(&state, id);
	std::set<UString> sawUsBefore;
	if (turnBased)
		for (const auto &[otherId, other] : battle->units)
			if (other && other.get() != this && other->visibleEnemies.contains(self))
				sawUsBefore.insert(otherId);
	refreshUnitVision(state);
	refreshOthersVisionOfUnit(state);
	if (!turnBased || !agent)
		return;
	const int reaction = agent->getReactionValue();
	// Units in identifier order, so the draws of their interrupt chances never depend on pointers.
	std::vector<StateRef<BattleUnit>> watchers;
	for (const auto &[otherId, other] : battle->units)
	{
		if (!other || other.get() == this || !other->visibleEnemies.contains(self))
			continue;
		const StateRef<BattleUnit> watcher(&state, otherId);
		if (sawUsBefore.contains(otherId) || !visibleEnemies.contains(watcher))
			watchers.push_back(watcher);
	}
	for (const auto &watcher : watchers)
		battle->giveInterruptChanceToUnit(state, self, watcher, reaction);
}

void BattleUnit::startFalling(GameState &state)
{
	if (target_body_state == BodyState::Jumping)
		setBodyState(state, BodyState::Standing);
	setMovementState(MovementState::None);
	falling = true;
}

namespace
{

using BattleUnitDetail::unitGravityPerStep;
// Scaled units per tile of a unit's velocity along x, y and z.
const Vec3<float> voxelScale = battleVelocityScale();
// The feet's path is followed this high above them, clear of the floor they stand on.
constexpr float jumpClearance = 0.1f;

// The velocity (scaled units per 36 ticks) of the jump from the unit's position that comes down on
// the target: half a tile per 36 ticks across for a jump of up to one tile, three quarters beyond
// (slower for a climb), rising so that the unit's falling steps bring it to the target's height
// when it is over the target. False when the target is out of reach or off the map, the unit is
// off the map, or the falling steps would meet or come down on anything before the target's tile.
bool findJumpArc(const BattleUnit &u, Vec3<float> target, Vec3<float> &velocity)
{
	if (!u.tileObject)
		return false;
	const TileMap &map = u.tileObject->getMap();
	const Vec3<int> to = truncated(target);
	if (!map.tileIsValid(to))
		return false;
	const Vec3<int> d = to - u.tilePosition();
	if (std::max(std::abs(d.x), std::abs(d.y)) > JUMP_MOST_TILES || std::abs(d.z) > JUMP_MOST_LEVELS)
		return false;
	const float dx = target.x - u.position.x;
	const float dy = target.y - u.position.y;
	const float distance = std::sqrt(dx * dx + dy * dy);
	if (!(distance > 0.0f) || !std::isfinite(distance))
		return false;
	const float rise = target.z - u.position.z;
	// A climb takes long enough to be coming down when it is over the higher floor.
	float steps = distance * 36.0f / (distance <= 1.0f ? 0.5f : 0.75f);
	if (rise > 0.0f)
		steps = std::max(steps, std::sqrt(2.0f * 8640.0f * rise));
	const float speed = distance * 36.0f / steps;
	const Vec3<float> arc{dx / distance * speed * voxelScale.x, dy / distance * speed * voxelScale.y,
	                      ((rise + steps * steps / 8640.0f) / steps + 1.0f / 8640.0f) * 36.0f * voxelScale.z};
	CollisionOptions options;
	options.types = {TileObject::Type::Ground, TileObject::Type::LeftWall, TileObject::Type::RightWall,
	                 TileObject::Type::Feature};
	options.ignoredObject = u.tileObject;
	const bool large = u.isLarge();
	// The falling steps come down early on any floor or top the unit drops through, or whose
	// resting height it passes under, once the first tile of the flight is behind it.
	const auto comesDownEarly = [&](Vec3<float> from, Vec3<float> feet) {
		const Vec3<int> tile = truncated(feet);
		if ((tile.x == to.x && tile.y == to.y) || !map.tileIsValid(tile))
			return false;
		if (feet.z < map.getTile(tile)->getRestingPosition(large).z)
			return true;
		for (int z = std::min(map.size.z - 1, static_cast<int>(from.z)); z >= std::max(0, tile.z); z--)
		{
			const Tile *below = map.getTile(Vec3<int>{tile.x, tile.y, z});
			const float rest = below->getRestingPosition(large).z;
			if (feet.z < from.z && below->getCanStand(large) && rest <= from.z && rest > feet.z)
				return true;
		}
		return false;
	};
	// Anything solid met by the feet (just above the floor they leave) or the head, before the
	// target's tile.
	const float head = std::max(jumpClearance, static_cast<float>(u.getHeight(BodyState::Standing)) / 40.0f);
	const auto blocked = [&](Vec3<float> from, Vec3<float> feet) {
		for (const float above : {jumpClearance, head})
		{
			const Vec3<float> up{0.0f, 0.0f, above};
			const Collision c = map.findCollision(from + up, feet + up, options);
			if (!c.hit)
				continue;
			const Vec3<int> hit{c.voxel.x / map.voxelMapSize.x, c.voxel.y / map.voxelMapSize.y,
			                    c.voxel.z / map.voxelMapSize.z};
			if (c.voxel.x < 0 || hit != to)
				return true;
		}
		return false;
	};
	const unsigned int ignored = flightTicks(arc, 1.0f);
	const int total = static_cast<int>(std::ceil(steps));
	Vec3<float> v = arc;
	Vec3<float> feet = u.position;
	for (int step = 1; step <= total; step++)
	{
		const Vec3<float> from = feet;
		v.z -= unitGravityPerStep;
		feet += v / 36.0f / voxelScale;
		if (blocked(from, feet) || (static_cast<unsigned int>(step) >= ignored && comesDownEarly(from, feet)))
			return false;
	}
	velocity = arc;
	return true;
}

// Sets the unit off on a flight at the velocity towards the target; a Jumping stance becomes
// Standing at once and the flight ends in bodyState.
void takeOff(GameState &state, BattleUnit &u, Vec3<float> target, Vec3<float> velocity, BodyState bodyState)
{
	if (u.target_body_state == BodyState::Jumping)
		u.setBodyState(state, BodyState::Standing);
	u.setMovementState(MovementState::None);
	u.falling = u.launched = true;
	u.launchGoal = target;
	u.velocity = velocity;
	// Nothing is met until the unit is a tile on its way.
	u.collisionIgnoredTicks = flightTicks(velocity, 1.0f);
	u.beginBodyStateChange(state, bodyState);
}

} // namespace

bool BattleUnit::canJumpTo(Vec3<float> target) const
{
	Vec3<float> velocity{0.0f, 0.0f, 0.0f};
	return findJumpArc(*this, target, velocity);
}

void BattleUnit::launch(GameState &state, Vec3<float> target, BodyState bodyState)
{
	const float dx = target.x - position.x;
	const float dy = target.y - position.y;
	const float distance = std::sqrt(dx * dx + dy * dy);
	if (!(distance > 0.0f) || !std::isfinite(distance))
		return;
	takeOff(state, *this, target, {dx / distance * 0.5f * voxelScale.x, dy / distance * 0.5f * voxelScale.y, 0.0f},
	        bodyState);
}

void BattleUnit::jumpTo(GameState &state, Vec3<float> target, BodyState bodyState)
{
	Vec3<float> arc{0.0f, 0.0f, 0.0f};
	if (findJumpArc(*this, target, arc))
		takeOff(state, *this, target, arc, bodyState);
}

void BattleUnit::startMoving(GameState &state)
{
	if (!missions.empty())
	{
		const MovementState next = missions.front()->getNextMovementState(state, *this);
		if (next != MovementState::None)
		{
			setMovementState(next);
			return;
		}
	}
	if (movement_mode != MovementMode::Running || current_body_state == BodyState::Prone)
		setMovementState(MovementState::Normal);
	else
		setMovementState(MovementState::Running);
}

bool BattleUnit::popFinishedMissions(GameState &state)
{
	bool popped = false;
	for (int round = 0; !missions.empty() && missions.front()->isFinished(state, *this); round++)
	{
		if (round >= maxMissionsPoppedPerCall)
		{
			LogError("Unit {0} keeps finishing missions, {1} popped in one step", id, round);
			break;
		}
		if (missions.empty())
			break;
		LogWarning("Unit {0} mission \"{1}\" finished", id, missions.front()->getName());
		missions.pop_front();
		popped = true;
		if (retreated)
			return true;
		if (missions.empty())
		{
			LogWarning("No next unit mission, going idle");
			return true;
		}
		missions.front()->start(state, *this);
	}
	return popped;
}

void BattleUnit::triggerBrainsuckerPods(GameState &state)
{
	if (!state.current_battle || !isBrainsuckerPrey(state, *this))
		return;
	if (!state.aliens || !owner || state.aliens->isRelatedTo(owner) != Organisation::Relation::Hostile)
		return;
	// Gathered first: a hatching pod leaves the battle's list of items.
	std::vector<sp<BattleItem>> hatching;
	for (const auto &battleItem : state.current_battle->items)
	{
		if (!battleItem || !battleItem->item)
			continue;
		const auto &item = *battleItem->item;
		if (!item.primed || item.triggerDelay != 0 || item.triggerType != TriggerType::Proximity)
			continue;
		const auto payload = item.getPayloadType();
		if (!payload || !payload->damage_type || payload->damage_type->effectType != DamageType::EffectType::Brainsucker)
			continue;
		const Vec3<float> d = battleItem->position - position;
		if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > item.triggerRange)
			continue;
		hatching.push_back(battleItem);
	}
	if (hatching.empty())
		return;
	const StateRef<AgentType> brainsuckerType(&state, UString("AGENTTYPE_BRAINSUCKER"));
	if (!state.agent_types.contains(brainsuckerType.id))
	{
		LogError("A brainsucker pod near unit {0} cannot hatch: there is no {1}", id, brainsuckerType.id);
		return;
	}
	auto &battle = *state.current_battle;
	for (const auto &pod : hatching)
	{
		const auto &samples = state.battle_common_sample_list;
		if (samples && samples->brainsuckerHatch)
			state.playSample(samples->brainsuckerHatch, position, 1.0f);
		battle.placeUnitAtSpawn(state, state.aliens, brainsuckerType, pod->position, {0, 0}, BodyState::Standing, BodyState::Standing);
		removeItem(state, *pod, false, false);
		battle.checkMissionEnd(state, false, true);
	}
}

void BattleUnit::prepareHandWeapons(GameState &state)
{
	if (!agent || agent->owner != state.getPlayer())
		return;
	for (const auto slot : {EquipmentSlotType::RightHand, EquipmentSlotType::LeftHand})
	{
		auto item = agent->getFirstItemInSlot(slot, false);
		if (!item)
			continue;
		if (item->needsReload())
			item->loadAmmo(state);
		else
			item->lastLoadedAmmoType = item->payloadType;
	}
}

// --- Squads. ---

void BattleUnit::removeFromSquad(Battle &battle)
{
	if (squadNumber == -1)
		return;
	const auto it = battle.forces.find(owner);
	if (it == battle.forces.end() || !it->second.holds(squadNumber, static_cast<int>(squadPosition), *this))
	{
		squadNumber = -1;
		return;
	}
	it->second.removeAt(squadNumber, static_cast<int>(squadPosition));
}

bool BattleUnit::assignToSquad(Battle &battle, int squad)
{
	auto &forces = battle.forces[owner];
	const auto self = shared_from_this();
	if (squad >= 0)
		return forces.insert(squad, self);
	for (int s = 0; s < BattleForces::squadCount; s++)
		if (forces.insert(s, self))
			return true;
	return false;
}

void BattleUnit::assignToSquadAtPosition(Battle &battle)
{
	const int squad = squadNumber;
	const int at = static_cast<int>(squadPosition);
	squadNumber = -1;
	auto &forces = battle.forces[owner];
	if (!forces.insertAt(squad, at, shared_from_this()))
		assignToSquad(battle, -1);
}

// --- Queueing. ---

bool BattleUnit::addMissionAndStart(GameState &state, up<BattleUnitMission> mission, bool toBack)
{
	if (!mission)
		return false;
	BattleUnitMission *added = mission.get();
	if (toBack)
	{
		missions.push_back(std::move(mission));
		return true;
	}
	switch (added->type)
	{
		case MT::Snooze:
		case MT::RestartNextMission:
		case MT::AcquireTU:
		case MT::DropItem:
		case MT::Brainsuck:
			missions.push_front(std::move(mission));
			added->start(state, *this);
			break;
		case MT::ReachGoal:
			if (!missions.empty() && missions.front()->type != MT::AcquireTU)
				return false;
			missions.push_front(std::move(mission));
			added->start(state, *this);
			break;
		default:
			missions.push_back(std::move(mission));
			if (missions.size() == 1 || added->type == MT::Teleport)
				added->start(state, *this);
			break;
	}
	// The mission may be gone (a teleport clears the queue of all but itself).
	const bool present = std::any_of(missions.begin(), missions.end(), [added](const auto &m) { return m.get() == added; });
	return !present || !added->cancelled;
}

bool BattleUnit::addMission(GameState &state, BattleUnitMission::Type type)
{
	switch (type)
	{
		case MT::RestartNextMission:
			return addMissionAndStart(state, BattleUnitMission::restartNextMission(*this));
		case MT::AcquireTU:
			return addMissionAndStart(state, BattleUnitMission::acquireTU(*this, false));
		case MT::ReachGoal:
			return addMissionAndStart(state, BattleUnitMission::reachGoal(*this, 0));
		default:
			if (static_cast<int>(type) >= 0 && type <= MT::Jump)
				LogError("Cannot add mission by type if it requires parameters");
			return false;
	}
}

Vec3<float> BattleUnit::getThrownItemLocation() const
{
	const int h = getHeight(BodyState::Throwing);
	return position + Vec3<float>{0.0f, 0.0f, (h - 4) * 0.5f / 40.0f};
}

} // namespace Vantorel
