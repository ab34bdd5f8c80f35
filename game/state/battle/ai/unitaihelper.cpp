// The movements and the equipment step the unit AIs share.
#include "game/state/battle/ai/unitaihelper.h"
#include "framework/logger.h"
#include "framework/rng.h"
#include "game/state/battle/ai/aidecision_checks.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
int sign(int v) { return (v > 0) - (v < 0); }

// With no battle the size is zero, so onMap refuses every tile and the movements that check it
// return null before they clamp or draw against an empty range.
Vec3<int> mapSize(const GameState &state)
{
	return state.current_battle ? state.current_battle->size : Vec3<int>{0, 0, 0};
}

bool onMap(Vec3<int> p, Vec3<int> size)
{
	return p.x >= 0 && p.y >= 0 && p.z >= 0 && p.x < size.x && p.y < size.y && p.z < size.z;
}
} // namespace

// The sum of the three axis offsets plus the largest one again, doubled: offsets 3, 4 and 0 give 2
// * (4 + 7) = 22. The value ranks distances against each other and is not a length in tiles.
float aiDistance(Vec3<float> from, Vec3<float> to)
{
	const float dx = std::abs(from.x - to.x), dy = std::abs(from.y - to.y), dz = std::abs(from.z - to.z);
	return 2.0f * (std::max({dx, dy, dz}) + dx + dy + dz);
}

void UnitAIHelper::ensureItemInSlot(GameState &state, sp<AEquipment> item, EquipmentSlotType slotType)
{
	if (!item || !item->ownerAgent || !item->ownerAgent->unit)
	{
		LogError("Cannot put an item without an owner unit into a slot");
		return;
	}
	auto agent = item->ownerAgent.getSp();
	auto unit = agent->unit.getSp();
	auto current = agent->getFirstItemInSlot(slotType);
	if (current == item)
		return;
	// Whether the slot takes the item once it and the slot's item are off the agent, asked before
	// anything moves: an item the slot cannot take stays where it is, and so does everything else.
	const auto carried = agent->equipment;
	// The trial edits the equipment container directly and puts the saved copy back afterwards, so
	// a refused item leaves the agent as it was.
	agent->equipment.remove(item);
	if (current)
		agent->equipment.remove(current);
	const Vec2<int> position = agent->findFirstSlot(slotType, item->type);
	agent->equipment = carried;
	if (position.x < 0)
		return;
	if (current)
		agent->removeEquipment(state, current);
	// The position was found with both items off the agent, so both have to be gone before the
	// item is added there.
	agent->removeEquipment(state, item);
	agent->addEquipment(state, position, item);
	// Re-equipping makes an item the agent's again; in battle it stays the unit's too.
	item->ownerUnit = agent->unit;
	if (!current)
		return;
	// Searched only now, with the new item in place, so the displaced one is offered only the room
	// that is left.
	const Vec2<int> slot = agent->findFirstSlotByType(current->type);
	if (slot.x >= 0)
	{
		agent->addEquipment(state, slot, current);
		current->ownerUnit = agent->unit;
		return;
	}
	// Nowhere to keep it: it goes on the ground.
	unit->addMissionAndStart(state, BattleUnitMission::dropItem(*unit, current));
}

// Leaves position untouched when it returns false. Of equally near enemies the first in the unit's
// list wins, since only a smaller distance replaces it.
bool UnitAIHelper::nearestVisibleEnemy(const BattleUnit &unit, Vec3<int> &position)
{
	bool found = false;
	float best = 0.0f;
	for (const auto &enemy : unit.visibleEnemies)
	{
		if (!enemy)
			continue;
		const float d = aiDistance(unit.position, enemy->position);
		if (!found || d < best)
		{
			found = true;
			best = d;
			position = enemy->tilePosition();
		}
	}
	return found;
}

// Aims coverDistance tiles away from the threat on each axis where the two differ, on the same
// level. With the unit at (10, 10) and the threat at (14, 10), dx is -1 and dy 0, so it retreats
// along x only.
sp<AIMovement> UnitAIHelper::getTakeCoverMovement(GameState &state, const BattleUnit &unit, Vec3<int> threat,
                                                  MovementMode mode)
{
	const Vec3<int> size = mapSize(state);
	const Vec3<int> here = unit.tilePosition();
	if (!unit.canMove() || !onMap(here, size))
		return nullptr;
	int dx = sign(here.x - threat.x), dy = sign(here.y - threat.y);
	// A threat on the unit's own column gives no direction, so x is picked to keep the target from
	// being the unit's tile.
	if (dx == 0 && dy == 0)
		dx = 1;
	const Vec3<int> target{std::clamp(here.x + dx * coverDistance, 0, size.x - 1),
	                       std::clamp(here.y + dy * coverDistance, 0, size.y - 1), here.z};
	// Clamping can cancel the whole step, as in corner (0, 0) with the threat at (5, 5).
	if (target == here)
		return nullptr;
	return makeAIMovement(AIMovement::Type::TakeCover, target, mode);
}

sp<AIMovement> UnitAIHelper::getPatrolMovement(GameState &state, const BattleUnit &unit)
{
	const Vec3<int> size = mapSize(state);
	const Vec3<int> here = unit.tilePosition();
	if (!unit.canMove() || !unit.visibleEnemies.empty() || hasGotoMission(unit) || !onMap(here, size))
		return nullptr;
	// The draws come after the checks, so a unit that may not patrol leaves the state's generator
	// unchanged.
	const int x = static_cast<int>(randomBelow(state.rng, static_cast<uint32_t>(size.x)));
	const int y = static_cast<int>(randomBelow(state.rng, static_cast<uint32_t>(size.y)));
	const Vec3<int> target{x, y, here.z};
	if (target == here)
		return nullptr;
	return makeAIMovement(AIMovement::Type::Patrol, target, MovementMode::Walking);
}

sp<AIMovement> UnitAIHelper::getMoveTowardsMovement(const BattleUnit &unit, Vec3<int> position)
{
	if (!unit.canMove() || unit.tilePosition() == position)
		return nullptr;
	return makeAIMovement(AIMovement::Type::Pursue, position, MovementMode::Running);
}

sp<AIMovement> UnitAIHelper::getTurnMovement(const BattleUnit &unit, Vec3<int> position)
{
	if (unit.tilePosition() == position)
		return nullptr;
	// The half offsets aim at the middle of the tile: (4, 7, 1) becomes (4.5, 7.5, 1.5).
	const Vec2<int> facing =
	    BattleUnitMission::getFacing(unit, Vec3<float>{position.x + 0.5f, position.y + 0.5f, position.z + 0.5f});
	if (facing == unit.facing)
		return nullptr;
	return makeAIMovement(AIMovement::Type::Turn, position);
}

} // namespace Vantorel
