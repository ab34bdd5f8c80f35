/*
 * Runs the slow parts of starting a campaign as pool tasks under a loading screen and picks the
 * following stage from their outcome. makeNewGameLoadingScreen prepares the game and either places
 * the base itself or stops short of it; finishNewGame does the placement for a site settled later.
 * Task and follow-up stage share the GameState, the site and a success flag through captured
 * shared pointers. The organisations are set up only once a base has been placed.
 */
#include "game/ui/general/newgame.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/city/building.h"
#include "game/state/gamestate.h"
#include "game/ui/general/campaignscreen.h"
#include "game/ui/general/framework_gamehost.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/startingbasescreen.h"
#include <exception>
#include <functional>
#include <optional>

namespace Vantorel
{

namespace
{

// The loading screen over a task answering true on success: `next` when it did, the "New
// Game" box when it answered false or threw.
std::shared_ptr<Stage> loadNewGame(std::function<bool()> task, std::function<std::shared_ptr<Stage>()> next)
{
	// Shared because both the pool task and the completion callback use it after this function has
	// returned.
	auto succeeded = std::make_shared<bool>(false);
	auto job = Framework::getInstance().threadPoolEnqueue([task = std::move(task), succeeded]() { *succeeded = task(); });
	return std::make_shared<LoadingScreen>(nullptr, job, [job, succeeded, next = std::move(next)]() -> std::shared_ptr<Stage> {
		try
		{
			// get() rethrows what the task threw, so it comes before the flag is read. next() is
			// inside the try too: a stage that throws while being built also ends in the box.
			job.get();
			if (*succeeded)
				return next();
		}
		catch (const std::exception &e)
		{
			LogError("Failed to prepare a new campaign: {0}", e.what());
		}
		return makeMessageBox(tr("New Game"), tr("Could not start the campaign. See the log for details."), MessageBox::Ok);
	});
}

} // namespace

StartingBaseSite pickRandomStartingSite(GameState &state)
{
	StartingBaseSite site;
	const auto saved = state.rng;
	site.building = state.pickStartingBaseBuilding();
	site.rngAfterPick = state.rng;
	site.hasRngState = true;
	state.rng = saved;
	return site;
}

std::shared_ptr<Stage> makeNewGameLoadingScreen(std::shared_ptr<GameState> state, bool chooseLocation,
                                                bool customLayout)
{
	attachToFramework(*state);
	auto site = std::make_shared<StartingBaseSite>();
	auto task = [state, site, chooseLocation, customLayout]() {
		state->loadMods();
		if (!state->startGame())
			return false;
		state->initState();
		// The base is still unplaced here; customLayout then only travels on to the location
		// screen.
		if (chooseLocation)
			return true;
		if (!customLayout)
		{
			if (!state->fillPlayerStartingProperty())
				return false;
			state->setupNewGameOrganisations();
			return true;
		}
		*site = pickRandomStartingSite(*state);
		// An empty building counts as failure, so the editor below is never opened without a site.
		return static_cast<bool>(site->building);
	};
	auto next = [state, site, chooseLocation, customLayout]() -> std::shared_ptr<Stage> {
		if (chooseLocation)
			return std::make_shared<StartingBaseLocationScreen>(state, customLayout);
		if (customLayout)
			return std::make_shared<StartingBaseEditor>(state, *site, false);
		return makeCampaignScreen(state);
	};
	return loadNewGame(task, next);
}

std::shared_ptr<Stage> finishNewGame(std::shared_ptr<GameState> state, StartingBaseSite site,
                                     const std::vector<std::pair<UString, Vec2<int>>> *layout)
{
	// Copied now, since the caller's layout need not live until the pool runs the task.
	std::optional<std::vector<std::pair<UString, Vec2<int>>>> facilities;
	if (layout)
		facilities = *layout;
	auto task = [state, site, facilities]() {
		// The placement continues from the generator state the random pick left, as if the pick
		// had just been drawn from this game; a failure puts the old state back.
		const auto saved = state->rng;
		if (site.hasRngState)
			state->rng = site.rngAfterPick;
		const bool placed = !site.building.id.empty() ? state->fillPlayerStartingProperty(site.building.id, facilities)
		                                              : state->fillPlayerStartingProperty();
		if (!placed)
		{
			state->rng = saved;
			return false;
		}
		state->setupNewGameOrganisations();
		return true;
	};
	return loadNewGame(task, [state]() { return makeCampaignScreen(state); });
}

} // namespace Vantorel
