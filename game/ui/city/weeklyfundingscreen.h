#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>
#include <optional>

namespace Vantorel
{

struct FormIdTable;
// The ids the weekly funding screen takes from "city/weekly_funding".
const FormIdTable &weeklyFundingScreenFormIds();

class GameState;

// The Senate's verdict on the week, for display (nothing in the game is set by it): the
// current income, the message (untranslated, empty for none), the adjustment and the next
// week's income (none when funding ends: the labels keep the form's text), and whether the
// two lower labels move up into the room of a missing message.
struct WeeklyFundingAssessment
{
	int currentIncome = 0;
	UString message;
	std::optional<int> adjustment;
	std::optional<int> nextIncome;
	bool moveUp = false;
};

// A hostile government or a campaign total below -2400 ends funding; else a government
// balance / 2 below the income limits it (to 0 when negative), a negative week reduces, a week
// above the last rule's threshold increases, and the adjustment is the unlimited income divided
// by the week's rating (0 for a rating of 0).
WeeklyFundingAssessment assessWeeklyFunding(const GameState &state);

// "WEEKLY FUNDING ASSESSMENT" at a week's end: shows the assessment and starts a new week of
// scoring; when it closes the score screen follows on its finance page. With funding
// terminated it closes on its first update, leaving the week's score as it is.
class WeeklyFundingScreen : public CityDialog
{
  public:
	explicit WeeklyFundingScreen(std::shared_ptr<GameState> state);
	~WeeklyFundingScreen() override;

	void begin() override;
	void update() override;

  private:
	bool closePending = false;
	bool closed = false;

	// Pops the screen and pushes the score screen on its finance page, once.
	void close();
	void buttonClicked(const UString &id) override;
};

std::shared_ptr<Stage> makeWeeklyFundingScreen(std::shared_ptr<GameState> state);

} // namespace Vantorel
