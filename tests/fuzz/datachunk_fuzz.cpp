// Record tables read from arbitrary bytes over arbitrary ranges, as the executable readers
// read them: never a read outside the range or the stream, and whole records only.
#include "support/fuzzing.h"
#include "tools/extractors/common/datachunk.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

using namespace Vantorel;
using TestSupport::fuzzCheck;

namespace
{

struct Record1
{
	uint8_t b;
};
struct Record9
{
	uint8_t b[9];
};
struct Record34
{
	uint8_t b[34];
};

template <typename T> void readAs(const std::string &bytes, int32_t start, int32_t end)
{
	std::istringstream in(bytes);
	std::vector<T> records;
	const auto result = readChunkRecords(in, start, end, records, "fuzz");
	const int64_t length = int64_t{end} - int64_t{start};
	const uint64_t whole = length > 0 ? static_cast<uint64_t>(length) / sizeof(T) : 0;
	fuzzCheck(records.size() <= whole, "more records than the range holds");
	if (!records.empty())
	{
		fuzzCheck(start >= 0 && static_cast<uint64_t>(start) + records.size() * sizeof(T) <= bytes.size(),
		      "a record from outside the stream");
		fuzzCheck(std::memcmp(&records.front(), bytes.data() + start, sizeof(T)) == 0, "first record not the bytes at start");
	}
	if (result == ChunkReadResult::Complete && start >= 0 &&
	    static_cast<uint64_t>(start) + whole * sizeof(T) <= bytes.size())
		fuzzCheck(records.size() == whole, "a complete range inside the stream lost records");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	if (size < 8)
		return 0;
	int32_t start, end;
	std::memcpy(&start, data, 4);
	std::memcpy(&end, data + 4, 4);
	// Keep most ranges near the stream so that the interesting edges come up often.
	if ((start & 0x40000000) == 0)
		start = static_cast<int32_t>(static_cast<uint32_t>(start) % 512);
	if ((end & 0x40000000) == 0)
		end = static_cast<int32_t>(static_cast<uint32_t>(end) % 512);
	const std::string bytes(reinterpret_cast<const char *>(data + 8), size - 8);
	readAs<Record1>(bytes, start, end);
	readAs<Record9>(bytes, start, end);
	readAs<Record34>(bytes, start, end);
	return 0;
}
