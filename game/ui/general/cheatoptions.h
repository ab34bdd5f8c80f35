#pragma once

#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class Control;
class Form;
class GameClock;
class GameState;
struct FormIdTable;

// The ids the cheat options screen takes from its form.
const FormIdTable &cheatOptionsFormIds();

// The ticks from the clock's time to 23:59:59 of the target day of its month (0 when that lies
// before, in which case the clock stays).
unsigned ticksToBeforeMidnight(const GameClock &clock, unsigned targetMonthDay);
// Moves the clock to 23:59:59 of the target day without raising the flags of the periods
// crossed; false (the clock unchanged) when that time is not ahead.
bool moveClockBeforeMidnight(GameClock &clock, unsigned targetMonthDay);

// The cheats of a running game, drawn over the screen below: infinite ammunition and four
// multipliers (read on opening, written on closing), and one-shot changes to the campaign:
// all research, everyone's relations, funds and the clock.
class CheatOptions : public DialogStage
{
  public:
	// A missing form "cheatoptions" is logged; the screen then only closes on Escape.
	explicit CheatOptions(std::shared_ptr<GameState> state);
	~CheatOptions() override;

	void begin() override;
	void finish() override;
	void eventOccurred(Event *e) override;

  private:
	std::shared_ptr<GameState> state;

	void updateMultiplierText(const char *scrollBarId);
	void buttonClicked(const UString &id);
	void scrollBarChanged(const std::shared_ptr<Control> &raisedBy);
	void refreshFunds();
};

} // namespace Vantorel
