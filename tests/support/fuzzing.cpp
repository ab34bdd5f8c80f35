#include "support/fuzzing.h"
#include "framework/logger.h"
#include <cstdio>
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
class NullBuffer : public std::streambuf
{
  protected:
	int overflow(int c) override { return traits_type::not_eof(c); }
	std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};
} // namespace

void silenceOutput()
{
	// Never destroyed: the standard streams are flushed after static destructors have run.
	static auto *nowhere = new NullBuffer();
	std::cout.rdbuf(nowhere);
	std::cerr.rdbuf(nowhere);
	setLogFunction([](LogLevel, UString, const UString &) {});
}

} // namespace Vantorel::TestSupport
