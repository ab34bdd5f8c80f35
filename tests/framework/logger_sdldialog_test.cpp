#include "framework/logger.h"
#include "framework/logger_sdldialog.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Vantorel
{

namespace
{

using TestSupport::readFileText;

// Stand-ins for windows: the logger only hands the pointer on to the box.
SDL_Window *const firstWindow = reinterpret_cast<SDL_Window *>(0x1000);
SDL_Window *const secondWindow = reinterpret_cast<SDL_Window *>(0x2000);

// The dialog logger is installed once per process, so every case runs in a forked child
// that writes what happened, one event a line, to a file the test reads afterwards:
// "log <letter> <text>" for a record reaching the earlier sink, "box <title>|<text>|<window>"
// for a message box. Boxes show only when the frame's end asks for them (showPendingErrorBox);
// their text is wrapped for a window of `windowWidth` pixels.
class DialogLoggerTest : public ::testing::Test
{
  protected:
	TestSupport::TempDir dir;
	std::filesystem::path eventsPath = dir / "events.txt";

	void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

	std::string inChild(const std::vector<std::string> &options, const std::function<void()> &body,
	                    int windowWidth = 1920)
	{
		EXPECT_EXIT(
		    {
			    if (TestSupport::parseTestOptions(options))
				    std::_Exit(3);
			    auto *events = new std::ofstream(eventsPath);
			    setLogFunction([events](LogLevel level, UString, const UString &text)
			                   { *events << "log " << logLevelLetter(level) << " " << text << "\n"; });
			    setDialogFunctionForTesting(
			        [events](const UString &title, const UString &text, SDL_Window *win)
			        {
				        // Compilers spell a pointer parameter of the function's name as "T*" or "T *".
				        std::ostringstream spelled;
				        spelled << text;
				        std::string shown = spelled.str();
				        for (size_t at = shown.find(" *"); at != std::string::npos; at = shown.find(" *"))
					        shown.erase(at, 1);
				        *events << "box " << title << "|" << shown << "|"
				                << (win == firstWindow ? "first" : win == secondWindow ? "second" : "other")
				                << "\n";
			        },
			        windowWidth);
			    body();
			    events->flush();
			    std::_Exit(0);
		    },
		    ::testing::ExitedWithCode(0), "");
		return readFileText(eventsPath);
	}
};

} // namespace

TEST_F(DialogLoggerTest, RecordsUpToTheDialogLevelPopUpABoxAfterTheEarlierSinks)
{
	struct Case
	{
		const char *what;
		std::vector<std::string> options;
		LogLevel level;
		bool box;
	};
	const Case cases[] = {
	    {"error with defaults", {}, LogLevel::Error, true},
	    {"warning with defaults", {}, LogLevel::Warning, false},
	    {"info with defaults", {}, LogLevel::Info, false},
	    {"warning at dialog level 2", {"--Logger.dialogLevel=2"}, LogLevel::Warning, true},
	    {"error at dialog level 0", {"--Logger.dialogLevel=0"}, LogLevel::Error, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string events = inChild(c.options,
		                                   [&]
		                                   {
			                                   enableSDLDialogLogger(firstWindow);
			                                   logMessage(c.level, "void caller(int)", "it broke\non two lines");
			                                   showPendingErrorBox();
		                                   });
		const std::string logged = std::string("log ") + logLevelLetter(c.level) + " it broke\non two lines\n";
		EXPECT_EQ(events, c.box ? logged + "box Vantorel error|void caller(int): it broke\non two lines|first\n"
		                        : logged);
	}
}

TEST_F(DialogLoggerTest, ASecondInstallationIsRefusedAndTheFirstWindowStays)
{
	const std::string events = inChild({},
	                                   []
	                                   {
		                                   enableSDLDialogLogger(firstWindow);
		                                   enableSDLDialogLogger(secondWindow);
		                                   logMessage(LogLevel::Error, "void caller()", "later");
		                                   showPendingErrorBox();
	                                   });
	// The refusal is itself an Error record, so it shows over the first window too; the later
	// record joins its box rather than getting a second one, and is not counted twice.
	EXPECT_EQ(events, "log E SDL Dialog already enabled\n"
	                  "log E later\n"
	                  "box Vantorel error|void Vantorel::enableSDLDialogLogger(SDL_Window*): SDL Dialog already enabled\n"
	                  "\nand 1 more|first\n");
}

TEST_F(DialogLoggerTest, BoxesAfterTheWindowIsForgottenHaveNoParentAndReinstallingIsRefused)
{
	const std::string events = inChild({},
	                                   []
	                                   {
		                                   enableSDLDialogLogger(firstWindow);
		                                   forgetSDLDialogWindow();
		                                   logMessage(LogLevel::Error, "void caller()", "after shutdown");
		                                   enableSDLDialogLogger(secondWindow);
		                                   showPendingErrorBox();
	                                   });
	// Once forgotten, the old window is never handed to a box again.
	EXPECT_EQ(events, "log E after shutdown\n"
	                  "log E SDL Dialog already enabled\n"
	                  "box Vantorel error|void caller(): after shutdown\n\nand 1 more|other\n");
}

TEST_F(DialogLoggerTest, AFloodOfErrorsShowsOneBoxASecondWithHowManyMoreThereWere)
{
	using namespace std::chrono_literals;
	const auto start = std::chrono::steady_clock::now();
	const std::string events = inChild({},
	                                   [start]
	                                   {
		                                   enableSDLDialogLogger(firstWindow);
		                                   showPendingErrorBox(start);
		                                   for (int i = 0; i < 1400; i++)
			                                   logMessage(LogLevel::Error, "void load()", format("part {0} left out", i));
		                                   logMessage(LogLevel::Warning, "void load()", "a warning");
		                                   showPendingErrorBox(start);
		                                   // The next frames, within a second of the box's close.
		                                   logMessage(LogLevel::Error, "void load()", "late");
		                                   logMessage(LogLevel::Error, "void load()", "later");
		                                   showPendingErrorBox(start + 20ms);
		                                   showPendingErrorBox(start + 500ms);
		                                   showPendingErrorBox(start + 1100ms);
		                                   showPendingErrorBox(start + 2200ms);
	                                   });
	std::string boxes;
	for (const auto &line : TestSupport::linesOf(events))
		if (line.rfind("log ", 0) != 0)
			boxes += line + "\n";
	EXPECT_EQ(boxes, "box Vantorel error|void load(): part 0 left out\n\nand 1399 more|first\n"
	                 "box Vantorel error|void load(): late\n\nand 1 more|first\n");
}

TEST_F(DialogLoggerTest, TheBoxTextIsWrappedToTheWindowWidth)
{
	const std::string events = inChild(
	    {},
	    []
	    {
		    enableSDLDialogLogger(firstWindow);
		    logMessage(LogLevel::Error, "void Vantorel::Battle::beginBattle(int, bool)",
		               "No BattleUnitImagePack object matching the ID was found in the state");
		    showPendingErrorBox();
	    },
	    640);
	// 640 pixels hold 40 characters a line.
	EXPECT_EQ(events, "log E No BattleUnitImagePack object matching the ID was found in the state\n"
	                  "box Vantorel error|void Vantorel::Battle::beginBattle(int,\n"
	                  "bool): No BattleUnitImagePack object\n"
	                  "matching the ID was found in the state|first\n");
}

TEST(DialogLoggerSignalTest, ATerminationRequestWithABoxUpEndsTheBoxAndAsksTheProgramToQuit)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The box stands in for SDL's on X11: a process of its own that the caller waits for, and
	// that nothing but its button ends. The request comes while it is up.
	EXPECT_EXIT(
	    {
		    alarm(20);
		    if (TestSupport::parseTestOptions({}) || SDL_Init(SDL_INIT_EVENTS) != 0)
			    std::_Exit(3);
		    int boxStatus = 0;
		    setDialogFunctionForTesting(
		        [&boxStatus](const UString &, const UString &, SDL_Window *)
		        {
			        const pid_t box = fork();
			        if (box == 0)
			        {
				        alarm(20);
				        for (;;)
					        pause();
			        }
			        std::thread([] {
				        std::this_thread::sleep_for(std::chrono::milliseconds(200));
				        kill(getpid(), SIGTERM);
			        }).detach();
			        while (waitpid(box, &boxStatus, 0) < 0)
			        {
			        }
		        },
		        1920);
		    enableSDLDialogLogger(firstWindow);
		    logMessage(LogLevel::Error, "void caller()", "it broke");
		    showPendingErrorBox();
		    SDL_Event event;
		    const bool quit = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1;
		    std::_Exit(WIFSIGNALED(boxStatus) && quit ? 0 : 4);
	    },
	    ::testing::ExitedWithCode(0), "");
}

TEST(DialogLoggerDeathTest, NullWindowIsAnAssertion)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(enableSDLDialogLogger(nullptr), ::testing::ExitedWithCode(1), "Assertion failed win != nullptr");
}

} // namespace Vantorel
