/*
 * Checks that a file's contents change in one step or stay as they were, both through the one-call
 * replacement and through an object that is opened, written and committed. The tests work in
 * temporary folders, and several list the folder afterwards to show that no temporary file stays.
 * Permissions, symbolic links, pipes, the step at which a failure happens and very long names are
 * covered too.
 */
#include "framework/atomicfile.h"
#include "support/tempdir.h"
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Vantorel;
using namespace Vantorel::TestSupport;
namespace fs = std::filesystem;

namespace
{

// The names in the folder, to see that no temporary file is left behind.
std::vector<std::string> namesIn(const fs::path &dir)
{
	std::vector<std::string> names;
	for (auto &entry : fs::directory_iterator(dir))
		names.push_back(entry.path().filename().string());
	// Directory iteration has no defined order, so sorting makes the result comparable with a
	// literal list.
	std::sort(names.begin(), names.end());
	return names;
}

} // namespace

TEST(AtomicFileTest, ReplacesWholeAndKeepsRightsAndLinks)
{
	using fs::perms;
	const auto standard = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
	struct Case
	{
		const char *what;
		std::optional<perms> before;
		bool throughLink;
		perms after;
	};
	const Case cases[] = {
	    {"a new file", std::nullopt, false, standard},
	    {"a private file", perms::owner_read | perms::owner_write, false, perms::owner_read | perms::owner_write},
	    {"a file behind a link", perms::owner_read | perms::owner_write, true, perms::owner_read | perms::owner_write},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		TempDir dir;
		auto file = dir / "real" / "file.bin";
		fs::create_directories(file.parent_path());
		if (c.before)
		{
			// 28 bytes against the 3 of "new": overwriting without truncation would leave a
			// visible tail.
			dir.write("real/file.bin", "old contents that are longer");
			fs::permissions(file, *c.before);
		}
		auto named = file;
		if (c.throughLink)
		{
			named = dir / "link.bin";
			fs::create_symlink(file, named);
		}
		// Starts at -1 so that the 0 checked below must have been stored by the successful call.
		int error = -1;
		ASSERT_TRUE(replaceFileAtomically(named, "new", &error));
		EXPECT_EQ(error, 0);
		EXPECT_EQ(readFileText(file), "new");
		EXPECT_EQ(fs::status(file).permissions(), c.after);
		EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"file.bin"});
		if (c.throughLink)
		{
			// symlink_status looks at the link itself; status would follow it and report the
			// regular file.
			EXPECT_TRUE(fs::is_symlink(fs::symlink_status(named)));
		}
	}
}

TEST(AtomicFileTest, AnythingShortOfCommitLeavesTheOldFile)
{
	TempDir dir;
	auto file = dir.write("file.txt", "old");
	{
		AtomicFile out(file);
		ASSERT_TRUE(out.isOpen());
		EXPECT_TRUE(out.write("half of the new"));
		// Pending data does not show under the target name before commit, and leaving the scope
		// drops it.
		EXPECT_EQ(readFileText(file), "old");
	}
	EXPECT_EQ(readFileText(file), "old");
	EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"file.txt"});

	// Written in several pieces, committed once; a second commit changes nothing.
	AtomicFile out(file);
	EXPECT_TRUE(out.write("ab"));
	EXPECT_TRUE(out.write(std::string_view("cd")));
	EXPECT_TRUE(out.commit());
	EXPECT_TRUE(out.commit());
	// Once committed, the object refuses further data, so the file keeps its four bytes.
	EXPECT_FALSE(out.write("ef"));
	EXPECT_EQ(readFileText(file), "abcd");
}

TEST(AtomicFileTest, FailuresNameTheirStepAndLeaveNothingBehind)
{
	TempDir dir;
	fs::create_directory(dir / "taken");
	dir.write("taken/inside", "x");
	dir.write("plain", "x");
	struct Case
	{
		const char *what;
		fs::path target;
		AtomicFile::Step step;
	};
	const Case cases[] = {
	    // Renaming a file over a folder fails.
	    {"a folder", dir / "taken", AtomicFile::Step::Replace},
	    {"a missing folder", dir / "missing" / "file", AtomicFile::Step::Open},
	    {"a file as the folder", dir / "plain" / "file", AtomicFile::Step::Open},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		AtomicFile out(c.target);
		// The result is ignored because commit must report the failure in all three cases;
		// failedStep still names Open although write and commit came after it.
		out.write("contents");
		EXPECT_FALSE(out.commit());
		EXPECT_EQ(out.failedStep(), c.step);
		EXPECT_NE(out.error(), 0);
		int error = 0;
		EXPECT_FALSE(replaceFileAtomically(c.target, "contents", &error));
		EXPECT_NE(error, 0);
	}
	EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"plain", "taken"}));
	EXPECT_EQ(namesIn(dir / "taken"), std::vector<std::string>{"inside"});
	EXPECT_EQ(readFileText(dir / "plain"), "x");
}

// A pipe (like a device) is written in place: renaming over it would replace it.
TEST(AtomicFileTest, PipesAreWrittenInPlaceNotReplaced)
{
	TempDir dir;
	auto pipe = dir / "pipe";
	ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
	std::string received;
	// Opening a pipe for writing normally blocks until a reader opens it, hence the second thread.
	// It reads until the writer closes its end, and join must come before received is compared.
	std::thread reader([&] { received = readFileText(pipe); });
	EXPECT_TRUE(replaceFileAtomically(pipe, "through the pipe"));
	reader.join();
	EXPECT_EQ(received, "through the pipe");
	EXPECT_TRUE(fs::is_fifo(fs::status(pipe)));
	EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"pipe"});
}

TEST(AtomicFileTest, TargetNamesAsLongAsTheFileSystemTakesAreWritten)
{
	TempDir dir;
	// 255 bytes is the usual limit for one name, so a temporary name made by adding a suffix to
	// this one would be refused.
	auto file = dir / std::string(255, 'n');
	ASSERT_TRUE(replaceFileAtomically(file, "long"));
	EXPECT_EQ(readFileText(file), "long");
}
