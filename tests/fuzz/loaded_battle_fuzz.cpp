// A loaded battle patched at random: the frozen battle (tests/data/frozen_battle.zip, beside the
// frozen world; inflated once per process and read from memory for each input) read, then up to
// three documents of a gamestate patch read over it through the codecs' patch reader, then the
// reference check, the set-up after a load (the battle's own included) and 300 ticks of play.
// The input is a patch as patched_save.h reads it. No input may crash the game or make the
// battle grow without bound; a reference that does not resolve is reported, never followed.
#include "game/state/battle/battle.h"
#include "game/state/gamestate.h"
#include "patched_save.h"
#include "support/config.h"
#include "support/fuzzing.h"

using namespace Vantorel;

namespace
{

// Most of each kind of battle object after the ticks: far above what 300 ticks of the frozen
// battle make, far below what a runaway loop would.
constexpr size_t mostUnits = 512;
constexpr size_t mostItems = 4096;
constexpr size_t mostProjectiles = 4096;
constexpr size_t mostMissionsPerUnit = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), TestSupport::parseTestOptions(), true);
	(void)quiet;
	const auto &frozen = TestSupport::frozenDocuments(VANTOREL_SOURCE_DIR "/tests/data/frozen_battle.zip");
	if (frozen.empty())
		return 0;
	GameState state;
	if (!TestSupport::readPatchedSave(state, frozen, data, size))
		return 0;
	state.validate();
	state.initState();
	for (int tick = 0; tick < 300; tick++)
		state.update(1);
	if (const auto &battle = state.current_battle)
	{
		TestSupport::fuzzCheck(battle->units.size() <= mostUnits, "battle units grew without bound");
		TestSupport::fuzzCheck(battle->items.size() <= mostItems, "battle items grew without bound");
		TestSupport::fuzzCheck(battle->projectiles.size() <= mostProjectiles, "projectiles grew without bound");
		for (const auto &[id, unit] : battle->units)
			TestSupport::fuzzCheck(!unit || unit->missions.size() <= mostMissionsPerUnit,
			                       "a unit's missions grew without bound");
	}
	return 0;
}
