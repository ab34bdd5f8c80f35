/*
 * Checks how a GameState merges mods and how it records events. The mod tests write small mods to
 * a temporary directory, load them through the options Game.ModPath and Game.Mods, and look at the
 * organisations that result. The options outlive a single load, so they are set just before it and
 * reset after it. The event tests log events directly and read back the stored messages.
 */
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "support/config.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::LogCapture;
using TestSupport::TempDir;

// A host with a locale and nothing else.
class LocaleHost : public GameHost
{
  public:
	void queueEvent(std::unique_ptr<GameEvent>) override {}
	void playSample(const std::shared_ptr<Sample> &, Vec3<float>, float) override {}
	// Language and country together select the en_GB.UTF-8 patch of the mod "third".
	UString language() const override { return "en"; }
	UString country() const override { return "GB"; }
};

// Writes a patch holding one organisation with the given members set (the others left at
// their defaults, so that the patch does not touch them).
void writePatch(const std::filesystem::path &path, const std::string &orgId, int balance, const std::string &name,
                int income = 0)
{
	GameState patch, reference;
	auto org = std::make_shared<Organisation>();
	org->balance = balance;
	org->name = name;
	org->income = income;
	patch.organisations[orgId] = org;
	// A failed ASSERT leaves only this helper, not the SetUp that called it.
	ASSERT_TRUE(patch.saveGame(path.string(), reference, false, false));
}

// Mods "first" and "second" both set ORG_X (the first names it, the second only sets the
// balance); "third" has no gamestate but a language patch and a difficulty-0 submod.
class ModsTest : public ::testing::Test
{
  protected:
	void SetUp() override
	{
		writeMod("first", "<statepath>state</statepath>");
		writePatch(dir / "mods/first/state", "ORG_X", 1, "First");
		writeMod("second", "<statepath>state</statepath>");
		writePatch(dir / "mods/second/state", "ORG_X", 2, "");
		// The submod is named by its full path, while the state and language paths are relative to
		// their mod.
		const auto submod = (dir / "submod0").string();
		writeMod("third", "<statepath></statepath><languages><entry><ID>en_GB.UTF-8</ID><patch>lang</patch></entry>"
		                  "</languages><difficulty_submods><entry difficulty=\"0\">" +
		                      submod + "</entry></difficulty_submods>");
		writePatch(dir / "mods/third/lang", "ORG_Y", 0, "", 7);
		writePatch(dir / "submod0", "ORG_Z", 3, "Hard");
		state.host = &host;
	}
	void TearDown() override { state.host = nullptr; }
	void writeMod(const std::string &name, const std::string &body)
	{
		dir.write("mods/" + name + "/modinfo.xml",
		          "<?xml version=\"1.0\"?><vantorel_modinfo><id>" + name + "</id>" + body + "</vantorel_modinfo>");
	}
	void loadMods(const std::string &mods)
	{
		TestSupport::parseTestOptions({"--Game.ModPath=" + (dir / "mods").string(), "--Game.Mods=" + mods});
		state.loadMods();
		TestSupport::parseTestOptions();
	}
	// Members are destroyed in reverse order, so the state goes before the host it points to.
	TempDir dir;
	LocaleHost host;
	GameState state;
};

TEST_F(ModsTest, LaterModsOverrideEarlierOnesInTheConfiguredOrder)
{
	// The first mod gives balance 1 and the name; the second then writes balance 2 and leaves the
	// name alone.
	loadMods("first:second");
	ASSERT_TRUE(state.organisations.count("ORG_X"));
	EXPECT_EQ(state.organisations["ORG_X"]->balance, 2);
	EXPECT_EQ(state.organisations["ORG_X"]->name, "First");

	// The doubled colon leaves an empty name in the list, which must not keep "first" from loading
	// last and setting the balance to 1.
	GameState reversed;
	TestSupport::parseTestOptions({"--Game.ModPath=" + (dir / "mods").string(), "--Game.Mods=second::first"});
	reversed.loadMods();
	TestSupport::parseTestOptions();
	EXPECT_EQ(reversed.organisations["ORG_X"]->balance, 1);
}

TEST_F(ModsTest, AModWithoutAGamestateStillLoadsItsLanguagePatchAndSubmod)
{
	LogCapture log;
	loadMods("third");
	ASSERT_TRUE(state.organisations.count("ORG_Y"));
	EXPECT_EQ(state.organisations["ORG_Y"]->income, 7);
	ASSERT_TRUE(state.organisations.count("ORG_Z"));
	EXPECT_EQ(state.organisations["ORG_Z"]->name, "Hard");
	EXPECT_FALSE(log.containsText("Loading mod gamestate"));
	EXPECT_TRUE(log.contains(LogLevel::Warning, "Loading mod language en_GB.UTF-8"));
}

TEST_F(ModsTest, AMissingModIsLoggedAndTheOthersStillLoad)
{
	// The missing mod is named first, so a failure that ended the loading would leave ORG_X out.
	LogCapture log;
	loadMods("nothing:first");
	EXPECT_TRUE(log.contains(LogLevel::Error, "Failed to load ModInfo for mod \"nothing\""));
	ASSERT_TRUE(state.organisations.count("ORG_X"));
	EXPECT_EQ(state.organisations["ORG_X"]->balance, 1);
}

TEST(EventLogTest, TheLogKeepsTheLast50AndLeavesALongerSavedLogAlone)
{
	GameState state;
	// Each event carries its number as its time: events 0 to 50 go in, 0 drops out, and 1 to 50
	// remain.
	for (int i = 0; i < 51; ++i)
	{
		state.gameTime = GameClock(static_cast<uint64_t>(i));
		GameEvent event(GameEventType::GameWon);
		state.logEvent(&event);
	}
	ASSERT_EQ(state.messages.size(), 50u);
	EXPECT_EQ(state.messages.front().time.getTicks(), 1u) << "the first event was dropped";
	EXPECT_EQ(state.messages.back().time.getTicks(), 50u);
	EXPECT_EQ(state.messages.back().location, (Vec3<int>{-1, -1, -1}));

	// With 60 entries already there, one more gives 61: the log is neither cut to 50 nor relieved
	// of its oldest entry.
	state.messages.resize(60);
	GameEvent event(GameEventType::GameLost);
	state.logEvent(&event);
	EXPECT_EQ(state.messages.size(), 61u);
}

TEST(EventLogTest, TheLocationFollowsTheEventsObject)
{
	GameState state;
	auto building = std::make_shared<Building>();
	building->bounds = {10, 20, 15, 27};
	state.buildings["BUILDING_1"] = building;
	auto base = std::make_shared<Base>();
	base->building = {&state, UString{"BUILDING_1"}};
	state.player_bases["BASE_1"] = base;

	GameBuildingEvent buildingEvent(GameEventType::MissionCompletedBuildingNormal, {&state, UString{"BUILDING_1"}});
	state.logEvent(&buildingEvent);
	GameBaseEvent baseEvent(GameEventType::MissionCompletedBase, {&state, UString{"BASE_1"}});
	state.logEvent(&baseEvent);
	GameSomethingDiedEvent died(GameEventType::BaseDestroyed, "Base 1", "bySomeone", {4, 5, 6});
	state.logEvent(&died);
	ASSERT_EQ(state.messages.size(), 3u);
	auto it = state.messages.begin();
	// A building event gives the low corner of the bounds at height 1. A base event gives their
	// middle at height 0, in whole numbers: (10 + 15) / 2 = 12 and (20 + 27) / 2 = 23. The third
	// event gives the position it was made with.
	EXPECT_EQ((it++)->location, (Vec3<int>{10, 20, 1}));
	EXPECT_EQ((it++)->location, (Vec3<int>{12, 23, 0}));
	EXPECT_EQ(it->location, (Vec3<int>{4, 5, 6}));
}

} // namespace
} // namespace Vantorel
