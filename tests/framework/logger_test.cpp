/*
 * Checks the letter given to each kind of log level, how a warning's arguments end up in the
 * captured record, and that a failed assertion ends the process.
 */
#include "framework/logger.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{

TEST(LoggerTest, LevelLetters)
{
	EXPECT_STREQ(logLevelLetter(LogLevel::Error), "E");
	EXPECT_STREQ(logLevelLetter(LogLevel::Warning), "W");
	EXPECT_STREQ(logLevelLetter(LogLevel::Info), "I");
	EXPECT_STREQ(logLevelLetter(LogLevel::Debug), "D");
	EXPECT_STREQ(logLevelLetter(LogLevel::Nothing), "U");
	// Numbers outside the enumeration, below it or above it, share the "U" of Nothing.
	EXPECT_STREQ(logLevelLetter(static_cast<LogLevel>(-3)), "U");
	EXPECT_STREQ(logLevelLetter(static_cast<LogLevel>(7)), "U");
}

TEST(LoggerTest, RecordCarriesFunctionSignatureAndFormattedText)
{
	TestSupport::LogCapture capture;
	LogWarning("value {0} of {1}", 3, "x");
	auto records = capture.records();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].level, LogLevel::Warning);
	EXPECT_EQ(records[0].text, "value 3 of x");
	EXPECT_NE(records[0].prefix.find("RecordCarriesFunctionSignatureAndFormattedText"), std::string::npos);
}

TEST(LoggerDeathTest, AssertionEndsWithExitCodeOne)
{
	// The statement runs in a child process, so its exit does not end the test run. The text is a
	// regular expression, hence the escaped plus.
	EXPECT_EXIT(LogAssert(1 + 1 == 3), ::testing::ExitedWithCode(1), "Assertion failed 1 \\+ 1 == 3");
}

} // namespace Vantorel
