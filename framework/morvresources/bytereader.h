#pragma once

#include "framework/ustring.h"
#include <cstdint>
#include <memory>
#include <span>

namespace Vantorel
{

// Little-endian reads from a byte buffer held in memory (a whole file read at once).
// A read that would pass the end fails, returns false and leaves the position unchanged.
class ByteReader
{
  public:
	ByteReader() = default;
	ByteReader(std::span<const uint8_t> bytes, uint64_t position = 0) : bytes(bytes), pos(position) {}

	uint64_t size() const { return bytes.size(); }
	uint64_t position() const { return pos; }
	uint64_t remaining() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
	// Moves to an absolute position; false (position unchanged) beyond the end.
	bool seek(uint64_t position)
	{
		if (position > bytes.size())
			return false;
		pos = position;
		return true;
	}
	bool skip(uint64_t count)
	{
		if (count > remaining())
			return false;
		pos += count;
		return true;
	}
	bool readU8(uint8_t &value)
	{
		if (remaining() < 1)
			return false;
		value = bytes[pos++];
		return true;
	}
	bool readU16(uint16_t &value)
	{
		if (remaining() < 2)
			return false;
		value = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
		pos += 2;
		return true;
	}
	bool readU24(uint32_t &value)
	{
		if (remaining() < 3)
			return false;
		value = static_cast<uint32_t>(bytes[pos]) | (static_cast<uint32_t>(bytes[pos + 1]) << 8) |
		        (static_cast<uint32_t>(bytes[pos + 2]) << 16);
		pos += 3;
		return true;
	}
	bool readU32(uint32_t &value)
	{
		if (remaining() < 4)
			return false;
		value = static_cast<uint32_t>(bytes[pos]) | (static_cast<uint32_t>(bytes[pos + 1]) << 8) |
		        (static_cast<uint32_t>(bytes[pos + 2]) << 16) | (static_cast<uint32_t>(bytes[pos + 3]) << 24);
		pos += 4;
		return true;
	}
	// The next `count` bytes without copying; an empty span (and no move) when short.
	bool readSpan(uint64_t count, std::span<const uint8_t> &out)
	{
		if (count > remaining())
			return false;
		out = bytes.subspan(pos, count);
		pos += count;
		return true;
	}
	std::span<const uint8_t> all() const { return bytes; }

  private:
	std::span<const uint8_t> bytes;
	uint64_t pos = 0;
};

class IFile;
class FileSystem;

// The whole content of one file, read at once.
class FileBytes
{
  public:
	std::unique_ptr<char[]> data;
	uint64_t size = 0;

	explicit operator bool() const { return data != nullptr; }
	std::span<const uint8_t> span() const
	{
		return {reinterpret_cast<const uint8_t *>(data.get()), static_cast<size_t>(size)};
	}
};

// Reads an open file whole; empty (with an error) when that fails.
FileBytes readFileBytes(IFile &file);

} // namespace Vantorel
