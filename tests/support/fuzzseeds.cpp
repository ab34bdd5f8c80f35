/*
 * Writes seeds as numbered binary files into a directory given on the command line, stopping with
 * exit code 1 at the first one that fails.
 */
#include "support/fuzzseeds.h"
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Vantorel::TestSupport
{

int writeSeedCorpus(int argc, char **argv, const std::vector<std::string> &seeds)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s corpus-directory\n", argc > 0 ? argv[0] : "seeds");
		return 1;
	}
	const std::filesystem::path directory(argv[1]);
	std::error_code error;
	// A failure here is not reported by itself; it shows when a seed cannot be opened.
	std::filesystem::create_directories(directory, error);
	for (size_t i = 0; i < seeds.size(); i++)
	{
		std::ofstream out(directory / ("seed" + std::to_string(i)), std::ios::binary);
		out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
		if (!out)
		{
			std::fprintf(stderr, "cannot write seed %zu into %s\n", i, argv[1]);
			return 1;
		}
	}
	return 0;
}

} // namespace Vantorel::TestSupport
