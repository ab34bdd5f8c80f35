#pragma once

namespace Vantorel
{

// Opens the log file (truncating it) and chains the file logger in front of the current log
// function. Lines pass Logger.FileLevel, backtraces Logger.BacktraceLevel; both thresholds
// are read once, here. A second call reports an Error and keeps the first log file.
void enableFileLogger(const char *outputFile);

} // namespace Vantorel
