#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writers of archive fixtures for the serialization tests, fuzz seeds and benchmarks: zip
// files built byte by byte (so that broken ones can be made too) and a synthetic gamestate
// archive of a chosen size.
namespace Vantorel::TestSupport
{

// One entry of a hand-built zip file.
struct ZipFixtureEntry
{
	std::string name;
	std::string data;
	// Deflated (raw deflate, default level) rather than stored.
	bool deflate = true;
	// The uncompressed size the headers state, when not the real one.
	std::optional<uint32_t> statedSize;
	// A checksum that does not match the data.
	bool badCrc = false;
};

inline ZipFixtureEntry zipEntry(std::string name, std::string data, bool deflate = true,
                                std::optional<uint32_t> statedSize = std::nullopt, bool badCrc = false)
{
	return ZipFixtureEntry{std::move(name), std::move(data), deflate, statedSize, badCrc};
}

// The bytes of a zip file holding the entries in order (local headers, data, central
// directory, end record).
std::vector<uint8_t> writeZipBytes(const std::vector<ZipFixtureEntry> &entries);
// The same written to a file; returns the path.
std::filesystem::path writeZipFile(const std::filesystem::path &path,
                                   const std::vector<ZipFixtureEntry> &entries);

// A document of an archive: its archive-relative path and its text.
using ArchiveDocument = std::pair<std::string, std::string>;

// A gamestate-shaped archive: "gamestate.xml" whose root holds one "xi:include" per section
// and `sections` documents "gamestate/sectionN.xml", each a map of about `bytesPerSection`
// bytes of entries with a key and a value of numbers, texts, a vector and a list.
// Indented with two blanks per level when pretty.
std::vector<ArchiveDocument> makeSyntheticArchive(size_t sections, size_t bytesPerSection,
                                                  bool pretty = true);
// The section names of such an archive, in order ("section0", ...).
std::vector<std::string> syntheticSectionNames(size_t sections);
// The number of elements of such an archive's documents.
size_t countSyntheticElements(const std::vector<ArchiveDocument> &documents);

// Writes the documents as files below the directory.
void writeArchiveDirectory(const std::filesystem::path &directory,
                           const std::vector<ArchiveDocument> &documents);
// Writes the documents as deflated entries of a zip file.
void writeArchiveZip(const std::filesystem::path &path, const std::vector<ArchiveDocument> &documents);

} // namespace Vantorel::TestSupport
