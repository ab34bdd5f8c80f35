#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class Form;
class GameState;
struct FormIdTable;

// The results of the battle just finished (its outcome recorded): the score's rows, the rating
// and the promotions; OK (or Return, Escape, Space, keypad Enter) leaves the battle and goes
// back to a new city screen. Promotions beyond the form's labels are left out (logged).
class BattleDebriefing : public Stage
{
  public:
	explicit BattleDebriefing(std::shared_ptr<GameState> state);
	~BattleDebriefing() override;

	void begin() override {}
	void pause() override {}
	void resume() override {}
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getForm() const { return form; }

  private:
	void leaveBattle();

	std::shared_ptr<Form> form;
	std::shared_ptr<GameState> state;
	bool left = false;
};

// The promotion lines the debriefing shows, "<name> promoted to <rank>", in the battle's order
// of promoted units; empty without a battle. Units or agents that no longer resolve are skipped.
std::vector<UString> battlePromotionLines(const GameState &state);

const FormIdTable &battleDebriefingFormIds();

} // namespace Vantorel
