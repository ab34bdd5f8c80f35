#pragma once

#include "framework/stage.h"
#include <functional>
#include <future>
#include <memory>

namespace Vantorel
{

class GameState;
class Image;

// Shows the logo and a spinning icon while a pool task runs, then replaces itself by the
// screen the factory makes. The factory runs on the main thread once the task is done; it
// alone reads what the task produced.
class LoadingScreen : public Stage
{
  public:
	// With a game, the game-state events that arrive meanwhile go to its message log. An
	// empty factory result takes the loading screen away, showing the stage below again.
	LoadingScreen(std::shared_ptr<GameState> game, std::shared_future<void> loadingTask,
	              std::function<std::shared_ptr<Stage>()> nextScreenFn,
	              std::shared_ptr<Image> backgroundImage = nullptr, int scaleDivisor = 3,
	              bool showRotatingImage = true);
	~LoadingScreen() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;

	float getLoadingImageAngle() const { return loadingImageAngle; }

  private:
	std::shared_ptr<GameState> game;
	std::shared_future<void> loadingTask;
	std::function<std::shared_ptr<Stage>()> nextScreenFn;
	std::shared_ptr<Image> backgroundImage;
	std::shared_ptr<Image> loadingImage;
	float loadingImageAngle = 0.0f;
	int scaleDivisor;
	bool showRotatingImage;
	// The factory has run: later updates queue nothing more.
	bool done = false;
};

} // namespace Vantorel
