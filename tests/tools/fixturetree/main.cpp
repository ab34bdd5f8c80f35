// vantorel_fixture_tree DIRECTORY: writes the tests' classic CD tree to DIRECTORY/cd and
// their data directory to DIRECTORY/data.
#include "support/resource_tree.h"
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
