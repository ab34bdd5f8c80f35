#pragma once

#include "framework/sample.h"
#include "framework/ustring.h"
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vantorel
{

// Reads a mono WAV (8-bit unsigned or 16-bit signed little-endian) from memory; `where`
// names the file in the log. Empty, with one warning, on any failure, including chunks
// that claim more bytes than the file holds.
std::shared_ptr<Sample> readWavSample(const uint8_t *data, size_t size, const UString &where);

} // namespace Vantorel
