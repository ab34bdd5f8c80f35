#pragma once

#include "framework/stage.h"
#include "framework/ustring.h"
#include "game/state/stateobject.h"
#include <functional>
#include <future>
#include <memory>

namespace Vantorel
{

class Form;
class GameState;
class GraphicButton;
class Organisation;
struct FormIdTable;

// What the briefing shows: the date line, the picture's resource path and the text.
struct BattleBriefingContent
{
	UString date;
	UString image;
	UString text;
};

// The briefing for a battle at the location (a building's id when isBuilding, else an attacked
// craft's): the craft assault; the player's base under attack (last or not); an extermination
// or a raid of another's building; an alien building's own picture and text by its function.
// An alien function the table does not know, or a building that does not resolve, falls back to
// the extermination briefing with a warning. Reads the state: call it on the main thread, before
// the battle's building task is queued.
BattleBriefingContent battleBriefingContent(const GameState &state, const UString &location, bool isBuilding,
                                            bool isRaid);

// The screen shown while a battle is being built: the mission's picture and text, then the
// choice of real time or turns once the battle is ready. A battle that was refused or whose
// building failed never reaches its mode: the player is told and goes back to the city.
class BattleBriefing : public Stage
{
  public:
	// `location` is the building's id (isBuilding) or the attacked vehicle's; `loadingTask` is
	// the battle-building task. The briefing's inputs are read here: a task already running
	// must not be changing them (see makeBattleBriefing).
	BattleBriefing(std::shared_ptr<GameState> state, StateRef<Organisation> targetOrganisation, UString location,
	               bool isBuilding, bool isRaid, std::shared_future<void> loadingTask);
	// With the inputs read beforehand.
	BattleBriefing(std::shared_ptr<GameState> state, BattleBriefingContent content,
	               std::shared_future<void> loadingTask);
	// With the inputs read beforehand and the battle's building not yet queued: it is queued on
	// the thread pool when the briefing comes on the stack (every other screen gone by then).
	BattleBriefing(std::shared_ptr<GameState> state, BattleBriefingContent content, std::function<void()> buildBattle);
	~BattleBriefing() override;

	// Queues the battle's building when it is still to be queued.
	void begin() override;
	void pause() override {}
	void resume() override {}
	void finish() override {}
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override { return false; }

	std::shared_ptr<Form> getForm() const { return form; }
	const BattleBriefingContent &getContent() const { return content; }
	// Run on the main thread, once, when the task ends without a battle (before the way back):
	// what was set up for the battle is undone there.
	void setWithoutBattle(std::function<void()> undo) { withoutBattle = std::move(undo); }
	// Whether the mode buttons are shown (the battle is built).
	bool isReady() const { return ready; }

  private:
	void chooseMode(bool turnBased);
	// The battle is built: the mode buttons, or for a battle that was not made the way back.
	void taskFinished();

	std::shared_ptr<Form> form;
	std::shared_future<void> loadingTask;
	std::function<void()> pendingTask;
	std::function<void()> withoutBattle;
	std::shared_ptr<GameState> state;
	BattleBriefingContent content;
	std::shared_ptr<GraphicButton> buttonRealTime;
	std::shared_ptr<GraphicButton> buttonTurnBased;
	bool ready = false;
	bool left = false;
};

// Reads the briefing's inputs and gives the briefing that queues the battle's building (the
// task, on the thread pool) once it is on the stack, then waits for it; the caller replaces
// every stage with it, so that no other screen reads the state while the battle is built.
std::shared_ptr<BattleBriefing> makeBattleBriefing(std::shared_ptr<GameState> state, const UString &location,
                                                   bool isBuilding, bool isRaid, std::function<void()> buildBattle);

const FormIdTable &battleBriefingFormIds();

} // namespace Vantorel
