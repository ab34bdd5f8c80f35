// Battle maps, their sectors, tilesets and map parts: their codecs, compiled here once (see
// gamestate_codecs.h), and the reader and writer of a sector's sole-owner tiles.
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(BattleMap);
VANTOREL_CODEC_INSTANTIATE(BattleMapPart);
VANTOREL_CODEC_INSTANTIATE(BattleMapPartType);
VANTOREL_CODEC_INSTANTIATE(BattleMapSector::LineOfSightBlock);
VANTOREL_CODEC_INSTANTIATE(BattleMapSector);
VANTOREL_CODEC_INSTANTIATE(BattleMapSectorTiles);
VANTOREL_CODEC_INSTANTIATE(BattleMapTileset);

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

} // namespace Vantorel
