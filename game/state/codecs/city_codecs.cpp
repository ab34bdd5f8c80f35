// The city map, its buildings, scenery and doodads: their codecs, compiled here once (see
// gamestate_codecs.h).
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(BuildingFunction);
VANTOREL_CODEC_INSTANTIATE(Building);
VANTOREL_CODEC_INSTANTIATE(RoadSegment);
VANTOREL_CODEC_INSTANTIATE(City);
VANTOREL_CODEC_INSTANTIATE(CityCommonImageList);
VANTOREL_CODEC_INSTANTIATE(CityCommonSampleList);
VANTOREL_CODEC_INSTANTIATE(CodexiumCategory);
VANTOREL_CODEC_INSTANTIATE(CodexiumEntry);
VANTOREL_CODEC_INSTANTIATE(DoodadFrame);
VANTOREL_CODEC_INSTANTIATE(DoodadType);
VANTOREL_CODEC_INSTANTIATE(Doodad);
VANTOREL_CODEC_INSTANTIATE(SceneryTileType);
VANTOREL_CODEC_INSTANTIATE(Scenery);

} // namespace Vantorel
