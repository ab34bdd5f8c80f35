// The city tile map: the generated ground, the map file's cells, the fixed corrections of some
// classic maps and the alien city's portals.
#include "framework/data.h"
#include "framework/logger.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "tools/extractors/extract_city_common.h"
#include <cstdint>
#include <vector>

namespace Vantorel
{

namespace
{

// Builds a city's starting tiles in layers, each overwriting the one before: ground over all of
// level 1, then the non-zero cells of the map file, then fixed corrections chosen by file name.
// The order matters, since ground laid later would hide the map and corrections made earlier would
// be overwritten. A map file that is absent or short still yields a city, with ground where cells
// are missing.
constexpr uint64_t cityMapFileSize = 200000;
constexpr int cityMapLevels = 10, cityMapRows = 100, cityMapColumns = 100;
// Centres the 100 x 100 map in the 140 x 140 city, leaving a border of 20 tiles on each side.
constexpr int cityMapOffset = 20;

// The ground generator: xorshift128+ from a fixed seed, so every human city gets the same ground.
class GroundGenerator
{
  public:
	uint64_t next()
	{
		uint64_t t = s0 ^ (s0 << 23);
		const uint64_t old1 = s1;
		s0 = old1;
		s1 = t ^ old1 ^ (t >> 18) ^ (old1 >> 5);
		return s1 + old1;
	}

  private:
	uint64_t s0 = 0x7B1DCDAF;
	uint64_t s1 = 0x628C8BE7;
};

// Tile identifiers by index, each formed once.
class TileIds
{
  public:
	// One entry for each 16-bit value, so no two cell numbers share an entry.
	explicit TileIds(const UString &tilePrefix)
	    : stem(UString(StateObject<SceneryTileType>::getPrefix()) + tilePrefix), ids(65536)
	{
	}
	const UString &operator()(unsigned index)
	{
		UString &id = ids[index & 0xFFFF];
		if (id.empty())
			id = format("{0}{1}", stem, index);
		return id;
	}

  private:
	UString stem;
	std::vector<UString> ids;
};

} // namespace

void InitialGameStateExtractor::extractCityMap(GameState &state, const UString &fileName, const UString &tilePrefix,
                                               std::shared_ptr<City> city) const
{
	IFile file = extractorResources(*this).fs.open("ordaxis3/citydata/" + fileName);
	if (!file)
		LogError("Failed to open \"{0}\"", fileName);
	const uint64_t size = file ? file.size() : 0;
	if (size != cityMapFileSize)
		LogError("Unexpected filesize {0} - expected {1}", size, cityMapFileSize);
	// Only the bytes the file holds are read; cells past its end count as empty.
	std::vector<uint8_t> cells(cityMapFileSize, 0);
	if (file)
	{
		file.read(reinterpret_cast<char *>(cells.data()),
		          static_cast<std::streamsize>(std::min<uint64_t>(size, cityMapFileSize)));
	}

	city->size = {140, 140, 13};
	TileIds tile(tilePrefix);
	const bool alien = fileName == "alienmap";
	GroundGenerator ground;
	for (int y = 0; y < 140; y++)
		for (int x = 0; x < 140; x++)
		{
			// The low two bits pick one of tiles 169 to 172. The sequence depends on the loop
			// order, so swapping x and y would change the ground.
			const unsigned index = alien ? 5u : 169u + static_cast<unsigned>(ground.next() & 3);
			city->initial_tiles[{x, y, 1}] = {&state, tile(index)};
		}
	size_t at = 0;
	for (int l = 0; l < cityMapLevels; l++)
		for (int r = 0; r < cityMapRows; r++)
			for (int c = 0; c < cityMapColumns; c++, at += 2)
			{
				// Cells are 16-bit, low byte first: bytes 0x2C 0x01 give tile 300.
				const unsigned n = cells[at] | (cells[at + 1] << 8);
				// A zero cell writes nothing, so on file level 0, which lands on z = 1, the ground
				// stays.
				if (n != 0)
					city->initial_tiles[{c + cityMapOffset, r + cityMapOffset, l + 1}] = {&state, tile(n)};
			}

	// Positions here are city coordinates with the border already included: {50, 109, 4} is file
	// column 30, row 89, level 3.
	auto set = [&](Vec3<int> position, const char *id) { city->initial_tiles[position] = {&state, UString(id)}; };
	auto remove = [&](Vec3<int> position) { city->initial_tiles.erase(position); };
	if (fileName == "alienmap")
	{
		city->initial_portals.push_back({92, 45, 9});
		city->initial_portals.push_back({94, 43, 9});
		city->initial_portals.push_back({95, 46, 9});
	}
	else if (fileName == "citymap1")
	{
		set({50, 109, 4}, "CITYTILE_CITYMAP_83");
		remove({70, 90, 3});
	}
	else if (fileName == "citymap2")
	{
		remove({47, 86, 4});
		remove({45, 98, 6});
		remove({69, 80, 4});
		remove({77, 80, 4});
		set({44, 71, 4}, "CITYTILE_CITYMAP_82");
	}
	else if (fileName == "citymap3")
	{
		set({95, 68, 2}, "CITYTILE_CITYMAP_92");
		set({95, 72, 2}, "CITYTILE_CITYMAP_92");
	}
	else if (fileName == "citymap5")
	{
		set({116, 100, 2}, "CITYTILE_CITYMAP_949");
	}
}

} // namespace Vantorel
