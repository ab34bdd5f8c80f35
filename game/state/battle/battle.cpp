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
#include "game/state/tilemap/tileobject_battlemappart.h"

namespace Vantorel
{

Battle::Battle() = default;
Battle::~Battle()
{
	// A map part and its tile object hold each other: the objects are taken off the map and let go.
	for (auto &part : map_parts)
		if (part)
			takeOffMap(*part);
}

namespace
{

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
	return &state.battle_unit_image_packs;
}

const StateRefMap<BattleUnitAnimationPack> *StateObjectTraits<BattleUnitAnimationPack>::holder(const GameState &state)
{
	return &state.battle_unit_animation_packs;
}

} // namespace Vantorel
