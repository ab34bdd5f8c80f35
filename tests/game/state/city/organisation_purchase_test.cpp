/*
 * Checks buying from an organisation in its two stages: checkPurchase says whether a deal is
 * possible and why not, and purchase then picks a source building, creates cargo or vehicles
 * there, charges the buyer and lowers the market stock. The fixture sets up a seller with shops in
 * different conditions, a buyer with 10000 in funds and three goods at a price of 40 with 12 in
 * stock. The source is drawn at random between usable shops, so tests look up which shop got the
 * goods instead of naming one. Refusals are checked by what stays unchanged.
 */
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/city/cargo.h"
#include "game/state/city/economy.h"
#include "game/state/city/vehiclemission.h"
#include "game/state/city/vequipment.h"
#include "game/state/shared/aequipment.h"
#include "organisation_world.h"
#include "support/config.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

// The corporation sells from its shops (S1, S2 standing, S3 in ruins, S4 in another city) to the
// player's base; the government runs ferries.
class OrganisationPurchaseTest : public TestSupport::OrganisationWorld
{
  public:
	void SetUp() override
	{
		ASSERT_FALSE(TestSupport::parseTestOptions());
		setUpTrade();
		for (const char *shop : {"BUILDING_S1", "BUILDING_S2", "BUILDING_S3"})
			addBuilding(shop, "ORG_CORP");
		// S4 has a standing part like S1 and S2, so the different city is the reason it cannot be
		// a source.
		addBuilding("BUILDING_S4", "ORG_CORP", "CITYMAP_ALIEN");
		addPart("BUILDING_S1");
		addPart("BUILDING_S2");
		addPart("BUILDING_S3").destroyed = true;
		addPart("BUILDING_S4");

		// A clip holds 30 rounds. This size turns a number of clips into a number of rounds when
		// cargo is created.
		auto clip = std::make_shared<AEquipmentType>();
		clip->id = "AEQUIPMENTTYPE_CLIP";
		clip->type = AEquipmentType::Type::Ammo;
		clip->max_ammo = 30;
		clip->store_space = 1;
		state.agent_equipment[clip->id] = clip;
		auto gun = std::make_shared<VEquipmentType>();
		gun->id = "VEQUIPMENTTYPE_GUN";
		state.vehicle_equipment[gun->id] = gun;
		auto shell = std::make_shared<VAmmoType>();
		shell->id = "VEQUIPMENTAMMOTYPE_SHELL";
		state.vehicle_ammo[shell->id] = shell;
		for (const char *item : {"AEQUIPMENTTYPE_CLIP", "VEQUIPMENTTYPE_GUN", "VEQUIPMENTAMMOTYPE_SHELL"})
		{
			MarketEntry entry;
			entry.currentPrice = 40;
			entry.currentStock = 12;
			state.economy[item] = entry;
		}
		// A ferry needs both halves: a vehicle type that carries freight and an owner that offers
		// transportation services.
		addVehicleType("VEHICLETYPE_FERRY").provideFreightCargo = true;
		org("ORG_GOVERNMENT").providesTransportationServices = true;
		org("ORG_PLAYER").balance = 10000;
	}
	// The ferry test changes options that are global, so they are parsed again after each test to
	// keep one test's settings out of the next.
	void TearDown() override
	{
		OrganisationWorld::TearDown();
		TestSupport::parseTestOptions();
	}
	StateRef<AEquipmentType> clip() { return StateRef<AEquipmentType>(&state, UString("AEQUIPMENTTYPE_CLIP")); }
	// Asks the corporation about a delivery to the player's base. The quick flag is passed on, and
	// the tests use it to check that the short form gives the same answer in the cases they try.
	int check(bool quick = false) { return org("ORG_CORP").checkPurchase(state, buildingRef("BUILDING_BASE"), quick); }
	size_t cargoIn(const char *buildingId) { return building(buildingId).cargo.size(); }
};

TEST_F(OrganisationPurchaseTest, HostileSellerRefusesBelowMinusFifty)
{
	// The seller's view of the buyer decides. Exactly -50 still sells; half a point lower refuses.
	org("ORG_CORP").setRelationTo(ref("ORG_PLAYER"), -50.0f);
	EXPECT_EQ(check(), Organisation::purchaseOk);
	org("ORG_CORP").setRelationTo(ref("ORG_PLAYER"), -50.5f);
	EXPECT_EQ(check(), Organisation::purchaseSellerHostile);
	EXPECT_EQ(check(true), Organisation::purchaseSellerHostile);
}

TEST_F(OrganisationPurchaseTest, NoStandingBuildingInTheCityMeansNoSource)
{
	// Drops the standing parts made in SetUp, so that S1 and S2 no longer count as standing and
	// the ruin in S3 is put back alone.
	clearParts();
	addPart("BUILDING_S3").destroyed = true;
	// A part that stands but is no building part (a road on the lot) keeps no building alive.
	auto road = std::make_shared<SceneryTileType>();
	state.scenery_tile_types["CITYTILE_ROAD"] = road;
	addPart("BUILDING_S2").type = StateRef<SceneryTileType>(&state, UString("CITYTILE_ROAD"));
	EXPECT_FALSE(org("ORG_CORP").getPurchaseSourceBuilding(state, buildingRef("BUILDING_BASE")));
	EXPECT_EQ(check(true), Organisation::purchaseNoSourceBuilding);
	// An empty destination gives the same answer as a missing source, not a crash.
	EXPECT_EQ(org("ORG_CORP").checkPurchase(state, {}, false), Organisation::purchaseNoSourceBuilding);
}

TEST_F(OrganisationPurchaseTest, FerryOptions)
{
	// Both options off: fine even without any ferry.
	Options::ferryChecksRelationshipWhenBuyingOption.set(false);
	Options::callExistingFerryOption.set(false);
	org("ORG_GOVERNMENT").providesTransportationServices = false;
	EXPECT_EQ(check(), Organisation::purchaseOk);

	// Relationship checks: no transport company at all, or only hostile ones, refuse.
	Options::ferryChecksRelationshipWhenBuyingOption.set(true);
	EXPECT_EQ(check(), Organisation::purchaseNoTransportCompany);
	org("ORG_GOVERNMENT").providesTransportationServices = true;
	EXPECT_EQ(check(), Organisation::purchaseOk);
	// The ferry company's view of both sides is checked in turn: first it is hostile to the
	// seller, then to the buyer. Either one alone is enough to refuse.
	org("ORG_GOVERNMENT").setRelationTo(ref("ORG_CORP"), -60.0f);
	EXPECT_EQ(check(), Organisation::purchaseNoTransportCompany);
	org("ORG_GOVERNMENT").setRelationTo(ref("ORG_CORP"), 0.0f);
	org("ORG_GOVERNMENT").setRelationTo(ref("ORG_PLAYER"), -60.0f);
	EXPECT_EQ(check(), Organisation::purchaseNoTransportCompany);
	// The seller itself as transport company is not asked about itself.
	org("ORG_CORP").providesTransportationServices = true;
	EXPECT_EQ(check(), Organisation::purchaseOk);
	org("ORG_CORP").providesTransportationServices = false;
	org("ORG_GOVERNMENT").setRelationTo(ref("ORG_PLAYER"), 0.0f);
	EXPECT_EQ(check(true), Organisation::purchaseOk);

	// Existing ferries: every ferry busy gives 2, one idle gives 0.
	Options::callExistingFerryOption.set(true);
	EXPECT_EQ(check(), Organisation::purchaseNoIdleFerry);
	// One default mission is enough to make the ferry busy; what the mission does plays no part.
	Vehicle &ferry = addVehicle("VEHICLE_1", "VEHICLETYPE_FERRY", "ORG_GOVERNMENT");
	ferry.missions.emplace_back();
	EXPECT_EQ(check(), Organisation::purchaseNoIdleFerry);
	// This ferry is idle, but its owner stopped offering transportation services above, so it does
	// not help.
	addVehicle("VEHICLE_2", "VEHICLETYPE_FERRY", "ORG_CORP");
	EXPECT_EQ(check(), Organisation::purchaseNoIdleFerry);
	ferry.missions.clear();
	EXPECT_EQ(check(), Organisation::purchaseOk);
	EXPECT_EQ(check(true), Organisation::purchaseOk);
}

TEST_F(OrganisationPurchaseTest, SourceBuildingGathersGoodsForOneDestination)
{
	Organisation &corp = org("ORG_CORP");
	std::set<UString> seen;
	// Thirty-two seeds are enough for both standing shops to turn up, while the ruin and the shop
	// in the other city must not appear under any of them.
	for (uint64_t seed = 0; seed < 32; ++seed)
	{
		state.rng.seed(seed);
		const UString source = corp.getPurchaseSourceBuilding(state, buildingRef("BUILDING_BASE")).id;
		EXPECT_TRUE(source == "BUILDING_S1" || source == "BUILDING_S2") << source;
		seen.insert(source);
	}
	EXPECT_EQ(seen.size(), 2u);

	// Cargo for the destination already waiting in S2: S2 again, without a draw.
	building("BUILDING_S2").cargo.emplace_back(state, clip(), 1, 1, ref("ORG_CORP"), buildingRef("BUILDING_BASE"));
	// Waiting cargo settles the choice, so the goods for one destination leave from one place. The
	// generator is compared to show that no draw was made.
	const Xorshift128Plus before = state.rng;
	EXPECT_EQ(corp.getPurchaseSourceBuilding(state, buildingRef("BUILDING_BASE")).id, "BUILDING_S2");
	EXPECT_EQ(state.rng, before);
	// The destination itself is never its own source.
	EXPECT_EQ(corp.getPurchaseSourceBuilding(state, buildingRef("BUILDING_S1")).id, "BUILDING_S2");
}

TEST_F(OrganisationPurchaseTest, BuyingCreatesCargoAndCharges)
{
	// Ten clips become 10 x 30 = 300 rounds with a divisor of 30. The price of 40 is for a clip,
	// so the charge is 300 / 30 x 40 = 400, and the stock falls from 12 to 2.
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"), clip(), 10);
	// The shop was drawn at random, so the test finds out which of the two holds the cargo and
	// goes on with that one.
	const size_t inS1 = cargoIn("BUILDING_S1"), inS2 = cargoIn("BUILDING_S2");
	ASSERT_EQ(inS1 + inS2, 1u);
	const Cargo &cargo = (inS1 ? building("BUILDING_S1") : building("BUILDING_S2")).cargo.front();
	// Ammunition travels as rounds and is charged by the clip.
	EXPECT_EQ(cargo.count, 300);
	EXPECT_EQ(cargo.divisor, 30);
	EXPECT_EQ(cargo.cost, 40);
	EXPECT_EQ(cargo.originalOwner.id, "ORG_CORP");
	EXPECT_EQ(cargo.destination.id, "BUILDING_BASE");
	EXPECT_EQ(org("ORG_PLAYER").balance, 10000 - 400);
	EXPECT_EQ(state.economy["AEQUIPMENTTYPE_CLIP"].currentStock, 2);

	// A second purchase joins the first; vehicle goods keep their count.
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"),
	                         StateRef<VEquipmentType>(&state, UString("VEQUIPMENTTYPE_GUN")), 3);
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"),
	                         StateRef<VAmmoType>(&state, UString("VEQUIPMENTAMMOTYPE_SHELL")), 5);
	// All three purchases are in one shop, in the order they were made, because the cargo of the
	// first one fixed the source for the others.
	const Building &source = inS1 ? building("BUILDING_S1") : building("BUILDING_S2");
	ASSERT_EQ(source.cargo.size(), 3u);
	EXPECT_EQ(std::next(source.cargo.begin())->count, 3);
	EXPECT_EQ(std::next(source.cargo.begin())->type, Cargo::Type::VehicleEquipment);
	EXPECT_EQ(source.cargo.back().count, 5);
	EXPECT_EQ(source.cargo.back().type, Cargo::Type::VehicleAmmo);
	// The guns add 3 x 40 = 120 and the shells 5 x 40 = 200. Their counts are not multiplied as
	// for ammunition clips.
	EXPECT_EQ(org("ORG_PLAYER").balance, 10000 - 400 - 120 - 200);
}

TEST_F(OrganisationPurchaseTest, StockLogsAndMissingEconomy)
{
	LogCapture log;
	// The market runs out: logged, the stock stays negative.
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"), clip(), 15);
	// Fifteen are bought with 12 in stock, which leaves 12 - 15 = -3. The purchase is not cut down
	// to what the market holds.
	EXPECT_EQ(state.economy["AEQUIPMENTTYPE_CLIP"].currentStock, -3);
	EXPECT_TRUE(log.contains(LogLevel::Info, "Economy went into negative stock for AEQUIPMENTTYPE_CLIP"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "PURCHASE: ORG_PLAYER bought 15xAEQUIPMENTTYPE_CLIP at BUILDING_S"));

	// No market row: the Error, and the goods travel free of charge.
	state.economy.erase("VEQUIPMENTTYPE_GUN");
	// The first purchase has already been paid for, so the balance is noted here to show that the
	// goods without a market row cost nothing.
	const int before = org("ORG_PLAYER").balance;
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"),
	                         StateRef<VEquipmentType>(&state, UString("VEQUIPMENTTYPE_GUN")), 2);
	EXPECT_TRUE(
	    log.contains(LogLevel::Error, "Economy not found for VEQUIPMENTTYPE_GUN: How are we buying it then!?"));
	EXPECT_EQ(org("ORG_PLAYER").balance, before);
	EXPECT_EQ(cargoIn("BUILDING_S1") + cargoIn("BUILDING_S2"), 2u);
	const auto &last = (cargoIn("BUILDING_S1") ? building("BUILDING_S1") : building("BUILDING_S2")).cargo.back();
	EXPECT_EQ(last.cost, 0);

	// Other buyers leave the stock alone.
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_S1"), clip(), 1);
	// BUILDING_S1 belongs to the corporation and not to the player, so this purchase does not
	// touch the market's stock and it stays at -3.
	EXPECT_EQ(state.economy["AEQUIPMENTTYPE_CLIP"].currentStock, -3);
}

TEST_F(OrganisationPurchaseTest, BoughtVehiclesAreBuiltAtTheSourceAndDriveHome)
{
	addVehicleType("VEHICLETYPE_VAN").type = VehicleType::Type::Road;
	MarketEntry entry;
	entry.currentPrice = 1000;
	// One van is in stock and two are bought: the stock goes to -1 and the price is 2 x 1000.
	entry.currentStock = 1;
	state.economy["VEHICLETYPE_VAN"] = entry;
	LogCapture log;
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"), vehicleTypeRef("VEHICLETYPE_VAN"), 2);
	EXPECT_TRUE(log.contains(LogLevel::Error, "Economy went into negative stock for VEHICLETYPE_VAN: How the hell?"));
	EXPECT_EQ(state.economy["VEHICLETYPE_VAN"].currentStock, -1);
	EXPECT_EQ(org("ORG_PLAYER").balance, 10000 - 2000);
	ASSERT_EQ(state.vehicles.size(), 2u);
	UString source;
	for (const auto &[vehicleId, vehicle] : state.vehicles)
	{
		EXPECT_EQ(vehicle->owner.id, "ORG_PLAYER");
		EXPECT_EQ(vehicle->homeBuilding.id, "BUILDING_BASE");
		ASSERT_TRUE(vehicle->currentBuilding);
		EXPECT_TRUE(vehicle->currentBuilding.id == "BUILDING_S1" || vehicle->currentBuilding.id == "BUILDING_S2");
		// The first vehicle tells which shop was drawn, and the others must stand in the same one.
		// A purchase picks its source once, not for each vehicle.
		if (source.empty())
			source = vehicle->currentBuilding.id;
		EXPECT_EQ(vehicle->currentBuilding.id, source);
		// The trip home may stand anywhere in the list, since other orders can come before it.
		bool home = false;
		for (const auto &mission : vehicle->missions)
			home |= mission.type == VehicleMission::MissionType::GotoBuilding &&
			        mission.targetBuilding.id == "BUILDING_BASE";
		EXPECT_TRUE(home) << vehicleId;
	}
	EXPECT_TRUE(log.contains(LogLevel::Warning, "PURCHASE: ORG_PLAYER bought 2xVEHICLETYPE_VAN at " + source +
	                                                " to BUILDING_BASE"));
}

TEST_F(OrganisationPurchaseTest, SellerBuyingForItsOwnBuildingShipsFromIt)
{
	// S3 is in ruins and could not be drawn as a source. Because the seller owns the destination,
	// the search is skipped and the goods are put straight into it.
	org("ORG_CORP").purchase(state, buildingRef("BUILDING_S3"), clip(), 1);
	EXPECT_EQ(cargoIn("BUILDING_S3"), 1u);
	EXPECT_EQ(cargoIn("BUILDING_S1") + cargoIn("BUILDING_S2"), 0u);
}

TEST_F(OrganisationPurchaseTest, RefusedPurchasesChangeNothing)
{
	// Four calls are refused: a count of 0, a count of -5, an empty destination and a seller
	// without a source. Each has to log one Error, which gives the 4 expected at the end.
	LogCapture log;
	for (int count : {0, -5})
		org("ORG_CORP").purchase(state, buildingRef("BUILDING_BASE"), clip(), count);
	org("ORG_CORP").purchase(state, {}, clip(), 3);
	// Without a source building (callers check first).
	org("ORG_GOVERNMENT").purchase(state, buildingRef("BUILDING_BASE"), clip(), 3);
	EXPECT_EQ(org("ORG_PLAYER").balance, 10000);
	EXPECT_EQ(state.economy["AEQUIPMENTTYPE_CLIP"].currentStock, 12);
	// Looks through every building and not just the shops, so cargo put in a wrong place would be
	// noticed too.
	for (const auto &[buildingId, b] : state.buildings)
		EXPECT_TRUE(b->cargo.empty()) << buildingId;
	EXPECT_EQ(log.count(LogLevel::Error), 4u);
}

} // namespace
} // namespace Vantorel
