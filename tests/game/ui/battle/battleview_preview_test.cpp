// The battle screen's path preview and attack cost on the small crafted battle, without a
// window: the time units left after a move, an unreachable or unaffordable target, a blocked
// tile, a target in the air previewed on the ground below, and the attack cost's hand and item
// cases.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/ui/battle/battleview.h"
#include "support/battleunit_world.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

class ProbeBattleView : public BattleView
{
  public:
	using BattleView::BattleView;
	using BattleView::orderMove;
	using BattleView::selectionState;
};

class BattlePreview : public ::testing::Test
{
  protected:
	BattleUnitWorld world;
	sp<BattleUnit> unit = world.addUnit({1, 1, 0});
	std::shared_ptr<ProbeBattleView> view;

	void SetUp() override
	{
		// The world owns the state; the screen only borrows it.
		view = std::make_shared<ProbeBattleView>(std::shared_ptr<GameState>(&world.state, [](GameState *) {}));
		world.battle->battleViewSelectedUnits = {StateRef<BattleUnit>(&world.state, unit->id)};
		view->updateSelectedUnits();
		ASSERT_EQ(view->selectedUnit.id, unit->id);
	}
	void TearDown() override { view.reset(); }

	void previewTo(Vec3<int> target)
	{
		view->setSelectedTilePosition(target);
		view->pathPreviewCost = -1;
		view->pathPreview.clear();
		view->updatePathPreview();
	}
};

TEST_F(BattlePreview, PathPreviewCostsTheMoveAndRefusesBlockedOrUnaffordableTargets)
{
	previewTo({4, 1, 0});
	ASSERT_FALSE(view->pathPreview.empty());
	EXPECT_EQ(view->pathPreview.back(), (Vec3<int>{4, 1, 0}));
	EXPECT_NE(view->pathPreview.front(), (Vec3<int>{1, 1, 0})) << "the unit's own tile is not part of the preview";
	const int near = view->pathPreviewCost;
	EXPECT_GE(near, 0);
	EXPECT_LT(near, unit->agent->modified_stats.time_units);

	previewTo({7, 1, 0});
	EXPECT_GE(view->pathPreviewCost, 0);
	EXPECT_LT(view->pathPreviewCost, near) << "a longer walk leaves fewer time units";

	// A target in the air is previewed on the ground below it.
	previewTo({4, 1, 2});
	ASSERT_FALSE(view->pathPreview.empty());
	EXPECT_EQ(view->pathPreview.back(), (Vec3<int>{4, 1, 0}));
	EXPECT_EQ(view->pathPreviewCost, near);

	// A tile holding one of the player's units.
	world.addUnit({3, 3, 0});
	previewTo({3, 3, 0});
	EXPECT_EQ(view->pathPreviewCost, -3);

	// Too far for the time units left.
	unit->agent->modified_stats.time_units = 2;
	previewTo({8, 1, 0});
	EXPECT_EQ(view->pathPreviewCost, -2);
}

// A strafe keeps the turn from the first unit's facing to the target's direction; onto the
// unit's own tile that is its current facing, even while it still turns towards another.
TEST_F(BattlePreview, AStrafeOntoTheUnitsOwnTileKeepsItsCurrentFacing)
{
	struct Case
	{
		Vec3<int> target;
		int delta;
	};
	// Facing south (index 4) while turning east; east of it lies index 2: 4 − 2.
	for (const Case c : {Case{{1, 1, 0}, 0}, Case{{4, 1, 0}, 2}})
	{
		unit->missions.clear();
		unit->facing = {0, 1};
		unit->goalFacing = {1, 0};
		view->orderMove(c.target, true);
		const BattleUnitMission *go = nullptr;
		for (const auto &m : unit->missions)
			if (m && m->type == BattleUnitMission::Type::GotoLocation)
				go = m.get();
		ASSERT_TRUE(go) << c.target.x;
		EXPECT_EQ(go->facingDelta, c.delta) << c.target.x;
	}
}

TEST_F(BattlePreview, WithoutASelectedUnitThePreviewsLogAndKeepTheirValues)
{
	world.battle->battleViewSelectedUnits.clear();
	view->updateSelectedUnits();
	TestSupport::LogCapture capture;
	view->pathPreviewCost = -1;
	view->updatePathPreview();
	EXPECT_EQ(view->pathPreviewCost, -1);
	view->attackCost = -1;
	view->updateAttackCost();
	EXPECT_EQ(view->attackCost, -1);
	EXPECT_TRUE(capture.containsText("Trying to update path preview with no unit selected!?"));
	EXPECT_TRUE(capture.containsText("Trying to update path attack cost with no unit selected!?"));
}

TEST_F(BattlePreview, AttackCostWithoutAnItemOrWithAnItemThatCannotFire)
{
	view->setSelectedTilePosition({5, 5, 0});
	view->updateAttackCost();
	EXPECT_EQ(view->attackCost, -4) << "no item in the hand";
	auto launcher = world.addItemType(AEquipmentType::Type::Weapon);
	launcher->launcher = true;
	world.giveItem(*unit, launcher, EquipmentSlotType::LeftHand);
	view->attackCost = -1;
	view->updateAttackCost();
	EXPECT_EQ(view->attackCost, -3) << "a launcher that cannot hit the tile";
	auto plain = world.addItemType(AEquipmentType::Type::Weapon);
	unit->agent->equipment.clear();
	world.giveItem(*unit, plain, EquipmentSlotType::LeftHand);
	view->attackCost = -1;
	view->updateAttackCost();
	EXPECT_EQ(view->attackCost, -2);
	// Loaded and in range: the time units of the shot in the unit's aiming mode.
	auto rifle = world.addItemType(AEquipmentType::Type::Weapon);
	rifle->range = 10000;
	unit->agent->equipment.clear();
	auto item = world.giveItem(*unit, rifle, EquipmentSlotType::RightHand);
	item->ammo = 5;
	view->selectionState = BattleSelectionState::Normal;
	view->attackCost = -1;
	view->updateAttackCost();
	EXPECT_EQ(view->attackCost, item->getFireCost(unit->fire_aiming_mode, unit->initialTU));
	EXPECT_GE(view->attackCost, 0);
}

} // namespace
} // namespace Vantorel
