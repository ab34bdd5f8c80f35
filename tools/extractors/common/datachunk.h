#pragma once

#include "framework/logger.h"
#include <cstdint>
#include <istream>
#include <type_traits>
#include <vector>

namespace Vantorel
{

// How reading a range of records ended.
enum class ChunkReadResult
{
	// Every whole record of the range was read (a short last record is dropped and logged).
	Complete,
	// The stream was no longer readable before a record that the range still holds.
	PastEnd,
};

// Reads the whole records of the half-open byte range [start, end) of the stream into `out`:
// (end - start) / sizeof(T) records, rounded down (an empty or reversed range holds none),
// one read per record. Logs "Reading {0} units of {1} bytes from offset {2:08x}" at Info with
// the calling reader's prefix first. A last record that the end of the stream cuts short is
// not kept: it logs an Error and reading stops. Never reads outside the range.
template <typename T>
ChunkReadResult readChunkRecords(std::istream &file, int32_t start, int32_t end, std::vector<T> &out,
                                 const UString &prefix)
{
	static_assert(std::is_trivially_copyable_v<T>, "records are plain byte images");
	const int64_t length = static_cast<int64_t>(end) - static_cast<int64_t>(start);
	const uint64_t count = length > 0 ? static_cast<uint64_t>(length) / sizeof(T) : 0;
	logMessage(LogLevel::Info, prefix,
	           format("Reading {0} units of {1} bytes from offset {2:08x}", count, sizeof(T),
	                  static_cast<uint32_t>(start)));
	file.clear(file.rdstate() & ~std::ios::eofbit);
	if (start >= 0)
		file.seekg(start, std::ios::beg);
	else
		file.setstate(std::ios::failbit);
	for (uint64_t i = 0; i < count; i++)
	{
		if (!file)
			return ChunkReadResult::PastEnd;
		T record;
		file.read(reinterpret_cast<char *>(&record), sizeof(T));
		const auto got = file.gcount();
		if (got == 0)
			return ChunkReadResult::PastEnd;
		if (static_cast<size_t>(got) != sizeof(T))
		{
			logMessage(LogLevel::Error, prefix,
			           format("Record {0} at offset {1:08x} is cut short after {2} of {3} bytes - dropped", i,
			                  static_cast<uint64_t>(start) + i * sizeof(T), got, sizeof(T)));
			// A record that is cut short ends the stream: any record after it cannot be read.
			return i + 1 < count ? ChunkReadResult::PastEnd : ChunkReadResult::Complete;
		}
		out.push_back(record);
	}
	return ChunkReadResult::Complete;
}

// The records of one table of a classic executable: fixed-size little-endian byte images of
// type T, read from a byte range of the file. Holds only the records, in file order.
template <typename T> class DataChunk
{
  public:
	std::vector<T> readData;

	// Reads the whole records of [start, end) as readChunkRecords does. A range that runs past
	// the end of the file is a fatal assertion ("file"): the extractor ends with exit code 1.
	DataChunk(std::istream &file, int32_t start, int32_t end)
	{
		if (readChunkRecords(file, start, end, readData, __PRETTY_FUNCTION__) == ChunkReadResult::PastEnd)
			logAssert(__PRETTY_FUNCTION__, "file", __LINE__, __FILE__);
	}

	// A copy of record `offset`; a record number not below size() is a fatal assertion
	// ("offset < readData.size()").
	T get(uint32_t offset) const
	{
		LogAssert(offset < readData.size());
		return readData[offset];
	}

	// The number of records read.
	size_t size() const { return readData.size(); }
};

} // namespace Vantorel
