// The decisions of the screens into and out of battle, without a window: the briefing's
// picture and text by the kind of battle location, the pre-start screen's squad drop zones and
// the debriefing's promotion lines.
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleprestart.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{
namespace
{

// Each briefing text opens with this and closes with a parenthesis, so the expectations add the
// kind of location and then ")".
const std::string prefix = "You must lorem ipisum etc. (Here be briefing text) (Text: ";

// Builds the smallest state a briefing can be chosen from: three organisations, one player base
// and the buildings a test adds. The state is made anew for each test, so a base or building added
// in one is not seen in another.
class BriefingContent : public ::testing::Test
{
  protected:
	GameState state;

	void SetUp() override
	{
		for (const char *id : {"ORG_PLAYER", "ORG_ALIEN", "ORG_CIVILIAN"})
			state.organisations[id] = std::make_shared<Organisation>();
		// Ownership is judged against these two references, so they must name organisations held
		// in the state before a building's owner is compared with them.
		state.getPlayerRef() = StateRef<Organisation>(&state, UString("ORG_PLAYER"));
		state.getAliensRef() = StateRef<Organisation>(&state, UString("ORG_ALIEN"));
		addBase("BASE_1");
	}
	void addBase(const char *id) { state.player_bases[id] = std::make_shared<Base>(); }
	// Adds a building under its id, with null meaning "leave this reference unset" for the
	// function and the base. A base id must already be among the player's bases for the reference
	// to resolve; BASE_1 is there from SetUp.
	void addBuilding(const char *id, const char *owner, const char *function, const char *base = nullptr)
	{
		auto b = std::make_shared<Building>();
		b->owner = StateRef<Organisation>(&state, UString(owner));
		if (function)
		{
			// The function's id is derived from the building's, so BUILDING_GATE gets
			// BUILDINGFUNCTION_BUILDING_GATE. Two buildings with the same function name, such as
			// the "Office" ones, still have separate entries, and the name is what the briefing
			// tells them apart by.
			const UString functionId = UString("BUILDINGFUNCTION_") + id;
			auto f = std::make_shared<BuildingFunction>();
			f->name = function;
			state.building_functions[functionId] = f;
			b->function = StateRef<BuildingFunction>(&state, functionId);
		}
		if (base)
			b->base = StateRef<Base>(&state, UString(base));
		state.buildings[id] = b;
	}
};

// The rows fix the order of the rules: craft first, then a player's building with a base, then an
// alien building by its function, then the raid flag, and extermination for what is left. Changing
// that order changes a row, as with the spawning chamber, which keeps its own picture even when
// the raid flag is set.
TEST_F(BriefingContent, ThePictureAndTextFollowTheKindOfLocationByTheFirstRuleThatApplies)
{
	addBuilding("BUILDING_OUR_BASE", "ORG_PLAYER", "Office", "BASE_1");
	addBuilding("BUILDING_CIVILIAN", "ORG_CIVILIAN", "Office");
	addBuilding("BUILDING_SPAWNING", "ORG_ALIEN", "Spawning Chamber");
	addBuilding("BUILDING_MEGAPOD", "ORG_ALIEN", "Megapod Chamber");
	addBuilding("BUILDING_GATE", "ORG_ALIEN", "Dimension Gate Generator");
	// A base's building whose owner is not the player is not a base assault.
	addBuilding("BUILDING_LOST_BASE", "ORG_CIVILIAN", "Office", "BASE_1");
	struct Case
	{
		// The id alone does not make a location a building: BUILDING_OUR_BASE with isBuilding
		// false gives the craft's briefing.
		const char *location;
		bool isBuilding;
		bool isRaid;
		const char *image;
		std::string text;
	} cases[] = {
	    {"VEHICLE_UFO", false, false, "ordaxis3/tacdata/brief3.pcx", "UFO Assault"},
	    {"BUILDING_OUR_BASE", false, true, "ordaxis3/tacdata/brief3.pcx", "UFO Assault"},
	    {"BUILDING_OUR_BASE", true, false, "ordaxis3/tacdata/brief4.pcx", "Building Last Base Assault"},
	    // The base rule comes before the raid flag.
	    {"BUILDING_OUR_BASE", true, true, "ordaxis3/tacdata/brief4.pcx", "Building Last Base Assault"},
	    {"BUILDING_CIVILIAN", true, false, "ordaxis3/tacdata/brief.pcx", "Building Alien Extermination"},
	    {"BUILDING_CIVILIAN", true, true, "ordaxis3/tacdata/brief2.pcx", "Building Raid"},
	    {"BUILDING_LOST_BASE", true, true, "ordaxis3/tacdata/brief2.pcx", "Building Raid"},
	    // Alien buildings by their function, raid or not.
	    {"BUILDING_SPAWNING", true, false, "ordaxis3/tacdata/alienm10.pcx", "Alien Building Spawning Chamber"},
	    {"BUILDING_SPAWNING", true, true, "ordaxis3/tacdata/alienm10.pcx", "Alien Building Spawning Chamber"},
	    {"BUILDING_MEGAPOD", true, false, "ordaxis3/tacdata/alienm1.pcx", "Alien Building Megapod Chamber"},
	    {"BUILDING_GATE", true, true, "ordaxis3/tacdata/alienm5.pcx", "Alien Building Dimension Gate Generator"},
	};
	for (const auto &c : cases)
	{
		// The same location stands in several rows, so the trace names both flags as well.
		SCOPED_TRACE(std::string(c.location) + (c.isBuilding ? " building" : " craft") + (c.isRaid ? " raid" : ""));
		const auto content = battleBriefingContent(state, c.location, c.isBuilding, c.isRaid);
		EXPECT_EQ(content.image, c.image);
		EXPECT_EQ(content.text, prefix + c.text + ")");
	}
	// With a second base the attacked one is not the last.
	addBase("BASE_2");
	// Only the text changes here, the picture staying that of a base assault. BASE_2 has no
	// building of its own; its entry among the player's bases is enough.
	const auto second = battleBriefingContent(state, "BUILDING_OUR_BASE", true, false);
	EXPECT_EQ(second.image, "ordaxis3/tacdata/brief4.pcx");
	EXPECT_EQ(second.text, prefix + "Building Non-Last Base Assault)");
}

// Three ways to find no picture: a function name without a rule, no function at all, and an id
// with no building behind it. Each must still give a usable briefing.
TEST_F(BriefingContent, AnUnknownAlienFunctionOrAMissingBuildingFallsBackToTheExterminationWithAWarning)
{
	addBuilding("BUILDING_ODD", "ORG_ALIEN", "Hatchery of Mods");
	addBuilding("BUILDING_NO_FUNCTION", "ORG_ALIEN", nullptr);
	for (const char *location : {"BUILDING_ODD", "BUILDING_NO_FUNCTION", "BUILDING_GONE"})
	{
		SCOPED_TRACE(location);
		// A new capture for each location, so a warning left from the round before cannot satisfy
		// this one.
		TestSupport::LogCapture log;
		const auto content = battleBriefingContent(state, location, true, false);
		EXPECT_EQ(content.image, "ordaxis3/tacdata/brief.pcx");
		EXPECT_EQ(content.text, prefix + "Building Alien Extermination)");
		EXPECT_TRUE(log.contains(LogLevel::Warning, location));
	}
}

TEST_F(BriefingContent, TheDateLineHasExactlySixSpacesBetweenTheDateAndTheTime)
{
	// Tick zero and a moment a day and 13 hours later, so the line is checked at two different
	// dates and times.
	for (uint64_t ticks : {uint64_t{0}, uint64_t{GameClock::TICKS_PER_HOUR * 37 + 1234}})
	{
		state.gameTime = GameClock(ticks);
		const auto content = battleBriefingContent(state, "VEHICLE_UFO", false, false);
		EXPECT_EQ(content.date, state.gameTime.getLongDateString() + "      " + state.gameTime.getShortTimeString());
		// The comparison above uses the same two clock strings, so it would pass even if one of
		// them brought a space of its own. Searching for seven spaces in a row catches that.
		EXPECT_EQ(content.date.find("       "), std::string::npos);
	}
}

// A squad's row covers x from 212 to 561 and y from 80 to 109, and each next row lies 61 lower.
// Squad 5 therefore starts at 80 + 5 × 61 = 385 and ends at 414, so y = 415 is already in none.
// The answer for no squad is -1.
TEST(PreStartDropZones, APointIsInTheSquadWhoseRowHoldsItAndOutsideTheRowsInNone)
{
	struct Case
	{
		Vec2<int> at;
		int squad;
	} cases[] = {
	    {{302, 80}, 0},         // position 0 of squad 0
	    {{212, 80}, 0},         // the left margin's first pixel
	    {{211, 80}, -1},        // just left of it
	    {{561, 109}, 0},        // the row's last pixel
	    {{562, 100}, -1},       // right of the row
	    {{302, 110}, -1},       // below squad 0's row, above squad 1's
	    {{302, 141}, 1},        // squad 1 begins 61 lower
	    {{400, 80 + 5 * 61}, 5}, // the sixth squad
	    {{400, 80 + 5 * 61 + 30}, -1},
	    {{400, 79}, -1},
	};
	for (const auto &c : cases)
		EXPECT_EQ(battlePreStartSquadAt(c.at), c.squad) << c.at.x << "," << c.at.y;
}

TEST(DebriefingPromotions, EachPromotedUnitGivesItsAgentsNameAndNewRankInTheBattlesOrder)
{
	GameState state;
	// Without a current battle the answer is an empty list, not a crash.
	EXPECT_TRUE(battlePromotionLines(state).empty());
	state.current_battle = std::make_shared<Battle>();
	for (const char *name : {"Ann", "Bob"})
	{
		auto agent = std::make_shared<Agent>();
		agent->name = name;
		agent->rank = Rank::Sergeant;
		state.agents[UString("AGENT_") + name] = agent;
		auto unit = std::make_shared<BattleUnit>();
		unit->agent = StateRef<Agent>(&state, UString("AGENT_") + name);
		state.current_battle->units[UString("BATTLEUNIT_") + name] = unit;
	}
	// Bob comes before Ann, the reverse of the order they were added in, so the result shows that
	// the promotion list sets the order. "Gone" has no unit in the battle: it is left out with a
	// warning and the names after it are still listed.
	for (const char *name : {"Bob", "Gone", "Ann"})
		state.current_battle->unitsPromoted.push_back(StateRef<BattleUnit>(&state, UString("BATTLEUNIT_") + name));
	TestSupport::LogCapture log;
	const auto lines = battlePromotionLines(state);
	// An assertion, because the next checks index the list.
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0], "Bob promoted to Sergeant");
	EXPECT_EQ(lines[1], "Ann promoted to Sergeant");
	EXPECT_TRUE(log.contains(LogLevel::Warning, "BATTLEUNIT_Gone"));
}

} // namespace
} // namespace Vantorel
