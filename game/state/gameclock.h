#pragma once

#include "framework/ustring.h"
#include "game/state/memberlist.h"
#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantorel
{

// The formatter of the game's calendar texts: translated month and weekday names and the 31
// ordinal day texts ("1st" … "31st"). Formats understand %A (weekday), %B (month), %E
// (ordinal day), %d (two-digit day), %Y (year), %H, %M, %S and %%; any other text is copied.
class MorvDateFacet
{
  public:
	// The names are taken as given (already translated); an ordinal list shorter than 31
	// leaves the missing days' %E empty.
	MorvDateFacet(std::array<UString, 12> monthNames, std::array<UString, 7> weekdayNames,
	              std::vector<UString> ordinalDays);

	// The one facet built on first use (thread-safe) from the "vantorel" translations; it
	// lives for the rest of the program.
	static const MorvDateFacet &instance();

	// The text of `format` for the civil date and time; out-of-range fields give empty
	// names, never a crash (month 1-12, weekday 0 = Sunday, day 1-31).
	UString format(std::string_view format, int year, unsigned month, unsigned day,
	               unsigned weekday, unsigned hours, unsigned minutes, unsigned seconds) const;

	const std::vector<UString> &ordinals() const { return ordinalDays; }

  private:
	std::array<UString, 12> monthNames;
	std::array<UString, 7> weekdayNames;
	std::vector<UString> ordinalDays;
};

// The game world's time: ticks since Tuesday 7 March 2084 00:00:00 (144 ticks a second),
// with the flags of the periods that the last additions crossed.
class GameClock
{
  public:
	static constexpr uint64_t TICKS_PER_SECOND = 144;
	static constexpr uint64_t TICKS_PER_FIVE_MINUTES = 43200;
	static constexpr uint64_t TICKS_PER_HOUR = 518400;
	static constexpr uint64_t TICKS_PER_DAY = 12441600;
	static constexpr uint64_t TICKS_PER_WEEK = 87091200;
	// Noon of the first day: where a new game starts.
	static constexpr uint64_t NEW_GAME_TICKS = 6220800;

	// A clock at that tick count with every flag clear.
	explicit GameClock(uint64_t ticks = 0) : ticks(ticks) {}

	// Adds n ticks (wrapping at 2^64) and sets the flags of the periods crossed; never clears
	// a flag. Adding 0 sets nothing.
	void addTicks(uint64_t n);
	// Clears all five period flags.
	void clearFlags();

	bool isSecondPassed() const { return secondPassed; }
	bool isFiveMinutesPassed() const { return fiveMinutesPassed; }
	bool isHourPassed() const { return hourPassed; }
	bool isDayPassed() const { return dayPassed; }
	bool isWeekPassed() const { return weekPassed; }
	uint64_t getTicks() const { return ticks; }

	// The day number: day 1 is the epoch's day (clamped to the 32-bit range).
	unsigned getDay() const;
	// The time of day.
	unsigned getHours() const;
	unsigned getMinutes() const;
	unsigned getSeconds() const;
	// Calendar queries on the current date (Gregorian; the week runs Monday to Sunday).
	unsigned getMonthDay() const;
	unsigned getFirstDayOfWeekDay() const;
	unsigned getLastDayOfWeekDay() const;
	unsigned getLastDayOfCurrentMonth() const;
	// Week 1 is the week of the epoch.
	unsigned getWeek() const;

	// "Tuesday, 7th March, 2084".
	UString getLongDateString() const;
	// "7th March, 2084".
	UString getShortDateString() const;
	// "HH:MM:SS" and "HH:MM".
	UString getTimeString() const;
	UString getShortTimeString() const;
	// The translated "Week {0}" with the week number.
	UString getWeekString() const;

	// The ticks from the start point to the end point (day, hour, minute, second each); 0
	// when the end is not after the start; clamped to the 32-bit range.
	static unsigned ticksBetween(unsigned d1, unsigned h1, unsigned m1, unsigned s1, unsigned d2,
	                             unsigned h2, unsigned m2, unsigned s2);

	static constexpr std::string_view schemaName = "GameClock";
	template <typename G = GameClock> static constexpr auto serializedMembers()
	{
		return std::tuple{member("ticks", &G::ticks)};
	}

	bool secondPassed = false;
	bool fiveMinutesPassed = false;
	bool hourPassed = false;
	bool dayPassed = false;
	bool weekPassed = false;
	uint64_t ticks = 0;

  private:
	// Days since the epoch and microseconds into the day.
	int64_t daysSinceEpoch() const;
	uint64_t microsecondsOfDay() const;
	UString formatDate(std::string_view format) const;
};

} // namespace Vantorel
