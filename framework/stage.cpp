/*
 * Applies queued screen changes to a stack of stages and decides which mouse presses and releases
 * reach the stage on top. Every change goes through push and pop, which make the begin, pause,
 * resume and finish calls as the vector's back changes. The click gate keeps one record per mouse
 * button between events, plus the stage that took the last press. Stages are remembered there, and
 * in a named close, by weak pointers, so neither keeps a closed screen alive.
 */
#include "framework/stage.h"
#include "framework/event.h"
#include "framework/logger.h"
#include <algorithm>
#include <utility>

namespace Vantorel
{

Stage::~Stage() = default;

StageCmd::StageCmd(Command cmd, std::shared_ptr<Stage> stage) : cmd(cmd)
{
	switch (cmd)
	{
		case Command::Replace:
		case Command::ReplaceAll:
		case Command::Push:
			nextStage = std::move(stage);
			// Checked on the member because the parameter has just been moved from.
			LogAssert(this->nextStage != nullptr);
			break;
		case Command::Pop:
			if (stage)
				name(stage);
			break;
		default:
			LogAssert(stage == nullptr);
			break;
	}
}

void StageCmd::name(const std::shared_ptr<Stage> &stage)
{
	if (cmd != Command::Pop || !stage)
		return;
	closing = stage;
	closesNamedStage = true;
}

void ScreenStack::push(std::shared_ptr<Stage> stage)
{
	if (!stack.empty())
	{
		stack.back()->pause();
	}
	// The stage is on the stack before begin runs, so current() already returns it there.
	stack.push_back(stage);
	stage->begin();
}

std::shared_ptr<Stage> ScreenStack::pop()
{
	if (stack.empty())
	{
		return nullptr;
	}
	// This reference keeps the stage alive past pop_back and lets close compare what was popped.
	auto top = stack.back();
	top->finish();
	stack.pop_back();
	if (!stack.empty())
	{
		stack.back()->resume();
	}
	return top;
}

void ScreenStack::clear()
{
	while (!stack.empty())
	{
		pop();
	}
}

std::shared_ptr<Stage> ScreenStack::current() const
{
	if (stack.empty())
	{
		return nullptr;
	}
	return stack.back();
}

bool ScreenStack::isEmpty() const { return stack.empty(); }

bool ScreenStack::close(const std::shared_ptr<Stage> &stage)
{
	if (!stage || std::find(stack.begin(), stack.end(), stage) == stack.end())
		return false;
	// The find above is what lets this loop end: once the stack is empty, pop returns null, which
	// never equals the stage.
	while (pop() != stage)
	{
	}
	return true;
}

std::shared_ptr<Stage> ScreenStack::getPrevious(std::shared_ptr<Stage> stage) const
{
	if (stack.size() < 2)
	{
		return nullptr;
	}
	for (size_t i = 1; i < stack.size(); i++)
	{
		if (stack[i] == stage)
		{
			return stack[i - 1];
		}
	}
	return nullptr;
}

bool ClickGate::admit(const Event &event, const std::shared_ptr<Stage> &top)
{
	if (event.type() != EventType::MouseDown && event.type() != EventType::MouseUp)
		return true;
	const auto &mouse = static_cast<const MouseEvent &>(event).mouse();
	int index = 0;
	while (index < Buttons && !Event::isPressed(mouse.button, index + 1))
		index++;
	if (index == Buttons)
		return true;
	auto &press = presses[index];
	if (event.type() == EventType::MouseDown)
	{
		// A repeat click whose predecessor went to another stage is held back. lastPressed stays
		// as it was, so a third click of the same run is held back too.
		const bool followsAnotherStage = mouse.clicks > 1 && lastPressed.lock() != top;
		press = Press{top, followsAnotherStage, true};
		if (followsAnotherStage)
			return false;
		lastPressed = top;
		return true;
	}
	// Taking the record out empties the slot, so an old press cannot decide a later release.
	const Press released = std::exchange(press, Press{});
	if (!released.pending)
		return true;
	return !released.held && released.stage.lock() == top;
}

void applyStageCommands(ScreenStack &stack, std::list<StageCmd> &pending, bool &quit)
{
	// The commands of this frame are taken off the list first: those a stage queues while they
	// are applied (a dialog pushing the next screen from its finish, say) stay for the next frame.
	std::list<StageCmd> commands;
	commands.swap(pending);
	for (const auto &command : commands)
	{
		if (quit)
		{
			break;
		}
		switch (command.cmd)
		{
			case StageCmd::Command::Replace:
				// The stage uncovered here is resumed, then paused again by the push that follows.
				stack.pop();
				stack.push(command.nextStage);
				break;
			case StageCmd::Command::ReplaceAll:
				stack.clear();
				stack.push(command.nextStage);
				break;
			case StageCmd::Command::Pop:
				// An expired name locks to null, which close refuses, so a destroyed stage is
				// handled like one merely off the stack.
				if (!command.closesNamedStage)
					stack.pop();
				else if (!stack.close(command.closing.lock()))
					LogDebug("A close of a stage no longer on the stack is dropped");
				break;
			case StageCmd::Command::Push:
				stack.push(command.nextStage);
				break;
			case StageCmd::Command::Quit:
				quit = true;
				stack.clear();
				break;
			default:
				break;
		}
	}
	// Once the program quits, nothing more is applied.
	if (quit)
		pending.clear();
}

} // namespace Vantorel
