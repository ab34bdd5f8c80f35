#include "framework/logger_sdldialog.h"
#include "framework/logger.h"
#include "framework/options.h"
#include <SDL.h>
#include <atomic>

namespace Vantorel
{

namespace
{

struct DialogLoggerState
{
	std::atomic<bool> enabled = false;
	std::atomic<SDL_Window *> window = nullptr;
	LogFunction previous;
	int dialogLevel = 1;
	DialogFunction show = [](const UString &title, const UString &text, SDL_Window *win)
	{ SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), win); };
};

DialogLoggerState &state()
{
	static DialogLoggerState *dialogLogger = new DialogLoggerState();
	return *dialogLogger;
}

// Runs with the log mutex held (other threads that log wait while the box is open).
void dialogLogFunction(LogLevel level, UString prefix, const UString &text)
{
	auto &logger = state();
	if (logger.previous)
		logger.previous(level, prefix, text);
	if (static_cast<int>(level) <= logger.dialogLevel)
		logger.show("Vantorel error", format("{0}: {1}", prefix, text), logger.window.load());
}

} // namespace

void enableSDLDialogLogger(SDL_Window *win)
{
	LogAssert(win != nullptr);
	auto &logger = state();
	if (logger.enabled.exchange(true))
	{
		LogError("SDL Dialog already enabled");
		return;
	}
	logger.window = win;
	try
	{
		logger.dialogLevel = Options::dialogLogLevelOption.get();
	}
	catch (const std::exception &)
	{
		logger.dialogLevel = 1;
	}
	logger.previous = getLogFunction();
	setLogFunction(dialogLogFunction);
}

void forgetSDLDialogWindow()
{
	state().window = nullptr;
}

void setDialogFunctionForTesting(DialogFunction function)
{
	state().show = std::move(function);
}

} // namespace Vantorel
