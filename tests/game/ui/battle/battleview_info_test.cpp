// The battle screen's panel records and pictures without a window: the psi bar, the motion
// scanner pictures, the hand records and their comparison, the squad records, the hand overlay's
// ammunition and accuracy bars, the priming texts and the small decision tables of the panel.
#include "framework/image.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleforces.h"
#include "game/state/city/research.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_info.h"
#include "game/ui/battle/battleview_panel.h"
#include "game/ui/battle/battleview_refresh.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

// Locks the image for reading on each call and lets go on return, so the tests can call it pixel
// by pixel. The casts turn a negative coordinate into a huge unsigned one, so callers pass only
// coordinates inside the image.
Colour at(const std::shared_ptr<RGBImage> &image, int x, int y)
{
	RGBImageLock lock(image, ImageLockUse::Read);
	return lock.get({static_cast<unsigned>(x), static_cast<unsigned>(y)});
}

// Alpha counts as well: opaque black and the transparent clear differ in nothing else, and the
// overlay test depends on telling them apart.
bool same(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

const Colour psiFill(180, 120, 150, 255), psiFrame(150, 70, 150, 255), black(0, 0, 0, 255), clear(0, 0, 0, 0);

// With v and L as the clamped value and maximum in bar pixels, the fill ends at column v + 1 and
// the right frame stands at L + 2. For 50 of 100, v is 50 * 134 / 100 = 67, so columns 1..68 are
// filled and 69..135 stay black. L never passes 134, which puts the last frame column at 136 in a
// picture 137 wide.
TEST(BattlePanelImages, PsiBarFillsFramesAndBlanksByValueAndMaximum)
{
	struct Case
	{
		int value, maximum;
		int lastFilled;  // the last column of the fill colour inside the bar
		int barEnd;      // L + 2: the right frame column
	};
	const Case cases[] = {
	    {0, 0, 1, 2},          // even 0 fills the first column, in a frame around columns 0..2
	    {100, 100, 135, 136},  // full: x 1..135 inside a full-width frame
	    {50, 100, 68, 136},    // v = 67, fill end 68
	    {-5, 200, 1, 136},     // a negative value fills one column; the maximum is clamped to 134
	    {500, -3, 1, 2},       // a value beyond the bar is cut at the bar's end; L is 0
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "value " << c.value << " maximum " << c.maximum);
		auto bar = drawPsiBar(c.value, c.maximum);
		ASSERT_TRUE(bar);
		ASSERT_EQ(bar->size, (Vec2<unsigned>{137, 6}));
		// Rows 1 to 4 are the inside of the bar; rows 0 and 5 belong to the frame and are checked
		// in the next loop, where the corners are covered too.
		for (int y = 1; y <= 4; y++)
		{
			EXPECT_TRUE(same(at(bar, 0, y), psiFrame));
			EXPECT_TRUE(same(at(bar, c.barEnd, y), psiFrame));
			for (int x = 1; x < c.barEnd; x++)
				EXPECT_TRUE(same(at(bar, x, y), x <= c.lastFilled ? psiFill : black)) << "x " << x << " y " << y;
		}
		for (int x = 0; x <= c.barEnd; x++)
		{
			EXPECT_TRUE(same(at(bar, x, 0), psiFrame)) << x;
			EXPECT_TRUE(same(at(bar, x, 5), psiFrame)) << x;
		}
		// Right of the frame the picture is opaque black, not transparent. Only the two cases with
		// barEnd 2 get here; with barEnd 136 the loop has no columns left.
		for (int x = c.barEnd + 1; x < 137; x++)
			for (int y = 0; y < 6; y++)
				EXPECT_TRUE(same(at(bar, x, y), black)) << "x " << x << " y " << y;
	}
}

// Eighteen ticks make one grey level, and the level is held within 0..15. So 17 / 18 = 0, 18 / 18
// = 1, 144 / 18 = 8 and 287 / 18 = 15, while 288 * 4 would be 64 and is cut to 15, and -40 is
// raised to 0.
TEST(BattlePanelImages, MotionScannerCellsAreGreyLevelsOfTheirTicks)
{
	BattleScanner scanner;
	// The grid is 38 cells wide and 39 high, stored row by row, so cell (i, j) sits at j * 38 + i.
	// The cell (37, 38) below is the last entry, 38 * 38 + 37 = 1481 of 1482.
	scanner.movementTicks.assign(38 * 39, 0);
	struct Cell
	{
		int i, j, ticks, level;
	};
	const Cell cells[] = {{0, 0, 287, 15}, {1, 0, 17, 0}, {2, 0, 18, 1}, {37, 38, 288 * 4, 15},
	                      {5, 5, -40, 0},  {6, 6, 144, 8}};
	for (const auto &c : cells)
		scanner.movementTicks[static_cast<size_t>(c.j * 38 + c.i)] = c.ticks;
	auto image = drawMotionScannerImage(scanner);
	ASSERT_TRUE(image);
	ASSERT_EQ(image->size, (Vec2<unsigned>{76, 78}));
	for (const auto &c : cells)
	{
		// The brightest level gives 16 * 15 = 240, which still fits into a byte; a level of 16
		// would wrap to 0 and turn the cell black.
		const auto grey = static_cast<uint8_t>(16 * c.level);
		// Each grid cell covers a block of 2 by 2 pixels, which makes the 38 by 39 grid a picture
		// of 76 by 78. All four pixels are checked.
		for (int dy = 0; dy < 2; dy++)
			for (int dx = 0; dx < 2; dx++)
				EXPECT_TRUE(same(at(image, 2 * c.i + dx, 2 * c.j + dy), Colour(grey, grey, grey, 255)))
				    << "cell " << c.i << "," << c.j << " ticks " << c.ticks;
	}
	// A short grid draws what it has; the rest stays black.
	scanner.movementTicks.assign(3, 288);
	image = drawMotionScannerImage(scanner);
	// Only cells 0 to 2 of the first row exist now. Cell 2 covers x 4 and 5 and is at full
	// brightness, as 288 / 18 = 16 is cut to 15; cell 3 starts at x 6 and has no entry to read.
	EXPECT_TRUE(same(at(image, 4, 0), Colour(240, 240, 240, 255)));
	EXPECT_TRUE(same(at(image, 6, 0), black));
}

// The cell of a unit is its offset from the centre plus 19 in both directions, so (0, 0) seen from
// (10, 10) lands in cell (9, 9). The level is 5 + 2 * tiles / 3 in whole numbers, at most 15: two
// tiles give 4 / 3 = 1 and so level 6, and 15 tiles give 5 + 10 = 15.
TEST(BattlePanelImages, TurnBasedScannerShowsWhereConsciousUnitsMovedAroundTheCentre)
{
	BattleUnitWorld world({40, 40, 1}, false);
	const Vec2<int> centre{10, 10};
	struct Mover
	{
		Vec3<int> at;
		unsigned tiles;
		// The picture has 38 columns but 39 rows, so an offset of 19 is still inside to the south
		// but already outside to the east.
		int cellX, cellY, level;  // level -1: not drawn
	};
	// dx runs -19..18, dy -19..19 around the centre.
	const Mover movers[] = {
	    {{11, 10, 0}, 1, 20, 19, 5},    // one tile moved shows level 5
	    {{12, 10, 0}, 15, 21, 19, 15},  // many tiles: 15
	    {{13, 10, 0}, 3, 22, 19, 7},    // 2 * 3 / 3 + 5
	    {{29, 10, 0}, 4, -1, -1, -1},   // 19 tiles east: outside the picture
	    {{10, 29, 0}, 4, 19, 38, 7},    // 19 tiles south: inside
	    {{0, 0, 0}, 2, 9, 9, 6},        // (-10, -10)
	};
	for (const auto &m : movers)
		world.addUnit(m.at)->tilesMoved = m.tiles;
	// A unit that did not move and an unconscious one draw nothing.
	world.addUnit({5, 5, 0})->tilesMoved = 0;
	auto knockedOut = world.addUnit({6, 6, 0});
	knockedOut->tilesMoved = 9;
	// The stun damage is far above what the unit can bear. Since it also has nine tiles moved, its
	// being unconscious is the only thing that keeps it out of the picture.
	knockedOut->stunDamage = 1000;
	auto image = drawTurnBasedScannerImage(*world.battle, centre);
	ASSERT_TRUE(image);
	for (const auto &m : movers)
	{
		// The unit outside the picture has no cell to look up; its -1 would become a huge unsigned
		// coordinate in at().
		if (m.level < 0)
			continue;
		const auto grey = static_cast<uint8_t>(16 * m.level);
		EXPECT_TRUE(same(at(image, 2 * m.cellX, 2 * m.cellY), Colour(grey, grey, grey, 255)))
		    << "unit at " << m.at.x << "," << m.at.y;
	}
	EXPECT_TRUE(same(at(image, 2 * (5 - 10 + 19), 2 * (5 - 10 + 19)), black));
	EXPECT_TRUE(same(at(image, 2 * (6 - 10 + 19), 2 * (6 - 10 + 19)), black));
	// Nothing at all east of dx 18 is drawn: the last column shows the unit at dx 18 only.
	EXPECT_TRUE(same(at(image, 75, 2 * 19), black));
}

// Equality leaves out ammoScale, so two records that differ only in their scale count as equal.
// Tests that care about the scale must therefore compare it on its own, as the hand tests below
// do.
TEST(BattlePanelRecords, HandInfoComparesEverythingButTheScale)
{
	HandInfo base;
	// The references carry an id but no game state, which is enough for a comparison and spares
	// this test a world.
	base.itemType = StateRef<AEquipmentType>(nullptr, UString("AEQUIPMENTTYPE_A"));
	base.damageType = StateRef<DamageType>(nullptr, UString("DAMAGETYPE_A"));
	base.ammoValue = 5;
	base.ammoScale = 10;
	base.accuracy = 30;
	struct Case
	{
		const char *change;
		// A plain function pointer is enough because none of the lambdas captures anything.
		void (*apply)(HandInfo &);
		bool differs;
	};
	const Case cases[] = {
	    {"nothing", [](HandInfo &) {}, false},
	    {"scale", [](HandInfo &h) { h.ammoScale = 99; }, false},
	    {"accuracy", [](HandInfo &h) { h.accuracy = 31; }, true},
	    {"ammo value", [](HandInfo &h) { h.ammoValue = 4; }, true},
	    {"item type", [](HandInfo &h) { h.itemType = StateRef<AEquipmentType>(nullptr, UString("AEQUIPMENTTYPE_B")); }, true},
	    {"damage type", [](HandInfo &h) { h.damageType = StateRef<DamageType>(nullptr, UString("DAMAGETYPE_B")); }, true},
	    {"selected", [](HandInfo &h) { h.selected = true; }, true},
	};
	for (const auto &c : cases)
	{
		// A fresh copy for each case keeps the changes from adding up, so each result belongs to
		// one field.
		HandInfo other = base;
		c.apply(other);
		// Both operators are checked, so a field added to only one of them shows up here.
		EXPECT_EQ(base != other, c.differs) << c.change;
		EXPECT_EQ(base == other, !c.differs) << c.change;
	}
	SquadInfo squad{3, 1};
	EXPECT_FALSE(squad != (SquadInfo{3, 1}));
	EXPECT_TRUE(squad != (SquadInfo{4, 1}));
	EXPECT_TRUE(squad != (SquadInfo{3, 2}));
}

// One unit at (1, 1) in a small battle, with nobody selected until select() is called. world must
// stay declared before unit, because members are initialised in order of declaration and unit is
// made by world.
class BattlePanelHands : public ::testing::Test
{
  protected:
	BattleUnitWorld world;
	sp<BattleUnit> unit = world.addUnit({1, 1, 0});

	// Replaces the whole selection with this one unit. The record functions take only the game
	// state, so this list is how they learn whose hands to show.
	void select() { world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, unit->id)}; }
	// Makes a new item type of the given kind for each call. The capacity is set through the
	// reference and so on the type itself; the ammunition and armour of a single item are set by
	// the tests on the item.
	StateRef<AEquipmentType> type(AEquipmentType::Type kind, int maxAmmo = 0, int armor = 0)
	{
		auto ref = world.addItemType(kind);
		ref->max_ammo = maxAmmo;
		ref->armor = armor;
		return ref;
	}
};

// Weapons and ammunition use their own capacity as the scale. Armour and shields are brought to a
// scale of 30: 10 of 20 armour gives 10 * 30 / 20 = 15, and 50 of 20 would give 75 and is cut to
// 30. The teleporter has a scale of 3, so 2 of 4 gives 2 * 3 / 4 = 1 in whole numbers. A capacity
// of 0 would be a division by zero and gives 0 for both.
TEST_F(BattlePanelHands, AmmunitionBarsByItemKindWithBadDivisorsAndOverfullValuesMended)
{
	struct Case
	{
		const char *what;
		AEquipmentType::Type kind;
		int maxAmmo, typeArmor, ammo, armor;
		int scale, value;
	};
	const Case cases[] = {
	    {"weapon", AEquipmentType::Type::Weapon, 30, 0, 12, 0, 30, 12},
	    {"weapon loaded beyond its clip", AEquipmentType::Type::Weapon, 30, 0, 45, 0, 30, 30},
	    {"ammunition", AEquipmentType::Type::Ammo, 10, 0, 4, 0, 10, 4},
	    {"armour", AEquipmentType::Type::Armor, 0, 20, 0, 10, 30, 15},
	    {"armour of no armour value", AEquipmentType::Type::Armor, 0, 0, 0, 10, 0, 0},
	    {"armour above its type", AEquipmentType::Type::Armor, 0, 20, 0, 50, 30, 30},
	    {"shield", AEquipmentType::Type::DisruptorShield, 40, 0, 20, 0, 30, 15},
	    {"shield of no capacity", AEquipmentType::Type::DisruptorShield, 0, 0, 20, 0, 0, 0},
	    {"teleporter", AEquipmentType::Type::Teleporter, 4, 0, 2, 0, 3, 1},
	    {"weapon of no clip", AEquipmentType::Type::Weapon, 0, 0, 5, 0, 0, 0},
	    {"motion scanner", AEquipmentType::Type::MotionScanner, 10, 0, 5, 0, 0, 0},
	};
	select();
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Without this the item of the previous case would still be in the right hand when the
		// next one is given.
		unit->agent->equipment.clear();
		auto item = world.giveItem(*unit, type(c.kind, c.maxAmmo, c.typeArmor), EquipmentSlotType::RightHand);
		// The item's ammo and armor are overwritten straight afterwards, so the expected numbers
		// don't depend on how full a new item is.
		item->ammo = c.ammo;
		item->armor = c.armor;
		auto info = createHandInfo(world.state, true, BattleSelectionState::Normal);
		EXPECT_EQ(info.itemType, item->type);
		EXPECT_EQ(info.ammoScale, c.scale);
		EXPECT_EQ(info.ammoValue, c.value);
		// The left hand is empty.
		EXPECT_EQ(createHandInfo(world.state, false, BattleSelectionState::Normal), HandInfo{});
	}
}

TEST_F(BattlePanelHands, SelectionFollowsUseTheClickModeAndPsiAndNoUnitGivesTheEmptyRecord)
{
	auto grenade = world.giveItem(*unit, type(AEquipmentType::Type::Grenade), EquipmentSlotType::RightHand);
	auto weapon = world.giveItem(*unit, type(AEquipmentType::Type::Weapon, 10), EquipmentSlotType::LeftHand);
	// Both hands are full at this point, so the empty record comes from the missing selection
	// alone.
	EXPECT_EQ(createHandInfo(world.state, true, BattleSelectionState::Normal), HandInfo{}) << "no selection";
	select();
	EXPECT_FALSE(createHandInfo(world.state, true, BattleSelectionState::Normal).selected);
	grenade->primed = true;
	EXPECT_TRUE(createHandInfo(world.state, true, BattleSelectionState::Normal).selected);
	struct Case
	{
		BattleSelectionState state;
		bool leftSelected;
	};
	// A hand is marked in Normal mode only if its item is in use; the fire and teleport modes mark
	// the hand they name. The right-hand modes must leave the left hand unmarked.
	for (const auto &c : {Case{BattleSelectionState::Normal, false}, Case{BattleSelectionState::TeleportLeft, true},
	                      Case{BattleSelectionState::FireLeft, true}, Case{BattleSelectionState::FireRight, false},
	                      Case{BattleSelectionState::TeleportRight, false}})
		EXPECT_EQ(createHandInfo(world.state, false, c.state).selected, c.leftSelected) << static_cast<int>(c.state);
	// An attack under way marks the hand whose item type is the unit's psiItem, even in Normal
	// mode. Here that is the type in the left hand, which was unmarked in Normal mode just before.
	unit->psiStatus = PsiStatus::Stun;
	unit->psiItem = weapon->type;
	EXPECT_TRUE(createHandInfo(world.state, false, BattleSelectionState::Normal).selected);
	// A thrown item's accuracy is the thrower's skill, halved; below 1 it is 0.
	unit->agent->modified_stats.accuracy = 80;
	EXPECT_EQ(createHandInfo(world.state, true, BattleSelectionState::Normal).accuracy, 40);
	unit->agent->modified_stats.accuracy = 1;
	EXPECT_EQ(createHandInfo(world.state, true, BattleSelectionState::Normal).accuracy, 0);
}

// A clip weapon whose clip ran out has no payload: its record holds its type and accuracy only,
// never the selection mark, even while its hand fires.
TEST_F(BattlePanelHands, AWeaponWithoutItsClipShowsItsTypeAndAccuracyOnly)
{
	// The gun takes separate clips, so its own max_ammo stays 0 and the payload type says what is
	// loaded. Clearing both ammo and payloadType below leaves it as a gun that has been shot
	// empty.
	auto clip = type(AEquipmentType::Type::Ammo, 10);
	auto gun = type(AEquipmentType::Type::Weapon);
	gun->ammo_types.insert(clip);
	auto weapon = world.giveItem(*unit, gun, EquipmentSlotType::RightHand);
	weapon->ammo = 0;
	weapon->payloadType.clear();
	// In use and, in the first pass, with its hand in fire mode, the gun has two grounds for the
	// mark; the record must still leave it off.
	weapon->inUse = true;
	unit->agent->modified_stats.accuracy = 80;
	select();
	for (const auto state : {BattleSelectionState::FireRight, BattleSelectionState::TeleportRight,
	                         BattleSelectionState::Normal})
	{
		const auto info = createHandInfo(world.state, true, state);
		EXPECT_EQ(info.itemType, gun);
		EXPECT_FALSE(info.selected) << static_cast<int>(state);
		EXPECT_TRUE(info.damageType.id.empty());
		EXPECT_EQ(info.ammoScale, 0);
		// Only the sign is checked, since the exact number also depends on the accuracy of the
		// weapon type.
		EXPECT_GT(info.accuracy, 0);
	}
}

TEST_F(BattlePanelHands, AnUnresearchedItemShowsOnlyItsType)
{
	auto ref = type(AEquipmentType::Type::Weapon, 10);
	ref->research_dependency.type = ResearchDependency::Type::Any;
	// The test never completes this topic, so the type stays unresearched. The item is loaded, in
	// use and in the firing hand, so each of those fields would show if the record let it through.
	ref->research_dependency.topics = {StateRef<ResearchTopic>(&world.state, UString("RESEARCH_UNKNOWN"))};
	auto item = world.giveItem(*unit, ref, EquipmentSlotType::RightHand);
	item->ammo = 5;
	item->inUse = true;
	select();
	auto info = createHandInfo(world.state, true, BattleSelectionState::FireRight);
	HandInfo expected;
	expected.itemType = ref;
	EXPECT_EQ(info, expected);
	// The comparison with expected ignores the scale, so a scale that gave away the clip size
	// would pass it unnoticed.
	EXPECT_EQ(info.ammoScale, 0);
	EXPECT_FALSE(info.selected);
}

// A psi record holds the status, then energy, attack and defence from current_stats, then the same
// three from modified_stats. A squad record holds the number of members and a state: 0 for an
// empty squad, 1 for a filled one, 2 for the filled squad that is current.
TEST_F(BattlePanelHands, PsiRecordAndSquadRecords)
{
	EXPECT_EQ(createPsiInfo(world.state), PsiInfo{});
	select();
	unit->psiStatus = PsiStatus::Panic;
	auto &agent = *unit->agent;
	// All six numbers differ, so two swapped fields can't cancel out.
	agent.current_stats.psi_energy = 90;
	agent.current_stats.psi_attack = 80;
	agent.current_stats.psi_defence = 70;
	agent.modified_stats.psi_energy = 9;
	agent.modified_stats.psi_attack = 8;
	agent.modified_stats.psi_defence = 7;
	EXPECT_EQ(createPsiInfo(world.state), (PsiInfo{PsiStatus::Panic, 90, 80, 70, 9, 8, 7}));

	auto other = world.addUnit({2, 2, 0});
	unit->assignToSquad(*world.battle, 1);
	other->assignToSquad(*world.battle, 2);
	world.battle->battleViewSquadIndex = 2;
	struct Case
	{
		int squad;
		SquadInfo expected;
	};
	// Squad 0 is empty because both units were assigned elsewhere. The indices -1 and 6 must give
	// the same record as an empty squad instead of reading past the list.
	for (const auto &c : {Case{0, {0, 0}}, Case{1, {1, 1}}, Case{2, {1, 2}}, Case{3, {0, 0}}, Case{-1, {0, 0}},
	                      Case{6, {0, 0}}})
		EXPECT_EQ(createSquadInfo(world.state, c.squad), c.expected) << "squad " << c.squad;
	// The current squad's members by position; positions beyond it and no current squad: no agent.
	EXPECT_EQ(createSquadMemberInfo(world.state, 0).agent, other->agent.getSp());
	EXPECT_FALSE(createSquadMemberInfo(world.state, 1).agent);
	world.battle->battleViewSquadIndex = -1;
	EXPECT_FALSE(createSquadMemberInfo(world.state, 0).agent);
	world.battle->battleViewSquadIndex = 9;
	EXPECT_FALSE(createSquadMemberInfo(world.state, 0).agent);
}

// The real-time record is read from the scanner and its holder and leaves the position at (0, 0).
// The turn-based one gets no scanner: it takes facing and tile from the selected unit and its
// ticks from the game clock.
TEST_F(BattlePanelHands, ScannerRecordsFollowFacingHolderTicksAndPosition)
{
	select();
	unit->facing = {1, 1};
	BattleScanner scanner;
	scanner.holder = StateRef<BattleUnit>(&world.state, unit->id);
	scanner.updateTicksAccumulated = 77;
	auto info = createScannerInfo(world.state, scanner);
	EXPECT_EQ(info.facingIndex, 3);
	EXPECT_EQ(info.id, unit->id);
	EXPECT_EQ(info.ticks, 77u);
	EXPECT_EQ(info.position, (Vec2<int>{0, 0}));
	// The clock stands at 1540 ticks, and 1540 / 288 = 5 in whole numbers; the extra 100 ticks
	// show that the remainder is dropped, so the record stays equal between two multiples of 288.
	world.state.gameTime = GameClock(288 * 5 + 100);
	auto turnBased = createTurnBasedScannerInfo(world.state);
	EXPECT_EQ(turnBased.facingIndex, 3);
	EXPECT_EQ(turnBased.ticks, 5u);
	EXPECT_EQ(turnBased.position, (Vec2<int>{1, 1}));
}

TEST(BattlePanelRecords, FacingIndexClockwiseFromNorth)
{
	// y grows towards the south, so north is (0, -1). A vector that is none of the eight
	// directions, such as (0, 0) or (3, 2), gives 0, the same index as north.
	const std::pair<Vec2<int>, int> cases[] = {{{0, -1}, 0}, {{1, -1}, 1}, {{1, 0}, 2},  {{1, 1}, 3},
	                                           {{0, 1}, 4},  {{-1, 1}, 5}, {{-1, 0}, 6}, {{-1, -1}, 7},
	                                           {{0, 0}, 0},  {{3, 2}, 0}};
	for (const auto &[facing, index] : cases)
		EXPECT_EQ(facingIndexOf(facing), index) << facing.x << "," << facing.y;
}

// The overlay's lit pixels as a set of (x, y).
std::set<std::pair<int, int>> litPixels(const std::shared_ptr<RGBImage> &image)
{
	std::set<std::pair<int, int>> lit;
	// One lock covers the whole scan, unlike at(), which takes one per pixel. Lit means an alpha
	// other than 0, so an opaque black pixel would count too.
	RGBImageLock lock(image, ImageLockUse::Read);
	for (unsigned y = 0; y < image->size.y; y++)
		for (unsigned x = 0; x < image->size.x; x++)
			if (lock.get({x, y}).a != 0)
				lit.insert({static_cast<int>(x), static_cast<int>(y)});
	return lit;
}

// The accuracy bar is two rows high, 93 and 94, and grows inwards from the outer edge: from column
// 0 for the right hand, from column 49 for the left. The pixel k steps from that edge gets colour
// k * 7 / length, so each bar runs through all seven colours whatever its length, as k = 49 of 50
// gives 343 / 50 = 6.
TEST(BattlePanelImages, HandOverlayAccuracyAndAmmunitionBars)
{
	const std::vector<Colour> colours{{190, 36, 36, 255},  {203, 28, 2, 255},    {235, 77, 4, 255},
	                                  {239, 125, 52, 255}, {243, 170, 85, 255}, {247, 219, 117, 255},
	                                  {235, 247, 138, 255}};
	const Colour ammo(158, 24, 12, 255);
	auto overlay = [&](int accuracy, int value, int scale, bool right) {
		HandInfo info;
		info.accuracy = accuracy;
		info.ammoValue = value;
		info.ammoScale = scale;
		return drawHandOverlay(info, right, colours, ammo);
	};
	// Accuracy 1 draws no bar; 80 draws 50 pixels from the hand's outer edge.
	EXPECT_TRUE(litPixels(overlay(1, 0, 0, true)).empty());
	{
		auto image = overlay(80, 0, 0, true);
		EXPECT_EQ(litPixels(image).size(), 100u);
		EXPECT_TRUE(same(at(image, 0, 93), colours[0]));
		EXPECT_TRUE(same(at(image, 49, 94), colours[6]));
		EXPECT_TRUE(same(at(image, 8, 93), colours[1]));  // 8 * 7 / 50 = 1
	}
	{
		auto image = overlay(20, 0, 0, false);
		EXPECT_EQ(litPixels(image).size(), 40u);
		EXPECT_TRUE(same(at(image, 49, 93), colours[0]));
		EXPECT_TRUE(same(at(image, 30, 94), colours[6]));  // k = 19: 19 * 7 / 20 = 6
		EXPECT_TRUE(same(at(image, 29, 94), clear));
	}
	// Scale 30, value 30: 30 blocks of 2 rows with 1-row gaps from row 89 up, columns 1 and 2.
	{
		auto lit = litPixels(overlay(0, 30, 30, true));
		// Each block has 90 / 30 = 3 rows, of which the last is the gap. Block 0 lights rows 89
		// and 88, and block 29 lights rows 2 and 1, so the full bar ends just below the top row.
		std::set<std::pair<int, int>> expected;
		for (int j = 0; j < 30; j++)
			for (int k = 0; k < 2; k++)
				for (int x : {1, 2})
					expected.insert({x, 89 - 3 * j - k});
		EXPECT_EQ(lit, expected);
	}
	// Scale 100: value * 90 / 100 single rows without gaps, columns 47 and 48 for the left hand.
	{
		auto lit = litPixels(overlay(0, 50, 100, false));
		// 50 * 90 / 100 = 45 rows, from 89 up to 45. Columns 47 and 48 mirror columns 2 and 1 of
		// the right hand in a picture 50 wide.
		std::set<std::pair<int, int>> expected;
		for (int j = 0; j < 45; j++)
			for (int x : {47, 48})
				expected.insert({x, 89 - j});
		EXPECT_EQ(lit, expected);
	}
	// A value beyond the scale fills the bar and no more; no scale draws nothing.
	EXPECT_EQ(litPixels(overlay(0, 99, 30, true)), litPixels(overlay(0, 30, 30, true)));
	// Scales of 0 and below must be caught before the block height is worked out, as that divides
	// by the scale.
	EXPECT_TRUE(litPixels(overlay(0, 5, 0, true)).empty());
	EXPECT_TRUE(litPixels(overlay(0, 5, -4, true)).empty());
	// Scale 1: one block of 89 rows.
	EXPECT_EQ(litPixels(overlay(0, 1, 1, true)).size(), 2u * 89u);
}

// In real time a step is a quarter of a second, so 6 gives 1.5 and trailing zeros are dropped. In
// turns the text shows one less than the value, 3 giving 2, and a value of 1 has its own text. The
// range is (value + 1) * 1.5 and keeps its decimal, as in 15.0.
TEST(BattlePanelTexts, DelayAndRangeTexts)
{
	struct Case
	{
		int value;
		bool turnBased;
		const char *text;
	};
	const Case cases[] = {
	    {0, false, "Activates now."},
	    {0, true, "Activates now."},
	    {6, false, "Delay = 1.5s"},
	    {8, false, "Delay = 2s"},
	    {1, false, "Delay = 0.25s"},
	    {1, true, "Activates at end of turn."},
	    {3, true, "Turns before activation: 2"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(delayText(c.value, c.turnBased), UString(c.text)) << c.value << (c.turnBased ? " TB" : " RT");
	EXPECT_EQ(rangeText(0), UString("Range = 1.5m."));
	EXPECT_EQ(rangeText(9), UString("Range = 15.0m."));
}

// One step is 576 ticks in turns and 36 in real time, so two steps give 1152 and 72. The range is
// 6 * (step + 1), hence 24 for step 3. The layering boxes count from 1 and the modes from 0; a box
// outside 1..3 gives -1.
TEST(BattlePanelDecisions, PrimingDelayRangeAndLayeringTables)
{
	EXPECT_EQ(primingDelayTicks(2, true), 1152);
	EXPECT_EQ(primingDelayTicks(2, false), 72);
	EXPECT_EQ(primingDelayTicks(0, true), 0);
	EXPECT_FLOAT_EQ(primingRange(0), 6.0f);
	EXPECT_FLOAT_EQ(primingRange(3), 24.0f);
	const std::pair<int, int> layering[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}};
	for (const auto &[box, mode] : layering)
		EXPECT_EQ(layerDrawingModeFor(box), mode) << box;
}

// With nobody selected, only Ctrl matters, and a psi mode falls back to Normal. With a selection,
// Ctrl wins over Alt and Shift, and Alt with Shift gives FireAny, which ends once the keys are up.
// Modes that name a hand or a psi attack keep their state whatever is held.
TEST(BattlePanelDecisions, ClickModeFromModifiersAndCursorByMode)
{
	using S = BattleSelectionState;
	struct Case
	{
		S current;
		bool selected, ctrl, alt, shift;
		S expected;
	};
	const Case cases[] = {
	    {S::Normal, false, false, false, false, S::Normal},
	    {S::Normal, false, true, false, false, S::NormalCtrl},
	    {S::Normal, false, true, true, false, S::NormalCtrlAlt},
	    {S::Normal, false, false, true, true, S::Normal},
	    {S::PsiStun, false, false, false, false, S::Normal},
	    {S::Normal, true, true, false, true, S::NormalCtrl},
	    {S::Normal, true, false, true, true, S::FireAny},
	    {S::Normal, true, false, true, false, S::NormalAlt},
	    {S::FireAny, true, false, false, false, S::Normal},
	    {S::FireLeft, true, true, true, true, S::FireLeft},
	    {S::PsiProbe, true, false, false, true, S::PsiProbe},
	    {S::ThrowRight, true, false, false, false, S::ThrowRight},
	    {S::TeleportLeft, true, true, false, false, S::TeleportLeft},
	};
	for (const auto &c : cases)
		EXPECT_EQ(selectionStateFor(c.current, c.selected, c.ctrl, c.alt, c.shift), c.expected)
		    << static_cast<int>(c.current) << " sel " << c.selected << " ctrl " << c.ctrl << " alt " << c.alt
		    << " shift " << c.shift;
	// A delay above 0 changes the cursor only in the throw modes, from 1 to 3, and in the teleport
	// modes, from 7 to 8. A negative delay counts as none, and Normal modes ignore it.
	const std::tuple<S, int, int> cursors[] = {
	    {S::Normal, 0, 0},       {S::NormalAlt, 5, 0},    {S::NormalCtrl, 0, 4},    {S::NormalCtrlAlt, 0, 4},
	    {S::PsiControl, 0, 2},   {S::PsiProbe, 0, 2},     {S::FireAny, 0, 5},       {S::FireRight, 0, 5},
	    {S::ThrowLeft, 0, 1},    {S::ThrowRight, 1, 3},   {S::TeleportLeft, 0, 7},  {S::TeleportRight, 2, 8},
	    {S::TeleportLeft, -3, 7}};
	for (const auto &[state, delay, cursor] : cursors)
		EXPECT_EQ(cursorIndexFor(state, delay), cursor) << static_cast<int>(state) << " delay " << delay;
	// A false first argument settles the result at 1, so the second one matters only when the
	// first is true.
	EXPECT_EQ(triState(true, true), 3);
	EXPECT_EQ(triState(true, false), 2);
	EXPECT_EQ(triState(false, true), 1);
	EXPECT_EQ(triState(false, false), 1);
}

// A name that is not in the table, the empty one included, gives 0, which is why the codes start
// at 1. The size check fails when an entry is added to the table but not to this list.
TEST(BattleScreenTables, AlienBuildingFunctionsAndHiddenPictures)
{
	const std::pair<const char *, int> functions[] = {
	    {"Megapod Chamber", 1},     {"Control Chamber", 2},          {"Alien Farm", 3},
	    {"Food Chamber", 4},        {"Dimension Gate Generator", 5}, {"Incubator Chamber", 6},
	    {"Maintenance Factory", 7}, {"Organic Factory", 8},          {"Sleeping Chamber", 9},
	    {"Spawning Chamber", 10},   {"Office", 0},                   {"", 0}};
	for (const auto &[name, code] : functions)
		EXPECT_EQ(alienBuildingFunctionCode(name), code) << name;
	EXPECT_EQ(alienBuildingFunctions().size(), 10u);
	EXPECT_EQ(battleHiddenPictures(),
	          (std::vector<UString>{"ordaxis3/tacdata/hidden1.pcx", "ordaxis3/tacdata/hidden2.pcx",
	                                "ordaxis3/tacdata/hidden3.pcx", "ordaxis3/tacdata/hidden4.pcx"}));
}

} // namespace
} // namespace Vantorel
