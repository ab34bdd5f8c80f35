#pragma once

#include "framework/stage.h"

namespace Vantorel
{

// The first screen. For now it only mounts the mods on its first update, sets the window icon
// and hands over to an empty screen; the intro video, saved-game loading and the main menu
// replace this once the front end exists.
class BootUp : public Stage
{
  public:
	void begin() override;
	void pause() override;
	void resume() override;
	void finish() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override;

  private:
	bool started = false;
};

// A screen that draws nothing of its own (the framework still clears and draws the cursor).
// Stands in for the main menu until the front end exists.
class EmptyScreen : public Stage
{
  public:
	void begin() override;
	void pause() override;
	void resume() override;
	void finish() override;
	void eventOccurred(Event *e) override;
	void update() override;
	void render() override;
	bool isTransition() override;
};

} // namespace Vantorel
