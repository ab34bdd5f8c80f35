#pragma once

// Movements and equipment steps the unit AIs share: each answers a movement record or nothing;
// none of them changes the unit.

#include "framework/vec.h"
#include "game/state/battle/ai/aidecision.h"
#include "game/state/shared/equipmentlayout.h"

namespace Vantorel
{

class AEquipment;
class BattleUnit;
class GameState;

struct UnitAIHelper
{
	// How far (tiles, on each of x and y) a unit runs from a threat to take cover.
	static constexpr int coverDistance = 4;

	// Moves the item into a slot of the kind on its owner agent: nothing when it is already the
	// first item there; else the item in that slot is taken off, the item put there, and the
	// displaced one goes to the first layout slot that takes it, or is dropped (a DropItem at the
	// front of the unit's missions) when none does. When the slot cannot take the item (its size,
	// a layout without such a slot) nothing moves. An item without an owner agent, or an agent
	// without a unit, is logged and left alone.
	static void ensureItemInSlot(GameState &state, sp<AEquipment> item, EquipmentSlotType slotType);

	// A TakeCover movement away from the threat tile: coverDistance tiles on x and y, each away
	// from the threat (straight along x when the unit stands on the threat's tile), clamped to
	// the map; nothing for a unit that cannot move, off the map, or whose clamped target is its
	// own tile.
	static sp<AIMovement> getTakeCoverMovement(GameState &state, const BattleUnit &unit, Vec3<int> threat,
	                                           MovementMode mode = MovementMode::Running);
	// A threat for the take-cover movement: the nearest enemy the unit sees (by the path
	// distance estimate, the first of equals in identifier order); false when it sees none.
	static bool nearestVisibleEnemy(const BattleUnit &unit, Vec3<int> &position);
	// A Patrol movement to a tile of the unit's level drawn from the state's generator (two
	// draws), walking; nothing for a unit that cannot move, sees an enemy or already has a go-to
	// mission (no draw then).
	static sp<AIMovement> getPatrolMovement(GameState &state, const BattleUnit &unit);
	// A Pursue movement, running, to the tile; nothing for a unit that cannot move or stands on it.
	static sp<AIMovement> getMoveTowardsMovement(const BattleUnit &unit, Vec3<int> position);
	// A Turn movement towards the tile; nothing when the unit already faces it or stands on it.
	static sp<AIMovement> getTurnMovement(const BattleUnit &unit, Vec3<int> position);
};

// The path distance estimate between two positions: 2 × (max(dx, dy, dz) + dx + dy + dz) with the
// absolute differences per axis.
float aiDistance(Vec3<float> from, Vec3<float> to);

} // namespace Vantorel
