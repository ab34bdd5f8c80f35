// The city and base screens over a saved world made hostile: the frozen save (tests/data/
// frozen_world.zip, inflated once per process) read into a fresh state, then counts and sizes
// from the input written over it (facility sizes and places, building bounds, hundreds of
// agents, stocks, prices, the balance, the base index, inventories, a saved rank outside the
// ranks on the agent the sheets show), then one screen pushed on
// the real framework (the one screen harness, drawing under SDL's offscreen video driver) and
// driven by a few clicks and keys, a frame apart. Nothing may crash, hang or trip a sanitizer.
#include "framework/framework.h"
#include "framework/serialization/serialize_basic.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/economy.h"
#include "game/state/city/facility.h"
#include "game/state/city/organisation.h"
#include "game/state/city/vehicle.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/base/aliencontainmentscreen.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/buyandsellscreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/transferscreen.h"
#include "game/ui/base/vequipscreen.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/framework_gamehost.h"
#include "patched_save.h"
#include "support/config.h"
#include "support/fuzzing.h"
#include "support/screen_harness.h"
#include "support/world_generator.h"
#include <SDL_keycode.h>
#include <cstdlib>
#include <iterator>
#include <limits>

using namespace Vantorel;
using TestSupport::FuzzReader;
using TestSupport::ScreenHarness;

namespace
{

// A count or size as a hostile save gives it: small, at an edge of int, or any word.
int hostile(FuzzReader &in)
{
	switch (in.below(6))
	{
		case 0:
			return in.below(16) - 4;
		case 1:
			return std::numeric_limits<int>::max() - in.below(3);
		case 2:
			return std::numeric_limits<int>::min() + in.below(3);
		case 3:
			return 1 << in.below(31);
		default:
			return in.word();
	}
}

template <typename Map> typename Map::mapped_type pick(FuzzReader &in, const Map &map)
{
	if (map.empty())
		return {};
	auto it = map.begin();
	std::advance(it, in.below(static_cast<int>(std::min<size_t>(map.size(), 255))));
	return it->second;
}

// The last of the player's agents with a type: the one whose sheet the screens show.
sp<Agent> sheetAgent(const GameState &state)
{
	sp<Agent> shown;
	for (const auto &[id, agent] : state.agents)
		if (agent && agent->owner == state.getPlayer() && agent->type)
			shown = agent;
	return shown;
}

// Writes one hostile change over the world.
void spoil(FuzzReader &in, GameState &state, const sp<Base> &base)
{
	switch (in.below(10))
	{
		case 0:
			if (auto type = pick(in, state.facility_types))
				type->size = hostile(in);
			break;
		case 1:
			if (!base->facilities.empty())
				base->facilities[static_cast<size_t>(in.below(static_cast<int>(base->facilities.size())))]->pos = {
				    hostile(in), hostile(in)};
			break;
		case 2:
			if (auto building = base->building.getSp())
				building->bounds = {{hostile(in), hostile(in)}, {hostile(in), hostile(in)}};
			break;
		case 3:
		{
			// Many people at the base: copies of one of the player's agents.
			sp<Agent> model;
			for (const auto &[id, agent] : state.agents)
				if (agent && agent->owner == state.getPlayer() && agent->type)
					model = agent;
			if (!model || !base->building)
				break;
			for (int n = in.below(4) == 0 ? 300 : in.below(40); n > 0; n--)
				TestSupport::addAgentLike(state, *model, format("Fuzz {0}", n), base->building);
			break;
		}
		case 4:
			if (!state.economy.empty())
			{
				auto it = state.economy.begin();
				std::advance(it, in.below(static_cast<int>(std::min<size_t>(state.economy.size(), 255))));
				it->second.currentStock = hostile(in);
				it->second.currentPrice = hostile(in);
				it->second.weekAvailable = in.below(3);
			}
			break;
		case 5:
			if (auto player = state.getPlayer())
				player->balance = hostile(in);
			break;
		case 6:
			state.baseIndex = hostile(in);
			break;
		case 7:
			if (auto type = pick(in, state.agent_equipment); type && !type->id.empty())
				base->inventoryAgentEquipment[type->id] = static_cast<unsigned>(hostile(in));
			break;
		case 8:
			if (auto type = pick(in, state.agent_equipment))
				type->max_ammo = hostile(in);
			break;
		default:
			// The agent the equipment screen opens on, selected on the city's soldier tab too.
			if (auto agent = sheetAgent(state))
			{
				agent->rank = static_cast<Rank>(hostile(in));
				if (auto city = state.current_city.getSp())
				{
					city->cityViewSelectedSoldiers = {StateRef<Agent>(&state, agent)};
					city->cityViewPageIndex = 2;
				}
			}
			break;
	}
}

std::shared_ptr<Stage> screenFor(int which, const std::shared_ptr<GameState> &state, const sp<Base> &base)
{
	sp<Vehicle> vehicle;
	for (const auto &[id, candidate] : state->vehicles)
		if (candidate && candidate->owner == state->getPlayer())
			vehicle = candidate;
	switch (which)
	{
		case 0:
			return makeBaseScreen(state, base);
		case 1:
			return std::make_shared<BuyAndSellScreen>(state);
		case 2:
			return std::make_shared<TransferScreen>(state);
		case 3:
			return std::make_shared<RecruitScreen>(state);
		case 4:
			return std::make_shared<ResearchScreen>(state, nullptr);
		case 5:
			return std::make_shared<AlienContainmentScreen>(state);
		case 6:
			return makeVEquipScreen(state, vehicle);
		case 7:
		{
			for (const auto &[id, building] : state->buildings)
				if (building && building->base_layout && !building->base)
					return std::make_shared<BaseBuyScreen>(state, building);
			return makeBaseScreen(state, base);
		}
		case 8:
			return makeCityViewForLoadedGame(state);
		default:
			if (auto agent = sheetAgent(*state))
				return makeAEquipScreen(state, agent);
			return makeBaseScreen(state, base);
	}
}

// The frozen documents the screens read, made once a process: the alien city left out, and
// without the map the human city's roads, tiles and scenery too (the base screens read none of
// them; reading them would be most of an input's time).
const std::map<UString, UString> &worldDocuments(const std::map<UString, UString> &frozen, bool withMap)
{
	const auto make = [&frozen](bool map) {
		std::map<UString, UString> out;
		for (const auto &[path, text] : frozen)
			if (path.find("CITYMAP_ALIEN") == std::string::npos)
				out[path] = text;
		out["gamestate/cities.xml"] = "<cities><entry><key>CITYMAP_HUMAN</key><xi:include "
		                              "xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"CITYMAP_HUMAN.xml\"/>"
		                              "</entry></cities>";
		if (map)
			return out;
		auto &city = out["gamestate/cities/CITYMAP_HUMAN.xml"];
		for (const std::string element : {"tileToRoadSegmentMap", "roadSegments"})
		{
			const auto from = city.find("<" + element + ">");
			const auto to = city.find("</" + element + ">");
			if (from != std::string::npos && to != std::string::npos && to > from)
				city.erase(from, to + element.size() + 3 - from);
		}
		for (const std::string part : {"initial_tiles.xml", "scenery.xml"})
		{
			const std::string include = "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"" + part + "\"/>";
			if (const auto at = city.find(include); at != std::string::npos)
				city.erase(at, include.size());
			out.erase("gamestate/cities/CITYMAP_HUMAN/" + part);
		}
		return out;
	};
	static const std::map<UString, UString> bare = make(false), mapped = make(true);
	return withMap ? mapped : bare;
}

constexpr SDL_Keycode Keys[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE, SDLK_TAB, SDLK_KP_ENTER, SDLK_F10, SDLK_a};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static ScreenHarness *harness = [] {
		TestSupport::silenceOutput();
		// Drawn off screen: the target needs no X display.
		setenv("SDL_VIDEODRIVER", "offscreen", 1);
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
		// Kept for the whole process: the framework lives as long as the fuzzer runs. The log
		// file takes nothing: a broken world logs much, and writing it would be the run's cost.
		TestSupport::ScreenHarnessOptions options;
		options.options = {"--Logger.FileLevel=0", "--Logger.BacktraceLevel=0", "--Logger.dialogLevel=0"};
		return new ScreenHarness(options);
	}();
	const auto &frozen = TestSupport::frozenDocuments(VANTOREL_SOURCE_DIR "/tests/data/frozen_world.zip");
	if (frozen.empty())
		return 0;
	ScreenHarness::log().clear();
	FuzzReader in(data, size);
	const int which = in.below(10);
	const bool cityScreen = which == 8;
	auto state = std::make_shared<GameState>();
	{
		// The save's pictures and voxel maps are read through the framework's resources.
		const ScopedSerializationData resources(harness->framework().data.get());
		if (!TestSupport::readPatchedSave(*state, worldDocuments(frozen, cityScreen), nullptr, 0))
			return 0;
	}
	attachToFramework(*state);
	state->validate();
	state->initState();

	sp<Base> base = state->player_bases.empty() ? nullptr : state->player_bases.begin()->second;
	if (base)
	{
		state->current_base = StateRef<Base>(state.get(), base);
		for (int n = in.below(5); n > 0; n--)
			spoil(in, *state, base);
		harness->push(screenFor(which, state, base));
			harness->step(2);
			for (int n = in.below(8); n > 0 && harness->top(); n--)
		{
			if (in.below(2) == 0)
				harness->press(Keys[in.below(static_cast<int>(std::size(Keys)))]);
			else
				harness->click(in.below(640), in.below(480), in.below(3) == 0 ? 3 : 1);
			harness->step(1);
		}
	}
	harness->clearStages();
	state->host = nullptr;
	ScreenHarness::log().clear();
	return 0;
}
