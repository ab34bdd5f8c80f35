/*
 * Checks the animation types and shared city images that the extractor puts into a GameState, by
 * comparing image paths with the sprite file and frame number expected for them. Both tests read
 * one result: extracted() runs the two extraction steps on first use and keeps the state and the
 * recorded data for the rest of the process. Small helpers build the expected paths, so a frame
 * number in a table stands for one exact image.
 */
#include "framework/image.h"
#include "framework/voxel.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "city_extraction.h"
#include <gtest/gtest.h>

namespace Vantorel
{

using namespace TestSupport;

namespace
{

const CityExtraction &extracted()
{
	// The result is released from its unique_ptr and never deleted, so the reference stays valid
	// until the process ends. The 32 by 32 slice size given here matches the width and height
	// expected of the projectile voxel map.
	static const CityExtraction *e = runCityExtraction(
	                                     [](InitialGameStateExtractor &x, GameState &s, LogCapture &) {
		                                     x.extractDoodads(s);
		                                     x.extractSharedCityResources(s);
	                                     },
	                                     [](RecordingData &data) { data.voxelSliceSize = {32, 32}; })
	                                     .release();
	return *e;
}

// The city and tactical sprite files share a name and differ by directory, so one frame number
// means two images: 28 is DOODAD_4_BLUEDOT in the city file and the first frame of
// DOODAD_16_BURNING_OBJECT in the tactical one.
std::string cityFrame(int f) { return "PCK:ordaxis3/citydata/ptang.pck:ordaxis3/citydata/ptang.tab:" + std::to_string(f); }
std::string tacticalFrame(int f) { return "PCK:ordaxis3/tacdata/ptang.pck:ordaxis3/tacdata/ptang.tab:" + std::to_string(f); }
std::string strategic(int f)
{
	return "PCKSTRAT:ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab:" + std::to_string(f);
}

} // namespace

TEST(Doodads, ThirtyNineTypesWithTheirFramesTimesAndLifetimes)
{
	struct Row
	{
		const char *id;
		bool city;
		std::vector<int> frames;
		// Duration of one frame, not of the whole animation: 32 frames of 2 give
		// DOODAD_6_DIMENSION_GATE a lifetime of 64.
		int time;
		bool repeatable;
	};
	// Both ends are included: range(0, 3) gives four frames.
	auto range = [](int first, int last) {
		std::vector<int> out;
		for (int f = first; f <= last; f++)
			out.push_back(f);
		return out;
	};
	// DOODAD_30_EXPLODING_PAYLOAD runs backwards, 78 then 77. The nine battle explosions
	// interleave: each row is the one above plus one, so 68, 79, 88, 97, 106 is followed by 69,
	// 80, 89, 98, 107. The first step is 11 instead of 9 because frames 77 and 78 lie between.
	const std::vector<Row> rows{
	    {"DOODAD_1_AUTOCANNON", true, range(0, 3), 1, false},
	    {"DOODAD_2_AIRGUARD", true, range(4, 7), 1, false},
	    {"DOODAD_3_EXPLOSION", true, range(8, 27), 1, false},
	    {"DOODAD_4_BLUEDOT", true, {28}, 1, false},
	    {"DOODAD_5_SMOKE_EXPLOSION", true, range(29, 41), 2, false},
	    {"DOODAD_6_DIMENSION_GATE", true, range(42, 73), 2, true},
	    {"DOODAD_7_JANITOR", true, range(74, 83), 1, false},
	    {"DOODAD_8_LASER", true, range(84, 89), 1, false},
	    {"DOODAD_9_PLASMA", true, range(90, 95), 1, false},
	    {"DOODAD_10_DISRUPTOR", true, range(96, 101), 1, false},
	    {"DOODAD_11_SUBVERSION_BIG", true, range(102, 107), 1, false},
	    {"DOODAD_12_SUBVERSION_SMALL", true, range(108, 113), 1, false},
	    {"DOODAD_13_SMOKE_FUME", true, range(114, 125), 1, true},
	    {"DOODAD_14_INFILTRATION_BIG", true, range(126, 142), 1, false},
	    {"DOODAD_15_INFILTRATION_SMALL", true, range(143, 159), 1, false},
	    {"DOODAD_16_BURNING_OBJECT", false, range(28, 31), 1, false},
	    {"DOODAD_17_FIRE", false, range(32, 43), 2, false},
	    {"DOODAD_18_SMOKE", false, range(44, 51), 2, false},
	    {"DOODAD_19_ALIEN_GAS", false, range(52, 59), 2, false},
	    {"DOODAD_20_STUN_GAS", false, range(60, 67), 2, false},
	    {"DOODAD_21_AP", false, range(115, 125), 1, false},
	    {"DOODAD_22_LASER", false, range(126, 136), 1, false},
	    {"DOODAD_23_PLASMA", false, range(137, 147), 1, false},
	    {"DOODAD_24_DISRUPTOR", false, range(148, 158), 1, false},
	    {"DOODAD_25_DEVASTATOR", false, range(159, 169), 1, false},
	    {"DOODAD_26_STUN", false, range(170, 180), 1, false},
	    {"DOODAD_27_SHIELD", false, range(181, 185), 1, false},
	    {"DOODAD_28_ENZYME", false, range(186, 191), 1, false},
	    {"DOODAD_29_EXPLODING_TERRAIN", false, range(8, 25), 1, false},
	    {"DOODAD_30_EXPLODING_PAYLOAD", false, {78, 77}, 1, false},
	    {"DOODAD_BATTLE_EXPLOSION_00", false, {68, 79, 88, 97, 106}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_01", false, {69, 80, 89, 98, 107}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_10", false, {70, 81, 90, 99, 108}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_02", false, {71, 82, 91, 100, 109}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_11", false, {72, 83, 92, 101, 110}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_20", false, {73, 84, 93, 102, 111}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_12", false, {74, 85, 94, 103, 112}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_21", false, {75, 86, 95, 104, 113}, 2, false},
	    {"DOODAD_BATTLE_EXPLOSION_22", false, {76, 87, 96, 105, 114}, 2, false},
	};
	const auto &types = extracted().state.doodad_types;
	// The rows have 39 distinct identifiers, so this count and the lookup of each row together
	// rule out an extra type.
	EXPECT_EQ(types.size(), 39u);
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.id);
		const auto it = types.find(row.id);
		ASSERT_NE(it, types.end());
		const auto &d = *it->second;
		EXPECT_EQ(d.imageOffset, row.city ? (Vec2<int>{32, 24}) : (Vec2<int>{23, 34}));
		EXPECT_EQ(d.repeatable, row.repeatable);
		EXPECT_EQ(d.lifetime, static_cast<int>(row.frames.size()) * row.time);
		// Must stop the test on a mismatch, because the loop below indexes d.frames by the row's
		// length.
		ASSERT_EQ(d.frames.size(), row.frames.size());
		for (size_t k = 0; k < row.frames.size(); k++)
		{
			EXPECT_EQ(d.frames[k].time, row.time);
			ASSERT_TRUE(d.frames[k].image);
			EXPECT_EQ(std::string(d.frames[k].image->path),
			          row.city ? cityFrame(row.frames[k]) : tacticalFrame(row.frames[k]));
		}
	}
	for (const auto &[path, lazy] : extracted().data.images)
		EXPECT_FALSE(lazy) << path;
}

TEST(SharedCityResources, StrategySpritesAgentIconsPortalsAndVoxelMaps)
{
	const auto &list = extracted().state.city_common_image_list;
	ASSERT_TRUE(list);
	ASSERT_TRUE(list->strategyImages);
	// The 46 sprites are frames 544 to 589 of the strategy map file. The agent's 571 is therefore
	// entry 27 of the list, and the portals' 586 to 589 are entries 42 to 45.
	ASSERT_EQ(list->strategyImages->size(), 46u);
	for (size_t n = 0; n < 46; n++)
		EXPECT_EQ(std::string((*list->strategyImages)[n]->path), strategic(544 + static_cast<int>(n)));
	EXPECT_EQ(std::string(list->agentIsometric->path),
	          "PCK:ordaxis3/citydata/icon_m.pck:ordaxis3/citydata/icon_m.tab:26:ordaxis3/citydata/pal_01.dat");
	EXPECT_EQ(std::string(list->agentStrategic->path), strategic(571));
	ASSERT_EQ(list->portalStrategic.size(), 4u);
	for (size_t k = 0; k < 4; k++)
	{
		EXPECT_EQ(std::string(list->portalStrategic[k]->path), strategic(586 + static_cast<int>(k)));
		EXPECT_EQ(std::string(list->portalStrategic[k]->path), std::string((*list->strategyImages)[42 + k]->path));
	}
	// A level without a slice gives an empty string, so filled and unfilled levels can be compared
	// in one expression.
	auto slice = [](const sp<VoxelMap> &map, size_t level) {
		return map->slices[level] ? std::string(map->slices[level]->path) : std::string();
	};
	const std::string loftemps = "LOFTEMPS:ordaxis3/citydata/loftemps.dat:ordaxis3/citydata/loftemps.tab:";
	ASSERT_TRUE(list->projectileVoxelMap);
	ASSERT_TRUE(list->portalVoxelMap);
	EXPECT_EQ(list->projectileVoxelMap->size, (Vec3<int>{32, 32, 16}));
	for (size_t level = 0; level < 16; level++)
	{
		// The projectile fills only the middle levels 6 to 9 and leaves the other twelve empty;
		// the portal has a slice at all sixteen, with a different one at 4 to 11.
		EXPECT_EQ(slice(list->projectileVoxelMap, level), level >= 6 && level <= 9 ? loftemps + "112" : "") << level;
		EXPECT_EQ(slice(list->portalVoxelMap, level), loftemps + (level >= 4 && level <= 11 ? "109" : "110")) << level;
	}
}

} // namespace Vantorel
