#include "game/state/city/doodad.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/support/perturbation.h"
#include "game/state/vehicles/schema_helpers.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

using namespace SchemaTest;

VANTOREL_PERTURBATION_TEST(VehicleSchema, Projectile)

TEST(ProjectileSchema, EmptyFirerUnitIsWrittenOnlyWhenTheReferenceHasOne)
{
	Projectile shot;
	shot.firerVehicle = "VEHICLE_7";
	Projectile reference;
	reference.firerVehicle = "VEHICLE_7";
	EXPECT_EQ(written(shot, reference), "<v/>");
	reference.firerUnit = "BATTLEUNIT_1";
	EXPECT_EQ(written(shot, reference), "<v><firerUnit/></v>");
}

TEST(ProjectileSchema, MissileInFlightRestoresItsTargetAgeAndTrail)
{
	Projectile missile;
	missile.type = Projectile::Type::Missile;
	missile.trackedVehicle = "VEHICLE_UFO";
	missile.age = 12.5f;
	missile.spritePositions = {{1.0f, 2.0f, 3.0f}, {1.5f, 2.5f, 3.0f}};
	missile.velocity = {0.25f, -0.5f, 0.0f};
	const sp<Projectile> back = roundTrip(missile);
	EXPECT_EQ(back->type, Projectile::Type::Missile);
	EXPECT_EQ(back->trackedVehicle.id, "VEHICLE_UFO");
	EXPECT_EQ(back->age, 12.5f);
	EXPECT_EQ(back->spritePositions, missile.spritePositions);
	EXPECT_TRUE(*back == missile);
}

} // namespace
} // namespace Vantorel
