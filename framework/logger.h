#pragma once

#include "framework/format.h"
#include "framework/ustring.h"
#include <functional>

namespace Vantorel
{

enum class LogLevel : int
{
	Nothing = 0,
	Error = 1,
	Warning = 2,
	Info = 3,
	Debug = 4,
};

using LogFunction = std::function<void(LogLevel level, UString prefix, const UString &text)>;

// The one log call: every record goes through the current log function under the log mutex.
void logMessage(LogLevel level, UString prefix, const UString &text);
LogFunction getLogFunction();
void setLogFunction(LogFunction function);

// The letter a level is written with: E, W, I, D, or U for anything else.
const char *logLevelLetter(LogLevel level);

// Reports a failed assertion and ends the process with exit code 1.
[[noreturn]] void logAssert(UString prefix, UString expression, int line, UString file);

} // namespace Vantorel

#define VANTOREL_LOG(level, ...)                                                             \
	::Vantorel::logMessage(level, __PRETTY_FUNCTION__, ::Vantorel::format(__VA_ARGS__))

#define LogError(...) VANTOREL_LOG(::Vantorel::LogLevel::Error, __VA_ARGS__)
#define LogWarning(...) VANTOREL_LOG(::Vantorel::LogLevel::Warning, __VA_ARGS__)
#define LogInfo(...) VANTOREL_LOG(::Vantorel::LogLevel::Info, __VA_ARGS__)
#define LogDebug(...) VANTOREL_LOG(::Vantorel::LogLevel::Debug, __VA_ARGS__)

#define LogAssert(expr)                                                                      \
	do                                                                                       \
	{                                                                                        \
		if (!(expr))                                                                         \
			::Vantorel::logAssert(__PRETTY_FUNCTION__, #expr, __LINE__, __FILE__);           \
	} while (0)
