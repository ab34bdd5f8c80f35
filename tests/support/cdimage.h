#pragma once

#include "framework/physfs_archiver_cue.h"
#include "support/tempdir.h"
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

using Bytes = std::vector<uint8_t>;

// One entry of an ISO 9660 image, by its recorded identifiers joined with "/", for example
// "DATA/README.TXT;1". Parent directories are made as needed; a directory entry with no
// files below it makes an empty directory.
struct IsoEntry
{
	std::string path;
	Bytes data;
	bool directory = false;
};

struct IsoOptions
{
	// Bytes per logical block: 2048, or 2324 for images laid out in Mode 2 Form 2 sectors.
	uint32_t blockSize = 2048;
	std::string volumeId = "VANTOREL_TEST";
	// Bytes of System Use data appended to every directory record (as Rock Ridge and XA
	// discs do); 0 for plain records.
	uint8_t systemUseBytes = 0;
	// Recording time of every record: years since 1900, month, day, hour, minute, second.
	uint8_t date[6] = {101, 2, 3, 4, 5, 6};
};

struct IsoImage
{
	Bytes bytes;
	uint32_t blockSize = 2048;
	// Byte offset in bytes of each entry's directory record inside its parent's extent,
	// and the first sector of each entry's extent, keyed by IsoEntry::path. The root is "".
	std::map<std::string, size_t> recordOffsets;
	std::map<std::string, uint32_t> extents;
};

// Writes a small ISO 9660 image: system area, primary volume descriptor, terminator, path
// tables, directories (with "." and "..") and file extents, all in blockSize blocks.
IsoImage buildIsoImage(const std::vector<IsoEntry> &entries, const IsoOptions &options = {});

// A host tree (lower-case relative paths to contents) and its ISO entries: directories as
// upper-case identifiers, files upper-cased with ";1" appended.
using HostTree = std::map<std::string, Bytes>;
std::vector<IsoEntry> isoEntriesFor(const HostTree &tree);
void writeHostTree(const std::filesystem::path &dir, const HostTree &tree);
// The regular files below dir as a host tree, by their paths relative to it; a missing
// directory throws std::filesystem::filesystem_error.
HostTree readHostTree(const std::filesystem::path &dir);
// Deterministic contents of the given size.
Bytes patternBytes(size_t size, uint32_t seed);

// Writes both halves of a both-endian field of a directory record or descriptor.
void putBothEndian32(Bytes &bytes, size_t offset, uint32_t value);

// Lays 2048-byte (or, for Mode2_2324, 2324-byte) logical blocks out as the raw sectors of
// the given track mode. Headers and error-correction areas are filled with marker bytes that
// differ from any user data a correct reader would return.
Bytes wrapSectors(const Bytes &blocks, CueTrackMode mode);
// The mode text a cue sheet gives for a track mode ("MODE1/2352").
std::string cueModeText(CueTrackMode mode);
// The logical block size an image for that mode is built with.
uint32_t isoBlockSizeFor(CueTrackMode mode);

struct CueSheetOptions
{
	bool crlf = false;
	bool quoted = true;
	// Lines written before the FILE line (REM, CATALOG, ...).
	std::vector<std::string> preamble;
	// Lines written between TRACK and INDEX (FLAGS, PREGAP, ...).
	std::vector<std::string> trackLines;
};
std::string cueSheetText(const std::string &binName, CueTrackMode mode, const CueSheetOptions &options = {});

// Writes binName and a sheet naming it into dir; returns the sheet's path.
std::filesystem::path writeCdImage(const std::filesystem::path &dir, const std::string &binName,
                                   const Bytes &image, CueTrackMode mode, const std::string &cueName = "cd.cue",
                                   const CueSheetOptions &options = {});

// PhysicsFS initialised for one test, with the preference directory in a temporary place.
class PhysfsSession
{
  public:
	PhysfsSession();
	~PhysfsSession();
	PhysfsSession(const PhysfsSession &) = delete;
	PhysfsSession &operator=(const PhysfsSession &) = delete;
	const std::filesystem::path &prefDir() const { return pref; }

  private:
	TempDir home;
	std::filesystem::path pref;
};

} // namespace Vantorel::TestSupport
