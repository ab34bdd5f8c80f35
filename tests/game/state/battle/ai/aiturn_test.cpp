// The aliens' turn of a turn-based battle driven by the standard AI through the battle's update:
// an armed alien that sees a soldier shoots in its turn and the turn comes back to the player;
// an alien whose body holds its weapons up in no stance never shoots, and its turn comes back as
// well; an alien that cannot pay a throw shoots instead of ordering the throw over and over. Each
// turn ends by the rules, never by the stuck-turn safety.
#include "framework/strings.h"
#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai_list.h"
#include "game/state/city/doodad.h"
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

// The scene's battle in the mode, the player's side to move first, between the alien and the
// soldier, who see each other and have 60 time units a turn.
void startBattle(AIScene &s, BattleUnit &alien, BattleUnit &soldier, Battle::Mode mode)
{
	auto &battle = *s.w.battle;
	battle.mode = mode;
	battle.participants = {s.w.us, s.w.them};
	battle.currentPlayer = s.w.us;
	battle.currentActiveOrganisation = s.w.us;
	s.w.state.player = s.w.us;
	battle.aiBlock.init(s.w.state);
	for (auto *u : {&alien, &soldier})
		u->agent->modified_stats.speed = u->agent->current_stats.speed = 60;
	s.sees(alien, soldier);
	s.sees(soldier, alien);
}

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
	startBattle(s, *alien, *soldier, Battle::Mode::TurnBased);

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

// An alien whose only arm is one grenade throws it; the grenade then lies on the map, no one's
// any more, and nothing the alien decides afterwards names it again: no error is logged and the
// alien throws once. Turn-based: in its turn and in its next one; real time: for ten seconds.
class AIGrenadeTest : public ::testing::TestWithParam<Battle::Mode>
{
};

TEST_P(AIGrenadeTest, AThrownGrenadeIsNeverChosenAgain)
{
	AIScene s;
	// The soldier stands ahead of the alien, which faces south: the throw needs no turn first and
	// is over within one update, before the alien thinks again.
	auto alien = s.addUnit({2, 2, 0}, s.w.them);
	auto soldier = s.addUnit({2, 5, 0}, s.w.us);
	// Leg armour that takes the whole blast: the throw scores nought and hurts no one, so the
	// grenade is the alien's one choice and the soldier stays in sight for every later think.
	s.w.state.agent_types["AGENTTYPE_HUMAN"]->armor[BodyPart::Legs] = 1000;
	auto grenadeType = s.grenadeType(40);
	// A blast of one tile: the thrower three tiles off is out of it and is not startled by it.
	grenadeType->explosion_depletion_rate = 20;
	auto grenade = s.give(*alien, grenadeType);
	// What its blast leaves on the map: the explosion's pictures around the tile and its smoke.
	for (int x = 0; x < 3; x++)
		for (int y = 0; y < 3; y++)
			s.w.state.doodad_types[format("DOODAD_BATTLE_EXPLOSION_{0}{1}", x, y)] = std::make_shared<DoodadType>();
	s.w.state.damage_types["DAMAGETYPE_SMOKE"] = std::make_shared<DamageType>();
	auto &battle = *s.w.battle;
	startBattle(s, *alien, *soldier, GetParam());

	LogCapture log;
	const auto run = [&](int bound, const auto &going) {
		for (int ticks = 0; ticks < bound && going(); ticks += 4)
		{
			battle.update(s.w.state, 4);
			s.w.state.gameTime.addTicks(4);
		}
	};
	if (battle.mode == Battle::Mode::TurnBased)
	{
		// The aliens' turn, the player's (ended at once) and the aliens' next.
		const auto aliensTurn = [&] { return battle.currentActiveOrganisation == s.w.them; };
		battle.endTurn(s.w.state);
		ASSERT_TRUE(aliensTurn());
		run(144 * 120, aliensTurn);
		EXPECT_FALSE(grenade->ownerAgent) << "the alien never threw its grenade";
		ASSERT_FALSE(aliensTurn());
		battle.endTurn(s.w.state);
		run(144 * 120, aliensTurn);
	}
	else
		run(144 * 10, [] { return true; }); // ten seconds: a throw and several thinks after it
	EXPECT_FALSE(grenade->ownerAgent) << "the alien never threw its grenade";
	for (const auto &r : log.records())
		EXPECT_NE(r.level, LogLevel::Error) << r.prefix << ": " << r.text;
	size_t throws = 0;
	for (const auto &r : log.records())
		throws += r.text.find("mission \"ThrowItem") != std::string::npos && r.text.find("starting") != std::string::npos;
	EXPECT_EQ(throws, 1u);
	EXPECT_TRUE(alien->agent->equipment.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, AIGrenadeTest, ::testing::Values(Battle::Mode::TurnBased, Battle::Mode::RealTime),
                         [](const auto &info) {
	                         return std::string(info.param == Battle::Mode::TurnBased ? "TurnBased" : "RealTime");
                         });


// An alien kneeling in its turn with a rifle and a grenade, five time units left: standing up to
// throw costs eight, a rifle shot two. The grenade would score far above the rifle, but a throw
// the time units do not cover is never ordered; the alien shoots instead, and its turn comes back
// to the player by the rules.
TEST(AIUnpayableThrowTest, AnAlienThatCannotPayAThrowShootsInstead)
{
	AIScene s;
	auto alien = s.addUnit({2, 2, 0}, s.w.them);
	auto soldier = s.addUnit({2, 5, 0}, s.w.us);
	// The alien's shell takes no harm from the plain damage: its own blast costs the throw nothing.
	s.w.state.damage_modifiers["DAMAGEMODIFIER_SHELL"] = std::make_shared<DamageModifier>();
	const StateRef<DamageModifier> shell{&s.w.state, UString("DAMAGEMODIFIER_SHELL")};
	s.plain->modifiers[shell] = 0;
	auto shelled = std::make_shared<AgentType>(*s.w.state.agent_types["AGENTTYPE_HUMAN"]);
	shelled->damage_modifier = shell;
	s.w.state.agent_types["AGENTTYPE_SHELLED"] = shelled;
	alien->agent->type = {&s.w.state, UString("AGENTTYPE_SHELLED")};
	auto rifle = s.giveWeapon(*alien, s.weaponType(), EquipmentSlotType::RightHand);
	auto grenade = s.give(*alien, s.grenadeType(5000));
	auto &battle = *s.w.battle;
	startBattle(s, *alien, *soldier, Battle::Mode::TurnBased);
	battle.endTurn(s.w.state);
	ASSERT_EQ(battle.currentActiveOrganisation, s.w.them);
	alien->setBodyState(s.w.state, BodyState::Kneeling);
	alien->agent->modified_stats.time_units = 5;
	const int ammo = rifle->ammo;

	LogCapture log;
	for (int ticks = 0; ticks < 144 * 120 && battle.currentActiveOrganisation == s.w.them; ticks += 4)
	{
		battle.update(s.w.state, 4);
		s.w.state.gameTime.addTicks(4);
	}
	size_t throws = 0;
	for (const auto &r : log.records())
		throws += r.text.find("mission \"ThrowItem") != std::string::npos && r.text.find("starting") != std::string::npos;
	EXPECT_EQ(throws, 0u) << "throws ordered that the time units did not cover";
	EXPECT_EQ(grenade->ownerAgent.id, alien->agent.id);
	EXPECT_LT(rifle->ammo, ammo) << "the alien never fired";
	EXPECT_EQ(battle.currentActiveOrganisation, s.w.us);
	EXPECT_FALSE(log.contains(LogLevel::Warning, "may end")) << "the turn ended by the safety, not by the rules";
}

} // namespace
} // namespace Vantorel
