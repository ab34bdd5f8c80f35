#pragma once

#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class Form;
class GameState;
struct FormIdTable;

// The ids the in-game options screen takes from its form.
const FormIdTable &inGameOptionsFormIds();

// What the tool-tip check box shows for a delay, and the delay it stores.
bool toolTipsShownFor(int delayMilliseconds);
int toolTipDelayFor(bool shown);

// The options screen of a running game, drawn over the screen below: sound volumes (applied at
// once, stored on closing), play options, the notification switches of the city or the battle,
// and the way to the save menu, the further and cheat options, the main menu and out.
class InGameOptions : public DialogStage
{
  public:
	// A missing form "ingameoptions" is logged; the screen then only closes on Escape.
	explicit InGameOptions(std::shared_ptr<GameState> state);
	~InGameOptions() override;

	void begin() override;
	void resume() override;
	// Writes the controls back to their options.
	void finish() override;
	void eventOccurred(Event *e) override;

  private:
	std::shared_ptr<GameState> state;

	void fillNotificationList();
	void storeNotificationList();
	void buttonClicked(const UString &id);
	// The abort question ("Units Lost: n"); Yes gives the battle up and shows the debriefing.
	void askAbortMission();
	void gainChanged(const UString &id);
};

// The screen the city's options button opens.
std::shared_ptr<Stage> makeInGameOptions(std::shared_ptr<GameState> state);

} // namespace Vantorel
