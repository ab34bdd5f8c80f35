#include "framework/stage.h"
#include "framework/event.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vantorel
{

namespace
{

using Journal = std::vector<std::string>;

// Writes "<name>.<call>" into a shared journal for every stack call it gets.
class RecordingStage : public Stage
{
  public:
	RecordingStage(std::string name, Journal &journal) : name(std::move(name)), journal(journal) {}
	void begin() override { note("begin"); }
	void pause() override { note("pause"); }
	void resume() override { note("resume"); }
	void finish() override { note("finish"); }
	void eventOccurred(Event *) override { note("event"); }
	void update() override { note("update"); }
	void render() override { note("render"); }
	bool isTransition() override { return false; }

	std::function<void()> onBegin;

  private:
	void note(const char *call)
	{
		journal.push_back(name + "." + call);
		if (std::string(call) == "begin" && onBegin)
		{
			onBegin();
		}
	}
	std::string name;
	Journal &journal;
};

class StageStackTest : public ::testing::Test
{
  protected:
	std::shared_ptr<RecordingStage> stage(const std::string &name)
	{
		return std::make_shared<RecordingStage>(name, journal);
	}
	// A stack holding the named stages, bottom first, with the journal emptied.
	void fill(const std::vector<std::string> &names)
	{
		for (const auto &name : names)
		{
			stack.push(stage(name));
		}
		journal.clear();
	}
	Journal journal;
	ScreenStack stack;
	std::list<StageCmd> pending;
	bool quit = false;
};

using Cmd = StageCmd::Command;

} // namespace

TEST_F(StageStackTest, EveryCommandCallsTheStagesInOrder)
{
	struct Case
	{
		const char *name;
		std::vector<std::string> before;
		Cmd cmd;
		Journal calls;
		size_t sizeAfter;
		bool quitAfter;
	};
	const std::vector<Case> cases = {
	    {"push on empty", {}, Cmd::Push, {"N.begin"}, 1, false},
	    {"push on one", {"A"}, Cmd::Push, {"A.pause", "N.begin"}, 2, false},
	    {"pop the last", {"A"}, Cmd::Pop, {"A.finish"}, 0, false},
	    {"pop of two", {"A", "B"}, Cmd::Pop, {"B.finish", "A.resume"}, 1, false},
	    {"pop on empty", {}, Cmd::Pop, {}, 0, false},
	    {"replace on two", {"A", "B"}, Cmd::Replace, {"B.finish", "A.resume", "A.pause", "N.begin"}, 2, false},
	    {"replace the only one", {"A"}, Cmd::Replace, {"A.finish", "N.begin"}, 1, false},
	    {"replace all of two", {"A", "B"}, Cmd::ReplaceAll,
	     {"B.finish", "A.resume", "A.finish", "N.begin"}, 1, false},
	    {"quit on two", {"A", "B"}, Cmd::Quit, {"B.finish", "A.resume", "A.finish"}, 0, true},
	    {"continue", {"A"}, Cmd::Continue, {}, 1, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		stack.clear();
		quit = false;
		fill(c.before);
		bool needsStage = c.cmd == Cmd::Push || c.cmd == Cmd::Replace || c.cmd == Cmd::ReplaceAll;
		auto next = needsStage ? stage("N") : nullptr;
		pending.emplace_back(c.cmd, next);
		applyStageCommands(stack, pending, quit);
		EXPECT_EQ(journal, c.calls);
		EXPECT_EQ(stack.size(), c.sizeAfter);
		EXPECT_EQ(quit, c.quitAfter);
		EXPECT_TRUE(pending.empty());
		if (next)
		{
			EXPECT_EQ(stack.current(), next);
		}
	}
}

// A Pop is a stage's own close: closing a stage that has gone already (a second close key of the
// same frame) leaves the stage below alone, and closing a stage below the top takes the stages
// above it with it.
TEST_F(StageStackTest, APopClosesTheStageItNamesOnce)
{
	struct Case
	{
		const char *name;
		std::vector<std::string> closes; // stages named by the frame's Pops, in order
		Journal calls;
		size_t sizeAfter;
	};
	const std::vector<Case> cases = {
	    {"the top twice", {"C", "C"}, {"C.finish", "B.resume"}, 2},
	    {"the top three times", {"C", "C", "C"}, {"C.finish", "B.resume"}, 2},
	    {"the top, then the one below", {"C", "B"}, {"C.finish", "B.resume", "B.finish", "A.resume"}, 1},
	    {"one below the top", {"B"}, {"C.finish", "B.resume", "B.finish", "A.resume"}, 1},
	    {"one below, then the top it took", {"B", "C"}, {"C.finish", "B.resume", "B.finish", "A.resume"}, 1},
	    {"a stage never on the stack", {"X"}, {}, 3},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		stack.clear();
		std::map<std::string, std::shared_ptr<RecordingStage>> byName;
		for (const auto *name : {"A", "B", "C", "X"})
			byName[name] = stage(name);
		for (const auto *name : {"A", "B", "C"})
			stack.push(byName[name]);
		journal.clear();
		for (const auto &name : c.closes)
			pending.emplace_back(Cmd::Pop, byName[name]);
		applyStageCommands(stack, pending, quit);
		EXPECT_EQ(journal, c.calls);
		EXPECT_EQ(stack.size(), c.sizeAfter);
	}
}

// A Pop of a stage that has been destroyed meanwhile does nothing.
TEST_F(StageStackTest, APopOfAStageThatIsGoneDoesNothing)
{
	fill({"A"});
	auto gone = stage("G");
	pending.emplace_back(Cmd::Pop, gone);
	gone.reset();
	applyStageCommands(stack, pending, quit);
	EXPECT_TRUE(journal.empty());
	EXPECT_EQ(stack.size(), 1u);
}

TEST_F(StageStackTest, CommandsAfterQuitAreNotApplied)
{
	fill({"A"});
	pending.emplace_back(Cmd::Push, stage("B"));
	pending.emplace_back(Cmd::Quit);
	pending.emplace_back(Cmd::Push, stage("C"));
	pending.emplace_back(Cmd::Pop);
	applyStageCommands(stack, pending, quit);
	EXPECT_EQ(journal, (Journal{"A.pause", "B.begin", "B.finish", "A.resume", "A.finish"}));
	EXPECT_TRUE(quit);
	EXPECT_TRUE(stack.isEmpty());
	EXPECT_TRUE(pending.empty());
}

// A dialog that leads to another pushes it from its own begin or finish: that command is kept
// for the next frame, not lost.
TEST_F(StageStackTest, CommandsQueuedWhileApplyingAreAppliedTheNextFrame)
{
	fill({"A"});
	auto next = stage("B");
	// B's begin queues another push while the frame's commands are being applied.
	next->onBegin = [this] { pending.emplace_back(Cmd::Push, stage("C")); };
	pending.emplace_back(Cmd::Push, next);
	pending.emplace_back(Cmd::Pop);
	applyStageCommands(stack, pending, quit);
	EXPECT_EQ(journal, (Journal{"A.pause", "B.begin", "B.finish", "A.resume"}));
	ASSERT_EQ(pending.size(), 1u);
	EXPECT_EQ(stack.size(), 1u);
	journal.clear();
	applyStageCommands(stack, pending, quit);
	EXPECT_EQ(journal, (Journal{"A.pause", "C.begin"}));
	EXPECT_TRUE(pending.empty());
	EXPECT_EQ(stack.size(), 2u);
}

TEST_F(StageStackTest, CommandsQueuedWhileQuittingAreDropped)
{
	fill({"A"});
	auto next = stage("B");
	next->onBegin = [this] { pending.emplace_back(Cmd::Push, stage("C")); };
	pending.emplace_back(Cmd::Push, next);
	pending.emplace_back(Cmd::Quit);
	applyStageCommands(stack, pending, quit);
	EXPECT_TRUE(quit);
	EXPECT_TRUE(pending.empty());
	EXPECT_TRUE(stack.isEmpty());
}

TEST_F(StageStackTest, ClearResumesEachStageBeforeFinishingIt)
{
	fill({"A", "B", "C"});
	stack.clear();
	EXPECT_EQ(journal, (Journal{"C.finish", "B.resume", "B.finish", "A.resume", "A.finish"}));
	EXPECT_EQ(stack.current(), nullptr);
	EXPECT_EQ(stack.pop(), nullptr);
}

TEST_F(StageStackTest, PreviousStageIsTheOneDirectlyBelow)
{
	auto a = stage("A");
	auto b = stage("B");
	auto c = stage("C");
	auto stranger = stage("X");
	EXPECT_EQ(stack.getPrevious(a), nullptr);
	stack.push(a);
	EXPECT_EQ(stack.getPrevious(a), nullptr);
	stack.push(b);
	stack.push(c);
	EXPECT_EQ(stack.getPrevious(c), b);
	EXPECT_EQ(stack.getPrevious(b), a);
	EXPECT_EQ(stack.getPrevious(a), nullptr);
	EXPECT_EQ(stack.getPrevious(stranger), nullptr);
	EXPECT_EQ(stack.getPrevious(nullptr), nullptr);
}

// A stage that only draws: every other step does nothing, and it is no transition.
TEST_F(StageStackTest, StepsAStageLeavesOutDoNothing)
{
	class DrawingStage : public Stage
	{
	  public:
		void render() override { draws++; }
		int draws = 0;
	};
	auto drawing = std::make_shared<DrawingStage>();
	stack.push(stage("A"));
	stack.push(drawing);
	EXPECT_FALSE(drawing->isTransition());
	drawing->eventOccurred(nullptr);
	drawing->update();
	drawing->render();
	EXPECT_EQ(drawing->draws, 1);
	pending.emplace_back(Cmd::Pop);
	applyStageCommands(stack, pending, quit);
	EXPECT_EQ(journal, (Journal{"A.begin", "A.pause", "A.resume"}));
	EXPECT_EQ(stack.size(), 1u);
}

// Which mouse presses and releases reach the stage on top: a click belongs to the stage its press
// reached, and the later clicks of a double click to the stage that took the first.
TEST(ClickGateTest, AClickReachesOnlyTheStageItsPressReached)
{
	auto a = std::make_shared<Stage>();
	auto b = std::make_shared<Stage>();
	struct Step
	{
		EventType type;
		int clicks;
		const std::shared_ptr<Stage> *top;
		bool admitted;
	};
	const auto down = EventType::MouseDown, up = EventType::MouseUp;
	struct Case
	{
		const char *name;
		std::vector<Step> steps;
	};
	const std::vector<Case> cases = {
	    {"a click", {{down, 1, &a, true}, {up, 1, &a, true}}},
	    {"a double click on one stage", {{down, 1, &a, true}, {up, 1, &a, true}, {down, 2, &a, true}, {up, 2, &a, true}}},
	    {"a double click whose first click changed the stage on top",
	     {{down, 1, &a, true}, {up, 1, &a, true}, {down, 2, &b, false}, {up, 2, &b, false}}},
	    {"a triple click after the change",
	     {{down, 1, &a, true}, {up, 1, &a, true}, {down, 2, &b, false}, {up, 2, &b, false}, {down, 3, &b, false},
	      {up, 3, &b, false}}},
	    {"a release after the stage changed, then a click of its own",
	     {{down, 1, &a, true}, {up, 1, &b, false}, {down, 1, &b, true}, {up, 1, &b, true}}},
	    {"a release of a press before any", {{up, 1, &a, true}}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		ClickGate gate;
		int index = 0;
		for (const auto &step : c.steps)
		{
			MouseEvent e(step.type);
			e.mouse().button = 1;
			e.mouse().clicks = step.clicks;
			EXPECT_EQ(gate.admit(e, *step.top), step.admitted) << "step " << index;
			index++;
		}
		// Keys and moves always go to the stage on top.
		KeyboardEvent key(EventType::KeyDown);
		EXPECT_TRUE(gate.admit(key, b));
		MouseEvent move(EventType::MouseMove);
		EXPECT_TRUE(gate.admit(move, b));
	}
}

TEST(StageCmdDeathTest, StageMustMatchTheCommand)
{
	Journal journal;
	auto some = std::make_shared<RecordingStage>("A", journal);
	for (auto cmd : {Cmd::Replace, Cmd::ReplaceAll, Cmd::Push})
	{
		EXPECT_EXIT(StageCmd(cmd, nullptr), ::testing::ExitedWithCode(1), "nextStage != nullptr");
		EXPECT_NO_FATAL_FAILURE(StageCmd(cmd, some));
	}
	for (auto cmd : {Cmd::Continue, Cmd::Quit})
	{
		EXPECT_EXIT(StageCmd(cmd, some), ::testing::ExitedWithCode(1), "stage == nullptr");
		EXPECT_NO_FATAL_FAILURE(StageCmd(cmd, nullptr));
	}
	// A Pop may name the stage it closes, and holds no stage to put on the stack.
	EXPECT_EQ(StageCmd(Cmd::Pop, some).nextStage, nullptr);
	EXPECT_NO_FATAL_FAILURE(StageCmd(Cmd::Pop, nullptr));
}

} // namespace Vantorel
