/*
 * Checks a cargo consignment from its constructors through space sums, expiry, refund, seizure and
 * arrival, using a small world with one player base and one corporation building. A consignment
 * holds a count of units, a divisor of units per pack, and space and cost per pack, so most
 * expected numbers are count / divisor × space or cost. Refund, seizure and arrival all end with a
 * count of 0, and the tests read their effects from balances, base stores, market stock, logged
 * messages and the events recorded by the host. Expiry depends on the state's clock, which the
 * tests set by hand.
 */
#include "game/state/city/cargo.h"
#include "game/state/city/economy.h"
#include "game/state/city/vequipment.h"
#include "game/state/gameeventtype.h"
#include "game/state/shared/aequipment.h"
#include "organisation_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <climits>
#include <memory>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

class CargoTest : public TestSupport::OrganisationWorld
{
  public:
	// The store spaces 2, 3, 7 and 4 differ, so a space taken from the wrong type shows up in the
	// totals.
	void SetUp() override
	{
		// GoogleTest calls the overriding SetUp alone, so the inherited world has to be set up
		// from here, before anything is added to it.
		OrganisationWorld::SetUp();
		addBuilding("BUILDING_BASE", "ORG_PLAYER");
		addBase("BASE_1", "BUILDING_BASE");
		// The shop gets no base, which the last part of the arrival test relies on.
		addBuilding("BUILDING_SHOP", "ORG_CORP");

		auto clip = std::make_shared<AEquipmentType>();
		clip->id = "AEQUIPMENTTYPE_CLIP";
		clip->type = AEquipmentType::Type::Ammo;
		clip->max_ammo = 10;
		clip->store_space = 2;
		state.agent_equipment[clip->id] = clip;
		auto egg = std::make_shared<AEquipmentType>();
		egg->id = "AEQUIPMENTTYPE_EGG";
		egg->type = AEquipmentType::Type::Loot;
		egg->bioStorage = true;
		egg->store_space = 3;
		state.agent_equipment[egg->id] = egg;
		auto gun = std::make_shared<VEquipmentType>();
		gun->id = "VEQUIPMENTTYPE_GUN";
		gun->store_space = 7;
		state.vehicle_equipment[gun->id] = gun;
		auto shell = std::make_shared<VAmmoType>();
		shell->id = "VEQUIPMENTAMMOTYPE_SHELL";
		shell->store_space = 4;
		state.vehicle_ammo[shell->id] = shell;
	}
	// The type must be registered in SetUp under the same id; the reference carries just the id
	// and the state.
	StateRef<AEquipmentType> agentItem(const char *id) { return StateRef<AEquipmentType>(&state, UString(id)); }
	// at() throws on a missing id instead of adding an empty base, so a broken setup stops the
	// test at once.
	Base &base() { return *state.player_bases.at("BASE_1"); }
};

TEST_F(CargoTest, ConstructorsTakeKindSpaceAndDivisorFromTheType)
{
	// A clock other than 0 shows that the expiration date is counted from the current time: 1000 +
	// 3110400.
	state.gameTime = GameClock(1000);
	const Cargo clips(state, agentItem("AEQUIPMENTTYPE_CLIP"), 20, 30, ref("ORG_CORP"), buildingRef("BUILDING_BASE"));
	EXPECT_EQ(clips.type, Cargo::Type::Agent);
	EXPECT_EQ(clips.id, "AEQUIPMENTTYPE_CLIP");
	EXPECT_EQ(clips.divisor, 10);
	EXPECT_EQ(clips.space, 2);
	EXPECT_EQ(clips.cost, 30);
	EXPECT_EQ(clips.originalOwner.id, "ORG_CORP");
	EXPECT_EQ(clips.destination.id, "BUILDING_BASE");
	EXPECT_EQ(clips.expirationDate, 1000u + 3110400u);
	EXPECT_FALSE(clips.warned);
	EXPECT_FALSE(clips.suppressEvents);
	// 20 rounds at 10 a clip and 2 units a clip take 4 units of cargo space.
	EXPECT_EQ(clips.getCargo(), 4);
	EXPECT_EQ(clips.getBio(), 0);

	const Cargo eggs(state, agentItem("AEQUIPMENTTYPE_EGG"), 0, 5, ref("ORG_CORP"), buildingRef("BUILDING_BASE"));
	EXPECT_EQ(eggs.type, Cargo::Type::Bio);
	EXPECT_EQ(eggs.divisor, 1);
	EXPECT_TRUE(eggs.suppressEvents);

	// Vehicle goods are packed singly: 2 guns × 7 = 14 units, and the 3 shells below × 4 = 12.
	// Empty references for owner and destination are accepted here.
	const Cargo guns(state, StateRef<VEquipmentType>(&state, UString("VEQUIPMENTTYPE_GUN")), 2, 1, {}, {});
	EXPECT_EQ(guns.type, Cargo::Type::VehicleEquipment);
	EXPECT_EQ(guns.divisor, 1);
	EXPECT_EQ(guns.getCargo(), 14);
	const Cargo shells(state, StateRef<VAmmoType>(&state, UString("VEQUIPMENTAMMOTYPE_SHELL")), 3, 1, {}, {});
	EXPECT_EQ(shells.type, Cargo::Type::VehicleAmmo);
	EXPECT_EQ(shells.getCargo(), 12);

	const Cargo copy = clips;
	EXPECT_EQ(copy.count, 20);
	EXPECT_EQ(copy.expirationDate, clips.expirationDate);
}

TEST_F(CargoTest, BioSpaceAndBrokenDivisors)
{
	// Bio goods fill bio space instead of cargo space, 5 × 3 = 15, so one consignment never counts
	// in both sums.
	Cargo bio(state, Cargo::Type::Bio, "X", 5, 1, 3, 0, {}, {});
	EXPECT_EQ(bio.getBio(), 15);
	EXPECT_EQ(bio.getCargo(), 0);
	// A divisor of 0 or less (ammunition without max_ammo in a mod) counts as 1.
	for (int divisor : {0, -4})
	{
		// With the divisor taken as 1, 6 / 1 × 2 gives 12; dividing by the raw 0 would be
		// undefined.
		Cargo c(state, Cargo::Type::Agent, "X", 6, divisor, 2, 10, {}, {});
		EXPECT_EQ(c.getCargo(), 12) << divisor;
	}
	// Sums past the int range stay in it.
	Cargo huge(state, Cargo::Type::Agent, "X", INT_MAX, 1, 4, 0, {}, {});
	// INT_MAX × 4 is 8589934588, more than an int holds, so the result stops at INT_MAX.
	EXPECT_EQ(huge.getCargo(), INT_MAX);
}

TEST_F(CargoTest, ExpiryWarnsOnceInTheLastHourThenRefunds)
{
	state.gameTime = GameClock(0);
	Cargo c(state, agentItem("AEQUIPMENTTYPE_CLIP"), 20, 30, ref("ORG_CORP"), buildingRef("BUILDING_BASE"));
	// Exactly 518400 ticks remain of 3110400, which is still too early for the warning; one tick
	// later, with 518399 left, it is due.
	state.gameTime = GameClock(2592000);
	EXPECT_FALSE(c.checkExpiry(state, buildingRef("BUILDING_SHOP")));
	state.gameTime = GameClock(2592001);
	EXPECT_TRUE(c.checkExpiry(state, buildingRef("BUILDING_SHOP")));
	EXPECT_TRUE(c.warned);
	// The warned flag set by the previous call keeps the warning from being given twice.
	EXPECT_FALSE(c.checkExpiry(state, buildingRef("BUILDING_SHOP")));
	// The expiration tick itself still belongs to the lifetime, so the goods stay complete until
	// 3110401.
	state.gameTime = GameClock(3110400);
	EXPECT_FALSE(c.checkExpiry(state, buildingRef("BUILDING_SHOP")));
	EXPECT_EQ(c.count, 20);

	// Past the expiration tick: the buyer gets back 20 rounds at 30 a clip.
	org("ORG_PLAYER").balance = 100;
	state.gameTime = GameClock(3110401);
	// The return value reports the warning and not the expiry. A caller that wants to know whether
	// the goods are gone has to look at the count, which the refund inside this call sets to 0.
	EXPECT_FALSE(c.checkExpiry(state, buildingRef("BUILDING_SHOP")));
	// 20 rounds are 2 clips, and 2 × 30 added to the 100 makes 160. Multiplying by rounds would
	// pay 600.
	EXPECT_EQ(org("ORG_PLAYER").balance, 160);
	EXPECT_EQ(c.count, 0);
	EXPECT_FALSE(c.destination);
	EXPECT_EQ(host.count(GameEventType::CargoExpired), 1u);

	Cargo never(state, Cargo::Type::Agent, "X", 1, 1, 1, 1, {}, {});
	// An expiration date of 0 means no expiry at all, however late the clock is.
	never.expirationDate = 0;
	state.gameTime = GameClock(UINT64_MAX / 2);
	EXPECT_FALSE(never.checkExpiry(state, {}));
	EXPECT_EQ(never.count, 1);
}

TEST_F(CargoTest, RefundCases)
{
	// The player's own transfer goes back into the stores of the base where it waits.
	{
		Cargo own(state, agentItem("AEQUIPMENTTYPE_CLIP"), 20, 30, ref("ORG_PLAYER"), buildingRef("BUILDING_SHOP"));
		// Supplier and destination owner are now both the player, which makes this a transfer and
		// not a purchase: goods return and no money moves.
		building("BUILDING_SHOP").owner = ref("ORG_PLAYER");
		org("ORG_PLAYER").balance = 0;
		own.refund(state, buildingRef("BUILDING_BASE"));
		// Stores count rounds and not clips, so all 20 come back.
		EXPECT_EQ(base().inventoryAgentEquipment["AEQUIPMENTTYPE_CLIP"], 20u);
		EXPECT_EQ(org("ORG_PLAYER").balance, 0);
		EXPECT_EQ(own.count, 0);
		// The corporation must own the shop again, because the last block expects it to be the
		// buyer.
		building("BUILDING_SHOP").owner = ref("ORG_CORP");
	}
	// Goods from nobody: the error, nothing paid, emptied.
	{
		LogCapture log;
		Cargo nobody(state, Cargo::Type::Agent, "X", 3, 1, 1, 50, {}, buildingRef("BUILDING_BASE"));
		org("ORG_PLAYER").balance = 0;
		// A paid refund would have been 3 × 50 = 150; the balance of 0 shows that none was made.
		nobody.refund(state, {});
		EXPECT_TRUE(log.contains(LogLevel::Error, "Bought cargo from nobody!? WTF?"));
		EXPECT_EQ(org("ORG_PLAYER").balance, 0);
		EXPECT_EQ(nobody.count, 0);
	}
	// A corporation buyer is refunded as well, and no player base hears of it.
	{
		// Earlier events are dropped so that the empty check below speaks for this refund alone.
		host.events.clear();
		Cargo quiet(state, Cargo::Type::VehicleAmmo, "X", 4, 1, 1, 25, ref("ORG_GOVERNMENT"),
		            buildingRef("BUILDING_SHOP"));
		org("ORG_CORP").balance = 0;
		quiet.refund(state, {});
		// The money goes to the owner of the destination building: 4 × 25 = 100.
		EXPECT_EQ(org("ORG_CORP").balance, 100);
		EXPECT_TRUE(host.events.empty());
	}
}

TEST_F(CargoTest, SeizedGoodsGoBackToTheMarket)
{
	MarketEntry entry;
	entry.currentPrice = 30;
	entry.currentStock = 5;
	state.economy["AEQUIPMENTTYPE_CLIP"] = entry;
	LogCapture log;
	// The cost of 0 is filled in from the market price of 30 during the seizure. The stock grows
	// by clips, 5 + 20 / 10 = 7, and the logged worth is 2 × 30 = 60.
	Cargo c(state, agentItem("AEQUIPMENTTYPE_CLIP"), 20, 0, ref("ORG_CORP"), buildingRef("BUILDING_BASE"));
	c.seize(state, ref("ORG_GOVERNMENT"));
	EXPECT_EQ(c.cost, 30);
	EXPECT_EQ(state.economy["AEQUIPMENTTYPE_CLIP"].currentStock, 7);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Adjust relationship accordingly to worth: 60"));
	EXPECT_EQ(c.count, 0);
	ASSERT_EQ(host.count(GameEventType::CargoSeized), 1u);

	// Bio goods never have a market entry: an economy row for one is reported, nothing else.
	state.economy["AEQUIPMENTTYPE_EGG"] = entry;
	Cargo eggs(state, agentItem("AEQUIPMENTTYPE_EGG"), 2, 0, ref("ORG_CORP"), buildingRef("BUILDING_SHOP"));
	eggs.seize(state, ref("ORG_GOVERNMENT"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Economy found for bio item!? AEQUIPMENTTYPE_EGG"));
	// The row started as a copy of the local entry, whose stock is still 5, so an unchanged 5
	// means the eggs were not added.
	EXPECT_EQ(state.economy["AEQUIPMENTTYPE_EGG"].currentStock, 5);
	EXPECT_EQ(eggs.cost, 0);
	EXPECT_EQ(host.count(GameEventType::CargoSeized), 1u);
}

TEST_F(CargoTest, ArrivalFillsTheStoresOfItsKindAndEmptiesTheConsignment)
{
	// Member pointers let one loop check a different store and arrival flag for each kind of goods
	// and supplier.
	struct Case
	{
		Cargo::Type type;
		const char *owner;
		std::map<UString, unsigned int> Base::*store;
		bool Cargo::ArrivalFlags::*flag;
	};
	const Case cases[] = {
	    {Cargo::Type::Agent, "ORG_CORP", &Base::inventoryAgentEquipment, &Cargo::ArrivalFlags::cargoArrived},
	    {Cargo::Type::Bio, "ORG_PLAYER", &Base::inventoryBioEquipment, &Cargo::ArrivalFlags::bioArrived},
	    {Cargo::Type::VehicleAmmo, "ORG_PLAYER", &Base::inventoryVehicleAmmo, &Cargo::ArrivalFlags::transferArrived},
	    {Cargo::Type::VehicleEquipment, "", &Base::inventoryVehicleEquipment, &Cargo::ArrivalFlags::recoveryArrived},
	};
	for (const auto &c : cases)
	{
		Cargo cargo(state, c.type, "ITEM", 6, 1, 1, 1, ref(c.owner), buildingRef("BUILDING_BASE"));
		// An empty owner string stands for goods without a supplier, so the reference is cleared
		// outright.
		if (std::string(c.owner).empty())
			cargo.originalOwner.clear();
		Cargo::ArrivalFlags flags;
		std::set<StateRef<Organisation>> suppliers;
		cargo.arrive(state, flags, suppliers);
		EXPECT_EQ((base().*c.store)["ITEM"], 6u) << static_cast<int>(c.type);
		EXPECT_TRUE(flags.*c.flag) << static_cast<int>(c.type);
		EXPECT_EQ(cargo.count, 0);
		EXPECT_FALSE(cargo.destination);
		// A corporation is recorded as supplier, while the player's own goods and goods without an
		// owner add nobody.
		EXPECT_EQ(suppliers.size(), std::string(c.owner) == "ORG_CORP" ? 1u : 0u);
	}

	// No base at the destination: nothing stored, a Warning naming id and count, still emptied.
	LogCapture log;
	Cargo lost(state, Cargo::Type::Agent, "ITEM_LOST", 3, 1, 1, 1, ref("ORG_CORP"), buildingRef("BUILDING_SHOP"));
	// The overload without flags and suppliers must empty the consignment too.
	lost.arrive(state);
	EXPECT_TRUE(log.contains(LogLevel::Warning, "ITEM_LOST"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "3"));
	EXPECT_EQ(lost.count, 0);
	EXPECT_FALSE(lost.destination);
}

} // namespace
} // namespace Vantorel
