/*
 * Checks how chooseSoundBackend picks a backend from a colon-separated order of names and a map of
 * factories. Fake factories registered by name either hand out the silent backend or return null,
 * so a case can make a named backend start, fail or be absent. The tests then compare the chosen
 * name, the returned backend and the log, including the fallback to the "null" entry and the
 * situation where that entry is missing too.
 */
#include "framework/display.h"
#include "framework/sound_interface.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using TestSupport::LogCapture;

namespace
{

// A factory that starts (a silent backend) or fails, and counts its calls.
class FakeFactory : public SoundBackendFactory
{
  public:
	FakeFactory(bool starts, int &calls) : starts(starts), calls(calls) {}
	std::unique_ptr<SoundBackend> create(int concurrentSamples) override
	{
		calls++;
		if (!starts)
			return nullptr;
		// Both names yield the same silent backend, so a test can tell them apart only by the
		// chosen name and the call counters.
		return getNullSoundBackendFactory()->create(concurrentSamples);
	}

  private:
	bool starts;
	int &calls;
};

} // namespace

TEST(AudioChoiceTest, FirstBackendThatStartsIsUsedElseTheSilentOne)
{
	struct Case
	{
		const char *name;
		bool sdlStarts;
		bool sdlRegistered;
		const char *order;
		const char *chosen;
		std::vector<std::string> logged;
		// True when nothing in the order started, even though a backend still comes back: order
		// "SDLRaw" with a failing SDLRaw logs the error and then chooses "null".
		bool noneError;
	};
	const std::vector<Case> cases = {
	    {"first works", true, true, "SDLRaw:null", "SDLRaw", {"Using sound backend SDLRaw"}, false},
	    {"first fails", false, true, "SDLRaw:null", "null",
	     {"Sound backend SDLRaw failed to init", "Using sound backend null"}, false},
	    {"not registered (no window)", true, false, "SDLRaw:null", "null",
	     {"Sound backend SDLRaw not in supported list", "Using sound backend null"}, false},
	    {"unknown name skipped", true, true, "OpenAL:SDLRaw", "SDLRaw",
	     {"Sound backend OpenAL not in supported list", "Using sound backend SDLRaw"}, false},
	    {"nothing in the list starts", false, true, "SDLRaw", "null",
	     {"Sound backend SDLRaw failed to init", "No functional sound backend found", "Using sound backend null"}, true},
	    {"empty list", true, true, "", "null", {"No functional sound backend found"}, true},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		LogCapture capture;
		// Declared before the factories, which hold references to these counters.
		int sdlCalls = 0, nullCalls = 0;
		std::map<UString, std::unique_ptr<SoundBackendFactory>> factories;
		if (c.sdlRegistered)
			factories["SDLRaw"] = std::make_unique<FakeFactory>(c.sdlStarts, sdlCalls);
		factories["null"] = std::make_unique<FakeFactory>(true, nullCalls);
		UString chosen;
		auto backend = chooseSoundBackend(factories, c.order, 7, chosen);
		ASSERT_NE(backend, nullptr);
		EXPECT_EQ(chosen, c.chosen);
		EXPECT_EQ(backend->getConcurrentSamples(), 7);
		for (const auto &line : c.logged)
			EXPECT_TRUE(capture.containsText(line)) << line;
		EXPECT_EQ(capture.contains(LogLevel::Error, "No functional sound backend found"), c.noneError);
		// The silent factory is asked once at most, whether the order names it or it serves as the
		// fallback.
		EXPECT_LE(nullCalls, 1);
	}
}

TEST(AudioChoiceTest, NoBackendAtAllWithoutTheSilentFactory)
{
	LogCapture capture;
	int calls = 0;
	std::map<UString, std::unique_ptr<SoundBackendFactory>> factories;
	factories["SDLRaw"] = std::make_unique<FakeFactory>(false, calls);
	// A filled name shows that a failed choice clears it instead of leaving it untouched.
	UString chosen = "stale";
	EXPECT_EQ(chooseSoundBackend(factories, "SDLRaw:null", 4, chosen), nullptr);
	EXPECT_TRUE(chosen.empty());
	EXPECT_TRUE(capture.contains(LogLevel::Error, "No functional sound backend found"));
}

} // namespace Vantorel
