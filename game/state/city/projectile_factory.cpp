#include "game/state/city/projectile_factory.h"

namespace Vantorel
{

sp<Projectile> makeProjectile(const CityProjectileSpec &spec)
{
	return std::make_shared<Projectile>(spec.type, spec.firer, spec.tracked, spec.targetPosition, spec.position,
	                                    spec.velocity, spec.turnRate, spec.lifetime, spec.damage, spec.delay,
	                                    spec.depletionRate, spec.tailLength, spec.sprites, spec.impactSfx,
	                                    spec.doodadType, spec.voxelMap, spec.stunTicks, spec.splitIntoTypes,
	                                    spec.manual);
}

} // namespace Vantorel
