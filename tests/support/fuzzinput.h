#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Fuzz inputs that carry several files at once, and the seed programs that write them.
namespace Vantorel::TestSupport
{

// Joins files into one input: every part but the last is preceded by its length as an
// unsigned 16-bit little-endian number (parts are cut to 65535 bytes); the last part is
// the rest of the input.
std::vector<uint8_t> joinFuzzParts(const std::vector<std::vector<uint8_t>> &parts);
// The inverse, for `count` parts: a length beyond what is left takes what is left, and a
// missing length gives an empty part. Never reads outside the input.
std::vector<std::span<const uint8_t>> splitFuzzParts(const uint8_t *data, size_t size, size_t count);

// The body of a seed program: writes each (name, bytes) seed as a file into the directory
// given as the first argument. Returns the program's exit code.
int writeSeedFiles(int argc, char **argv, const std::vector<std::pair<std::string, std::vector<uint8_t>>> &seeds);

// Drops every log record from now on: fuzz targets log on nearly every input.
void discardLog();

} // namespace Vantorel::TestSupport
