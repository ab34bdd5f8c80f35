/*
 * Raises SIGTRAP only while a tracer is attached, since the signal's default action would end an
 * untraced process.
 */
#include "framework/debugtrap.h"
#include <csignal>
#include <cstdlib>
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
		// The ID follows the ten characters of "TracerPid:"; 0 means no tracer.
		if (line.rfind("TracerPid:", 0) == 0)
			return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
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
