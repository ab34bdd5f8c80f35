// The scenery tile types of one city from its 52-byte scenery records: kinds, walking,
// road and tube links, strength, sprites, voxel map and minimap colour.
#include "framework/data.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/voxel.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "tools/extractors/extract_city_common.h"
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vantorel
{

namespace
{

// Turns each 52-byte record of a scenery file into a scenery tile type stored under the tile
// prefix and the record's number. Kind, links and strength are copied first; then several steps
// adjust height and walk mode, each building on the results before it, so their order is part of
// the outcome. Sprites and voxel slices follow, the slices through a memo that lasts for one call.
// A file that cannot be read adds no tiles.
constexpr size_t sceneryRecordSize = 52;

struct SceneryRecord : ByteRecord<sceneryRecordSize>
{
};

// Works on record numbers, with both ends of each range included; 169 to 194 takes in the
// generated ground tiles 169 to 172.
bool commonPropertyTile(uint64_t i)
{
	return i <= 133 || (i >= 169 && i <= 194) || i == 230 || i == 777 || i >= 937;
}

bool unwalkableTile(uint64_t i) { return (i >= 890 && i <= 908) || i == 18 || i == 19 || i == 37 || i == 38; }

// The alien city's tube parts whose links the records lack: the directions each one joins.
void correctAlienTube(uint64_t i, SceneryTileType &tile)
{
	if (i == 58 || i == 61)
	{
		// These two also get link 5 on top of their sets: tile 58 ends up with links 1, 3 and 5,
		// tile 61 with 0, 2 and 5.
		tile.tile_type = SceneryTileType::TileType::PeopleTubeJunction;
		tile.tube[5] = true;
	}
	else
		tile.tile_type = SceneryTileType::TileType::PeopleTube;
	// Set k lists the tiles that gain link k. Links are only switched on here, so those the record
	// already had are kept.
	static const std::vector<uint64_t> sets[4] = {
	    {52, 53, 54, 57, 61}, {50, 51, 56, 57, 58}, {53, 54, 55, 56, 61}, {50, 51, 52, 55, 58}};
	for (size_t k = 0; k < 4; k++)
		for (const auto member : sets[k])
			if (member == i)
				tile.tube[k] = true;
}

// The voxel slices of one voxel file by index, each asked of the data layer once per call:
// the records name few distinct slices many times over.
class SliceMemo
{
  public:
	SliceMemo(Data &data, const UString &lofFile) : data(data), lofFile(lofFile) {}
	std::shared_ptr<VoxelSlice> get(unsigned index)
	{
		// Callers pass a single byte, so the mask folds no two indexes together.
		auto &entry = slices[index & 0xFF];
		if (!entry.asked)
		{
			// Kept apart from the slice so that a failed load, which leaves the slice null, is not
			// tried and logged again for each later record.
			entry.asked = true;
			entry.slice = data.loadVoxelSlice(
			    format("LOFTEMPS:ordaxis3/citydata/{0}.dat:ordaxis3/citydata/{0}.tab:{1}", lofFile, index));
		}
		return entry.slice;
	}

  private:
	struct Entry
	{
		bool asked = false;
		std::shared_ptr<VoxelSlice> slice;
	};
	Data &data;
	UString lofFile;
	std::array<Entry, 256> slices;
};

} // namespace

void InitialGameStateExtractor::extractCityScenery(GameState &state, const UString &tilePrefix, const UString &datFile,
                                                   const UString &spriteFile, const UString &stratmapFile,
                                                   const UString &lofFile, const UString &ovrFile,
                                                   std::shared_ptr<City>) const
{
	Data &data = extractorResources(*this);
	const auto palette = data.loadPalette("ordaxis3/citydata/base.pcx");
	const bool alien = datFile == "alienmap";
	const bool human = datFile == "citymap";
	IFile file = data.fs.open("ordaxis3/citydata/" + datFile + ".dat");
	if (!file)
		LogError("Failed to open \"{0}.dat\"", datFile);
	const uint64_t size = file ? file.size() : 0;
	// Rounds down, so a partial record at the end is dropped: 105 bytes give two records and a
	// warning.
	const uint64_t count = size / sceneryRecordSize;
	LogInfo("Loading {0} tile entries", count);
	if (size % sceneryRecordSize != 0)
		LogWarning("filesize {0} doesn't divide by tile record size", size);
	const UString idStem = UString(StateObject<SceneryTileType>::getPrefix()) + tilePrefix;
	bool reportedColours = false;
	SliceMemo slices(data, lofFile);
	// The whole file in one read: the records are small and many.
	const auto bytes = count ? file.readAll() : nullptr;
	if (count && !bytes)
		LogError("Failed to read \"{0}.dat\"", datFile);
	for (uint64_t i = 0; bytes && i < count; i++)
	{
		SceneryRecord r;
		std::memcpy(r.bytes.data(), bytes.get() + i * sceneryRecordSize, sceneryRecordSize);
		const UString id = format("{0}{1}", idStem, i);
		auto tile = std::make_shared<SceneryTileType>();
		using W = SceneryTileType::WalkMode;
		using T = SceneryTileType::TileType;
		// Both start from the same byte, but the steps below may zero the height alone, for walk
		// type 1 and for roads, while the overlay keeps the record's value.
		tile->height = tile->overlayHeight = r.u8(10);
		switch (r.u8(15))
		{
			case 0:
				tile->walk_mode = W::None;
				break;
			case 1:
				tile->walk_mode = W::Into;
				tile->height = 0;
				break;
			case 2:
				tile->walk_mode = W::Onto;
				break;
			default:
				LogError("Unexpected scenery walk type {0} for ID {1}", static_cast<unsigned>(r.u8(15)), id);
		}
		if (r.u8(0) <= 4)
		{
			tile->tile_type = static_cast<T>(r.u8(0));
			if (tile->tile_type == T::Road)
				tile->height = 0;
		}
		else
			LogError("Unexpected scenery tile type {0} for ID {1}", static_cast<unsigned>(r.u8(0)), id);
		if (r.u8(1) <= 2)
			tile->road_type = static_cast<SceneryTileType::RoadType>(r.u8(1));
		else
			LogError("Unexpected scenery road type {0} for ID {1}", static_cast<unsigned>(r.u8(1)), id);
		tile->connection.assign(4, false);
		tile->hill.assign(4, false);
		tile->tube.assign(6, false);
		for (size_t k = 0; k < 4; k++)
		{
			tile->connection[k] = r.u8(2 + k) != 0;
			tile->hill[k] = r.u8(6 + k) != 0;
		}
		for (size_t k = 0; k < 6; k++)
			tile->tube[k] = r.u8(33 + k) != 0;
		// Has to follow the copying of the tube flags, which would otherwise overwrite the added
		// links.
		if (alien && ((i >= 50 && i <= 58) || i == 61))
			correctAlienTube(i, *tile);
		tile->constitution = r.u8(11);
		tile->strength = r.u8(40);
		tile->mass = r.u8(39);
		tile->value = r.u8(12);
		tile->basement = r.u8(32) != 0;
		// One set hill byte is enough. Both heights become 8 here, before the walk mode is
		// settled, so a hill with walk type 1 ends as Onto.
		if (r.u8(6) || r.u8(7) || r.u8(8) || r.u8(9))
		{
			tile->isHill = true;
			tile->overlayHeight = 8;
			tile->height = 8;
		}
		if (tile->value > 5)
			tile->isBuildingPart = true;
		// Makes walk mode agree with the final height: a tile of walk type 2 and height 6 becomes
		// Into, and so does a flat road marked Onto. None is left alone.
		if (tile->height >= 8 && tile->walk_mode == W::Into)
			tile->walk_mode = W::Onto;
		else if (tile->height < 8 && tile->walk_mode == W::Onto)
			tile->walk_mode = W::Into;
		tile->commonProperty = commonPropertyTile(i);
		if (unwalkableTile(i))
			tile->walk_mode = W::None;
		// Zero means no damaged form. The reference is built from the number alone, so it may name
		// a record further on in the file.
		if (r.u16(42) != 0)
			tile->damagedTile = {&state, format("{0}{1}", idStem, r.u16(42))};
		tile->sprite = data.loadImage(
		    format("PCK:ordaxis3/citydata/{0}.pck:ordaxis3/citydata/{0}.tab:{1}", spriteFile, i), false);
		tile->voxelMap = std::make_shared<VoxelMap>(Vec3<int>{32, 32, 16});
		for (int j = 0; j < 16; j++)
		{
			// Bytes 16 to 31 name one slice per level, lowest level first; zero leaves that level
			// empty.
			const unsigned slice = r.u8(16 + static_cast<size_t>(j));
			if (slice == 0)
				continue;
			// A slice the data layer could not give (it logged why) leaves the level empty.
			if (auto loaded = slices.get(slice))
				tile->voxelMap->setSlice(j, loaded);
		}
		if (r.u16(50) != 0)
			tile->strategySprite = data.loadImage(
			    format("PCKSTRAT:ordaxis3/citydata/{0}.pck:ordaxis3/citydata/{0}.tab:{1}", stratmapFile, r.u16(50)),
			    false);
		// Comes after the other walk mode steps, so a landing pad ends as None whatever its height
		// or record says.
		if (r.u8(14) == 1)
		{
			tile->isLandingPad = true;
			tile->walk_mode = W::None;
		}
		else
			tile->isLandingPad = false;
		// Here 255 is the mark for no overlay, and 0 is a real frame, unlike the zero tests above.
		if (r.u8(13) != 255)
			tile->overlaySprite = data.loadImage(
			    format("PCK:ordaxis3/citydata/{0}.pck:ordaxis3/citydata/{0}.tab:{1}", ovrFile, r.u8(13)), false);
		if (human)
		{
			// A record past the colour table keeps the default colour.
			const auto &colours = *city->scenery_minimap_colour_data;
			if (i < colours.size() && palette)
				tile->minimap_colour = palette->getColour(colours.get(static_cast<uint32_t>(i)).palette_index);
			else if (!reportedColours)
			{
				// Logs the first tile without a colour only; without this flag a missing palette
				// would give one error per tile.
				reportedColours = true;
				LogError("No minimap colour for tile {0} and later (colour table {1}, palette {2})", id,
				         colours.size(), palette ? "loaded" : "missing");
			}
		}
		tile->imageOffset = {32.0f, 24.0f};
		state.scenery_tile_types[id] = tile;
	}
}

} // namespace Vantorel
