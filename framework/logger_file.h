#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vantorel
{

// The size past which the log file is renamed to the older log and started anew: a long
// campaign keeps at most about twice this much.
inline constexpr uintmax_t LogFileSizeLimit = 20 * 1024 * 1024;
// How many different records get a backtrace; later new ones are written without.
inline constexpr size_t LogBacktraceMessageLimit = 4096;

// Opens the log file (truncating it) and chains the file logger in front of the current log
// function. Lines pass Logger.FileLevel, backtraces Logger.BacktraceLevel (once for each
// distinct prefix and message); both thresholds are read once, here. Past sizeLimit bytes the
// file is renamed to olderLogPath (replacing it) and a new one is begun. A second call reports
// an Error and keeps the first log file.
void enableFileLogger(const char *outputFile, uintmax_t sizeLimit = LogFileSizeLimit);

// The older log beside a log file: "dir/log.txt" -> "dir/log.old.txt"; a name without an
// extension gets ".old" appended.
std::string olderLogPath(const std::string &path);

} // namespace Vantorel
