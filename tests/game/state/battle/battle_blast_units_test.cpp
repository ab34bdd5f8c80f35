// Units in a blast: each is hurt once however many of its tiles the blast reaches, and the hits
// are credited to the blast's unit.
#include "game/state/battle/battle.h"
#include "game/state/shared/damage.h"
#include "support/battleunit_world.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::BattleUnitWorld;

TEST(BattleBlastUnitsTest, AUnitInTheBlastIsHurtOnceAndOthersOutsideNot)
{
	BattleUnitWorld world;
	auto blast = std::make_shared<DamageType>();
	blast->explosive = true;
	world.state.damage_types["DAMAGETYPE_BLAST"] = blast;
	const StateRef<DamageType> blastRef(&world.state, UString{"DAMAGETYPE_BLAST"});
	world.battle->participants = {world.us, world.them};
	auto near = world.addUnit({4, 6, 0});
	auto far = world.addUnit({9, 0, 0});
	// The blast works on the battle's own map, which is the world's (the units on it).
	const int healthNear = near->agent->modified_stats.health;
	const int healthFar = far->agent->modified_stats.health;
	auto e = world.battle->addExplosion(world.state, {3, 6, 0}, {}, blastRef, 40, 10, world.us);
	ASSERT_TRUE(e);
	for (int t = 0; t < 400 && !world.battle->explosions.empty(); t++)
		world.battle->updateExplosions(world.state, 1);
	ASSERT_EQ(e->affectedUnits.size(), 1u);
	EXPECT_EQ(e->affectedUnits.begin()->id, near->id);
	EXPECT_LT(near->agent->modified_stats.health, healthNear);
	EXPECT_EQ(far->agent->modified_stats.health, healthFar);
}

} // namespace
} // namespace Vantorel
