/*
 * Builds a new campaign on a data folder and runs its clock, with a host that finds files and
 * merely counts events. parseCampaignOptions has to run before a Campaign is made, as it sets the
 * mods that loadMods reads. A caller checks started and based before handing the state to live.
 */
#include "campaign.h"
#include "game/state/gameclock.h"
#include "game/state/gameevent.h"
#include "support/config.h"
#include <algorithm>
#include <fstream>

namespace Vantorel::TestSupport
{

namespace fs = std::filesystem;

void PipelineHost::queueEvent(std::unique_ptr<GameEvent>) { ++events; }

UString PipelineHost::resolvePath(const UString &path) const
{
	const fs::path relative(path);
	if (relative.is_absolute())
		return path;
	// The mod's copy of a file wins over the data folder's; a path found in neither comes back
	// unchanged.
	for (const fs::path &root : {dataDir / "mods/base/data", dataDir})
	{
		std::error_code error;
		if (fs::exists(root / relative, error))
			return (root / relative).string();
	}
	return path;
}

void parseCampaignOptions(const fs::path &dataDir)
{
	parseTestOptions({"--Game.ModPath=" + (dataDir / "mods").string(), "--Game.Mods=base",
	                  "--Vantorel.NewFeature.SeedRng=0"});
}

Campaign::Campaign(const fs::path &dataDir, int difficulty) : host(dataDir), state(std::make_unique<GameState>())
{
	state->host = &host;
	state->difficulty = difficulty;
	state->loadMods();
	started = state->startGame();
	if (!started)
		return;
	state->initState();
	based = state->fillPlayerStartingProperty();
	state->setupNewGameOrganisations();
}

Campaign::~Campaign() { state->host = nullptr; }

void live(GameState &state, uint64_t ticks)
{
	const uint64_t end = state.gameTime.getTicks() + ticks;
	while (state.gameTime.getTicks() < end)
	{
		// With 700 ticks left and turbo not allowed, the steps are 625 and then 75.
		const uint64_t left = end - state.gameTime.getTicks();
		if (left >= GameClock::TICKS_PER_FIVE_MINUTES && state.canTurbo())
			state.updateTurbo();
		else
			state.update(static_cast<unsigned int>(std::min<uint64_t>(left, 625)));
	}
}

} // namespace Vantorel::TestSupport
