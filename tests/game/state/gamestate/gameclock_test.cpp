/*
 * Checks the game clock, which turns a running tick count into calendar dates, times of day and
 * flags for the periods that have passed. Most tests run through tables of cases: one for the
 * calendar, one for the flags set by addTicks() and one for the distance between two instants.
 * Passed-period flags build up over calls to addTicks() until clearFlags() is called. The names in
 * the date strings come from a separate facet, which is also tested alone with short name lists.
 */
#include "game/state/gameclock.h"
#include <gtest/gtest.h>
#include <limits>

namespace Vantorel
{
namespace
{

// A second is 144 ticks, so a day is 86400 * 144 = 12441600 ticks.
constexpr uint64_t DAY = GameClock::TICKS_PER_DAY;
constexpr uint64_t SECOND = GameClock::TICKS_PER_SECOND;

struct CalendarCase
{
	// Ticks since the epoch. The last row, for example, adds 45296 seconds to 1000 days: 12 * 3600
	// + 34 * 60 + 56, which is 12:34:56.
	uint64_t ticks;
	// Counted from 1, so an offset of 4 whole days is day 5.
	unsigned day;
	const char *time;
	const char *shortTime;
	const char *longDate;
	const char *shortDate;
	unsigned monthDay;
	// Day of the month on which the week's Monday falls, even when that Monday lies before the
	// epoch or in the previous month: the epoch, Tuesday the 7th, gives 6.
	unsigned firstDayOfWeek;
	// Day of the month of the week's Sunday. It can be smaller than the first day when the week
	// runs into the next month, as with 27 March to 2 April.
	unsigned lastDayOfWeek;
	unsigned lastDayOfMonth;
	// Weeks start on Monday and the one holding the epoch is week 1. As the epoch is a Tuesday,
	// the number is (whole days + 1) / 7 + 1: 5 days give 1, 6 days give 2, and 365 days give 53.
	unsigned week;
};

// Expected values worked out from the Gregorian calendar (the epoch is Tuesday 7 March 2084).
const CalendarCase CALENDAR_CASES[] = {
    {0, 1, "00:00:00", "00:00", "Tuesday, 7th March, 2084", "7th March, 2084", 7, 6, 12, 31, 1},
    {GameClock::NEW_GAME_TICKS, 1, "12:00:00", "12:00", "Tuesday, 7th March, 2084",
     "7th March, 2084", 7, 6, 12, 31, 1},
    {DAY - 1, 1, "23:59:59", "23:59", "Tuesday, 7th March, 2084", "7th March, 2084", 7, 6, 12, 31, 1},
    {4 * DAY, 5, "00:00:00", "00:00", "Saturday, 11th March, 2084", "11th March, 2084", 11, 6, 12, 31,
     1},
    // The last day of the first week, a Sunday, then the Monday that starts week 2.
    {5 * DAY, 6, "00:00:00", "00:00", "Sunday, 12th March, 2084", "12th March, 2084", 12, 6, 12, 31, 1},
    {6 * DAY, 7, "00:00:00", "00:00", "Monday, 13th March, 2084", "13th March, 2084", 13, 13, 19, 31,
     2},
    {15 * DAY, 16, "00:00:00", "00:00", "Wednesday, 22nd March, 2084", "22nd March, 2084", 22, 20, 26,
     31, 3},
    {16 * DAY, 17, "00:00:00", "00:00", "Thursday, 23rd March, 2084", "23rd March, 2084", 23, 20, 26,
     31, 3},
    // A week that ends in the next month.
    {20 * DAY, 21, "00:00:00", "00:00", "Monday, 27th March, 2084", "27th March, 2084", 27, 27, 2, 31,
     4},
    {24 * DAY + 86399 * SECOND, 25, "23:59:59", "23:59", "Friday, 31st March, 2084",
     "31st March, 2084", 31, 27, 2, 31, 4},
    {25 * DAY + 3600 * SECOND, 26, "01:00:00", "01:00", "Saturday, 1st April, 2084",
     "1st April, 2084", 1, 27, 2, 30, 4},
    {26 * DAY, 27, "00:00:00", "00:00", "Sunday, 2nd April, 2084", "2nd April, 2084", 2, 27, 2, 30, 4},
    {27 * DAY, 28, "00:00:00", "00:00", "Monday, 3rd April, 2084", "3rd April, 2084", 3, 3, 9, 30, 5},
    {45 * DAY, 46, "00:00:00", "00:00", "Friday, 21st April, 2084", "21st April, 2084", 21, 17, 23, 30,
     7},
    // February of a common year, and a week that starts in February and ends in March.
    {340 * DAY, 341, "00:00:00", "00:00", "Saturday, 10th February, 2085", "10th February, 2085", 10,
     5, 11, 28, 49},
    {358 * DAY, 359, "00:00:00", "00:00", "Wednesday, 28th February, 2085", "28th February, 2085", 28,
     26, 4, 28, 52},
    {365 * DAY, 366, "00:00:00", "00:00", "Wednesday, 7th March, 2085", "7th March, 2085", 7, 5, 11, 31,
     53},
    {1000 * DAY + 45296 * SECOND, 1001, "12:34:56", "12:34", "Monday, 2nd December, 2086",
     "2nd December, 2086", 2, 2, 8, 31, 144},
};

TEST(GameClockTest, CalendarTable)
{
	for (const auto &c : CALENDAR_CASES)
	{
		// Names the failing row by its tick count, as the rows have no other label.
		SCOPED_TRACE(c.ticks);
		const GameClock clock(c.ticks);
		EXPECT_EQ(clock.getTicks(), c.ticks);
		EXPECT_EQ(clock.getDay(), c.day);
		EXPECT_EQ(clock.getTimeString(), c.time);
		EXPECT_EQ(clock.getShortTimeString(), c.shortTime);
		EXPECT_EQ(clock.getLongDateString(), c.longDate);
		EXPECT_EQ(clock.getShortDateString(), c.shortDate);
		EXPECT_EQ(clock.getMonthDay(), c.monthDay);
		EXPECT_EQ(clock.getFirstDayOfWeekDay(), c.firstDayOfWeek);
		EXPECT_EQ(clock.getLastDayOfWeekDay(), c.lastDayOfWeek);
		EXPECT_EQ(clock.getLastDayOfCurrentMonth(), c.lastDayOfMonth);
		EXPECT_EQ(clock.getWeek(), c.week);
		EXPECT_EQ(clock.getWeekString(), "Week " + std::to_string(c.week));
	}
}

TEST(GameClockTest, TimeOfDayComponents)
{
	// The three whole days must not leak into the time of day: the hours are 13 and not 85.
	const GameClock clock(DAY * 3 + (13 * 3600 + 7 * 60 + 9) * SECOND);
	EXPECT_EQ(clock.getHours(), 13u);
	EXPECT_EQ(clock.getMinutes(), 7u);
	EXPECT_EQ(clock.getSeconds(), 9u);
	// Half a second rounds through the microsecond count but never reaches the next second.
	const GameClock half(SECOND / 2);
	EXPECT_EQ(half.getSeconds(), 0u);
}

TEST(GameClockTest, EveryOrdinalHasItsSuffix)
{
	const auto &ordinals = MorvDateFacet::instance().ordinals();
	// Stops here on a wrong size, because the loop below would otherwise index past the end.
	ASSERT_EQ(ordinals.size(), 31u);
	const char *expected[31] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
	                            "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
	                            "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th",
	                            "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
	// The list starts at index 0, so day 1 is at ordinals[0]. The days 11 to 13 take "th" although
	// they end in 1, 2 and 3.
	for (size_t i = 0; i < 31; i++)
		EXPECT_EQ(ordinals[i], expected[i]);
}

TEST(GameClockTest, FacetFormatsNamesAndLeavesUnknownCodes)
{
	// Weekday names start at Sunday. Only two ordinals are given, so that a day beyond the list is
	// easy to reach.
	const MorvDateFacet facet({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
	                           "Nov", "Dec"},
	                          {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}, {"one", "two"});
	// The arguments after the year are month, day, weekday, hour, minute and second. Months and
	// days count from 1 and weekdays from 0, so 3, 2, 2 gives Mar, "two" and Tu.
	EXPECT_EQ(facet.format("%A %E %E %B %Y %d %H:%M:%S %% %q", 2084, 3, 2, 2, 1, 2, 3),
	          "Tu two two Mar 2084 02 01:02:03 % %q");
	// A day beyond the ordinal list, a month and weekday out of range: empty names, no crash.
	EXPECT_EQ(facet.format("[%E][%B][%A]", 2084, 13, 3, 9, 0, 0, 0), "[][][]");
	// A percent sign with no code after it is kept as text.
	EXPECT_EQ(facet.format("trailing %", 2084, 1, 1, 0, 0, 0, 0), "trailing %");
}

struct Flags
{
	// The table fills these by position, so their order must match the rows.
	bool second, fiveMinutes, hour, day, week;
};

struct AddTicksCase
{
	const char *what;
	uint64_t start;
	uint64_t add;
	Flags flags;
};

// The starts lie one tick short of a boundary: a second is 144 ticks, five minutes 43200, an hour
// 518400. Crossing a longer period also crosses the shorter ones, so the flags fill from the left.
// Adding exactly one day leaves the time of day at 00:00:00 but still sets them, so comparing
// clock faces would not be enough. The last row goes from tick 1441 to 2013, from second 10 to
// second 13, and sets the second flag alone.
const AddTicksCase ADD_TICKS_CASES[] = {
    {"nothing added", 5 * DAY - 1, 0, {false, false, false, false, false}},
    {"within a second", 100, 10, {false, false, false, false, false}},
    {"second boundary", 143, 1, {true, false, false, false, false}},
    {"five-minute boundary", 43199, 1, {true, true, false, false, false}},
    {"hour boundary", 518399, 1, {true, true, true, false, false}},
    {"day boundary from the start of a Tuesday", 0, DAY, {true, true, true, true, false}},
    {"day boundary from the start of a Saturday", 4 * DAY, DAY, {true, true, true, true, false}},
    // The day after a Sunday is a Monday: a new week.
    {"day boundary from the start of a Sunday", 5 * DAY, DAY, {true, true, true, true, true}},
    {"into a Monday by one tick", 6 * DAY - 1, 1, {true, true, true, true, true}},
    {"into the second Monday", 13 * DAY - 1, 1, {true, true, true, true, true}},
    {"a large step across seconds only", 144 * 10 + 1, 143 * 4, {true, false, false, false, false}},
};

TEST(GameClockTest, AddTicksSetsTheFlagsOfThePeriodsCrossed)
{
	for (const auto &c : ADD_TICKS_CASES)
	{
		SCOPED_TRACE(c.what);
		// Each row gets a new clock, since flags left over from the row before would stay set.
		GameClock clock(c.start);
		clock.addTicks(c.add);
		EXPECT_EQ(clock.getTicks(), c.start + c.add);
		EXPECT_EQ(clock.isSecondPassed(), c.flags.second);
		EXPECT_EQ(clock.isFiveMinutesPassed(), c.flags.fiveMinutes);
		EXPECT_EQ(clock.isHourPassed(), c.flags.hour);
		EXPECT_EQ(clock.isDayPassed(), c.flags.day);
		EXPECT_EQ(clock.isWeekPassed(), c.flags.week);
	}
}

TEST(GameClockTest, FlagsStayUntilCleared)
{
	// The last tick of a Sunday, so the next one crosses every kind of period at once.
	GameClock clock(6 * DAY - 1);
	clock.addTicks(1);
	ASSERT_TRUE(clock.isWeekPassed());
	// This tick crosses no boundary. The flags must survive it, so that a caller who adds ticks
	// several times before looking misses nothing.
	clock.addTicks(1);
	EXPECT_TRUE(clock.isSecondPassed());
	EXPECT_TRUE(clock.isFiveMinutesPassed());
	EXPECT_TRUE(clock.isHourPassed());
	EXPECT_TRUE(clock.isDayPassed());
	EXPECT_TRUE(clock.isWeekPassed());
	clock.clearFlags();
	EXPECT_FALSE(clock.isSecondPassed() || clock.isFiveMinutesPassed() || clock.isHourPassed() ||
	             clock.isDayPassed() || clock.isWeekPassed());
	// Clearing the flags leaves the time alone.
	EXPECT_EQ(clock.getTicks(), 6 * DAY + 1);
	// A fresh clock has no flag set.
	const GameClock fresh(12345);
	EXPECT_FALSE(fresh.isSecondPassed() || fresh.isFiveMinutesPassed() || fresh.isHourPassed() ||
	             fresh.isDayPassed() || fresh.isWeekPassed());
}

TEST(GameClockTest, HugeTickCountsDoNotBreakTheCalendar)
{
	// This is about 1.48 million million days, far beyond a 32-bit day count, so the checks ask
	// for sane results and not for an exact date.
	const GameClock clock(std::numeric_limits<uint64_t>::max());
	EXPECT_GT(clock.getDay(), 1u);
	EXPECT_FALSE(clock.getLongDateString().empty());
	EXPECT_LT(clock.getHours(), 24u);
}

struct TicksBetweenCase
{
	const char *what;
	// Two instants as day, hour, minute and second, the start first and then the end.
	unsigned d1, h1, m1, s1, d2, h2, m2, s2;
	unsigned expected;
};

// Serves both as the largest component and as the limit to which the unsigned result is clamped.
const unsigned MAX_UINT = std::numeric_limits<unsigned>::max();

// Results are in ticks, 144 to the second. From 0:01:50 to 0:02:10 is 20 seconds, or 2880 ticks,
// though the seconds part goes down. An end before the start gives 0 instead of a wrapped
// difference. The last row has equal instants built from the largest values, so any result but 0
// would mean that the sums had overflowed differently or been cut.
const TicksBetweenCase TICKS_BETWEEN_CASES[] = {
    {"equal seconds", 1, 10, 20, 30, 1, 10, 20, 30, 0},
    {"one second later", 1, 10, 20, 30, 1, 10, 20, 31, 144},
    {"end before start", 2, 0, 0, 0, 1, 23, 59, 59, 0},
    // Whole instants are compared: an earlier hour on a later day is still later.
    {"across midnight", 1, 23, 0, 0, 2, 1, 0, 0, 7200 * 144},
    {"later minute with an earlier second", 1, 0, 1, 50, 1, 0, 2, 10, 20 * 144},
    {"a whole day", 3, 0, 0, 0, 4, 0, 0, 0, 86400 * 144},
    {"beyond 32 bits is clamped", 0, 0, 0, 0, MAX_UINT, 0, 0, 0, MAX_UINT},
    {"huge components do not wrap", MAX_UINT, MAX_UINT, MAX_UINT, MAX_UINT, MAX_UINT, MAX_UINT,
     MAX_UINT, MAX_UINT, 0},
};

TEST(GameClockTest, TicksBetween)
{
	for (const auto &c : TICKS_BETWEEN_CASES)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(GameClock::ticksBetween(c.d1, c.h1, c.m1, c.s1, c.d2, c.h2, c.m2, c.s2), c.expected);
	}
}

} // namespace
} // namespace Vantorel
