#pragma once

#include "framework/stage.h"

namespace Vantorel
{

// The first screen. On its first update it mounts the mods, loads the playlists, starts the
// background work (the saved game named by Game.Load, if any) and replaces itself by the intro
// video, behind which a loading screen waits for that work and then opens the main menu (or
// the saved game's screen).
class BootUp : public Stage
{
  public:
	void update() override;

  private:
	bool started = false;
};

// What the screens keep between them (the cached forms and fonts, the shared pictures of the
// unit icons and the trading rows) holds images and palettes of the framework's renderer: let
// go of it all before the framework goes, so no picture outlives its renderer.
void releaseSharedScreenResources();

} // namespace Vantorel
