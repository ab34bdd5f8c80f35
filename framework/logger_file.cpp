#include "framework/logger_file.h"
#include "framework/backtrace.h"
#include "framework/logger.h"
#include "framework/options.h"
#include <fstream>
#include <sstream>

namespace Vantorel
{

namespace
{

struct FileLoggerState
{
	// Never destroyed, so records logged while the process exits still find the stream.
	std::ofstream *stream = new std::ofstream();
	bool enabled = false;
	LogFunction previous;
	int fileLevel = 3;
	int backtraceLevel = 1;
};

FileLoggerState &state()
{
	static FileLoggerState *fileLogger = new FileLoggerState();
	return *fileLogger;
}

// Runs with the log mutex held: it must not log.
void fileLogFunction(LogLevel level, UString prefix, const UString &text)
{
	auto &logger = state();
	if (logger.previous)
		logger.previous(level, prefix, text);
	auto &out = *logger.stream;
	const int value = static_cast<int>(level);
	if (value <= logger.fileLevel)
	{
		// One write per record, so lines from different threads never interleave.
		const UString line = format("{0} {1}: {2}\n", logLevelLetter(level), prefix, text);
		out.write(line.data(), static_cast<std::streamsize>(line.size()));
		out.flush();
	}
	if (value <= logger.backtraceLevel)
	{
		std::ostringstream trace;
		trace << *getBacktrace() << "\n";
		out << trace.str();
		out.flush();
	}
}

int readLevel(const ConfigOptionInt &option, int fallback)
{
	try
	{
		return option.get();
	}
	catch (const std::exception &)
	{
		return fallback;
	}
}

} // namespace

void enableFileLogger(const char *outputFile)
{
	LogAssert(outputFile != nullptr);
	auto &logger = state();
	if (logger.enabled)
	{
		// Opening the one stream again would stop the log that is already being written.
		LogError("File logger failed to open file \"{0}\"", outputFile);
		return;
	}
	logger.stream->open(outputFile, std::ios::out | std::ios::trunc | std::ios::binary);
	if (!logger.stream->good())
		LogError("File logger failed to open file \"{0}\"", outputFile);
	logger.fileLevel = readLevel(Options::fileLogLevelOption, 3);
	logger.backtraceLevel = readLevel(Options::backtraceLogLevelOption, 1);
	logger.previous = getLogFunction();
	logger.enabled = true;
	setLogFunction(fileLogFunction);
}

} // namespace Vantorel
