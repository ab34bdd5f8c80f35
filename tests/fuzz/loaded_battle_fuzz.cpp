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
#include <map>
#include <string>

using namespace Vantorel;

namespace
{

// Most of each kind of battle object after the ticks: far above what 300 ticks of the frozen
// battle make, far below what a runaway loop would.
constexpr size_t mostUnits = 512;
constexpr size_t mostItems = 4096;
constexpr size_t mostProjectiles = 4096;
constexpr size_t mostMissionsPerUnit = 256;

// The frozen battle's documents with the cities' maps left empty (their scenery, the tiles it was
// laid on and the road network: most of the save's text), made once a process. A battle does not
// tick its city's map, and reading the maps again for every input took most of its time.
const std::map<UString, UString> &battleDocuments()
{
	static const std::map<UString, UString> documents = [] {
		auto out = TestSupport::frozenDocuments(VANTOREL_SOURCE_DIR "/tests/data/frozen_battle.zip");
		const auto endsWith = [](const std::string &s, const std::string &end) {
			return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
		};
		// The element's whole text (its first occurrence), replaced by an empty one.
		const auto empty = [](std::string &text, const std::string &element) {
			const auto from = text.find("<" + element + ">");
			const auto to = text.find("</" + element + ">", from);
			if (from != std::string::npos && to != std::string::npos)
				text.replace(from, to + element.size() + 3 - from, "<" + element + "/>");
		};
		for (auto &[path, text] : out)
		{
			const std::string name = path;
			if (name.rfind("gamestate/cities/", 0) != 0)
				continue;
			std::string body = text;
			if (endsWith(name, "/scenery.xml"))
				body = "<scenery/>";
			else if (endsWith(name, "/initial_tiles.xml"))
				body = "<initial_tiles/>";
			else if (name.find('/', 17) == std::string::npos)
			{
				empty(body, "tileToRoadSegmentMap");
				empty(body, "roadSegments");
			}
			text = body;
		}
		return out;
	}();
	return documents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), TestSupport::parseTestOptions(), true);
	(void)quiet;
	GameState state;
	if (!TestSupport::playPatchedSave(state, battleDocuments(), data, size, 300))
		return 0;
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
