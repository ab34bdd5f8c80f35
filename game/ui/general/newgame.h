#pragma once

#include "framework/rng.h"
#include "framework/stage.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/stateobject.h"
#include <memory>
#include <utility>
#include <vector>

namespace Vantorel
{

class Building;
class GameState;

// Where a new campaign's first base goes: a building chosen by the player or picked at random
// (then with the game's generator state as the pick left it), or none yet.
struct StartingBaseSite
{
	StateRef<Building> building;
	Xorshift128Plus rngAfterPick;
	bool hasRngState = false;
};

// Picks the starting building at random without disturbing the game's generator: the site
// holds the building and the generator state the pick left behind; the game's generator is
// as before. The site's building is empty (logged by the game) when there is none to pick.
StartingBaseSite pickRandomStartingSite(GameState &state);

// The loading screen of a new campaign: its task loads the rules and mods, starts the game
// and, unless the player is to choose the building or lay out the base, places the starting
// base. Then comes the location screen, the layout editor or the city screen; a task that
// fails or throws gives the "New Game" box instead.
std::shared_ptr<Stage> makeNewGameLoadingScreen(std::shared_ptr<GameState> state, bool chooseLocation,
                                                bool customLayout);

// The loading screen that places the starting base in the site's building (a random one when
// it names none) with the given facilities (the standard set when null), then opens the city
// screen. A failed placement leaves the generator as it was and gives the "New Game" box.
std::shared_ptr<Stage> finishNewGame(std::shared_ptr<GameState> state, StartingBaseSite site,
                                     const std::vector<std::pair<UString, Vec2<int>>> *layout);

} // namespace Vantorel
