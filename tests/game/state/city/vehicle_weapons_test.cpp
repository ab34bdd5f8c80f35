// Vehicle weapons: the weapon state machine, volleys and their shots, the weapon chosen for a
// target, and the searches for hostile vehicles (the map's index against the plain walk) and
// shots.
#include "framework/configfile.h"
#include "framework/rng.h"
#include "framework/voxel.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle_combat.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tilemap_voxels.h"
#include "vehicle_combat_world.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::CombatWorld;

using VehicleWeapon = TestSupport::CombatTest;

// The volley is the smaller of burst and ammunition, capped at 64 shots. With max_ammo 0
// ammunition is unlimited, and the gun then fires a single shot despite its burst of 3. The state
// afterwards follows the rounds left: 0 in a limited magazine means OutOfAmmo, anything else
// Reloading.
TEST_F(VehicleWeapon, AVolleyFiresTheBurstOrWhatAmmunitionIsLeft)
{
	struct Case
	{
		const char *name;
		int maxAmmo, burst, ammo;
		size_t shots;
		int ammoLeft;
		VEquipment::WeaponState state;
	};
	const Case cases[] = {
	    {"burst 3, 2 rounds", 10, 3, 2, 2, 0, VEquipment::WeaponState::OutOfAmmo},
	    {"burst 3, 5 rounds", 10, 3, 5, 3, 2, VEquipment::WeaponState::Reloading},
	    {"unlimited ammunition", 0, 3, 0, 1, 0, VEquipment::WeaponState::Reloading},
	    {"a burst from data beyond the volley limit", 100000, 100000, 100000, 64, 100000 - 64,
	     VEquipment::WeaponState::Reloading},
	};
	for (const auto &c : cases)
	{
		CombatWorld world;
		auto type = world.addWeaponType("VEQUIPMENTTYPE_GUN");
		type->max_ammo = c.maxAmmo;
		type->burst = c.burst;
		type->fire_delay = 20;
		auto shooter = world.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {10.5f, 10.5f, 5.5f});
		auto gun = world.fit(shooter, "VEQUIPMENTTYPE_GUN", c.ammo);
		ASSERT_TRUE(gun->fire(*world.state, {10.5f, 4.5f, 5.5f}, {}, false)) << c.name;
		EXPECT_EQ(world.city->projectiles.size(), c.shots) << c.name;
		EXPECT_EQ(gun->ammo, c.ammoLeft) << c.name;
		EXPECT_EQ(gun->weaponState, c.state) << c.name;
		EXPECT_EQ(gun->reloadTime, 20) << c.name;
		// A tile object refers to its map, so the shots are taken off and dropped while the world
		// of this row still exists.
		for (const auto &shot : world.city->projectiles)
		{
			shot->tileObject->removeFromMap();
			shot->tileObject.reset();
		}
	}
}

TEST_F(VehicleWeapon, InfiniteAmmunitionSparesOnlyThePlayersRounds)
{
	ASSERT_TRUE(config().set("Vantorel.Cheat.InfiniteAmmo", true));
	auto type = w.addWeaponType("VEQUIPMENTTYPE_GUN");
	type->max_ammo = 10;
	// Both guns fire a volley of 2, hence 4 projectiles; only the enemy's ammunition drops, from 4
	// to 2.
	type->burst = 2;
	auto mine = w.fit(w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f}),
	                  "VEQUIPMENTTYPE_GUN", 4);
	auto theirs = w.fit(w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {15.5f, 15.5f, 5.5f}),
	                    "VEQUIPMENTTYPE_GUN", 4);
	EXPECT_TRUE(mine->fire(*w.state, {5.5f, 1.5f, 5.5f}, {}, false));
	EXPECT_TRUE(theirs->fire(*w.state, {15.5f, 11.5f, 5.5f}, {}, false));
	EXPECT_EQ(mine->ammo, 4);
	EXPECT_EQ(theirs->ammo, 2);
	EXPECT_EQ(w.city->projectiles.size(), 4u);
}

TEST_F(VehicleWeapon, AWeaponReloadsOverItsFireDelay)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN")->fire_delay = 20;
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {10.5f, 10.5f, 5.5f});
	auto gun = w.fit(v, "VEQUIPMENTTYPE_GUN");
	ASSERT_TRUE(gun->fire(*w.state, {10.5f, 5.5f, 5.5f}, {}, false));
	const VEquipment::WeaponState expected[] = {VEquipment::WeaponState::Reloading,
	                                            VEquipment::WeaponState::Reloading,
	                                            VEquipment::WeaponState::Ready};
	// 20 ticks in steps of 8 go to 12, then 4, and the third step would pass 0. The excess is
	// dropped, so reloadTime ends at exactly 0.
	for (int call = 0; call < 3; call++)
	{
		gun->update(8);
		EXPECT_EQ(gun->weaponState, expected[call]) << "call " << call + 1;
	}
	EXPECT_EQ(gun->reloadTime, 0);
	EXPECT_TRUE(gun->canFire());
	// fireBlocked holds a weapon back on its own, even when its state is Ready.
	gun->fireBlocked = true;
	EXPECT_FALSE(gun->canFire());

	// A weapon out of ammunition is ready again once it is refilled.
	gun->weaponState = VEquipment::WeaponState::OutOfAmmo;
	// OutOfAmmo is left through the ammunition, not through time: an update without rounds keeps
	// the state, the next one with 3 rounds clears it.
	gun->update(1);
	EXPECT_EQ(gun->weaponState, VEquipment::WeaponState::OutOfAmmo);
	gun->ammo = 3;
	gun->update(1);
	EXPECT_EQ(gun->weaponState, VEquipment::WeaponState::Ready);
}

// A wrong kind of equipment logs an error, an empty or reloading gun logs a warning, and a shooter
// off the map logs nothing. In all of these the call gives false or 0 where it has a result, and
// no projectile appears.
TEST_F(VehicleWeapon, MisusedWeaponsAreLoggedAndChangeNothing)
{
	w.addEquipmentType("VEQUIPMENTTYPE_SHIELD", EquipmentSlotType::VehicleGeneral);
	auto gunType = w.addWeaponType("VEQUIPMENTTYPE_GUN");
	gunType->max_ammo = 5;
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {10.5f, 10.5f, 5.5f});
	auto shield = w.fit(v, "VEQUIPMENTTYPE_SHIELD");
	auto gun = w.fit(v, "VEQUIPMENTTYPE_GUN", 0);
	LogCapture log;
	EXPECT_FALSE(shield->canFire());
	shield->update(5);
	EXPECT_EQ(shield->getRange(), 0.0f);
	EXPECT_FALSE(shield->fire(*w.state, {1, 1, 1}, {}, false));
	EXPECT_TRUE(log.contains(LogLevel::Error, "canFire() called on non-Weapon"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "update() called on non-Weapon"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "getRange() called on non-Weapon"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "fire() called on non-Weapon"));

	EXPECT_FALSE(gun->fire(*w.state, {1, 1, 1}, {}, false));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Trying to fire weapon with no ammo"));
	gun->ammo = 5;
	gun->weaponState = VEquipment::WeaponState::Reloading;
	EXPECT_FALSE(gun->fire(*w.state, {1, 1, 1}, {}, false));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Trying to fire weapon in state reloading"));
	EXPECT_EQ(gun->ammo, 5);
	EXPECT_TRUE(w.city->projectiles.empty());

	// Off the map (in a building) the vehicle has no muzzle on the map: silently nothing.
	gun->weaponState = VEquipment::WeaponState::Ready;
	v->removeFromMap(*w.state);
	v->position = {-5, -5, -5};
	// Cleared so that the count of 0 speaks for this call alone. The gun is loaded and ready,
	// which leaves the missing place on the map as the one reason to refuse.
	log.clear();
	EXPECT_FALSE(gun->fire(*w.state, {1, 1, 1}, {}, false));
	EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(VehicleWeapon, ShotsCarryTheWeaponsFigures)
{
	// The figures all differ, so a value copied into the wrong field of the shot shows up.
	auto type = w.addWeaponType("VEQUIPMENTTYPE_LAUNCHER");
	type->guided = true;
	type->speed = 5;
	type->damage = 33;
	type->turn_rate = 7;
	type->ttl = 120.0f;
	type->tail_size = 3;
	type->stunTicks = 9;
	auto voxels = std::make_shared<VoxelMap>(Vec3<int>{1, 1, 1});
	w.state->city_common_image_list->projectileVoxelMap = voxels;
	auto shooter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	auto target = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 2.5f, 5.5f});
	auto launcher = w.fit(shooter, "VEQUIPMENTTYPE_LAUNCHER");
	// The first point is the aim and sets the velocity; the second, {7, 8, 9}, is recorded as
	// targetPosition. As they differ, the checks below show which one goes where.
	ASSERT_TRUE(launcher->fire(*w.state, {10.5f, 2.5f, 5.5f}, {7, 8, 9}, w.ref(target), true));
	ASSERT_EQ(w.city->projectiles.size(), 1u);
	const auto &shot = *w.city->projectiles.begin();
	EXPECT_EQ(shot->type, Projectile::Type::Missile);
	EXPECT_EQ(shot->firerVehicle.id, "VEHICLE_1");
	EXPECT_EQ(shot->trackedVehicle.id, "VEHICLE_2");
	EXPECT_EQ(shot->targetPosition, (Vec3<float>{7, 8, 9}));
	EXPECT_EQ(shot->position, shooter->getMuzzle());
	EXPECT_EQ(shot->damage, 33);
	EXPECT_EQ(shot->turnRate, 7);
	EXPECT_FLOAT_EQ(shot->lifetime, 120.0f);
	EXPECT_EQ(shot->tail_length, 3u);
	EXPECT_EQ(shot->stunTicks, 9);
	EXPECT_TRUE(shot->manualFire);
	// Compared by pointer: the shot shares the voxel map of the common image list and holds no
	// copy.
	EXPECT_EQ(shot->voxelMapLof, voxels);
	// Speed 5 × 4 voxel units per tick, straight at the (unscattered) aim: north, level.
	const float length = std::sqrt(shot->velocity.x * shot->velocity.x + shot->velocity.y * shot->velocity.y +
	                               shot->velocity.z * shot->velocity.z);
	EXPECT_NEAR(length, 20.0f, 1e-3f);
	EXPECT_LT(shot->velocity.y, -19.0f);
	ASSERT_TRUE(shot->tileObject);
	EXPECT_EQ(&shot->tileObject->getMap(), w.city->map.get());
}

TEST_F(VehicleWeapon, TheMuzzleIsRaisedByTheHeightFromTheVoxelBaseOrFromAGroundPosition)
{
	// Flying: z − the voxel offset's z (half the bounds) + height / 16; ground: z + height / 16.
	struct Case
	{
		const char *name;
		VehicleType::Type kind;
		Vec3<int> size;
		int height;
		float muzzleZ;
	};
	// The rows give 6.0, 5.0 and 6.0. A flying craft is positioned at its centre, so half its size
	// in z comes off first: 0.5 for one tile, 1.0 for two. The road vehicle's position already
	// lies on the ground, so nothing is taken off.
	const Case cases[] = {
	    {"flying, one tile, height 16", VehicleType::Type::Flying, {1, 1, 1}, 16, 5.5f - 0.5f + 1.0f},
	    {"flying, two tiles, height 8", VehicleType::Type::Flying, {2, 2, 2}, 8, 5.5f - 1.0f + 0.5f},
	    {"road, one tile, height 8", VehicleType::Type::Road, {1, 1, 1}, 8, 5.5f + 0.5f},
	};
	for (const auto &c : cases)
	{
		CombatWorld world;
		auto type = world.addType("VEHICLETYPE_SHAPED", c.kind);
		type->size[0.0f] = c.size;
		type->height = c.height;
		auto v = world.addVehicle("VEHICLE_1", "VEHICLETYPE_SHAPED", "ORG_ENEMY", {10.5f, 10.5f, 5.5f});
		const Vec3<float> muzzle = v->getMuzzle();
		EXPECT_FLOAT_EQ(muzzle.x, 10.5f) << c.name;
		EXPECT_FLOAT_EQ(muzzle.y, 10.5f) << c.name;
		EXPECT_FLOAT_EQ(muzzle.z, c.muzzleZ) << c.name;
	}
}

TEST_F(VehicleWeapon, TheVerticalArcTiltsWithTheBanking)
{
	// A target 3 tiles ahead (north) and 4 up or down: h / r = 0.6, dz / r = ±0.8. With the
	// vertical arc 2 (π/4) only the banking towards it brings the angle within the arc:
	// arccos(±0.5 × 0.8 + 0.6) is 0 one way, 78 degrees the other, and 53 degrees level.
	struct Case
	{
		VehicleType::Banking banking;
		float dz;
		bool fires;
	};
	const Case cases[] = {
	    {VehicleType::Banking::Flat, 4.0f, false},       {VehicleType::Banking::Ascending, 4.0f, true},
	    {VehicleType::Banking::Descending, 4.0f, false}, {VehicleType::Banking::Flat, -4.0f, false},
	    {VehicleType::Banking::Descending, -4.0f, true}, {VehicleType::Banking::Ascending, -4.0f, false},
	};
	for (const auto &c : cases)
	{
		CombatWorld world;
		// One step of the arc is π/8, so 2 stands for 45 degrees. The level angle of 53 degrees is
		// too wide, and the banking has to make up the difference.
		auto gun = world.addWeaponType("VEQUIPMENTTYPE_GUN");
		gun->firing_arc_1 = 2;
		gun->firing_arc_2 = 2;
		auto shooter = world.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {10.5f, 10.5f, 4.5f});
		shooter->direction = VehicleType::Direction::N;
		shooter->banking = c.banking;
		world.fit(shooter, "VEQUIPMENTTYPE_GUN");
		Vec3<float> target{10.5f, 7.5f, 4.5f + c.dz};
		EXPECT_EQ(shooter->getFiringWeapon(*world.state, target, false, {0, 0, 0}, {}, false) != nullptr, c.fires)
		    << static_cast<int>(c.banking) << " dz " << c.dz;
	}
}

TEST_F(VehicleWeapon, ABlockedLeadFallsBackToTheTargetAndABlockedTargetHoldsFire)
{
	// The shooter at (10.5, 10.5), the target 6 tiles north moving east fast: the led point lies
	// well east of it. A vehicle that fills its tile is put half way along the led line, off the
	// direct line, or on the direct line.
	struct Case
	{
		const char *name;
		const char *blockerOwner; // null: no blocker
		bool onDirectLine;
		bool fires;
		bool led;
	};
	// What matters is whose vehicle stands in the line: a neutral one stops the shot, while a
	// hostile one does not and the led aim is kept.
	const Case cases[] = {
	    {"clear", nullptr, false, true, true},
	    {"a neutral vehicle on the led line", "ORG_CORP", false, true, false},
	    {"a hostile vehicle on the led line", "ORG_ALIEN", false, true, true},
	    {"a neutral vehicle on both lines", "ORG_CORP", true, false, false},
	};
	const Vec3<float> given{10.5f, 4.5f, 5.5f};
	const Vec3<float> velocity{30.0f, 0.0f, 0.0f};
	for (const auto &c : cases)
	{
		CombatWorld world;
		world.addWeaponType("VEQUIPMENTTYPE_GUN");
		// The blocker's voxels fill its whole tile, so a line through that tile is stopped
		// wherever it passes.
		auto shape = world.addType("VEHICLETYPE_BLOCK", VehicleType::Type::Flying);
		shape->size[0.0f] = {1, 1, 1};
		shape->voxelMaps[0.0f] = {TestSupport::solidVoxels(cityVoxelMapSize())};
		shape->voxelMapsLOS[0.0f] = {TestSupport::solidVoxels(cityVoxelMapSize())};
		auto shooter = world.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
		auto target = world.addVehicle("VEHICLE_2", "VEHICLETYPE_BLOCK", "ORG_ALIEN", given);
		world.fit(shooter, "VEQUIPMENTTYPE_GUN");
		// Where the lead goes with nothing in the way.
		Vec3<float> led = given;
		// The call overwrites the point it is given with the point to aim at. Run once before any
		// blocker exists, it yields the led point from which the blockers are placed.
		ASSERT_TRUE(shooter->getFiringWeapon(*world.state, led, true, velocity, target->tileObject, false));
		// With the led point more than 3 tiles east, the two lines are more than 1.5 tiles apart
		// half way, so a blocker of one tile on the led line leaves the direct one free.
		ASSERT_GT(led.x, given.x + 3.0f) << c.name;
		if (c.blockerOwner)
		{
			const Vec3<float> muzzle = shooter->getMuzzle();
			const Vec3<float> middle = (muzzle + (c.onDirectLine ? given : led)) / 2.0f;
			world.addVehicle("VEHICLE_3", "VEHICLETYPE_BLOCK", c.blockerOwner,
			                 {std::floor(middle.x) + 0.5f, std::floor(middle.y) + 0.5f, 5.5f});
			// The direct line is the fallback for a blocked lead, so both lines need a blocker
			// before the shooter holds its fire.
			if (c.onDirectLine)
			{
				const Vec3<float> ledMiddle = (muzzle + led) / 2.0f;
				world.addVehicle("VEHICLE_4", "VEHICLETYPE_BLOCK", c.blockerOwner,
				                 {std::floor(ledMiddle.x) + 0.5f, std::floor(ledMiddle.y) + 0.5f, 5.5f});
			}
		}
		// A fresh copy, because the call may change it. When fire is held the point has to come
		// back unchanged.
		Vec3<float> aim = given;
		auto weapon = shooter->getFiringWeapon(*world.state, aim, true, velocity, target->tileObject, false);
		EXPECT_EQ(weapon != nullptr, c.fires) << c.name;
		if (c.fires)
			EXPECT_EQ(aim, c.led ? led : given) << c.name;
		else
			EXPECT_EQ(aim, given) << c.name;
	}
}

TEST_F(VehicleWeapon, ArcsDecideWhoFiresBehindItself)
{
	// Facing north (−y); the target stands 5 tiles behind (south).
	struct Case
	{
		const char *name;
		const char *type;
		int arc1, arc2;
		bool guided;
		bool fires;
	};
	// The target is 180 degrees off the heading, so arcs 2 and 1 cannot cover it. The UFO type and
	// the guided weapon fire all the same, and arcs of 8 cover the full circle at 22.5 degrees a
	// step.
	const Case cases[] = {
	    {"UFO with narrow arcs", "VEHICLETYPE_UFO", 2, 1, false, true},
	    {"craft with arcs 2 and 1", "VEHICLETYPE_CRAFT", 2, 1, false, false},
	    {"craft, all round", "VEHICLETYPE_CRAFT", 8, 8, false, true},
	    {"craft, guided", "VEHICLETYPE_CRAFT", 2, 1, true, true},
	};
	for (const auto &c : cases)
	{
		CombatWorld world;
		auto gun = world.addWeaponType("VEQUIPMENTTYPE_GUN");
		gun->firing_arc_1 = c.arc1;
		gun->firing_arc_2 = c.arc2;
		gun->guided = c.guided;
		auto shooter = world.addVehicle("VEHICLE_1", c.type, "ORG_ENEMY", {10.5f, 10.5f, 5.5f});
		shooter->direction = VehicleType::Direction::N;
		world.fit(shooter, "VEQUIPMENTTYPE_GUN");
		Vec3<float> target{10.5f, 15.5f, 5.5f};
		auto weapon = shooter->getFiringWeapon(*world.state, target, false, {0, 0, 0}, {}, false);
		EXPECT_EQ(weapon != nullptr, c.fires) << c.name;
		if (c.guided)
		{
			// Launched 5 tiles straight ahead.
			EXPECT_NEAR(target.x, 10.5f, 1e-4f) << c.name;
			// The guided weapon's aim is replaced by a point ahead of the shooter: 10.5 - 5 is
			// 5.5, as north is -y.
			EXPECT_NEAR(target.y, 5.5f, 1e-4f) << c.name;
			EXPECT_NEAR(target.z, 5.5f, 1e-4f) << c.name;
		}
		else if (c.fires)
		{
			// Without a lead and without guidance the aim comes back as it was given.
			EXPECT_EQ(target, (Vec3<float>{10.5f, 15.5f, 5.5f})) << c.name;
		}
	}
}

TEST_F(VehicleWeapon, TheFirstReadyWeaponInRangeIsChosen)
{
	// Range is in voxel units, 32 to a tile: 1 tile is 32 and within both ranges, 8 tiles are 256
	// and within the long one only.
	w.addWeaponType("VEQUIPMENTTYPE_SHORT")->range = 50;
	w.addWeaponType("VEQUIPMENTTYPE_LONG")->range = 500;
	auto shooter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {10.5f, 10.5f, 5.5f});
	auto shortGun = w.fit(shooter, "VEQUIPMENTTYPE_SHORT");
	auto longGun = w.fit(shooter, "VEQUIPMENTTYPE_LONG");
	Vec3<float> near{10.5f, 9.5f, 5.5f}; // 32 units away
	Vec3<float> far{10.5f, 2.5f, 5.5f};  // 256 units away
	EXPECT_EQ(shooter->getFiringWeapon(*w.state, near, false, {}, {}, false), shortGun);
	EXPECT_EQ(shooter->getFiringWeapon(*w.state, far, false, {}, {}, false), longGun);
	// The fitting order gives the short gun precedence while it can fire; once it reloads, the
	// next one in the list takes over.
	shortGun->weaponState = VEquipment::WeaponState::Reloading;
	EXPECT_EQ(shooter->getFiringWeapon(*w.state, near, false, {}, {}, false), longGun);
	// Point defence only: neither qualifies.
	EXPECT_EQ(shooter->getFiringWeapon(*w.state, near, false, {}, {}, true), nullptr);
	EXPECT_FLOAT_EQ(shooter->getFiringRange(), 500.0f);
}

TEST_F(VehicleWeapon, FiringAtAVehicleLetsItReactAndUncloaksTheShooter)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN");
	auto shooter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	auto target = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 4.5f, 5.5f});
	w.fit(shooter, "VEQUIPMENTTYPE_GUN");
	// Both counters start above zero, so a 0 afterwards can come only from the call under test.
	shooter->cloakTicksAccumulated = 500;
	target->ticksAutoActionAvailable = 1000;
	ASSERT_TRUE(shooter->fireAtVehicle(*w.state, target->tileObject));
	EXPECT_EQ(shooter->cloakTicksAccumulated, 0u);
	EXPECT_EQ(target->ticksAutoActionAvailable, 0u);
	ASSERT_EQ(w.city->projectiles.size(), 1u);
	EXPECT_EQ((*w.city->projectiles.begin())->trackedVehicle.id, "VEHICLE_2");
	EXPECT_FALSE((*w.city->projectiles.begin())->manualFire);

	// A manual order at a point: fired on the next call, manual.
	shooter->setManualFirePosition({3, 3, 3});
	// The order is only stored here; the shot it leads to is checked with updateWeapons further
	// down.
	EXPECT_TRUE(shooter->manualFire);
	EXPECT_EQ(shooter->manualFirePosition, (Vec3<float>{3, 3, 3}));
}

TEST_F(VehicleWeapon, PlayersNeverTargetHarmlessVehicles)
{
	auto shooter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	auto harmless = w.addType("VEHICLETYPE_TRUCK", VehicleType::Type::Flying);
	harmless->aggressiveness = 0.0f;
	auto near = w.addVehicle("VEHICLE_2", "VEHICLETYPE_TRUCK", "ORG_ALIEN", {10.5f, 9.5f, 5.5f});
	auto far = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 2.5f, 5.5f});
	// The truck is 1 tile away and the craft 8, so distance alone would pick the truck; its
	// aggressiveness of 0 takes it out of the choice for a player's vehicle.
	EXPECT_EQ(shooter->findEnemyVehicle(*w.state, shooter->tileObject, {8, 8}), far->tileObject);
	// Another organisation's craft does target it.
	auto alienCraft = w.addVehicle("VEHICLE_4", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 11.5f, 5.5f});
	EXPECT_EQ(alienCraft->findEnemyVehicle(*w.state, alienCraft->tileObject, {8, 8}), shooter->tileObject);
	(void)near;
}

TEST_F(VehicleWeapon, OnlyHostileStandingVehiclesWithinTheArcsAreTargets)
{
	auto shooter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	shooter->direction = VehicleType::Direction::N;
	auto neutral = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_CORP", {10.5f, 9.5f, 5.5f});
	auto falling = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 9.0f, 5.5f});
	falling->falling = true;
	auto behind = w.addVehicle("VEHICLE_4", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 12.5f, 5.5f});
	auto ahead = w.addVehicle("VEHICLE_5", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {10.5f, 6.5f, 5.5f});
	// By distance the order is neutral at 1 tile, falling at 1.5, behind at 2 and ahead at 4. The
	// first two are passed over in both searches. All round the answer is behind; with arcs of 2
	// that one drops out and leaves ahead.
	EXPECT_EQ(shooter->findEnemyVehicle(*w.state, shooter->tileObject, {8, 8}), behind->tileObject);
	EXPECT_EQ(shooter->findEnemyVehicle(*w.state, shooter->tileObject, {2, 2}), ahead->tileObject);
	EXPECT_EQ(findEnemyVehicleByWalk(*w.state, *shooter, shooter->tileObject, {2, 2}), ahead->tileObject);
	ahead->removeFromMap(*w.state);
	EXPECT_EQ(shooter->findEnemyVehicle(*w.state, shooter->tileObject, {2, 2}), nullptr);
	(void)neutral;
}

TEST_F(VehicleWeapon, EqualDistancesGoToTheFirstIdentifier)
{
	auto shooter = w.addVehicle("VEHICLE_5", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	// Four aliens at the same distance, one per side; the walk keeps the lowest identifier.
	w.addVehicle("VEHICLE_9", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 18.5f, 5.5f});
	w.addVehicle("VEHICLE_7", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {2.5f, 10.5f, 5.5f});
	// All four are 8 tiles away, and the lowest identifier is added third, so the order of
	// insertion cannot produce the right answer by chance.
	auto first = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {18.5f, 10.5f, 5.5f});
	w.addVehicle("VEHICLE_8", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 2.5f, 5.5f});
	EXPECT_EQ(shooter->findEnemyVehicle(*w.state, shooter->tileObject, {8, 8}), first->tileObject);
	EXPECT_EQ(findEnemyVehicleByWalk(*w.state, *shooter, shooter->tileObject, {8, 8}), first->tileObject);
}

// The index search against the walk over random worlds: several organisations with random
// relations, vehicles anywhere (some falling, crashed, harmless, off the map), random headings
// and arcs, moves between searches.
TEST_F(VehicleWeapon, TheIndexChoosesWhatTheWalkChooses)
{
	// A fixed seed makes a failure repeatable; the message then names world, round and vehicle.
	Xorshift128Plus rng{12345};
	const char *owners[] = {"ORG_PLAYER", "ORG_ALIEN", "ORG_ENEMY", "ORG_CORP"};
	int searches = 0;
	int found = 0;
	for (int world = 0; world < 12; world++)
	{
		CombatWorld wld;
		// The map is replaced before any vehicle is added, since a tile object belongs to the map
		// it was put on.
		wld.city->size = {140, 140, 13};
		wld.city->map = std::make_unique<TileMap>(wld.city->size, cityVelocityScale(), cityVoxelMapSize(),
		                                          cityLayerMap());
		// Each ordered pair gets its own value, so one organisation may be hostile to another that
		// is not hostile in return.
		for (const char *a : owners)
			for (const char *b : owners)
				if (std::string(a) != b)
					wld.setRelation(a, b, static_cast<float>(randBoundsInclusive(rng, -100, 100)));
		wld.addType("VEHICLETYPE_TRUCK", VehicleType::Type::Flying)->aggressiveness = 0.0f;
		const char *types[] = {"VEHICLETYPE_CRAFT", "VEHICLETYPE_UFO", "VEHICLETYPE_TRUCK", "VEHICLETYPE_CAR"};
		// From 20 vehicles in the first world to 295 in the last, so both sparse and crowded maps
		// are searched.
		const int count = 20 + world * 25;
		std::vector<sp<Vehicle>> vehicles;
		auto randomPoint = [&](bool snap) {
			// Some worlds put vehicles on tile centres so that equal distances occur.
			auto coordinate = [&](int size) {
				// A whole number below size plus at most 0.99 stays below size, so no vehicle is
				// placed outside the map. In snapped worlds the tie rule by identifier is at work
				// as well.
				const float v = static_cast<float>(randomBelow(rng, static_cast<uint32_t>(size)));
				return snap ? v + 0.5f : v + static_cast<float>(randomUnitDouble(rng)) * 0.99f;
			};
			return Vec3<float>{coordinate(140), coordinate(140), coordinate(13)};
		};
		const bool snap = world % 2 == 1;
		for (int i = 0; i < count; i++)
		{
			char id[32];
			std::snprintf(id, sizeof id, "VEHICLE_%d", i);
			// About one in ten starts off the map; it has no tile object and is skipped as a
			// searcher until it is put back.
			auto v = wld.addVehicle(id, types[randomBelow(rng, 4)], owners[randomBelow(rng, 4)], randomPoint(snap),
			                        randomBelow(rng, 10) != 0);
			v->direction = static_cast<VehicleType::Direction>(randomBelow(rng, 16));
			v->falling = randomBelow(rng, 15) == 0;
			v->crashed = randomBelow(rng, 15) == 0;
			vehicles.push_back(v);
		}
		for (int round = 0; round < 4; round++)
		{
			for (const auto &v : vehicles)
			{
				if (!v->tileObject)
					continue;
				const Vec2<int> arcs{static_cast<int>(randomBelow(rng, 10)), static_cast<int>(randomBelow(rng, 10))};
				const Vec2<int> all{8, 8};
				for (const auto &a : {arcs, all})
				{
					auto byIndex = v->findEnemyVehicle(*wld.state, v->tileObject, a);
					auto byWalk = findEnemyVehicleByWalk(*wld.state, *v, v->tileObject, a);
					ASSERT_EQ(byIndex, byWalk) << "world " << world << " round " << round << " vehicle " << v->name;
					searches++;
					found += byWalk ? 1 : 0;
				}
			}
			// Move a third of the vehicles, take some off the map and put others back.
			for (const auto &v : vehicles)
			{
				// Of the 6 rolls, 0 and 1 move a vehicle, 2 takes it off, 3 puts an absent one
				// back, and the rest leave it alone. The next round then searches an index that
				// has had to follow these changes.
				const uint32_t roll = randomBelow(rng, 6);
				if (roll < 2 && v->tileObject)
				{
					v->position = randomPoint(snap);
					v->tileObject->setPosition(v->position);
				}
				else if (roll == 2 && v->tileObject)
					v->removeFromMap(*wld.state);
				else if (roll == 3 && !v->tileObject)
					wld.city->map->addObjectToMap(*wld.state, v);
			}
		}
	}
	// Guards against a run that passes because little was compared or because most searches came
	// back empty.
	EXPECT_GT(searches, 1000);
	EXPECT_GT(found, searches / 4);
}

TEST_F(VehicleWeapon, PointDefenceLooksForHostileShotsThatCanBeHit)
{
	auto shooter = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	auto alien = w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {10.5f, 2.5f, 5.5f});
	auto corp = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_CORP", {2.5f, 2.5f, 5.5f});
	auto voxels = std::make_shared<VoxelMap>(Vec3<int>{1, 1, 1});
	auto addShot = [&](const sp<Vehicle> &firer, Vec3<float> at, bool hittable) {
		auto shot = std::make_shared<Projectile>();
		shot->firerVehicle = w.ref(firer);
		shot->position = at;
		shot->spritePositions.push_back(at);
		// Without a voxel map there is nothing to hit, so such a shot is no target for point
		// defence.
		if (hittable)
			shot->voxelMapLof = voxels;
		w.city->map->addObjectToMap(shot);
		w.city->projectiles.insert(shot);
		return shot;
	};
	addShot(alien, {10.5f, 9.5f, 5.5f}, false);                // cannot be hit
	addShot(corp, {10.5f, 9.0f, 5.5f}, true);                  // not hostile
	addShot(shooter, {10.5f, 9.2f, 5.5f}, true);               // own
	auto far = addShot(alien, {10.5f, 6.5f, 5.5f}, true);
	auto near = addShot(alien, {10.5f, 8.5f, 5.5f}, true);
	// The first three shots lie 1 to 1.5 tiles away, nearer than near at 2 and far at 4, so each
	// must be passed over for its own reason: no voxels, a firer that is not hostile, and the
	// shooter's own.
	EXPECT_EQ(shooter->findEnemyProjectile(*w.state, shooter->tileObject, {8, 8}), near->tileObject);
	// Taken off the map, the shot stays in the city's set without a tile object, and the search
	// has to skip it.
	near->tileObject->removeFromMap();
	near->tileObject.reset();
	EXPECT_EQ(shooter->findEnemyProjectile(*w.state, shooter->tileObject, {8, 8}), far->tileObject);

	// Only point-defence weapons fire at shots.
	w.addWeaponType("VEQUIPMENTTYPE_GUN");
	w.fit(shooter, "VEQUIPMENTTYPE_GUN");
	EXPECT_FALSE(shooter->fireAtProjectile(*w.state, far->tileObject));
	w.addWeaponType("VEQUIPMENTTYPE_PD")->point_defence = true;
	w.fit(shooter, "VEQUIPMENTTYPE_PD");
	const size_t before = w.city->projectiles.size();
	EXPECT_TRUE(shooter->fireAtProjectile(*w.state, far->tileObject));
	EXPECT_EQ(w.city->projectiles.size(), before + 1);
	// The set still holds the shot taken off above, hence the check for a null tile object.
	for (const auto &shot : w.city->projectiles)
		if (shot->tileObject)
			shot->tileObject->removeFromMap();
}

TEST_F(VehicleWeapon, AttackingABuildingFiresAtItsNearestPartInRange)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN")->range = 200;
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {10.5f, 10.5f, 5.5f});
	w.fit(v, "VEQUIPMENTTYPE_GUN");
	auto b = w.addBuilding("BUILDING_T", "ORG_PLAYER", {12, 10, 15, 13});
	// False is the answer without an attack order. With one, the calls below give true even when
	// nothing is fired, so the result does not tell whether a shot went out.
	EXPECT_FALSE(v->attackBuilding(*w.state));
	VehicleMission attack;
	attack.type = VehicleMission::MissionType::AttackBuilding;
	attack.targetBuilding = w.buildingRef("BUILDING_T");
	v->missions.push_back(attack);
	// No parts: true, nothing fired.
	EXPECT_TRUE(v->attackBuilding(*w.state));
	EXPECT_TRUE(w.city->projectiles.empty());
	// The nearer part is listed second, so simply taking the first entry would fail. Tile {12, 10,
	// 4} is aimed at through its centre, {12.5, 10.5, 4.5}.
	b->buildingParts = {{14, 12, 2}, {12, 10, 4}};
	EXPECT_TRUE(v->attackBuilding(*w.state));
	ASSERT_EQ(w.city->projectiles.size(), 1u);
	EXPECT_EQ((*w.city->projectiles.begin())->targetPosition, (Vec3<float>{12.5f, 10.5f, 4.5f}));
	EXPECT_TRUE((*w.city->projectiles.begin())->manualFire);
	// Out of range: true, nothing more fired.
	v->equipment.front()->weaponState = VEquipment::WeaponState::Ready;
	// With the gun ready again, distance is the one reason left not to fire: the nearest part is
	// now 11 tiles east and 9 south, about 14 tiles or 455 units, against a range of 200.
	v->position = {1.5f, 1.5f, 5.5f};
	v->tileObject->setPosition(v->position);
	EXPECT_TRUE(v->attackBuilding(*w.state));
	EXPECT_EQ(w.city->projectiles.size(), 1u);
	for (const auto &shot : w.city->projectiles)
		if (shot->tileObject)
			shot->tileObject->removeFromMap();
}

TEST_F(VehicleWeapon, TheTicksWeaponStepFiresAtWhatTheOrdersAndSurroundingsOffer)
{
	w.addWeaponType("VEQUIPMENTTYPE_GUN")->fire_delay = 10;
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	auto gun = w.fit(v, "VEQUIPMENTTYPE_GUN");
	auto enemy = w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {10.5f, 6.5f, 5.5f});
	auto shots = [&] { return w.city->projectiles.size(); };

	v->updateWeapons(*w.state, 1, false);
	ASSERT_EQ(shots(), 1u);
	EXPECT_EQ((*w.city->projectiles.begin())->trackedVehicle.id, "VEHICLE_2");
	// Reloading for 10 ticks: nothing until then.
	v->updateWeapons(*w.state, 5, false);
	EXPECT_EQ(shots(), 1u);
	// The second 5 ticks complete the delay of 10 and the gun fires in this same call, so the
	// weapon's timer has to run before a target is fired at.
	v->updateWeapons(*w.state, 5, false);
	EXPECT_EQ(shots(), 2u);

	// Evasive craft, and craft taking off, hold fire.
	gun->reloadTime = 0;
	gun->weaponState = VEquipment::WeaponState::Ready;
	// The gun is ready and the enemy still there, so the two calls below stay silent because of
	// the attack mode and then the take-off.
	v->attackMode = Vehicle::AttackMode::Evasive;
	v->updateWeapons(*w.state, 1, false);
	v->attackMode = Vehicle::AttackMode::Standard;
	VehicleMission takeOff;
	takeOff.type = VehicleMission::MissionType::TakeOff;
	v->missions.push_back(takeOff);
	v->updateWeapons(*w.state, 1, false);
	EXPECT_EQ(shots(), 2u);
	v->missions.clear();

	// A manual order fires a manual shot at the point.
	v->setManualFirePosition({3.5f, 3.5f, 3.5f});
	// The alien is still in range, yet the call adds a single shot, and it is the manual one: the
	// order goes before the search for a target.
	v->updateWeapons(*w.state, 1, false);
	ASSERT_EQ(shots(), 3u);
	size_t manual = 0;
	for (const auto &shot : w.city->projectiles)
		manual += shot->manualFire ? 1 : 0;
	EXPECT_EQ(manual, 1u);
	for (const auto &shot : w.city->projectiles)
		if (shot->tileObject)
			shot->tileObject->removeFromMap();
	(void)enemy;
}

TEST_F(VehicleWeapon, AnIdleVehicleTurnsTowardsATargetOutsideItsArcs)
{
	auto gun = w.addWeaponType("VEQUIPMENTTYPE_GUN");
	gun->firing_arc_1 = 2;
	gun->firing_arc_2 = 2;
	w.type("VEHICLETYPE_CRAFT")->top_speed = 36.0f;
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {10.5f, 10.5f, 5.5f});
	w.fit(v, "VEQUIPMENTTYPE_GUN");
	w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {10.5f, 16.5f, 5.5f}); // due south
	// With true as the last argument the vehicle counts as idle and may turn. The target lies due
	// south, outside the 45 degrees of the arcs, so no shot is fired and a half turn is started
	// instead.
	v->updateWeapons(*w.state, 1, true);
	EXPECT_TRUE(w.city->projectiles.empty());
	const float pi = 3.14159265f;
	EXPECT_NEAR(v->goalFacing, pi, 1e-4f);
	const float turnRate = 36.0f * 0.0018180514f;
	EXPECT_NEAR(v->angularVelocity, turnRate, 1e-6f);
	// The turn rate grows with top speed: 36 gives about 0.0654 radians a tick, so half a circle
	// takes about 48 ticks, rounded down to whole ones.
	EXPECT_EQ(v->ticksToTurn, static_cast<unsigned int>(std::floor(pi / turnRate)));
}

} // namespace
} // namespace Vantorel
