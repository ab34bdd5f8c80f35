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
#include "forms/graphicbutton.h"
#include "forms/listbox.h"
#include "game/state/battle/battlemap.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/skirmish/mapselector.h"
#include "game/ui/skirmish/skirmish.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/messagebox.h"
#include "support/battlemap_sectors.h"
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
// In turns: the rounds of orders the squad gets in one of its turns before End Turn.
constexpr int TurnOrderRounds = 2;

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
// The nearest tile the side has not yet seen on the unit's level, towards the map's middle
// first: where a squad that sees no alien goes to look.
std::optional<Vec3<int>> tileToExplore(const Battle &battle, const StateRef<Organisation> &side, const BattleUnit &unit)
{
	const Vec3<float> middle{battle.size.x / 2.0f, battle.size.y / 2.0f, unit.position.z};
	const Vec3<float> toMiddle = middle - unit.position;
	const float distance = glm::length(Vec2<float>{toMiddle.x, toMiddle.y});
	const int z = std::clamp(static_cast<int>(unit.position.z), 0, battle.size.z - 1);
	const auto unexplored = [&](int x, int y) {
		return x >= 0 && y >= 0 && x < battle.size.x && y < battle.size.y && !battle.getVisible(side, x, y, z);
	};
	if (distance > 4.0f)
	{
		const Vec3<float> ahead = unit.position + toMiddle * (std::min(6.0f, distance) / distance);
		return Vec3<int>{static_cast<int>(ahead.x), static_cast<int>(ahead.y), z};
	}
	const Vec3<int> at = unit.tilePosition();
	for (int r = 1; r < std::max(battle.size.x, battle.size.y); r++)
		for (int dy = -r; dy <= r; dy++)
			for (int dx = -r; dx <= r; dx++)
				if ((std::abs(dx) == r || std::abs(dy) == r) && unexplored(at.x + dx, at.y + dy))
				{
					// Six tiles that way, or the tile itself when nearer.
					const Vec2<float> way{static_cast<float>(dx), static_cast<float>(dy)};
					const float length = glm::length(way);
					const Vec2<float> step = way * (std::min(6.0f, length) / length);
					return Vec3<int>{at.x + static_cast<int>(step.x), at.y + static_cast<int>(step.y), z};
				}
	return std::nullopt;
}
} // namespace

std::optional<Vec2<int>> GameScript::drawnPictureOf(BattleView &view, const BattleUnit &unit, const std::string &kind)
{
	// Where the player sees the unit: the middle of the pixels of its kind's colour around the
	// place it stands (a picture rises above its tile); none when too few show.
	const Vec2<int> feet = tileOnScreen(view, unit.position);
	const auto panel = view.getBaseForm();
	const int bottom = panel ? panel->resolvedLocation.y : harness->framework().windowSize().y;
	const auto drawn = harness->pixelsOf(syntheticPictureColour(kind),
	                                     {feet.x - 20, feet.y - 48, feet.x + 20, std::min(bottom, feet.y + 12)});
	if (drawn.count < 12)
		return std::nullopt;
	return drawn.mean;
}

void GameScript::centreCameraOn(BattleView &view, Vec3<float> position)
{
	// A middle click centres the view on the point clicked: clicks towards the place, each on the
	// map inside the window, until it is near the middle.
	const auto size = harness->framework().windowSize();
	const auto panel = view.getBaseForm();
	const int bottom = panel ? panel->resolvedLocation.y : size.y;
	const Vec2<int> middle{size.x / 2, bottom / 2};
	for (int i = 0; i < 12; i++)
	{
		const Vec2<int> at = tileOnScreen(view, position);
		const Vec2<int> off = at - middle;
		if (std::abs(off.x) < size.x / 6 && std::abs(off.y) < bottom / 6)
			return;
		const Vec2<int> click{std::clamp(at.x, 16, size.x - 16), std::clamp(at.y, 16, bottom - 16)};
		clickAt(click, 2);
	}
}

// Whether a player's shot of the last frame was on its way through the place: within a tile and a
// half of the line from where it flew to a little past where it was aimed.
bool shotPassesBy(const std::pair<Vec3<float>, Vec3<float>> &shot, Vec3<float> place)
{
	const auto [from, aim] = shot;
	const Vec3<float> way = aim - from;
	const float length = glm::length(way);
	if (length < 0.01f)
		return glm::length(place - from) < 1.5f;
	const float along = std::clamp(glm::dot(place - from, way) / length, 0.0f, length + 3.0f);
	return glm::length(from + way * (along / length) - place) < 1.5f;
}

void GameScript::fightToTheEnd(const std::shared_ptr<BattleView> &view)
{
	ASSERT_TRUE(view);
	battleEnd = {};
	std::shared_ptr<BattleDebriefing> debriefing;
	// Each alien's health less its stun when last looked at, and the player's shots in flight.
	std::map<UString, int> condition;
	std::vector<std::pair<Vec3<float>, Vec3<float>>> playerShots;
	int rounds = 0, quiet = 0, lastPlayerHits = 0;
	std::map<UString, Vec3<float>> lastPositions;
	if (state->current_battle && state->current_battle->mode == Battle::Mode::RealTime)
	{
		harness->press(SDLK_SPACE);
		frames(1);
	}
	for (int i = 0; i < FightFrames && !debriefing; i++)
	{
		frames(1);
		if (auto box = harness->topAs<MessageBox>())
		{
			// The end box, or another message of the battle.
			const auto [title, text] = boxTexts(box);
			recordBox("box", title, text);
			if (state->current_battle &&
			    (text.find("You win") != std::string::npos || text.find("You lose") != std::string::npos))
			{
				auto &battle = *state->current_battle;
				battleEnd.text = text;
				battleEnd.playerWon = battle.playerWon;
				battleEnd.retreated = battle.loserHasRetreated || battle.winnerHasRetreated;
				// An alien that cannot move at all (a queenspawn) does not keep the battle going.
				for (const auto &[id, u] : battle.units)
					if (u && !u->isDead() && u->isConscious() && !u->retreated)
						(u->owner == state->getPlayer() ? battleEnd.soldiersStanding : battleEnd.aliensStanding) +=
						    u->owner == state->getPlayer() || (u->owner == state->getAliens() && u->canMove());
			}
			auto ok = box->form()->findControl("BUTTON_OK");
			if (!ok)
				ok = box->form()->findControl("BUTTON_YES");
			ASSERT_TRUE(ok);
			clickAt(ScreenHarness::centreOf(ok));
			continue;
		}
		if (auto confirm = harness->topAs<BattleTurnBasedConfirmBox>())
		{
			auto label = confirm->getForm()->findControlTyped<Label>("MESSAGE");
			recordBox("box", "", label ? label->getText() : UString());
			SCRIPT_DO(clickId(confirm->getForm(), "BUTTON_OK"));
			continue;
		}
		if (!harness->topAs<BattleView>() && !harness->topAs<BattleDebriefing>())
			SCRIPT_DO(dismissBoxes());
		debriefing = harness->topAs<BattleDebriefing>();
		if (debriefing || !harness->topAs<BattleView>() || !state->current_battle)
			continue;
		auto &battle = *state->current_battle;
		// An alien that lost health or fell stunned in a frame where a shot of the player's side
		// hit a unit (the firer's count of hits grew), or while one was on its way to it, was hurt
		// by that shot.
		int playerHits = 0;
		for (const auto &[id, u] : battle.units)
			if (u && u->owner == state->getPlayer())
				playerHits += static_cast<int>(u->experience.accuracyHits);
		const bool playerHit = playerHits > lastPlayerHits;
		lastPlayerHits = playerHits;
		for (const auto &[id, u] : battle.units)
			if (u && u->agent && u->owner == state->getAliens())
			{
				const int now = u->agent->modified_stats.health - u->stunDamage;
				const auto was = condition.find(id);
				const Vec3<float> place = u->position;
				if (was != condition.end() && now < was->second &&
				    (playerHit || std::any_of(playerShots.begin(), playerShots.end(),
				                              [&](const auto &shot) { return shotPassesBy(shot, place); })))
					battleEnd.aliensHurtByPlayer++;
				condition[id] = now;
			}
		playerShots.clear();
		for (const auto &projectile : battle.projectiles)
			if (projectile && projectile->firerUnit && projectile->firerUnit->owner == state->getPlayer())
				playerShots.emplace_back(projectile->position, projectile->targetPosition);
		if (battle.missionEndTimer)
			continue;
		if (battle.mode == Battle::Mode::TurnBased)
		{
			// The player's turn: rounds of orders once his squad stands still and has fired what it
			// was told to (no soldier still turning or aiming), then End Turn.
			if (battle.currentActiveOrganisation != state->getPlayer())
			{
				rounds = 0;
				quiet = 0;
				continue;
			}
			bool still = battle.projectiles.empty();
			for (const auto &[id, u] : battle.units)
				if (u && u->owner == state->getPlayer())
				{
					const auto last = lastPositions.find(id);
					still = still && last != lastPositions.end() && last->second == u->position &&
					        (!u->isConscious() || u->targetingMode == BattleUnit::TargetingMode::NoTarget);
					lastPositions[id] = u->position;
				}
			quiet = still ? quiet + 1 : 0;
			if (quiet < 8)
				continue;
			quiet = 0;
			if (rounds >= TurnOrderRounds)
			{
				SCRIPT_DO(clickId(view->getBaseForm(), "BUTTON_ENDTURN"));
				rounds = 0;
				continue;
			}
			rounds++;
			SCRIPT_DO(giveOrders(*view));
			continue;
		}
		if (view->getUpdateSpeed() == 0)
		{
			harness->press(SDLK_SPACE);
			frames(1);
		}
		if (i % OrderEveryFrames == 0)
			SCRIPT_DO(giveOrders(*view));
	}
	if (!debriefing && state->current_battle)
		for (const auto &[id, u] : state->current_battle->units)
			if (u)
				std::printf("unit %s (%s) of %s at %.1f %.1f %.1f: health %d, %s, %s, missions %zu, seen by the player %d\n",
				            id.c_str(), u->agent ? u->agent->type.id.c_str() : "-", u->owner.id.c_str(), u->position.x,
				            u->position.y, u->position.z, u->agent ? u->agent->modified_stats.health : -1,
				            u->isDead() ? "dead" : "alive", u->isConscious() ? "conscious" : "down", u->missions.size(),
				            static_cast<int>(state->current_battle->visibleUnits[state->getPlayer()].count(
				                StateRef<BattleUnit>(state.get(), id))));
	ASSERT_TRUE(debriefing) << "the battle did not end by fighting in " << FightFrames << " frames ("
	                        << battleEnd.shotsOrdered << " shots ordered, " << battleEnd.aliensHurtByPlayer
	                        << " hits on aliens); on top: " << stageName(harness->top());
	std::printf("the battle ended: \"%s\", %d shots ordered, %d hits on aliens, %d aliens and %d soldiers standing\n",
	            battleEnd.text.c_str(), battleEnd.shotsOrdered, battleEnd.aliensHurtByPlayer, battleEnd.aliensStanding,
	            battleEnd.soldiersStanding);
}

void GameScript::giveOrders(BattleView &view)
{
	auto &battle = *state->current_battle;
	const auto player = state->getPlayer();
	// What the player sees: his own units, and the aliens in sight.
	std::vector<std::shared_ptr<BattleUnit>> own, seen;
	for (const auto &[id, u] : battle.units)
		if (u && !u->isDead() && u->isConscious() && u->tileObject && u->owner == player)
			own.push_back(u);
	for (const auto &ref : battle.visibleEnemies[player])
		if (auto u = ref.getSp(); u && !u->isDead() && u->isConscious() && u->tileObject)
			seen.push_back(u);
	for (const auto &soldier : own)
	{
		if (!state->current_battle || harness->top().get() != &view)
			return;
		if (soldier->isDead() || !soldier->isConscious())
			continue;
		SCRIPT_DO(centreCameraOn(view, soldier->position));
		const auto drawn = drawnPictureOf(view, *soldier, "unit_human");
		if (!drawn)
			continue;
		clickAt(*drawn);
		if (battle.battleViewSelectedUnits.empty() || battle.battleViewSelectedUnits.front().getSp() != soldier)
			continue;
		std::shared_ptr<BattleUnit> target;
		for (const auto &alien : seen)
			if (!alien->isDead() && alien->isConscious() &&
			    (!target || glm::length(alien->position - soldier->position) <
			                    glm::length(target->position - soldier->position)))
				target = alien;
		if (target)
		{
			SCRIPT_DO(centreCameraOn(view, (soldier->position + target->position) * 0.5f));
			if (!insideWindow(view, tileOnScreen(view, target->position)))
				SCRIPT_DO(centreCameraOn(view, target->position));
			const auto seenAt = drawnPictureOf(view, *target, "unit_alien");
			if (seenAt && insideWindow(view, *seenAt))
			{
				const Vec2<int> at = *seenAt;
				// In real time every other order is the hand's fire mode and a click; else a right click.
				const bool right = soldier->agent && soldier->agent->rightHandItem &&
				                   soldier->agent->rightHandItem->type->type == AEquipmentType::Type::Weapon;
				auto tab = view.getActiveTab();
				auto hand = tab ? tab->findControl(right ? "CLICKY_RIGHT_HAND" : "CLICKY_LEFT_HAND") : nullptr;
				const size_t shotsBefore = battle.projectiles.size();
				if (battle.mode == Battle::Mode::RealTime && hand && battleEnd.shotsOrdered % 2 == 1)
				{
					clickAt(ScreenHarness::centreOf(hand));
					if (view.getSelectionState() == BattleSelectionState::FireRight ||
					    view.getSelectionState() == BattleSelectionState::FireLeft)
						clickAt(at);
				}
				else
					clickAt(at, 3);
				// The order took: the soldier aims at the alien, or has fired.
				const bool took = soldier->targetUnit.id == target->id || soldier->focusUnit.id == target->id ||
				                  battle.projectiles.size() > shotsBefore;
				// The player watches the soldier turn to it before he picks the next one.
				frames(3);
				if (took)
					battleEnd.shotsOrdered++;
				else
					battleEnd.ordersRefused++;
				continue;
			}
		}
		// No alien in sight: the soldier goes to look, towards the map's middle.
		const auto to = tileToExplore(battle, player, *soldier);
		if (!to)
			continue;
		const Vec3<float> place = Vec3<float>(*to) + Vec3<float>{0.5f, 0.5f, 0.0f};
		SCRIPT_DO(centreCameraOn(view, place));
		const auto at = tileOnScreen(view, place);
		if (insideWindow(view, at))
			clickAt(at);
	}
}

void GameScript::expectEndedByFire()
{
	EXPECT_FALSE(battleEnd.text.empty()) << "the battle ended without its end box";
	EXPECT_FALSE(battleEnd.retreated) << "a side left the battle: " << battleEnd.text;
	if (battleEnd.playerWon)
		EXPECT_EQ(battleEnd.aliensStanding, 0) << "the player won with aliens standing";
	else
		EXPECT_EQ(battleEnd.soldiersStanding, 0) << "the player lost with soldiers standing";
	EXPECT_GT(battleEnd.shotsOrdered, 0) << "the script's fire orders never took";
	EXPECT_GT(battleEnd.aliensHurtByPlayer, 0) << "no alien was hurt by a shot of the player's side";
}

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
		// A soldier picked by a click on him on the map (the camera brought to him by middle clicks).
		std::shared_ptr<BattleUnit> unit;
		for (const auto &[id, u] : battle.units)
			if (u && u->owner == state->getPlayer() && !u->isDead() && u->tileObject)
			{
				unit = u;
				break;
			}
		ASSERT_TRUE(unit) << "no soldier on the map";
		SCRIPT_DO(centreCameraOn(*view, unit->position));
		clickAt(tileOnScreen(*view, unit->position));
		ASSERT_FALSE(battle.battleViewSelectedUnits.empty()) << "the click on the soldier selected nobody";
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
		frames(10);
		expectDrawn();
	});

	step("the soldiers fight the battle by fire until it ends", [&] {
		SCRIPT_DO(fightToTheEnd(view));
		SCRIPT_DO(expectEndedByFire());
	});

	step("the debriefing shows the score and the city follows", [&] {
		view.reset();
		SCRIPT_DO(leaveTheDebriefing());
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

void GameScript::leaveTheDebriefing()
{
	auto debriefing = harness->topAs<BattleDebriefing>();
	ASSERT_TRUE(debriefing);
	frames(3);
	expectDrawn();
	auto total = ScreenHarness::control<Label>(debriefing->getForm(), "TEXT_SCORE_TOTAL");
	ASSERT_TRUE(total);
	EXPECT_FALSE(total->getText().empty());
	city = openWith<CityView>(debriefing->getForm(), "BUTTON_OK", 60);
	ASSERT_TRUE(city);
	ASSERT_EQ(city->getState(), state);
	EXPECT_FALSE(state->current_battle);
	frames(3);
	SCRIPT_DO(dismissBoxes());
	ASSERT_EQ(harness->top(), city);
	expectDrawn();
}

void GameScript::playASkirmishInTurns()
{
	std::shared_ptr<BattleView> view;
	step("a skirmish on an alien craft's map is set up from the in-game options", [&] {
		SCRIPT_DO(backToCity());
		harness->press(SDLK_ESCAPE);
		auto options = until<InGameOptions>(5);
		ASSERT_TRUE(options) << "no in-game options";
		frames(2);
		// The skirmish asks for its map first: its list comes over it.
		auto selector = openWith<MapSelector>(options->getForm(), "BUTTON_SKIRMISH", 10);
		ASSERT_TRUE(selector);
		std::shared_ptr<Skirmish> skirmish;
		for (const auto &stage : harness->stages())
			if (auto s = std::dynamic_pointer_cast<Skirmish>(stage))
				skirmish = s;
		ASSERT_TRUE(skirmish) << "the map list is not the skirmish's";
		frames(2);
		expectDrawn();
		auto list = ScreenHarness::control<ListBox>(selector->getForm(), "LISTBOX_MAPS");
		ASSERT_TRUE(list);
		// The first alien craft's row whose map holds only whole sectors (the synthetic CD's other
		// maps try the extractor's edge cases); its button picks it.
		std::shared_ptr<Control> row;
		for (const auto &c : list->Controls)
		{
			std::shared_ptr<Label> text;
			for (const auto &child : c ? c->Controls : decltype(c->Controls){})
				if (auto l = std::dynamic_pointer_cast<Label>(child))
					text = l;
			if (!text || text->getText().rfind("[UFO]", 0) != 0)
				continue;
			const auto &shown = text->getText();
			const auto open = shown.rfind('['), close = shown.rfind(']');
			if (open == std::string::npos || close == std::string::npos || close < open)
				continue;
			auto map = state->battle_maps.findObject(shown.substr(open + 1, close - open - 1));
			if (map && sectorsFillAnyGrid(*map))
			{
				row = c;
				break;
			}
		}
		ASSERT_TRUE(row) << "no alien craft's map listed";
		SCRIPT_DO(scrollIntoView(list, list->getScroller(), row));
		std::shared_ptr<Control> pick;
		for (const auto &child : row->Controls)
			if (std::dynamic_pointer_cast<GraphicButton>(child))
				pick = child;
		ASSERT_TRUE(pick);
		clickAt(ScreenHarness::centreOf(pick));
		ASSERT_TRUE(until<Skirmish>(5)) << "the pick did not go back to the skirmish: " << stageName(harness->top());
		frames(2);
		auto location = ScreenHarness::control<Label>(skirmish->getForm(), "LOCATION");
		ASSERT_TRUE(location);
		EXPECT_NE(location->getText().find("[UFO]"), std::string::npos) << location->getText();
		// OK builds the skirmish's squad and shows it on the equipment screen; its OK starts the battle.
		auto equip = openWith<AEquipScreen>(skirmish->getForm(), "BUTTON_OK", 30);
		ASSERT_TRUE(equip);
		frames(2);
		auto briefing = openWith<BattleBriefing>(equip->getForm(), "BUTTON_OK", 30);
		ASSERT_TRUE(briefing);
		for (int i = 0; i < 3000 && !briefing->isReady() && harness->top() == briefing; i++)
			frames(1);
		ASSERT_TRUE(briefing->isReady()) << "the skirmish's battle was never built";
		ASSERT_TRUE(state->current_battle);
		frames(2);
		expectDrawn();
	});

	step("turns are chosen and the skirmish's battle screen shows", [&] {
		auto briefing = harness->topAs<BattleBriefing>();
		ASSERT_TRUE(briefing);
		auto prestart = openWith<BattlePreStart>(briefing->getForm(), "BUTTON_TURN_BASED", 10);
		ASSERT_TRUE(prestart);
		frames(3);
		EXPECT_EQ(state->current_battle->mode, Battle::Mode::TurnBased);
		view = openWith<BattleView>(prestart->getForm(), "BUTTON_OK", 120);
		ASSERT_TRUE(view);
		frames(3);
		expectDrawn();
	});

	step("the skirmish is fought in turns by fire until it ends", [&] {
		SCRIPT_DO(fightToTheEnd(view));
		SCRIPT_DO(expectEndedByFire());
	});

	step("the skirmish's debriefing leads back to the city", [&] {
		view.reset();
		SCRIPT_DO(leaveTheDebriefing());
	});
}

} // namespace Vantorel::TestSupport
