/*
 * Packs several files into one fuzz input, splits such an input again, writes seed files and turns
 * the log off. Seed programs join their parts with the same layout that a target later splits, so
 * both functions must change together.
 */
#include "support/fuzzinput.h"
#include "framework/logger.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Vantorel::TestSupport
{

std::vector<uint8_t> joinFuzzParts(const std::vector<std::vector<uint8_t>> &parts)
{
	std::vector<uint8_t> out;
	for (size_t i = 0; i < parts.size(); i++)
	{
		const bool last = i + 1 == parts.size();
		// The prefix holds 16 bits, so a part of 70000 bytes is cut to 65535 unless it is the
		// last.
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

std::vector<std::span<const uint8_t>> splitFuzzParts(const uint8_t *data, size_t size, size_t count)
{
	std::vector<std::span<const uint8_t>> parts;
	size_t pos = 0;
	for (size_t i = 0; i < count; i++)
	{
		size_t length = size - pos;
		if (i + 1 < count)
		{
			// Too short for a length: the rest is used up, and later parts are empty.
			if (size - pos < 2)
			{
				parts.emplace_back();
				pos = size;
				continue;
			}
			// The stored length is capped by the bytes after the prefix, so the span stays inside
			// the input it refers to.
			length = std::min<size_t>(data[pos] | (static_cast<size_t>(data[pos + 1]) << 8), size - pos - 2);
			pos += 2;
		}
		parts.emplace_back(data + pos, length);
		pos += length;
	}
	return parts;
}

int writeSeedFiles(int argc, char **argv, const std::vector<std::pair<std::string, std::vector<uint8_t>>> &seeds)
{
	// Arguments after the directory are ignored.
	if (argc < 2)
	{
		std::fprintf(stderr, "usage: %s <corpus directory>\n", argc > 0 ? argv[0] : "seeds");
		return 1;
	}
	const std::filesystem::path dir(argv[1]);
	std::error_code ec;
	std::filesystem::create_directories(dir, ec);
	for (const auto &[name, bytes] : seeds)
	{
		std::ofstream out(dir / name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		if (!out)
		{
			std::fprintf(stderr, "failed to write seed %s\n", name.c_str());
			return 1;
		}
	}
	return 0;
}

void discardLog()
{
	setLogFunction([](LogLevel, UString, const UString &) {});
}

} // namespace Vantorel::TestSupport
