// vantorel_synthetic_cd [--small] [--unforged] DIRECTORY: writes the synthetic classic CD to
// DIRECTORY/cd, the data directory to DIRECTORY/data and the manifest of what was written to
// DIRECTORY/manifest.txt, and the starting patch (DIRECTORY/data/common_patch) that an extraction
// run in DIRECTORY applies, so a new campaign on the extracted data has its starting base.
#include "support/synthetic_cd.h"
#include "support/synthetic_cd_patch.h"
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
	Vantorel::TestSupport::SyntheticCdOptions options;
	std::string directory;
	for (int i = 1; i < argc; i++)
	{
		const std::string arg = argv[i];
		if (arg == "--small")
			options.size = Vantorel::TestSupport::SyntheticCdSize::Small;
		else if (arg == "--unforged")
			options.forgeChecksums = false;
		else if (directory.empty() && !arg.empty() && arg[0] != '-')
			directory = arg;
		else
		{
			std::cerr << "Usage: vantorel_synthetic_cd [--small] [--unforged] DIRECTORY\n";
			return 1;
		}
	}
	if (directory.empty())
	{
		std::cerr << "Usage: vantorel_synthetic_cd [--small] [--unforged] DIRECTORY\n";
		return 1;
	}
	try
	{
		const auto manifest = Vantorel::TestSupport::writeSyntheticCd(directory, options);
		if (!Vantorel::TestSupport::writeStartingPatch(directory, manifest))
		{
			std::cerr << "Failed to write the starting patch below " << directory << "\n";
			return 1;
		}
		std::cout << "Synthetic CD in " << manifest.at("cd") << ", data directory in " << manifest.at("data")
		          << ", " << manifest.size() << " manifest entries\n";
	}
	catch (const std::exception &e)
	{
		std::cerr << "Failed to write the synthetic CD: " << e.what() << "\n";
		return 1;
	}
	return 0;
}
