#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"

namespace Vantorel
{

const StateRefMap<SceneryTileType> *StateObjectTraits<SceneryTileType>::holder(const GameState &state)
{
	return &state.scenery_tile_types;
}

SceneryTileType::WalkMode SceneryTileType::getEffectiveKind() const
{
	if (walk_mode != WalkMode::None)
		return walk_mode;
	return tile_type == TileType::Road ? WalkMode::Into : WalkMode::None;
}

} // namespace Vantorel
