// The battle and its objects: their codecs, compiled here once (see gamestate_codecs.h).
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(BattleResultScore);
VANTOREL_CODEC_INSTANTIATE(Battle);
VANTOREL_CODEC_INSTANTIATE(BattleCommonImageList);
VANTOREL_CODEC_INSTANTIATE(BattleCommonSampleList);
VANTOREL_CODEC_INSTANTIATE(BattleDoor);
VANTOREL_CODEC_INSTANTIATE(BattleExplosion);
VANTOREL_CODEC_INSTANTIATE(BattleHazard);
VANTOREL_CODEC_INSTANTIATE(BattleItem);
VANTOREL_CODEC_INSTANTIATE(BattleScanner);

} // namespace Vantorel
