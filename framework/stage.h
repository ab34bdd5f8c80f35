#pragma once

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
	std::shared_ptr<Stage> nextStage;

	// Replace, ReplaceAll and Push need a stage; the others must have none. Either mistake
	// is a fatal assertion.
	StageCmd(Command cmd = Command::Continue, std::shared_ptr<Stage> nextStage = nullptr);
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
	// The stage directly below the given one (by identity); null when there is none.
	std::shared_ptr<Stage> getPrevious(std::shared_ptr<Stage> stage) const;
	size_t size() const { return stack.size(); }

  private:
	std::vector<std::shared_ptr<Stage>> stack;
};

// Applies a frame's pending commands to the stack in order, stopping as soon as `quit` is set.
// Commands queued while they are applied (from begin, pause, resume or finish) are left in the
// list for the next frame, unless the program quits; then the list is emptied.
void applyStageCommands(ScreenStack &stack, std::list<StageCmd> &pending, bool &quit);

} // namespace Vantorel
