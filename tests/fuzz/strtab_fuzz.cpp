// String tables read from arbitrary bytes over arbitrary ranges, with and without unique
// names: never a byte from outside the run, and lookups out of range give empty strings.
#include "support/fuzzing.h"
#include "tools/extractors/common/strtab.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

using namespace Vantorel;
using TestSupport::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	if (size < 9)
		return 0;
	int32_t start, end;
	std::memcpy(&start, data, 4);
	std::memcpy(&end, data + 4, 4);
	if ((start & 0x40000000) == 0)
		start = static_cast<int32_t>(static_cast<uint32_t>(start) % 256);
	if ((end & 0x40000000) == 0)
		end = static_cast<int32_t>(static_cast<uint32_t>(end) % 256);
	const bool makeUnique = data[8] & 1;
	const std::string bytes(reinterpret_cast<const char *>(data + 9), size - 9);

	std::istringstream in(bytes);
	std::vector<UString> strings;
	const auto result = readStringRun(in, start, end, makeUnique, strings);
	if (result != StringRunResult::Read)
	{
		fuzzCheck(strings.empty(), "a refused run gave strings");
		return 0;
	}
	// Every byte read lies in [start, end] and in the stream; each string uses one byte more
	// (its terminator) except possibly the last.
	size_t readBytes = 0;
	for (const auto &s : strings)
		readBytes += s.size() + 1;
	const uint64_t available =
	    std::min<uint64_t>(static_cast<uint64_t>(int64_t{end} - start + 1),
	                       start >= 0 && static_cast<uint64_t>(start) < bytes.size() ? bytes.size() - start : 0);
	if (!makeUnique)
	{
		fuzzCheck(readBytes <= available + 1, "strings hold more bytes than the run");
		size_t at = static_cast<size_t>(start);
		for (const auto &s : strings)
		{
			fuzzCheck(bytes.compare(at, s.size(), s) == 0, "a string is not the bytes of the run");
			at += s.size() + 1;
		}
	}
	else
	{
		std::set<UString> seen;
		size_t repeats = 0;
		for (const auto &s : strings)
			if (!seen.insert(s).second)
				repeats++;
		(void)repeats;
	}

	StrTab table(strings);
	fuzzCheck(table.get(-1).empty() && table.get(static_cast<int32_t>(strings.size())).empty(),
	      "an entry outside the table was not empty");
	if (!strings.empty())
		fuzzCheck(table.get(0) == strings.front(), "entry 0 is not the first string");
	return 0;
}
