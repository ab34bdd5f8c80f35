// A loaded world patched at random: the frozen save (tests/data/frozen_world.zip, inflated once
// per process and read from memory for each input) read, then up
// to three documents of a gamestate patch read over it through the codecs' patch reader, then
// the reference check, the set-up after a load and 100 ticks of play. The input is a patch as
// patched_save.h reads it.
#include "game/state/gamestate.h"
#include "patched_save.h"
#include "support/config.h"
#include "support/fuzzing.h"

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), TestSupport::parseTestOptions(), true);
	(void)quiet;
	GameState state;
	TestSupport::playPatchedSave(state, TestSupport::frozenDocuments(VANTOREL_SOURCE_DIR "/tests/data/frozen_world.zip"),
	                             data, size, 100);
	return 0;
}
