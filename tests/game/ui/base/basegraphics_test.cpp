// The base grid drawing: the corridor piece of each of the 16 neighbour patterns, the cells
// off the grid, and the pixels of a thumbnail built from the synthetic CD's tiles.
#include "framework/image.h"
#include "game/state/city/building.h"
#include "game/state/city/facility.h"
#include "game/state/gamestate.h"
#include "support/logcapture.h"
#include "game/ui/base/basegraphics.h"
#include "support/screen_harness.h"
#include "support/synthetic_cd.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <sstream>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

CorridorGrid emptyGrid() { return CorridorGrid(8, std::vector<bool>(8, false)); }

TEST(BaseLayoutDrawing, EachOfTheSixteenNeighbourPatternsHasItsCorridorPiece)
{
	// up, down, left, right -> sprite.
	struct Row
	{
		bool up, down, left, right;
		int sprite;
	};
	const Row table[] = {
	    {false, false, false, false, 18}, {true, false, false, false, 4},  {false, false, false, true, 5},
	    {true, false, false, true, 6},    {false, true, false, false, 7},  {true, true, false, false, 8},
	    {false, true, false, true, 9},    {true, true, false, true, 10},   {false, false, true, false, 11},
	    {true, false, true, false, 12},   {false, false, true, true, 13},  {true, false, true, true, 14},
	    {false, true, true, false, 15},   {true, true, true, false, 16},   {false, true, true, true, 17},
	    {true, true, true, true, 18},
	};
	EXPECT_EQ(corridorSpriteTable().size(), 16u);
	for (const auto &r : table)
	{
		EXPECT_EQ(corridorSpriteForNeighbours(r.up, r.down, r.left, r.right), r.sprite);
		// The same pattern around cell (3, 3) of a grid.
		auto grid = emptyGrid();
		grid[3][3] = true;
		grid[3][2] = r.up, grid[3][4] = r.down, grid[2][3] = r.left, grid[4][3] = r.right;
		EXPECT_EQ(corridorSpriteIndex(grid, {3, 3}), r.sprite)
		    << r.up << r.down << r.left << r.right;
	}
}

TEST(BaseLayoutDrawing, CellsOffTheGridOrWithoutCorridorHaveNoPiece)
{
	auto grid = emptyGrid();
	for (auto &column : grid)
		column.assign(8, true);
	grid[5][5] = false;
	for (const Vec2<int> cell : {Vec2<int>{8, 0}, Vec2<int>{-1, 3}, Vec2<int>{0, 8}, Vec2<int>{3, -1}, Vec2<int>{5, 5}})
		EXPECT_EQ(corridorSpriteIndex(grid, cell), 0) << cell.x << "," << cell.y;
	// The grid's edge counts as no corridor: a corner of a full grid has two neighbours.
	EXPECT_EQ(corridorSpriteIndex(grid, {0, 0}), corridorSpriteForNeighbours(false, true, false, true));
	EXPECT_EQ(corridorSpriteIndex(grid, {7, 7}), corridorSpriteForNeighbours(true, false, true, false));
	// A grid of the wrong shape has no corridor where it lacks cells.
	EXPECT_EQ(corridorSpriteIndex(CorridorGrid(3, std::vector<bool>(2, true)), {2, 1}), 12);
	EXPECT_EQ(corridorSpriteIndex(CorridorGrid(3, std::vector<bool>(2, true)), {2, 5}), 0);
}

// The minimap paints the part of a building's bounds that falls into its 100 x 100 picture,
// however far the bounds reach (they come from data and saves); without the human city it
// shows the buildings only and says so once.
TEST(BaseLayoutDrawing, TheMinimapPaintsOnlyWhatFallsIntoItsPicture)
{
	GameState state;
	Building building;
	building.bounds = {{-(1 << 30), 50}, {1 << 30, 60}};
	TestSupport::LogCapture log;
	auto image = makeBaseMinimap(state, building);
	ASSERT_TRUE(image);
	ASSERT_EQ(image->size, (Vec2<unsigned>{100, 100}));
	{
		RGBImageLock lock(image, ImageLockUse::Read);
		// Tiles 50 to 59 map to rows 30 to 39, every column.
		EXPECT_EQ(lock.get({0, 30}), Colour(255, 0, 0, 255));
		EXPECT_EQ(lock.get({99, 39}), Colour(255, 0, 0, 255));
		EXPECT_EQ(lock.get({50, 29}).a, 0);
		EXPECT_EQ(lock.get({50, 40}).a, 0);
	}
	makeBaseMinimap(state, building);
	EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "the missing city is told once";
	EXPECT_TRUE(log.contains(LogLevel::Warning, "CITYMAP_HUMAN"));
}

class BaseThumbnailTest : public ::testing::Test
{
  protected:
	TestSupport::TempDir root;
	TestSupport::SyntheticCdManifest manifest;
	std::unique_ptr<ScreenHarness> harness;

	void SetUp() override
	{
		if (!ScreenHarness::displayAvailable())
			GTEST_SKIP() << "needs an X display (Xvfb)";
		manifest = TestSupport::writeSyntheticCd(root.path(), {TestSupport::SyntheticCdSize::Small, true});
		TestSupport::ScreenHarnessOptions options;
		options.options = {"--Framework.CD=" + manifest.at("cd")};
		harness = std::make_unique<ScreenHarness>(options);
	}

	// The colour of thumbnail tile i, from the manifest.
	Colour tile(int i) const
	{
		std::istringstream in(manifest.at("minibase." + std::to_string(i)));
		int r, g, b;
		char comma;
		in >> r >> comma >> g >> comma >> b;
		return Colour(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
	}
};

TEST_F(BaseThumbnailTest, CorridorsAndFacilitiesAreDrawnAsTheirTiles)
{
	Base base;
	base.corridors = emptyGrid();
	// An isolated cell, a horizontal pair, and a facility on a 2 x 2 corridor block.
	base.corridors[0][0] = true;
	base.corridors[3][1] = base.corridors[4][1] = true;
	for (int x = 5; x < 7; x++)
		for (int y = 5; y < 7; y++)
			base.corridors[x][y] = true;
	auto big = std::make_shared<Facility>();
	big->pos = {5, 5};
	big->buildTime = 3;
	// An unresolved type counts as size 1.
	auto small = std::make_shared<Facility>();
	small->pos = {3, 1};
	base.facilities = {big, small};

	auto image = makeMiniBaseImage(base, FacilityHighlight::Construction, small);
	ASSERT_TRUE(image);
	ASSERT_EQ(image->size, (Vec2<unsigned>{32, 32}));
	RGBImageLock lock(image, ImageLockUse::Read);
	auto at = [&](int cx, int cy, int px = 1, int py = 2) {
		return lock.get({static_cast<unsigned>(cx * 4 + px), static_cast<unsigned>(cy * 4 + py)});
	};
	// Isolated corridor: sprite 18, tile 15. No corridor: tile 0.
	EXPECT_EQ(at(0, 0), tile(15));
	EXPECT_EQ(at(0, 0, 3, 3), tile(15));
	EXPECT_EQ(at(1, 0), tile(0));
	EXPECT_EQ(at(7, 7), tile(0));
	// The right one of the pair (left neighbour only): sprite 11, tile 8.
	EXPECT_EQ(at(4, 1), tile(8));
	// The selected facility is tile 18 even though nothing else highlights it.
	EXPECT_EQ(at(3, 1), tile(18));
	// The facility under construction (highlighted) covers only its own cell here: tile 17.
	EXPECT_EQ(at(5, 5), tile(17));
	// The block's other cells keep their corridor pieces: (6, 6) has up and left neighbours,
	// sprite 12, tile 9.
	EXPECT_EQ(at(6, 6), tile(9));

	// Without the highlight the same facility is a plain facility tile.
	auto plain = makeMiniBaseImage(base, FacilityHighlight::None, nullptr);
	RGBImageLock plainLock(plain, ImageLockUse::Read);
	EXPECT_EQ(plainLock.get({21, 21}), tile(16));
	EXPECT_EQ(plainLock.get({13, 5}), tile(16));
}

} // namespace
} // namespace Vantorel
