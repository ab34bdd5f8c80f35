#include "support/fuzzing.h"
#include <string>
#include <vector>

using namespace Vantorel::TestSupport;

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
	return writeSeedCorpus(argc, argv, seeds);
}
