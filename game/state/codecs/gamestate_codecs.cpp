// The game state root, its clock and equipment templates: their codecs, compiled here once (see
// gamestate_codecs.h). The root's own reader and writer are each a unit's worth of work: they
// are compiled with the whole-state reader (gamestate_load_root.cpp) and writer
// (gamestate_save.cpp); its equality here.
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(EquipmentTemplateItem);
VANTOREL_CODEC_INSTANTIATE(EquipmentTemplate);
VANTOREL_CODEC_INSTANTIATE(GameClock);
VANTOREL_CODEC_INSTANTIATE(CampaignScore);
VANTOREL_CODEC_INSTANTIATE(EventMessage);
template bool ClassCodec<GameState>::equal(const GameState &, const GameState &);

} // namespace Vantorel
