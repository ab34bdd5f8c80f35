// Vehicle damage and destruction: the side a shot strikes, shield and armour, the crash
// threshold, death and what it clears, and the score and relations of a craft shot down.
#include "framework/configfile.h"
#include "game/state/city/city_hooks.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle_combat.h"
#include "game/state/tilemap/tileobject_projectile.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "vehicle_combat_world.h"
#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::CombatWorld;
using AD = VehicleType::ArmourDirection;

using VehicleDamage = TestSupport::CombatTest;

// Damage goes to the shield first, and what is left over loses the armour before it reaches
// health. A shield brought to 0 also costs the vehicle its shield generator.
TEST_F(VehicleDamage, TheShieldSoaksDamageFirst)
{
	struct Case
	{
		const char *name;
		int damage;
		float armour;
		int shieldLeft, healthLeft;
		// True while the shield item is still fitted. It is expected to go as soon as the shield
		// reaches 0, even when no health was lost.
		bool generatorsLeft;
	};
	// In the third case 50 - 40 leaves 10; armour 4.7 takes 4 whole points off it, so 6 health is
	// lost and 94 remains. In the last case the 4 left over are stopped entirely by armour 4, yet
	// the generator is still lost.
	const Case cases[] = {
	    {"30 against shield 40", 30, 0.0f, 10, 100, true},
	    {"40 against shield 40", 40, 0.0f, 0, 100, false},
	    {"50 against shield 40, armour 4.7", 50, 4.7f, 0, 94, false},
	    {"44 against shield 40, armour 4", 44, 4.0f, 0, 100, false},
	};
	for (const auto &c : cases)
	{
		// A new world per case, so that a drained shield or a removed generator does not carry
		// over into the next case.
		CombatWorld world;
		world.addEquipmentType("VEQUIPMENTTYPE_SHIELD", EquipmentSlotType::VehicleGeneral)->shielding = 40;
		world.addEquipmentType("VEQUIPMENTTYPE_CARGO", EquipmentSlotType::VehicleGeneral);
		auto v = world.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
		world.fit(v, "VEQUIPMENTTYPE_SHIELD");
		world.fit(v, "VEQUIPMENTTYPE_CARGO");
		v->shield = 40;
		// This overload takes no attacker and no sound flag. The result is true when the hit
		// destroys the vehicle, so false here means it survived.
		EXPECT_FALSE(v->applyDamage(*world.state, c.damage, c.armour)) << c.name;
		EXPECT_EQ(v->shield, c.shieldLeft) << c.name;
		EXPECT_EQ(v->health, c.healthLeft) << c.name;
		EXPECT_EQ(v->equipment.size(), c.generatorsLeft ? 2u : 1u) << c.name;
		// The cargo was fitted last and gives no shielding, so finding it at the back shows that
		// the removal picked out the shield item and not just any equipment.
		EXPECT_EQ(v->equipment.back()->type.id, "VEQUIPMENTTYPE_CARGO") << c.name;
	}
}

// With the option on, the vehicle plays the shield sound itself and sets the flag, which tells the
// caller that the hit needs no further sound.
TEST_F(VehicleDamage, TheAlternateShieldSoundIsPlayedByTheVehicle)
{
	ASSERT_TRUE(config().set("Vantorel.NewFeature.AlternateVehicleShieldSound", true));
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
	// 40 against damage 10 keeps the shield up, so this is a pure shield hit with no damage to the
	// hull.
	v->shield = 40;
	bool soundHandled = false;
	EXPECT_FALSE(v->applyDamage(*w.state, 10, 0.0f, soundHandled, {}));
	EXPECT_TRUE(soundHandled);
	EXPECT_EQ(w.timesPlayed(w.state->city_common_sample_list->shieldHit), 1u);
}

// The velocity is the way the shot travels, not where it came from. Facing north, a shot moving
// along +y flies against the vehicle's heading and so strikes the front.
TEST_F(VehicleDamage, TheSideHitFollowsTheShotsDirection)
{
	struct Case
	{
		const char *name;
		VehicleType::Direction facing;
		Vec3<float> velocity;
		AD side;
	};
	// In {1, 0, -1} the sideways and downward parts are equal, and the vertical one decides: Top.
	// Turning the vehicle east turns the sides with it, so {0, 1, 0} is Front when facing north
	// but Left when facing east. A zero velocity falls back to Front.
	const Case cases[] = {
	    {"straight ahead (facing north)", VehicleType::Direction::N, {0, 1, 0}, AD::Front},
	    {"from behind", VehicleType::Direction::N, {0, -3, 0}, AD::Rear},
	    {"downward from the side", VehicleType::Direction::N, {1, 0, -1}, AD::Top},
	    {"upward", VehicleType::Direction::N, {0, 0, 2}, AD::Bottom},
	    {"from the west, facing north", VehicleType::Direction::N, {1, 0, 0}, AD::Left},
	    {"from the east, facing north", VehicleType::Direction::N, {-1, 0, 0}, AD::Right},
	    {"straight ahead (facing east)", VehicleType::Direction::E, {-1, 0, 0}, AD::Front},
	    {"from the north, facing east", VehicleType::Direction::E, {0, 1, 0}, AD::Left},
	    {"a shot without a direction", VehicleType::Direction::N, {0, 0, 0}, AD::Front},
	};
	for (const auto &c : cases)
		EXPECT_EQ(hitSide(c.facing, c.velocity), c.side) << c.name;
}

// The damage is rolled anew for each hit, so the test gathers the health losses of many hits and
// checks the bounds of the set and that no value between them is absent.
TEST_F(VehicleDamage, AHitDealsHalfToOneAndAHalfTimesTheShotsDamageAgainstThatSidesArmour)
{
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
	w.type("VEHICLETYPE_CRAFT")->armour = {{AD::Front, 2.0f}, {AD::Rear, 50.0f}};
	w.type("VEHICLETYPE_CRAFT")->crash_health = 0;
	auto shot = std::make_shared<Projectile>();
	shot->damage = 7;
	shot->stunTicks = 5;
	shot->velocity = {0, 1, 0}; // from the front: armour 2
	// The collision refers to the same shot object, so changing the shot's velocity further down
	// also changes the side this collision strikes.
	CityCollision collision{v->tileObject, v->position, shot};
	// An ordered set: its first element is the smallest loss and its last the largest.
	std::set<int> losses;
	for (int i = 0; i < 400; i++)
	{
		// Health is restored before each hit so that a loss is that of one roll. The stun ticks
		// are left to add up, which gives 400 × 5 = 2000 at the end.
		v->health = 100;
		bool sound = false;
		EXPECT_FALSE(v->handleCollision(*w.state, collision, sound));
		losses.insert(100 - v->health);
	}
	// 3 to 10 before armour, 1 to 8 after it.
	EXPECT_EQ(*losses.begin(), 1);
	EXPECT_EQ(*losses.rbegin(), 8);
	// 1 to 8 without a gap is eight different losses. With 400 rolls, leaving one out by chance is
	// practically impossible if the rolls are spread evenly.
	EXPECT_EQ(losses.size(), 8u);
	EXPECT_EQ(v->stunTicksRemaining, 400 * 5);

	// From behind the armour of 50 stops it.
	shot->velocity = {0, -1, 0};
	// The largest roll is 10, far below the rear armour of 50, so one hit is enough to show that
	// nothing gets through, whatever is rolled.
	v->health = 100;
	bool sound = false;
	EXPECT_FALSE(v->handleCollision(*w.state, collision, sound));
	EXPECT_EQ(v->health, 100);

	// Off the map: logged, ignored.
	v->removeFromMap(*w.state);
	LogCapture log;
	EXPECT_FALSE(v->handleCollision(*w.state, collision, sound));
	EXPECT_TRUE(log.contains(LogLevel::Error, "It's possible multiple projectiles hit the same tile in the same tick (?)"));
}

// The threshold triggers on the hit that takes health from above crash_health to it or below. A
// UFO then counts as crashed, while an ordinary flying craft starts falling.
TEST_F(VehicleDamage, TheCrashThresholdIsCrossedOnce)
{
	for (const char *typeId : {"VEHICLETYPE_CRAFT", "VEHICLETYPE_UFO"})
	{
		CombatWorld world;
		auto v = world.addVehicle("VEHICLE_1", typeId, "ORG_CORP", {5.5f, 5.5f, 5.5f});
		const bool ufo = std::string(typeId) == "VEHICLETYPE_UFO";
		v->health = 60;
		EXPECT_FALSE(v->applyDamage(*world.state, 10, 0.0f)); // 60 to 50: at the threshold
		EXPECT_EQ(ufo ? v->crashed : v->falling, true) << typeId;
		// Recovered (for the test); a further hit below the threshold does not trigger it again.
		v->crashed = false;
		// Both flags and the missions are reset by hand while health stays at 50. The next hit
		// therefore starts at the threshold, not above it, and must leave the flags alone.
		v->falling = false;
		v->missions.clear();
		EXPECT_FALSE(v->applyDamage(*world.state, 10, 0.0f)); // 50 to 40
		EXPECT_FALSE(v->crashed) << typeId;
		EXPECT_FALSE(v->falling) << typeId;
		EXPECT_EQ(v->health, 40) << typeId;
	}
}

// The score is given when a craft is brought down, not when it is finally destroyed. Both ways
// down are covered: a UFO that crashes and a craft that falls.
TEST_F(VehicleDamage, GoingDownCountsAsShotDown)
{
	auto ufo = w.addVehicle("VEHICLE_1", "VEHICLETYPE_UFO", "ORG_ALIEN", {5.5f, 5.5f, 5.5f});
	auto mine = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {9.5f, 5.5f, 5.5f});
	bool sound = false;
	// 100 - 60 = 40 is below the threshold of 50 but above 0, so the UFO crashes without being
	// destroyed.
	EXPECT_FALSE(ufo->applyDamage(*w.state, 60, 0.0f, sound, w.ref(mine)));
	EXPECT_TRUE(ufo->crashed);
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 40);
	// Destroyed on the ground later: not counted twice.
	ufo->die(*w.state, false, w.ref(mine));
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 40);
	// A craft shot into falling and finished off in the air is counted once, relation and all.
	w.setRelation("ORG_PLAYER", "ORG_ENEMY", 0.0f);
	auto craft = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {12.5f, 5.5f, 5.5f});
	auto enemy = w.addVehicle("VEHICLE_4", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {14.5f, 5.5f, 5.5f});
	craft->health = 100;
	w.type("VEHICLETYPE_CRAFT")->crash_health = 50;
	// 100 - 55 = 45 crosses the threshold, which settles score and relation at this point, while
	// the craft itself survives.
	EXPECT_FALSE(craft->applyDamage(*w.state, 55, 0.0f, sound, w.ref(enemy)));
	ASSERT_TRUE(craft->falling);
	// Score and relation are noted after the fall and compared after the kill, so the check does
	// not depend on how large the first change was.
	const int lost = w.state->totalScore.craftShotDownOrdaxis;
	const float relation = w.state->organisations.at("ORG_PLAYER")->current_relations[w.org("ORG_ENEMY")];
	EXPECT_NE(lost, 0);
	EXPECT_TRUE(craft->applyDamage(*w.state, 100, 0.0f, sound, w.ref(enemy)));
	EXPECT_EQ(w.state->totalScore.craftShotDownOrdaxis, lost);
	EXPECT_FLOAT_EQ(w.state->organisations.at("ORG_PLAYER")->current_relations[w.org("ORG_ENEMY")], relation);
}

// The smallest roll, half of 800000000, is still far more than 100 health, so the vehicle must end
// at 0 or less. A value that wrapped to negative would raise health instead.
TEST_F(VehicleDamage, ADamageBeyondTheIntRangeOrArmourThatIsNoNumberDoesNotWrap)
{
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
	// Not-a-number compares false with everything, and converting it to an int is undefined in
	// C++, so armour like this has to be dealt with before it enters the integer arithmetic.
	w.type("VEHICLETYPE_CRAFT")->armour = {{AD::Front, std::nanf("")}};
	auto shot = std::make_shared<Projectile>();
	shot->damage = 800000000;
	shot->velocity = {0, 1, 0};
	CityCollision collision{v->tileObject, v->position, shot};
	bool sound = false;
	EXPECT_NO_THROW(v->handleCollision(*w.state, collision, sound));
	EXPECT_LE(v->health, 0);
}

// Two vehicles carry each other. Following the links from one to the next would never finish, so
// both validation and death have to break the ring.
TEST_F(VehicleDamage, ARingOfCarriedVehiclesEndsWhenOneDiesAndIsCutOnLoad)
{
	auto a = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
	auto b = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 4.5f});
	a->carriedVehicle = w.ref(b);
	b->carriedByVehicle = w.ref(a);
	b->carriedVehicle = w.ref(a);
	a->carriedByVehicle = w.ref(b);
	{
		LogCapture log;
		EXPECT_FALSE(w.state->validate());
		EXPECT_TRUE(log.contains(LogLevel::Error, "which carries it in turn: the link is cut"));
	}
	// Either link may be the one that is cut, but exactly one: the sum of the two truth values
	// must be 1.
	EXPECT_EQ(a->carriedVehicle.id.empty() + b->carriedVehicle.id.empty(), 1);
	// A ring left in place (or one carrying itself) still ends when a member dies.
	a->carriedVehicle = w.ref(b);
	b->carriedVehicle = w.ref(a);
	// A silent death without an attacker. Releasing the load leads back to the dying vehicle, and
	// the call must still return with both links empty.
	a->die(*w.state, true, {});
	EXPECT_TRUE(a->carriedVehicle.id.empty());
	EXPECT_TRUE(b->carriedVehicle.id.empty());
	auto self = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_CORP", {7.5f, 5.5f, 5.5f});
	// The shortest ring: the vehicle is its own carrier and its own load, so both ends of the link
	// sit in one object.
	self->carriedVehicle = w.ref(self);
	self->carriedByVehicle = w.ref(self);
	LogCapture log;
	self->die(*w.state, true, {});
	EXPECT_TRUE(self->carriedVehicle.id.empty());
	EXPECT_TRUE(self->carriedByVehicle.id.empty());
}

// The received multiplier applies to hits on the player's vehicles, the inflicted one to hits by
// them on others.
TEST_F(VehicleDamage, CheatMultipliersScaleDamageToAndFromThePlayer)
{
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageReceivedMultiplier", 0.5f));
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageInflictedMultiplier", 3.0f));
	auto mine = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	auto theirs = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {8.5f, 5.5f, 5.5f});
	w.type("VEHICLETYPE_CRAFT")->crash_health = 0;
	bool sound = false;
	mine->applyDamage(*w.state, 21, 0.0f, sound, w.ref(theirs));
	EXPECT_EQ(mine->health, 90); // 21 × 0.5 = 10.5, truncated
	theirs->applyDamage(*w.state, 7, 0.0f, sound, w.ref(mine));
	// 7 × 3 = 21, and 100 - 21 = 79.
	EXPECT_EQ(theirs->health, 79);
	// A negative multiplier counts as 0: no healing through damage.
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageReceivedMultiplier", -2.0f));
	LogCapture log;
	// No attacker is given, yet the received multiplier still applies, as it depends on whose
	// vehicle is hit. Unclamped, 20 × -2 = -40 would raise health from 90 to 130. The warning is
	// logged while the damage is worked out, so the capture must already be running.
	mine->applyDamage(*w.state, 20, 0.0f);
	EXPECT_EQ(mine->health, 90);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Vantorel.Cheat.DamageReceivedMultiplier"));
}

// First the victim is tied into a mission, a missile and a building, then one hit destroys it and
// each of these ties is checked.
TEST_F(VehicleDamage, DeathClearsEveryReferenceAndReportsTheLoss)
{
	auto victim = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	auto killer = w.addVehicle("VEHICLE_2", "VEHICLETYPE_UFO", "ORG_ALIEN", {9.5f, 5.5f, 5.5f});
	auto hunter = w.addVehicle("VEHICLE_3", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {1.5f, 5.5f, 5.5f});
	VehicleMission follow;
	follow.type = VehicleMission::MissionType::FollowVehicle;
	follow.targetVehicle = w.ref(victim);
	// The victim stands both as the single target and in the list, next to a vehicle that lives
	// on, to show that the list loses just the dead one.
	follow.targets = {w.ref(victim), w.ref(killer)};
	hunter->missions.push_back(follow);
	auto missile = std::make_shared<Projectile>();
	missile->trackedVehicle = w.ref(victim);
	missile->turnRate = 12;
	missile->trackedObject = victim->tileObject;
	// The missile has to be among the city's projectiles for the death to reach it.
	w.city->projectiles.insert(missile);
	auto building = w.addBuilding("BUILDING_1", "ORG_PLAYER");
	building->currentVehicles.insert(w.ref(victim));
	victim->currentBuilding = w.buildingRef("BUILDING_1");

	bool sound = false;
	EXPECT_TRUE(victim->applyDamage(*w.state, 150, 0.0f, sound, w.ref(killer)));
	EXPECT_TRUE(sound);
	// 100 - 150 would be -50; health stops at 0.
	EXPECT_EQ(victim->health, 0);
	EXPECT_FALSE(victim->tileObject);
	EXPECT_TRUE(building->currentVehicles.empty());
	EXPECT_TRUE(w.state->vehiclesDeathNote.count("VEHICLE_1"));
	// A guided missile towards it flies straight on.
	EXPECT_EQ(missile->turnRate, 0);
	EXPECT_TRUE(missile->trackedVehicle.id.empty());
	EXPECT_TRUE(missile->trackedObject.expired());
	// Other vehicles' missions forget it.
	EXPECT_TRUE(hunter->missions.front().targetVehicle.id.empty());
	ASSERT_EQ(hunter->missions.front().targets.size(), 1u);
	EXPECT_EQ(hunter->missions.front().targets.front().id, "VEHICLE_2");
	// Explosion, sound and the event of the current city.
	ASSERT_EQ(w.city->doodads.size(), 1u);
	EXPECT_EQ(w.city->doodads.front()->type.id, "DOODAD_3_EXPLOSION");
	EXPECT_EQ(w.timesPlayed(w.state->city_common_sample_list->vehicleExplosion), 1u);
	// Exactly one event, although the same hit also passes the crash threshold on its way to 0.
	// The score below is likewise lowered once, by 40 and not 80.
	EXPECT_EQ(w.eventTypes(), std::vector<GameEventType>{GameEventType::VehicleDestroyed});
	// A player's craft lost lowers both counters by its type's score.
	EXPECT_EQ(w.state->totalScore.craftShotDownOrdaxis, -40);
	EXPECT_EQ(w.state->weekScore.craftShotDownOrdaxis, -40);
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 0);

	// Dying again changes nothing.
	victim->die(*w.state, false, w.ref(killer));
	EXPECT_EQ(w.state->totalScore.craftShotDownOrdaxis, -40);
	EXPECT_EQ(w.events.size(), 1u);
}

// The second argument of die makes it silent: no event, sound or explosion, though the death is
// still noted.
TEST_F(VehicleDamage, ASilentDeathOrOneElsewhereRaisesNothing)
{
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f});
	v->die(*w.state, true, {});
	EXPECT_TRUE(w.events.empty());
	EXPECT_TRUE(w.samples.empty());
	EXPECT_TRUE(w.city->doodads.empty());
	EXPECT_TRUE(w.state->vehiclesDeathNote.count("VEHICLE_1"));

	// Without a tile object: a warning, and the rest of the clean-up.
	auto parked = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {5.5f, 5.5f, 5.5f}, false);
	LogCapture log;
	// This vehicle was never put on the map. Its death is not silent, and the missing tile object
	// must not stop it from being noted.
	parked->die(*w.state, false, {});
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Tileobject is nullpointer"));
	EXPECT_TRUE(w.state->vehiclesDeathNote.count("VEHICLE_2"));
}

TEST_F(VehicleDamage, ShootingDownAUfoScoresForThePlayer)
{
	auto ufo = w.addVehicle("VEHICLE_1", "VEHICLETYPE_UFO", "ORG_ALIEN", {5.5f, 5.5f, 5.5f});
	auto mine = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_PLAYER", {9.5f, 5.5f, 5.5f});
	ufo->die(*w.state, false, w.ref(mine));
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 40);
	EXPECT_EQ(w.state->weekScore.craftShotDownUFO, 40);
	EXPECT_EQ(w.state->totalScore.craftShotDownOrdaxis, 0);
	// A crashed craft that then dies has been counted when it went down.
	auto crashed = w.addVehicle("VEHICLE_3", "VEHICLETYPE_UFO", "ORG_ALIEN", {12.5f, 5.5f, 5.5f});
	// The flag is set by hand, so nothing was scored for this UFO. A total that stays at 40 shows
	// that die goes by the flag when it decides whether to score.
	crashed->crashed = true;
	crashed->die(*w.state, false, w.ref(mine));
	EXPECT_EQ(w.state->totalScore.craftShotDownUFO, 40);
}

// The drop depends on the relation before the loss: 5 from -60, but 30 from 0. processShotDown is
// called directly, so no damage or death is involved.
TEST_F(VehicleDamage, TheLosersRelationTowardsTheAttackerFallsByFiveOrThirty)
{
	struct Case
	{
		const char *name;
		float before, after;
	};
	const Case cases[] = {{"already hostile", -60.0f, -65.0f}, {"neutral", 0.0f, -30.0f}};
	for (const auto &c : cases)
	{
		CombatWorld world;
		world.setRelation("ORG_CORP", "ORG_ENEMY", c.before);
		auto lost = world.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
		auto attacker = world.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_ENEMY", {9.5f, 5.5f, 5.5f});
		lost->processShotDown(*world.state, world.ref(attacker));
		EXPECT_FLOAT_EQ(world.state->organisations.at("ORG_CORP")->current_relations[world.org("ORG_ENEMY")],
		                c.after)
		    << c.name;
	}
}

// A crashed vehicle hanging under a carrier is in the air. When the carrier dies, it changes from
// crashed to falling, and the link is cleared on both sides.
TEST_F(VehicleDamage, ACarrierLetsGoOfItsLoadWhenItDies)
{
	auto carrier = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
	auto carried = w.addVehicle("VEHICLE_2", "VEHICLETYPE_CRAFT", "ORG_ALIEN", {5.5f, 5.5f, 4.5f});
	carried->crashed = true;
	carrier->carriedVehicle = w.ref(carried);
	carried->carriedByVehicle = w.ref(carrier);
	carrier->die(*w.state, true, {});
	EXPECT_FALSE(carried->crashed);
	EXPECT_TRUE(carried->falling);
	EXPECT_TRUE(carried->carriedByVehicle.id.empty());
	EXPECT_TRUE(carrier->carriedVehicle.id.empty());
}

// The hook's flag has the opposite sense of the vehicle's: it starts as true, meaning the caller
// should play a hit sound, and becomes false once the vehicle has handled the sound.
TEST_F(VehicleDamage, TheCityHookDeliversHitsToTheVehicle)
{
	auto v = w.addVehicle("VEHICLE_1", "VEHICLETYPE_CRAFT", "ORG_CORP", {5.5f, 5.5f, 5.5f});
	auto shot = std::make_shared<Projectile>();
	// Even the lowest roll, 200, is twice the vehicle's health of 100, so the result does not
	// depend on chance.
	shot->damage = 400;
	CityCollision collision{v->tileObject, v->position, shot};
	bool playSound = true;
	EXPECT_TRUE(defaultCityHooks().vehicleCollision(*w.state, *v, collision, playSound));
	EXPECT_FALSE(playSound);
	EXPECT_TRUE(w.state->vehiclesDeathNote.count("VEHICLE_1"));
}

} // namespace
} // namespace Vantorel
