#include "support/fuzzing.h"
#include "framework/logger.h"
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

void silenceLog()
{
	setLogFunction([](LogLevel, UString, const UString &) {});
}

FuzzResourceManager::FuzzResourceManager()
{
	silenceLog();
	DataCacheSizes sizes;
	sizes.image = 8;
	sizes.imageSet = 2;
	sizes.palette = 2;
	data = std::make_unique<DataImpl>(trees.paths(), DataRegistry::standard(), sizes);
}

} // namespace Vantorel::TestSupport
