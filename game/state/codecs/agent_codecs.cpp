// Agents, their equipment, damage and equipment sets: their codecs, compiled here once (see
// gamestate_codecs.h).
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

// Each class has one line in one codec file. Repeating a class in a second file would compile its
// codec twice.
VANTOREL_CODEC_INSTANTIATE(AEquipmentType);
VANTOREL_CODEC_INSTANTIATE(AEquipment);
VANTOREL_CODEC_INSTANTIATE(AgentStats);
VANTOREL_CODEC_INSTANTIATE(AgentPicture);
VANTOREL_CODEC_INSTANTIATE(AgentBodyType);
VANTOREL_CODEC_INSTANTIATE(AgentEquipmentLayout);
VANTOREL_CODEC_INSTANTIATE(AgentType);
VANTOREL_CODEC_INSTANTIATE(AgentGenerator);
VANTOREL_CODEC_INSTANTIATE(AgentMission);
VANTOREL_CODEC_INSTANTIATE(Agent);
VANTOREL_CODEC_INSTANTIATE(DamageModifier);
VANTOREL_CODEC_INSTANTIATE(DamageType);
VANTOREL_CODEC_INSTANTIATE(HazardType);
VANTOREL_CODEC_INSTANTIATE(EquipmentLayoutCell);
// The weapon, grenade and item group entries are classes of their own, so each needs a line beside
// that of EquipmentSet.
VANTOREL_CODEC_INSTANTIATE(EquipmentSetWeapon);
VANTOREL_CODEC_INSTANTIATE(EquipmentSetGrenade);
VANTOREL_CODEC_INSTANTIATE(EquipmentSetItemGroup);
VANTOREL_CODEC_INSTANTIATE(EquipmentSet);

} // namespace Vantorel
