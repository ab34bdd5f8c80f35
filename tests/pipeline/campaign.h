#pragma once

// A new campaign on the pipeline's extracted data, set up as the game's new-game task does it,
// and game time run at the game's top speed; shared by the pipeline's campaign stage and the
// frozen save's writer.
#include "game/state/gamehost.h"
#include "game/state/gamestate.h"
#include "support/synthetic_cd_patch.h"
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// What the game's virtual file system gives the game state: the base mod's data folder over the
// data folder. Events and sounds go nowhere (no window, no sound device).
class PipelineHost : public GameHost
{
  public:
	explicit PipelineHost(std::filesystem::path dataDir) : dataDir(std::move(dataDir)) {}
	void queueEvent(std::unique_ptr<GameEvent> event) override;
	void playSample(const std::shared_ptr<Sample> &, Vec3<float>, float) override {}
	UString resolvePath(const UString &path) const override;
	UString language() const override { return "en"; }
	UString country() const override { return "GB"; }
	std::filesystem::path dataDir;
	size_t events = 0;
};

// Parses the options a player's new game runs with on the data folder: the base mod, the
// generator not seeded from the clock.
void parseCampaignOptions(const std::filesystem::path &dataDir);

// A new campaign at the difficulty (after parseCampaignOptions): loadMods, startGame,
// initState, then the starting property and the organisations' new-game step.
struct Campaign
{
	Campaign(const std::filesystem::path &dataDir, int difficulty);
	~Campaign();
	Campaign(const Campaign &) = delete;
	Campaign &operator=(const Campaign &) = delete;
	PipelineHost host;
	std::unique_ptr<GameState> state;
	bool started = false;
	bool based = false;
};

// Runs the ticks at the game's top speed: five-minute turbo steps while turbo is allowed and a
// whole step is left, else steps of the fastest normal speed (625 ticks).
void live(GameState &state, uint64_t ticks);

} // namespace Vantorel::TestSupport
