/*
 * Drives an equip screen's inventory against a small in-memory game state and checks which items
 * move, where they end up and how many are left. Items start in the base's stock, on an agent, on
 * a floor or in a battle; a pick up makes one the dragged item, and a placement, quick move or
 * drop ends the drag. Stock is counted in pieces, but ammunition is counted in rounds, so loading,
 * unloading and swapping clips must keep the sum of rounds. The fixtures build on one another: the
 * plain one sets up a base, and two more add a battle with a unit on a tile map. Near the end, a
 * random run checks that no sequence of operations changes the totals.
 */
#include "framework/options.h"
#include "framework/rng.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/cargo.h"
#include "game/state/city/organisation.h"
#include "game/state/city/research.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/equippable.h"
#include "game/ui/general/aequipinventory.h"
#include "support/config.h"
#include "support/battle_world.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include "aequip_world.h"
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;

// googletest builds a new fixture object for each test, so changes to the state, the stock or the
// shared item types in one test do not reach the next.
class EquipWorld : public ::testing::Test, public EquipWorldBuilder
{
  protected:
	void SetUp() override
	{
		// A fatal failure here returns before the world is built, and googletest then skips the
		// test body, so no test runs on a half-made state.
		ASSERT_FALSE(TestSupport::parseTestOptions());
		build();
	}

	// The inventory of one opening of the screen, for the agent.
	std::optional<AEquipInventory> opened;
	// Calling this again destroys the inventory made before and builds a new one in its place. The
	// reference is good until the next call or the end of the fixture, and a test that needs one
	// inventory throughout must call this once.
	AEquipInventory &inventoryFor(const sp<Agent> &agent)
	{
		opened.emplace(state);
		opened->setCurrentAgent(agent);
		return *opened;
	}
};

// The mode is read from the agent's present whereabouts, not stored when the agent is set: the
// test changes the agent's fields directly and expects the next getMode call to follow. Without an
// agent the mode is Agent.
TEST_F(EquipWorld, ModeFollowsWhereTheAgentIs)
{
	auto agent = makeAgent("AGENT_1");
	AEquipInventory inventory(state);
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Agent);
	inventory.setCurrentAgent(agent);
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Base);

	// This building has no base attached, which is what sets Building mode apart from Base mode.
	state.buildings["BUILDING_SHOP"] = std::make_shared<Building>();
	agent->currentBuilding = StateRef<Building>(&state, "BUILDING_SHOP");
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Building);

	auto vehicle = std::make_shared<Vehicle>();
	state.vehicles["VEHICLE_1"] = vehicle;
	// The building is cleared before the vehicle is set, so that the vehicle alone decides the
	// mode.
	agent->currentBuilding.clear();
	agent->currentVehicle = StateRef<Vehicle>(&state, "VEHICLE_1");
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Vehicle);
	// A vehicle parked in the base gives the base.
	vehicle->currentBuilding = StateRef<Building>(&state, "BUILDING_BASE");
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Base);

	// With neither a building nor a vehicle the agent is in the open, and the mode is the same as
	// with no agent at all.
	agent->currentVehicle.clear();
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Agent);
}

// Three conditions must hold together: the right owner, the soldier role and direct control. The
// test breaks them one at a time, so a failure points to the condition that was missed.
TEST_F(EquipWorld, SelectableAgentsAreTheOwnersSoldiersWithDirectControl)
{
	auto agent = makeAgent("AGENT_1");
	AEquipInventory inventory(state);
	EXPECT_TRUE(inventory.isAgentSelectable(*agent, state.player));
	state.organisations["ORG_OTHER"] = std::make_shared<Organisation>();
	EXPECT_FALSE(inventory.isAgentSelectable(*agent, StateRef<Organisation>(&state, "ORG_OTHER")));
	state.agent_types["AGENTTYPE_SOLDIER"]->role = AgentType::Role::Physicist;
	EXPECT_FALSE(inventory.isAgentSelectable(*agent, state.player));
	// The role is put back before direct control is taken away; otherwise the last check would
	// pass because of the role alone.
	state.agent_types["AGENTTYPE_SOLDIER"]->role = AgentType::Role::Soldier;
	state.agent_types["AGENTTYPE_SOLDIER"]->allowsDirectControl = false;
	EXPECT_FALSE(inventory.isAgentSelectable(*agent, state.player));
}

TEST_F(EquipWorld, BaseStripCountsClipsAndPickUpTakesAFullClip)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	// For ammunition this is a number of rounds, so 25 means two full clips of 10 and one of 5,
	// not 25 clips. For the weapon and the armour below it is a number of pieces.
	base->inventoryAgentEquipment[clip->id] = 25;
	base->inventoryAgentEquipment[laser->id] = 2;
	base->inventoryAgentEquipment[armour->id] = 1;

	auto strip = inventory.listInventory(false);
	// Three types are in stock, but the unfiltered strip leaves the armour out.
	ASSERT_EQ(strip.size(), 2u);
	const auto *clips = entryOf(strip, clip);
	ASSERT_NE(clips, nullptr);
	// 25 rounds at 10 a clip round up to 3, so that the part clip is counted as well.
	EXPECT_EQ(clips->count, 3);
	EXPECT_EQ(clips->item->ammo, 10);
	const auto *lasers = entryOf(strip, laser);
	ASSERT_NE(lasers, nullptr);
	EXPECT_EQ(lasers->count, 2);
	EXPECT_EQ(lasers->item->ammo, 30) << "a weapon without clips comes full";
	EXPECT_EQ(entryOf(strip, armour), nullptr) << "armour only under its filter";
	EXPECT_NE(entryOf(inventory.listInventory(true), armour), nullptr);

	// The pick up takes one clip from the stock at once: 25 - 10 = 15 rounds. The drop then
	// returns the 10, so a cancelled drag leaves the stock as it was.
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*clips, nullptr));
	EXPECT_EQ(inventory.getDraggedEquipment()->ammo, 10);
	EXPECT_EQ(stock(clip), 15u);
	// An item from the strip has no cell on the agent to go back to, and (-1, -1) stands for that.
	EXPECT_EQ(inventory.getDraggedEquipmentOrigin(), (Vec2<int>{-1, -1}));
	inventory.dropDraggedEquipment();
	EXPECT_EQ(stock(clip), 25u);

	base->inventoryAgentEquipment[clip->id] = 5;
	// Assigning a new strip leaves the old entry pointer dangling, so the entry must be looked up
	// again before it is used.
	strip = inventory.listInventory(false);
	clips = entryOf(strip, clip);
	ASSERT_NE(clips, nullptr);
	// With fewer rounds than a full clip there is one entry, and its item shows the 5 rounds there
	// are rather than 10.
	EXPECT_EQ(clips->count, 1);
	EXPECT_EQ(clips->item->ammo, 5);
}

// A strip is a snapshot and may be out of date by the time an entry is clicked. The pick up must
// check the stock again, or it would hand out an item that is no longer there.
TEST_F(EquipWorld, PickUpFromAnEmptyStockDoesNothing)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	base->inventoryAgentEquipment[clip->id] = 10;
	base->inventoryAgentEquipment[gun->id] = 1;
	const auto strip = inventory.listInventory(false);
	// The stores emptied after the strip was drawn.
	base->inventoryAgentEquipment[clip->id] = 0;
	base->inventoryAgentEquipment[gun->id] = 0;
	for (const auto &entry : strip)
		EXPECT_FALSE(inventory.pickUpInventoryEntry(entry, nullptr));
	// A refused pick up leaves no drag behind, and the stock stays at 0 instead of going below it.
	EXPECT_EQ(inventory.getDraggedEquipment(), nullptr);
	EXPECT_EQ(stock(clip), 0u);
	EXPECT_EQ(stock(gun), 0u);
}

// A clip size of 0 cannot be used to divide the rounds into clips. Such a type is treated as one
// round a clip, so 4 rounds give a count of 4 with 1 round in each.
TEST_F(EquipWorld, AmmunitionWithoutRoundsCountsOneAClipLoggedOnce)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	auto broken = addType("AEQUIPMENTTYPE_BROKENCLIP", AEquipmentType::Type::Ammo, {1, 1});
	broken->max_ammo = 0;
	base->inventoryAgentEquipment[broken->id] = 4;
	// The capture has to start before the first listing, because the warning comes once and the
	// second listing adds none.
	LogCapture log;
	const auto strip = inventory.listInventory(false);
	inventory.listInventory(false);
	const auto *entry = entryOf(strip, broken);
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->count, 4);
	EXPECT_EQ(entry->item->ammo, 1);
	EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

// Weapons lie in the stock unloaded and get their rounds when picked up. Returning one to the base
// splits it again into the weapon and its rounds, so the stock ends with the numbers it started
// with.
TEST_F(EquipWorld, WeaponLoadsFromTheLastStockedClipTypeAndUnloadsOnReturn)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	base->inventoryAgentEquipment[gun->id] = 1;
	base->inventoryAgentEquipment[clip->id] = 30;
	base->inventoryAgentEquipment[bigClip->id] = 7;
	const auto strip = inventory.listInventory(false);
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(strip, gun), nullptr));
	const auto weapon = inventory.getDraggedEquipment();
	// CLIPZ sorts after CLIP: it is the last ammunition type in stock.
	EXPECT_EQ(weapon->payloadType.id, bigClip->id);
	// The last type wins even though the other one has more rounds: the weapon takes the 7 that
	// are there and leaves the 30 alone.
	EXPECT_EQ(weapon->ammo, 7);
	EXPECT_EQ(stock(bigClip), 0u);
	ASSERT_TRUE(inventory.placeItemOnAgent(*agent, {0, 0}, nullptr, nullptr));
	// The weapon was placed at (0, 0) but covers several cells, so a lookup at (1, 1) finds the
	// same object.
	EXPECT_EQ(agent->getEquipmentAt({1, 1}), weapon);

	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 0}, false, nullptr));
	// Dropping in a base puts the gun in the stock as one piece and its 7 rounds under their own
	// clip type.
	inventory.dropDraggedEquipment();
	EXPECT_EQ(stock(gun), 1u);
	EXPECT_EQ(stock(bigClip), 7u);
	EXPECT_EQ(stock(clip), 30u);
	EXPECT_TRUE(agent->equipment.empty());
}

TEST_F(EquipWorld, ClipDroppedOnAWeaponLoadsItAndLeftoverRoundsGoBack)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	auto weapon = item(gun, 6);
	// The item is made with 6 rounds but needs its clip type set by hand; the type decides whether
	// a dropped clip may be joined with the loaded one.
	weapon->payloadType = ref(clip->id);
	agent->addEquipment(state, {0, 0}, weapon);
	auto carried = item(clip, 8);
	agent->addEquipment(state, {2, 6}, carried);

	// 6 + 8 rounds do not fit a 10-round clip: the two change places and the 6 go back.
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {2, 6}, false, nullptr));
	// The drop lands on (1, 1), a cell inside the weapon rather than its corner, and still counts
	// as a drop on the weapon.
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {1, 1}, nullptr, nullptr));
	EXPECT_EQ(weapon->ammo, 8);
	// The carried clip is the same object as before, back in the cell it was taken from. It now
	// holds the 6 rounds that were in the weapon, so 6 + 8 is still 14.
	ASSERT_EQ(agent->getEquipmentAt({2, 6}), carried);
	EXPECT_EQ(carried->ammo, 6);

	// A part clip from the strip tops the weapon up and the rest goes back to the stores.
	weapon->ammo = 5;
	base->inventoryAgentEquipment[clip->id] = 8;
	// The strip is a temporary that lives until the end of the full expression, long enough for
	// the pick up to use the entry found in it.
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), clip), nullptr));
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 0}, nullptr, nullptr));
	EXPECT_EQ(weapon->ammo, 8) << "5 + 8 rounds overflow the clip: the two change places";
	// The pick up took all 8 rounds, leaving 0. The weapon keeps those 8 and its former 5 go to
	// the stock, because a clip from the strip has no cell on the agent to return to.
	EXPECT_EQ(stock(clip), 5u);
}

// Rounds of two types cannot be added up, so the clips change places whatever their numbers: here
// 5 and 3.
TEST_F(EquipWorld, ClipOfAnotherTypeSwapsWithTheLoadedRounds)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	auto weapon = item(gun, 5);
	weapon->payloadType = ref(clip->id);
	agent->addEquipment(state, {0, 0}, weapon);
	base->inventoryAgentEquipment[bigClip->id] = 3;
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), bigClip), nullptr));
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 0}, nullptr, nullptr));
	// The type must change along with the number; otherwise the 3 rounds would turn into rounds of
	// the former type.
	EXPECT_EQ(weapon->payloadType.id, bigClip->id);
	EXPECT_EQ(weapon->ammo, 3);
	EXPECT_EQ(stock(clip), 5u) << "the five rounds of the other type come back as they were";
	EXPECT_EQ(stock(bigClip), 0u);
}

TEST_F(EquipWorld, DropOneCellOffTriesTheNeighboursInOrder)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	struct Case
	{
		Vec2<int> drop;
		std::vector<Vec2<int>> taken;
		Vec2<int> expected;
	};
	// Armour fits only the body slot at (6, 0): any drop a neighbour away finds it there.
	const std::vector<Case> cases{{{5, 0}, {}, {6, 0}}, {{6, 1}, {}, {6, 0}}, {{7, 2}, {}, {6, 0}}};
	for (const auto &c : cases)
	{
		// The stock is set to 1 again for each case, since the pick up of the case before took the
		// armour out.
		base->inventoryAgentEquipment[armour->id] = 1;
		ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(true), armour), nullptr));
		// The pointer is kept before the placement, which ends the drag; afterwards the inventory
		// can no longer be asked for the item.
		const auto dragged = inventory.getDraggedEquipment();
		EXPECT_TRUE(inventory.placeItemOnAgent(*agent, c.drop, nullptr, nullptr)) << c.drop.x << "," << c.drop.y;
		EXPECT_EQ(dragged->equippedPosition, c.expected);
		// The body slot has to be free again, or the next case would find no place for its armour.
		agent->removeEquipment(state, dragged);
	}
	// A grenade dropped on a taken general cell goes one to the right first, else left.
	agent->addEquipment(state, {2, 6}, item(grenade));
	base->inventoryAgentEquipment[grenade->id] = 2;
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), grenade), nullptr));
	// The first grenade meets one taken cell and goes from (2, 6) to (3, 6). For the second, both
	// of those are taken, so it ends at (1, 6).
	auto first = inventory.getDraggedEquipment();
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {2, 6}, nullptr, nullptr));
	EXPECT_EQ(first->equippedPosition, (Vec2<int>{3, 6}));
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), grenade), nullptr));
	auto second = inventory.getDraggedEquipment();
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {2, 6}, nullptr, nullptr));
	EXPECT_EQ(second->equippedPosition, (Vec2<int>{1, 6}));
	// Far from any free slot it goes back to the stores.
	base->inventoryAgentEquipment[grenade->id] = 1;
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), grenade), nullptr));
	// False means that nothing was placed, but the drag is over all the same: the grenade is back
	// in the stock and nothing is held.
	EXPECT_FALSE(inventory.placeItemOnAgent(*agent, {20, 20}, nullptr, nullptr));
	EXPECT_EQ(stock(grenade), 1u);
	EXPECT_EQ(inventory.getDraggedEquipment(), nullptr);
}

// Research is checked both for items in the strip and for items the agent already wears. The flag
// tells the caller that research is the reason for the refusal, as opposed to an empty stock or
// cell.
TEST_F(EquipWorld, UnresearchedItemsCannotBePickedUpOutsideABattle)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	base->inventoryAgentEquipment[alienGun->id] = 1;
	bool artifact = false;
	EXPECT_FALSE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), alienGun), &artifact));
	EXPECT_TRUE(artifact);
	EXPECT_EQ(stock(alienGun), 1u);

	agent->addEquipment(state, {0, 0}, item(alienGun));
	// The flag is reset so that the check below shows what the second call set, not what was left
	// from the first.
	artifact = false;
	EXPECT_FALSE(inventory.pickUpItemFromAgent(*agent, {0, 0}, false, &artifact));
	EXPECT_TRUE(artifact);
	// The refused item stays on the agent; the research check must come before anything is
	// removed.
	EXPECT_EQ(agent->equipment.size(), 1u);
}

// The third argument asks for the alternative pick up: the loaded rounds come out as a clip and
// the weapon stays where it is.
TEST_F(EquipWorld, AlternativePickUpTakesOnlyTheClip)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	auto weapon = item(gun, 7);
	weapon->payloadType = ref(clip->id);
	agent->addEquipment(state, {0, 0}, weapon);
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 0}, true, nullptr));
	EXPECT_TRUE(inventory.isDraggedAlternativePickup());
	EXPECT_EQ(inventory.getDraggedEquipment()->type.id, clip->id);
	EXPECT_EQ(inventory.getDraggedEquipment()->ammo, 7);
	EXPECT_EQ(agent->getEquipmentAt({0, 0}), weapon);
	// The 7 rounds are now in the dragged clip, so the weapon must show 0 or they would exist
	// twice.
	EXPECT_EQ(weapon->ammo, 0);
	// Put back on the weapon it loads it again.
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 0}, nullptr, nullptr));
	EXPECT_EQ(weapon->ammo, 7);
	EXPECT_EQ(weapon->payloadType.id, clip->id);
	// An unloaded weapon is taken whole.
	weapon->ammo = 0;
	weapon->payloadType.clear();
	// The same request on a weapon with nothing loaded falls back to an ordinary pick up, and the
	// alternative flag is off for it.
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 0}, true, nullptr));
	EXPECT_EQ(inventory.getDraggedEquipment(), weapon);
	EXPECT_FALSE(inventory.isDraggedAlternativePickup());
}

// The second argument gives the direction: true looks for a slot on the agent, false sends the
// item away from the agent.
TEST_F(EquipWorld, QuickMovePutsItemsInTheirFirstSlot)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	base->inventoryAgentEquipment[laser->id] = 1;
	base->inventoryAgentEquipment[armour->id] = 1;
	base->inventoryAgentEquipment[grenade->id] = 1;
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), laser), nullptr));
	auto dragged = inventory.getDraggedEquipment();
	EXPECT_TRUE(inventory.quickMoveItem(*agent, true, nullptr));
	EXPECT_EQ(dragged->equippedPosition, (Vec2<int>{0, 0})) << "a weapon goes to the right hand";
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(true), armour), nullptr));
	dragged = inventory.getDraggedEquipment();
	EXPECT_TRUE(inventory.quickMoveItem(*agent, true, nullptr));
	// Armour goes to the body slot at (6, 0). The grenade further down goes to (0, 5), a cell of
	// the general area, although the hand cells come earlier in the grid.
	EXPECT_EQ(dragged->equippedPosition, (Vec2<int>{6, 0}));
	ASSERT_TRUE(inventory.pickUpInventoryEntry(*entryOf(inventory.listInventory(false), grenade), nullptr));
	dragged = inventory.getDraggedEquipment();
	EXPECT_TRUE(inventory.quickMoveItem(*agent, true, nullptr));
	EXPECT_EQ(dragged->equippedPosition, (Vec2<int>{0, 5}));
	// From the agent, quick move sends it to the stores.
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 5}, false, nullptr));
	// False is no failure here. It says that the item did not end on the agent, and the stock
	// check shows where it went.
	EXPECT_FALSE(inventory.quickMoveItem(*agent, false, nullptr));
	EXPECT_EQ(stock(grenade), 1u);
}

// Where there is no base, a dropped item lies on a floor that the inventory keeps. It stays the
// same object with its rounds still loaded, unlike in a base, where it is split into stock
// numbers.
TEST_F(EquipWorld, FloorsKeepTheItemsPutDownOutsideABase)
{
	auto agent = makeAgent("AGENT_1");
	state.buildings["BUILDING_SHOP"] = std::make_shared<Building>();
	agent->currentBuilding = StateRef<Building>(&state, "BUILDING_SHOP");
	auto &inventory = inventoryFor(agent);
	auto weapon = item(gun, 4);
	weapon->payloadType = ref(clip->id);
	agent->addEquipment(state, {0, 0}, weapon);
	EXPECT_FALSE(inventory.hasFloorItems());
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 0}, false, nullptr));
	inventory.dropDraggedEquipment();
	EXPECT_TRUE(inventory.hasFloorItems());
	auto strip = inventory.listInventory(false);
	// One entry, not two: the 4 rounds are still in the weapon.
	ASSERT_EQ(strip.size(), 1u);
	EXPECT_EQ(strip[0].item, weapon);
	// A floor entry is one particular object rather than a number in stock, and its count of 0
	// marks that.
	EXPECT_EQ(strip[0].count, 0);
	ASSERT_TRUE(inventory.pickUpInventoryEntry(strip[0], nullptr));
	// The item leaves the floor when it is picked up, not when it is placed, so it cannot be taken
	// twice.
	EXPECT_TRUE(inventory.listInventory(false).empty());
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 0}, nullptr, nullptr));
	EXPECT_FALSE(inventory.hasFloorItems());
}

TEST_F(EquipWorld, ClosingSendsFloorItemsHomeAsCargo)
{
	auto agent = makeAgent("AGENT_1");
	auto vehicle = std::make_shared<Vehicle>();
	// The cargo checks below expect this home as the destination of what was left in the vehicle.
	vehicle->homeBuilding = StateRef<Building>(&state, "BUILDING_BASE");
	state.vehicles["VEHICLE_1"] = vehicle;
	auto shop = std::make_shared<Building>();
	state.buildings["BUILDING_SHOP"] = shop;
	auto &inventory = inventoryFor(agent);

	// A loaded weapon and a clip of 7 left in the vehicle.
	agent->currentBuilding.clear();
	// The same inventory stays open while the agent is moved from place to place. It keeps a floor
	// for each place, so the vehicle's items remain in the vehicle when the agent is later put in
	// the shop.
	agent->currentVehicle = StateRef<Vehicle>(&state, "VEHICLE_1");
	auto weapon = item(gun, 4);
	weapon->payloadType = ref(clip->id);
	agent->addEquipment(state, {0, 0}, weapon);
	agent->addEquipment(state, {2, 6}, item(clip, 7));
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 0}, false, nullptr));
	inventory.dropDraggedEquipment();
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {2, 6}, false, nullptr));
	inventory.dropDraggedEquipment();

	// A grenade in a building without base: the screen was opened from the city, so it goes to
	// the home of the agent standing there.
	agent->currentVehicle.clear();
	agent->currentBuilding = StateRef<Building>(&state, "BUILDING_SHOP");
	agent->addEquipment(state, {2, 6}, item(grenade));
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {2, 6}, false, nullptr));
	inventory.dropDraggedEquipment();

	// Four lots are counted: the gun, the 4 rounds taken out of it, the loose clip of 7 and the
	// grenade. The floors are empty afterwards.
	EXPECT_EQ(inventory.storeFloorItems(), 4);
	EXPECT_FALSE(inventory.hasFloorItems());
	// Cargo of one type may be spread over several entries, so the numbers are added up by id
	// before they are compared.
	std::map<UString, int> vehicleCargo;
	for (const auto &cargo : vehicle->cargo)
	{
		vehicleCargo[cargo.id] += cargo.count;
		EXPECT_EQ(cargo.destination.id, "BUILDING_BASE");
	}
	// The clip number is in rounds: 4 from the weapon and 7 from the loose clip make 11.
	EXPECT_EQ(vehicleCargo, (std::map<UString, int>{{gun->id, 1}, {clip->id, 11}}));
	ASSERT_EQ(shop->cargo.size(), 1u);
	EXPECT_EQ(shop->cargo.front().id, grenade->id);
	EXPECT_EQ(shop->cargo.front().destination.id, "BUILDING_BASE");
}

TEST_F(EquipWorld, StreetItemsOutsideEveryBuildingAreLost)
{
	auto agent = makeAgent("AGENT_1");
	agent->currentBuilding.clear();
	// With no building and no vehicle, the position is all that says where the dropped item lies.
	agent->position = {50.5f, 60.5f, 2.0f};
	auto &inventory = inventoryFor(agent);
	agent->addEquipment(state, {2, 6}, item(grenade));
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {2, 6}, false, nullptr));
	inventory.dropDraggedEquipment();
	EXPECT_TRUE(inventory.hasFloorItems());
	LogCapture log;
	// Nothing could be sent off, so the count is 0, yet the floor is cleared. The loss is logged
	// rather than passed over in silence.
	EXPECT_EQ(inventory.storeFloorItems(), 0);
	EXPECT_FALSE(inventory.hasFloorItems());
	EXPECT_TRUE(log.containsText("lost"));
}

// Applying a template first strips the agent into the stores and then takes the listed items out
// of them. Items therefore only change places, and the census before and after must agree.
TEST_F(EquipWorld, TemplatesStoreAndApplyWithStockAccounting)
{
	auto first = makeAgent("AGENT_1");
	auto second = makeAgent("AGENT_2");
	auto third = makeAgent("AGENT_3");
	AEquipInventory inventory(state);
	inventory.setCurrentAgent(first);
	auto weapon = item(gun, 10);
	weapon->payloadType = ref(clip->id);
	first->addEquipment(state, {0, 0}, weapon);
	first->addEquipment(state, {6, 0}, item(armour));
	first->addEquipment(state, {0, 5}, item(clip, 10));
	// The template is read from the current agent, which was set above, and gets one entry for
	// each of the three items worn.
	ASSERT_TRUE(inventory.storeTemplate(3));
	ASSERT_EQ(state.agentEquipmentTemplates[3].equipment.size(), 3u);

	// Stock for two sets besides the first agent's own (which goes back in when it is stripped).
	base->inventoryAgentEquipment[gun->id] = 1;
	base->inventoryAgentEquipment[armour->id] = 1;
	// With the first agent's own set there are 2 guns, 2 suits of armour and 20 + 10 + 10 = 40
	// rounds. One set needs a gun, a suit and 20 rounds, 10 loaded and 10 loose, so there is
	// enough for exactly two.
	base->inventoryAgentEquipment[clip->id] = 20;
	const auto before = census(*base, {first, second, third}, nullptr);
	// Agents are served in list order. The call returns true even though the last one gets
	// nothing.
	ASSERT_TRUE(inventory.applyTemplate(3, {first, second, third}));
	EXPECT_EQ(census(*base, {first, second, third}, nullptr), before);
	for (const auto &agent : {first, second})
	{
		ASSERT_EQ(agent->equipment.size(), 3u) << agent->name;
		EXPECT_EQ(agent->getEquipmentAt({0, 0})->ammo, 10);
		EXPECT_EQ(agent->getEquipmentAt({0, 0})->payloadType.id, clip->id);
		EXPECT_EQ(agent->getEquipmentAt({0, 5})->ammo, 10);
	}
	EXPECT_TRUE(third->equipment.empty()) << "nothing was left for the third";
	EXPECT_EQ(stock(gun), 0u);
	EXPECT_EQ(stock(clip), 0u);

	// An empty template strips the agent into the stores.
	ASSERT_TRUE(inventory.applyTemplate(0, {second}));
	EXPECT_TRUE(second->equipment.empty());
	EXPECT_EQ(stock(gun), 1u);
	// The 10 loaded rounds and the loose clip of 10 both return as rounds, which gives 20.
	EXPECT_EQ(stock(clip), 20u);
}

TEST_F(EquipWorld, TemplateGivesAsManyRoundsAsTheStoresHold)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	// An entry holds the cell, the item type and the clip type to load, the last left empty for
	// items that are not loaded.
	state.agentEquipmentTemplates[1].equipment = {{{0, 5}, ref(clip->id), {}}};
	state.agentEquipmentTemplates[2].equipment = {{{0, 0}, ref(gun->id), ref(clip->id)}};
	base->inventoryAgentEquipment[clip->id] = 7;
	ASSERT_TRUE(inventory.applyTemplate(1, {agent}));
	ASSERT_EQ(agent->equipment.size(), 1u);
	// A full clip would hold 10, but a short stock gives a smaller clip instead of none.
	EXPECT_EQ(agent->equipment.front()->ammo, 7);
	EXPECT_EQ(stock(clip), 0u);

	base->inventoryAgentEquipment[gun->id] = 1;
	// The stock has no rounds at this point. The 7 come from the clip the agent wears, which is
	// stripped first and then loaded into the gun.
	ASSERT_TRUE(inventory.applyTemplate(2, {agent}));
	ASSERT_EQ(agent->equipment.size(), 1u);
	EXPECT_EQ(agent->equipment.front()->ammo, 7);
	EXPECT_EQ(agent->equipment.front()->payloadType.id, clip->id);

	// Without rounds in stock the weapon keeps its clip type, empty.
	ASSERT_TRUE(inventory.applyTemplate(0, {agent}));
	// This must follow the strip above, which puts the gun and its 7 rounds back in the stock;
	// zeroed any earlier, the rounds would be there again.
	base->inventoryAgentEquipment[clip->id] = 0;
	ASSERT_TRUE(inventory.applyTemplate(2, {agent}));
	ASSERT_EQ(agent->equipment.size(), 1u);
	EXPECT_EQ(agent->equipment.front()->ammo, 0);
	EXPECT_EQ(agent->equipment.front()->payloadType.id, clip->id);
}

// One bad entry must not stop the rest: the second of the three entries is sound and is still put
// on the agent.
TEST_F(EquipWorld, BrokenTemplatesAreSkippedWithAWarning)
{
	auto agent = makeAgent("AGENT_1");
	auto &inventory = inventoryFor(agent);
	base->inventoryAgentEquipment[grenade->id] = 3;
	// The first entry names a type that is not registered, and the third a cell outside the
	// agent's slots.
	state.agentEquipmentTemplates[4].equipment = {{{0, 5}, ref("AEQUIPMENTTYPE_GONE"), {}},
	                                              {{1, 5}, ref(grenade->id), {}},
	                                              {{40, 40}, ref(grenade->id), {}}};
	LogCapture log;
	ASSERT_TRUE(inventory.applyTemplate(4, {agent}));
	EXPECT_EQ(agent->equipment.size(), 1u);
	EXPECT_EQ(stock(grenade), 2u) << "the entry that does not fit takes nothing";
	EXPECT_TRUE(log.contains(LogLevel::Warning, "AEQUIPMENTTYPE_GONE"));
	EXPECT_TRUE(log.contains(LogLevel::Error, "cannot apply template, fail at pos {40,40}"));

	// Templates 0 to 3 remain, so 7 and 9 are past the end and both calls must refuse them without
	// touching the list.
	state.agentEquipmentTemplates.resize(4);
	EXPECT_FALSE(inventory.applyTemplate(7, {agent}));
	EXPECT_FALSE(inventory.storeTemplate(9));
	// The three are the unknown type and the two numbers out of range. The entry that did not fit
	// was logged as an error and is not among them.
	EXPECT_EQ(log.count(LogLevel::Warning), 3u);
}

// Without a base there is no stock to take from or strip into, so both calls are refused.
TEST_F(EquipWorld, TemplatesNeedABase)
{
	auto agent = makeAgent("AGENT_1");
	state.buildings["BUILDING_SHOP"] = std::make_shared<Building>();
	agent->currentBuilding = StateRef<Building>(&state, "BUILDING_SHOP");
	agent->addEquipment(state, {2, 6}, item(grenade));
	auto &inventory = inventoryFor(agent);
	EXPECT_FALSE(inventory.storeTemplate(1));
	EXPECT_TRUE(state.agentEquipmentTemplates[1].equipment.empty());
	EXPECT_FALSE(inventory.applyTemplate(1, {agent}));
	// Template 1 is empty and would strip the agent if it were applied, so the grenade still being
	// there shows that the refusal comes before the strip.
	EXPECT_EQ(agent->equipment.size(), 1u);
}

// A turn-based battle in which the agent's unit stands on the map at (2, 3, 0).
class BattleEquipWorld : public EquipWorld
{
  protected:
	// The fixture owns this map itself. The unit's tile object is built on it and must be gone
	// before the map is.
	std::unique_ptr<TileMap> map;
	sp<Agent> agent;
	sp<BattleUnit> unit;

	void SetUp() override
	{
		EquipWorld::SetUp();
		agent = makeAgent("AGENT_1");
		auto battle = std::make_shared<Battle>();
		battle->mode = Battle::Mode::TurnBased;
		battle->currentPlayer = state.player;
		battle->currentActiveOrganisation = state.player;
		state.current_battle = battle;
		unit = std::make_shared<BattleUnit>();
		unit->owner = state.player;
		unit->agent = StateRef<Agent>(&state, "AGENT_1");
		// The cost of a pick up is worked out from this number, not from the time units the agent
		// has left.
		unit->initialTU = 57;
		unit->position = {2.5f, 3.5f, 0.5f};
		battle->units["BATTLEUNIT_1"] = unit;
		agent->unit = StateRef<BattleUnit>(&state, "BATTLEUNIT_1");
		agent->modified_stats.health = 50;
		agent->current_stats.health = 50;
		map = std::make_unique<TileMap>(Vec3<int>{4, 4, 1}, Vec3<float>{1, 1, 1}, Vec3<int>{1, 1, 1},
		                                std::vector<std::set<TileObject::Type>>{{TileObject::Type::Unit}});
		// A unit counts as being in the battle through its tile object; without one, the screen
		// shows the mode of the agent's place instead.
		unit->tileObject = std::make_shared<TestSupport::LiveUnitObject>(*map, unit);
	}
	// The state still holds the unit when the map, a member of this class, is destroyed. The tile
	// object is released here so that it does not outlive the map it stands on.
	void TearDown() override { unit->tileObject.reset(); }
};

TEST_F(BattleEquipWorld, FloorItemsCostATenthOfTheInitialTimeUnits)
{
	auto &inventory = inventoryFor(agent);
	ASSERT_EQ(inventory.getMode(), AEquipScreenMode::Battle);
	EXPECT_EQ(inventory.getPickupTUCost(*agent), 5) << "57 / 10, rounded toward zero";

	// Dropped from the agent: on the floor under the unit, for free.
	agent->modified_stats.time_units = 7;
	agent->addEquipment(state, {2, 6}, item(grenade));
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {2, 6}, false, nullptr));
	inventory.dropDraggedEquipment();
	ASSERT_EQ(state.current_battle->items.size(), 1u);
	// The item takes the unit's position, and the strip shows it because it lies where the unit
	// stands.
	EXPECT_EQ(state.current_battle->items.front()->position, unit->position);
	EXPECT_EQ(agent->modified_stats.time_units, 7);

	// Picked up from the floor: 5 time units, then too few for a second time.
	auto strip = inventory.listInventory(false);
	ASSERT_EQ(strip.size(), 1u);
	ASSERT_TRUE(inventory.pickUpInventoryEntry(strip[0], nullptr));
	EXPECT_TRUE(state.current_battle->items.empty());
	bool tu = false;
	// Time units are checked and charged by the placement. The pick up before it succeeds even
	// when the agent cannot pay, as the second attempt below shows. Here 7 - 5 leaves 2.
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 5}, &tu, nullptr));
	EXPECT_FALSE(tu);
	EXPECT_EQ(agent->modified_stats.time_units, 2);
	// A move within the doll costs nothing.
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 5}, false, nullptr));
	// The item comes from the agent and not from the floor, so the 2 time units left are no
	// obstacle to a move that would otherwise cost 5.
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {1, 5}, &tu, nullptr));
	EXPECT_EQ(agent->modified_stats.time_units, 2);
	ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {1, 5}, false, nullptr));
	inventory.dropDraggedEquipment();
	strip = inventory.listInventory(false);
	ASSERT_EQ(strip.size(), 1u);
	ASSERT_TRUE(inventory.pickUpInventoryEntry(strip[0], nullptr));
	// 2 is less than 5, so the placement is refused and the flag gives the reason. The grenade
	// must not vanish with the drag; it goes back to where it lay.
	EXPECT_FALSE(inventory.placeItemOnAgent(*agent, {0, 5}, &tu, nullptr));
	EXPECT_TRUE(tu);
	EXPECT_TRUE(agent->equipment.empty());
	EXPECT_EQ(state.current_battle->items.size(), 1u) << "back on the floor";

	// In real time nothing is charged.
	state.current_battle->mode = Battle::Mode::RealTime;
	EXPECT_EQ(inventory.getPickupTUCost(*agent), 0);
	strip = inventory.listInventory(false);
	ASSERT_TRUE(inventory.pickUpInventoryEntry(strip[0], nullptr));
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 5}, nullptr, nullptr));
	EXPECT_EQ(agent->modified_stats.time_units, 2);
}

// A real-time battle on a map with a floor on level 0 under two tiles: the agent's unit stands on
// the floor at (2, 3, 0) or hovers a level above the floor at (1, 1).
class BattleFloorEquipWorld : public EquipWorld
{
  protected:
	sp<Agent> agent;
	sp<BattleUnit> unit;
	sp<Battle> battle;

	void SetUp() override
	{
		EquipWorld::SetUp();
		agent = makeAgent("AGENT_1");
		battle = std::make_shared<Battle>();
		battle->currentPlayer = state.player;
		battle->currentActiveOrganisation = state.player;
		// Two levels are needed so that a unit can hover on level 1 with a floor on level 0 below
		// it.
		battle->size = {4, 4, 2};
		battle->map = std::make_unique<TileMap>(battle->size, battleVelocityScale(), battleVoxelMapSize(),
		                                        battleLayerMap());
		state.current_battle = battle;
		auto floor = std::make_shared<BattleMapPartType>();
		floor->type = BattleMapPartType::Type::Ground;
		floor->floor = true;
		floor->provides_support = true;
		state.battle_map_part_types["BATTLEMAPPART_FLOOR"] = floor;
		// The first tile is for the unit that stands, the second for the one that hovers; the
		// other tiles of the level have no floor.
		for (const Vec3<int> tile : {Vec3<int>{2, 3, 0}, Vec3<int>{1, 1, 0}})
			TestSupport::addMapPart(state, *battle, floor, tile);
		unit = std::make_shared<BattleUnit>();
		unit->owner = state.player;
		unit->agent = StateRef<Agent>(&state, "AGENT_1");
		battle->units["BATTLEUNIT_1"] = unit;
		agent->unit = StateRef<BattleUnit>(&state, "BATTLEUNIT_1");
		unit->tileObject = std::make_shared<TestSupport::LiveUnitObject>(*battle->map, unit);
		// The grenade is given damage and a damage type here, so that the later check for
		// explosions is made on a grenade armed with both.
		grenade->damage = 50;
		grenade->damage_type = StateRef<DamageType>(&state, "DAMAGETYPE_BLAST");
		state.damage_types["DAMAGETYPE_BLAST"] = std::make_shared<DamageType>();
	}
	void TearDown() override
	{
		// The order matters: the tile object and the items go first, while the map they refer to
		// still exists, and the battle that owns the map goes last.
		unit->tileObject.reset();
		for (auto &lying : battle->items)
			removeItem(state, *lying, false, false);
		state.current_battle.reset();
	}
	// The battle's items take their steps.
	void run(unsigned int ticks)
	{
		// Each tick goes over a copy of the list, because an update may take an item off the
		// battle's own list. The copied pointers also keep such an item alive until its update
		// returns.
		for (unsigned int t = 0; t < ticks; t++)
			for (const auto &lying : std::vector<sp<BattleItem>>(battle->items.begin(), battle->items.end()))
				updateItem(state, *lying, 1);
	}
};

// Put down from the doll: on the floor it lies at once, so a grenade primed to go off on contact
// stays a grenade; over open air an item falls to the floor below.
TEST_F(BattleFloorEquipWorld, AnItemPutDownLiesOnTheFloorUnderTheUnitOrFallsToIt)
{
	struct Case
	{
		const char *what;
		Vec3<float> unitAt;
		// The primed case must not fall even for a moment, since a landing is a contact. The
		// falling case is left unprimed, so that it tests the fall alone.
		bool primed, fallsFirst;
		Vec3<float> restsAt;
	} cases[] = {
	    {"standing on the floor", {2.5f, 3.5f, 0.0f}, true, false, {2.5f, 3.5f, 0.0f}},
	    {"hovering over it", {1.5f, 1.5f, 1.0f}, false, true, {1.5f, 1.5f, 0.0f}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		unit->position = c.unitAt;
		auto &inventory = inventoryFor(agent);
		ASSERT_EQ(inventory.getMode(), AEquipScreenMode::Battle);
		auto put = item(grenade);
		if (c.primed)
		{
			put->prime(true);
			put->triggerType = TriggerType::Contact;
		}
		agent->addEquipment(state, {2, 6}, put);
		ASSERT_TRUE(inventory.pickUpItemFromAgent(*agent, {2, 6}, false, nullptr));
		inventory.dropDraggedEquipment();
		ASSERT_EQ(battle->items.size(), 1u);
		auto lying = battle->items.front();
		EXPECT_EQ(lying->item, put);
		// This is checked before the first tick, so it shows the state the drop itself gave the
		// item.
		EXPECT_EQ(lying->falling, c.fallsFirst);
		// Long enough for the fall from level 1 to level 0 to end, and for a contact grenade to
		// have gone off if it was going to.
		run(300);
		EXPECT_TRUE(battle->explosions.empty());
		ASSERT_EQ(battle->items.size(), 1u);
		EXPECT_FALSE(lying->falling);
		// The fall is straight down: x and y keep the unit's values, and z goes from 1 to 0 in the
		// second case.
		EXPECT_EQ(lying->position, c.restsAt);
		// The next case expects a single item on the battle's list, so this one is taken away
		// first.
		removeItem(state, *lying, false, false);
	}
}

TEST_F(BattleEquipWorld, UnresearchedFloorItemsMayBeTakenInBattleButNotUnloaded)
{
	auto &inventory = inventoryFor(agent);
	// Enough to pay for the pick up from the floor, so that time units cannot be the reason for a
	// refusal.
	agent->modified_stats.time_units = 50;
	auto alien = item(alienGun);
	state.current_battle->addItem(alien, unit->position);
	auto strip = inventory.listInventory(false);
	ASSERT_EQ(strip.size(), 1u);
	ASSERT_TRUE(inventory.pickUpInventoryEntry(strip[0], nullptr));
	EXPECT_TRUE(inventory.placeItemOnAgent(*agent, {0, 0}, nullptr, nullptr));
	// The weapon needs rounds in it, or the alternative pick up would take it whole instead of
	// trying to unload it.
	alien->payloadType = ref(clip->id);
	alien->ammo = 3;
	bool artifact = false;
	EXPECT_FALSE(inventory.pickUpItemFromAgent(*agent, {0, 0}, true, &artifact)) << "the alternative needs research";
	EXPECT_TRUE(artifact);
	// The refusal above changed nothing: the same weapon can still be picked up whole right after
	// it.
	EXPECT_TRUE(inventory.pickUpItemFromAgent(*agent, {0, 0}, false, nullptr));
	inventory.dropDraggedEquipment();
}

TEST_F(BattleEquipWorld, AnEnemyUnitIsOnlyLookedAt)
{
	state.organisations["ORG_ALIEN"] = std::make_shared<Organisation>();
	unit->owner = StateRef<Organisation>(&state, "ORG_ALIEN");
	auto &inventory = inventoryFor(agent);
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Enemy);
	// An enemy's screen lists nothing to take, whatever may lie around the unit.
	EXPECT_TRUE(inventory.listInventory(false).empty());
	LogCapture log;
	// Adding is refused as well: the error is logged and the item does not reach the battle's
	// floor.
	inventory.addItemToInventory(item(grenade));
	EXPECT_TRUE(log.contains(LogLevel::Error, "Trying to add item to inventory in enemy screen!?"));
	EXPECT_TRUE(state.current_battle->items.empty());
	// A unit taken off the map gives the mode of where its agent is.
	unit->owner = state.player;
	// The owner is the player again, so the missing tile object alone ends battle mode. The agent
	// is still in the base building, hence Base. The reset in TearDown then acts on an empty
	// pointer, which does nothing.
	unit->tileObject.reset();
	EXPECT_EQ(inventory.getMode(), AEquipScreenMode::Base);
}

// Random pick-ups, drops, clip loads, quick moves and template applications among three agents
// and the base never change how many of each item (rounds for ammunition) there are.
TEST_F(EquipWorld, NoOperationSequenceCreatesOrDestroysItems)
{
	std::list<sp<Agent>> agents{makeAgent("AGENT_1"), makeAgent("AGENT_2"), makeAgent("AGENT_3")};
	for (const auto &type : {gun, clip, bigClip, laser, armour, grenade})
		base->inventoryAgentEquipment[type->id] = 3;
	// 47 is no multiple of the 10-round clip, so part clips occur from the start and the swap and
	// top-up paths are used, not just full clips.
	base->inventoryAgentEquipment[clip->id] = 47;
	base->inventoryAgentEquipment[bigClip->id] = 33;
	AEquipInventory inventory(state);
	const std::vector<sp<Agent>> agentList(agents.begin(), agents.end());
	// Nothing is dragged yet, hence the null. This total is the one that holds for the whole run.
	const auto expected = census(*base, agents, nullptr);

	// The state is not rebuilt between seeds: 40 runs of 300 steps follow on from one another. To
	// repeat a failure at a later seed, the loop must start from 1 again.
	for (unsigned seed = 1; seed <= 40; ++seed)
	{
		std::mt19937 random(seed);
		// Gives 0 to n - 1. n must be above 0, which is why a caller that picks from a strip
		// checks first that it is not empty.
		auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
		for (int step = 0; step < 300; ++step)
		{
			auto &agent = *agentList[static_cast<size_t>(pick(3))];
			// The current agent and the agent acted upon are drawn separately, so they often
			// differ and an item can pass from one agent to another.
			inventory.setCurrentAgent(agentList[static_cast<size_t>(pick(3))]);
			// Half the time a cell of a hand, the armour or the general area, else anywhere near.
			static const std::vector<Vec2<int>> slotCells{{0, 0}, {1, 2}, {3, 0}, {4, 1}, {6, 0}, {0, 5}, {2, 6}};
			// The free choice runs from -1 to 7 on both axes, so it also covers cells outside the
			// slots and the edge before the first cell.
			const Vec2<int> cell = pick(2) ? slotCells[static_cast<size_t>(pick(static_cast<int>(slotCells.size())))]
			                               : Vec2<int>{pick(9) - 1, pick(9) - 1};
			// Of the nine values, 7 and 8 load a clip, 0 and 1 take from the strip, 2 to 5 have
			// one action each and 6 goes to the default. Return values are ignored, because a
			// refused operation must keep the totals too.
			switch (pick(9))
			{
				case 7:
				case 8:
				{
					// A clip from the stores onto whatever the agent holds in a hand.
					for (const auto &entry : inventory.listInventory(false))
					{
						// The coin toss lets the loop pass over some clips, so the first type
						// listed is not always the one used. The pick up is tried last, because it
						// changes the state as soon as it succeeds.
						if (entry.item->type->type == AEquipmentType::Type::Ammo && pick(2) &&
						    inventory.pickUpInventoryEntry(entry, nullptr))
							break;
					}
					// This runs even when no clip was picked up, so it also tries a placement with
					// an empty hand or with an item still held from an earlier step.
					inventory.placeItemOnAgent(agent, pick(2) ? Vec2<int>{0, 0} : Vec2<int>{3, 0}, nullptr, nullptr);
					break;
				}
				case 0:
				case 1:
				{
					// One time in four the armour filter is on; without it, armour would not be
					// drawn from the strip.
					const auto strip = inventory.listInventory(pick(4) == 0);
					if (!strip.empty())
						inventory.pickUpInventoryEntry(strip[static_cast<size_t>(pick(static_cast<int>(strip.size())))],
						                               nullptr);
					break;
				}
				case 2:
					inventory.pickUpItemFromAgent(agent, cell, pick(2) == 0, nullptr);
					break;
				case 3:
					inventory.placeItemOnAgent(agent, cell, nullptr, nullptr);
					break;
				case 4:
					inventory.quickMoveItem(agent, pick(3) != 0, nullptr);
					break;
				case 5:
					// The list for applying may name the first agent twice. The second application
					// then strips what the first has just put on.
					if (pick(2))
						inventory.storeTemplate(pick(10));
					else
						inventory.applyTemplate(pick(10), {agentList[static_cast<size_t>(pick(3))], agentList[0]});
					break;
				default:
					inventory.dropDraggedEquipment();
					break;
			}
			// A dragged item is neither in the stock nor on an agent, so it must be counted
			// separately or each pick up would look like a loss. Checking after each step names
			// the operation that broke the total.
			ASSERT_EQ(census(*base, agents, inventory.getDraggedEquipment()), expected)
			    << "seed " << seed << " step " << step;
		}
		// The next seed begins with nothing held.
		inventory.dropDraggedEquipment();
	}
}

// No fixture is used: a bare state with one slot, one type and one item is enough to look at the
// agent as the screens do.
TEST(AgentEquippable, AnAgentShowsItsLayoutAndItemsWithoutOutlines)
{
	GameState state;
	auto layout = std::make_shared<AgentEquipmentLayout>();
	layout->slots = {slot(EquipmentSlotType::RightHand, {0, 0}, {2, 3})};
	state.agent_equipment_layouts["AGENTEQUIPMENTLAYOUT_A"] = layout;
	auto type = std::make_shared<AgentType>();
	type->equipment_layout = StateRef<AgentEquipmentLayout>(&state, "AGENTEQUIPMENTLAYOUT_A");
	state.agent_types["AGENTTYPE_A"] = type;
	auto gunType = std::make_shared<AEquipmentType>();
	gunType->equipscreen_size = {2, 3};
	gunType->type = AEquipmentType::Type::Weapon;
	state.agent_equipment["AEQUIPMENTTYPE_G"] = gunType;
	auto agent = std::make_shared<Agent>();
	agent->type = StateRef<AgentType>(&state, "AGENTTYPE_A");
	state.agents["AGENT_A"] = agent;
	auto gunItem = std::make_shared<AEquipment>();
	gunItem->type = StateRef<AEquipmentType>(&state, "AEQUIPMENTTYPE_G");
	// The item is 2 by 3 cells and fills the only slot exactly.
	agent->addEquipment(state, {0, 0}, gunItem);

	// The equip screens see the agent through its equippable-object face; its items are the
	// pictures they draw.
	const EquippableObject &equippable = *agent;
	EXPECT_FALSE(equippable.showsSlotOutlines());
	EXPECT_EQ(equippable.listLayoutSlots().size(), 1u);
	const auto fitted = equippable.listFittedEquipment();
	ASSERT_EQ(fitted.size(), 1u);
	EXPECT_EQ(fitted.front().first, (Vec2<int>{0, 0}));
	EXPECT_EQ(fitted.front().second->getEquipmentSlotSize(), (Vec2<int>{2, 3}));
	// The list gives out the agent's own item, not a copy. The cast to the base type lets the two
	// pointers be compared.
	EXPECT_EQ(fitted.front().second, std::static_pointer_cast<Equipment>(gunItem));
	// (1, 2) is the far corner of the 2 by 3 item at (0, 0), so a covered cell finds it as well as
	// its origin does. (5, 5) lies outside and gives null.
	EXPECT_EQ(equippable.findEquipmentAt({1, 2}), std::static_pointer_cast<Equipment>(gunItem));
	EXPECT_EQ(equippable.findEquipmentAt({5, 5}), nullptr);

	// An agent without type shows an empty grid.
	Agent nobody;
	// The type reference is unset here, so the layout must not be read through it; the three calls
	// answer with nothing instead of failing.
	EXPECT_TRUE(nobody.listLayoutSlots().empty());
	EXPECT_TRUE(nobody.listFittedEquipment().empty());
	EXPECT_EQ(nobody.findEquipmentAt({0, 0}), nullptr);
}

} // namespace
} // namespace Vantorel
