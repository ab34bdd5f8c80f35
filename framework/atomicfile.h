#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace Vantorel
{

// Replaces a file as a whole: the new contents go to a temporary file beside the target,
// which is flushed to disk and renamed over the target only once it is complete, so a crash,
// a full disk or a failed write leaves the old file as it was. A target reached through a
// symbolic link is replaced where the link points (the link stays); the new file keeps the
// access rights of the one it replaces (0644 for a new one). A target that exists but is no
// regular file (a device, a pipe) is written in place: renaming over it would replace the
// device itself. The folder must exist; it is not created.
class AtomicFile
{
  public:
	// The step that failed.
	enum class Step
	{
		None,
		Open,
		Write,
		Replace,
	};

	// Opens the temporary file; isOpen() is false (error() says why) when it cannot.
	explicit AtomicFile(const std::filesystem::path &target);
	// Unless committed, the temporary file is removed and the target left untouched.
	~AtomicFile();
	AtomicFile(const AtomicFile &) = delete;
	AtomicFile &operator=(const AtomicFile &) = delete;

	bool isOpen() const { return fd >= 0; }
	// Appends bytes; false once any write has failed (or the file is not open).
	bool write(const void *data, size_t size);
	bool write(std::string_view text) { return write(text.data(), text.size()); }
	// Syncs the file, renames it over the target and syncs the folder. False (the target as
	// it was, the temporary removed) when a step fails or an earlier write did.
	bool commit();

	// The errno of the failed step (0 while nothing failed).
	int error() const { return lastError; }
	Step failedStep() const { return failed; }

  private:
	void fail(Step step, int errorNumber);
	void discard();

	std::filesystem::path target;
	std::filesystem::path temporary;
	int fd = -1;
	bool inPlace = false;
	bool done = false;
	int lastError = 0;
	Step failed = Step::None;
};

// The whole of `contents` as the new file at `target` through an AtomicFile; false (with
// *error set to the errno when given) when any step fails, the old file then unchanged.
bool replaceFileAtomically(const std::filesystem::path &target, std::string_view contents, int *error = nullptr);

} // namespace Vantorel
