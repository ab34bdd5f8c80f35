#pragma once

#include <array>
#include <list>
#include <memory>
#include <vector>

namespace Vantorel
{

class Event;

// One screen of the game. Only the stage on top of the stack gets events, updates and draws.
// Every step does nothing unless a stage overrides it.
class Stage : public std::enable_shared_from_this<Stage>
{
  public:
	// The stage has become part of the stack.
	virtual void begin() {}
	// Another stage was pushed on top of it.
	virtual void pause() {}
	// It is on top again after the stage above it was popped.
	virtual void resume() {}
	// It is being removed from the stack.
	virtual void finish() {}
	// One queued event; the stage does not own it.
	virtual void eventOccurred(Event *) {}
	virtual void update() {}
	// Draws into the bound surface.
	virtual void render() {}
	// True for a stage that only plays the change from one stage to the next.
	virtual bool isTransition() { return false; }
	virtual ~Stage();
};

// A change of the stage stack, queued by a stage and applied by the main loop after the
// current stage's update.
class StageCmd
{
  public:
	enum class Command
	{
		Continue = 0,
		Replace = 1,
		ReplaceAll = 2,
		Pop = 3,
		Push = 4,
		Quit = 5,
	};

	Command cmd;
	// The stage Replace, ReplaceAll and Push put on the stack.
	std::shared_ptr<Stage> nextStage;
	// The stage a Pop closes, kept without holding it: a Pop is a stage's own close, so a
	// second one of the same stage (two close keys before one frame) finds it gone and does
	// nothing instead of closing the stage below. Unset, the Pop closes whatever is on top.
	std::weak_ptr<Stage> closing;
	bool closesNamedStage = false;

	// Replace, ReplaceAll and Push need a stage; Pop may name the stage it closes (without one
	// the framework names the stage on top when the command is queued); Continue and Quit must
	// have none. A mistake is a fatal assertion.
	StageCmd(Command cmd = Command::Continue, std::shared_ptr<Stage> stage = nullptr);
	// Makes a Pop close the stage; any other command is left as it is.
	void name(const std::shared_ptr<Stage> &stage);
};

// The stack of stages, bottom first.
class ScreenStack
{
  public:
	// Pauses the current top (if any), appends the stage and begins it.
	void push(std::shared_ptr<Stage> stage);
	// Finishes and removes the top, then resumes the new top. Null when empty.
	std::shared_ptr<Stage> pop();
	// Pops until empty: each stage below is resumed just before it is finished.
	void clear();
	std::shared_ptr<Stage> current() const;
	bool isEmpty() const;
	// Pops down to the stage and then the stage itself; false (and nothing popped) when it is
	// not on the stack.
	bool close(const std::shared_ptr<Stage> &stage);
	// The stage directly below the given one (by identity); null when there is none.
	std::shared_ptr<Stage> getPrevious(std::shared_ptr<Stage> stage) const;
	size_t size() const { return stack.size(); }

  private:
	std::vector<std::shared_ptr<Stage>> stack;
};

// Where the mouse's presses and releases may go. A click belongs to the stage its press reached:
// its release goes to no other stage. The later clicks of a run of quick clicks at one place (a
// double click's second) go only to the stage that took the click before them, so that a double
// click on a button that closes a screen or opens one does not also click the screen uncovered
// or brought up. Keys, text and every other event are not held back.
class ClickGate
{
  public:
	// Whether the event goes to the stage on top now; a press or release it holds back reaches
	// no stage at all.
	bool admit(const Event &event, const std::shared_ptr<Stage> &top);

  private:
	static constexpr int Buttons = 8;
	struct Press
	{
		std::weak_ptr<Stage> stage;
		bool held = false;    // the press was held back: so is its release
		bool pending = false; // pressed and not yet released
	};
	std::array<Press, Buttons> presses{};
	// The stage the last press went to.
	std::weak_ptr<Stage> lastPressed;
};

// Applies a frame's pending commands to the stack in order, stopping as soon as `quit` is set.
// A Pop naming a stage that is no longer on the stack (it closed earlier this frame) is dropped;
// one naming a stage below the top closes the stages above it too.
// Commands queued while they are applied (from begin, pause, resume or finish) are left in the
// list for the next frame, unless the program quits; then the list is emptied.
void applyStageCommands(ScreenStack &stack, std::list<StageCmd> &pending, bool &quit);

} // namespace Vantorel
