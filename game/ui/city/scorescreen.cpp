/*
 * Fills a two-page dialog with the campaign's scores and the player's weekly costs. scorePageTexts
 * and financePageTexts turn the game state into pairs of label id and text without touching the
 * form, and ScoreScreen::showPage sets them the first time a page is shown. After that, changing
 * page just switches titles and visibility. The weekEnd flag picks the page shown first and
 * decides how the initial funds are worked out.
 */
#include "game/ui/city/scorescreen.h"
#include "forms/form.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/components/formids.h"
#include <algorithm>
#include <climits>

namespace Vantorel
{

namespace
{
constexpr FormControlId scoreControls[] = {
    controlId<Label>("TEXT_FUNDS"),         controlId<Label>("TEXT_DATE"),        controlId<Label>("TEXT_WEEK"),
    controlId<Label>("TITLE"),              controlId<Form>("SCORE_VIEW"),         controlId<Form>("FINANCE_VIEW"),
    controlId<RadioButton>("BUTTON_SCORE"), controlId<RadioButton>("BUTTON_FINANCE"),
    controlId<GraphicButton>("BUTTON_OK"),  controlId<Label>("TACTICAL_W"),       controlId<Label>("TACTICAL_T"),
    controlId<Label>("RESEARCH_W"),         controlId<Label>("RESEARCH_T"),       controlId<Label>("ALIEN_W"),
    controlId<Label>("ALIEN_T"),            controlId<Label>("UFO_SHOTDOWN_W"),   controlId<Label>("UFO_SHOTDOWN_T"),
    controlId<Label>("CRAFT_SHOTDOWN_W"),   controlId<Label>("CRAFT_SHOTDOWN_T"), controlId<Label>("INCURSIONS_W"),
    controlId<Label>("INCURSIONS_T"),       controlId<Label>("DAMAGE_W"),         controlId<Label>("DAMAGE_T"),
    controlId<Label>("TOTAL_W"),            controlId<Label>("TOTAL_T"),          controlId<Label>("AGENTS_Q"),
    controlId<Label>("BIOCHEMISTS_Q"),      controlId<Label>("ENGINEERS_Q"),      controlId<Label>("PHYSICISTS_Q"),
    controlId<Label>("TOTAL_Q"),            controlId<Label>("BASES_TOTAL_Q"),    controlId<Label>("AGENTS_W"),
    controlId<Label>("BIOCHEMISTS_W"),      controlId<Label>("ENGINEERS_W"),      controlId<Label>("PHYSICISTS_W"),
    controlId<Label>("BASES_TOTAL_W"),      controlId<Label>("OVERHEADS_W"),      controlId<Label>("INITIAL"),
    controlId<Label>("REMAINING"),
};
constexpr FormIdTable scoreTable{"city/score", scoreControls};

// The clamp has to come before the cast: 3000000000 becomes 2147483647, where a bare cast would
// give an unrelated number.
int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }
UString money(int64_t value) { return format("${0}", formatAsCurrency(clampToInt(value))); }

// Both arrays are indexed by the numeric value of AgentType::Role, from 0 to 3. Costs are kept per
// role as well as summed, because the finance page shows both.
struct Overheads
{
	int64_t counts[4] = {0, 0, 0, 0};
	int64_t costs[4] = {0, 0, 0, 0};
	int64_t salaries = 0;
	int64_t facilities = 0;
};

// Counts the player's agents by role first and multiplies by the salaries afterwards, so each
// salary is looked up once per role and not once per agent.
Overheads weeklyOverheads(const GameState &state)
{
	Overheads o;
	const auto player = state.getPlayer();
	for (const auto &[id, agent] : state.agents)
	{
		// An agent without a type is skipped because the role is read through it.
		if (!agent || agent->owner != player || !agent->type)
			continue;
		const int role = static_cast<int>(agent->type->role);
		// A role outside 0 to 3 would index past the arrays, so such an agent is neither counted
		// nor charged.
		if (role >= 0 && role < 4)
			o.counts[role]++;
	}
	for (int role = 0; role < 4; role++)
	{
		const auto found = state.agent_salary.find(static_cast<AgentType::Role>(role));
		// The count is 64 bits wide, so the product is too: 3 agents at a salary of 600 cost 1800.
		// A role missing from the table costs 0.
		o.costs[role] = o.counts[role] * (found == state.agent_salary.end() ? 0 : found->second);
		o.salaries += o.costs[role];
	}
	// A facility counts as soon as it has a type; nothing else about it is checked.
	for (const auto &[id, base] : state.player_bases)
		if (base)
			for (const auto &facility : base->facilities)
				if (facility && facility->type)
					o.facilities += facility->type->weeklyCost;
	return o;
}
} // namespace

const FormIdTable &scoreScreenFormIds() { return scoreTable; }

LabelTexts scorePageTexts(const GameState &state)
{
	// The order must match values[] below, as the loop pairs name and number by index. Together
	// with the column suffix each name forms a label id, such as "TACTICAL_W".
	static const char *const rows[] = {"TACTICAL", "RESEARCH", "ALIEN", "UFO_SHOTDOWN", "CRAFT_SHOTDOWN",
	                                   "INCURSIONS", "DAMAGE"};
	LabelTexts texts;
	for (const auto *column : {"_W", "_T"})
	{
		// The conversion to UString makes this a comparison of text; comparing the raw pointers
		// would compare addresses.
		const CampaignScore &s = UString(column) == "_W" ? state.weekScore : state.totalScore;
		const int values[] = {s.tacticalMissions, s.researchCompleted, s.alienIncidents,   s.craftShotDownUFO,
		                      s.craftShotDownOrdaxis, s.incursions,     s.cityDamage};
		for (size_t i = 0; i < std::size(rows); i++)
			texts.emplace_back(UString(rows[i]) + column, format("{0}", values[i]));
		// The total comes from the score itself and is not summed from the rows above.
		texts.emplace_back(UString("TOTAL") + column, format("{0}", s.getTotal()));
	}
	return texts;
}

LabelTexts financePageTexts(const GameState &state, bool weekEnd)
{
	const auto o = weeklyOverheads(state);
	using R = AgentType::Role;
	// These four values index counts and costs, so each has to stay within 0 to 3.
	const int soldier = static_cast<int>(R::Soldier), bio = static_cast<int>(R::BioChemist),
	          engineer = static_cast<int>(R::Engineer), physicist = static_cast<int>(R::Physicist);
	LabelTexts texts;
	texts.emplace_back("AGENTS_Q", format("{0}", o.counts[soldier]));
	texts.emplace_back("BIOCHEMISTS_Q", format("{0}", o.counts[bio]));
	texts.emplace_back("ENGINEERS_Q", format("{0}", o.counts[engineer]));
	texts.emplace_back("PHYSICISTS_Q", format("{0}", o.counts[physicist]));
	texts.emplace_back("TOTAL_Q", format("{0}", o.counts[0] + o.counts[1] + o.counts[2] + o.counts[3]));
	texts.emplace_back("BASES_TOTAL_Q", format("{0}", state.player_bases.size()));
	texts.emplace_back("AGENTS_W", money(o.costs[soldier]));
	texts.emplace_back("BIOCHEMISTS_W", money(o.costs[bio]));
	texts.emplace_back("ENGINEERS_W", money(o.costs[engineer]));
	texts.emplace_back("PHYSICISTS_W", money(o.costs[physicist]));
	texts.emplace_back("TOTAL_W", money(o.salaries));
	texts.emplace_back("BASES_TOTAL_W", money(o.facilities));
	texts.emplace_back("OVERHEADS_W", money(o.salaries + o.facilities));
	const auto player = state.getPlayer();
	int64_t initial = player ? player->balance : 0;
	// With a balance of 5000 left after paying overheads of 2000, the page shows 7000 initial and
	// 5000 remaining. During the week nothing is added back, so the same balance shows 5000
	// initial and 3000 remaining.
	if (weekEnd)
		initial += o.salaries + o.facilities;
	// The dollar sign is part of the translated pattern here, so formatAsCurrency is called
	// directly; money would add a second one.
	texts.emplace_back("INITIAL", formatRuntime(tr("Initial funds> ${0}"), formatAsCurrency(clampToInt(initial))));
	texts.emplace_back("REMAINING", formatRuntime(tr("Remaining funds> ${0}"),
	                                       formatAsCurrency(clampToInt(initial - o.facilities - o.salaries))));
	return texts;
}

ScoreScreen::ScoreScreen(std::shared_ptr<GameState> state, bool weekEnd)
    : CityDialog("city/score", std::move(state), "BUTTON_OK"), weekEnd(weekEnd)
{
	if (!menuform)
		return;
	// this->state is the member; the parameter of the same name was moved into the base class.
	setLabel("TEXT_FUNDS", this->state->getPlayerBalanceText());
	setLabel("TEXT_DATE", this->state->gameTime.getLongDateString());
	setLabel("TEXT_WEEK", this->state->gameTime.getWeekString());
	scoreView = menuform->findControlTyped<Form>("SCORE_VIEW");
	financeView = menuform->findControlTyped<Form>("FINANCE_VIEW");
	connectControl<RadioButton>(menuform, "BUTTON_SCORE", FormEventType::CheckBoxSelected,
	                            [this](FormsEvent *) { showPage(false); });
	connectControl<RadioButton>(menuform, "BUTTON_FINANCE", FormEventType::CheckBoxSelected,
	                            [this](FormsEvent *) { showPage(true); });
	// Both handlers are connected before the button is checked, since its selection event is what
	// leads to showPage. If the button is missing, showPage is called directly so that a page
	// still appears.
	auto first = menuform->findControlTyped<RadioButton>(weekEnd ? "BUTTON_FINANCE" : "BUTTON_SCORE");
	if (first)
		first->setChecked(true);
	else
		showPage(weekEnd);
}

ScoreScreen::~ScoreScreen() = default;

void ScoreScreen::showPage(bool finance)
{
	// A reference, so that setting it below marks the right page as filled. Each page is computed
	// once, and its figures stay as they were at that moment while the dialog is open.
	auto &filled = finance ? financeFilled : scoreFilled;
	if (!filled)
	{
		filled = true;
		for (const auto &[id, text] : finance ? financePageTexts(*state, weekEnd) : scorePageTexts(*state))
			setLabel(id, text);
	}
	financeShown = finance;
	setLabel("TITLE", tr(finance ? "FINANCE" : "SCORE"));
	// Each view is tested on its own, so a form that lacks one page can still show the other.
	if (scoreView)
		scoreView->setVisible(!finance);
	if (financeView)
		financeView->setVisible(finance);
}

void ScoreScreen::buttonClicked(const UString &id)
{
	if (id == "BUTTON_OK")
		pop();
}

std::shared_ptr<Stage> makeScoreScreen(std::shared_ptr<GameState> state, bool weekEnd)
{
	return std::make_shared<ScoreScreen>(std::move(state), weekEnd);
}

} // namespace Vantorel
