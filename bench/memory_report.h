#pragma once
// Memory figures the benchmarks print beside their timings.
#include <cstddef>
#include <fstream>
#include <unistd.h>

namespace Vantorel::Bench
{

// Resident memory of this process in bytes (0 when /proc cannot be read).
inline size_t residentBytes()
{
	std::ifstream statm("/proc/self/statm");
	size_t pages = 0, resident = 0;
	statm >> pages >> resident;
	return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace Vantorel::Bench
