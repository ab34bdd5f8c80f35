/*
 * Checks how a vehicle takes, holds and gives up equipment, and what the fitted items do to its
 * fuel, shield, accuracy and speed. Equipment types live in the world's state under their ids and
 * are reached through references, so a test that edits a type changes items already fitted too.
 * SetUp gives the flyer its layout and registers four item types, then parks the vehicle the tests
 * work on. Refusals are checked twice where they are logged: by the empty result and by the
 * captured message.
 */
#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/vehicle.h"
#include "game/state/city/vequipment.h"
#include "support/logcapture.h"
#include "vehicle_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::VehicleWorld;
using S = EquipmentSlotType;

// The far corner is exclusive: slots (0,0)-(2,2) and (2,0)-(4,2) share the edge x = 2, and cell
// (2,0) belongs to the second one alone.
EquipmentLayoutCell slot(S type, int x0, int y0, int x1, int y1)
{
	EquipmentLayoutCell cell;
	cell.type = type;
	cell.bounds = {{x0, y0}, {x1, y1}};
	return cell;
}

// A flyer whose layout has an engine slot (0,0)-(2,2), a weapon slot (2,0)-(4,2) and a general
// slot (0,2)-(4,3).
class VehicleEquipmentTest : public ::testing::Test
{
  protected:
	VehicleWorld w{{"###\n###", "AAA\nAAA"}};
	sp<Vehicle> v;

	void SetUp() override
	{
		auto type = w.type("VEHICLETYPE_FLYER");
		// The order counts when an item is added without a position, because the slots are tried
		// from the front.
		type->equipment_layout_slots = {slot(S::VehicleEngine, 0, 0, 2, 2), slot(S::VehicleWeapon, 2, 0, 4, 2),
		                                slot(S::VehicleGeneral, 0, 2, 4, 3)};
		add("VEQUIPMENTTYPE_ENGINE", S::VehicleEngine, {2, 2})->max_ammo = 20;
		add("VEQUIPMENTTYPE_GUN", S::VehicleWeapon, {1, 1})->max_ammo = 30;
		add("VEQUIPMENTTYPE_LONGGUN", S::VehicleWeapon, {3, 1});
		add("VEQUIPMENTTYPE_SHIELD", S::VehicleGeneral, {1, 1})->shielding = 40;
		v = w.parked("VEHICLETYPE_FLYER", 'A');
	}

	// Returns the same object the state holds, so fields set on the result afterwards, such as
	// max_ammo, are seen through ref(). Adding an id again replaces its entry.
	sp<VEquipmentType> add(const UString &id, S type, Vec2<int> size)
	{
		auto t = std::make_shared<VEquipmentType>();
		t->id = id;
		t->name = id;
		t->type = type;
		t->equipscreen_size = size;
		w.state->vehicle_equipment[id] = t;
		return t;
	}
	StateRef<VEquipmentType> ref(const UString &id) { return {w.state, id}; }
};

TEST_F(VehicleEquipmentTest, ItemsSitAtTheirSlotsOrigin)
{
	// Cell (3,1) is inside the weapon slot (2,0)-(4,2), so the gun moves to the slot's origin
	// (2,0).
	auto gun = v->addEquipment(*w.state, {3, 1}, ref("VEQUIPMENTTYPE_GUN"));
	ASSERT_TRUE(gun);
	EXPECT_EQ(gun->equippedPosition, (Vec2<int>{2, 0}));
	EXPECT_EQ(gun->owner.getSp(), v);
	// The gun is one cell in size and does not itself cover (3,1); it is found through the slot
	// that contains the cell.
	EXPECT_EQ(v->findEquipmentAt({3, 1}), gun);
	// Through the equip screens' interface: the item's picture and size, and the layout.
	const EquippableObject &object = *v;
	EXPECT_TRUE(object.showsSlotOutlines());
	EXPECT_EQ(object.listLayoutSlots().size(), 3u);
	const auto fitted = object.listFittedEquipment();
	ASSERT_EQ(fitted.size(), 1u);
	EXPECT_EQ(fitted.front().first, (Vec2<int>{2, 0}));
	EXPECT_EQ(fitted.front().second, gun);
	EXPECT_EQ(object.findEquipmentAt({0, 0}), nullptr);
	gun->type->equipscreen_sprite = std::make_shared<PaletteImage>(Vec2<unsigned int>{2, 2});
	EXPECT_EQ(gun->getEquipmentImage(), gun->type->equipscreen_sprite);
	EXPECT_EQ(gun->getEquipmentSlotSize(), (Vec2<int>{1, 1}));
	{
		// The inner scope ends this capture before the next one is set up below.
		LogCapture armour;
		EXPECT_EQ(gun->getEquipmentArmorImage(), nullptr);
		EXPECT_TRUE(armour.contains(LogLevel::Error, "Vehicle equipment cannot have armor image"));
	}
	gun->type->equipscreen_sprite.reset();
	LogCapture log;
	EXPECT_FALSE(v->addEquipment(*w.state, {9, 9}, ref("VEQUIPMENTTYPE_GUN")));
	EXPECT_TRUE(log.contains(LogLevel::Error,
	                         "Equipping \"VEQUIPMENTTYPE_GUN\" on \"VEHICLETYPE_FLYER 1\" at {9,9} failed: No valid slot"));
}

TEST_F(VehicleEquipmentTest, FittingChecksTheSlotOriginOverlapsAndTheCellsKind)
{
	struct Case
	{
		const char *name;
		Vec2<int> position;
		const char *type;
		bool expected;
	};
	v->addEquipment(*w.state, {2, 0}, ref("VEQUIPMENTTYPE_GUN"));
	// canAddEquipment fits nothing, so the rows do not affect each other: the engine slot is still
	// free in the third row, and the gun is refused there for its kind alone.
	const std::vector<Case> cases{
	    {"the weapon slot's origin is taken, even where nothing overlaps", {3, 1}, "VEQUIPMENTTYPE_GUN", false},
	    {"a free engine slot", {0, 0}, "VEQUIPMENTTYPE_ENGINE", true},
	    {"a weapon in the engine slot", {0, 0}, "VEQUIPMENTTYPE_GUN", false},
	    {"outside every slot", {7, 0}, "VEQUIPMENTTYPE_GUN", false},
	    {"a general item in the general slot", {1, 2}, "VEQUIPMENTTYPE_SHIELD", true},
	};
	for (const auto &k : cases)
		EXPECT_EQ(v->canAddEquipment(k.position, ref(k.type)), k.expected) << k.name;
	// Three cells wide from the weapon slot's origin reach into no weapon cell at x = 4.
	v->equipment.clear();
	// With the gun cleared away, only the width can refuse: the item needs x = 2, 3 and 4, and the
	// slot ends before 4.
	EXPECT_FALSE(v->canAddEquipment({2, 0}, ref("VEQUIPMENTTYPE_LONGGUN")));
	// The first slot that takes an item is used.
	auto shield = v->addEquipment(*w.state, ref("VEQUIPMENTTYPE_SHIELD"));
	ASSERT_TRUE(shield);
	// The engine and weapon slots come first but are of the wrong kind, which leaves the general
	// slot with its origin (0,2).
	EXPECT_EQ(shield->equippedPosition, (Vec2<int>{0, 2}));
	EXPECT_FALSE(shield->owner);
}

TEST_F(VehicleEquipmentTest, DataSizedItemsAndPositionsFitNowhereWithoutOverflow)
{
	// A size from data larger than every slot of its kind fits nowhere, at once.
	add("VEQUIPMENTTYPE_HUGE", S::VehicleWeapon, {2000000000, 2000000000});
	// Visiting the item's cells one by one would take 2000000000 x 2000000000 steps, so the
	// refusal has to come from comparing sizes.
	EXPECT_FALSE(v->canAddEquipment({2, 0}, ref("VEQUIPMENTTYPE_HUGE")));
	// A saved item far out and of a huge size does not wrap the overlap tests.
	auto gun = v->addEquipment(*w.state, {2, 0}, ref("VEQUIPMENTTYPE_GUN"));
	ASSERT_TRUE(gun);
	// Written directly, as addEquipment would have placed the gun at a slot origin. The far edge
	// is 2147483000 + 2000000 = 2149483000, past the int limit of 2147483647, so a sum in int
	// would overflow.
	gun->equippedPosition = {2147483000, 2147483000};
	gun->type->equipscreen_size = {2000000, 2000000};
	EXPECT_TRUE(v->canAddEquipment({1, 2}, ref("VEQUIPMENTTYPE_SHIELD")));
	EXPECT_EQ(v->findEquipmentAt({3, 1}), nullptr);
	gun->type->equipscreen_size = {1, 1};
}

TEST_F(VehicleEquipmentTest, AWeaponOrEngineIsNotFittedToAVehicleTheGameDoesNotHold)
{
	Vehicle loose;
	// Sharing v's type gives it the same slots, so the position and kind are acceptable and only
	// the missing holder explains the refusals.
	loose.type = v->type;
	loose.name = "LOOSE";
	LogCapture log;
	EXPECT_FALSE(loose.addEquipment(*w.state, {2, 0}, ref("VEQUIPMENTTYPE_GUN")));
	EXPECT_FALSE(loose.addEquipment(*w.state, {0, 0}, ref("VEQUIPMENTTYPE_ENGINE")));
	EXPECT_TRUE(loose.equipment.empty());
	EXPECT_TRUE(log.contains(LogLevel::Error, "failed: the vehicle is not held by the game"));
	// General equipment needs no owner.
	EXPECT_TRUE(loose.addEquipment(*w.state, {0, 2}, ref("VEQUIPMENTTYPE_SHIELD")));
}

TEST_F(VehicleEquipmentTest, RemovingTheOnlyShieldTakesTheShieldAway)
{
	auto shield = v->addEquipment(*w.state, {0, 2}, ref("VEQUIPMENTTYPE_SHIELD"));
	v->shield = 40;
	EXPECT_EQ(v->getMaxShield(), 40);
	// The maximum drops from 40 to 0 with the item, and the current shield has to follow it down.
	v->removeEquipment(shield);
	EXPECT_EQ(v->shield, 0);
	EXPECT_TRUE(v->equipment.empty());
}

TEST_F(VehicleEquipmentTest, ReloadingFromExactlyEnoughStockEmptiesItAndReports)
{
	auto ammoType = std::make_shared<VAmmoType>();
	w.state->vehicle_ammo["VEQUIPMENTAMMOTYPE_ROUNDS"] = ammoType;
	w.state->vehicle_equipment["VEQUIPMENTTYPE_GUN"]->ammo_type = StateRef<VAmmoType>(w.state, "VEQUIPMENTAMMOTYPE_ROUNDS");
	auto base = std::make_shared<Base>();
	w.state->player_bases["BASE_1"] = base;
	base->inventoryVehicleAmmo["VEQUIPMENTAMMOTYPE_ROUNDS"] = 12;
	auto gun = v->addEquipment(*w.state, {2, 0}, ref("VEQUIPMENTTYPE_GUN"));
	// The gun holds 30, so it lacks 30 - 18 = 12 rounds, exactly the stock.
	gun->ammo = 18;
	// False although the gun ends up full: the result tells that the stock ran out, not that
	// rounds are missing.
	EXPECT_FALSE(gun->reload(*w.state, {w.state, "BASE_1"}));
	EXPECT_EQ(gun->ammo, 30);
	EXPECT_EQ(base->inventoryVehicleAmmo["VEQUIPMENTAMMOTYPE_ROUNDS"], 0u);
	EXPECT_EQ(w.host.count(GameEventType::NotEnoughAmmo), 1);
	// More stock than needed: full, the rest kept, no report.
	base->inventoryVehicleAmmo["VEQUIPMENTAMMOTYPE_ROUNDS"] = 50;
	// Needs 20 of the 50 rounds, which leaves 30 in stock.
	gun->ammo = 10;
	EXPECT_TRUE(gun->reload(*w.state, {w.state, "BASE_1"}));
	EXPECT_EQ(base->inventoryVehicleAmmo["VEQUIPMENTAMMOTYPE_ROUNDS"], 30u);
	EXPECT_EQ(w.host.count(GameEventType::NotEnoughAmmo), 1);
	// Back to the stores with its rounds.
	gun->returnToStores(*w.state, {w.state, "BASE_1"});
	EXPECT_EQ(base->inventoryVehicleEquipment["VEQUIPMENTTYPE_GUN"], 1u);
	// The 30 rounds in the gun join the 30 left in stock.
	EXPECT_EQ(base->inventoryVehicleAmmo["VEQUIPMENTAMMOTYPE_ROUNDS"], 60u);
}

TEST_F(VehicleEquipmentTest, ATypeWithoutAnEngineSlotCountsAsHavingAnEngine)
{
	EXPECT_FALSE(v->hasEngine());
	v->addEquipment(*w.state, {0, 0}, ref("VEQUIPMENTTYPE_ENGINE"));
	EXPECT_TRUE(v->hasEngine());
	// SetUp gives a layout to the flyer type only. With no engine slot to fill, the car passes
	// without an engine.
	auto car = w.parked("VEHICLETYPE_CAR", 'A');
	EXPECT_TRUE(car->hasEngine());
}

TEST_F(VehicleEquipmentTest, DefaultEquipmentIsLoadedAndRestoresHealthAndShield)
{
	auto type = w.type("VEHICLETYPE_FLYER");
	type->initial_equipment_list = {{{0, 0}, ref("VEQUIPMENTTYPE_ENGINE")},
	                                {{2, 0}, ref("VEQUIPMENTTYPE_GUN")},
	                                {{9, 9}, ref("VEQUIPMENTTYPE_SHIELD")},
	                                {{0, 2}, ref("VEQUIPMENTTYPE_SHIELD")}};
	w.state->vehicle_equipment["VEQUIPMENTTYPE_GUN"]->scoreRequirement = 5;
	v->health = 3;
	v->equipDefaultEquipment(*w.state);
	EXPECT_EQ(v->equipment.size(), 3u) << "the entry outside every slot is skipped";
	// Loot gets an entry for all four items in the list, including the one that could not be
	// fitted.
	EXPECT_EQ(v->loot.size(), 4u);
	// Equals the engine's max_ammo, so default items arrive full.
	EXPECT_EQ(v->getFuel(), 20);
	EXPECT_EQ(v->shield, 40);
	EXPECT_EQ(v->health, 100);
	// Alien craft get the gun only once enough craft were shot down.
	auto ufo = w.parked("VEHICLETYPE_FLYER", 'A', "ORG_ALIEN");
	ufo->equipDefaultEquipment(*w.state);
	EXPECT_FALSE(ufo->hasWeapons());
	// Reaching the requirement of 5 exactly is enough.
	w.state->totalScore.craftShotDownUFO = 5;
	ufo->equipDefaultEquipment(*w.state);
	EXPECT_TRUE(ufo->hasWeapons());
}

TEST_F(VehicleEquipmentTest, SheetFigures)
{
	auto type = w.type("VEHICLETYPE_FLYER");
	type->acceleration = 2;
	w.state->vehicle_equipment["VEQUIPMENTTYPE_ENGINE"]->power = 450;
	w.state->vehicle_equipment["VEQUIPMENTTYPE_SHIELD"]->accuracy_modifier = 20;
	v->addEquipment(*w.state, {0, 0}, ref("VEQUIPMENTTYPE_ENGINE"));
	v->addEquipment(*w.state, {0, 2}, ref("VEQUIPMENTTYPE_SHIELD"));
	// Position (1,2) lies in the same general slot as (0,2). The sums below count both shields, so
	// the second must be accepted beside the first.
	v->addEquipment(*w.state, {1, 2}, ref("VEQUIPMENTTYPE_SHIELD"));
	EXPECT_EQ(v->getAccuracy(), 80 + 40);
	EXPECT_EQ(v->getWeight(), 100);
	// Power over weight in whole numbers, 450 / 100 = 4, plus the type's own 2 gives 6.
	EXPECT_EQ(v->getAcceleration(), 450 / 100 + 2);
	EXPECT_EQ(v->getTopSpeed(), 36 + 4);
	// Two shields of 40 on top of the health of 100.
	EXPECT_EQ(v->getMaxConstitution(), 100 + 80);
	// Weight is the divisor in the acceleration, so zero must be caught first: the result is 0,
	// without even the type's own 2, and an error is logged.
	type->weight = 0;
	v->equipment.clear();
	LogCapture log;
	EXPECT_EQ(v->getAcceleration(), 0);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Vehicle with no weight"));
}

} // namespace
} // namespace Vantorel
