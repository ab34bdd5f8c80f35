/*
 * Checks how errors arriving close together are gathered into one message box, and how its text is
 * wrapped to fit the window. Messages go in through add, take returns the text of a box once one
 * is due, and closed starts the pause before the next.
 */
#include "framework/error_burst.h"
#include <gtest/gtest.h>

namespace Vantorel
{

namespace
{

using namespace std::chrono_literals;

TEST(ErrorBurstTest, ABurstIsOneBoxAndTheNextWaitsASecondAfterTheClose)
{
	// Time is passed in as an argument, so the test steps through a minute without sleeping.
	const auto t = ErrorBurst::Clock::time_point{} + 100s;
	ErrorBurst burst;
	EXPECT_FALSE(burst.take(t));
	burst.add("first");
	burst.add("second");
	burst.add("third");
	EXPECT_EQ(burst.take(t), UString("first\n\nand 2 more"));
	EXPECT_FALSE(burst.take(t));
	// The box stayed up five seconds; what came meanwhile and just after waits a second.
	burst.closed(t + 5s);
	burst.add("while it was up");
	EXPECT_FALSE(burst.take(t + 5s));
	EXPECT_FALSE(burst.take(t + 5900ms));
	// The box closed at t + 5s, so 5.9 seconds is still too early and 6 seconds is the first
	// moment allowed.
	EXPECT_EQ(burst.take(t + 6s), UString("while it was up"));
	burst.closed(t + 7s);
	burst.add("a");
	burst.add("b");
	EXPECT_EQ(burst.take(t + 60s), UString("a\n\nand 1 more"));
}

TEST(ErrorBurstTest, WrapsAtBlanksThenCommasThenAtTheLimit)
{
	struct Case
	{
		const char *what;
		const char *text;
		int columns;
		const char *wrapped;
	};
	const Case cases[] = {
	    {"short enough", "a b c", 5, "a b c"},
	    {"at the last blank that fits", "one two three", 8, "one two\nthree"},
	    {"a blank right at the limit", "abcd efgh", 4, "abcd\nefgh"},
	    {"after a comma when no blank fits", "f(int,bool,char)", 12, "f(int,bool,\nchar)"},
	    {"at the limit when nothing fits", "abcdefghij", 4, "abcd\nefgh\nij"},
	    {"line breaks stay", "ab\ncd ef", 3, "ab\ncd\nef"},
	    {"an empty line stays", "a\n\nb", 3, "a\n\nb"},
	    {"code points, not bytes", "\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\xb6", 3, "\xc3\xa4\xc3\xa4\xc3\xa4\n\xc3\xb6"},
	    {"a limit below 1 is 1", "ab", 0, "a\nb"},
	    {"blanks after commas", "aa, bb, cc", 4, "aa,\nbb,\ncc"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(wrapToColumns(c.text, c.columns), UString(c.wrapped));
	}
}

// A column takes 16 units of window width, within 40 to 100: 1024 / 16 = 64, while 1920 / 16 = 120
// is cut to 100.
TEST(ErrorBurstTest, TheBoxLineFollowsTheWindowWithinItsBounds)
{
	EXPECT_EQ(errorBoxColumns(0), 40);
	EXPECT_EQ(errorBoxColumns(640), 40);
	EXPECT_EQ(errorBoxColumns(1024), 64);
	EXPECT_EQ(errorBoxColumns(1920), 100);
}

} // namespace

} // namespace Vantorel
