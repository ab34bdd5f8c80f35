#pragma once

#include "framework/ustring.h"
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>

namespace Vantorel
{

// The standard reflected CRC-32 (polynomial 0xEDB88320, initial and final XOR 0xFFFFFFFF),
// the checksum of zlib and PNG. Any bytes, any length (an empty span gives 0).
uint32_t crc32Of(std::span<const uint8_t> bytes);

// The largest executable the identity check reads into memory; a larger file counts as an
// unknown release.
inline constexpr uint64_t MaxIdentityCheckBytes = uint64_t{256} << 20;

// The identity check of a classic executable: the CRC-32 of the whole stream against the
// expected value. A mismatch (or a file too large or unreadable to check) logs one Error
// "File \"{0}\"\" has an unknown crc32 value of {1:08x} - expected {2:08x}" with `path`;
// either way the stream is put back to offset 0 with its state cleared. True when it matched.
bool checkExecutableIdentity(std::istream &file, const UString &path, uint32_t expected);

} // namespace Vantorel
