#pragma once

#include "framework/ustring.h"
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string_view>

struct zip;

namespace Vantorel
{

// The largest document an archive reads or writes (a stated zip entry size above it is
// refused before anything is extracted).
inline constexpr uint64_t maxSerializationDocumentSize = 512ull * 1024 * 1024;
// The longest section name (one file name).
inline constexpr size_t maxSectionNameLength = 200;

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
	// Completes a write; false (logged) when the archive could not be completed.
	virtual bool finalizeSave() = 0;
};

// An archive as files below a directory. Each saved document replaces its file atomically
// (written beside it, then renamed), so a failed save leaves the old document or none.
class FileDataProvider final : public SerializationDataProvider
{
  public:
	bool openArchive(const UString &path, bool write) override;
	DocumentRead readDocument(const UString &path, UString &text) override;
	bool saveDocument(const UString &path, const UString &text) override;
	bool finalizeSave() override;

  private:
	UString archivePath;
};

// An archive as entries of one zip file. Written archives appear under their name only when
// complete (libzip writes a temporary file and renames it on close).
class ZipDataProvider final : public SerializationDataProvider
{
  public:
	ZipDataProvider() = default;
	~ZipDataProvider() override;
	ZipDataProvider(const ZipDataProvider &) = delete;
	ZipDataProvider &operator=(const ZipDataProvider &) = delete;

	bool openArchive(const UString &path, bool write) override;
	// A stated size of 0 or above maxSerializationDocumentSize, an extraction or checksum
	// failure, or an entry longer than it states: Failed.
	DocumentRead readDocument(const UString &path, UString &text) override;
	bool saveDocument(const UString &path, const UString &text) override;
	bool finalizeSave() override;

  private:
	UString zipPath;
	zip *archive = nullptr;
	bool writing = false;
	std::map<UString, uint64_t> entries;
	// Texts handed to the zip writer stay alive until it is closed.
	std::deque<UString> pendingTexts;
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
