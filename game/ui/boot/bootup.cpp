/*
 * Starts the game by chaining stages: the boot screen queues a video screen that is handed a
 * loading screen, which in turn is handed a background task and a function making the screen to
 * open afterwards. The loading task and that function share the game state and a success flag
 * through shared pointers, so neither depends on update still running.
 * releaseSharedScreenResources is the other end, dropping what the screens share.
 */
#include "game/ui/boot/bootup.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/sound.h"
#include "game/state/gamestate.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/components/transactioncontrol.h"
#include "game/ui/general/campaignscreen.h"
#include "game/ui/general/framework_gamehost.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/videoscreen.h"
#include <memory>

namespace Vantorel
{

namespace
{
constexpr const char *IntroVideo = "SMK:ordaxis3/smk/intro1.smk";
}

void BootUp::update()
{
	// The replacement is only queued, so this keeps a further update from starting the work twice.
	if (started)
		return;
	started = true;
	auto &fw = Framework::getInstance();
	const bool skipIntro = Options::skipIntroOption.get();
	fw.setupModDataPaths();
	if (fw.jukebox)
		fw.jukebox->loadPlaylists();
	fw.setWindowIcon();
	// The forms singleton is made here, on the main thread, before any screen can reach it.
	ui();

	std::shared_ptr<Stage> loading;
	const UString path = Options::loadGameOption.get();
	if (!path.empty())
	{
		auto state = std::make_shared<GameState>();
		attachToFramework(*state);
		auto loaded = std::make_shared<bool>(false);
		auto task = fw.threadPoolEnqueue([state, path, loaded]() {
			LogWarning("Loading save \"{0}\"", path);
			*loaded = state->loadGame(path);
			if (!*loaded)
				LogError("Failed to load supplied game \"{0}\"", path);
			else
				state->initState();
		});
		loading = std::make_shared<LoadingScreen>(nullptr, task, [state, task, loaded, path]() {
			return openLoadedGame(state, task, *loaded, path);
		});
	}
	else
	{
		// An empty task lets the path without a save use the same loading screen.
		auto task = fw.threadPoolEnqueue([]() {});
		loading = std::make_shared<LoadingScreen>(nullptr, task, []() { return std::make_shared<MainMenu>(); });
	}
	auto video = std::make_shared<VideoScreen>(skipIntro ? UString() : UString(IntroVideo), loading);
	fw.queueStageCommand(StageCmd(StageCmd::Command::Replace, video));
}

void releaseSharedScreenResources()
{
	ControlGenerator::unload();
	TransactionControl::unloadSharedResources();
	UI::destroyInstance();
}

} // namespace Vantorel
