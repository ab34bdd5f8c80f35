/*
 * Computes CRC-32 checksums through zlib and uses them to recognise an expected executable held in
 * a seekable stream.
 */
#include "tools/extractors/common/crc32.h"
#include "framework/logger.h"
#include <limits>
#include <vector>
#include <zlib.h>

namespace Vantorel
{

uint32_t crc32Of(std::span<const uint8_t> bytes)
{
	// zlib's folding implementation; it runs several times faster than a byte-wise table.
	uLong crc = crc32(0L, Z_NULL, 0);
	const uint8_t *p = bytes.data();
	size_t left = bytes.size();
	while (left > 0)
	{
		// zlib takes the length as a uInt, which can be narrower than size_t, so a longer span
		// goes through in several steps that carry the running crc on.
		const uInt step = static_cast<uInt>(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
		crc = crc32(crc, p, step);
		p += step;
		left -= step;
	}
	return static_cast<uint32_t>(crc);
}

bool checkExecutableIdentity(std::istream &file, const UString &path, uint32_t expected)
{
	uint32_t actual = 0;
	bool haveChecksum = false;
	file.clear();
	file.seekg(0, std::ios::end);
	const std::streamoff length = file ? static_cast<std::streamoff>(file.tellg()) : std::streamoff(-1);
	if (length >= 0 && static_cast<uint64_t>(length) <= MaxIdentityCheckBytes)
	{
		std::vector<uint8_t> bytes(static_cast<size_t>(length));
		file.seekg(0, std::ios::beg);
		file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		if (file.gcount() == length)
		{
			actual = crc32Of(bytes);
			haveChecksum = true;
		}
	}
	// haveChecksum keeps the initial 0 of an unread stream from matching an expected value of 0.
	const bool matched = haveChecksum && actual == expected;
	if (!matched)
		LogError("File \"{0}\"\" has an unknown crc32 value of {1:08x} - expected {2:08x}", path, actual, expected);
	// The state is cleared before the seek because seekg does not move a stream that has failed.
	file.clear();
	file.seekg(0, std::ios::beg);
	file.clear();
	return matched;
}

} // namespace Vantorel
