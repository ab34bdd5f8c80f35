/*
 * Bridges the wait for a background task: begin() loads the pictures, update() polls the shared
 * future, and once it is ready the factory's stage takes this one's place. The
 * asynchronous-loading option decides where the waiting happens, either as one block in begin() or
 * spread over the updates. Until the done flag is set, an update turns the icon and polls;
 * afterwards it only turns the icon.
 */
#include "game/ui/general/loadingscreen.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/renderer.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/ui/general/frontend_geometry.h"
#include <chrono>

namespace Vantorel
{

LoadingScreen::LoadingScreen(std::shared_ptr<GameState> game, std::shared_future<void> loadingTask,
                             std::function<std::shared_ptr<Stage>()> nextScreenFn,
                             std::shared_ptr<Image> backgroundImage, int scaleDivisor, bool showRotatingImage)
    : game(std::move(game)), loadingTask(std::move(loadingTask)), nextScreenFn(std::move(nextScreenFn)),
      backgroundImage(std::move(backgroundImage)), scaleDivisor(scaleDivisor), showRotatingImage(showRotatingImage)
{
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::begin()
{
	auto &fw = Framework::getInstance();
	if (showRotatingImage)
		loadingImage = fw.data->loadImage("ui/loading.png");
	if (!backgroundImage)
		backgroundImage = fw.data->loadImage("ui/logo.png");
	// The window icon comes from the data directory's icon whatever image is shown.
	fw.setWindowIcon();
	loadingImageAngle = 0.0f;
	// With the option off the whole wait takes place here, so the first update() finds the future
	// ready. wait() on a future without shared state is undefined, hence the valid() check.
	if (!Options::aSyncLoadingOption.get() && loadingTask.valid())
		loadingTask.wait();
}

void LoadingScreen::update()
{
	// Comes before the done check, so the icon keeps turning in updates that arrive after the
	// stage command was queued.
	loadingImageAngle = nextLoadingAngle(loadingImageAngle);
	if (done)
		return;
	if (loadingTask.valid())
	{
		// A zero timeout asks for the state without blocking. The task must run by itself: a
		// deferred one would report deferred at each poll and never ready.
		const auto status = loadingTask.wait_for(std::chrono::seconds(0));
		if (Options::aSyncLoadingOption.get())
		{
			if (status != std::future_status::ready)
				return;
		}
		else
		{
			LogAssert(status == std::future_status::ready);
		}
	}
	// Set ahead of the factory call, so the factory cannot be run a second time.
	done = true;
	auto next = nextScreenFn();
	if (next)
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Replace, std::move(next)));
	else
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
}

void LoadingScreen::render()
{
	auto &fw = Framework::getInstance();
	if (!fw.renderer)
		return;
	const auto display = fw.windowSize();
	if (backgroundImage)
	{
		const auto logo = placeLoadingLogo(Vec2<int>(backgroundImage->size), display, scaleDivisor);
		if (logo.size.x > 0.0f && logo.size.y > 0.0f)
			fw.renderer->drawScaled(backgroundImage, logo.position, logo.size, Renderer::Scaler::Linear);
	}
	// The position follows the window size at each drawing: 640 by 480 gives (590, 430).
	if (loadingImage)
		fw.renderer->drawRotated(loadingImage, Vec2<float>{24.0f, 24.0f},
		                         Vec2<float>{static_cast<float>(display.x - 50), static_cast<float>(display.y - 50)},
		                         loadingImageAngle);
}

void LoadingScreen::eventOccurred(Event *e)
{
	if (!game || !e || e->type() != EventType::GameStateEvent)
		return;
	// The type tag alone does not prove the class, so the cast is checked and a mismatch is logged
	// instead of used.
	auto *gameEvent = dynamic_cast<GameEvent *>(e);
	if (!gameEvent)
	{
		LogError("Invalid game state event");
		return;
	}
	if (!gameEvent->message().empty())
		game->logEvent(gameEvent);
}

} // namespace Vantorel
