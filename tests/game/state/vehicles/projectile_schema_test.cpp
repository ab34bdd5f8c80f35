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

// A shot in flight keeps, through a save, where its firer stood: the unit it passes is told the
// fire came from there, whether or not the battle was saved since it was fired.
TEST(ProjectileSchema, AShotInFlightKeepsWhereItsFirerStood)
{
	Projectile shot;
	shot.firerUnit = "BATTLEUNIT_1";
	shot.firerPosition = {6.5f, 3.25f, 1.0f};
	const sp<Projectile> back = roundTrip(shot);
	EXPECT_EQ(back->firerPosition, shot.firerPosition);
}

// The stored form of a trail: one "entry" per point, newest first, each point's three
// components always written; a reference with a trail of its own marks the list op="delete"
// (the read then drops the trail it reads over). The text is the same whatever container the
// trail is kept in.
TEST(ProjectileSchema, TrailIsStoredAsAListOfPointsNewestFirst)
{
	const std::string points = "<entry><x>1</x><y>2</y><z>3</z></entry>"
	                           "<entry><x>1.5</x><y>2.5</y><z>-0.25</z></entry>";
	Projectile shot;
	shot.spritePositions = {{1.0f, 2.0f, 3.0f}, {1.5f, 2.5f, -0.25f}};
	EXPECT_EQ(written(shot, Projectile{}), "<v><spritePositions>" + points + "</spritePositions></v>");
	Projectile reference;
	reference.spritePositions = {{7.0f, 7.0f, 7.0f}};
	EXPECT_EQ(written(shot, reference), "<v><spritePositions op=\"delete\">" + points + "</spritePositions></v>");

	Projectile loaded;
	loaded.spritePositions = {{9.0f, 9.0f, 9.0f}};
	readInto("<v><spritePositions op=\"delete\">" + points + "</spritePositions></v>", loaded);
	EXPECT_EQ(loaded.spritePositions, shot.spritePositions);
	// Without the marker the entries are appended behind the trail already there.
	readInto("<v><spritePositions><entry><x>4</x><y>5</y><z>6</z></entry></spritePositions></v>", loaded);
	ASSERT_EQ(loaded.spritePositions.size(), 3u);
	EXPECT_EQ(loaded.spritePositions.back(), (Vec3<float>{4.0f, 5.0f, 6.0f}));
	EXPECT_EQ(loaded.spritePositions.front(), (Vec3<float>{1.0f, 2.0f, 3.0f}));
}

} // namespace
} // namespace Vantorel
