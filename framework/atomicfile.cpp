/*
 * Writes new contents to a temporary file beside the target and renames it over the target on
 * commit, so the target's name leads to the old contents or the new, not a mixture. The first
 * failure is remembered and makes later writes and the commit fail. Destroying the object without
 * a commit removes the temporary file.
 */
#include "framework/atomicfile.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vantorel
{

namespace
{

// Makes the rename itself durable. Failing is no error: some file systems cannot sync a folder.
void syncDirectory(const std::filesystem::path &directory)
{
	int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (dirFd >= 0)
	{
		::fsync(dirFd);
		::close(dirFd);
	}
}

} // namespace

AtomicFile::AtomicFile(const std::filesystem::path &path) : target(path)
{
	namespace fs = std::filesystem;
	std::error_code error;
	// The file behind the link is replaced, not the link: a rename onto the link's own path would
	// turn it into a plain file.
	if (fs::is_symlink(fs::symlink_status(path, error)))
	{
		auto resolved = fs::canonical(path, error);
		if (!error)
			target = resolved;
	}
	auto status = fs::status(target, error);
	// A device or pipe must not be replaced by a regular file, so it is opened and written
	// directly.
	if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
	{
		inPlace = true;
		fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
		if (fd < 0)
			fail(Step::Open, errno);
		return;
	}
	// A short name, so that any target name the file system takes can be written.
	auto directory = target.parent_path();
	std::string pattern = ((directory.empty() ? fs::path(".") : directory) / ".tmp-XXXXXX").string();
	std::vector<char> name(pattern.begin(), pattern.end());
	name.push_back('\0');
	fd = ::mkostemp(name.data(), O_CLOEXEC);
	if (fd < 0)
	{
		fail(Step::Open, errno);
		return;
	}
	temporary = name.data();
	// mkostemp gives access to the owner only, so the mode of an existing target is taken over, or
	// 0644 set for a new one.
	struct stat existing = {};
	::fchmod(fd, ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
}

AtomicFile::~AtomicFile()
{
	if (!done)
		discard();
}

void AtomicFile::fail(Step step, int errorNumber)
{
	if (failed != Step::None)
		return;
	failed = step;
	lastError = errorNumber ? errorNumber : EIO;
}

void AtomicFile::discard()
{
	if (fd >= 0)
		::close(fd);
	fd = -1;
	if (!temporary.empty())
		std::remove(temporary.c_str());
	temporary.clear();
}

bool AtomicFile::write(const void *data, size_t size)
{
	if (fd < 0 || failed != Step::None)
		return false;
	auto bytes = static_cast<const char *>(data);
	size_t written = 0;
	while (written < size)
	{
		ssize_t n = ::write(fd, bytes + written, size - written);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			fail(Step::Write, n < 0 ? errno : EIO);
			return false;
		}
		written += static_cast<size_t>(n);
	}
	return true;
}

bool AtomicFile::commit()
{
	if (done)
		return failed == Step::None;
	done = true;
	if (fd < 0 || failed != Step::None)
	{
		discard();
		return false;
	}
	// The data must be on disk before the rename, or a crash could leave the target's name on an
	// incomplete file.
	if (!inPlace && ::fsync(fd) != 0)
		fail(Step::Write, errno);
	if (::close(fd) != 0)
		fail(Step::Write, errno);
	// Cleared even when close failed, so that discard does not close the descriptor a second time.
	fd = -1;
	if (inPlace)
		return failed == Step::None;
	if (failed == Step::None && std::rename(temporary.c_str(), target.c_str()) != 0)
		fail(Step::Replace, errno);
	if (failed != Step::None)
	{
		discard();
		return false;
	}
	temporary.clear();
	syncDirectory(target.parent_path());
	return true;
}

bool replaceFileAtomically(const std::filesystem::path &target, std::string_view contents, int *error)
{
	AtomicFile file(target);
	// The result can be ignored here: a failed write is recorded and makes commit return false.
	file.write(contents);
	bool ok = file.commit();
	if (error)
		*error = file.error();
	return ok;
}

} // namespace Vantorel
