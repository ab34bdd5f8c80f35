// The doodad types (impacts, explosions, smoke, fire, gas, portals) and the city's common
// image list (strategy sprites, agent icons, portal sprites, projectile and portal voxels).
#include "framework/data.h"
#include "framework/format.h"
#include "framework/image.h"
#include "framework/voxel.h"
#include "game/state/city/citycommonlists.h"
#include "game/state/city/doodad.h"
#include "game/state/gamestate.h"
#include "tools/extractors/extract_city_common.h"
#include <vector>

namespace Vantorel
{

namespace
{

// Fills two parts of the game state from the city and tactical sprite packs: the doodad types,
// keyed by id, and one image list shared by the city. A table row goes to storeRow, which spreads
// its frame range into pairs of frame and time; storeDoodad then loads the images and stores the
// type. Sequences that are no plain rising range go to storeDoodad directly. The two extractor
// methods write separate parts of the state and pass nothing to each other.
const char *const cityPack = "PCK:ordaxis3/citydata/ptang.pck:ordaxis3/citydata/ptang.tab:{0}";
const char *const tacticalPack = "PCK:ordaxis3/tacdata/ptang.pck:ordaxis3/tacdata/ptang.tab:{0}";

// The range includes both ends and the time applies to each frame: 0 to 3 at time 1 gives four
// frames lasting 4 in total, 42 to 73 at time 2 gives 32 frames lasting 64.
struct DoodadRow
{
	const char *id;
	int first, last, time;
	bool repeatable;
};

const DoodadRow cityDoodads[] = {
    {"DOODAD_1_AUTOCANNON", 0, 3, 1, false},          {"DOODAD_2_AIRGUARD", 4, 7, 1, false},
    {"DOODAD_3_EXPLOSION", 8, 27, 1, false},          {"DOODAD_4_BLUEDOT", 28, 28, 1, false},
    {"DOODAD_5_SMOKE_EXPLOSION", 29, 41, 2, false},   {"DOODAD_6_DIMENSION_GATE", 42, 73, 2, true},
    {"DOODAD_7_JANITOR", 74, 83, 1, false},           {"DOODAD_8_LASER", 84, 89, 1, false},
    {"DOODAD_9_PLASMA", 90, 95, 1, false},            {"DOODAD_10_DISRUPTOR", 96, 101, 1, false},
    {"DOODAD_11_SUBVERSION_BIG", 102, 107, 1, false}, {"DOODAD_12_SUBVERSION_SMALL", 108, 113, 1, false},
    {"DOODAD_13_SMOKE_FUME", 114, 125, 1, true},      {"DOODAD_14_INFILTRATION_BIG", 126, 142, 1, false},
    {"DOODAD_15_INFILTRATION_SMALL", 143, 159, 1, false},
};

// These numbers index the tactical pack, so frame 28 here is not frame 28 of the city table.
const DoodadRow tacticalDoodads[] = {
    {"DOODAD_16_BURNING_OBJECT", 28, 31, 1, false}, {"DOODAD_17_FIRE", 32, 43, 2, false},
    {"DOODAD_18_SMOKE", 44, 51, 2, false},          {"DOODAD_19_ALIEN_GAS", 52, 59, 2, false},
    {"DOODAD_20_STUN_GAS", 60, 67, 2, false},       {"DOODAD_21_AP", 115, 125, 1, false},
    {"DOODAD_22_LASER", 126, 136, 1, false},        {"DOODAD_23_PLASMA", 137, 147, 1, false},
    {"DOODAD_24_DISRUPTOR", 148, 158, 1, false},    {"DOODAD_25_DEVASTATOR", 159, 169, 1, false},
    {"DOODAD_26_STUN", 170, 180, 1, false},         {"DOODAD_27_SHIELD", 181, 185, 1, false},
    {"DOODAD_28_ENZYME", 186, 191, 1, false},       {"DOODAD_29_EXPLODING_TERRAIN", 8, 25, 1, false},
};

void storeDoodad(GameState &state, Data &data, const char *id, const char *pack, Vec2<int> offset,
                 const std::vector<std::pair<int, int>> &frames, bool repeatable)
{
	auto doodad = std::make_shared<DoodadType>();
	doodad->imageOffset = offset;
	doodad->repeatable = repeatable;
	for (const auto &[frame, time] : frames)
	{
		doodad->frames.push_back({data.loadImage(formatRuntime(pack, frame), false), time});
		// Summed from the same pairs that fill the frame list, so a change to a frame's time
		// carries through to the lifetime.
		doodad->lifetime += time;
	}
	state.doodad_types[id] = doodad;
}

void storeRow(GameState &state, Data &data, const DoodadRow &row, const char *pack, Vec2<int> offset)
{
	std::vector<std::pair<int, int>> frames;
	for (int f = row.first; f <= row.last; f++)
		frames.emplace_back(f, row.time);
	storeDoodad(state, data, row.id, pack, offset, frames, row.repeatable);
}

UString cityLoftemps(int slice)
{
	return format("LOFTEMPS:ordaxis3/citydata/loftemps.dat:ordaxis3/citydata/loftemps.tab:{0}", slice);
}

// Sets slice s when the data layer gave one (it has logged the failure otherwise).
void putSlice(VoxelMap &map, int s, const std::shared_ptr<VoxelSlice> &slice)
{
	if (slice)
		map.setSlice(s, slice);
}

} // namespace

void InitialGameStateExtractor::extractDoodads(GameState &state) const
{
	Data &data = extractorResources(*this);
	for (const auto &row : cityDoodads)
		storeRow(state, data, row, cityPack, {32, 24});
	for (const auto &row : tacticalDoodads)
		storeRow(state, data, row, tacticalPack, {23, 34});
	// The frames run backwards, 78 then 77, which a row cannot express because storeRow counts
	// upwards.
	storeDoodad(state, data, "DOODAD_30_EXPLODING_PAYLOAD", tacticalPack, {23, 34}, {{78, 1}, {77, 1}}, false);
	static const char *const suffixes[9] = {"00", "01", "10", "02", "11", "20", "12", "21", "22"};
	for (int k = 0; k < 9; k++)
	{
		const UString id = format("DOODAD_BATTLE_EXPLOSION_{0}", suffixes[k]);
		// Each of the nine explosions takes one frame from each of five blocks: k = 0 uses 68, 79,
		// 88, 97 and 106, k = 8 uses 76, 87, 96, 105 and 114. Frames 77 and 78, between the first
		// two blocks, belong to the payload above.
		storeDoodad(state, data, id.c_str(), tacticalPack, {23, 34},
		            {{k + 68, 2}, {k + 79, 2}, {k + 88, 2}, {k + 97, 2}, {k + 106, 2}}, false);
	}
}

void InitialGameStateExtractor::extractSharedCityResources(GameState &state) const
{
	Data &data = extractorResources(*this);
	auto list = std::make_shared<CityCommonImageList>();
	state.city_common_image_list = list;
	list->strategyImages = std::make_shared<std::vector<sp<Image>>>();
	auto strategic = [&](int frame) {
		return data.loadImage(
		    format("PCKSTRAT:ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab:{0}", frame), false);
	};
	// The result is pushed unchecked, so a failed load still takes its place and position p keeps
	// matching frame 544 + p.
	for (int i = 544; i <= 589; i++)
		list->strategyImages->push_back(strategic(i));
	list->agentIsometric = data.loadImage(
	    "PCK:ordaxis3/citydata/icon_m.pck:ordaxis3/citydata/icon_m.tab:26:ordaxis3/citydata/pal_01.dat", false);
	list->agentStrategic = strategic(571);
	// The same frames also end strategyImages, at positions 42 to 45.
	for (int frame : {586, 587, 588, 589})
		list->portalStrategic.push_back(strategic(frame));
	list->projectileVoxelMap = std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16});
	for (int level = 6; level <= 9; level++)
		putSlice(*list->projectileVoxelMap, level, data.loadVoxelSlice(cityLoftemps(112)));
	list->portalVoxelMap = std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16});
	// The middle eight levels, 4 to 11, take slice 109; the four below and the four above take
	// 110.
	for (int level = 0; level < 16; level++)
		putSlice(*list->portalVoxelMap, level, data.loadVoxelSlice(cityLoftemps(level >= 4 && level <= 11 ? 109 : 110)));
}

} // namespace Vantorel
