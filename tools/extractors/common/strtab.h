#pragma once

#include "framework/ustring.h"
#include <cstdint>
#include <istream>
#include <vector>

namespace Vantorel
{

// How reading a run of strings ended.
enum class StringRunResult
{
	// The run was read (a run cut short keeps its partial last string, logged).
	Read,
	// end_offset was not greater than start_offset; nothing was read.
	BadRange,
	// The stream was not readable at start_offset; nothing was read.
	Unreadable,
};

// Reads the NUL-terminated strings from start_offset up to the NUL at end_offset into `out`,
// byte for byte: an empty string between two NULs is an entry; a byte at end_offset is read
// only as a terminator. A run that ends (at end_offset or the end of the stream) inside a
// string keeps that string and logs "Table didn't end with NULL" at Error. With makeUnique a
// repeat of an earlier string of this run becomes "<string> <count>" (" 1" for the first
// repeat) with the Warning "Munged string to make unique: \"{0}\"". Never reads past
// end_offset.
StringRunResult readStringRun(std::istream &file, int32_t start_offset, int32_t end_offset, bool makeUnique,
                              std::vector<UString> &out);

// A table of names of a classic executable, by index.
class StrTab
{
  public:
	std::vector<UString> readStrings;

	// Reads the run as readStringRun does. A range with end_offset not above start_offset
	// ("end_offset > start_offset") or a stream not readable at start_offset ("file") is a
	// fatal assertion: the extractor ends with exit code 1.
	StrTab(std::istream &file, int32_t start_offset, int32_t end_offset, bool makeUnique = false);
	// A table of the given strings, in order, repeats included.
	explicit StrTab(std::vector<UString> strings);

	// A copy of entry `index`. An index below 0 or not below the entry count logs the Error
	// "Trying to read string table entry {0} - table size {1}" and gives an empty string.
	UString get(int32_t index) const;
};

} // namespace Vantorel
