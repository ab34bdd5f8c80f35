// The research screen refreshes the current base's miniature on every frame. Ours compares the
// picture's key (base, highlight, marked facility and each facility's place, build time and
// lab) with the one shown and draws only on a change; the baseline draws the 32 x 32 picture
// every frame, as a screen without the key would (here without the CD's tiles, so the
// baseline's real cost, with the tile look-ups and the texture upload, is higher still).
#include "framework/logger.h"
#include "game/state/city/base.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include "game/ui/base/basestage.h"
#include "ratio_report.h"
#include <memory>

using namespace Vantorel;

namespace
{

struct World
{
	GameState state;
	std::shared_ptr<Base> base = std::make_shared<Base>();

	World()
	{
		auto type = std::make_shared<FacilityType>();
		type->size = 1;
		type->capacityType = FacilityType::Capacity::Physics;
		state.facility_types["FACILITYTYPE_LAB"] = type;
		base->corridors.assign(8, std::vector<bool>(8, true));
		for (int i = 0; i < 20; i++)
		{
			auto facility = std::make_shared<Facility>(StateRef<FacilityType>(&state, "FACILITYTYPE_LAB"));
			facility->pos = {i % 8, i / 8};
			base->facilities.push_back(facility);
		}
		state.player_bases["BASE_1"] = base;
	}
};

void steadyFrameWithKey(benchmark::State &bench)
{
	setLogFunction([](LogLevel, UString, const UString &) {});
	World world;
	auto shown = miniBaseKey(*world.base, MiniBaseHighlight::Labs, world.base->facilities.front());
	for (auto _ : bench)
	{
		auto key = miniBaseKey(*world.base, MiniBaseHighlight::Labs, world.base->facilities.front());
		if (!(key == shown))
			benchmark::DoNotOptimize(makeMiniBaseImage(*world.base, MiniBaseHighlight::Labs, world.base->facilities.front()));
		benchmark::DoNotOptimize(key);
	}
}

void steadyFrameRedrawn(benchmark::State &bench)
{
	setLogFunction([](LogLevel, UString, const UString &) {});
	World world;
	for (auto _ : bench)
		benchmark::DoNotOptimize(makeMiniBaseImage(*world.base, MiniBaseHighlight::Labs, world.base->facilities.front()));
}

} // namespace

BENCHMARK(steadyFrameWithKey);
BENCHMARK(steadyFrameRedrawn);

int main(int argc, char **argv)
{
	return Vantorel::Bench::runWithRatios(argc, argv, {{"steadyFrameWithKey", "steadyFrameRedrawn"}});
}
