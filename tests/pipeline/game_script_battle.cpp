// The battle's part of the game script: the investigation accepted, the briefing, the squads
// before the start, the battle screen taking the player's orders until the battle ends, the
// debriefing and the city again. The battle is won or lost by the soldiers' fire, never left.
#include "game_script.h"
#include "forms/form.h"
#include "forms/label.h"
#include "framework/framework.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/projectile.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <cstdio>

namespace Vantorel::TestSupport
{

namespace
{
// Frames the battle may take to be won or lost, and how often the player gives his orders.
constexpr int FightFrames = 6000;
constexpr int OrderEveryFrames = 40;

// The window position of a tile's centre on the battle screen.
Vec2<int> tileOnScreen(const BattleView &view, Vec3<float> tile)
{
	const auto at = view.tileToScreenCoords(tile) + Vec2<float>(view.getScreenOffset());
	return {static_cast<int>(at.x), static_cast<int>(at.y)};
}

// Whether a window position is on the battle screen's map: inside the window's edges and above
// the panel, whatever the window's size.
bool insideWindow(const BattleView &view, Vec2<int> at)
{
	const auto size = Framework::getInstance().windowSize();
	const auto panel = view.getBaseForm();
	const int bottom = panel ? panel->resolvedLocation.y : size.y;
	return at.x >= 8 && at.y >= 8 && at.x < size.x - 8 && at.y < bottom - 8;
}
} // namespace

void GameScript::playTheBattle()
{
	std::shared_ptr<BattleView> view;

	step("the investigation starts the battle and its briefing shows", [&] {
		auto box = harness->topAs<MessageBox>();
		ASSERT_TRUE(box);
		auto briefing = openWith<BattleBriefing>(box->form(), "BUTTON_YES", 30);
		ASSERT_TRUE(briefing);
		for (int i = 0; i < 3000 && !briefing->isReady() && harness->top() == briefing; i++)
			frames(1);
		ASSERT_EQ(harness->top(), briefing) << "the briefing went away: " << stageName(harness->top());
		ASSERT_TRUE(briefing->isReady()) << "the battle was never built";
		ASSERT_TRUE(state->current_battle);
		EXPECT_FALSE(briefing->getContent().text.empty());
		frames(2);
		expectDrawn();
	});

	step("real time is chosen and the squads are shown before the start", [&] {
		auto briefing = harness->topAs<BattleBriefing>();
		auto prestart = openWith<BattlePreStart>(briefing->getForm(), "BUTTON_REAL_TIME", 10);
		ASSERT_TRUE(prestart);
		frames(3);
		EXPECT_EQ(state->current_battle->mode, Battle::Mode::RealTime);
		EXPECT_EQ(prestart->getAgentIcons().size(), soldiers.size());
		expectDrawn();
		view = openWith<BattleView>(prestart->getForm(), "BUTTON_OK", 120);
		ASSERT_TRUE(view);
		frames(3);
		expectDrawn();
	});

	step("the battle screen takes the player's orders", [&] {
		ASSERT_EQ(harness->top(), view);
		auto &battle = *state->current_battle;
		// A soldier picked by a click on him on the map.
		std::shared_ptr<BattleUnit> unit;
		for (const auto &[id, u] : battle.units)
			if (u && u->owner == state->getPlayer() && !u->isDead() && u->tileObject)
			{
				unit = u;
				break;
			}
		ASSERT_TRUE(unit) << "no soldier on the map";
		view->setScreenCenterTile(unit->position);
		frames(2);
		battle.battleViewSelectedUnits.clear();
		clickAt(tileOnScreen(*view, unit->position));
		ASSERT_EQ(battle.battleViewSelectedUnits.size(), 1u) << "the click on the soldier selected nobody";
		// The soldier drawn at the point (they stand close together).
		unit = battle.battleViewSelectedUnits.front().getSp();
		ASSERT_TRUE(unit && unit->owner == state->getPlayer());
		frames(2);
		writePicture("battle");
		// A walk: a click on a free tile beside it gives the order.
		bool ordered = false;
		for (const Vec3<int> step : {Vec3<int>{2, 0, 0}, Vec3<int>{0, 2, 0}, Vec3<int>{-2, 0, 0}, Vec3<int>{0, -2, 0}})
		{
			const Vec3<int> to = unit->tilePosition() + step;
			if (to.x < 0 || to.y < 0 || to.x >= battle.size.x || to.y >= battle.size.y)
				continue;
			const auto at = tileOnScreen(*view, Vec3<float>(to) + Vec3<float>{0.5f, 0.5f, 0.0f});
			if (!insideWindow(*view, at))
				continue;
			const auto goal = unit->goalPosition;
			clickAt(at);
			frames(2);
			ordered = !unit->missions.empty() || unit->goalPosition != goal;
			if (ordered)
				break;
		}
		EXPECT_TRUE(ordered) << "no walk ordered by the clicks";
		// The aliens the player sees are fought: a right click on one focuses the soldiers on it.
		for (const auto &[id, other] : battle.units)
		{
			if (!other || other->isDead() || other->owner == state->getPlayer())
				continue;
			const auto at = tileOnScreen(*view, other->position);
			if (insideWindow(*view, at))
			{
				clickAt(at, 3);
				break;
			}
		}
		frames(10);
		expectDrawn();
	});

	step("the soldiers fight the battle by fire until it ends", [&] {
		std::shared_ptr<BattleDebriefing> debriefing;
		bool fired = false;
		int shotsOrdered = 0;
		harness->press(SDLK_SPACE);
		frames(1);
		for (int i = 0; i < FightFrames && !debriefing; i++)
		{
			frames(1);
			if (auto box = harness->topAs<MessageBox>())
			{
				// The end box, or another message of the battle.
				const auto [title, text] = boxTexts(box);
				recordBox("box", title, text);
				auto ok = box->form()->findControl("BUTTON_OK");
				if (!ok)
					ok = box->form()->findControl("BUTTON_YES");
				ASSERT_TRUE(ok);
				clickAt(ScreenHarness::centreOf(ok));
			}
			else if (!harness->topAs<BattleView>() && !harness->topAs<BattleDebriefing>())
				SCRIPT_DO(dismissBoxes());
			debriefing = harness->topAs<BattleDebriefing>();
			if (debriefing || !harness->topAs<BattleView>() || !state->current_battle)
				continue;
			auto &battle = *state->current_battle;
			for (const auto &projectile : battle.projectiles)
				fired = fired || (projectile && projectile->firerUnit && projectile->firerUnit->owner == state->getPlayer());
			if (battle.missionEndTimer)
				continue;
			if (view->getUpdateSpeed() == 0)
			{
				harness->press(SDLK_SPACE);
				frames(1);
			}
			if (i % OrderEveryFrames != 0)
				continue;
			// The player's orders: each soldier picked by a click and turned on an alien in sight
			// by a right click (he fires at it), else sent by a click towards the nearest alien.
			std::vector<std::shared_ptr<BattleUnit>> own, hostile;
			for (const auto &[id, u] : battle.units)
			{
				if (!u || u->isDead() || !u->isConscious() || !u->tileObject)
					continue;
				if (u->owner == state->getPlayer())
					own.push_back(u);
				else if (u->owner == state->getAliens())
					hostile.push_back(u);
			}
			const auto &seen = battle.visibleEnemies[state->getPlayer()];
			for (const auto &soldier : own)
			{
				std::shared_ptr<BattleUnit> target, nearest;
				float best = 1e9f;
				for (const auto &alien : hostile)
				{
					const float d = glm::length(alien->position - soldier->position);
					if (seen.count(StateRef<BattleUnit>(state.get(), alien->id)) && (!target || d < best))
						target = alien, best = d;
					if (!nearest || glm::length(nearest->position - soldier->position) > d)
						nearest = alien;
				}
				view->setScreenCenterTile(soldier->position);
				frames(1);
				battle.battleViewSelectedUnits.clear();
				clickAt(tileOnScreen(*view, soldier->position));
				if (battle.battleViewSelectedUnits.empty() || battle.battleViewSelectedUnits.front().getSp() != soldier)
					continue;
				if (target && soldier->agent)
				{
					// The hand that holds a weapon, clicked on the panel (fire mode), then the alien.
					const bool right = soldier->agent->rightHandItem &&
					                   soldier->agent->rightHandItem->type->type == AEquipmentType::Type::Weapon;
					auto tab = view->getActiveTab();
					auto hand = tab ? tab->findControl(right ? "CLICKY_RIGHT_HAND" : "CLICKY_LEFT_HAND") : nullptr;
					view->setScreenCenterTile((soldier->position + target->position) * 0.5f);
					frames(1);
					const auto at = tileOnScreen(*view, target->position);
					if (hand && insideWindow(*view, at))
					{
						clickAt(ScreenHarness::centreOf(hand));
						if (view->getSelectionState() == BattleSelectionState::FireRight ||
						    view->getSelectionState() == BattleSelectionState::FireLeft)
						{
							clickAt(at);
							shotsOrdered++;
							continue;
						}
					}
				}
				if (!nearest)
					continue;
				// Halfway to the nearest alien, on the soldier's level.
				const Vec3<float> half = soldier->position + (nearest->position - soldier->position) * 0.5f;
				const Vec3<int> tile{static_cast<int>(half.x), static_cast<int>(half.y), static_cast<int>(soldier->position.z)};
				const auto at = tileOnScreen(*view, Vec3<float>(tile) + Vec3<float>{0.5f, 0.5f, 0.0f});
				if (insideWindow(*view, at))
					clickAt(at);
			}
		}
		if (!debriefing && state->current_battle)
			for (const auto &[id, u] : state->current_battle->units)
				if (u)
					std::printf("unit %s (%s) of %s at %.1f %.1f %.1f: health %d, %s, %s, missions %zu, seen by the player %d\n",
					            id.c_str(), u->agent ? u->agent->type.id.c_str() : "-", u->owner.id.c_str(), u->position.x,
					            u->position.y, u->position.z,
					            u->agent ? u->agent->modified_stats.health : -1, u->isDead() ? "dead" : "alive",
					            u->isConscious() ? "conscious" : "down", u->missions.size(),
					            static_cast<int>(state->current_battle->visibleUnits[state->getPlayer()].count(
					                StateRef<BattleUnit>(state.get(), id))));
		ASSERT_TRUE(debriefing) << "the battle did not end by fighting in " << FightFrames << " frames (" << shotsOrdered
		                        << " shots ordered, a soldier " << (fired ? "fired" : "never fired") << "); on top: " << stageName(harness->top());
		EXPECT_TRUE(fired) << "no soldier fired a shot";
		std::printf("the battle ended in the fight\n");
	});

	step("the debriefing shows the score and the city follows", [&] {
		auto debriefing = harness->topAs<BattleDebriefing>();
		ASSERT_TRUE(debriefing);
		frames(3);
		expectDrawn();
		auto total = ScreenHarness::control<Label>(debriefing->getForm(), "TEXT_SCORE_TOTAL");
		ASSERT_TRUE(total);
		EXPECT_FALSE(total->getText().empty());
		view.reset();
		city = openWith<CityView>(debriefing->getForm(), "BUTTON_OK", 60);
		ASSERT_TRUE(city);
		ASSERT_EQ(city->getState(), state);
		EXPECT_FALSE(state->current_battle);
		frames(3);
		SCRIPT_DO(dismissBoxes());
		ASSERT_EQ(harness->top(), city);
		expectDrawn();
		// The city goes on: the survivors' craft flies home.
		// (The first frame back gives the city its clock from before the battle.)
		harness->press(SDLK_1);
		frames(3);
		const uint64_t before = state->gameTime.getTicks();
		frames(20);
		SCRIPT_DO(dismissBoxes());
		EXPECT_GT(state->gameTime.getTicks(), before);
		harness->press(SDLK_0);
		frames(2);
		SCRIPT_DO(dismissBoxes());
	});
}

} // namespace Vantorel::TestSupport
