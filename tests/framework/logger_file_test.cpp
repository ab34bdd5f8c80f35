/*
 * Runs the file logger in child processes and checks what they leave behind in the log file and on
 * standard error. A test hands inChild its options and a body that installs the logger and writes
 * records; once the child has ended, the parent reads the files and makes its assertions. Nothing
 * the body changes in memory comes back, so results have to travel through files or the exit code.
 * The cases cover level thresholds, truncation, refused files, concurrent writers, the size limit
 * and repeated backtraces, and the closing death tests cover failed assertions.
 */
#include "framework/logger.h"
#include "framework/logger_file.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>

namespace Vantorel
{

namespace
{

using TestSupport::linesOf;
using TestSupport::readFileText;

// The file logger is installed once per process, so every case runs in a forked child;
// the child's standard error goes to a file the test reads afterwards.
class FileLoggerTest : public ::testing::Test
{
  protected:
	// Must stay ahead of the two paths, which are built from it: members are initialised in the
	// order of their declaration.
	TestSupport::TempDir dir;
	std::filesystem::path logPath = dir / "log.txt";
	std::filesystem::path errPath = dir / "stderr.txt";

	// The fast style forks at the statement itself, so the child shares the fixture's paths. The
	// threadsafe style would start the program again and rerun the test, fixture included, up to
	// that point.
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

	// Exit code 2 means standard error could not be redirected and 3 that the options were
	// rejected; anything but 0 fails the test, though the caller goes on. _Exit skips destructors,
	// so the child does not run the clean-up of objects the parent still uses, but it need not
	// flush C streams either, hence the fflush before it.
	void inChild(const std::vector<std::string> &options, const std::function<void()> &body)
	{
		EXPECT_EXIT(
		    {
			    if (!std::freopen(errPath.c_str(), "w", stderr))
				    std::_Exit(2);
			    if (TestSupport::parseTestOptions(options))
				    std::_Exit(3);
			    body();
			    std::fflush(nullptr);
			    std::_Exit(0);
		    },
		    ::testing::ExitedWithCode(0), "");
	}
};

} // namespace

TEST_F(FileLoggerTest, LevelsReachTheirSinks)
{
	struct Case
	{
		const char *what;
		std::vector<std::string> options;
		// An int, since some cases lie outside the values of LogLevel.
		int level;
		bool line;
		bool backtrace;
		bool onStderr;
	};
	// A record reaches a sink when its level is at or below that sink's threshold. The defaults
	// seen here are 3 for the file, 1 for backtraces and 2 for standard error, so a warning (2)
	// gets a line and standard error but no backtrace. The thresholds are independent: at file
	// level 0 an error loses its line and keeps its backtrace.
	const Case cases[] = {
	    {"info with defaults", {}, 3, true, false, false},
	    {"warning with defaults", {}, 2, true, false, true},
	    {"error with defaults", {}, 1, true, true, true},
	    {"debug below the file level", {}, 4, false, false, false},
	    {"debug at file level 4", {"--Logger.FileLevel=4"}, 4, true, false, false},
	    {"file level 0 still writes the backtrace", {"--Logger.FileLevel=0"}, 1, false, true, true},
	    {"info with backtraces up to info", {"--Logger.BacktraceLevel=3"}, 3, true, true, false},
	    {"level 0 passes every threshold", {}, 0, true, true, true},
	    {"a negative level passes every threshold", {}, -2, true, true, true},
	    {"level 7 passes none", {}, 7, false, false, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		inChild(c.options,
		        [&]
		        {
			        enableFileLogger(logPath.c_str());
			        logMessage(static_cast<LogLevel>(c.level), "void someFunction(int)", "first\nsecond");
		        });
		// Levels 1 to 4 pick from "EWID", so 2 gives W; a level outside that range is shown as U.
		const std::string letter = c.level >= 1 && c.level <= 4 ? std::string(1, "EWID"[c.level - 1]) : "U";
		// The cases share one path, so this relies on each child emptying the log when it starts;
		// otherwise lines of an earlier case would be read here.
		const auto lines = linesOf(readFileText(logPath));
		size_t next = 0;
		if (c.line)
		{
			ASSERT_GE(lines.size(), 2u);
			// The message is written as it is, line breaks included.
			EXPECT_EQ(lines[0], letter + " void someFunction(int): first");
			EXPECT_EQ(lines[1], "second");
			next = 2;
		}
		// A backtrace line starts with two spaces and an address. It is looked for right after the
		// two message lines, or at the top when the record itself was held back.
		const bool traced = lines.size() > next && lines[next].rfind("  0x", 0) == 0;
		EXPECT_EQ(traced, c.backtrace);
		if (!c.line && !c.backtrace)
		{
			EXPECT_TRUE(lines.empty());
		}
		const std::string err = readFileText(errPath);
		// Standard error has no colon after the function name, unlike the file. Comparing the
		// whole text also shows that no backtrace goes there.
		EXPECT_EQ(err, c.onStderr ? letter + " void someFunction(int) first\nsecond\n" : "");
	}
}

TEST_F(FileLoggerTest, EachRunStartsAnEmptyLog)
{
	dir.write("log.txt", "left over from the last run\n");
	inChild({}, [&] { enableFileLogger(logPath.c_str()); });
	// Installing the logger must not write a line of its own, or the file would not be empty.
	EXPECT_EQ(readFileText(logPath), "");
}

TEST_F(FileLoggerTest, AFileThatCannotBeOpenedIsReportedAndLoggingGoesOn)
{
	const auto missing = dir / "no" / "such" / "dir" / "log.txt";
	inChild({},
	        [&]
	        {
		        enableFileLogger(missing.c_str());
		        LogWarning("still logging");
	        });
	const std::string err = readFileText(errPath);
	EXPECT_NE(err.find("File logger failed to open file \"" + missing.string() + "\""), std::string::npos);
	EXPECT_NE(err.find("still logging"), std::string::npos);
	// The logger must not create the missing directories either.
	EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(FileLoggerTest, ASecondLogFileIsRefusedAndTheFirstKeepsGrowing)
{
	const auto second = dir / "second.txt";
	inChild({},
	        [&]
	        {
		        enableFileLogger(logPath.c_str());
		        LogInfo("before");
		        enableFileLogger(second.c_str());
		        LogInfo("after");
	        });
	const std::string log = readFileText(logPath);
	EXPECT_NE(log.find("before"), std::string::npos);
	// The refusal is itself logged, and ends up in the first file because that one is still
	// installed.
	EXPECT_NE(log.find("File logger failed to open file"), std::string::npos);
	EXPECT_NE(log.find("after"), std::string::npos);
	EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(FileLoggerTest, LinesFromManyThreadsStayWhole)
{
	constexpr int threads = 8;
	constexpr int linesPerThread = 10000;
	inChild({},
	        [&]
	        {
		        enableFileLogger(logPath.c_str());
		        std::vector<std::thread> workers;
		        for (int t = 0; t < threads; t++)
			        workers.emplace_back(
			            [t]
			            {
				            for (int i = 0; i < linesPerThread; i++)
					            LogInfo("thread {0} line {1} of a reasonably long record", t, i);
			            });
		        for (auto &worker : workers)
			        worker.join();
	        });
	const auto lines = linesOf(readFileText(logPath));
	// The count holds only while the default size limit is above what 80,000 lines take up;
	// starting a new log would move some of them out of this file.
	ASSERT_EQ(lines.size(), size_t(threads * linesPerThread));
	std::set<std::pair<int, int>> seen;
	for (const auto &line : lines)
	{
		// The function name before the message depends on the compiler, so parsing starts at the
		// first fixed text.
		const size_t colon = line.find(": thread ");
		ASSERT_EQ(line.rfind("I ", 0), 0u) << line;
		ASSERT_NE(colon, std::string::npos) << line;
		int t = -1, i = -1;
		char tail[64] = {};
		// The width 63 leaves room for the terminator in tail, and the space before it skips the
		// blank ahead of "of".
		ASSERT_EQ(std::sscanf(line.c_str() + colon, ": thread %d line %d %63[^\n]", &t, &i, tail), 3) << line;
		EXPECT_STREQ(tail, "of a reasonably long record");
		seen.insert({t, i});
	}
	// The set drops duplicates, so a full count means that each pair of thread and line arrived
	// exactly once.
	EXPECT_EQ(seen.size(), size_t(threads * linesPerThread));
}

TEST_F(FileLoggerTest, PastItsSizeLimitTheLogBecomesTheOlderOneAndANewOneBegins)
{
	const auto older = dir / "log.old.txt";
	dir.write("log.old.txt", "from a run long ago\n");
	// Each line is "I void f(): line NN\n", 20 bytes: the limit of 100 is passed at the fifth.
	inChild({},
	        [&]
	        {
		        enableFileLogger(logPath.c_str(), 100);
		        // Starting at 10 keeps every number at two digits and so every line at 20 bytes.
		        for (int i = 10; i < 22; i++)
			        logMessage(LogLevel::Info, "void f()", format("line {0}", i));
	        });
	EXPECT_EQ(readFileText(older), "I void f(): line 15\nI void f(): line 16\nI void f(): line 17\n"
	                               "I void f(): line 18\nI void f(): line 19\n");
	EXPECT_EQ(readFileText(logPath), "I void f(): line 20\nI void f(): line 21\n");
}

TEST_F(FileLoggerTest, TheOlderLogSitsBesideTheLog)
{
	// The ".old" goes before the extension, or at the end when there is none.
	EXPECT_EQ(olderLogPath("/home/a/log.txt"), "/home/a/log.old.txt");
	EXPECT_EQ(olderLogPath("log.txt"), "log.old.txt");
	EXPECT_EQ(olderLogPath("/tmp/log"), "/tmp/log.old");
}

TEST_F(FileLoggerTest, AnErrorsBacktraceIsWrittenOnceForEachDistinctMessage)
{
	inChild({},
	        [&]
	        {
		        enableFileLogger(logPath.c_str());
		        // Function and text together make a message distinct: the same text from load and
		        // from save gets a backtrace each. Nine records therefore yield three traces, all
		        // in the first round.
		        for (int i = 0; i < 3; i++)
		        {
			        logMessage(LogLevel::Error, "void load()", "part left out");
			        logMessage(LogLevel::Error, "void load()", "another part left out");
			        logMessage(LogLevel::Error, "void save()", "part left out");
		        }
	        });
	// The record lines are all there; the backtraces follow the first of each only.
	std::vector<std::string> records;
	// Folds the lines of one backtrace into a single "trace" entry, since their number and
	// addresses vary.
	for (const auto &line : linesOf(readFileText(logPath)))
	{
		if (line.rfind("E ", 0) == 0)
			records.push_back(line);
		else if (line.rfind("  0x", 0) == 0 && (records.empty() || records.back() != "trace"))
			records.push_back("trace");
	}
	const std::vector<std::string> expected = {
	    "E void load(): part left out", "trace", "E void load(): another part left out", "trace",
	    "E void save(): part left out", "trace", "E void load(): part left out",
	    "E void load(): another part left out", "E void save(): part left out",
	    "E void load(): part left out", "E void load(): another part left out",
	    "E void save(): part left out"};
	EXPECT_EQ(records, expected);
}

TEST(FileLoggerDeathTest, NullPathIsAnAssertion)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// EXPECT_EXIT matches the child's standard error itself here, so no redirected file is needed.
	EXPECT_EXIT(enableFileLogger(nullptr), ::testing::ExitedWithCode(1), "Assertion failed outputFile != nullptr");
}

TEST(LoggerAssertDeathTest, AssertionNamesFileLineAndExpression)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The pattern is a regular expression, so the parentheses of the function name are escaped.
	EXPECT_EXIT(logAssert("void caller()", "x > 0", 42, "src/file.cpp"), ::testing::ExitedWithCode(1),
	            "E void caller\\(\\) src/file.cpp:42 Assertion failed x > 0");
}

} // namespace Vantorel
