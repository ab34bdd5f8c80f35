// The AI every unit has, as the battle runs it through the units' ticks: a soldier of the
// player's side fires on his own at what his side sees, keeps the orders he was given, and
// turns towards fire from where he sees nobody.
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/city/projectile.h"
#include "game/state/gamestate.h"
#include "tests/game/state/battle/ai/ai_scene.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::AIScene;

class UnitAIDefaultTest : public ::testing::Test
{
  protected:
	UnitAIDefaultTest()
	{
		soldier = s.addUnit({2, 2, 0}, s.w.us);
		// Rounds enough for every shot of a test.
		auto gun = s.weaponType();
		gun->max_ammo = 1000;
		s.giveWeapon(*soldier, gun, EquipmentSlotType::RightHand)->ammo = 1000;
	}

	// An armed alien that the soldier and his side see; it stands still and holds its fire, so
	// that only the soldier acts.
	sp<BattleUnit> addAlien(Vec3<int> at)
	{
		auto alien = s.addUnit(at, s.w.them);
		s.giveWeapon(*alien, s.weaponType(), EquipmentSlotType::RightHand);
		alien->aiList.aiList.clear();
		s.sees(*soldier, *alien);
		return alien;
	}

	// The units' ticks as the battle runs them, the clock moving one tick at a time.
	void play(unsigned int ticks)
	{
		for (unsigned int t = 0; t < ticks; t++)
		{
			s.w.state.gameTime = GameClock(now++);
			s.w.run(1);
		}
	}

	// How many shots the unit has fired at the target.
	size_t shotsAt(const BattleUnit &firer, const BattleUnit &target) const
	{
		size_t n = 0;
		for (const auto &shot : s.w.battle->projectiles)
			if (shot && shot->firerUnit.id == firer.id && shot->trackedUnit.id == target.id)
				n++;
		return n;
	}

	AIScene s;
	sp<BattleUnit> soldier;
	uint64_t now = 1;
};

// Two seconds is plenty for a first think (within a second of the list's start) and a shot.
constexpr unsigned int twoSeconds = 288;

TEST_F(UnitAIDefaultTest, ASoldierFiresOnHisOwnOnlyInRealTimeAndAtWill)
{
	struct Case
	{
		const char *name;
		Battle::Mode mode;
		BattleUnit::FirePermissionMode permission;
		bool fires;
	};
	const Case cases[] = {
	    {"real time, at will", Battle::Mode::RealTime, BattleUnit::FirePermissionMode::AtWill, true},
	    {"real time, cease fire", Battle::Mode::RealTime, BattleUnit::FirePermissionMode::CeaseFire, false},
	    {"turn based, at will", Battle::Mode::TurnBased, BattleUnit::FirePermissionMode::AtWill, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		const int row = 2 + 2 * static_cast<int>(&c - cases);
		soldier->setPosition(s.w.state, s.w.tile({2, row, 0}).getRestingPosition(), false);
		auto alien = addAlien({7, row, 0});
		s.w.battle->mode = c.mode;
		soldier->setFirePermissionMode(c.permission);
		play(twoSeconds);
		EXPECT_EQ(shotsAt(*soldier, *alien) > 0, c.fires);
		if (!c.fires)
		{
			EXPECT_EQ(soldier->weaponStatus, WeaponStatus::NotFiring);
			// The same scene in real time at will: he fires, so it was the mode or the order
			// that held him.
			s.w.battle->mode = Battle::Mode::RealTime;
			soldier->setFirePermissionMode(BattleUnit::FirePermissionMode::AtWill);
			play(twoSeconds);
			EXPECT_GT(shotsAt(*soldier, *alien), 0u);
		}
		alien->die(s.w.state, true);
		play(twoSeconds);
		soldier->stopAttacking();
	}
}

TEST_F(UnitAIDefaultTest, OfTheAliensSeenTheNearestIsFiredAtAndAnOrderedTargetIsKeptUntilItFalls)
{
	auto far = addAlien({9, 2, 0});
	auto near = addAlien({5, 2, 0});
	// Left alone he picks the nearer alien.
	play(twoSeconds);
	EXPECT_EQ(soldier->targetUnit.id, near->id);
	EXPECT_GT(shotsAt(*soldier, *near), 0u);
	EXPECT_EQ(shotsAt(*soldier, *far), 0u);
	// Ordered onto the far one, he keeps it while it stands.
	ASSERT_TRUE(startAttacking(s.w.state, *soldier, *far, WeaponStatus::FiringRightHand));
	play(twoSeconds);
	EXPECT_EQ(soldier->targetUnit.id, far->id);
	EXPECT_GT(shotsAt(*soldier, *far), 0u);
	// Once it falls, he turns back to the one left on his own.
	far->die(s.w.state, true);
	const size_t before = shotsAt(*soldier, *near);
	play(twoSeconds);
	EXPECT_EQ(soldier->targetUnit.id, near->id);
	EXPECT_GT(shotsAt(*soldier, *near), before);
}

TEST_F(UnitAIDefaultTest, FireFromWhereHeSeesNobodyTurnsAnIdleSoldierThatWay)
{
	// He faces south; the shot came from the east.
	ASSERT_EQ(soldier->facing, (Vec2<int>{0, 1}));
	soldier->aiList.notifyUnderFire({8, 2, 0});
	play(twoSeconds);
	EXPECT_EQ(soldier->facing, (Vec2<int>{1, 0}));
}

} // namespace
} // namespace Vantorel
