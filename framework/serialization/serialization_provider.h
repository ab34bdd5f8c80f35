#pragma once

#include "framework/ustring.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

struct zip;

namespace Vantorel
{

// The largest document an archive reads or writes (a stated zip entry size above it is
// refused before anything is extracted).
inline constexpr uint64_t maxSerializationDocumentSize = 512ull * 1024 * 1024;
// The longest section name (one file name).
inline constexpr size_t maxSectionNameLength = 200;
// The documents of one zip archive share a budget of uncompressed bytes: at most
// maxZipCompressionRatio times the zip file's size plus zipBudgetAllowance, and never more
// than maxZipArchiveBytes. A document whose stated size does not fit is refused before
// anything is extracted, so a small crafted zip cannot make a load hold gigabytes.
inline constexpr uint64_t maxZipCompressionRatio = 256;
inline constexpr uint64_t zipBudgetAllowance = 16ull * 1024 * 1024;
inline constexpr uint64_t maxZipArchiveBytes = 4ull * 1024 * 1024 * 1024;
// The deflate level documents are stored with in a zip. libzip's default is the slowest level (9);
// level 5 deflates a large world about five times as fast for a file about 15% larger (levels 1
// to 4 are faster still but 30-45% larger).
inline constexpr int zipCompressionLevel = 5;

// True for a name that is one safe file name and a valid XML element name: not empty, at
// most maxSectionNameLength bytes, starting with a letter, "_" or a UTF-8 sequence and going on
// with letters, digits, "_", "-", "." or UTF-8 sequences, not ending in ".", and not a device
// name ("NUL", "COM1").
bool isSafeSectionName(std::string_view name);
// True for a relative path of safe names joined by "/", ending in a safe name.
bool isSafeDocumentPath(std::string_view path);
// True for "" or safe names each followed by "/".
bool isSafeDocumentPrefix(std::string_view prefix);

enum class DocumentRead
{
	Read,    // the text is the document
	Missing, // the archive has no such document (normal: a patch leaves it out)
	Failed,  // present but unreadable (logged)
};

// Storage of an archive's documents. A document path that is not a safe relative path is
// refused (read: Failed, save: false), logged.
class SerializationDataProvider
{
  public:
	virtual ~SerializationDataProvider() = default;
	// Opens the archive at path for reading or writing; false (logged) on failure.
	virtual bool openArchive(const UString &path, bool write) = 0;
	// Reads one document whole into text.
	virtual DocumentRead readDocument(const UString &path, UString &text) = 0;
	// Stores one document; false (logged) on failure.
	virtual bool saveDocument(const UString &path, const UString &text) = 0;
	// As saveDocument, for a text the caller no longer needs (a provider may keep it as it is).
	virtual bool takeDocument(const UString &path, UString &&text) { return saveDocument(path, text); }
	// Completes a write; false (logged) when the archive could not be completed.
	virtual bool finalizeSave() = 0;
};

// An archive as files below a directory. A write replaces the directory whole: the documents go
// to a fresh hidden directory beside it, are flushed to disk together when the write completes,
// and that directory is then swapped in for the old one, which is removed. A write that fails
// or is abandoned leaves the old directory as it was and no temporary behind. An existing target
// that holds anything but folders and ".xml" files is not replaced (refused at open). A target
// that does not exist yet is written in place (a failed write removes it again); a crash then
// leaves it incomplete, so callers that must survive one (saves) write to a fresh name of their
// own and rename it.
class FileDataProvider final : public SerializationDataProvider
{
  public:
	FileDataProvider() = default;
	// Removes the temporary directory of a write that was not completed.
	~FileDataProvider() override;
	FileDataProvider(const FileDataProvider &) = delete;
	FileDataProvider &operator=(const FileDataProvider &) = delete;

	bool openArchive(const UString &path, bool write) override;
	DocumentRead readDocument(const UString &path, UString &text) override;
	// Writing: a folder on the way that resolves outside the archive (a symbolic link) is
	// refused before anything is created below it.
	bool saveDocument(const UString &path, const UString &text) override;
	// Flushes every document and folder written, then swaps the new directory in.
	bool finalizeSave() override;

  private:
	UString archivePath;
	// While writing: the directory the documents go to, and what was written below it.
	UString stagingPath;
	bool stagingIsTarget = false;
	std::vector<UString> stagedFiles;
	std::vector<UString> stagedFolders;

	void discardStaging();
};

// An archive as entries of one zip file. Written archives appear under their name only when
// complete (libzip writes a temporary file and renames it on close). The documents of a write
// are kept until it completes, then deflated side by side (see forEachInParallel) and stored.
class ZipDataProvider final : public SerializationDataProvider
{
  public:
	ZipDataProvider();
	~ZipDataProvider() override;
	ZipDataProvider(const ZipDataProvider &) = delete;
	ZipDataProvider &operator=(const ZipDataProvider &) = delete;

	bool openArchive(const UString &path, bool write) override;
	// A stated size of 0 or above maxSerializationDocumentSize, an extraction or checksum
	// failure, or an entry longer than it states: Failed.
	DocumentRead readDocument(const UString &path, UString &text) override;
	// A text above maxSerializationDocumentSize is refused (logged), as no reader takes it back.
	bool saveDocument(const UString &path, const UString &text) override;
	bool takeDocument(const UString &path, UString &&text) override;
	// Deflates the documents kept and writes the zip; false (logged) when a document cannot be
	// deflated or stored, or the zip cannot be completed.
	bool finalizeSave() override;

	// A document waiting for the write to complete (defined with the writer).
	struct PendingDocument;

  private:
	UString zipPath;
	zip *archive = nullptr;
	bool writing = false;
	std::map<UString, uint64_t> entries;
	// The uncompressed bytes the archive's documents may still take (see maxZipCompressionRatio).
	uint64_t budget = 0;
	// The documents of the write under way, in the order they were saved; each stays alive
	// until the zip writer is closed.
	std::vector<std::unique_ptr<PendingDocument>> pendingDocuments;

	void discardWrite();
};

// Documents held in memory (tests and tools); documents named in failing read as Failed.
class MemoryDataProvider final : public SerializationDataProvider
{
  public:
	std::map<UString, UString> documents;
	std::set<UString> failing;

	bool openArchive(const UString &path, bool write) override;
	DocumentRead readDocument(const UString &path, UString &text) override;
	bool saveDocument(const UString &path, const UString &text) override;
	bool finalizeSave() override;
};

} // namespace Vantorel
