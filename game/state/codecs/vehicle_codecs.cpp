// Vehicles, their types and equipment, projectiles and UFO rules: their codecs, compiled here once
// (see gamestate_codecs.h).
#include "game/state/gamestate_codecs.h"

namespace Vantorel
{

VANTOREL_CODEC_INSTANTIATE(Projectile);
VANTOREL_CODEC_INSTANTIATE(UFOGrowth);
VANTOREL_CODEC_INSTANTIATE(UFOIncursion);
VANTOREL_CODEC_INSTANTIATE(UFOMissionPreference);
VANTOREL_CODEC_INSTANTIATE(VehicleMission);
VANTOREL_CODEC_INSTANTIATE(Vehicle);
VANTOREL_CODEC_INSTANTIATE(VehicleType);
VANTOREL_CODEC_INSTANTIATE(VEquipmentType);
VANTOREL_CODEC_INSTANTIATE(VAmmoType);
VANTOREL_CODEC_INSTANTIATE(VEquipment);

} // namespace Vantorel
