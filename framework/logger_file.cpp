#include "framework/logger_file.h"
#include "framework/backtrace.h"
#include "framework/logger.h"
#include "framework/options.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <unordered_set>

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
	std::string path;
	uintmax_t sizeLimit = LogFileSizeLimit;
	uintmax_t written = 0;
	// The records whose backtrace is in the file already (hashes of prefix and message).
	std::unordered_set<size_t> traced;
};

// Past the size limit the file becomes the older log (replacing the one before) and a new,
// empty one takes its place; a file that cannot be renamed is started again.
void rotateIfFull(FileLoggerState &logger)
{
	if (logger.written < logger.sizeLimit || !logger.stream->is_open())
		return;
	logger.stream->close();
	std::error_code error;
	std::filesystem::rename(logger.path, olderLogPath(logger.path), error);
	logger.stream->clear();
	logger.stream->open(logger.path, std::ios::out | std::ios::trunc | std::ios::binary);
	logger.written = 0;
}

// The first record of its prefix and message gets the backtrace; the same one again does not.
bool firstTrace(FileLoggerState &logger, const UString &prefix, const UString &text)
{
	if (logger.traced.size() >= LogBacktraceMessageLimit)
		return false;
	return logger.traced.insert(std::hash<std::string>{}(prefix + '\n' + text)).second;
}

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
		logger.written += line.size();
	}
	if (value <= logger.backtraceLevel && firstTrace(logger, prefix, text))
	{
		std::ostringstream trace;
		trace << *getBacktrace() << "\n";
		const std::string written = trace.str();
		out << written;
		out.flush();
		logger.written += written.size();
	}
	rotateIfFull(logger);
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

std::string olderLogPath(const std::string &path)
{
	const std::filesystem::path file(path);
	return (file.parent_path() / (file.stem().string() + ".old" + file.extension().string())).string();
}

void enableFileLogger(const char *outputFile, uintmax_t sizeLimit)
{
	LogAssert(outputFile != nullptr);
	auto &logger = state();
	if (logger.enabled)
	{
		// Opening the one stream again would stop the log that is already being written.
		LogError("File logger failed to open file \"{0}\"", outputFile);
		return;
	}
	logger.path = outputFile;
	logger.sizeLimit = sizeLimit;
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
