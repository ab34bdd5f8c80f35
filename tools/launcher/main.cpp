// Vantorel_Launcher: edits the game's settings, finds the CD and starts the game.
#define SDL_MAIN_HANDLED
#include "tools/launcher/launcherwindow.h"
#include <QApplication>
#include <SDL.h>

int main(int argc, char **argv)
{
	SDL_SetMainReady();
	// The launcher runs no SDL event loop: leave SIGINT and SIGTERM to end it as usual.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	QApplication application(argc, argv);
	Vantorel::LauncherWindow window;
	window.show();
	return application.exec();
}
