// The two per-use costs of the city's dialogs. The infiltration graph: a 1,000 x 500 picture
// with ten organisations' lines of 42 values, against writing every pixel of the same picture
// once (aim: under 2 ms a graph). The base site outlines: the outline geometry of 1,000
// buildings with base layouts, as each frame of the site selection works it out before drawing,
// against walking the same buildings only (aim: under 1 ms a frame). Needs no display.
#include "framework/image.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/tileview/tileview.h"
#include "ratio_report.h"
#include <memory>
#include <vector>

using namespace Vantorel;

namespace
{

constexpr unsigned GraphWidth = 1000, GraphHeight = 500;
constexpr int Organisations = 10, Buildings = 1000;

// Values from 0 to 119 (those above 100 are drawn at the top); with `negative` some below 0, each
// point of which is warned of as it is drawn on the bottom edge.
std::vector<std::shared_ptr<Organisation>> makeOrganisations(bool negative)
{
	std::vector<std::shared_ptr<Organisation>> orgs;
	for (int i = 0; i < Organisations; i++)
	{
		auto org = std::make_shared<Organisation>();
		org->infiltrationValue = 10 * i;
		for (int day = 0; day < 41; day++)
			org->infiltrationHistory.push_back((i * 7 + day * 13) % 120 - (negative ? 10 : 0));
		orgs.push_back(org);
	}
	return orgs;
}

void drawGraph(benchmark::State &s, bool negative)
{
	const auto orgs = makeOrganisations(negative);
	for (auto _ : s)
	{
		auto image = std::make_shared<RGBImage>(Vec2<unsigned>{GraphWidth, GraphHeight});
		for (int i = 0; i < Organisations; i++)
			drawOrgLine(*image, *orgs[static_cast<size_t>(i)], infiltrationSlotColour(i), 42);
		benchmark::DoNotOptimize(image);
	}
}
void BM_InfiltrationGraph(benchmark::State &s) { drawGraph(s, false); }
BENCHMARK(BM_InfiltrationGraph)->Unit(benchmark::kMillisecond);
void BM_InfiltrationGraphWithNegativeValues(benchmark::State &s) { drawGraph(s, true); }
BENCHMARK(BM_InfiltrationGraphWithNegativeValues)->Unit(benchmark::kMillisecond);

void BM_FillGraphPicture(benchmark::State &s)
{
	for (auto _ : s)
	{
		auto image = std::make_shared<RGBImage>(Vec2<unsigned>{GraphWidth, GraphHeight});
		{
			RGBImageLock lock(image);
			for (unsigned y = 0; y < GraphHeight; y++)
				for (unsigned x = 0; x < GraphWidth; x++)
					lock.set({x, y}, Colour(1, 2, 3, 255));
		}
		benchmark::DoNotOptimize(image);
	}
}
BENCHMARK(BM_FillGraphPicture)->Unit(benchmark::kMillisecond);

struct Sites
{
	std::shared_ptr<GameState> state = std::make_shared<GameState>();
	std::vector<std::shared_ptr<Building>> buildings;
	Sites()
	{
		state->organisations["ORG_PLAYER"] = std::make_shared<Organisation>();
		state->organisations["ORG_GOVERNMENT"] = std::make_shared<Organisation>();
		state->getPlayerRef() = StateRef<Organisation>(state.get(), "ORG_PLAYER");
		state->base_layouts["BASELAYOUT_1"] = std::make_shared<BaseLayout>();
		for (int i = 0; i < Buildings; i++)
		{
			auto b = std::make_shared<Building>();
			b->owner = StateRef<Organisation>(state.get(), i % 10 ? "ORG_GOVERNMENT" : "ORG_PLAYER");
			b->base_layout = StateRef<BaseLayout>(state.get(), "BASELAYOUT_1");
			b->bounds = {(i % 40) * 4, (i / 40) * 4, (i % 40) * 4 + 3, (i / 40) * 4 + 3};
			buildings.push_back(b);
		}
	}
};

void BM_BaseSiteOutlines(benchmark::State &s)
{
	Sites sites;
	int frame = 0;
	for (auto _ : s)
	{
		float sum = 0.0f;
		for (const auto &b : sites.buildings)
		{
			if (!isBaseSiteOutlined(*sites.state, *b))
				continue;
			const auto a = tileToScreenFloat({float(b->bounds.p0.x), float(b->bounds.p0.y), 0.0f},
			                                 TileViewMode::Strategy, {64, 32, 16}, {8, 8});
			const auto c = tileToScreenFloat({float(b->bounds.p1.x), float(b->bounds.p1.y), 0.0f},
			                                 TileViewMode::Strategy, {64, 32, 16}, {8, 8});
			sum += baseSiteOutline(a, c, frame).second.x;
		}
		frame = (frame + 1) % 50;
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(BM_BaseSiteOutlines)->Unit(benchmark::kMicrosecond);

void BM_WalkBuildings(benchmark::State &s)
{
	Sites sites;
	for (auto _ : s)
	{
		int outlined = 0;
		for (const auto &b : sites.buildings)
			outlined += b->base_layout && b->owner != sites.state->getPlayer();
		benchmark::DoNotOptimize(outlined);
	}
}
BENCHMARK(BM_WalkBuildings)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
	return Bench::runWithRatios(argc, argv,
	                            {{"BM_InfiltrationGraph", "BM_FillGraphPicture"},
	                             {"BM_InfiltrationGraphWithNegativeValues", "BM_FillGraphPicture"},
	                             {"BM_BaseSiteOutlines", "BM_WalkBuildings"}});
}
