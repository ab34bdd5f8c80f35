// Damage to battle units and the psionic calculations, on the battle unit test world with a
// fixed seed.
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/city/projectile.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/damage.h"
#include "game/state/shared/equipmentlayout.h"
#include "game/state/tilemap/collision.h"
#include "framework/configfile.h"
#include "support/battleunit_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Layout cells: one per armour slot and the two hands, each a single cell in a row.
constexpr std::array<EquipmentSlotType, 7> layoutRow{
    EquipmentSlotType::ArmorBody,     EquipmentSlotType::ArmorLegs,      EquipmentSlotType::ArmorHelmet,
    EquipmentSlotType::ArmorLeftHand, EquipmentSlotType::ArmorRightHand, EquipmentSlotType::RightHand,
    EquipmentSlotType::LeftHand};

// Each test gets a fresh fixture, so it may rewrite the shared agent type, body type or damage
// types without affecting the others. The constructor registers what a hit looks up by name, then
// adds one unit to be hurt. The tests count on that unit starting with 50 health, on bravery and
// morale of 50, and on armour only where they give it some.
class BattleUnitDamageTest : public ::testing::Test
{
  protected:
	BattleUnitDamageTest()
	{
		// The fixed seed makes the random rolls repeat from run to run. Most expectations are
		// still written as ranges or as relations between results, so they don't depend on one
		// particular sequence.
		w.state.rng.seed(4242);
		auto layout = std::make_shared<AgentEquipmentLayout>();
		// Cell i covers x from i to i + 1 in row 0, so an item at {i, 0} lies in exactly the slot
		// layoutRow[i]. For example the helmet is index 2 and its cell runs from {2, 0} to {3, 1}.
		// equip() relies on this same numbering.
		for (int i = 0; i < static_cast<int>(layoutRow.size()); i++)
		{
			EquipmentLayoutCell cell;
			cell.type = layoutRow[i];
			cell.bounds = {{i, 0}, {i + 1, 1}};
			layout->slots.push_back(cell);
		}
		w.state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_HUMAN"] = layout;
		auto type = w.state.agent_types["AGENTTYPE_HUMAN"];
		type->equipment_layout = {&w.state, UString("AGENTEQUIPMENTLAYOUT_HUMAN")};
		type->allowsDirectControl = true;
		// Every damage type deals its full value to flesh.
		w.state.damage_modifiers["DAMAGEMODIFIER_FLESH"] = std::make_shared<DamageModifier>();
		type->damage_modifier = flesh;
		// A body 40 units tall standing, so that relative heights are exact.
		w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->height[BodyState::Standing] = 40;
		// The ids are built from the enum's number, and damage() formats the same string to find
		// the entry again, so the two formats must stay alike. An effect missing from this list
		// has no entry for damage() to refer to.
		for (auto effect : {DamageType::EffectType::None, DamageType::EffectType::Stun, DamageType::EffectType::Smoke,
		                    DamageType::EffectType::Fire, DamageType::EffectType::Psionic})
		{
			auto d = std::make_shared<DamageType>();
			d->effectType = effect;
			d->modifiers[flesh] = 100;
			const UString id = format("DAMAGETYPE_{0}", static_cast<int>(effect));
			w.state.damage_types[id] = d;
		}
		unit = w.addUnit({2, 2, 0}, w.them);
		// Both values enter the morale loss worked out in the real damage test, so changing them
		// shifts its expected numbers.
		unit->agent->modified_stats.bravery = 50;
		unit->agent->modified_stats.morale = 50;
	}

	// Gives a reference to the shared entry, not a private copy: a test that changes a field
	// through it changes the type for every later use in that test.
	StateRef<DamageType> damage(DamageType::EffectType effect)
	{
		return {&w.state, format("DAMAGETYPE_{0}", static_cast<int>(effect))};
	}

	// Makes a new type for every call, so two items of the same kind still differ by type. The
	// item is put straight into the agent's list, and its ownerAgent stays unset unless the test
	// fills it in.
	sp<AEquipment> equip(EquipmentSlotType slot, AEquipmentType::Type kind, int armour, int ammo = 0)
	{
		auto type = std::make_shared<AEquipmentType>();
		type->type = kind;
		type->damage_modifier = flesh;
		// The number is the count of types so far plus one, which stays unique only while no type
		// is erased from the map.
		const UString id = format("AEQUIPMENTTYPE_{0}", w.state.agent_equipment.size() + 1);
		w.state.agent_equipment[id] = type;
		auto item = std::make_shared<AEquipment>();
		item->type = {&w.state, id};
		item->armor = armour;
		item->ammo = ammo;
		// A slot that isn't in layoutRow, such as General, matches no cell, and the item keeps its
		// default position.
		for (int i = 0; i < static_cast<int>(layoutRow.size()); i++)
			if (layoutRow[i] == slot)
				item->equippedPosition = {i, 0};
		unit->agent->equipment.push_back(item);
		// The hand pointers are kept beside the equipment list and have to be set here as well.
		// For the same reason a test that clears the list doesn't clear the hands with it.
		if (slot == EquipmentSlotType::RightHand)
			unit->agent->rightHandItem = item;
		if (slot == EquipmentSlotType::LeftHand)
			unit->agent->leftHandItem = item;
		return item;
	}

	int health() const { return unit->agent->modified_stats.health; }

	// The world has to be declared before the members that refer to it: flesh takes the address of
	// w.state while the fixture is being built. It names its modifier by id, so the entry can be
	// added later, in the constructor body.
	BattleUnitWorld w;
	StateRef<DamageModifier> flesh{&w.state, UString("DAMAGEMODIFIER_FLESH")};
	sp<BattleUnit> unit;
};

// The flight direction of a shot that comes in at `degrees` from the unit's facing (south),
// on the side the sign gives (positive: the side the right arm takes).
Vec3<float> shotFrom(float degrees)
{
	// At 0 degrees the result is {0, -1, 0}, a shot flying north into the face of a unit that
	// looks south. At 90 degrees it is {1, 0, 0}, which strikes the right arm.
	const float r = degrees * std::numbers::pi_v<float> / 180.0f;
	// Reversed flight (-d) is the facing (0, 1) turned by the angle; positive angles need d.x > 0.
	return {std::sin(r), -std::cos(r), 0.0f};
}

// Height is decided first: above 0.75 is the helmet, below 0.25 the legs, and both limits
// themselves belong to the body. Only in the middle band does the angle count. The change from
// body to arm lies between 45.5 and 46.5 degrees at the front and between 134.5 and 135.5 at the
// back.
TEST_F(BattleUnitDamageTest, BodyPartFollowsHeightAndTheAngleOfTheShot)
{
	// At z 0 and with a body 40 units, or one tile, tall, the z of an impact is the relative
	// height itself.
	unit->position = {2.5f, 2.5f, 0.0f};
	const auto &none = *damage(DamageType::EffectType::None);
	struct Case
	{
		float relativeHeight;
		float degrees;
		BodyPart expected;
	} cases[] = {
	    {0.76f, 0.0f, BodyPart::Helmet},   {0.75f, 0.0f, BodyPart::Body},      {0.25f, 0.0f, BodyPart::Body},
	    {0.24f, 0.0f, BodyPart::Legs},     {0.5f, 180.0f, BodyPart::Body},     {0.5f, 45.5f, BodyPart::Body},
	    {0.5f, 46.5f, BodyPart::RightArm}, {0.5f, 134.5f, BodyPart::RightArm}, {0.5f, 135.5f, BodyPart::Body},
	    {0.5f, -46.5f, BodyPart::LeftArm}, {0.5f, -134.5f, BodyPart::LeftArm}, {0.5f, -45.5f, BodyPart::Body},
	};
	for (const auto &c : cases)
	{
		// The impact has the same x and y as the unit, so only the flight direction can tell left
		// from right.
		const Vec3<float> impact{2.5f, 2.5f, c.relativeHeight};
		EXPECT_EQ(determineBodyPartHit(*unit, none, impact, shotFrom(c.degrees)), c.expected)
		    << c.relativeHeight << " at " << c.degrees;
	}
	// Gas is checked with an impact at the feet and from the side, which would be the legs by
	// height. The helmet is expected all the same, so the block type overrides both height and
	// angle.
	DamageType gas;
	gas.blockType = DamageType::BlockType::Gas;
	EXPECT_EQ(determineBodyPartHit(*unit, gas, {2.5f, 2.5f, 0.0f}, shotFrom(90.0f)), BodyPart::Helmet);
}

TEST_F(BattleUnitDamageTest, AMissingHeightOrArmourEntryCountsAsZero)
{
	// The same hit twice from the same seed: once with no armour entry for the body, once with an
	// explicit 0. A body without heights is still hit, and the throw origin uses a height of 0.
	auto &type = *w.state.agent_types["AGENTTYPE_HUMAN"];
	auto &body = *w.state.agent_body_types["AGENTBODYTYPE_HUMAN"];
	body.height.clear();
	unit->position = {2.5f, 2.5f, 1.0f};
	const auto &none = *damage(DamageType::EffectType::None);
	int lost[2] = {};
	for (int round = 0; round < 2; round++)
	{
		type.armor.clear();
		if (round == 1)
			type.armor[BodyPart::Body] = 0;
		// Seeding again before each round gives both the same roll, which leaves the armour entry
		// as the only difference. Health and wounds are put back for the same reason.
		w.state.rng.seed(77);
		unit->agent->modified_stats.health = 50;
		unit->fatalWounds.clear();
		EXPECT_EQ(determineBodyPartHit(*unit, none, {2.5f, 2.5f, 1.4f}, shotFrom(0.0f)), BodyPart::Body);
		applyDamage(w.state, *unit, 20, damage(DamageType::EffectType::None), BodyPart::Body, DamageSource::Impact);
		lost[round] = 50 - health();
	}
	// Without this check two hits that did nothing would also count as equal.
	EXPECT_GT(lost[0], 0);
	EXPECT_EQ(lost[0], lost[1]);
	// With the height taken as 0, what is left is the unit's own z of 1.0 less a fixed 0.05.
	EXPECT_FLOAT_EQ(unit->getThrownItemLocation().z, 1.0f - 0.05f);
}

// The shield with 100 charge is worn down by the hits, while the one with 1 is emptied by the
// first. That first hit is far larger than the charge, yet none of the rest may pass through to
// the unit.
TEST_F(BattleUnitDamageTest, AShieldAbsorbsTheWholeHitEvenWhenItEmpties)
{
	for (int ammo : {100, 1})
	{
		auto shield = equip(EquipmentSlotType::General, AEquipmentType::Type::DisruptorShield, 0, ammo);
		for (auto effect : {DamageType::EffectType::None, DamageType::EffectType::Fire, DamageType::EffectType::Stun})
		{
			// Once the shield is gone the next hit would reach the unit and spoil the checks
			// below, so the round ends here.
			if (unit->agent->getFirstShield(w.state) != shield)
				break;
			// The return value is true when a shield has taken the hit.
			EXPECT_TRUE(applyDamage(w.state, *unit, 30, damage(effect), BodyPart::Body, DamageSource::Impact));
		}
		EXPECT_EQ(health(), 50);
		EXPECT_EQ(unit->stunDamage, 0);
		EXPECT_EQ(unit->agent->modified_stats.morale, 50);
		EXPECT_EQ(unit->fireDebuffTicksRemaining, 0u);
		if (ammo == 1)
			EXPECT_EQ(unit->agent->getFirstShield(w.state), nullptr) << "an emptied shield is removed";
		else
			EXPECT_LT(shield->ammo, 100);
		// The next round must find its own new shield as the first one, not what is left of this
		// one.
		unit->agent->equipment.clear();
	}
}

TEST_F(BattleUnitDamageTest, ArmourWearsByOneTenthOfTheDamagePlusOneAndIsRemovedAtZero)
{
	// Whatever the roll, the wear equals final damage / 10 + 1 (the health lost is the final damage).
	for (int power : {10, 20, 30})
	{
		auto armour = equip(EquipmentSlotType::ArmorBody, AEquipmentType::Type::Armor, 50);
		const int before = health();
		applyDamage(w.state, *unit, power, damage(DamageType::EffectType::None), BodyPart::Body, DamageSource::Impact);
		const int dealt = before - health();
		// Both divisions are on whole numbers: 17 points of damage would mean 17 / 10 + 1 = 2 wear
		// and leave 48. When nothing gets through, the armour isn't worn at all.
		EXPECT_EQ(armour->armor, dealt > 0 ? 50 - (dealt / 10 + 1) : 50) << power;
		unit->agent->equipment.clear();
		unit->agent->modified_stats.health = 50;
		unit->fatalWounds.clear();
	}
	// Armour worth 3 against power 60: the roll is 30..90, at least 27 passes, the wear is at least 3.
	auto armour = equip(EquipmentSlotType::ArmorBody, AEquipmentType::Type::Armor, 3);
	// At most 90 − 3 = 87 points can pass, so 500 health keeps the unit alive. The least wear is
	// 27 / 10 + 1 = 3, which already uses up the armour.
	unit->agent->current_stats.health = unit->agent->modified_stats.health = 500;
	applyDamage(w.state, *unit, 60, damage(DamageType::EffectType::None), BodyPart::Body, DamageSource::Impact);
	EXPECT_EQ(unit->agent->getArmor(BodyPart::Body), nullptr);
	// The agent has dropped the item, but the pointer held here keeps it alive so that its final
	// value can be read.
	EXPECT_LE(armour->armor, 0);
}

// With 50 health and a power of 10 the stun stops at 60, however many hits follow. Being above the
// health, it leaves the unit unconscious, while health itself stays whole.
TEST_F(BattleUnitDamageTest, StunCapsAtHealthPlusPowerAndKnocksOut)
{
	for (int i = 0; i < 30; i++)
		applyDamage(w.state, *unit, 10, damage(DamageType::EffectType::Stun), BodyPart::Body, DamageSource::Impact);
	EXPECT_EQ(unit->stunDamage, 60);
	EXPECT_EQ(health(), 50);
	EXPECT_TRUE(unit->fatalWounds.empty() || unit->fatalWounds[BodyPart::Body] == 0);
	EXPECT_FALSE(unit->isConscious());
	// A negative stun changes nothing.
	applyDamageDirect(w.state, *unit, -5, false, BodyPart::Body, 10);
	EXPECT_EQ(unit->stunDamage, 60);
}

TEST_F(BattleUnitDamageTest, SmokeIgnoresArmourAndPsionicDamageNeverHarmsHealth)
{
	// Armour of 100 is more than a hit of power 40 can roll, so any stun at all shows that the
	// armour was passed over.
	w.state.agent_types["AGENTTYPE_HUMAN"]->armor[BodyPart::Body] = 100;
	applyDamage(w.state, *unit, 40, damage(DamageType::EffectType::Smoke), BodyPart::Body, DamageSource::Impact);
	EXPECT_GE(unit->stunDamage, 1);
	EXPECT_LE(unit->stunDamage, 3);
	EXPECT_EQ(health(), 50);
	EXPECT_TRUE(unit->fatalWounds.empty());

	// The armour is taken away again, so that it can't be the reason why psionic damage leaves
	// health alone.
	w.state.agent_types["AGENTTYPE_HUMAN"]->armor[BodyPart::Body] = 0;
	TestSupport::LogCapture logs;
	for (int i = 0; i < 10; i++)
		applyDamage(w.state, *unit, 40, damage(DamageType::EffectType::Psionic), BodyPart::Body, DamageSource::Impact);
	EXPECT_EQ(health(), 50);
	EXPECT_TRUE(logs.containsText("Psionic damageType"));
}

TEST_F(BattleUnitDamageTest, RealDamageLowersHealthMoraleAndRaisesVictoryPointsOfThePlayersUnits)
{
	// The accessor returns a reference, so this assignment makes the unit's own organisation the
	// player's.
	w.state.getPlayerRef() = w.them;
	// Exactly max health / 8 rolls no fatal wound.
	for (int i = 0; i < 5; i++)
		applyDamageDirect(w.state, *unit, 6, true, BodyPart::Legs, 0);
	// Five hits of 6 take 30 from 50. Each one equals 50 / 8 = 6 in whole numbers, which is why
	// wounds stay out even though the calls allow them. Each point lost is also counted as a
	// victory point.
	EXPECT_EQ(health(), 20);
	EXPECT_TRUE(unit->fatalWounds.empty());
	EXPECT_EQ(unit->agent->victoryPoints, 30u);
	// 6 × (50/10 − 15) × 50 / 50 / 100 = 0 each time; 10 × −10 × 50 / 50 / 100 = −1.
	EXPECT_EQ(unit->agent->modified_stats.morale, 50);
	// The sum is 10 × −10 = −100, which gives a whole −1 after the division by 100. With 6 it was
	// −60, and the division cut that to 0.
	applyDamageDirect(w.state, *unit, 10, false, BodyPart::Legs, 0);
	EXPECT_EQ(unit->agent->modified_stats.morale, 49);
	EXPECT_EQ(health(), 10);
	// Victory points never exceed the health that was left.
	applyDamageDirect(w.state, *unit, 40, false, BodyPart::Legs, 0);
	// The two earlier steps gave 30 + 10 = 40 points. This hit of 40 finds only 10 health, so it
	// adds 10 and not 40.
	EXPECT_EQ(unit->agent->victoryPoints, 50u);
	EXPECT_TRUE(unit->isDead());
	// A dead unit takes nothing.
	applyDamageDirect(w.state, *unit, 40, false, BodyPart::Legs, 0);
	EXPECT_EQ(unit->agent->victoryPoints, 50u);
}

TEST_F(BattleUnitDamageTest, FatalWoundsOnlyAboveAnEighthAndNeverForImmuneTypes)
{
	unit->agent->current_stats.health = unit->agent->modified_stats.health = 10000;
	// 5000 of 10000: the roll below 50 wounds; over many hits some wound, none for an immune type.
	int wounded = 0;
	for (int i = 0; i < 20; i++)
	{
		// Health is restored before each hit, so that every roll is made under the same conditions
		// and the unit never dies, as a dead unit takes no damage.
		unit->agent->modified_stats.health = 10000;
		applyDamageDirect(w.state, *unit, 5000, true, BodyPart::LeftArm, 0);
		wounded = unit->fatalWounds[BodyPart::LeftArm];
	}
	// The count adds up over the twenty hits. The two limits together show that a wound is a
	// matter of chance: some hits leave one and some don't.
	EXPECT_GT(wounded, 0);
	EXPECT_LT(wounded, 20);
	unit->fatalWounds.clear();
	// The same twenty hits are repeated, so only the immunity can explain a count of 0.
	w.state.agent_types["AGENTTYPE_HUMAN"]->immuneToFatalWounds = true;
	for (int i = 0; i < 20; i++)
	{
		unit->agent->modified_stats.health = 10000;
		applyDamageDirect(w.state, *unit, 5000, true, BodyPart::LeftArm, 0);
	}
	EXPECT_EQ(unit->fatalWounds[BodyPart::LeftArm], 0);
}

TEST_F(BattleUnitDamageTest, ACollisionHitsOnlyALiveUnitOnTheMapWithAProjectile)
{
	auto firer = w.addUnit({6, 6, 0}, w.us);
	// One collision object serves the whole test. It starts without a projectile, and the later
	// steps change the shot, the unit or the firer around it.
	Collision collision;
	collision.obj = unit->tileObject;
	collision.position = unit->position + Vec3<float>{0.0f, 0.0f, 0.5f};
	EXPECT_FALSE(handleCollision(w.state, *unit, collision)) << "no projectile";
	auto shot = std::make_shared<Projectile>();
	shot->damage = 20;
	shot->damageType = damage(DamageType::EffectType::None);
	shot->velocity = {0.0f, -1.0f, 0.0f};
	shot->firerUnit = {&w.state, firer->id};
	collision.projectile = shot;
	// One short of the limit: the first hit brings the count to 40, and the second must leave it
	// there.
	firer->experience.accuracyHits = 39;
	auto ai = std::make_shared<UnitAIDefault>();
	unit->aiList.aiList.push_back(ai);
	// The result is false although the hit lands, so it can't be read as a sign of whether the
	// unit was hurt.
	EXPECT_FALSE(handleCollision(w.state, *unit, collision));
	EXPECT_LT(health(), 50);
	// The shot flew north: it came from 1.41 tiles south of the unit, truncated.
	EXPECT_EQ(ai->attackerPosition, (Vec3<int>{2, 3, 0}));
	handleCollision(w.state, *unit, collision);
	EXPECT_EQ(firer->experience.accuracyHits, 40) << "accuracy hits count up to 40";

	// The local pointer keeps the tile object alive while the unit is without it, so that the unit
	// can be put back on the map afterwards.
	auto tileObject = unit->tileObject;
	unit->tileObject.reset();
	TestSupport::LogCapture logs;
	const int before = health();
	EXPECT_FALSE(handleCollision(w.state, *unit, collision));
	EXPECT_EQ(health(), before);
	EXPECT_TRUE(logs.containsText("multiple projectiles hit the same tile"));
	unit->tileObject = tileObject;

	// A firer that no longer resolves counts as no firer.
	shot->firerUnit = {&w.state, UString("BATTLEUNIT_GONE")};
	// Nothing is compared here: the step passes when the call returns normally in spite of the
	// dangling id.
	handleCollision(w.state, *unit, collision);
}

// Half the intensity is taken from the item, here 8 / 2 = 4 from 3, and an item left below 1 is
// removed. The intensity falls by one per call, also when there is nothing left to corrode.
TEST_F(BattleUnitDamageTest, EnzymeCorrodesOneItemAndWeakens)
{
	auto item = equip(EquipmentSlotType::General, AEquipmentType::Type::Armor, 3);
	unit->enzymeDebuffIntensity = 8;
	applyEnzymeEffect(w.state, *unit);
	EXPECT_EQ(unit->enzymeDebuffIntensity, 7);
	EXPECT_TRUE(unit->agent->equipment.empty()) << "3 − 8/2 is below 1";
	applyEnzymeEffect(w.state, *unit);
	EXPECT_EQ(unit->enzymeDebuffIntensity, 6);
	EXPECT_TRUE(w.battle->explosions.empty()) << "armour just falls apart";
}

TEST_F(BattleUnitDamageTest, AGrenadeCorrodedByEnzymeGoesOffWhereTheUnitStands)
{
	// The grenade is the carrier's whatever it names as its owner: the carrier, no one (a save
	// without the entry) or another agent.
	auto other = w.addUnit({7, 7, 0}, w.them);
	const StateRef<Agent> carrier = unit->agent;
	// Each pass uses a new grenade and differs only in the owner it names. The other agent's
	// equipment is compared before and after, since removing the grenade by its named owner would
	// touch the wrong agent.
	for (const auto &owner : {carrier, StateRef<Agent>{}, other->agent})
	{
		SCOPED_TRACE(owner.id);
		w.battle->explosions.clear();
		auto grenade = equip(EquipmentSlotType::RightHand, AEquipmentType::Type::Grenade, 2);
		grenade->ownerAgent = owner;
		grenade->ownerOrganisation = w.them;
		auto type = grenade->type.getSp();
		type->damage = 70;
		type->explosion_depletion_rate = 12;
		type->damage_type = damage(DamageType::EffectType::None);
		const auto otherCarries = other->agent->equipment;
		// Four steps of the enzyme: the grenade goes off once.
		unit->enzymeDebuffIntensity = 8;
		// The first step already gives 2 − 8 / 2 = −2 and sets the grenade off. The other three
		// must find nothing, or there would be more than one explosion.
		for (int step = 0; step < 4; step++)
			applyEnzymeEffect(w.state, *unit);
		EXPECT_TRUE(unit->agent->equipment.empty());
		// The hand pointer is separate from the list, so it has to be released too.
		EXPECT_FALSE(unit->agent->rightHandItem) << "taken from the agent";
		EXPECT_FALSE(grenade->ownerAgent);
		EXPECT_EQ(other->agent->equipment, otherCarries);
		// This must stop the test on failure, because the next line reads the first explosion.
		ASSERT_EQ(w.battle->explosions.size(), 1u);
		const auto &blast = **w.battle->explosions.begin();
		EXPECT_EQ(blast.position, (Vec3<int>{2, 2, 0}));
		EXPECT_EQ(blast.power, 70);
		EXPECT_EQ(blast.depletionRate, 12);
		EXPECT_EQ(blast.ownerOrganisation, w.them);
	}
}

TEST(LoadedAgentEquipment, WhatAnAgentCarriesIsItsOwnAfterTheSetUpOfALoad)
{
	// As read from a save: one item naming no owner (the entry left out), one naming another
	// agent, one naming its carrier.
	TestSupport::parseTestOptions();
	GameState state;
	for (const char *id : {"AGENT_1", "AGENT_2"})
		state.agents[id] = std::make_shared<Agent>();
	auto &carrier = state.agents["AGENT_1"];
	for (const char *named : {"", "AGENT_2", "AGENT_1"})
	{
		auto item = std::make_shared<AEquipment>();
		if (*named)
			item->ownerAgent = StateRef<Agent>(&state, UString(named));
		carrier->equipment.push_back(item);
	}
	{
		// The agents have no type: the check of the loaded world reports them.
		TestSupport::LogCapture log;
		state.initState();
	}
	// Whatever an item named before, the list it lies in decides its owner. An item naming the
	// second agent is not moved over to that agent either.
	for (const auto &item : carrier->equipment)
		EXPECT_EQ(item->ownerAgent.id, "AGENT_1");
	EXPECT_TRUE(state.agents["AGENT_2"]->equipment.empty());
}

// The second argument chooses between the price of starting an attack and the lower price of
// keeping it up. A status without a price costs 0 and is logged, with separate messages for
// NotEngaged and for a number outside the enum.
TEST(PsiCalculations, CostTable)
{
	struct Case
	{
		PsiStatus status;
		int attack, sustain;
	} cases[] = {{PsiStatus::Control, 32, 4}, {PsiStatus::Panic, 10, 3}, {PsiStatus::Stun, 16, 5}, {PsiStatus::Probe, 8, 3}};
	for (const auto &c : cases)
	{
		EXPECT_EQ(getPsiCost(c.status, true), c.attack);
		EXPECT_EQ(getPsiCost(c.status, false), c.sustain);
	}
	TestSupport::LogCapture logs;
	EXPECT_EQ(getPsiCost(PsiStatus::NotEngaged, true), 0);
	EXPECT_TRUE(logs.containsText("Invalid value NotEngaged for psiStatus in getPsiCost()"));
	EXPECT_EQ(getPsiCost(static_cast<PsiStatus>(9), true), 0);
	EXPECT_TRUE(logs.containsText("Unexpected Psi Status in getPsiCost()"));
}

// The worked rows fit A = attack × 40 / cost and chance = 100 × A × (100 − D) / (A × (100 − D) +
// 100 × D), with D the defence and every division cut to a whole number. For Control at 50 against
// 50, A is 2000 / 32 = 62, and 310000 / 8100 gives 38.
TEST(PsiCalculations, ChanceTable)
{
	struct Case
	{
		int attack, defence;
		PsiStatus status;
		bool attackSet;
		int expected;
	} cases[] = {
	    {0, 0, PsiStatus::Panic, true, 0},
	    {50, 0, PsiStatus::Control, true, 100},  // A = 62
	    {50, 50, PsiStatus::Control, true, 38},  // 3100 × 100 / 8100
	    {1, 99, PsiStatus::Control, true, 0},    // A = 1: 100 / 9901
	    {20, 20, PsiStatus::Stun, false, 86},    // A = 160: 1280000 / 14800
	    {10, 90, PsiStatus::Probe, true, 20},    // 5 raised to 20
	    {0, 90, PsiStatus::Probe, true, 0},      // A = 0: no minimum
	    {100, 100, PsiStatus::Panic, true, 0},   // full defence
	    {100, 150, PsiStatus::Panic, true, 0},   // a modded defence above 100
	    {100, 150, PsiStatus::Probe, true, 0},   // no minimum through a full defence
	};
	for (const auto &c : cases)
		EXPECT_EQ(getPsiChance(c.attack, c.defence, c.status, c.attackSet), c.expected)
		    << c.attack << " vs " << c.defence;
	for (int d = 0; d < 100; d += 7)
		EXPECT_GT(getPsiChance(1, d, PsiStatus::Panic, true), -1);
	// The weakest case is a defence of 99: A is 4000 / 16 = 250, and 25000 / 10150 still gives 2.
	for (int d = 0; d < 100; d++)
		EXPECT_GT(getPsiChance(100, d, PsiStatus::Stun, true), 0) << d;
	// With both values at 0 the formula would divide 0 by 0, so the answer has to be settled
	// beforehand.
	EXPECT_EQ(psiDefenceChance(0, 0), 0);
	EXPECT_EQ(psiDefenceChance(5, 200), 0);
	EXPECT_EQ(psiDefenceChance(25, 0), 100);
}

// These two are passed in as the line check, so that the test decides whether there is a line and
// the map has no say.
bool alwaysLine(const BattleUnit &, const BattleUnit &) { return true; }
bool neverLine(const BattleUnit &, const BattleUnit &) { return false; }

TEST_F(BattleUnitDamageTest, ChanceWithEquipmentNeedsTheItemTheEnergyAndALine)
{
	auto target = w.addUnit({6, 6, 0}, w.us);
	target->agent->modified_stats.psi_defence = 50;
	unit->agent->modified_stats.psi_attack = 50;
	unit->agent->modified_stats.psi_energy = 40;
	auto amp = equip(EquipmentSlotType::LeftHand, AEquipmentType::Type::MindBender, 0);
	const StateRef<BattleUnit> ref{&w.state, target->id};
	// The same 38 as in the chance table for 50 against 50, since the item, the energy and the
	// line only decide whether there is a chance at all.
	EXPECT_EQ(getPsiChanceForEquipment(*unit, ref, PsiStatus::Control, amp->type, alwaysLine), 38);
	EXPECT_EQ(getPsiChanceForEquipment(*unit, ref, PsiStatus::Control, amp->type, neverLine), 0);
	// One point short of the 32 that Control costs, but enough for the 10 of Panic. The energy is
	// therefore checked against the chosen attack.
	unit->agent->modified_stats.psi_energy = 31;
	EXPECT_EQ(getPsiChanceForEquipment(*unit, ref, PsiStatus::Control, amp->type, alwaysLine), 0);
	EXPECT_GT(getPsiChanceForEquipment(*unit, ref, PsiStatus::Panic, amp->type, alwaysLine), 0);
	// Another psionic type in both hands.
	unit->agent->equipment.clear();
	unit->agent->leftHandItem.reset();
	// Both new items are of the same kind as the first but have types of their own. The match is
	// made on the exact type, so the first one no longer counts, and an item in either hand will
	// do.
	auto other1 = equip(EquipmentSlotType::LeftHand, AEquipmentType::Type::MindBender, 0);
	auto other2 = equip(EquipmentSlotType::RightHand, AEquipmentType::Type::MindBender, 0);
	EXPECT_EQ(getPsiChanceForEquipment(*unit, ref, PsiStatus::Panic, amp->type, alwaysLine), 0);
	EXPECT_GT(getPsiChanceForEquipment(*unit, ref, PsiStatus::Panic, other2->type, alwaysLine), 0);
	TestSupport::LogCapture logs;
	EXPECT_EQ(getPsiChanceForEquipment(*unit, ref, PsiStatus::NotEngaged, other1->type, alwaysLine), 0);
	EXPECT_TRUE(logs.containsText("Invalid value NotEngaged for psiStatus in getPsiChance()"));
}

TEST_F(BattleUnitDamageTest, BurningHurtsOncePerSecondWhileTheFireLasts)
{
	auto incendiary = std::make_shared<DamageType>();
	incendiary->effectType = DamageType::EffectType::Fire;
	incendiary->modifiers[flesh] = 100;
	w.state.damage_types["DAMAGETYPE_INCENDIARY"] = incendiary;
	// Two seconds of 144 ticks. The first update stops one tick short of a full second and must
	// not burn. The second passes both 144 and 288, so one call has to deal two burns.
	unit->fireDebuffTicksRemaining = 288;
	unit->updateFire(w.state, 143);
	EXPECT_EQ(health(), 50);
	unit->updateFire(w.state, 145);
	EXPECT_LT(health(), 50);
	EXPECT_GE(health(), 50 - 20) << "two burns of 5..10";
	EXPECT_EQ(unit->fireDebuffTicksRemaining, 0u);
	const int after = health();
	// A long update after the fire is out must not burn for the seconds it covers.
	unit->updateFire(w.state, 1000);
	EXPECT_EQ(health(), after);
}

TEST_F(BattleUnitDamageTest, MuzzleBlendsBodyStatesAndLinesAreCastFromIt)
{
	auto body = w.state.agent_body_types["AGENTBODYTYPE_HUMAN"];
	body->muzzleZPosition = {{BodyState::Standing, 40}, {BodyState::Kneeling, 20}};
	unit->position = {2.5f, 2.5f, 0.0f};
	unit->current_body_state = BodyState::Standing;
	unit->target_body_state = BodyState::Kneeling;
	unit->body_animation_ticks_total = 4;
	unit->body_animation_ticks_remaining = 1;
	// (3 × 20 + 40 × 1) / 4 / 40 = 0.625.
	EXPECT_FLOAT_EQ(getMuzzleLocation(*unit).z, 0.625f);
	// With no animation running the height is that of the current state, 40 / 40 = 1.0, though the
	// target state is still kneeling. The total of 0 must not be used as a divisor.
	unit->body_animation_ticks_total = unit->body_animation_ticks_remaining = 0;
	EXPECT_FLOAT_EQ(getMuzzleLocation(*unit).z, 1.0f);

	auto target = w.addUnit({2, 6, 0}, w.us);
	const StateRef<BattleUnit> ref{&w.state, target->id};
	EXPECT_TRUE(hasLineToUnit(*unit, ref, true)) << "open ground between them";
	// An id that resolves to no unit gives no line instead of an error.
	EXPECT_FALSE(hasLineToUnit(*unit, StateRef<BattleUnit>{&w.state, UString("BATTLEUNIT_GONE")}, true));
	auto objectOff = unit->tileObject;
	unit->tileObject.reset();
	EXPECT_FALSE(hasLineToPosition(*unit, {2.5f, 6.5f, 0.5f}, true)) << "off the map";
	unit->tileObject = objectOff;
}

// The steps build on one another: stun, morale and owner carry over from each to the next, so a
// step can't be moved or dropped without changing the numbers after it.
TEST_F(BattleUnitDamageTest, PsiAttackEffectsOnTheTarget)
{
	auto attacker = w.addUnit({6, 6, 0}, w.us);
	const StateRef<AEquipmentType> noItem;
	// Real time: a sustained panic step lowers morale by 8 and stuns by 7.
	unit->agent->modified_stats.morale = 10;
	applyPsiAttack(w.state, *unit, *attacker, PsiStatus::Panic, noItem, false);
	EXPECT_EQ(unit->agent->modified_stats.morale, 2);
	EXPECT_EQ(unit->stunDamage, 7);
	// Bringing morale to 0 ends every panic attack on the target and still stuns.
	attacker->psiStatus = PsiStatus::Panic;
	// An attack is recorded on both sides, in the attacker's status and target and in the target's
	// list of attackers. Both are filled in here because both must be cleared when the attack
	// ends.
	attacker->psiTarget = {&w.state, unit->id};
	unit->psiAttackers[attacker->id] = PsiStatus::Panic;
	applyPsiAttack(w.state, *unit, *attacker, PsiStatus::Panic, noItem, false);
	// From 2 a loss of 8 stops at 0 and doesn't go negative.
	EXPECT_EQ(unit->agent->modified_stats.morale, 0);
	EXPECT_TRUE(unit->psiAttackers.empty());
	EXPECT_EQ(attacker->psiStatus, PsiStatus::NotEngaged);
	EXPECT_EQ(unit->stunDamage, 14);

	// Control on impact hands the target over and costs 100 morale.
	unit->agent->modified_stats.morale = 60;
	applyPsiAttack(w.state, *unit, *attacker, PsiStatus::Control, noItem, true);
	EXPECT_EQ(unit->owner, w.us);
	EXPECT_EQ(unit->agent->modified_stats.morale, 0);

	// Turn based: a sustained Control spends all energy in multiples of 32 and does nothing else.
	w.battle->mode = Battle::Mode::TurnBased;
	// 100 holds 32 three times, which spends 96 and leaves 4.
	attacker->agent->modified_stats.psi_energy = 100;
	applyPsiAttack(w.state, *unit, *attacker, PsiStatus::Control, noItem, false);
	EXPECT_EQ(attacker->agent->modified_stats.psi_energy, 4);
	// A turn-based stun repeats 4 stun per 16 energy while the energy lasts.
	attacker->agent->modified_stats.psi_energy = 40;
	// 40 holds 16 twice, so 32 energy is spent, 8 is left, and the stun grows by 2 × 4 = 8.
	const int stunBefore = unit->stunDamage;
	applyPsiAttack(w.state, *unit, *attacker, PsiStatus::Stun, noItem, false);
	EXPECT_EQ(attacker->agent->modified_stats.psi_energy, 8);
	EXPECT_EQ(unit->stunDamage, std::min(stunBefore + 8, 50 + 9001));

	TestSupport::LogCapture logs;
	applyPsiAttack(w.state, *unit, *attacker, PsiStatus::NotEngaged, noItem, true);
	EXPECT_TRUE(logs.containsText("Invalid value NotEngaged for psiStatus in applyPsiAttack()"));
}

TEST_F(BattleUnitDamageTest, AnExplosionStunsWithAnEighthAndHurtsWithTheRest)
{
	auto blast = damage(DamageType::EffectType::None);
	blast->explosive = true;
	unit->agent->current_stats.health = unit->agent->modified_stats.health = 500;
	for (int i = 0; i < 5; i++)
	{
		// Health and stun start anew for each hit, so that the two add up to the damage of this
		// hit alone.
		unit->agent->modified_stats.health = 500;
		unit->stunDamage = 0;
		applyDamage(w.state, *unit, 80, blast, BodyPart::Body, DamageSource::Impact);
		const int lost = 500 - health();
		const int total = lost + unit->stunDamage;
		EXPECT_GE(total, 40);
		EXPECT_LE(total, 120);
		// The eighth is cut to a whole number and the remainder goes to health: a total of 83
		// would give 10 stun and 73 lost health.
		EXPECT_EQ(unit->stunDamage, total / 8) << total;
	}
}

// In a battle of turns a unit hit by a shot gets its chance to react when its reactions beat the
// firer's; in real time there are no interrupts.
TEST_F(BattleUnitDamageTest, InTurnsAHitUnitMayReactToTheShot)
{
	w.state.agent_types["AGENTTYPE_HUMAN"]->aiType = AIType::Loner;
	auto firer = w.addUnit({6, 6, 0}, w.us);
	firer->agent->modified_stats.reactions = 0;
	unit->agent->modified_stats.reactions = 60;
	unit->agent->current_stats.time_units = unit->agent->modified_stats.time_units = 50;
	unit->aiList.aiList = {std::make_shared<TestSupport::ActingAI>()};
	auto shot = std::make_shared<Projectile>();
	// The damage is kept tiny so that the unit survives the hit in a state to react.
	shot->damage = 1;
	shot->damageType = damage(DamageType::EffectType::None);
	shot->velocity = {0.0f, -1.0f, 0.0f};
	shot->firerUnit = {&w.state, firer->id};
	Collision collision;
	collision.obj = unit->tileObject;
	collision.projectile = shot;
	collision.position = unit->position + Vec3<float>{0.0f, 0.0f, 0.5f};
	for (const bool turns : {false, true})
	{
		w.battle->mode = turns ? Battle::Mode::TurnBased : Battle::Mode::RealTime;
		// An entry left from an earlier pass would be counted as a reaction to this shot.
		w.battle->interruptQueue.clear();
		unit->agent->modified_stats.health = 50;
		handleCollision(w.state, *unit, collision);
		EXPECT_EQ(w.battle->interruptQueue.count({&w.state, unit->id}), turns ? 1u : 0u) << turns;
	}
	// The unit reacting is focused on the firer, never on itself.
	const StateRef<BattleUnit> self{&w.state, unit->id};
	// Focus is stored at both ends, on the unit and in the list of the one it watches, and the two
	// have to agree.
	EXPECT_EQ(unit->focusUnit, (StateRef<BattleUnit>{&w.state, firer->id}));
	EXPECT_EQ(firer->focusedByUnits, std::list<StateRef<BattleUnit>>{self});
	EXPECT_TRUE(unit->focusedByUnits.empty());
	// A shot without a firer leaves it focused on nothing.
	shot->firerUnit.clear();
	w.battle->interruptQueue.clear();
	// The AI is replaced and its waiting time set to 0, so that it is ready to decide again for
	// this second shot.
	unit->aiList.aiList = {std::make_shared<TestSupport::ActingAI>()};
	unit->aiList.ticksUntilReThink = 0;
	handleCollision(w.state, *unit, collision);
	EXPECT_EQ(w.battle->interruptQueue.count(self), 1u);
	// The unit may still react without a known firer, but the old focus has to be dropped on both
	// sides, not merely left as it was.
	EXPECT_FALSE(unit->focusUnit);
	EXPECT_TRUE(unit->focusedByUnits.empty());
	EXPECT_TRUE(firer->focusedByUnits.empty());
}

TEST_F(BattleUnitDamageTest, AHeadShotOnABrainsuckedUnitHitsTheBrainsucker)
{
	auto sucker = w.addUnit({2, 3, 0}, w.us);
	unit->brainSucker = {&w.state, sucker->id};
	auto shot = std::make_shared<Projectile>();
	shot->damage = 30;
	shot->damageType = damage(DamageType::EffectType::None);
	shot->velocity = {0.0f, -1.0f, 0.0f};
	Collision collision;
	collision.obj = unit->tileObject;
	collision.projectile = shot;
	// 0.9 lies above the helmet limit of 0.75. Only such a hit is passed on to the brainsucker,
	// and the later shot at 0.5 hurts the unit although the brainsucker is still attached.
	collision.position = unit->position + Vec3<float>{0.0f, 0.0f, 0.9f};
	EXPECT_FALSE(handleCollision(w.state, *unit, collision));
	EXPECT_EQ(health(), 50);
	EXPECT_LT(sucker->agent->modified_stats.health, 50);
	// A body shot still hits the unit.
	collision.position = unit->position + Vec3<float>{0.0f, 0.0f, 0.5f};
	handleCollision(w.state, *unit, collision);
	EXPECT_LT(health(), 50);
}

TEST_F(BattleUnitDamageTest, CheatMultipliersScaleHitsOnAndByThePlayersUnits)
{
	w.state.getPlayerRef() = w.us;
	auto mine = w.addUnit({6, 6, 0}, w.us);
	const StateRef<BattleUnit> me{&w.state, mine->id};
	// Measures one hit and then undoes it, restoring health and wounds, so that the calls don't
	// influence each other and no target wears down.
	const auto hit = [&](BattleUnit &target, StateRef<BattleUnit> by) {
		const int before = target.agent->modified_stats.health;
		applyDamage(w.state, target, 40, damage(DamageType::EffectType::None), BodyPart::Body, DamageSource::Impact, by);
		const int lost = before - target.agent->modified_stats.health;
		target.agent->modified_stats.health = before;
		target.fatalWounds.clear();
		return lost;
	};
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageInflictedMultiplier", 0.0f));
	EXPECT_EQ(hit(*unit, me), 0) << "the player's hits scaled to nothing";
	EXPECT_GT(hit(*unit, {}), 0) << "others' hits are not scaled";
	// The settings are shared by the whole test program, so each multiplier is returned to 1 after
	// use. It also keeps the two from mixing, as only one is at 0 at a time.
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageInflictedMultiplier", 1.0f));
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageReceivedMultiplier", 0.0f));
	EXPECT_EQ(hit(*mine, {}), 0) << "hits on the player's units scaled to nothing";
	EXPECT_GT(hit(*unit, me), 0);
	ASSERT_TRUE(config().set("Vantorel.Cheat.DamageReceivedMultiplier", 1.0f));
	// Here both attacker and target are the player's, so both multipliers apply, and the hit lands
	// only because both are back at 1.
	EXPECT_GT(hit(*mine, me), 0);
}

} // namespace
} // namespace Vantorel
