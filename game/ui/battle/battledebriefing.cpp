/*
 * Shows the results of a finished battle and leads back to the city. The constructor copies the
 * score and the promotion lines into the form's labels, so all figures are read before leaveBattle
 * hands the state to Battle::exitBattle. The OK button and the keyboard both end in leaveBattle,
 * which acts once and replaces every stage with a new city view, or with the main menu when no
 * city view can be made.
 */
#include "game/ui/battle/battledebriefing.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/city/cityview.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/mainmenu.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
// Only the first promotion label is listed; the constructor finds any further ones by a name it
// builds from the line's number.
constexpr FormControlId debriefingControls[] = {
    controlId<Control>("BUTTON_OK"),
    controlId<Label>("TEXT_SCORE_COMBAT_RATING"),
    controlId<Label>("TEXT_SCORE_CASUALTY_PENALTY"),
    controlId<Label>("TEXT_SCORE_LEADERSHIP_BONUS"),
    controlId<Label>("TEXT_SCORE_LIVE_ALIENS_CAPTURED"),
    controlId<Label>("TEXT_SCORE_EQUIPMENT_CAPTURED"),
    controlId<Label>("TEXT_SCORE_EQUIPMENT_LOST"),
    controlId<Label>("TEXT_SCORE_TOTAL"),
    controlId<Label>("TEXT_MISSION_PERFORMANCE"),
    controlId<Label>("PROMOTION_1"),
};
constexpr FormIdTable debriefingTable{"battle/debriefing", debriefingControls};

// A label the form lacks is passed over, so one missing row does not stop the others from being
// filled.
void setLabel(const std::shared_ptr<Form> &form, const char *id, const UString &text)
{
	if (auto label = form->findControlTyped<Label>(id))
		label->setText(text);
}
} // namespace

const FormIdTable &battleDebriefingFormIds() { return debriefingTable; }

std::vector<UString> battlePromotionLines(const GameState &state)
{
	std::vector<UString> lines;
	if (!state.current_battle)
		return lines;
	for (const auto &ref : state.current_battle->unitsPromoted)
	{
		// Both steps can fail: the unit may not resolve, or its agent may not. Either way the line
		// is dropped and the order of the rest is kept.
		const auto unit = ref.getSp();
		const auto agent = unit ? unit->agent.getSp() : nullptr;
		if (!agent)
		{
			LogWarning("Debriefing: the promoted unit \"{0}\" has no agent", ref.id);
			continue;
		}
		// The pattern comes from tr at run time, so a translation may put the name and the rank in
		// another order.
		lines.push_back(formatRuntime(tr("{0} promoted to {1}"), agent->name, agent->getRankName()));
	}
	return lines;
}

BattleDebriefing::BattleDebriefing(std::shared_ptr<GameState> gameState)
    : form(ui().getForm(debriefingTable.formId)), state(std::move(gameState))
{
	if (!form)
	{
		LogError("Debriefing: no form \"{0}\"", debriefingTable.formId);
		return;
	}
	// Connected before the battle is checked, so the screen can be left even when there is nothing
	// to show.
	connectControl<Control>(form, "BUTTON_OK", FormEventType::ButtonClick, [this](FormsEvent *) { leaveBattle(); });
	if (!state || !state->current_battle)
	{
		LogError("Debriefing: no battle to show");
		return;
	}
	const auto &score = state->current_battle->score;
	setLabel(form, "TEXT_SCORE_COMBAT_RATING", format("{0}", score.combatRating));
	setLabel(form, "TEXT_SCORE_CASUALTY_PENALTY", format("{0}", score.casualtyPenalty));
	setLabel(form, "TEXT_SCORE_LEADERSHIP_BONUS", format("{0}", score.getLeadershipBonus()));
	setLabel(form, "TEXT_SCORE_LIVE_ALIENS_CAPTURED", format("{0}", score.liveAlienCaptured));
	setLabel(form, "TEXT_SCORE_EQUIPMENT_CAPTURED", format("{0}", score.equipmentCaptured));
	setLabel(form, "TEXT_SCORE_EQUIPMENT_LOST", format("{0}", score.equipmentLost));
	setLabel(form, "TEXT_SCORE_TOTAL", format("{0}", score.getTotal()));
	setLabel(form, "TEXT_MISSION_PERFORMANCE", format("{0}", score.getText()));
	const auto lines = battlePromotionLines(*state);
	for (size_t i = 0; i < lines.size(); i++)
	{
		// Labels count from 1 and lines from 0. With five lines and three labels, i = 3 finds no
		// PROMOTION_4, so 2 of 5 are logged as not shown and the loop ends. A control of another
		// type counts as missing.
		auto label = std::dynamic_pointer_cast<Label>(form->findControl(format("PROMOTION_{0}", i + 1)));
		if (!label)
		{
			LogInfo("Debriefing: {0} of {1} promotions have no line on the form and are not shown",
			        lines.size() - i, lines.size());
			break;
		}
		label->setText(lines[i]);
	}
}

BattleDebriefing::~BattleDebriefing() = default;

void BattleDebriefing::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (form)
		form->eventOccured(e);
	if (e->type() != EventType::KeyDown)
		return;
	const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
	if (key != SDLK_RETURN && key != SDLK_ESCAPE && key != SDLK_SPACE && key != SDLK_KP_ENTER)
		return;
	// Without an OK button, or without a form at all, the key leaves directly; otherwise the
	// player would be stuck here.
	if (auto ok = form ? form->findControl("BUTTON_OK") : nullptr)
		ok->click();
	else
		leaveBattle();
}

void BattleDebriefing::update()
{
	if (form)
		form->update();
}

void BattleDebriefing::render()
{
	if (form)
		form->render();
}

void BattleDebriefing::leaveBattle()
{
	if (left)
		return;
	// Set first, because the stage change is only queued and another click or key could otherwise
	// leave the battle twice.
	left = true;
	// The battle is closed before the city view is made from the same state.
	if (state && state->current_battle)
		Battle::exitBattle(*state);
	std::shared_ptr<Stage> next = state ? makeCityViewForLoadedGame(state) : nullptr;
	if (!next)
		next = std::make_shared<MainMenu>();
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, next));
}

} // namespace Vantorel
