/*
 * Takes a battle apart in a fixed order and tells state references where their objects are stored.
 * The destructor detaches projectiles, map parts, units and items from the tile map before their
 * containers are released. The holder functions answer from the current battle for doors, scanners
 * and units, and from the game state itself for image and animation packs.
 */
#include "game/state/battle/battle.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunitanimationpack.h"
#include "game/state/battle/battleunitimagepack.h"
#include "game/state/city/building.h"
#include "game/state/city/doodad.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleitem.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "game/state/tilemap/tileobject_shadow.h"

namespace Vantorel
{

Battle::Battle() = default;
Battle::~Battle()
{
	// Objects and their tile objects hold each other: every object leaves the map before the
	// members go, so that no tile keeps a pointer into a released object.
	if (map)
		map->updatesSuspended = true;
	for (const auto &projectile : projectiles)
		if (projectile && projectile->tileObject)
		{
			// The local copy keeps the tile object alive: the projectile's own pointer is reset
			// first, and removeFromMap still needs the object. Items and their shadows below
			// follow the same pattern.
			auto object = projectile->tileObject;
			projectile->tileObject.reset();
			object->removeFromMap();
		}
	projectiles.clear();
	for (auto &part : map_parts)
		if (part)
			takeOffMap(*part);
	map_parts.clear();
	// The sets of seen units are emptied before any unit is destroyed, so none still refers to
	// one.
	for (auto &[org, seen] : visibleUnits)
		seen.clear();
	for (auto &[id, unit] : units)
		if (unit)
			unit->destroy();
	for (auto &item : items)
	{
		if (!item)
			continue;
		if (auto object = item->tileObject)
		{
			item->tileObject.reset();
			object->removeFromMap();
		}
		if (auto shadow = item->shadowObject)
		{
			item->shadowObject.reset();
			shadow->removeFromMap();
		}
	}
	items.clear();
	doors.clear();
}

namespace
{

// The member pointer picks the container, so one template serves all three. Null means there is no
// current battle; a returned pointer is good only as long as that battle exists.
template <typename T> const StateRefMap<T> *inCurrentBattle(const GameState &state, StateRefMap<T> Battle::*map)
{
	return state.current_battle ? &((*state.current_battle).*map) : nullptr;
}

} // namespace

const StateRefMap<BattleDoor> *StateObjectTraits<BattleDoor>::holder(const GameState &state)
{
	return inCurrentBattle(state, &Battle::doors);
}

const StateRefMap<BattleScanner> *StateObjectTraits<BattleScanner>::holder(const GameState &state)
{
	return inCurrentBattle(state, &Battle::scanners);
}

const StateRefMap<BattleUnit> *StateObjectTraits<BattleUnit>::holder(const GameState &state)
{
	return inCurrentBattle(state, &Battle::units);
}

const StateRefMap<BattleUnitImagePack> *StateObjectTraits<BattleUnitImagePack>::holder(const GameState &state)
{
	// Packs belong to the game state, so this never answers null, even between battles.
	return &state.battle_unit_image_packs;
}

const StateRefMap<BattleUnitAnimationPack> *StateObjectTraits<BattleUnitAnimationPack>::holder(const GameState &state)
{
	return &state.battle_unit_animation_packs;
}

} // namespace Vantorel
