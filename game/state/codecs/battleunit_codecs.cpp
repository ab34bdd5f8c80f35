// Battle units and their image and animation packs: their codecs, compiled here once (see
// gamestate_codecs.h).
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(BattleUnitProgress);
VANTOREL_CODEC_INSTANTIATE(BattleUnitMission);
VANTOREL_CODEC_INSTANTIATE(BattleUnit);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::AnimationEntry::Frame::PartFrame);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::AnimationEntry::Frame);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::AnimationEntry);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::StandardKey);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::HandStateKey);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::BodyStateKey);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack::AltFireKey);
VANTOREL_CODEC_INSTANTIATE(BattleUnitAnimationPack);
VANTOREL_CODEC_INSTANTIATE(BattleUnitImagePack);

} // namespace Vantorel
