// vantorel_fixture_tree DIRECTORY: writes the tests' classic CD tree to DIRECTORY/cd and
// their data directory to DIRECTORY/data, and what the game opens while it starts (a CUE/BIN
// image and a data directory) to DIRECTORY/startup.
#include "support/resource_tree.h"
#include "support/startup_cd.h"
#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
	if (argc != 2 || !argv[1][0])
	{
		std::cerr << "Usage: vantorel_fixture_tree DIRECTORY\n";
		return 1;
	}
	const std::filesystem::path root(argv[1]);
	try
	{
		Vantorel::TestSupport::writeClassicCdTree(root / "cd");
		Vantorel::TestSupport::writeDataDirectory(root / "data");
		const auto startup = Vantorel::TestSupport::writeStartupFixture(root / "startup");
		std::cout << "Start-up CD image " << startup.cuePath.string() << ", data directory "
		          << startup.dataDir.string() << "\n";
	}
	catch (const std::exception &e)
	{
		std::cerr << "Failed to write the fixture tree: " << e.what() << "\n";
		return 1;
	}
	std::cout << "CD tree in " << (root / "cd").string() << ", data directory in " << (root / "data").string()
	          << "\n";
	return 0;
}
