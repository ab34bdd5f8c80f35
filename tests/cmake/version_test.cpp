/*
 * Runs the version step on a throwaway source tree and checks the string it writes into
 * generated/version.h. The fixture copies the header template into a temporary directory, git
 * builds a history there, and runStep runs the cmake script and returns the header's text. The one
 * test walks through no repository, a first commit, the same commit again and a second commit, so
 * its steps share one tree and depend on their order.
 */
#include "support/tempdir.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace Vantorel
{

namespace
{

using TestSupport::readFileText;

// Returns the raw std::system status, which callers compare with zero and do not read as an exit
// code.
int shell(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::string quoted(const std::filesystem::path &path) { return "'" + path.string() + "'"; }

// A source tree holding only the version header's template, and the step the build runs
// before it compiles the game.
class VersionStepTest : public ::testing::Test
{
  protected:
	TestSupport::TempDir dir;
	std::filesystem::path source = dir / "source";
	std::filesystem::path binary = dir / "build";

	void SetUp() override
	{
		if (shell("command -v git") != 0 || shell("command -v cmake") != 0)
			GTEST_SKIP() << "needs git and cmake";
		std::filesystem::create_directories(source / "cmake");
		std::filesystem::copy_file(std::filesystem::path(VANTOREL_SOURCE_DIR) / "cmake/version.h.in",
		                           source / "cmake/version.h.in");
	}

	std::string git(const std::string &arguments)
	{
		// Lies beside the source tree, so git does not see it as an untracked file.
		const auto out = dir / "git-out.txt";
		const int status = std::system(("git -C " + quoted(source) + " -c user.name=t -c user.email=t@t " +
		                                arguments + " >" + quoted(out) + " 2>/dev/null")
		                                   .c_str());
		EXPECT_EQ(status, 0) << arguments;
		std::string text = readFileText(out);
		// rev-parse ends its output with a newline, which would break the quoted string searched
		// for later.
		while (!text.empty() && text.back() == '\n')
			text.pop_back();
		return text;
	}

	std::string runStep()
	{
		const auto script = std::filesystem::path(VANTOREL_SOURCE_DIR) / "cmake/Version.cmake";
		// A fixed build date: 1700000000 is 2023-11-14 in UTC.
		EXPECT_EQ(shell("SOURCE_DATE_EPOCH=1700000000 cmake -DVANTOREL_SOURCE_DIR=" + quoted(source) +
		                " -DVANTOREL_BINARY_DIR=" + quoted(binary) +
		                " -DVANTOREL_PROJECT_VERSION=1.2.3 -DGIT_EXECUTABLE=git -P " + quoted(script)),
		          0);
		return readFileText(binary / "generated/version.h");
	}
};

} // namespace

TEST_F(VersionStepTest, NamesTheCommitThatIsBuiltNotTheOneThatWasConfigured)
{
	// "_", the build date, "_", the build number, "_g" and the abbreviated hash.
	EXPECT_NE(runStep().find("\"_20231114_0_gunknown\""), std::string::npos) << "no repository";

	git("init -q");
	git("commit -q --allow-empty -m first");
	const std::string first = git("rev-parse --short=10 HEAD");
	// With an empty hash the search below would look for a string without one.
	EXPECT_GE(first.size(), 7u);
	EXPECT_NE(runStep().find("\"_20231114_1_g" + first + "\""), std::string::npos);

	// An unchanged commit leaves the header untouched, so nothing is rebuilt.
	const auto written = std::filesystem::last_write_time(binary / "generated/version.h");
	runStep();
	EXPECT_EQ(std::filesystem::last_write_time(binary / "generated/version.h"), written);

	git("commit -q --allow-empty -m second");
	const std::string second = git("rev-parse --short=10 HEAD");
	ASSERT_NE(first, second);
	EXPECT_NE(runStep().find("\"_20231114_2_g" + second + "\""), std::string::npos);
}

} // namespace Vantorel
