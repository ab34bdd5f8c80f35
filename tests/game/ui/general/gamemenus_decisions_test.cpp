// The rules of the game's menus that need no window: the options screens' numeric fields, the
// cheat multipliers and clock moves, the notification keys and the message log's rows.
#include "game/state/gameclock.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/ui/general/cheatoptions.h"
#include "game/ui/general/creditsmenu.h"
#include "game/ui/general/debugmenu.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/moreoptions.h"
#include "game/ui/general/optionfields.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace Vantorel
{
namespace
{

// Each case ends at the first unwanted byte, so the expected text is the part before it: "1a"
// gives "1" and a lone "-" gives nothing. The accented letter is two bytes in UTF-8 and both must
// go, or half a character would be left in the field. A trailing point stays, because "3." is a
// step on the way to "3.5".
TEST(NumericOptionFields, TypingKeepsOnlyDigitsAndPoints)
{
	const std::pair<const char *, const char *> cases[] = {
	    {"", ""},      {"1", "1"},   {"12", "12"},    {"1a", "1"}, {"-", ""},
	    {"3.", "3."},  {"1.5", "1.5"}, {"7 ", "7"},   {"5\xc3\xa9", "5"}, {"9,", "9"},
	};
	for (const auto &[typed, kept] : cases)
		EXPECT_EQ(sanitiseNumericText(typed), kept) << "\"" << typed << "\"";
}

TEST(NumericOptionFields, EditingEndsWithANumberOrZero)
{
	// An empty text and a lone point hold no number and become "0". "1e40" does too; it lies above
	// the largest float, about 3.4e38. "1.2.3" stays as typed, so a finished text may still hold
	// more than the number that is read from its start.
	const std::pair<const char *, const char *> cases[] = {
	    {"", "0"}, {".", "0"}, {"12", "12"}, {"12.5", "12.5"}, {"0", "0"}, {"1e40", "0"}, {"1.2.3", "1.2.3"},
	};
	for (const auto &[text, shown] : cases)
		EXPECT_EQ(finishedNumericText(text), shown) << "\"" << text << "\"";
}

TEST(NumericOptionFields, TheStoredValueIsTheLeadingNumberClampedToHundred)
{
	struct IntCase
	{
		const char *text;
		// The value held before the edit. It comes back when the text gives no usable number, so
		// the cases use 5 and 7 to tell a fallback from a parsed result.
		int current;
		int stored;
	};
	// Out of range and unreadable are two different outcomes. "250" is read and cut to 100 and
	// "-3" is read and raised to 0, but fourteen nines do not fit a 32-bit int, so the current 7
	// stays instead of becoming 100. "12.5" is read up to its point and gives 12.
	const IntCase ints[] = {
	    {"12.5", 5, 12}, {"250", 5, 100}, {"100", 5, 100}, {"0", 5, 0}, {"", 7, 7}, {"x", 7, 7},
	    {"99999999999999", 7, 7}, {"-3", 7, 0}, {"42", 7, 42},
	};
	for (const auto &c : ints)
		EXPECT_EQ(storedIntegerValue(c.text, c.current), c.stored) << "\"" << c.text << "\"";
	struct FloatCase
	{
		const char *text;
		float current;
		float stored;
	};
	// The decimal version keeps the fraction and clamps to the same top: 100.04 becomes 100. A
	// lone point counts as no number, so the current 3.5 stays.
	const FloatCase floats[] = {
	    {"12.5", 1.0f, 12.5f}, {"250", 1.0f, 100.0f}, {"100.04", 1.0f, 100.0f}, {"", 3.5f, 3.5f}, {".", 3.5f, 3.5f},
	    {"0.1", 3.5f, 0.1f},
	};
	for (const auto &c : floats)
		EXPECT_FLOAT_EQ(storedDecimalValue(c.text, c.current), c.stored) << "\"" << c.text << "\"";
}

TEST(NumericOptionFields, ArrowsStepWithinZeroToHundred)
{
	struct Case
	{
		bool decimal;
		const char *text;
		bool up;
		const char *next; // null: nothing changes
	};
	// A step that would leave 0 to 100 gives no text at all instead of the limit again, and so
	// does a text without a number. "150" up is refused and not pulled back to 100. The integer
	// step drops the fraction first, so "12.5" goes 12, then 13. The decimal step is 0.1 and
	// always writes one decimal, as in "99.9" to "100.0".
	const Case cases[] = {
	    {false, "5", true, "6"},        {false, "5", false, "4"},       {false, "99", true, "100"},
	    {false, "100", true, nullptr},  {false, "150", true, nullptr},  {false, "0", false, nullptr},
	    {false, "1", false, "0"},       {false, "", true, nullptr},     {false, "12.5", true, "13"},
	    {true, "10.0", true, "10.1"},   {true, "10.0", false, "9.9"},   {true, "100.0", true, nullptr},
	    {true, "0.0", false, nullptr},  {true, "abc", true, nullptr},   {true, "99.9", true, "100.0"},
	};
	for (const auto &c : cases)
	{
		const auto next = c.decimal ? steppedDecimalText(c.text, c.up) : steppedIntegerText(c.text, c.up);
		if (c.next)
		{
			// Fatal on purpose: the next line dereferences the result, which must not happen when
			// it is empty.
			ASSERT_TRUE(next) << "\"" << c.text << "\"";
			EXPECT_EQ(*next, c.next) << "\"" << c.text << "\"";
		}
		else
			EXPECT_FALSE(next) << "\"" << c.text << "\" gave " << next.value_or("");
	}
	EXPECT_EQ(oneDecimalText(10.0f), "10.0");
}

TEST(CheatMultipliers, LabelsMapTheBarOntoTheRange)
{
	// The bars' own range as the form gives it.
	const int low = 0, high = 199;
	// Each pair is the multiplier at the left and at the right end of the bar. The label is the
	// multiplier times a hundred, so 99.5 reads "9950%".
	const MultiplierRange statGrowth{0.0f, 99.5f}, hostiles{0.5f, 3.0f}, damage{0.0f, 5.0f};
	EXPECT_EQ(multiplierText(positionToMultiplier(high, statGrowth, low, high)), "9950%");
	EXPECT_EQ(multiplierText(positionToMultiplier(low, hostiles, low, high)), "50%");
	EXPECT_EQ(multiplierText(positionToMultiplier(high, hostiles, low, high)), "300%");
	EXPECT_EQ(multiplierText(positionToMultiplier(low, damage, low, high)), "0%");
	EXPECT_EQ(multiplierText(1.0f), "100%");
	// The registered default 1.0 stands near the same place after a round trip through the bar.
	const int position = multiplierToPosition(1.0f, hostiles, low, high);
	// 1.0 lies 0.5 above the minimum of a range 2.5 wide, so its place is 0.5 / 2.5 * 199 = 39.8,
	// cut down to 39. Going back, 39 / 199 * 2.5 + 0.5 is about 0.990. One bar step is worth about
	// 0.0126, which is why the next check allows 0.02 and does not ask for exactly 1.0.
	EXPECT_EQ(position, 39);
	EXPECT_NEAR(positionToMultiplier(position, hostiles, low, high), 1.0f, 0.02f);
	// Another bar range gives the same ends.
	EXPECT_EQ(multiplierText(positionToMultiplier(1000, statGrowth, -1000, 1000)), "9950%");
	// A bar without range and a range without width stay at their minimum.
	EXPECT_EQ(positionToMultiplier(5, hostiles, 5, 5), 0.5f);
	// With equal ends the usual formula would divide by zero. The bar's lowest position, 3, is
	// expected even though 2.0 lies outside the range.
	EXPECT_EQ(multiplierToPosition(2.0f, MultiplierRange{1.0f, 1.0f}, 3, 9), 3);
	// A multiplier far outside its range is not held at the bar's end, but the position must still
	// come out above it: a conversion that wrapped round to a negative int would fail here.
	EXPECT_EQ(multiplierToPosition(1e30f, damage, low, high) > high, true);
}

TEST(CheatMultipliers, TheFundsBarAlwaysShowsItsSign)
{
	// The argument is already in thousands. Zero takes the plus sign as well.
	EXPECT_EQ(fundsChangeText(5), "+5k");
	EXPECT_EQ(fundsChangeText(0), "+0k");
	EXPECT_EQ(fundsChangeText(-3), "-3k");
}

TEST(CheatClock, ADayForwardKeepsTheTimeOfDayAndMidnightIsNotPassed)
{
	// Day 3, 10:00.
	GameClock clock(GameClock::TICKS_PER_DAY * 2 + GameClock::TICKS_PER_HOUR * 10);
	// Read from the clock and not written as a number, so the checks below depend on the
	// difference of one day and not on where the count starts.
	const unsigned day = clock.getDay();
	clock.addTicks(GameClock::TICKS_PER_DAY);
	EXPECT_EQ(clock.getDay(), day + 1);
	EXPECT_EQ(clock.getTimeString(), "10:00:00");

	// To 23:59:59 of today, no period flag raised by the jump.
	clock.clearFlags();
	ASSERT_TRUE(moveClockBeforeMidnight(clock, clock.getMonthDay()));
	EXPECT_EQ(clock.getTimeString(), "23:59:59");
	EXPECT_EQ(clock.getDay(), day + 1);
	// The flags were cleared after the whole day added above, so a raised flag here could come
	// only from the move to midnight.
	EXPECT_FALSE(clock.isHourPassed());
	EXPECT_FALSE(clock.isDayPassed());
	// At 23:59:59 nothing moves.
	const uint64_t ticks = clock.getTicks();
	// The tick count and the move have to agree: no ticks left means that the move reports false
	// and leaves the clock alone.
	EXPECT_EQ(ticksToBeforeMidnight(clock, clock.getMonthDay()), 0u);
	EXPECT_FALSE(moveClockBeforeMidnight(clock, clock.getMonthDay()));
	EXPECT_EQ(clock.getTicks(), ticks);
	// A day earlier in the month lies behind: nothing moves either.
	EXPECT_FALSE(moveClockBeforeMidnight(clock, clock.getMonthDay() - 1));
	EXPECT_EQ(clock.getTicks(), ticks);
	// To the end of the week and of the month.
	GameClock week(GameClock::NEW_GAME_TICKS);
	ASSERT_TRUE(moveClockBeforeMidnight(week, week.getLastDayOfWeekDay()));
	// The expected day comes from a fresh clock at the same start, because the one under test has
	// already moved.
	EXPECT_EQ(week.getMonthDay(), GameClock(GameClock::NEW_GAME_TICKS).getLastDayOfWeekDay());
	EXPECT_EQ(week.getTimeString(), "23:59:59");
	GameClock month(GameClock::NEW_GAME_TICKS);
	ASSERT_TRUE(moveClockBeforeMidnight(month, month.getLastDayOfCurrentMonth()));
	EXPECT_EQ(month.getMonthDay(), 31u);
	EXPECT_EQ(month.getShortDateString(), "31st March, 2084");
}

TEST(NotificationKeys, EveryStoppingEventHasItsKeyAndOthersNone)
{
	const std::pair<GameEventType, const char *> cases[] = {
	    {GameEventType::UfoSpotted, "Notifications.City.UfoSpotted"},
	    {GameEventType::VehicleDestroyed, "Notifications.City.VehicleDestroyed"},
	    {GameEventType::BaseDestroyed, "Notifications.City.BaseDestroyed"},
	    {GameEventType::CommenceInvestigation, "Notifications.City.CommenceInvestigation"},
	    {GameEventType::HostileSpotted, "Notifications.Battle.HostileSpotted"},
	    {GameEventType::AgentPsiOver, "Notifications.Battle.AgentPsiOver"},
	};
	for (const auto &[type, key] : cases)
	{
		const auto found = notificationOptionKey(type);
		ASSERT_TRUE(found) << key;
		EXPECT_EQ(*found, key);
	}
	// Both have a close relative with a key, AgentPsiOver and UfoSpotted, so a key must not be
	// given to a whole family of events.
	EXPECT_FALSE(notificationOptionKey(GameEventType::AgentPsiProbed));
	EXPECT_FALSE(notificationOptionKey(GameEventType::UfoCrashed));
	// 39 in all.
	int withKey = 0;
	// Raw values are cast, so an event in this span that gains or loses its key changes the count.
	// An event numbered above 80 would not be counted, and the bound has to grow with the enum.
	for (int i = 0; i <= 80; i++)
		if (notificationOptionKey(static_cast<GameEventType>(i)))
			withKey++;
	EXPECT_EQ(withKey, 39);
}

TEST(InGameOptionsDecisions, TheToolTipSwitchStoresFiveHundredOrZero)
{
	// The two functions are not inverses. Any delay above zero counts as shown, but a ticked box
	// gives 500, so 1200 turned into a tick and back ends as 500.
	EXPECT_FALSE(toolTipsShownFor(0));
	EXPECT_FALSE(toolTipsShownFor(-5));
	EXPECT_TRUE(toolTipsShownFor(1));
	EXPECT_TRUE(toolTipsShownFor(1200));
	EXPECT_EQ(toolTipDelayFor(true), 500);
	EXPECT_EQ(toolTipDelayFor(false), 0);
}

TEST(MoreOptionsLists, TheListsHoldTheirKeysOnceEach)
{
	EXPECT_EQ(moreOptionsCityList().size(), 28u);
	EXPECT_EQ(moreOptionsBattleList().size(), 15u);
	std::set<std::string> keys;
	// One set serves both lists, so a key that stands in the city list and again in the battle
	// list fails as well. The insert reports false for a key already present.
	for (const auto *list : {&moreOptionsCityList(), &moreOptionsBattleList()})
		for (const auto &[section, name] : *list)
			EXPECT_TRUE(keys.insert(MoreOptions::getOptionFullName(section, name)).second) << name;
	EXPECT_EQ(MoreOptions::getOptionFullName("Vantorel.NewFeature", "SeedRng"), "Vantorel.NewFeature.SeedRng");
	// The order matters: these two are the numeric rows, and the screen's test expects their
	// fields in this sequence.
	EXPECT_EQ(moreOptionsCityList()[24].second, "MaxTileRepair");
	EXPECT_EQ(moreOptionsCityList()[25].second, "SceneryRepairCostFactor");
}

TEST(MessageLogRows, LongTextsTakeTwoLinesAndOnlyPlacedMessagesAButton)
{
	EventMessage message;
	message.text = std::string(55, 'a');
	// 55 bytes is the last length that fits one line; the 56th makes the row two lines high.
	EXPECT_EQ(messageRowHeight(message), 21);
	message.text = std::string(56, 'a');
	EXPECT_EQ(messageRowHeight(message), 44);
	// Bytes, not characters: 28 two-byte characters are 56 bytes.
	message.text.clear();
	for (int i = 0; i < 28; i++)
		message.text += "\xc3\xa9";
	EXPECT_EQ(messageRowHeight(message), 44);
	message.location = {-1, -1, -1};
	EXPECT_FALSE(messageHasLocation(message));
	message.location = {0, 0, 0};
	EXPECT_TRUE(messageHasLocation(message));
	// One coordinate other than -1 is enough to count as a place. Only -1 in all three means none,
	// so the map's corner at 0, 0, 0 is a valid target.
	message.location = {-1, -1, 0};
	EXPECT_TRUE(messageHasLocation(message));
}

TEST(SpritePackExport, PathsKeepToTheExportDirectory)
{
	EXPECT_EQ(spritePackExportList().size(), 24u);
	EXPECT_EQ(spritePackExportList().front(), "ordaxis3/citydata/agntico.pck");
	EXPECT_EQ(spritePackExportList().back(), "ordaxis3/citydata/vs_obs.pck");
	EXPECT_EQ(spritePackPalettes().size(), 7u);
	EXPECT_EQ(spritePackTable("ordaxis3/citydata/newbut.pck"), "ordaxis3/citydata/newbut.tab");
	EXPECT_EQ(spritePackImagePath("ordaxis3/citydata/newbut.pck", 12), "Extracted/ordaxis3/citydata/newbut.pck/12.png");
	// The frame number comes first and the palette's index follows it. Index 6 is the last of the
	// seven palettes.
	EXPECT_EQ(spritePackPaletteImagePath("ordaxis3/citydata/newbut.pck", 3, 6),
	          "extracted/ordaxis3/citydata/newbut.pck/3_pal6.png");
	for (const auto &pack : spritePackExportList())
	{
		// The paths are appended to the export directory, so a parent step or a leading slash in
		// one of them could lead the written pictures out of it.
		EXPECT_EQ(pack.find(".."), std::string::npos);
		EXPECT_NE(pack.front(), '/');
	}
}

TEST(CreditsRows, SixSectionsOfSixtyNineEntriesMakeSeventySevenRows)
{
	const auto &sections = creditsSections();
	ASSERT_EQ(sections.size(), 6u);
	const size_t sizes[] = {12, 35, 8, 6, 2, 6};
	// Two rows belong to no section. One stands before the first heading, which the screen's test
	// finds at index 1. Each section then adds its heading and its entries: 2 + 6 + 69 = 77.
	size_t rows = 1 + 1;
	for (size_t i = 0; i < sections.size(); i++)
	{
		EXPECT_EQ(sections[i].entries.size(), sizes[i]) << sections[i].heading;
		// The empty last entry leaves a blank row after the section. It is part of the sizes
		// above, so an added name must go before it and raise the size by one.
		EXPECT_EQ(sections[i].entries.back(), "") << sections[i].heading;
		rows += 1 + sections[i].entries.size();
	}
	EXPECT_EQ(rows, 77u);
	EXPECT_EQ(sections[0].heading, "- Lead Team, Developers and Programming -\n");
	EXPECT_EQ(sections[2].heading, "- Testing -\n");
}

} // namespace
} // namespace Vantorel
