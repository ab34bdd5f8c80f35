#include "framework/debugtrap.h"
#include <csignal>
#include <fstream>
#include <string>

namespace Vantorel
{

namespace
{
bool debuggerAttached()
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
	{
		if (line.rfind("TracerPid:", 0) == 0)
			return std::stoi(line.substr(10)) != 0;
	}
	return false;
}
} // namespace

void debugTrap()
{
	if (debuggerAttached())
		std::raise(SIGTRAP);
}

} // namespace Vantorel
