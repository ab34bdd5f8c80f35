#pragma once

#include "framework/data_internal.h"
#include "support/resource_tree.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// The main of a fuzz target's seed writer: writes each (file name, bytes) pair into the
// directory named by the one argument. Returns the process exit code (0 on success).
int writeSeedCorpus(int argc, char **argv,
                    const std::vector<std::pair<std::string, std::string>> &seeds);
int writeSeedCorpus(int argc, char **argv,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>> &seeds);
// The same with the files named "seed0", "seed1", ...
int writeSeedCorpus(int argc, char **argv, const std::vector<std::string> &seeds);

// Joins files into one fuzz input: every part but the last is preceded by its length as an
// unsigned 16-bit little-endian number (parts are cut to 65535 bytes); the last part is
// the rest of the input.
std::vector<uint8_t> joinFuzzParts(const std::vector<std::vector<uint8_t>> &parts);
// The inverse, for `count` parts: a length beyond what is left takes what is left, and a
// missing length gives an empty part. Never reads outside the input.
std::vector<std::span<const uint8_t>> splitFuzzParts(const uint8_t *data, size_t size, size_t count);

// Reads a fuzz input a value at a time; past its end every byte reads as 0.
class FuzzReader
{
  public:
	FuzzReader(const uint8_t *data, size_t size) : data(data), size(size) {}
	uint8_t byte() { return at < size ? data[at++] : 0; }
	// A number from 0 to n - 1 (0 when n is not positive).
	int below(int n) { return n > 0 ? byte() % n : 0; }
	// Four bytes, the first the highest.
	int32_t word()
	{
		uint32_t v = 0;
		for (int i = 0; i < 4; i++)
			v = (v << 8) | byte();
		return static_cast<int32_t>(v);
	}
	bool done() const { return at >= size; }

  private:
	const uint8_t *data;
	size_t size;
	size_t at = 0;
};

// A fuzz target's finding: when the condition fails, prints what was broken to stderr and
// aborts.
void fuzzCheck(bool condition, const char *what);

// Sends std::cout, std::cerr and the log to nowhere for the rest of the process, so a fuzz
// target's inputs that print help texts or errors do not flood the fuzzer's output.
void silenceOutput();

// A resource manager over the fixture trees with the output silenced, which a fuzz target
// keeps for its whole run. Its strong queues are short so that memory stays small.
class FuzzResourceManager
{
  public:
	ResourceTrees trees;
	std::unique_ptr<DataImpl> data;

	FuzzResourceManager();
};

} // namespace Vantorel::TestSupport
