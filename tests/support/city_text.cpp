/*
 * Turns blocks of text into a game state that holds one city, for use in tests. The text is read
 * in passes: it is split into rows to find the map size, then scanned for letters to make the
 * buildings, then scanned again to place the scenery, which needs the building bounds from the
 * scan before. Parts of the same kind share one tile type. The procedural generator only writes
 * such text from a seed and sends it down the same path, and the lookups on the result read what
 * that path stored.
 */
#include "support/city_text.h"
#include "framework/rng.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <array>
#include <tuple>

namespace Vantorel::TestSupport
{

Vec3<int> TextCity::at(char c) const
{
	auto it = marks.find(c);
	if (it == marks.end() || it->second.empty())
		return {-1, -1, -1};
	return it->second.front();
}

// Compares the initial position in a linear scan, so a part is found by where it was placed even
// if its current position has since changed.
sp<Scenery> TextCity::partAt(Vec3<int> position) const
{
	for (const auto &part : city->scenery)
	{
		if (part->initialPosition == position)
			return part;
	}
	return {};
}

// Uses find, so asking for a letter without a building returns null and adds no entry to the
// state.
sp<Building> TextCity::building(char letter) const
{
	auto it = state->buildings.find(UString("BUILDING_") + letter);
	return it == state->buildings.end() ? sp<Building>{} : it->second;
}

namespace
{

// The index is also the bit number in the connection and tube masks: 0 is y - 1, 1 is x + 1, 2 is
// y + 1 and 3 is x - 1. A mask of 10 (bits 1 and 3) therefore joins east and west.
constexpr std::array<std::pair<int, int>, 4> directionOffsets{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

bool isRoadChar(char c) { return c == 'r' || c == '-' || c == '|' || c == '+'; }
bool isTubeChar(char c) { return c == 'o' || c == 'O'; }

// What a kind of tile type is made of; equal keys share one type.
using TypeKey = std::tuple<int, int, int, int, bool, bool>;

} // namespace

TextCity cityFromText(const std::vector<std::string> &levelTexts, const CityTextOptions &options)
{
	TextCity result;
	result.state = std::make_shared<GameState>();
	// The references made below are given this object's address. It lives on the heap, so the
	// address stays the same when the result is returned.
	GameState &state = *result.state;
	auto city = std::make_shared<City>();
	city->id = options.cityId;
	state.cities[options.cityId] = city;
	result.city = city;

	// Split each level into rows.
	std::vector<std::vector<std::string>> levels;
	Vec3<int> size{0, 0, static_cast<int>(levelTexts.size())};
	for (const auto &text : levelTexts)
	{
		std::vector<std::string> rows;
		size_t start = 0;
		// The bound includes text.size(), so text that ends in a newline yields one last empty
		// row: "ab\n" splits into "ab" and "".
		while (start <= text.size())
		{
			const size_t end = text.find('\n', start);
			rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
			if (end == std::string::npos)
				break;
			start = end + 1;
		}
		// Only empty rows at the two ends are dropped, so a block that opens with a newline still
		// has its first text row at y = 0. Empty rows in the middle stay and keep the y of the
		// rows after them.
		while (!rows.empty() && rows.back().empty())
			rows.pop_back();
		while (!rows.empty() && rows.front().empty())
			rows.erase(rows.begin());
		size.y = std::max(size.y, static_cast<int>(rows.size()));
		for (const auto &row : rows)
			size.x = std::max(size.x, static_cast<int>(row.size()));
		levels.push_back(std::move(rows));
	}
	city->size = size;
	// Anything outside the map or past the end of a short row reads as '.', so the neighbour tests
	// below need no edge checks. z and y must be tested before they index levels.
	const auto charAt = [&](int x, int y, int z) -> char {
		if (z < 0 || z >= size.z || y < 0 || y >= static_cast<int>(levels[z].size()) || x < 0 ||
		    x >= static_cast<int>(levels[z][y].size()))
			return '.';
		return levels[z][y][x];
	};

	// Buildings: the bounds of their letters.
	std::map<char, Rect<int>> bounds;
	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
			{
				const char c = charAt(x, y, z);
				// 'O' is a tube junction, so it never makes a building.
				if (c < 'A' || c > 'Z' || c == 'O')
					continue;
				// The upper corner is one past the last tile, and z is ignored, so all levels
				// count together. An 'A' at (2,1) and another at (4,3) give the bounds (2,1) to
				// (5,4).
				auto [it, fresh] = bounds.try_emplace(c, Rect<int>{x, y, x + 1, y + 1});
				if (!fresh)
				{
					it->second.p0 = glm::min(it->second.p0, Vec2<int>{x, y});
					it->second.p1 = glm::max(it->second.p1, Vec2<int>{x + 1, y + 1});
				}
			}
	for (const auto &[letter, rect] : bounds)
	{
		auto building = std::make_shared<Building>();
		const UString buildingId = UString("BUILDING_") + letter;
		building->name = buildingId;
		building->city = StateRef<City>(&state, options.cityId);
		building->bounds = rect;
		state.buildings[buildingId] = building;
		city->buildings.emplace_back(&state, buildingId);
	}
	// Bounds are tried in letter order, so where two buildings overlap the earlier letter is
	// returned.
	const auto buildingCovering = [&](int x, int y) -> StateRef<Building> {
		for (const auto &[letter, rect] : bounds)
		{
			if (rect.within(Vec2<int>{x, y}))
				return StateRef<Building>(&state, UString("BUILDING_") + letter);
		}
		return {};
	};

	std::map<TypeKey, UString> types;
	// Returns the id of the type for these properties and makes the type on first use. Ids are
	// numbered by the count of types so far, so they follow the order of first use, from
	// CITYTILE_0.
	const auto typeFor = [&](SceneryTileType::TileType kind, int connections, int hills, int tubes, bool buildingPart,
	                         bool landingPad) {
		const TypeKey key{static_cast<int>(kind), connections, hills, tubes, buildingPart, landingPad};
		auto it = types.find(key);
		if (it != types.end())
			return it->second;
		auto type = std::make_shared<SceneryTileType>();
		type->tile_type = kind;
		type->connection.resize(4);
		type->hill.resize(4);
		// Tubes have two more directions than roads: bit 4 is up and bit 5 is down.
		type->tube.resize(6);
		int joins = 0;
		for (int d = 0; d < 4; d++)
		{
			type->connection[d] = (connections >> d) & 1;
			type->hill[d] = (hills >> d) & 1;
			joins += type->connection[d] ? 1 : 0;
		}
		for (int d = 0; d < 6; d++)
			type->tube[d] = (tubes >> d) & 1;
		// A road with no joins at all also ends up as StraightBend.
		if (kind == SceneryTileType::TileType::Road)
			type->road_type = joins == 1   ? SceneryTileType::RoadType::Terminal
			                  : joins >= 3 ? SceneryTileType::RoadType::Junction
			                               : SceneryTileType::RoadType::StraightBend;
		type->isBuildingPart = buildingPart;
		type->isLandingPad = landingPad;
		type->height = kind == SceneryTileType::TileType::Road ? 4 : 16;
		type->constitution = 10;
		const UString typeId = "CITYTILE_" + std::to_string(types.size());
		state.scenery_tile_types[typeId] = type;
		types.emplace(key, typeId);
		return typeId;
	};

	for (int z = 0; z < size.z; z++)
		for (int y = 0; y < size.y; y++)
			for (int x = 0; x < size.x; x++)
			{
				const char c = charAt(x, y, z);
				if (c == '.' || c == ' ')
					continue;
				// Recorded before the kind is chosen, so characters that place nothing are marked
				// too.
				result.marks[c].push_back({x, y, z});
				UString typeId;
				StateRef<Building> owner;
				using TT = SceneryTileType::TileType;
				if (c == '#')
				{
					typeId = typeFor(TT::General, 0, 0, 0, false, false);
				}
				else if (c >= 'A' && c <= 'Z' && c != 'O')
				{
					typeId = typeFor(TT::General, 0, 0, 0, true, false);
					owner = buildingCovering(x, y);
				}
				else if (c == '=')
				{
					typeId = typeFor(TT::General, 0, 0, 0, true, true);
					owner = buildingCovering(x, y);
				}
				else if (isRoadChar(c))
				{
					int connections = 0;
					for (int d = 0; d < 4; d++)
					{
						const auto [dx, dy] = directionOffsets[d];
						const bool axisOk = c == '+' || c == 'r' || (c == '-' && dy == 0) || (c == '|' && dx == 0);
						// '+' sets all four bits without looking at its neighbours. The others
						// need a road character next to them on an axis they allow, so a '-'
						// between two roads gets bits 1 and 3.
						if (c == '+' || (axisOk && isRoadChar(charAt(x + dx, y + dy, z))))
							connections |= 1 << d;
					}
					typeId = typeFor(TT::Road, connections, 0, 0, false, false);
					owner = buildingCovering(x, y);
				}
				else if (isTubeChar(c))
				{
					int tubes = 0;
					for (int d = 0; d < 4; d++)
					{
						const auto [dx, dy] = directionOffsets[d];
						if (isTubeChar(charAt(x + dx, y + dy, z)))
							tubes |= 1 << d;
					}
					if (isTubeChar(charAt(x, y, z + 1)))
						tubes |= 1 << 4;
					if (isTubeChar(charAt(x, y, z - 1)))
						tubes |= 1 << 5;
					typeId = typeFor(c == 'O' ? TT::PeopleTubeJunction : TT::PeopleTube, 0, 0, tubes, false, false);
				}
				else if (c == 'w')
				{
					typeId = typeFor(TT::CityWall, 0, 0, 0, false, false);
				}
				else
				{
					continue;
				}
				auto part = std::make_shared<Scenery>();
				part->type = StateRef<SceneryTileType>(&state, typeId);
				part->initialPosition = {x, y, z};
				part->currentPosition = Vec3<float>{Vec3<int>{x, y, z}};
				part->building = owner;
				city->initial_tiles[{x, y, z}] = part->type;
				city->scenery.push_back(part);
			}
	// fillRoads has no effect without initCity, because the road network is only filled after the
	// map is built and linked.
	if (options.initCity)
	{
		city->initCity(state);
		city->initialSceneryLinkUp();
		if (options.fillRoads)
			city->fillRoadSegmentMap(state);
	}
	return result;
}

TextCity proceduralCity(Vec3<int> size, int roadSpacing, uint64_t seed, const CityTextOptions &options)
{
	Xorshift128Plus rng(seed);
	std::vector<std::string> levels(static_cast<size_t>(size.z), std::string());
	// A spacing of 1 would make every tile a road and 0 would divide by zero, so 2 is the least.
	const int spacing = std::max(roadSpacing, 2);
	// Heights of the blocks between the roads, one per block.
	std::map<std::pair<int, int>, int> heights;
	for (int z = 0; z < size.z; z++)
	{
		std::string &text = levels[z];
		text.reserve(static_cast<size_t>(size.x + 1) * size.y);
		for (int y = 0; y < size.y; y++)
		{
			for (int x = 0; x < size.x; x++)
			{
				const bool road = x % spacing == 0 || y % spacing == 0;
				char c = '.';
				if (z == 0)
				{
					c = '#';
				}
				else if (road)
				{
					c = z == 1 ? 'r' : '.';
				}
				else
				{
					// Integer division gives all tiles between the same roads one key. With a
					// spacing of 4, x = 5, 6 and 7 fall in block 1.
					const auto block = std::pair{x / spacing, y / spacing};
					auto it = heights.find(block);
					// A height is drawn once, when the scan first meets the block on level 1, and
					// reused on the levels above. The draws follow scan order, so changing the
					// loops changes the city a seed gives.
					if (it == heights.end())
						it = heights.emplace(block, 1 + static_cast<int>(randomBelow(rng, 4))).first;
					// A height of 3 fills levels 1 to 3. Empty tiles are written as '.', which
					// keeps the rows from being trimmed as empty.
					c = z <= it->second ? '#' : '.';
				}
				text.push_back(c);
			}
			text.push_back('\n');
		}
	}
	return cityFromText(levels, options);
}

} // namespace Vantorel::TestSupport
