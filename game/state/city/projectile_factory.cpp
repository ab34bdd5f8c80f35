/*
 * Passes the fields of a city shot's parameters to the vehicle form of the Projectile constructor.
 */
#include "game/state/city/projectile_factory.h"

namespace Vantorel
{

sp<Projectile> makeProjectile(const CityShotParameters &shot)
{
	// The arguments match by position: targetPosition, position and velocity share a type, so a
	// swap would still compile.
	return std::make_shared<Projectile>(shot.type, shot.firer, shot.tracked, shot.targetPosition, shot.position,
	                                    shot.velocity, shot.turnRate, shot.lifetime, shot.damage, shot.delay,
	                                    shot.depletionRate, shot.tailLength, shot.sprites, shot.impactSfx,
	                                    shot.doodadType, shot.voxelMap, shot.stunTicks, shot.splitIntoTypes,
	                                    shot.manual);
}

} // namespace Vantorel
