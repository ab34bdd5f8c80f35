#pragma once

#include "game/ui/city/citydialog.h"
#include <memory>
#include <utility>
#include <vector>

namespace Vantorel
{

struct FormIdTable;
// The ids the score screen takes from "city/score".
const FormIdTable &scoreScreenFormIds();

class GameState;
class Label;
class RadioButton;

// Label id → text, in the order they are set.
using LabelTexts = std::vector<std::pair<UString, UString>>;

// The score page: each counter of the week ("…_W"), then of the campaign ("…_T"), and the totals.
LabelTexts scorePageTexts(const GameState &state);
// The finance page: the player's staff by role and their salaries (a role without a salary
// costs nothing), the bases' facility costs, and the funds before and after a week's overheads;
// at a week's end the overheads just paid are added back to the initial funds. Sums are taken
// in 64 bits and shown clamped to the int range.
LabelTexts financePageTexts(const GameState &state, bool weekEnd);

// The player's score and weekly finances on two pages; it changes nothing in the game.
class ScoreScreen : public CityDialog
{
  public:
	// weekEnd: the week's overheads were just paid; the finance page is shown first.
	ScoreScreen(std::shared_ptr<GameState> state, bool weekEnd);
	~ScoreScreen() override;

	bool showsFinance() const { return financeShown; }

  private:
	std::shared_ptr<Form> scoreView;
	std::shared_ptr<Form> financeView;
	bool weekEnd;
	bool scoreFilled = false;
	bool financeFilled = false;
	bool financeShown = false;

	void showPage(bool finance);
	void buttonClicked(const UString &id) override;
};

std::shared_ptr<Stage> makeScoreScreen(std::shared_ptr<GameState> state, bool weekEnd = false);

} // namespace Vantorel
