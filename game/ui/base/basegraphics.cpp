/*
 * Draws a base's corridors and facilities at full size through the renderer, and paints two small
 * pictures: the mini base and a city minimap that marks the player's bases and one building.
 * Corridor pictures are chosen by corridorSpriteIndex(), which reads a cell and its four
 * neighbours through isCorridor(), so cells off the grid count as no corridor. fitsGrid() filters
 * the facilities before they are drawn, and null images are skipped. Layers are painted from the
 * bottom up, so the order of the passes decides what stays visible.
 */
#include "game/ui/base/basegraphics.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/facility.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace Vantorel
{

namespace
{

constexpr int GridSide = 8;
constexpr int CellPixels = 32;
constexpr int MiniTilePixels = 4;

bool isCorridor(const CorridorGrid &corridors, int x, int y)
{
	if (x < 0 || y < 0 || x >= GridSide || y >= GridSide)
		return false;
	// The grid may be smaller than 8 x 8 or have columns of unequal length; an absent cell is no
	// corridor.
	if (static_cast<size_t>(x) >= corridors.size() || static_cast<size_t>(y) >= corridors[x].size())
		return false;
	return corridors[x][y];
}

// Whether the facility lies inside the base's grid (its size and place come from data and
// saves); one that does not is drawn nowhere and logged once for its type, place and size.
bool fitsGrid(const Facility &facility)
{
	const int size = facility.size();
	const Vec2<int> pos = facility.pos;
	// The size is checked first, and comparing with GridSide - size avoids adding to a position
	// that could be near the end of int. A size of 2 fits at 0 to 6.
	if (size >= 1 && size <= GridSide && pos.x >= 0 && pos.y >= 0 && pos.x <= GridSide - size &&
	    pos.y <= GridSide - size)
		return true;
	static std::set<std::tuple<UString, int, int, int>> reported;
	const UString type = facility.type ? facility.type.id : UString();
	// The set stops growing at 1000 entries; further misfits are then skipped without a log line.
	if (reported.size() < 1000 && reported.insert({type, pos.x, pos.y, size}).second)
		LogError("Facility of type \"{0}\" at {{{1},{2}}} of size {3} does not fit the base's {4} x {4} grid",
		         type, pos.x, pos.y, size, GridSide);
	return false;
}

std::shared_ptr<Image> loadImage(const UString &path)
{
	if (!Framework::hasInstance())
		return nullptr;
	return Framework::getInstance().data->loadImage(path);
}

std::shared_ptr<RGBImage> loadRGB(const UString &path) { return std::dynamic_pointer_cast<RGBImage>(loadImage(path)); }

bool isHighlighted(const Facility &facility, FacilityHighlight highlight)
{
	auto capacity = [&]() { return facility.type ? facility.type->capacityType : FacilityType::Capacity::Nothing; };
	switch (highlight)
	{
		case FacilityHighlight::Construction:
			return facility.buildTime > 0;
		case FacilityHighlight::Quarters:
			return capacity() == FacilityType::Capacity::Quarters;
		case FacilityHighlight::Stores:
			return capacity() == FacilityType::Capacity::Stores;
		// Goes by the lab the facility refers to, not by its capacity type; the reference needs an
		// id and must resolve.
		case FacilityHighlight::Labs:
			return !facility.lab.id.empty() && static_cast<bool>(facility.lab);
		case FacilityHighlight::Aliens:
			return capacity() == FacilityType::Capacity::Aliens;
		default:
			return false;
	}
}

void drawCorridors(Renderer &renderer, Vec2<int> position, const CorridorGrid &corridors)
{
	const auto ground = loadImage(baseSpritePath(0));
	// The ground is laid under the whole grid first, so that the corridor sprites end up on top of
	// it.
	for (int x = 0; x < GridSide; x++)
		for (int y = 0; y < GridSide; y++)
			if (ground)
				renderer.draw(ground, Vec2<float>(position + Vec2<int>{x, y} * CellPixels));
	for (int x = 0; x < GridSide; x++)
		for (int y = 0; y < GridSide; y++)
		{
			const int sprite = corridorSpriteIndex(corridors, {x, y});
			if (sprite == 0)
				continue;
			if (auto image = loadImage(baseSpritePath(sprite)))
				renderer.draw(image, Vec2<float>(position + Vec2<int>{x, y} * CellPixels));
		}
}

} // namespace

// The drawing functions here use index 0 for the ground, 2 and 3 for doors, 4 to 18 for corridors,
// and 25 and 26 for scaffolds.
UString baseSpritePath(int index)
{
	return format("PCK:ordaxis3/citydata/base.pck:ordaxis3/citydata/base.tab:{0}:ordaxis3/citydata/base.pcx", index);
}

UString miniBaseTilePath(int index)
{
	return format("RAW:ordaxis3/citydata/minibase.dat:4:4:{0}:ordaxis3/citydata/base.pcx", index);
}

const std::map<std::array<bool, 4>, int> &corridorSpriteTable()
{
	static const std::map<std::array<bool, 4>, int> table = []() {
		std::map<std::array<bool, 4>, int> t;
		for (int w = 0; w < 16; w++)
		{
			// Each neighbour is one bit of w: up 1, right 2, down 4, left 8, while the key is
			// ordered up, down, left, right. Up and down give w = 5 and so sprite 8. A corridor
			// with no neighbours shares sprite 18 with the crossing of all four (w = 15).
			const bool up = w & 1, right = w & 2, down = w & 4, left = w & 8;
			t[{up, down, left, right}] = w == 0 ? 18 : 3 + w;
		}
		return t;
	}();
	return table;
}

int corridorSpriteForNeighbours(bool up, bool down, bool left, bool right)
{
	return corridorSpriteTable().at({up, down, left, right});
}

int corridorSpriteIndex(const CorridorGrid &corridors, Vec2<int> cell)
{
	// 0 can stand for no corridor because the table gives only 4 to 18.
	if (!isCorridor(corridors, cell.x, cell.y))
		return 0;
	return corridorSpriteForNeighbours(isCorridor(corridors, cell.x, cell.y - 1), isCorridor(corridors, cell.x, cell.y + 1),
	                                   isCorridor(corridors, cell.x - 1, cell.y), isCorridor(corridors, cell.x + 1, cell.y));
}

int corridorSpriteIndex(const Base &base, Vec2<int> cell) { return corridorSpriteIndex(base.corridors, cell); }

std::shared_ptr<RGBImage> makeMiniBaseImage(const Base &base, FacilityHighlight highlight,
                                            const std::shared_ptr<Facility> &selected)
{
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{32, 32});
	auto tileAt = [&](const std::shared_ptr<RGBImage> &tile, int x, int y) {
		if (tile && x >= 0 && y >= 0 && x < GridSide && y < GridSide)
			RGBImage::blit(tile, image, {0, 0},
			               {static_cast<unsigned>(x * MiniTilePixels), static_cast<unsigned>(y * MiniTilePixels)});
	};
	// Each tile is loaded once per picture, and a null result is kept too. The reference handed
	// out stays valid because std::map entries do not move.
	std::map<int, std::shared_ptr<RGBImage>> tiles;
	auto tile = [&](int index) -> const std::shared_ptr<RGBImage> & {
		auto it = tiles.find(index);
		if (it == tiles.end())
			it = tiles.emplace(index, loadRGB(miniBaseTilePath(index))).first;
		return it->second;
	};
	for (int x = 0; x < GridSide; x++)
		for (int y = 0; y < GridSide; y++)
		{
			const int sprite = corridorSpriteIndex(base, {x, y});
			// Mini tiles number the corridor shapes from 1: sprite 8 becomes tile 5, sprite 18
			// tile 15.
			tileAt(tile(sprite == 0 ? 0 : sprite - 3), x, y);
		}
	for (const auto &facility : base.facilities)
	{
		if (!facility || !fitsGrid(*facility))
			continue;
		// Selection wins over highlight. A null selection matches nothing, as null facilities have
		// been skipped above.
		const int index = facility == selected ? 18 : isHighlighted(*facility, highlight) ? 17 : 16;
		const int size = facility->size();
		for (int i = 0; i < size; i++)
			for (int j = 0; j < size; j++)
				tileAt(tile(index), facility->pos.x + i, facility->pos.y + j);
	}
	return image;
}

std::shared_ptr<RGBImage> makeBaseMinimap(const GameState &state, const Building &building)
{
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{100, 100});
	// The picture shows tiles 20 to 119 on each axis, one pixel a tile: tile 20 is pixel 0.
	constexpr int Offset = 20, Side = 100;
	auto inImage = [](Vec2<int> p) { return p.x >= 0 && p.y >= 0 && p.x < Side && p.y < Side; };
	RGBImageLock lock(image, ImageLockUse::Write);
	// Only the tiles that map into the image: bounds come from data and saves.
	auto paintBounds = [&](const Rect<int> &bounds, Colour colour) {
		// Clamped before looping, so that huge bounds cost no time: 10 to 30 paints tiles 20 to
		// 29, pixels 0 to 9.
		const int x0 = std::max(bounds.p0.x, Offset), x1 = std::min(bounds.p1.x, Offset + Side);
		const int y0 = std::max(bounds.p0.y, Offset), y1 = std::min(bounds.p1.y, Offset + Side);
		for (int x = x0; x < x1; x++)
			for (int y = y0; y < y1; y++)
			{
				const Vec2<int> p{x - Offset, y - Offset};
				if (inImage(p))
					lock.set(Vec2<unsigned>(p), colour);
			}
	};
	auto city = state.cities.find("CITYMAP_HUMAN");
	if (city != state.cities.end() && city->second)
	{
		const auto &c = *city->second;
		std::map<std::pair<int, int>, int> topZ;
		for (const auto &[position, type] : c.initial_tiles)
		{
			if (position.x < Offset || position.y < Offset || position.x > c.size.x - Offset ||
			    position.y > c.size.y - Offset)
				continue;
			const Vec2<int> p{position.x - Offset, position.y - Offset};
			if (!inImage(p) || !type)
				continue;
			const auto colour = type->minimap_colour;
			// topZ remembers the height painted at each pixel, so the highest tile wins whatever
			// order the tiles come in. Fully transparent colours are passed over without being
			// recorded, so they do not hide a tile below.
			auto it = topZ.find({p.x, p.y});
			if ((it != topZ.end() && it->second >= position.z) || colour.a == 0)
				continue;
			topZ[{p.x, p.y}] = position.z;
			lock.set(Vec2<unsigned>(p), colour);
		}
	}
	else
	{
		static bool reported = false;
		if (!reported)
			LogWarning("No city \"CITYMAP_HUMAN\": the base minimap shows the buildings only");
		reported = true;
	}
	for (const auto &[id, base] : state.player_bases)
		if (base && base->building)
			paintBounds(base->building->bounds, Colour{255, 255, 0, 255});
	// Painted last, so that this building stays red even where a base's bounds overlap it.
	paintBounds(building.bounds, Colour{255, 0, 0, 255});
	return image;
}

void renderBaseLayout(Vec2<int> position, const Base &base) { renderBaseLayout(position, base.corridors, base.facilities); }

void renderBaseLayout(Vec2<int> position, const CorridorGrid &corridors,
                      const std::vector<std::shared_ptr<Facility>> &facilities)
{
	if (!Framework::hasInstance() || !Framework::getInstance().renderer)
		return;
	auto &renderer = *Framework::getInstance().renderer;
	drawCorridors(renderer, position, corridors);
	for (const auto &facility : facilities)
	{
		if (!facility || !fitsGrid(*facility))
			continue;
		const Vec2<int> q = position + facility->pos * CellPixels;
		const int size = facility->size();
		const auto sprite = facility->type ? facility->type->sprite : nullptr;
		// A facility still being built is drawn half transparent beneath a scaffold, with its
		// buildTime in the middle; without a sprite the scaffold and the number still appear.
		if (facility->buildTime > 0)
		{
			if (sprite)
				renderer.drawTinted(sprite, Vec2<float>(q), Colour{255, 255, 255, 128});
			if (auto scaffold = loadImage(baseSpritePath(size == 1 ? 25 : 26)))
				renderer.draw(scaffold, Vec2<float>(q));
			if (auto font = ui().getFont("smalfont"))
			{
				auto text = font->getString(format("{0}", facility->buildTime));
				if (text)
				{
					const Vec2<int> area{CellPixels * size, CellPixels * size};
					// Centres the text: 10 x 8 pixels on a 64 x 64 area start at (27,28). A text
					// larger than the area gets a negative offset and stays centred.
					const Vec2<int> offset = (area - Vec2<int>(text->size)) / 2;
					renderer.draw(text, Vec2<float>(q + offset));
				}
			}
		}
		else if (sprite)
			renderer.draw(sprite, Vec2<float>(q));
	}
	// Doors come in a second pass, or a facility drawn later could cover them. Only corridors to
	// the left and below get one, starting 16 pixels before the facility's edge: at pos.x = 3 the
	// left door starts at 80 and the facility at 96.
	const auto leftDoor = loadImage(baseSpritePath(2));
	const auto bottomDoor = loadImage(baseSpritePath(3));
	for (const auto &facility : facilities)
	{
		if (!facility || !fitsGrid(*facility))
			continue;
		const auto pos = facility->pos;
		const int size = facility->size();
		for (int k = 0; k < size; k++)
			if (leftDoor && isCorridor(corridors, pos.x - 1, pos.y + k))
				renderer.draw(leftDoor, Vec2<float>(position + Vec2<int>{CellPixels * (pos.x - 1) + 16, CellPixels * (pos.y + k)}));
		for (int j = 0; j < size; j++)
			if (bottomDoor && isCorridor(corridors, pos.x + j, pos.y + size))
				renderer.draw(bottomDoor,
				              Vec2<float>(position + Vec2<int>{CellPixels * (pos.x + j), CellPixels * (pos.y + size) - 16}));
	}
}

void renderBuildingBaseLayout(Vec2<int> position, const BaseLayout &layout)
{
	if (!Framework::hasInstance() || !Framework::getInstance().renderer)
		return;
	// Only ground and corridors are drawn, since no facilities are passed here; doors depend on
	// those.
	drawCorridors(*Framework::getInstance().renderer, position, makeCorridorGrid(layout));
}

} // namespace Vantorel
