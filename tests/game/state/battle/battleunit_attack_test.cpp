// Aiming, firing and attacking with held weapons, and what a battle shot does where it lands,
// on the battle unit test world with a fixed seed.
#include "game/state/battle/ai/unitai.h"
#include "game/state/battle/battle_projectilehit.h"
#include "game/state/battle/battleitem_fire.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/projectile.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentlayout.h"
#include "framework/configfile.h"
#include "framework/voxel.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;
using TestSupport::LiveUnitObject;

// A unit's object that shots can hit: one solid tile-sized block over its position, owned by the
// unit's side.
class SolidUnitObject : public LiveUnitObject
{
  public:
	SolidUnitObject(TileMap &map, const sp<BattleUnit> &unit) : LiveUnitObject(map, unit)
	{
		// The bounds and the voxels below describe the same tile-sized block: 24 × 24 × 20 voxels
		// fill 1 × 1 × 1 tiles.
		setBounds({1.0f, 1.0f, 1.0f});
		voxels = std::make_shared<VoxelMap>(Vec3<int>{24, 24, 20});
		for (int z = 0; z < 20; z++)
		{
			auto slice = std::make_shared<VoxelSlice>(Vec2<int>{24, 24});
			for (int y = 0; y < 24; y++)
				for (int x = 0; x < 24; x++)
					slice->setBit({x, y}, true);
			voxels->setSlice(z, slice);
		}
	}
	sp<VoxelMap> getVoxelMap(Vec3<int> index, bool) const override
	{
		// The block is one tile large, so just index {0, 0, 0} has voxels; other indices give
		// null.
		return index == Vec3<int>{0, 0, 0} ? voxels : nullptr;
	}
	bool hasVoxelMap(bool) const override { return true; }
	Vec3<float> getVoxelOffset() const override { return {0.5f, 0.5f, 0.0f}; }
	UString getOwnerOrganisationId() const override
	{
		// The unit is held weakly and may be gone, and it may have no owner; both cases give an
		// empty id.
		auto u = unit.lock();
		return u && u->owner ? u->owner.id : UString();
	}
	sp<VoxelMap> voxels;
};

// The same block telling the cast no side, as the game's own unit objects do: only the shot's
// firer rule keeps a unit's shot off the unit.
class SidelessSolidUnitObject : public SolidUnitObject
{
  public:
	using SolidUnitObject::SolidUnitObject;
	UString getOwnerOrganisationId() const override { return {}; }
};

// Two hostile units stand four tiles apart in row 2, each with a solid block for a body. Tests arm
// them with giveWeapon(), fire directly or through an attack order, and then move the shots with
// flyShots().
class BattleUnitAttackTest : public ::testing::Test
{
  protected:
	BattleUnitAttackTest()
	{
		w.state.rng.seed(4242);
		w.setHostile(true);
		auto body = w.state.agent_body_types["AGENTBODYTYPE_HUMAN"];
		// Standing still and walking are the movements in which this body may hold a weapon up.
		// One test empties the set to get a body that cannot aim.
		body->allowed_fire_movement_states = {MovementState::None, MovementState::Normal};
		// Flying is added for the accuracy case that needs it.
		body->allowed_body_states.insert(BodyState::Flying);
		w.state.damage_modifiers["DAMAGEMODIFIER_FLESH"] = std::make_shared<DamageModifier>();
		// Both damage types below carry an entry for this same modifier, which is how their damage
		// finds the units.
		w.state.agent_types["AGENTTYPE_HUMAN"]->damage_modifier = flesh;
		auto plain = std::make_shared<DamageType>();
		plain->modifiers[flesh] = 100;
		w.state.damage_types["DAMAGETYPE_PLAIN"] = plain;
		auto blast = std::make_shared<DamageType>();
		blast->explosive = true;
		blast->modifiers[flesh] = 100;
		w.state.damage_types["DAMAGETYPE_BLAST"] = blast;
		// The units come last, after the body and agent types they are built from have been set
		// up.
		shooter = addUnit({2, 2, 0}, w.us);
		target = addUnit({6, 2, 0}, w.them);
	}

	sp<BattleUnit> addUnit(Vec3<int> at, StateRef<Organisation> owner)
	{
		auto unit = w.addUnit(at, owner);
		auto solid = std::make_shared<SolidUnitObject>(*w.map, unit);
		// The order matters: the old object leaves the map before the pointer to it is
		// overwritten, and setPosition() then places the new one. Otherwise the old object would
		// stay on the map, or the new one would not be on it.
		unit->tileObject->removeFromMap();
		unit->tileObject = solid;
		unit->setPosition(w.state, w.tile(at).getRestingPosition(), false);
		// With skill 100 the skill term of the accuracy is 0, and with a weapon of accuracy 100 as
		// well nothing is left to scatter a shot.
		unit->agent->modified_stats.accuracy = unit->agent->current_stats.accuracy = 100;
		return unit;
	}

	// A weapon type firing its own rounds (no clips) with the given rules.
	StateRef<AEquipmentType> weaponType(int accuracy, int burst, int damage = 20)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->type = AEquipmentType::Type::Weapon;
		type->name = "Test gun";
		type->accuracy = accuracy;
		type->burst = burst;
		type->speed = 20;
		type->damage = damage;
		type->ttl = 2000.0f;
		// Twenty tiles in the 24 units per tile that ranges use, so 480; enough for the fixture's
		// distances.
		type->range = 24 * 20;
		type->fire_delay = 16;
		type->damage_type = {&w.state, UString("DAMAGETYPE_PLAIN")};
		// The number comes from the size of the table before the insertion. As the table grows
		// with each weapon type, two calls in one test get different ids.
		const UString id = format("AEQUIPMENTTYPE_GUN_{0}", w.state.agent_equipment.size() + 1);
		w.state.agent_equipment[id] = type;
		return {&w.state, id};
	}

	// Returns the item so that a test can change it. The rounds are set by hand, and the weapon is
	// not made ready: a test that fires directly has to set readyToFire first.
	sp<AEquipment> giveWeapon(BattleUnit &unit, StateRef<AEquipmentType> type, int ammo,
	                          EquipmentSlotType slot = EquipmentSlotType::RightHand)
	{
		auto item = w.giveItem(unit, type, slot);
		item->ammo = ammo;
		return item;
	}

	// Ticks the shots until none is left (at most `ticks`).
	void flyShots(unsigned int ticks = 400)
	{
		// Only the projectiles are ticked, so the units neither move nor shoot back meanwhile. The
		// limit ends the loop should a shot fail to stop.
		for (unsigned int t = 0; t < ticks && !w.battle->projectiles.empty(); t++)
			w.battle->updateProjectiles(w.state, 1);
	}

	// Declared before `flesh`, whose initialiser takes the address of w.state: members are built
	// in the order of declaration.
	BattleUnitWorld w;
	StateRef<DamageModifier> flesh{&w.state, UString("DAMAGEMODIFIER_FLESH")};
	sp<BattleUnit> shooter, target;
};

TEST_F(BattleUnitAttackTest, AccuracyCombinesWeaponSkillStanceAndCondition)
{
	// Skill 60 and a payload of accuracy 80 (weapon term 0.1) in every case; the expected values
	// are 100 − 100·√(w² + s² + h² + f² + b²), truncated.
	struct Case
	{
		const char *name;
		BodyState body;
		MovementState movement;
		WeaponAimingMode mode;
		// Out of a full health of 50.
		int healthLeft;
		MoraleState morale;
		int expected;
	} cases[] = {
	    {"standing still, aimed: s = 0.4 × 0.5 × 0.8", BodyState::Standing, MovementState::None,
	     WeaponAimingMode::Aimed, 50, MoraleState::Normal, 81},
	    {"prone still, aimed: s = 0.4 × 0.5 × 0.8 × 0.6", BodyState::Prone, MovementState::None,
	     WeaponAimingMode::Aimed, 50, MoraleState::Normal, 86},
	    {"flying still, aimed: × 1.15", BodyState::Flying, MovementState::None, WeaponAimingMode::Aimed, 50,
	     MoraleState::Normal, 79},
	    {"running, snap: s = 0.4 × 1 × 1.25", BodyState::Standing, MovementState::Running, WeaponAimingMode::Snap,
	     50, MoraleState::Normal, 49},
	    {"kneeling, walking, auto: s = 0.4 × 2 × 0.95 × 0.8", BodyState::Kneeling, MovementState::Normal,
	     WeaponAimingMode::Auto, 50, MoraleState::Normal, 38},
	    {"health 40 of 50: h = 0.25", BodyState::Standing, MovementState::None, WeaponAimingMode::Aimed, 40,
	     MoraleState::Normal, 68},
	    {"berserk: b = 2, never below 0", BodyState::Standing, MovementState::None, WeaponAimingMode::Aimed, 50,
	     MoraleState::Berserk, 0},
	};
	// One weapon serves all the cases. Worked for the first: w = 0.1 and s = 0.16, √(0.01 +
	// 0.0256) ≈ 0.189, and 100 − 18.9 = 81.1 gives 81.
	auto gun = giveWeapon(*shooter, weaponType(80, 1), 10);
	for (const auto &c : cases)
	{
		// The fixture gave the unit skill 100, which would turn s into 0 in each case, so skill 60
		// (s = 0.4 before its factors) is put in its place.
		shooter->agent->modified_stats.accuracy = 60;
		shooter->agent->modified_stats.health = c.healthLeft;
		shooter->moraleState = c.morale;
		EXPECT_EQ(getAccuracy(*gun, c.body, c.movement, c.mode, false), c.expected) << c.name;
	}
	// The stance, movement and mode are the poorest combination on purpose; none of them changes
	// the result of a throw.
	EXPECT_EQ(getAccuracy(*gun, BodyState::Prone, MovementState::Running, WeaponAimingMode::Auto, true), 60)
	    << "a throw is the skill alone";
}

TEST_F(BattleUnitAttackTest, AccuracyCountsWoundsOfTheHoldingArmAndTheHandPenalty)
{
	auto gun = giveWeapon(*shooter, weaponType(80, 1), 10);
	shooter->agent->modified_stats.accuracy = 60;
	// The weapon is in the right hand, so the result stays the 81 of an unhurt unit standing
	// still.
	shooter->fatalWounds[BodyPart::LeftArm] = 1;
	EXPECT_EQ(getAccuracy(*gun, BodyState::Standing, MovementState::None, WeaponAimingMode::Aimed, false), 81)
	    << "a wound in the other arm does not count";
	shooter->fatalWounds[BodyPart::RightArm] = 1;
	// The term of 1.5 alone is more than the whole, 100 − 150, and the result is held at 0.
	EXPECT_EQ(getAccuracy(*gun, BodyState::Standing, MovementState::None, WeaponAimingMode::Aimed, false), 0)
	    << "f = 1.5 for the holding arm";
	// Cleared so that the wound term does not hide the hand penalty measured next.
	shooter->fatalWounds.clear();
	// A large weapon (5 cells) with something in the other hand: s × 1.4 = 0.224.
	gun->type->equipscreen_size = {1, 5};
	giveWeapon(*shooter, weaponType(80, 1), 10, EquipmentSlotType::LeftHand);
	// √(0.01 + 0.224²) = √0.0602 ≈ 0.245, so 100 − 24.5 = 75.5, truncated to 75. With the left
	// hand empty it would be 81.
	EXPECT_EQ(getAccuracy(*gun, BodyState::Standing, MovementState::None, WeaponAimingMode::Aimed, false), 75);
}

TEST_F(BattleUnitAttackTest, AccuracyOfANonWeaponNotThrownIsZeroAndLogged)
{
	auto item = giveWeapon(*shooter, weaponType(80, 1), 1);
	// Changes the type record itself. weaponType() made it for this test, so no other weapon is
	// affected.
	item->type->type = AEquipmentType::Type::Grenade;
	TestSupport::LogCapture log;
	// The mistake is answered with accuracy 0 and a log entry, so the caller gets a usable number.
	EXPECT_EQ(getAccuracy(*item, BodyState::Standing, MovementState::None, WeaponAimingMode::Aimed, false), 0);
	EXPECT_TRUE(log.containsText("getAccuracy (non-thrown) called on non-weapon"));
}

TEST_F(BattleUnitAttackTest, TheRangeIsMeasuredFromTheMuzzle)
{
	// A muzzle one level above the unit's feet (40 of 40 units) and a range of four tiles.
	w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->muzzleZPosition = {{BodyState::Standing, 40}};
	// Current and target body state are set alike and the animation is ended, so the muzzle height
	// is that of the standing body and not one between two stances.
	shooter->current_body_state = shooter->target_body_state = BodyState::Standing;
	shooter->body_animation_ticks_total = shooter->body_animation_ticks_remaining = 0;
	auto type = weaponType(100, 1);
	// Four tiles of 24 units: 96, exactly the distance to the first target below.
	type->range = 4 * 24;
	auto gun = giveWeapon(*shooter, type, 10);
	const Vec3<float> muzzle = getMuzzleLocation(*shooter);
	// Checks the raised muzzle first, as both range checks depend on it being one level up.
	ASSERT_FLOAT_EQ(muzzle.z, shooter->position.z + 1.0f);
	// Level with the muzzle, four tiles off: in range from the muzzle (96), not from the feet
	// (about 98).
	EXPECT_TRUE(gun->canFireAt(w.state, muzzle + Vec3<float>{4.0f, 0.0f, 0.0f}));
	// Level with the feet, four tiles off: in range from the feet, not from the muzzle.
	EXPECT_FALSE(gun->canFireAt(w.state, shooter->position + Vec3<float>{4.0f, 0.0f, 0.0f}));
}

TEST_F(BattleUnitAttackTest, ABurstFiresOnlyTheRoundsLeftAndSpendsThem)
{
	// The burst is 3 but 2 rounds are left, so the rounds set the number of shots.
	auto gun = giveWeapon(*shooter, weaponType(100, 3), 2);
	gun->readyToFire = true;
	fireWeapon(w.state, *gun, target->tileObject->getVoxelCentre(), {&w.state, target->id});
	EXPECT_EQ(w.battle->projectiles.size(), 2u);
	EXPECT_EQ(gun->ammo, 0);
	// Firing uses up the readiness, so the same call cannot be repeated without waiting.
	EXPECT_FALSE(gun->readyToFire);
	// Each shot starts 0.4375 tiles further along the line than the one before.
	float step = 0.4375f;
	for (const auto &shot : w.battle->projectiles)
	{
		EXPECT_EQ(shot->firerUnit.id, shooter->id);
		EXPECT_EQ(shot->damage, 20);
		EXPECT_GT(shot->velocity.x, 0.0f) << "towards the target in the east";
		// The first shot starts 0.4375 tiles from the muzzle and the second 0.875, so the shots of
		// a burst do not start on top of each other.
		EXPECT_NEAR(shot->position.x, getMuzzleLocation(*shooter).x + step, 0.01f);
		step += 0.4375f;
	}
}

TEST_F(BattleUnitAttackTest, MisusedWeaponsChangeNothing)
{
	auto gun = giveWeapon(*shooter, weaponType(100, 1), 5);
	TestSupport::LogCapture log;
	fireWeapon(w.state, *gun, {6.5f, 2.5f, 0.5f}, {});
	EXPECT_TRUE(log.containsText("fire() called on non-ready Weapon"));
	// Made ready so that the next call gets past that check and is stopped by the type.
	gun->readyToFire = true;
	gun->type->type = AEquipmentType::Type::Grenade;
	fireWeapon(w.state, *gun, {6.5f, 2.5f, 0.5f}, {});
	EXPECT_TRUE(log.containsText("fire() called on non-Weapon"));
	// Neither refused call has spent a round or left a shot.
	EXPECT_EQ(gun->ammo, 5);
	EXPECT_TRUE(w.battle->projectiles.empty());
}

TEST_F(BattleUnitAttackTest, AShotStartingOffTheMapMakesNoProjectileButSpendsTheRound)
{
	// At x = 9.8 the start of the shot, 0.4375 tiles further along the line, falls beyond the
	// map's edge.
	shooter->setPosition(w.state, {9.8f, 2.5f, 0.0f}, false);
	auto gun = giveWeapon(*shooter, weaponType(100, 1), 3);
	gun->readyToFire = true;
	fireWeapon(w.state, *gun, {20.5f, 2.5f, 0.5f}, {});
	EXPECT_TRUE(w.battle->projectiles.empty());
	// Three rounds minus one: the round counts as fired although no projectile came of it.
	EXPECT_EQ(gun->ammo, 2);
}

TEST_F(BattleUnitAttackTest, InfiniteAmmunitionIsOnlyThePlayers)
{
	// The setting comes from the shared configuration and would carry over into other tests, hence
	// the reset at the end.
	ASSERT_TRUE(config().set("Vantorel.Cheat.InfiniteAmmo", true));
	// The cheat is tied to this side, so the same shot by the other unit still costs its round.
	w.state.player = w.us;
	auto ours = giveWeapon(*shooter, weaponType(100, 1), 3);
	auto theirs = giveWeapon(*target, weaponType(100, 1), 3);
	ours->readyToFire = theirs->readyToFire = true;
	fireWeapon(w.state, *ours, {6.5f, 2.5f, 0.5f}, {});
	fireWeapon(w.state, *theirs, {2.5f, 2.5f, 0.5f}, {});
	EXPECT_EQ(ours->ammo, 3);
	EXPECT_EQ(theirs->ammo, 2);
	ASSERT_TRUE(config().set("Vantorel.Cheat.InfiniteAmmo", false));
}

TEST_F(BattleUnitAttackTest, AnAimedShotHitsAndHurtsTheTarget)
{
	auto gun = giveWeapon(*shooter, weaponType(100, 1, 20), 1);
	gun->readyToFire = true;
	fireWeapon(w.state, *gun, target->tileObject->getVoxelCentre(), {&w.state, target->id});
	ASSERT_EQ(w.battle->projectiles.size(), 1u);
	flyShots();
	EXPECT_TRUE(w.battle->projectiles.empty()) << "the shot ends where it hit";
	// Just a loss is required, since the exact damage is not what this test fixes.
	EXPECT_LT(target->agent->modified_stats.health, 50);
	EXPECT_EQ(shooter->agent->modified_stats.health, 50) << "the firer's own side is never hit";
}

// The shot leaves the muzzle inside the firer's own block: the firer is not hit on the way out,
// the target is.
TEST_F(BattleUnitAttackTest, AShotClearsItsFirerThoughTheCastKnowsNoSide)
{
	// This body reports an empty owner, so comparing sides cannot protect the firer; the test
	// fails if the shot is stopped in the block it starts from.
	auto sideless = std::make_shared<SidelessSolidUnitObject>(*w.map, shooter);
	shooter->tileObject->removeFromMap();
	shooter->tileObject = sideless;
	// Puts the new object on the map at the unit's tile, after the old one has been taken off and
	// replaced.
	shooter->setPosition(w.state, w.tile({2, 2, 0}).getRestingPosition(), false);
	auto gun = giveWeapon(*shooter, weaponType(100, 1, 20), 1);
	gun->readyToFire = true;
	fireWeapon(w.state, *gun, target->tileObject->getVoxelCentre(), {&w.state, target->id});
	ASSERT_EQ(w.battle->projectiles.size(), 1u);
	flyShots();
	EXPECT_EQ(shooter->agent->modified_stats.health, 50) << "the firer is hit by its own shot";
	EXPECT_LT(target->agent->modified_stats.health, 50);
}

TEST_F(BattleUnitAttackTest, InTurnsAShotAtAnAdjacentEnemyHurtsItEitherWay)
{
	w.battle->mode = Battle::Mode::TurnBased;
	for (const bool alienFires : {false, true})
	{
		SCOPED_TRACE(alienFires ? "the alien fires at the soldier" : "the soldier fires at the alien");
		// References to the fixture's pointers, so the same steps serve both directions of fire.
		auto &firer = alienFires ? target : shooter;
		auto &hit = alienFires ? shooter : target;
		// Tiles 5 and 6 touch, so the shot begins right beside its target. On the second pass the
		// units trade places.
		firer->setPosition(w.state, w.tile({5, 2, 0}).getRestingPosition(), false);
		hit->setPosition(w.state, w.tile({6, 2, 0}).getRestingPosition(), false);
		w.battle->currentActiveOrganisation = firer->owner;
		// Read afresh in each pass, because the loss is measured against the health just before
		// this shot.
		const int before = hit->agent->modified_stats.health;
		auto gun = giveWeapon(*firer, weaponType(100, 1, 20), 1);
		gun->readyToFire = true;
		fireWeapon(w.state, *gun, hit->tileObject->getVoxelCentre(), {&w.state, hit->id});
		ASSERT_EQ(w.battle->projectiles.size(), 1u);
		flyShots();
		EXPECT_TRUE(w.battle->projectiles.empty());
		EXPECT_LT(hit->agent->modified_stats.health, before) << "the unit shot at is hurt";
	}
}

TEST_F(BattleUnitAttackTest, AUnitShotAtLearnsWhereTheFireCameFromAndThePlayerHearsOfAnUnseenFirer)
{
	// The enemy aims at the far soldier; a nearer soldier of the same side takes the shot.
	w.state.agent_types["AGENTTYPE_HUMAN"]->allowsDirectControl = true;
	// The same shot is fired twice, and just the player's sight of the firer differs.
	for (const bool firerSeen : {false, true})
	{
		SCOPED_TRACE(firerSeen ? "the firer is seen" : "the firer is unseen");
		// Each case on a row of its own.
		const int row = firerSeen ? 8 : 5;
		auto aimedAt = addUnit({2, row, 0}, w.us);
		// At x = 4 the blocker stands on the line from the enemy at 7 to the soldier aimed at on
		// 2, so it stops the shot.
		auto blocker = addUnit({4, row, 0}, w.us);
		auto enemy = addUnit({7, row, 0}, w.them);
		auto aimedAtAI = std::make_shared<UnitAIDefault>();
		auto blockerAI = std::make_shared<UnitAIDefault>();
		// Each list is replaced by one AI the test keeps a pointer to, so what the unit learnt can
		// be read afterwards.
		aimedAt->aiList.aiList = {aimedAtAI};
		blocker->aiList.aiList = {blockerAI};
		// Sight left from adding the units is removed, so that only the case decides whether the
		// firer is seen.
		w.battle->visibleUnits[w.us].clear();
		if (firerSeen)
			w.battle->visibleUnits[w.us].insert({&w.state, enemy->id});
		// Leaves just this shot's events to be counted.
		w.host.events.clear();
		auto gun = giveWeapon(*enemy, weaponType(100, 1, 20), 1);
		gun->readyToFire = true;
		fireWeapon(w.state, *gun, aimedAt->tileObject->getVoxelCentre(), {&w.state, aimedAt->id});
		ASSERT_EQ(w.battle->projectiles.size(), 1u);
		flyShots();
		EXPECT_LT(blocker->agent->modified_stats.health, 50) << "the nearer soldier is hit";
		EXPECT_EQ(aimedAt->agent->modified_stats.health, 50);
		// The soldier aimed at was not hit, yet it learns the exact tile of the firer.
		EXPECT_EQ(aimedAtAI->attackerPosition, (Vec3<int>{7, row, 0})) << "the soldier aimed at knows the firer's tile";
		// A position of {−1, −1, −1} is the unset value. The soldier hit is required to know some
		// place, not the exact tile.
		EXPECT_NE(blockerAI->attackerPosition, (Vec3<int>{-1, -1, -1})) << "the soldier hit knows where from";
		// The player is told of fire from an unseen enemy and not of fire from one already in
		// view.
		EXPECT_EQ(w.host.countEvents(GameEventType::AgentUnderFire), firerSeen ? 0u : 1u);
	}
}

TEST_F(BattleUnitAttackTest, AShotThatHitsNothingExpiresAtTheMapEdge)
{
	// Moved from row 2 to row 8, clear of the line along which the shot flies.
	target->setPosition(w.state, {6.5f, 8.5f, 0.0f}, false);
	auto gun = giveWeapon(*shooter, weaponType(100, 1, 20), 1);
	gun->readyToFire = true;
	fireWeapon(w.state, *gun, {6.5f, 2.5f, 0.4f}, {});
	// If the shot did not end at the edge, the loop would stop at its limit and leave it in the
	// list.
	flyShots();
	EXPECT_TRUE(w.battle->projectiles.empty());
	EXPECT_EQ(target->agent->modified_stats.health, 50);
}

TEST_F(BattleUnitAttackTest, ShotsLandOnItemsThroughTheirRules)
{
	// Items: only explosive damage acts; effect None destroys an item whose armour it reaches.
	auto loot = std::make_shared<AEquipment>();
	loot->type = weaponType(100, 1);
	// An armour of 5 is tried from both sides below.
	loot->armor = 5;
	auto item = w.battle->addItem(loot, {4.5f, 4.5f, 0.0f});
	// Fifty points are ten times the armour, so it is the type of the damage that spares the item,
	// not its amount.
	EXPECT_FALSE(applyItemDamage(w.state, *item, 50, {&w.state, UString("DAMAGETYPE_PLAIN")}));
	EXPECT_EQ(w.battle->items.size(), 1u) << "a plain shot leaves items";
	applyItemDamage(w.state, *item, 4, {&w.state, UString("DAMAGETYPE_BLAST")});
	EXPECT_EQ(w.battle->items.size(), 1u) << "below the armour";
	// Damage equal to the armour already destroys the item: 4 leaves it and 5 does not.
	applyItemDamage(w.state, *item, 5, {&w.state, UString("DAMAGETYPE_BLAST")});
	EXPECT_TRUE(w.battle->items.empty());
	// The item's map object goes with it. The test's own pointer keeps the item itself readable.
	EXPECT_FALSE(item->tileObject);

	// Map parts take a shot through their own damage rules (the battle map's part tests).
}

TEST_F(BattleUnitAttackTest, AnEnemysItemDestroyedOnTheMapCostsNoScore)
{
	w.state.player = w.us;
	// The enemy's item comes first and the player's second, with the same score, so the sum shows
	// which of them counted.
	for (const auto &owner : {w.them, w.us})
	{
		auto loot = std::make_shared<AEquipment>();
		loot->type = weaponType(100, 1);
		loot->type->score = 7;
		loot->ownerOrganisation = owner;
		auto item = w.battle->addItem(loot, {4.5f, 4.5f, 0.0f});
		removeItem(w.state, *item, false, true);
	}
	// The loss is booked as a negative number. Counting both items would give −14.
	EXPECT_EQ(w.battle->score.equipmentLost, -7) << "only the player's item counts";
}

// Firing a clip's last round lets the clip go and recomputes only what the carried weight
// decides: the time units, morale and psi energy spent in the battle stay spent.
TEST_F(BattleUnitAttackTest, EmptyingAClipKeepsWhatTheBattleSpent)
{
	w.battle->mode = Battle::Mode::TurnBased;
	auto round = weaponType(100, 1);
	// Built as a weapon for convenience and then turned into a round; its weight of 4 is what the
	// unit stops carrying once the clip is gone.
	round->type = AEquipmentType::Type::Ammo;
	round->weight = 4;
	// One round is left, so the single shot below empties the clip.
	auto gun = giveWeapon(*shooter, weaponType(100, 1), 1);
	gun->type->ammo_types = {round};
	gun->payloadType = round;
	gun->readyToFire = true;
	auto &agent = *shooter->agent;
	// The remaining values are kept well below the full ones (7 of 60, 20 of 100, 5 of 80), so
	// that a recomputation starting from the full values would show at once.
	agent.current_stats.time_units = 60;
	agent.modified_stats.time_units = 7;
	agent.current_stats.morale = 100;
	agent.modified_stats.morale = 20;
	agent.current_stats.psi_energy = 80;
	agent.modified_stats.psi_energy = 5;
	agent.current_stats.strength = 10;
	// A marker value: it has to change for the speed to have been recomputed.
	agent.modified_stats.speed = 1;
	fireWeapon(w.state, *gun, target->tileObject->getVoxelCentre(), {&w.state, target->id});
	ASSERT_EQ(gun->ammo, 0);
	// The empty clip has left the weapon, which is what sets off the recomputation.
	EXPECT_FALSE(gun->payloadType);
	EXPECT_EQ(agent.modified_stats.time_units, 7);
	EXPECT_EQ(agent.modified_stats.morale, 20);
	EXPECT_EQ(agent.modified_stats.psi_energy, 5);
	EXPECT_NE(agent.modified_stats.speed, 1) << "the speed follows the weight carried";
}

TEST_F(BattleUnitAttackTest, ALauncherThrowsAFreshRoundForEachShotOfItsBurst)
{
	auto round = std::make_shared<AEquipmentType>();
	round->type = AEquipmentType::Type::Ammo;
	round->damage_type = {&w.state, UString("DAMAGETYPE_BLAST")};
	w.state.agent_equipment["AEQUIPMENTTYPE_ROUND"] = round;
	// A burst of 2 with 3 rounds loaded leaves 1.
	auto launcherType = weaponType(100, 2);
	launcherType->launcher = true;
	auto launcher = giveWeapon(*shooter, launcherType, 3);
	launcher->type->ammo_types = {{&w.state, UString("AEQUIPMENTTYPE_ROUND")}};
	// The loaded round is what a launcher throws, so it must be set along with the allowed types.
	launcher->payloadType = {&w.state, UString("AEQUIPMENTTYPE_ROUND")};
	launcher->readyToFire = true;
	fireWeapon(w.state, *launcher, {4.5f, 7.5f, 0.0f}, {});
	ASSERT_EQ(w.battle->items.size(), 2u);
	const auto &first = w.battle->items.front();
	const auto &second = w.battle->items.back();
	// The two map items differ in any case; this compares the equipment inside them, which has to
	// be made anew for each shot.
	EXPECT_NE(first->item, second->item) << "one round never flies as two items";
	for (const auto &item : w.battle->items)
	{
		EXPECT_TRUE(item->falling);
		// A thrown round has to be armed by the launch, since no hand primes it.
		EXPECT_TRUE(item->item->primed);
		EXPECT_EQ(item->item->type.id, "AEQUIPMENTTYPE_ROUND");
		EXPECT_GT(item->velocity.y, 0.0f) << "towards the target in the south";
	}
	EXPECT_EQ(launcher->ammo, 1);
	// A launcher produces items that fly an arc, not projectiles.
	EXPECT_TRUE(w.battle->projectiles.empty());
}

TEST_F(BattleUnitAttackTest, ALauncherWithoutAnArcFiresNothing)
{
	auto launcherType = weaponType(100, 1);
	launcherType->launcher = true;
	auto launcher = giveWeapon(*shooter, launcherType, 3);
	launcher->readyToFire = true;
	TestSupport::LogCapture log;
	// The target lies far off the map, so no arc can be found to it.
	fireWeapon(w.state, *launcher, {40.5f, 2.5f, 0.0f}, {});
	EXPECT_TRUE(log.containsText("Firing a launcher with no valid trajectory?"));
	// Unlike a straight shot that starts off the map, a launch without an arc spends no round.
	EXPECT_EQ(launcher->ammo, 3);
	EXPECT_TRUE(w.battle->items.empty());
}

// --- The attack order carried out by the unit's tick. ---

TEST_F(BattleUnitAttackTest, AnAttackOnATileRaisesTheWeaponFiresAndEndsAfterTheShotInTurnBasedMode)
{
	w.battle->mode = Battle::Mode::TurnBased;
	shooter->agent->modified_stats.time_units = 50;
	auto gun = giveWeapon(*shooter, weaponType(100, 1), 5);
	// Already facing east towards the target tile, so no time goes into turning.
	shooter->facing = shooter->goalFacing = {1, 0};
	shooter->weaponStatus = WeaponStatus::FiringRightHand;
	shooter->targetingMode = BattleUnit::TargetingMode::TileCenter;
	shooter->targetTile = {8, 2, 0};
	// The unit needs a number of ticks to raise the weapon and aim. The loop ends as soon as the
	// attack does, and the limit of 200 stops an attack that would go on.
	for (int t = 0; t < 200 && shooter->weaponStatus != WeaponStatus::NotFiring; t++)
		w.run(1);
	EXPECT_EQ(shooter->weaponStatus, WeaponStatus::NotFiring) << "one shot, then the attack ends";
	// Five rounds become four: the attack ended with its one shot, not for want of ammunition.
	EXPECT_EQ(gun->ammo, 4);
	EXPECT_EQ(w.battle->projectiles.size(), 1u);
	EXPECT_LT(shooter->agent->modified_stats.time_units, 50) << "the shot is paid for";
}

TEST_F(BattleUnitAttackTest, FiringLeftHandNeverFiresTheRightHandWeapon)
{
	auto right = giveWeapon(*shooter, weaponType(100, 1), 5);
	auto left = giveWeapon(*shooter, weaponType(100, 1), 5, EquipmentSlotType::LeftHand);
	shooter->facing = shooter->goalFacing = {1, 0};
	shooter->weaponStatus = WeaponStatus::FiringLeftHand;
	shooter->targetingMode = BattleUnit::TargetingMode::Unit;
	shooter->targetUnit = {&w.state, target->id};
	shooter->targetTile = target->tilePosition();
	// The target must count as seen by the side, or the repeated checks would give the attack up
	// before it proved anything.
	w.battle->visibleEnemies[w.us].insert({&w.state, target->id});
	// Long enough for the aim and for repeated shots, so a mix-up of the hands would show in the
	// right weapon's rounds.
	w.run(300);
	EXPECT_LT(left->ammo, 5);
	EXPECT_EQ(right->ammo, 5);
}

TEST_F(BattleUnitAttackTest, ATargetOutOfSightForNineRechecksEndsTheAttack)
{
	auto gun = giveWeapon(*shooter, weaponType(100, 1), 100);
	gun->type->fire_delay = 100000; // never ready: only the checks run
	shooter->facing = shooter->goalFacing = {1, 0};
	// Resets the count of misses and the timer along with the order, so both halves of the test
	// start from the same state.
	const auto start = [&] {
		shooter->weaponStatus = WeaponStatus::FiringRightHand;
		shooter->targetingMode = BattleUnit::TargetingMode::Unit;
		shooter->targetUnit = {&w.state, target->id};
		shooter->targetTile = target->tilePosition();
		shooter->timesTargetMIA = 0;
		shooter->ticksUntillNextTargetCheck = 0;
	};
	// Unseen by the side: the first check runs at once, then one every 36 ticks.
	start();
	// The timer stands at 0, so one tick is enough for check 1; the seven calls after it bring the
	// count to 8.
	shooter->updateAttacking(w.state, 1);
	for (int check = 2; check <= 8; check++)
		shooter->updateAttacking(w.state, 36);
	EXPECT_EQ(shooter->timesTargetMIA, 8u);
	EXPECT_NE(shooter->weaponStatus, WeaponStatus::NotFiring) << "eight misses in a row keep it";
	shooter->updateAttacking(w.state, 36);
	EXPECT_EQ(shooter->weaponStatus, WeaponStatus::NotFiring) << "the ninth ends it";
	// Ending the attack also lets go of the target.
	EXPECT_FALSE(shooter->targetUnit);

	// Seen at the ninth check: the count resets and the attack goes on.
	start();
	shooter->updateAttacking(w.state, 1);
	for (int check = 2; check <= 8; check++)
		shooter->updateAttacking(w.state, 36);
	// Seen just before the ninth check, the one that would have ended the attack.
	w.battle->visibleEnemies[w.us].insert({&w.state, target->id});
	shooter->updateAttacking(w.state, 36);
	// Back to 0 and not just held at 8, so nine new misses in a row would be needed.
	EXPECT_EQ(shooter->timesTargetMIA, 0u);
	EXPECT_NE(shooter->weaponStatus, WeaponStatus::NotFiring);
}

TEST_F(BattleUnitAttackTest, OnlyABerserkUnitKeepsAttackingAFriend)
{
	w.setHostile(false);
	// The delay keeps the weapon from becoming ready, so the friend is not shot and the result
	// comes from the target check alone.
	giveWeapon(*shooter, weaponType(100, 1), 5)->type->fire_delay = 100000;
	// The target is kept in sight, so a lost target cannot be the reason the attack ends.
	w.battle->visibleEnemies[w.us].insert({&w.state, target->id});
	for (auto morale : {MoraleState::Normal, MoraleState::Berserk})
	{
		shooter->moraleState = morale;
		shooter->weaponStatus = WeaponStatus::FiringRightHand;
		shooter->targetingMode = BattleUnit::TargetingMode::Unit;
		shooter->targetUnit = {&w.state, target->id};
		// The check is due on the next tick in both rounds of the loop.
		shooter->ticksUntillNextTargetCheck = 0;
		shooter->updateAttacking(w.state, 1);
		// Compares two truths: the attack must go on when the unit is berserk and must have ended
		// when it is not.
		EXPECT_EQ(shooter->weaponStatus != WeaponStatus::NotFiring, morale == MoraleState::Berserk)
		    << static_cast<int>(morale);
	}
}

TEST_F(BattleUnitAttackTest, HandsStayRaisedUntilTheResidualAimingRunsOut)
{
	shooter->setHandState(HandState::Aiming);
	ASSERT_EQ(shooter->residual_aiming_ticks_remaining, 48u);
	// Of the 48 ticks 47 pass and one remains, which still holds the hands up; the next tick
	// lowers them.
	shooter->updateAttacking(w.state, 47);
	EXPECT_EQ(shooter->target_hand_state, HandState::Aiming);
	shooter->updateAttacking(w.state, 1);
	EXPECT_EQ(shooter->target_hand_state, HandState::AtEase);
}

TEST_F(BattleUnitAttackTest, InRealTimeASecondHandOrderedJoinsTheFirst)
{
	giveWeapon(*shooter, weaponType(100, 1), 5);
	giveWeapon(*shooter, weaponType(100, 1), 5, EquipmentSlotType::LeftHand);
	ASSERT_TRUE(startAttackingTile(w.state, *shooter, {6, 2, 0}, WeaponStatus::FiringRightHand));
	EXPECT_EQ(shooter->targetingMode, BattleUnit::TargetingMode::TileCenter);
	// The last argument asks for the ground of the tile. The second order adds its hand to the
	// first and its aim replaces the earlier one for both hands.
	ASSERT_TRUE(startAttackingTile(w.state, *shooter, {6, 2, 0}, WeaponStatus::FiringLeftHand, true));
	EXPECT_EQ(shooter->weaponStatus, WeaponStatus::FiringBothHands);
	EXPECT_EQ(shooter->targetingMode, BattleUnit::TargetingMode::TileGround);
	shooter->stopAttacking();
	// The other unit has not been given a weapon, so the order is refused and leaves its state as
	// it was.
	EXPECT_FALSE(prepareAttack(w.state, *target, WeaponStatus::FiringRightHand)) << "no weapon";
	EXPECT_EQ(target->weaponStatus, WeaponStatus::NotFiring);
}

TEST_F(BattleUnitAttackTest, InTurnsOneHandAttacksAndTheShotMustBeAffordable)
{
	w.battle->mode = Battle::Mode::TurnBased;
	// The right weapon is empty at first, so the choice between the hands has one possible answer.
	auto right = giveWeapon(*shooter, weaponType(100, 1), 0);
	giveWeapon(*shooter, weaponType(100, 1), 5, EquipmentSlotType::LeftHand);
	// prepareAttack() is called directly here, so the target has to be in place beforehand.
	shooter->targetTile = {6, 2, 0};
	ASSERT_TRUE(prepareAttack(w.state, *shooter, WeaponStatus::FiringBothHands));
	EXPECT_EQ(shooter->weaponStatus, WeaponStatus::FiringLeftHand) << "the right hand has no rounds";
	right->ammo = 5;
	// The first attack is dropped, so the new choice is made from a unit that is not firing.
	shooter->stopAttacking();
	ASSERT_TRUE(prepareAttack(w.state, *shooter, WeaponStatus::FiringBothHands));
	// With rounds in both hands the right one is taken; turns do not allow both.
	EXPECT_EQ(shooter->weaponStatus, WeaponStatus::FiringRightHand);
	shooter->stopAttacking();
	// A shot of fire delay 16 (aimed) costs 50 × 4 / 100 = 2 TU.
	shooter->agent->modified_stats.time_units = 1;
	// One time unit against a price of two: the order is refused before the unit starts to aim.
	EXPECT_FALSE(prepareAttack(w.state, *shooter, WeaponStatus::FiringRightHand));
	EXPECT_EQ(shooter->weaponStatus, WeaponStatus::NotFiring);
	shooter->moraleState = MoraleState::Berserk;
	EXPECT_TRUE(prepareAttack(w.state, *shooter, WeaponStatus::FiringRightHand)) << "a berserker is not held back";
}

// A body that holds its weapons up in no stance never fires: an attack is refused in either mode
// and whatever the morale, and one the unit holds all the same (a battle saved while it held one)
// ends at its next tick, without a shot.
TEST_F(BattleUnitAttackTest, AUnitThatCannotAimInAnyStanceIsRefusedAndLetsGoOfAnAttack)
{
	auto gun = giveWeapon(*shooter, weaponType(100, 1), 5);
	// The target is in sight, so a later end of the attack cannot be put down to losing it.
	w.battle->visibleEnemies[w.us].insert({&w.state, target->id});
	// An empty set means no movement allows a raised weapon, whatever the stance.
	w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_fire_movement_states.clear();
	struct Case
	{
		const char *name;
		Battle::Mode mode;
		MoraleState morale;
	};
	for (const Case c : {Case{"real time", Battle::Mode::RealTime, MoraleState::Normal},
	                     Case{"turns", Battle::Mode::TurnBased, MoraleState::Normal},
	                     Case{"turns, berserk", Battle::Mode::TurnBased, MoraleState::Berserk}})
	{
		SCOPED_TRACE(c.name);
		w.battle->mode = c.mode;
		shooter->moraleState = c.morale;
		EXPECT_FALSE(startAttacking(w.state, *shooter, *target, WeaponStatus::FiringRightHand));
		EXPECT_EQ(shooter->weaponStatus, WeaponStatus::NotFiring);
		// Written by hand to get past the refusal just tested and put the unit into the state a
		// loaded battle could bring.
		shooter->weaponStatus = WeaponStatus::FiringRightHand;
		shooter->targetingMode = BattleUnit::TargetingMode::Unit;
		shooter->targetUnit = {&w.state, target->id};
		shooter->targetTile = target->tilePosition();
		// A single tick has to be enough to end it.
		shooter->updateAttacking(w.state, 1);
		EXPECT_EQ(shooter->weaponStatus, WeaponStatus::NotFiring);
		EXPECT_EQ(gun->ammo, 5);
	}
}

TEST_F(BattleUnitAttackTest, AttackingAUnitDependsOnItsStateAndSide)
{
	giveWeapon(*shooter, weaponType(100, 1), 5);
	giveWeapon(*shooter, weaponType(100, 1), 5, EquipmentSlotType::LeftHand);
	// The answer is the set of hands that could fire, here both, and the unit's own state is not
	// changed by asking.
	EXPECT_EQ(canAttackTarget(w.state, *shooter, *target), WeaponStatus::FiringBothHands);
	ASSERT_TRUE(startAttacking(w.state, *shooter, *target, WeaponStatus::FiringRightHand));
	EXPECT_EQ(shooter->targetingMode, BattleUnit::TargetingMode::Unit);
	EXPECT_EQ(shooter->targetUnit.id, target->id);
	auto mate = addUnit({2, 6, 0}, w.us);
	// The old attack is dropped before each new order, because in real time a second order can
	// join the first.
	shooter->stopAttacking();
	ASSERT_TRUE(startAttacking(w.state, *shooter, *mate, WeaponStatus::FiringRightHand));
	EXPECT_EQ(shooter->targetingMode, BattleUnit::TargetingMode::TileCenter) << "a friend is a place, not a target";
	EXPECT_FALSE(shooter->targetUnit);
	// Stun this high puts the target down; it is still an enemy, but the order now aims at the
	// ground of its tile.
	target->stunDamage = 1000;
	shooter->stopAttacking();
	ASSERT_TRUE(startAttacking(w.state, *shooter, *target, WeaponStatus::FiringRightHand));
	EXPECT_EQ(shooter->targetingMode, BattleUnit::TargetingMode::TileGround) << "the body on the ground";
}

TEST_F(BattleUnitAttackTest, APsionicOrderNeedsTheEnergyForIt)
{
	shooter->agent->modified_stats.psi_energy = 0;
	EXPECT_FALSE(startAttackPsi(w.state, *shooter, {&w.state, target->id}, PsiStatus::Panic, {}));
	// The value would also read 0 after a charge held at zero, so the refusal itself is the main
	// check and this one rules out a negative balance.
	EXPECT_EQ(shooter->agent->modified_stats.psi_energy, 0) << "refused before any roll";
}

TEST_F(BattleUnitAttackTest, APsionicOrderThatFailsPlaysOneOfTheBattlesFailureSounds)
{
	// Without a psionic item held the chance is 0: the order is rolled, paid for and fails.
	auto success = std::make_shared<Sample>();
	auto failure = std::make_shared<Sample>();
	// Each list holds a single sample, so whichever entry is picked the test knows which sound to
	// expect.
	w.state.battle_common_sample_list->psiSuccessSounds = std::make_shared<std::list<sp<Sample>>>(1, success);
	w.state.battle_common_sample_list->psiFailSounds = std::make_shared<std::list<sp<Sample>>>(1, failure);
	shooter->agent->modified_stats.psi_energy = 100;
	// Energy is plentiful, so the failure comes from the roll and not from the price.
	EXPECT_FALSE(startAttackPsi(w.state, *shooter, {&w.state, target->id}, PsiStatus::Panic, {}));
	EXPECT_LT(shooter->agent->modified_stats.psi_energy, 100) << "a failed order is paid for";
	EXPECT_EQ(w.host.count(failure), 1u);
	EXPECT_EQ(w.host.count(success), 0u);
	// A battle without the sounds plays none.
	w.state.battle_common_sample_list->psiFailSounds.reset();
	EXPECT_FALSE(startAttackPsi(w.state, *shooter, {&w.state, target->id}, PsiStatus::Panic, {}));
	// The count is still that of the first order: the second failed as well and had no list to
	// take a sound from.
	EXPECT_EQ(w.host.count(failure), 1u);
}

TEST_F(BattleUnitAttackTest, AFailedPsionicRollChangesNothing)
{
	TestSupport::LogCapture log;
	// The inner step is called without the energy check around it, so the roll is tested alone. No
	// psionic item is held, which makes the chance 0 and the failure certain.
	EXPECT_FALSE(startAttackPsiInternal(w.state, *shooter, {&w.state, target->id}, PsiStatus::Control, {}));
	EXPECT_TRUE(log.containsText("FAILURE"));
	EXPECT_EQ(shooter->psiStatus, PsiStatus::NotEngaged);
	// The target must not list an attacker that is not engaged with it.
	EXPECT_TRUE(target->psiAttackers.empty());
}

TEST_F(BattleUnitAttackTest, TargetingModeNoTargetIsLogged)
{
	shooter->targetingMode = BattleUnit::TargetingMode::NoTarget;
	TestSupport::LogCapture log;
	// With nothing to aim at the result falls back to the unit's own position, and the misuse is
	// logged.
	EXPECT_EQ(getAttackTargetPosition(*shooter), shooter->position);
	EXPECT_TRUE(log.containsText("Invalid targeting mode NoTarget while targeting"));
}

} // namespace
} // namespace Vantorel
