/*
 * Shows the Senate's funding verdict for the week and then hands over to the score screen. begin
 * takes the figures from assessWeeklyFunding, fills the labels and resets the week's score, in
 * that order, because the assessment reads that score. Both ways out, the OK button and the first
 * update once funding is terminated, go through close.
 */
#include "game/ui/city/weeklyfundingscreen.h"
#include "framework/saturate.h"
#include "forms/form.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/strings.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId fundingControls[] = {
    controlId<Label>("FUNDING_CURRENT"), controlId<Label>("SENATE_RATING"),
    controlId<Label>("FUNDING_ADJUSTMENT"), controlId<Label>("FUNDING_NEW"),
    controlId<Label>("TEXT_FUNDS"),      controlId<Label>("TEXT_DATE"),
    controlId<Label>("TEXT_WEEK"),       controlId<Label>("TITLE"),
    controlId<GraphicButton>("BUTTON_OK"),
};
constexpr FormIdTable fundingTable{"city/weekly_funding", fundingControls};
} // namespace

const FormIdTable &weeklyFundingScreenFormIds() { return fundingTable; }

WeeklyFundingAssessment assessWeeklyFunding(const GameState &state)
{
	WeeklyFundingAssessment a;
	int income = state.previousWeekIncome;
	const auto government = state.getGovernment();
	const auto player = state.getPlayer();
	// Tested before the score, so a hostile government's message wins when both reasons to end
	// funding apply. The early return leaves the income at 0 and both optional figures empty.
	if (government && government->isRelatedTo(player) == Organisation::Relation::Hostile)
	{
		a.message = "The Senate has declared total hostility to Ordaxis and there will be no further funding. "
		            "Furthermore, the Senate will take any steps necessary to destroy the Ordaxis organization if "
		            "it refuses to cease operation.";
		return a;
	}
	// A total of exactly -2400 still gets funding.
	if (state.totalScore.getTotal() < -2400)
	{
		a.message = "The Senate considers the performance of Ordaxis to be so abysmal that it will cease funding "
		            "from now on.";
		return a;
	}
	const int64_t week = state.weekScore.getTotal();
	const int rating = state.getWeeklyRating();
	// Without rules the threshold is 0, so a week with a positive score counts as favourable.
	const int last = state.weekly_rating_rules.empty() ? 0 : state.weekly_rating_rules.back().first;
	// Without a government the limit is 0, which cuts a positive income to nothing.
	const int limit = government ? government->balance / 2 : 0;
	// The limit outranks the week's score in the choice of message: a poor week under a poor
	// government reports just the finances. A week from 0 up to the threshold has no message,
	// which is when the labels move up.
	if (limit < income)
	{
		a.message = "Unfortunately the Senate has to limit Ordaxis funding due to the poor state of government "
		            "finances.";
		income = limit < 0 ? 0 : limit;
	}
	else if (week < 0)
		a.message = "The Senate is not pleased with the performance of Ordaxis and has reduced funding accordingly.";
	else if (week > last)
		a.message = "The Senate has a favorable attitude to Ordaxis and has increased funding accordingly.";
	else
		a.moveUp = true;
	// In 64 bits (the lowest income over -1 does not fit), each figure saturated to int.
	const int adjustment = rating == 0 ? 0 : saturatedInt(int64_t{state.previousWeekIncome} / rating);
	a.currentIncome = income;
	a.adjustment = adjustment;
	// With a previous income of 60000, a limit of 50000 and a rating of 10, the adjustment is 6000
	// and the next income 56000.
	a.nextIncome = saturatedInt(int64_t{income} + adjustment);
	return a;
}

WeeklyFundingScreen::WeeklyFundingScreen(std::shared_ptr<GameState> state)
    : CityDialog("city/weekly_funding", std::move(state), "BUTTON_OK")
{
}

WeeklyFundingScreen::~WeeklyFundingScreen() = default;

void WeeklyFundingScreen::begin()
{
	if (state->fundingTerminated)
	{
		// Closed on the first update: the stage commands a stage queues while it is being pushed
		// are not applied.
		closePending = true;
		return;
	}
	setLabel("TEXT_FUNDS", state->getPlayerBalanceText());
	setLabel("TEXT_DATE", state->gameTime.getLongDateString());
	setLabel("TEXT_WEEK", state->gameTime.getWeekString());
	setLabel("TITLE", tr("WEEKLY FUNDING ASSESSMENT"));
	const auto a = assessWeeklyFunding(*state);
	// The shift is relative to where the labels are, so it counts on begin running once for a
	// form.
	if (a.moveUp && menuform)
		for (const auto *id : {"FUNDING_ADJUSTMENT", "FUNDING_NEW"})
			if (auto label = menuform->findControlTyped<Label>(id))
				label->Location.y -= 44;
	// This tests whether there is a figure, not its value: an adjustment of 0 is still shown.
	if (a.adjustment)
		setLabel("FUNDING_ADJUSTMENT", formatRuntime(tr("Funding adjustment> ${0}"), formatAsCurrency(*a.adjustment)));
	if (a.nextIncome)
		setLabel("FUNDING_NEW", formatRuntime(tr("Income for next week> ${0}"), formatAsCurrency(*a.nextIncome)));
	setLabel("FUNDING_CURRENT", formatRuntime(tr("Current income> ${0}"), formatAsCurrency(a.currentIncome)));
	setLabel("SENATE_RATING", a.message.empty() ? UString() : tr(a.message));
	// Has to stay after assessWeeklyFunding, which would otherwise judge an empty week.
	state->weekScore = CampaignScore();
}

void WeeklyFundingScreen::update()
{
	CityDialog::update();
	if (closePending)
	{
		closePending = false;
		close();
	}
}

void WeeklyFundingScreen::close()
{
	// The flag stays set, so a second OK while the dialog is still there cannot push another score
	// screen.
	if (closed)
		return;
	closed = true;
	pop();
	// Queued after pop, so that the pop takes off this dialog and not the new screen. The true
	// asks for the week-end view, which opens on finance.
	Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Push, makeScoreScreen(state, true)));
}

void WeeklyFundingScreen::buttonClicked(const UString &id)
{
	if (id == "BUTTON_OK")
		close();
}

std::shared_ptr<Stage> makeWeeklyFundingScreen(std::shared_ptr<GameState> state)
{
	return std::make_shared<WeeklyFundingScreen>(std::move(state));
}

} // namespace Vantorel
