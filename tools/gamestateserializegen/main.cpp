#include "tools/gamestateserializegen/schemadump.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

// Vantorel_GamestateSerializeGen [output_file]: prints the game state's stored schema to the
// file, or to standard output without one. Exit code 0, or 1 with a message on failure.
int main(int argc, char **argv)
{
	if (argc > 2)
	{
		std::cerr << "Usage: Vantorel_GamestateSerializeGen [output_file]\n";
		return 1;
	}
	const std::string schema = Vantorel::dumpGameStateSchema();
	if (argc < 2)
	{
		std::cout << schema;
		std::cout.flush();
		if (!std::cout)
		{
			std::cerr << "Failed to write the schema to standard output\n";
			return 1;
		}
		return 0;
	}
	const std::string path = argv[1];
	// Written beside the target under a temporary name and renamed, so that a failed write
	// never leaves a half-written schema.
	const std::string temporary = path + ".tmp";
	{
		std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
		if (!file)
		{
			std::cerr << "Failed to open \"" << path << "\" for writing: " << std::strerror(errno)
			          << "\n";
			return 1;
		}
		file << schema;
		file.flush();
		if (!file)
		{
			std::cerr << "Failed to write \"" << path << "\"\n";
			file.close();
			std::remove(temporary.c_str());
			return 1;
		}
	}
	if (std::rename(temporary.c_str(), path.c_str()) != 0)
	{
		std::cerr << "Failed to write \"" << path << "\": " << std::strerror(errno) << "\n";
		std::remove(temporary.c_str());
		return 1;
	}
	return 0;
}
