#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A synthetic classic CD for the data extractor, written from the classic formats alone: both
// executables with every table at its offset, and the city, tactical, map and sound files the
// extraction reads, with a manifest of what was written. Tests take their expectations from
// the manifest, never from the extractor's output.
namespace Vantorel::TestSupport
{

// Ordered key=value pairs (see writeSyntheticCd for the keys).
using SyntheticCdManifest = std::map<std::string, std::string>;

enum class SyntheticCdSize
{
	// The executables and a few files of each kind: enough for one test's reader.
	Small,
	// Every file the extraction reads.
	Full,
};

struct SyntheticCdOptions
{
	SyntheticCdSize size = SyntheticCdSize::Full;
	// End each executable with four bytes that give it the CRC-32 its reader expects; without
	// them the identity check fails.
	bool forgeChecksums = true;
};

// One table of an executable as its reader reads it, in the reader's order.
struct SyntheticTable
{
	std::string member;
	uint32_t start = 0;
	// Exclusive for a data chunk; the last NUL for a string table.
	uint32_t end = 0;
	// 0 for a string table.
	uint32_t recordSize = 0;
	uint32_t count = 0;
};

// The executables' bytes, with manifest entries added under "tacp." and "cityp.":
//   <exe>.size, <exe>.crc32 (8 hex digits), <exe>.forged (0/1),
//   <exe>.chunk.<n> = "<member> <start hex> <end hex> <record size> <count>" for the data
//   chunks in read order, <exe>.chunks = their number,
//   <exe>.strtab.<member>.count and <exe>.strtab.<member>.<i> = each entry as the reader gives it,
//   <exe>.record.<member>.<i>.<field> for the fields of a few records.
std::vector<uint8_t> syntheticTacticalExecutable(bool forgeChecksum, SyntheticCdManifest &manifest);
std::vector<uint8_t> syntheticCityExecutable(bool forgeChecksum, SyntheticCdManifest &manifest);

// The tables of each executable in the order its reader reads them (string tables included).
std::vector<SyntheticTable> tacticalTables();
std::vector<SyntheticTable> cityTables();

// Writes root/cd (the CD tree: "music" and "ordaxis3/...") and root/data (the data directory
// files the extraction reads), and root/manifest.txt, and returns the manifest. Besides the
// executables' keys it holds "file.<cd path>" = size for every file of the CD tree and
// "cd" / "data" = the two directories.
SyntheticCdManifest writeSyntheticCd(const std::filesystem::path &root, const SyntheticCdOptions &options = {});

// Writes the city, tactical, battle map and sound files of the CD below `cd` and the data
// directory files below `data` (part of writeSyntheticCd; the executables' keys of the
// manifest must be there already). Adds "file.<cd path>" = size for each file and
// "pictures.<kind>" = "<width>x<height> <palette index>" for each kind of placeholder picture.
// The start-up files add "mouse.sprites", "minibase.<i>" = "r,g,b" (the colour of thumbnail
// tile i), "intro.size" = "<width>x<height>", "intro.frames" and "intro.frame_ms".
void writeSyntheticCdFiles(const std::filesystem::path &cd, const std::filesystem::path &data,
                           const SyntheticCdOptions &options, SyntheticCdManifest &manifest);

// The start-up files: "ordaxis3/citydata/minibase.dat" holds this many 4 x 4 tiles, and the
// intro video "ordaxis3/smk/intro1.smk" is a Smacker video of this size and frame count.
inline constexpr unsigned SyntheticMiniBaseTiles = 19;
inline constexpr unsigned SyntheticIntroWidth = 64;
inline constexpr unsigned SyntheticIntroHeight = 48;
inline constexpr unsigned SyntheticIntroFrames = 20;

// Writes one file below root (making its folders) and notes it as "file.<relative>" = size.
void writeSyntheticCdFile(const std::filesystem::path &root, const std::string &relative,
                          const std::vector<uint8_t> &bytes, SyntheticCdManifest &manifest);

// The manifest as key=value lines, and back (values may hold '=' and blanks; a line without
// '=' throws std::runtime_error).
void writeSyntheticCdManifest(const std::filesystem::path &file, const SyntheticCdManifest &manifest);
SyntheticCdManifest readSyntheticCdManifest(const std::filesystem::path &file);

// The standard CRC-32 (zlib's), computed here bit by bit from its definition.
uint32_t syntheticCrc32(const std::vector<uint8_t> &bytes);

} // namespace Vantorel::TestSupport
