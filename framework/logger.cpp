#include "framework/logger.h"
#include "framework/debugtrap.h"
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Vantorel
{

namespace
{

void defaultLogFunction(LogLevel level, UString prefix, const UString &text)
{
	// Info, Debug and anything past them stay off the terminal; every more severe level,
	// unknown ones included, is written (with the letter U).
	if (static_cast<int>(level) >= static_cast<int>(LogLevel::Info))
		return;
	std::fprintf(stderr, "%s %s %s\n", logLevelLetter(level), prefix.c_str(), text.c_str());
	std::fflush(stderr);
}

// Function-local statics: logging works from the first static initialiser on.
std::mutex &logMutex()
{
	static std::mutex mutex;
	return mutex;
}

LogFunction &currentLogFunction()
{
	static LogFunction function = defaultLogFunction;
	return function;
}

} // namespace

const char *logLevelLetter(LogLevel level)
{
	switch (level)
	{
		case LogLevel::Error:
			return "E";
		case LogLevel::Warning:
			return "W";
		case LogLevel::Info:
			return "I";
		case LogLevel::Debug:
			return "D";
		default:
			return "U";
	}
}

void logMessage(LogLevel level, UString prefix, const UString &text)
{
	std::lock_guard<std::mutex> lock(logMutex());
	currentLogFunction()(level, std::move(prefix), text);
}

LogFunction getLogFunction()
{
	std::lock_guard<std::mutex> lock(logMutex());
	return currentLogFunction();
}

void setLogFunction(LogFunction function)
{
	std::lock_guard<std::mutex> lock(logMutex());
	currentLogFunction() = std::move(function);
}

void logAssert(UString prefix, UString expression, int line, UString file)
{
	logMessage(LogLevel::Error, std::move(prefix),
	           format("{0}:{1} Assertion failed {2}", file, line, expression));
	debugTrap();
	std::_Exit(1);
}

} // namespace Vantorel
