/*
 * Turns a running tick count into game dates and times, and notes which periods an advance
 * crosses. addTicks moves the counter and raises flags by tick arithmetic alone; they stay up
 * until clearFlags. The calendar queries take another path: ticks become microseconds since the
 * epoch, these split into whole days and a time of day, and the days, added to EPOCH_DAYS, go
 * through civilFromDays and weekdayOf. Texts with names come from the shared MorvDateFacet, while
 * plain times are put together from digits.
 */
#include "game/state/gameclock.h"
#include "framework/format.h"
#include "framework/strings.h"
#include <cmath>
#include <limits>
#include <utility>

namespace Vantorel
{

namespace
{

constexpr uint64_t MICROSECONDS_PER_SECOND = 1000000;
constexpr uint64_t MICROSECONDS_PER_MINUTE = 60 * MICROSECONDS_PER_SECOND;
constexpr uint64_t MICROSECONDS_PER_HOUR = 60 * MICROSECONDS_PER_MINUTE;
constexpr uint64_t MICROSECONDS_PER_DAY = 24 * MICROSECONDS_PER_HOUR;

struct CivilDate
{
	int64_t year;
	unsigned month; // 1-12
	unsigned day;   // 1-31
};

// Days since 1970-01-01 of a Gregorian date.
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
	// The year is counted from March, so January and February belong to the year before and a leap
	// day falls at its very end.
	y -= m <= 2;
	// Division truncates towards zero, so negative years are shifted first to round down to the
	// right 400-year era.
	const int64_t era = (y >= 0 ? y : y - 399) / 400;
	const unsigned yoe = static_cast<unsigned>(y - era * 400);
	// Gives the days before the month, counted from March: May has index 2, and (153 * 2 + 2) / 5
	// = 61 = 31 + 30. The unsigned sum with -3 wraps round to m - 3.
	const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
	const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
	// An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01. For 7
	// March 2084: 5 * 146097 + 30687 - 719468 = 41704.
	return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based years: 41704 gives era 5, day 30687 of
// it, year 84, day 6 of that year, and so 7 March 2084.
constexpr CivilDate civilFromDays(int64_t z)
{
	z += 719468;
	const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
	const unsigned doe = static_cast<unsigned>(z - era * 146097);
	// The leap days are taken out before dividing by 365; otherwise the last days of a year could
	// spill into the next one.
	const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
	const int64_t y = static_cast<int64_t>(yoe) + era * 400;
	const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
	const unsigned mp = (5 * doy + 2) / 153;
	const unsigned d = doy - (153 * mp + 2) / 5 + 1;
	const unsigned m = mp < 10 ? mp + 3 : mp - 9;
	// January and February go back to the civil year they belong to, undoing the shift made in
	// daysFromCivil.
	return {y + (m <= 2), m, d};
}

constexpr bool isLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr unsigned daysInMonth(int64_t y, unsigned m)
{
	constexpr unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	return m == 2 && isLeapYear(y) ? 29 : lengths[(m - 1) % 12];
}

constexpr int64_t EPOCH_DAYS = daysFromCivil(2084, 3, 7);
// 0 = Sunday; the epoch (1970-01-01) was a Thursday.
constexpr unsigned weekdayOf(int64_t civilDays)
{
	// The + 7 lifts a negative remainder for days before 1970, and the + 4 makes day 0 a Thursday.
	// For 41704: (5 + 7 + 4) % 7 = 2.
	return static_cast<unsigned>(((civilDays % 7) + 7 + 4) % 7);
}
// addTicks relies on this weekday when it looks for Mondays, so a changed epoch must fail here
// first.
static_assert(weekdayOf(EPOCH_DAYS) == 2, "the game's epoch is a Tuesday");

// Days back to the Monday on or before a day of that weekday.
constexpr unsigned daysSinceMonday(unsigned weekday) { return (weekday + 6) % 7; }

// These three tables hold the keys given to tr, and their order is the index used by format: day -
// 1, month - 1 and weekday from Sunday.
const char *const ORDINAL_DAYS[31] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                                      "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                                      "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th",
                                      "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
const char *const MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char *const WEEKDAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

void appendTwoDigits(UString &out, unsigned value)
{
	if (value < 10)
		out += '0';
	out += std::to_string(value);
}

} // namespace

MorvDateFacet::MorvDateFacet(std::array<UString, 12> monthNames, std::array<UString, 7> weekdayNames,
                             std::vector<UString> ordinalDays)
    : monthNames(std::move(monthNames)), weekdayNames(std::move(weekdayNames)),
      ordinalDays(std::move(ordinalDays))
{
}

const MorvDateFacet &MorvDateFacet::instance()
{
	// The names are translated once, on the first call, and a later change of language does not
	// reach them.
	static const MorvDateFacet facet = [] {
		std::array<UString, 12> months;
		for (size_t i = 0; i < months.size(); i++)
			months[i] = tr(MONTH_NAMES[i]);
		std::array<UString, 7> weekdays;
		for (size_t i = 0; i < weekdays.size(); i++)
			weekdays[i] = tr(WEEKDAY_NAMES[i]);
		std::vector<UString> ordinals;
		for (const char *ordinal : ORDINAL_DAYS)
			ordinals.push_back(tr(ordinal));
		return MorvDateFacet(std::move(months), std::move(weekdays), std::move(ordinals));
	}();
	return facet;
}

UString MorvDateFacet::format(std::string_view fmt, int year, unsigned month, unsigned day,
                              unsigned weekday, unsigned hours, unsigned minutes,
                              unsigned seconds) const
{
	UString out;
	out.reserve(fmt.size() + 16);
	for (size_t i = 0; i < fmt.size(); i++)
	{
		// A lone % at the very end has no code after it and is copied like plain text.
		if (fmt[i] != '%' || i + 1 == fmt.size())
		{
			out += fmt[i];
			continue;
		}
		const char code = fmt[++i];
		switch (code)
		{
			case 'A':
				if (weekday < weekdayNames.size())
					out += weekdayNames[weekday];
				break;
			case 'B':
				if (month >= 1 && month <= monthNames.size())
					out += monthNames[month - 1];
				break;
			case 'E':
				if (day >= 1 && day <= ordinalDays.size())
					out += ordinalDays[day - 1];
				break;
			case 'd':
				appendTwoDigits(out, day);
				break;
			case 'Y':
				out += std::to_string(year);
				break;
			case 'H':
				appendTwoDigits(out, hours);
				break;
			case 'M':
				appendTwoDigits(out, minutes);
				break;
			case 'S':
				appendTwoDigits(out, seconds);
				break;
			case '%':
				out += '%';
				break;
			// An unknown code stays readable in the output: %x gives %x.
			default:
				out += '%';
				out += code;
				break;
		}
	}
	return out;
}

void GameClock::addTicks(uint64_t n)
{
	ticks += n;
	const uint64_t t = ticks;
	// After adding n, a remainder below n means that a multiple of the period was reached or
	// passed: 43190 + 20 = 43210 leaves 10, and 10 < 20. Each longer period is a multiple of the
	// one before, so it is tested only inside that one's branch.
	if (t % TICKS_PER_FIVE_MINUTES < n)
	{
		secondPassed = true;
		fiveMinutesPassed = true;
		if (t % TICKS_PER_HOUR < n)
		{
			hourPassed = true;
			if (t % TICKS_PER_DAY < n)
			{
				dayPassed = true;
				// Day 0 is a Tuesday, so day numbers leaving 6 modulo 7 are Mondays.
				if ((t / TICKS_PER_DAY) % 7 == 6)
					weekPassed = true;
			}
		}
	}
	else if (t % TICKS_PER_SECOND < n)
	{
		secondPassed = true;
	}
}

void GameClock::clearFlags()
{
	secondPassed = false;
	fiveMinutesPassed = false;
	hourPassed = false;
	dayPassed = false;
	weekPassed = false;
}

unsigned GameClock::getDay() const
{
	const uint64_t day = ticks / TICKS_PER_DAY + 1;
	return day > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
	                                                  : static_cast<unsigned>(day);
}

// The microseconds since the epoch, rounded from the tick count as the calendar sees them.
static uint64_t microsecondsSinceEpoch(uint64_t ticks)
{
	// One tick is 6944.44 microseconds and becomes 6944; the 6220800 ticks of a new game become
	// 43200000000, exactly 12 hours.
	const double us = std::round(static_cast<double>(ticks) * 1000000.0 / 144.0);
	// 2^64 as a double; anything at or above it saturates.
	if (us >= 18446744073709551616.0)
		return std::numeric_limits<uint64_t>::max();
	return static_cast<uint64_t>(us);
}

int64_t GameClock::daysSinceEpoch() const
{
	return static_cast<int64_t>(microsecondsSinceEpoch(ticks) / MICROSECONDS_PER_DAY);
}

uint64_t GameClock::microsecondsOfDay() const
{
	return microsecondsSinceEpoch(ticks) % MICROSECONDS_PER_DAY;
}

unsigned GameClock::getHours() const
{
	return static_cast<unsigned>(microsecondsOfDay() / MICROSECONDS_PER_HOUR);
}

unsigned GameClock::getMinutes() const
{
	const uint64_t tod = microsecondsOfDay();
	// Whole minutes of the day less those in the full hours: at 13:05 it is 785 - 13 * 60 = 5.
	return static_cast<unsigned>(tod / MICROSECONDS_PER_MINUTE - (tod / MICROSECONDS_PER_HOUR) * 60);
}

unsigned GameClock::getSeconds() const
{
	const uint64_t tod = microsecondsOfDay();
	return static_cast<unsigned>(tod / MICROSECONDS_PER_SECOND - (tod / MICROSECONDS_PER_MINUTE) * 60);
}

unsigned GameClock::getMonthDay() const { return civilFromDays(EPOCH_DAYS + daysSinceEpoch()).day; }

// The Monday may lie in the month before: on Saturday 1 April 2084 the result is 27.
unsigned GameClock::getFirstDayOfWeekDay() const
{
	const int64_t today = EPOCH_DAYS + daysSinceEpoch();
	return civilFromDays(today - daysSinceMonday(weekdayOf(today))).day;
}

unsigned GameClock::getLastDayOfWeekDay() const
{
	const int64_t today = EPOCH_DAYS + daysSinceEpoch();
	const unsigned weekday = weekdayOf(today);
	// Sunday ends the week: the current day on a Sunday, else 7 - weekday days on.
	return civilFromDays(weekday == 0 ? today : today + (7 - weekday)).day;
}

unsigned GameClock::getLastDayOfCurrentMonth() const
{
	const CivilDate date = civilFromDays(EPOCH_DAYS + daysSinceEpoch());
	return daysInMonth(date.year, date.month);
}

// Both dates are moved back to their Mondays, so the difference is a multiple of 7. Sunday 12
// March 2084 is still in week 1, and Monday 13 March gives 7 / 7 + 1 = 2.
unsigned GameClock::getWeek() const
{
	const int64_t today = EPOCH_DAYS + daysSinceEpoch();
	const int64_t monday = today - daysSinceMonday(weekdayOf(today));
	const int64_t epochMonday = EPOCH_DAYS - daysSinceMonday(weekdayOf(EPOCH_DAYS));
	return static_cast<unsigned>((monday - epochMonday) / 7 + 1);
}

UString GameClock::formatDate(std::string_view fmt) const
{
	const int64_t today = EPOCH_DAYS + daysSinceEpoch();
	const CivilDate date = civilFromDays(today);
	return MorvDateFacet::instance().format(fmt, static_cast<int>(date.year), date.month, date.day,
	                                        weekdayOf(today), getHours(), getMinutes(),
	                                        getSeconds());
}

UString GameClock::getLongDateString() const { return formatDate("%A, %E %B, %Y"); }

UString GameClock::getShortDateString() const { return formatDate("%E %B, %Y"); }

UString GameClock::getTimeString() const
{
	UString out;
	out.reserve(8);
	appendTwoDigits(out, getHours());
	out += ':';
	appendTwoDigits(out, getMinutes());
	out += ':';
	appendTwoDigits(out, getSeconds());
	return out;
}

UString GameClock::getShortTimeString() const
{
	UString out;
	out.reserve(5);
	appendTwoDigits(out, getHours());
	out += ':';
	appendTwoDigits(out, getMinutes());
	return out;
}

UString GameClock::getWeekString() const { return formatRuntime(tr("Week {0}"), getWeek()); }

unsigned GameClock::ticksBetween(unsigned d1, unsigned h1, unsigned m1, unsigned s1, unsigned d2,
                                 unsigned h2, unsigned m2, unsigned s2)
{
	// Whole instants in seconds. With 32-bit components these stay below 2^49 and the tick
	// difference below 2^57, so 64 bits never wrap.
	const auto seconds = [](unsigned d, unsigned h, unsigned m, unsigned s) {
		// Widening d first makes the whole sum 64-bit.
		return ((static_cast<uint64_t>(d) * 24 + h) * 60 + m) * 60 + s;
	};
	const auto start = seconds(d1, h1, m1, s1);
	const auto end = seconds(d2, h2, m2, s2);
	// Tested before subtracting, as an unsigned difference would wrap to a huge value.
	if (end <= start)
		return 0;
	// From day 1, 12:00:00 to day 2, 00:00:00 there are 43200 seconds, so 6220800 ticks. The clamp
	// below takes effect after a little more than 345 days.
	const auto difference = (end - start) * TICKS_PER_SECOND;
	if (difference > std::numeric_limits<unsigned>::max())
		return std::numeric_limits<unsigned>::max();
	return static_cast<unsigned>(difference);
}

} // namespace Vantorel
