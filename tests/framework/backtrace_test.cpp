/*
 * Checks the text a backtrace writes to a stream: a line per frame, each followed by an empty
 * line, and the same names when written again. A recursive helper builds a stack of known depth
 * and returns the text taken at its bottom, which a line checker then tests frame by frame. An
 * object of another derived type gets a fixed text instead.
 */
#include "framework/backtrace.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <sstream>

namespace Vantorel::BacktraceTest
{

// External linkage and no inlining, so the frames are real and carry exported names.
__attribute__((noinline)) std::string captureAtDepth(int depth)
{
	if (depth > 0)
	{
		std::string text = captureAtDepth(depth - 1);
		// Work left to do after the recursive call keeps it from becoming a tail call, which would
		// remove the frames being counted.
		asm volatile("" ::: "memory");
		return text;
	}
	std::ostringstream out;
	out << *getBacktrace();
	return out.str();
}

using TestSupport::linesOf;

// "  0x<hex> <name>+0x<hex>"
bool isFrameLine(const std::string &line)
{
	auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
	if (line.rfind("  0x", 0) != 0)
		return false;
	size_t i = 4;
	while (i < line.size() && isHex(line[i]))
		i++;
	if (i == 4 || i >= line.size() || line[i] != ' ')
		return false;
	// Searching from the end finds the offset even if the name contains the same characters; at
	// least one digit must follow it.
	const size_t plus = line.rfind("+0x");
	if (plus == std::string::npos || plus < i || plus + 3 == line.size())
		return false;
	for (size_t j = plus + 3; j < line.size(); j++)
		if (!isHex(line[j]))
			return false;
	return true;
}

TEST(BacktraceTest, EveryFrameIsALineFollowedByAnEmptyLine)
{
	struct Case
	{
		int depth;
		// Depth 3 gives four frames of captureAtDepth (3, 2, 1, 0) and one of the test body, so at
		// least 5. Depth 250 runs into the limit and must give exactly 100.
		size_t minFrames, maxFrames;
	};
	for (const Case c : {Case{3, 5, 100}, Case{250, 100, 100}})
	{
		SCOPED_TRACE(c.depth);
		const auto lines = linesOf(captureAtDepth(c.depth));
		ASSERT_EQ(lines.size() % 2, 0u);
		const size_t frames = lines.size() / 2;
		EXPECT_GE(frames, c.minFrames);
		EXPECT_LE(frames, c.maxFrames);
		size_t named = 0;
		for (size_t i = 0; i < lines.size(); i += 2)
		{
			EXPECT_TRUE(isFrameLine(lines[i])) << lines[i];
			EXPECT_EQ(lines[i + 1], "");
			if (lines[i].find("Vantorel::BacktraceTest::captureAtDepth") != std::string::npos &&
			    lines[i].find("(int)+0x") != std::string::npos)
				named++;
		}
		// The innermost frame is the function that asked for the backtrace.
		EXPECT_NE(lines[0].find("captureAtDepth"), std::string::npos) << lines[0];
		EXPECT_GE(named, std::min<size_t>(c.depth, 90));
	}
}

TEST(BacktraceTest, ATraceWrittenAgainNamesItsFramesAsTheFirstTime)
{
	// Each frame is named once and remembered: the second writing gives the same lines.
	const auto trace = getBacktrace();
	std::ostringstream first, second;
	first << *trace;
	second << *trace;
	EXPECT_FALSE(first.str().empty());
	EXPECT_EQ(first.str(), second.str());
}

TEST(BacktraceTest, AnotherKindOfBacktraceIsNamedInvalid)
{
	struct Foreign : backtrace
	{
	};
	std::ostringstream out;
	out << Foreign();
	EXPECT_EQ(out.str(), "invalid backtrace object");
}

} // namespace Vantorel::BacktraceTest
