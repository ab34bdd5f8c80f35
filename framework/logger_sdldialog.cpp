#include "framework/logger_sdldialog.h"
#include "framework/error_burst.h"
#include "framework/logger.h"
#include "framework/options.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#ifdef VANTOREL_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace Vantorel
{

namespace
{

void showErrorBox(const UString &title, const UString &text, SDL_Window *win);

struct DialogLoggerState
{
	std::atomic<bool> enabled = false;
	std::atomic<SDL_Window *> window = nullptr;
	LogFunction previous;
	int dialogLevel = 1;
	DialogFunction show = showErrorBox;
	// The width the text is wrapped for when a test shows the boxes (0: the window's own).
	int testWindowWidth = 0;
	// Guards the burst only: records join it under the log mutex, the box shows without it.
	std::mutex burstMutex;
	ErrorBurst burst;
};

DialogLoggerState &state()
{
	static DialogLoggerState *dialogLogger = new DialogLoggerState();
	return *dialogLogger;
}

// Runs with the log mutex held: it only notes the record, the box comes at the frame's end.
void dialogLogFunction(LogLevel level, UString prefix, const UString &text)
{
	auto &logger = state();
	if (logger.previous)
		logger.previous(level, prefix, text);
	if (static_cast<int>(level) <= logger.dialogLevel)
	{
		std::lock_guard<std::mutex> lock(logger.burstMutex);
		logger.burst.add(format("{0}: {1}", prefix, text));
	}
}

// Set by a termination request while a box is up; the program then ends as if the window
// had been closed once the box is gone.
volatile std::sig_atomic_t terminationRequested = 0;

extern "C" void noteTermination(int) { terminationRequested = 1; }

// The processes started by thread `tid` of this process (empty where the system does not
// say).
std::set<pid_t> childrenOf(pid_t tid)
{
	std::set<pid_t> children;
	std::ifstream list("/proc/self/task/" + std::to_string(tid) + "/children");
	for (pid_t child = 0; list >> child;)
		children.insert(child);
	return children;
}

// While a box is up: a termination request ends it, and the box has the keyboard focus so
// that Return and Escape reach it. SDL shows the box on X11 from a child process of its own,
// which neither takes the focus nor ends on a signal (and, forked from a busy process, may
// even never get as far as its window): a watcher thread focuses the box through a display
// connection of its own, and on a termination request ends the processes the box started.
class BoxWatch
{
  public:
	explicit BoxWatch(SDL_Window *parent) : showingThread(static_cast<pid_t>(syscall(SYS_gettid)))
	{
		terminationRequested = 0;
		struct sigaction action = {};
		action.sa_handler = noteTermination;
		sigemptyset(&action.sa_mask);
		sigaction(SIGTERM, &action, &previousTerm);
		sigaction(SIGINT, &action, &previousInt);
		before = childrenOf(showingThread);
		unsigned long parentWindow = 0;
#ifdef VANTOREL_HAVE_X11
		SDL_SysWMinfo info;
		SDL_VERSION(&info.version);
		if (parent && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetWindowWMInfo(parent, &info) &&
		    info.subsystem == SDL_SYSWM_X11)
			parentWindow = info.info.x11.window;
#else
		(void)parent;
#endif
		watcher = std::thread([this, parentWindow] { watch(parentWindow); });
	}

	~BoxWatch()
	{
		stop = true;
		watcher.join();
		sigaction(SIGTERM, &previousTerm, nullptr);
		sigaction(SIGINT, &previousInt, nullptr);
		if (terminationRequested)
		{
			SDL_Event quit = {};
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
		}
	}

	BoxWatch(const BoxWatch &) = delete;
	BoxWatch &operator=(const BoxWatch &) = delete;

  private:
	const pid_t showingThread;
	std::set<pid_t> before;
	struct sigaction previousTerm = {};
	struct sigaction previousInt = {};
	std::atomic<bool> stop = false;
	std::thread watcher;

	// Whether the showing thread has started the box's process.
	bool boxProcessStarted() const
	{
		for (const pid_t child : childrenOf(showingThread))
			if (!before.contains(child))
				return true;
		return false;
	}

	void endBox()
	{
		for (const pid_t child : childrenOf(showingThread))
			if (!before.contains(child))
				kill(child, SIGKILL);
	}

#ifdef VANTOREL_HAVE_X11
	// The viewable window that names `parent` as the window it belongs to, or 0: a child of
	// the root, or of a window manager's frame around it.
	static Window findBox(Display *display, Window under, Window parent, int depth)
	{
		Window root = 0, unused = 0, found = 0;
		Window *children = nullptr;
		unsigned int count = 0;
		if (!XQueryTree(display, under, &root, &unused, &children, &count))
			return 0;
		for (unsigned int i = 0; i < count && !found; i++)
		{
			Window owner = 0;
			XWindowAttributes attributes;
			if (XGetTransientForHint(display, children[i], &owner) && owner == parent &&
			    XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
				found = children[i];
			else if (depth > 1)
				found = findBox(display, children[i], parent, depth - 1);
		}
		if (children)
			XFree(children);
		return found;
	}
#endif

	void watch([[maybe_unused]] unsigned long parentWindow)
	{
		// The box's process is forked from this one: were this thread inside Xlib (which holds
		// its locks while it connects or talks to the server) at that moment, the child would
		// wait on those locks for ever and the game with it. No display is opened before the
		// box's process exists (or, for a box shown in this process, for a second).
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
		while (!stop && !terminationRequested && !boxProcessStarted() && std::chrono::steady_clock::now() < deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
#ifdef VANTOREL_HAVE_X11
		Display *display = parentWindow && !stop ? XOpenDisplay(nullptr) : nullptr;
		Window focused = 0;
#endif
		while (!stop)
		{
			if (terminationRequested)
			{
				endBox();
				break;
			}
#ifdef VANTOREL_HAVE_X11
			if (display)
			{
				const Window box = findBox(display, DefaultRootWindow(display), parentWindow, 2);
				if (box && box != focused)
				{
					XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
					focused = box;
				}
				XSync(display, False);
			}
#endif
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
#ifdef VANTOREL_HAVE_X11
		if (display)
			XCloseDisplay(display);
#endif
	}
};

void showErrorBox(const UString &title, const UString &text, SDL_Window *win)
{
	const SDL_MessageBoxButtonData ok = {
	    SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
	SDL_MessageBoxData box = {};
	box.flags = SDL_MESSAGEBOX_ERROR;
	box.window = win;
	box.title = title.c_str();
	box.message = text.c_str();
	box.numbuttons = 1;
	box.buttons = &ok;
	int pressed = 0;
	// The box cannot be shown (no message system): the records are in the log file.
	SDL_ShowMessageBox(&box, &pressed);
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

void showPendingErrorBox(std::chrono::steady_clock::time_point now)
{
	auto &logger = state();
	std::optional<UString> text;
	{
		std::lock_guard<std::mutex> lock(logger.burstMutex);
		text = logger.burst.take(now);
	}
	if (!text)
		return;
	SDL_Window *win = logger.window.load();
	int width = logger.testWindowWidth;
	if (width == 0 && win)
		SDL_GetWindowSize(win, &width, nullptr);
	const auto shown = std::chrono::steady_clock::now();
	{
		BoxWatch watch(win);
		logger.show("Vantorel error", wrapToColumns(*text, errorBoxColumns(width)), win);
	}
	std::lock_guard<std::mutex> lock(logger.burstMutex);
	logger.burst.closed(now + (std::chrono::steady_clock::now() - shown));
}

void forgetSDLDialogWindow()
{
	state().window = nullptr;
}

void setDialogFunctionForTesting(DialogFunction function, int windowWidth)
{
	state().show = std::move(function);
	state().testWindowWidth = windowWidth;
}

} // namespace Vantorel
