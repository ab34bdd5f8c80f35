#include "game/state/battle/battlemap.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_serialize.h"
#include "game/state/shared/agent.h"

namespace Vantorel
{

BattleMapSector::BattleMapSector() = default;
BattleMapSector::~BattleMapSector() = default;

void Codec<std::unique_ptr<BattleMapSectorTiles>>::read(const GameState *state, SerializationNode *node,
                                                        std::unique_ptr<BattleMapSectorTiles> &value)
{
	if (!node)
		return;
	if (!value)
		value = std::make_unique<BattleMapSectorTiles>();
	Codec<BattleMapSectorTiles>::read(state, node, *value);
}

void Codec<std::unique_ptr<BattleMapSectorTiles>>::write(SerializationNode *node,
                                                         const std::unique_ptr<BattleMapSectorTiles> &value,
                                                         const std::unique_ptr<BattleMapSectorTiles> &ref)
{
	if (!value)
		return;
	if (ref)
	{
		Codec<BattleMapSectorTiles>::write(node, *value, *ref);
		return;
	}
	const BattleMapSectorTiles defaultTiles{};
	Codec<BattleMapSectorTiles>::write(node, *value, defaultTiles);
}

const StateRefMap<BattleMap> *StateObjectTraits<BattleMap>::holder(const GameState &state)
{
	return &state.battle_maps;
}

const StateRefMap<BattleMapSector> *StateObjectTraits<BattleMapSector>::holder(const GameState &)
{
	return nullptr;
}

const StateRefMap<BattleMapPartType> *StateObjectTraits<BattleMapPartType>::holder(const GameState &state)
{
	return &state.battle_map_part_types;
}

} // namespace Vantorel
