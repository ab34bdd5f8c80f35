#pragma once
// Where the benchmarks that run on the extracted synthetic CD find it.
#include <cstdlib>
#include <filesystem>

namespace Vantorel::Bench
{

// The directory the environment variable names, else the ci build's one below the source tree.
inline std::filesystem::path fromEnvironment(const char *variable, const char *ciPath)
{
	if (const char *dir = std::getenv(variable))
		return dir;
#ifdef VANTOREL_SOURCE_DIR
	return std::filesystem::path(VANTOREL_SOURCE_DIR) / ciPath;
#else
	return ciPath;
#endif
}

} // namespace Vantorel::Bench
