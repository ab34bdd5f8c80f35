/*
 * Helpers for fuzz targets and the programs that write their seeds. The seed writers all end in
 * the overload taking names and strings, while joinFuzzParts and splitFuzzParts pack several files
 * into one input and take it apart again. Output can be silenced for the whole process, which
 * FuzzResourceManager does before it builds its data.
 */
#include "support/fuzzing.h"
#include "framework/logger.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>

namespace Vantorel::TestSupport
{

int writeSeedCorpus(int argc, char **argv,
                    const std::vector<std::pair<std::string, std::string>> &seeds)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s <corpus directory>\n", argc > 0 ? argv[0] : "seeds");
		return 1;
	}
	const std::filesystem::path dir(argv[1]);
	std::error_code error;
	// The error is not looked at: if the directory is missing, opening the first seed fails and is
	// reported below.
	std::filesystem::create_directories(dir, error);
	for (const auto &[name, bytes] : seeds)
	{
		std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
		if (!out)
		{
			std::fprintf(stderr, "cannot write seed %s\n", (dir / name).c_str());
			return 1;
		}
	}
	return 0;
}

namespace
{
// Reports every write as done, so streams using it do not go into a failed state.
class NullBuffer : public std::streambuf
{
  protected:
	int overflow(int c) override { return traits_type::not_eof(c); }
	std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};
} // namespace

void fuzzCheck(bool condition, const char *what)
{
	if (!condition)
	{
		std::fprintf(stderr, "%s\n", what);
		// Aborting ends the process with a signal, which a fuzzer records as a crash.
		std::abort();
	}
}

void silenceOutput()
{
	// Never destroyed: the standard streams are flushed after static destructors have run.
	static auto *nowhere = new NullBuffer();
	std::cout.rdbuf(nowhere);
	std::cerr.rdbuf(nowhere);
	setLogFunction([](LogLevel, UString, const UString &) {});
}

std::vector<uint8_t> joinFuzzParts(const std::vector<std::vector<uint8_t>> &parts)
{
	std::vector<uint8_t> out;
	for (size_t i = 0; i < parts.size(); i++)
	{
		const bool last = i + 1 == parts.size();
		// Only parts with a length prefix are cut. A 300-byte part gets the prefix 0x2C 0x01.
		const size_t length = last ? parts[i].size() : std::min<size_t>(parts[i].size(), 0xFFFF);
		if (!last)
		{
			out.push_back(static_cast<uint8_t>(length & 0xFF));
			out.push_back(static_cast<uint8_t>(length >> 8));
		}
		out.insert(out.end(), parts[i].begin(), parts[i].begin() + static_cast<std::ptrdiff_t>(length));
	}
	return out;
}

// The spans point into the input, which must outlive them. pos never passes size, so the
// subtractions cannot wrap. With count 2, the bytes 05 00 41 42 give a first part of 41 42, as
// only two bytes are left, and an empty last part.
std::vector<std::span<const uint8_t>> splitFuzzParts(const uint8_t *data, size_t size, size_t count)
{
	std::vector<std::span<const uint8_t>> parts;
	size_t pos = 0;
	for (size_t i = 0; i < count; i++)
	{
		size_t length = size - pos;
		if (i + 1 < count)
		{
			if (size - pos < 2)
			{
				// A single byte left over is dropped, and the parts after this one come out empty.
				parts.emplace_back();
				pos = size;
				continue;
			}
			length = std::min<size_t>(data[pos] | (static_cast<size_t>(data[pos + 1]) << 8), size - pos - 2);
			pos += 2;
		}
		parts.emplace_back(data + pos, length);
		pos += length;
	}
	return parts;
}

int writeSeedCorpus(int argc, char **argv,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>> &seeds)
{
	std::vector<std::pair<std::string, std::string>> named;
	named.reserve(seeds.size());
	for (const auto &[name, bytes] : seeds)
		named.emplace_back(name, std::string(bytes.begin(), bytes.end()));
	return writeSeedCorpus(argc, argv, named);
}

int writeSeedCorpus(int argc, char **argv, const std::vector<std::string> &seeds)
{
	std::vector<std::pair<std::string, std::string>> named;
	named.reserve(seeds.size());
	for (size_t i = 0; i < seeds.size(); i++)
		named.emplace_back("seed" + std::to_string(i), seeds[i]);
	return writeSeedCorpus(argc, argv, named);
}

FuzzResourceManager::FuzzResourceManager()
{
	// Comes before the data is built, so that messages from its construction are dropped too. The
	// trees are declared before the data and so are destroyed after it.
	silenceOutput();
	DataCacheSizes sizes;
	sizes.image = 8;
	sizes.imageSet = 2;
	sizes.palette = 2;
	data = std::make_unique<DataImpl>(trees.paths(), DataRegistry::standard(), sizes);
}

} // namespace Vantorel::TestSupport
