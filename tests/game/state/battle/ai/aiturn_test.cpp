// The aliens' turn of a turn-based battle driven by the standard AI through the battle's update:
// an armed alien that sees a soldier shoots in its turn and the turn comes back to the player;
// an alien whose body holds its weapons up in no stance never shoots, and its turn comes back as
// well. Either turn ends by the rules, never by the stuck-turn safety.
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include "tests/game/state/battle/ai/ai_scene.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace Vantorel
{
namespace
{

using TestSupport::AIScene;
using TestSupport::LogCapture;

struct TurnCase
{
	const char *name;
	// The soldier's tile; the alien stands at {2, 2, 0}.
	Vec3<int> soldierAt;
	// Whether the alien's body may hold its weapons up (standing still and walking), else in no
	// stance at all.
	bool aims;
};

std::ostream &operator<<(std::ostream &out, const TurnCase &c) { return out << c.name; }

class AITurnTest : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(AITurnTest, TheAliensTurnEndsByTheRulesAndComesBackToThePlayer)
{
	const TurnCase c = GetParam();
	AIScene s;
	auto alien = s.addUnit({2, 2, 0}, s.w.them);
	auto soldier = s.addUnit(c.soldierAt, s.w.us);
	// More rounds than the alien's time units pay for: the time units run out first.
	auto rifleType = s.weaponType();
	rifleType->max_ammo = 100;
	auto rifle = s.giveWeapon(*alien, rifleType, EquipmentSlotType::RightHand);
	rifle->ammo = 100;
	if (!c.aims)
		s.w.state.agent_body_types["AGENTBODYTYPE_HUMAN"]->allowed_fire_movement_states.clear();
	auto &battle = *s.w.battle;
	battle.mode = Battle::Mode::TurnBased;
	battle.participants = {s.w.us, s.w.them};
	battle.currentPlayer = s.w.us;
	battle.currentActiveOrganisation = s.w.us;
	s.w.state.player = s.w.us;
	battle.aiBlock.init(s.w.state);
	for (const auto &u : {alien, soldier})
		u->agent->modified_stats.speed = u->agent->current_stats.speed = 60;
	s.sees(*alien, *soldier);
	s.sees(*soldier, *alien);

	// The player ends the turn; the aliens' turn begins with their time units restored.
	battle.endTurn(s.w.state);
	ASSERT_EQ(battle.currentActiveOrganisation, s.w.them);
	ASSERT_EQ(alien->agent->modified_stats.time_units, 60);
	const int ammo = rifle->ammo;

	// Two minutes of game time are far more than a turn of one unit needs, and more than the
	// stillness after which the safety would end a stuck turn; the battle runs in steps of 4
	// ticks as it does while the player's screen is hidden.
	LogCapture log;
	const int bound = 144 * 120;
	const unsigned int step = 4;
	int ticks = 0;
	while (ticks < bound && battle.currentActiveOrganisation == s.w.them)
	{
		battle.update(s.w.state, step);
		s.w.state.gameTime.addTicks(step);
		ticks += step;
	}
	EXPECT_EQ(battle.currentActiveOrganisation, s.w.us) << "the aliens' turn ran " << ticks << " ticks";
	EXPECT_FALSE(log.contains(LogLevel::Warning, "may end")) << "the turn ended by the safety, not by the rules";
	if (c.aims)
	{
		EXPECT_LT(rifle->ammo, ammo) << "the alien never fired";
		EXPECT_LT(alien->agent->modified_stats.time_units, 60);
	}
	else
		EXPECT_EQ(rifle->ammo, ammo) << "a body that cannot raise a weapon fired it";
	EXPECT_EQ(alien->weaponStatus, WeaponStatus::NotFiring);
}

// The alien faces south: a soldier off its facing or on a diagonal makes it turn before it fires.
INSTANTIATE_TEST_SUITE_P(Cases, AITurnTest,
                         ::testing::Values(TurnCase{"OffItsFacing", {6, 2, 0}, true}, TurnCase{"Ahead", {2, 6, 0}, true},
                                           TurnCase{"Diagonal", {5, 5, 0}, true},
                                           TurnCase{"NoStanceToAimIn", {6, 2, 0}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace Vantorel
