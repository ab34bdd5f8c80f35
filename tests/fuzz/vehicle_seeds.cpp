#include "support/fuzzing.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace Vantorel::TestSupport;

namespace
{

// Inputs fuzzing once found: four that took a minute or more each (orders that finish as they
// start, each start a path search, restarted by every round of the mover's and the goal search's
// nested loops) and one whose nearby move summed past the int range. Kept, every file of
// tests/fuzz/seeds/vehicle in name order, so that the replay shows they end quickly and cleanly.
std::vector<std::string> slowInputs()
{
	std::vector<std::string> inputs;
	const std::filesystem::path folder = std::filesystem::path(VANTOREL_SOURCE_DIR) / "tests/fuzz/seeds/vehicle";
	std::vector<std::filesystem::path> files;
	for (const auto &entry : std::filesystem::directory_iterator(folder))
		if (entry.is_regular_file() && entry.path().extension() == ".bin")
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	for (const auto &path : files)
	{
		std::ifstream file(path, std::ios::binary);
		inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}
	return inputs;
}

} // namespace

int main(int argc, char **argv)
{
	std::vector<std::string> seeds;
	// Each kind of vehicle, parked and on the map, with one or two orders of each type.
	for (int kind = 0; kind < 4; kind++)
	{
		for (int order = 0; order < 20; order += 3)
		{
			std::string s;
			s += static_cast<char>(kind & 1);
			s += std::string{'\0', '\1', '\0'};
			s += static_cast<char>(kind);
			s += std::string{'\x24', '\x64', '\x0a', '\x64'};
			s += std::string(3, '\0');
			s += std::string{'\x09', '\0', '\0', '\x02', '\x02'};
			s += std::string{'\x0a', '\x01', '\x01', '\0', '\0', '\0', '\x14', '\x0a', '\0', '\0', '\x50'};
			s += static_cast<char>(order % 2);
			s += std::string{'\1', '\1', '\x64', '\0', '\0'};
			s += std::string(4, '\0');
			s += std::string{'\0', '\0', '\0', '\0', '\0'};
			s += std::string{'\0', '\0', '\0', '\0', '\0', '\0', '\0', '\0', '\0'};
			s += std::string{'\0', '\0'};
			s += std::string(4, '\0');
			s += std::string{'\0', '\x03', '\0', '\x01', '\0', '\x06', '\0', '\x02', '\0', '\x06'};
			s += static_cast<char>(2);
			for (int m = 0; m < 2; m++)
			{
				s += static_cast<char>((order + m) % 20);
				s += std::string{'\x06', '\x02', '\x07', '\0', '\x10', '\x05', '\0', '\0', '\0', '\1', '\0', '\0', '\1'};
			}
			s += std::string(300, '\x08');
			seeds.push_back(s);
		}
	}
	// Types of a mod's sizes: 10^8 tiles wide, and near the int range's end.
	for (const std::string size : {std::string("\xff\x05\xf5\xe1\x00", 5), std::string("\xff\x7f\xff\xff\xf0", 5)})
	{
		for (const size_t first : {size_t{0}, seeds.size() - 1})
		{
			std::string wide = seeds[first];
			wide.insert(9, size);
			seeds.push_back(wide);
		}
	}
	for (auto &input : slowInputs())
		seeds.push_back(std::move(input));
	return writeSeedCorpus(argc, argv, seeds);
}
