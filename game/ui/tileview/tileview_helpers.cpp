/*
 * Finds the tiles a frame has to walk, visits them in drawing order, and renders a debug picture
 * by casting rays through the map's voxels. The picture and the range both rest on the view's own
 * transforms, so they follow the current mode and camera. The resource loaders and the colour
 * cycle stand apart and use no view state.
 */
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "game/state/tilemap/collision.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/tileview/tileview.h"
#include <algorithm>
#include <array>

namespace Vantorel
{

std::shared_ptr<Image> loadTileViewImage(const UString &path)
{
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return {};
	return Framework::getInstance().data->loadImage(path);
}

std::shared_ptr<Palette> loadTileViewPalette(const UString &path)
{
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return {};
	return Framework::getInstance().data->loadPalette(path);
}

void stepColourCycle(int &index, int &direction, int steps)
{
	index += direction;
	// With steps = 4, starting at 0 and moving up, the index runs 1, 2, 3, 2, 1, 0, 1: each end
	// shows once per pass because the turn happens on arrival. With one step or none the index
	// stays at 0.
	if (index <= 0 || index >= steps - 1)
	{
		index = std::clamp(index, 0, std::max(0, steps - 1));
		direction = -direction;
	}
}

TileRange TileView::visibleTileRange() const
{
	// In isometric mode x is smallest at the top left and y at the top right, while y peaks at the
	// bottom left and x at the bottom right, so four corners are needed. A higher level raises
	// both, hence level 0 for the starts and the map's top for the ends. On a 640 x 480 display
	// with iso (64, 32, 16), a 100 x 100 x 10 map and centre (50, 50, 0), this gives x [35, 67)
	// and y [36, 68).
	const Vec3<int> tl = offsetScreenToTileCoords({-isoTileSize.x, -isoTileSize.y}, 0);
	const Vec3<int> tr = offsetScreenToTileCoords({dpySize.x, -isoTileSize.y}, 0);
	const Vec3<int> bl = offsetScreenToTileCoords({-isoTileSize.x, dpySize.y}, map.size.z);
	const Vec3<int> br = offsetScreenToTileCoords({dpySize.x, dpySize.y}, map.size.z);
	TileRange range;
	range.x = {std::max(0, tl.x), std::min(map.size.x, br.x)};
	range.y = {std::max(0, tr.y), std::min(map.size.y, bl.y)};
	return range;
}

void TileView::forEachTileOfLevel(const TileRange &range, int z, int firstLayer, int lastLayer,
                                  const std::function<void(Tile &tile, int layer)> &fn) const
{
	if (z < 0 || z >= map.size.z)
		return;
	// Bounded again because a caller may pass a range of its own and the tile pointer is
	// dereferenced unchecked. A range whose end is not past its start visits nothing.
	const Vec2<int> xs{std::max(0, range.x.x), std::min(map.size.x, range.x.y)};
	const Vec2<int> ys{std::max(0, range.y.x), std::min(map.size.y, range.y.y)};
	for (int layer = firstLayer; layer <= lastLayer; layer++)
		for (int y = ys.x; y < ys.y; y++)
			for (int x = xs.x; x < xs.y; x++)
				fn(*map.getTile(x, y, z), layer);
}

namespace
{
// The picture's colour of each kind of object hit.
Colour voxelViewColour(TileObject::Type type)
{
	using T = TileObject::Type;
	switch (type)
	{
		case T::Ground:
			return {120, 90, 60, 255};
		case T::LeftWall:
			return {200, 60, 60, 255};
		case T::RightWall:
			return {60, 200, 60, 255};
		case T::Feature:
			return {60, 60, 220, 255};
		case T::Unit:
			return {250, 250, 80, 255};
		case T::Item:
			return {250, 140, 0, 255};
		case T::Vehicle:
			return {0, 220, 220, 255};
		case T::Scenery:
			return {180, 180, 180, 255};
		default:
			return {255, 255, 255, 255};
	}
}
} // namespace

std::shared_ptr<RGBImage> TileView::dumpVoxelView(Vec2<int> from, Vec2<int> to, float topLevel, bool fast,
                                                  bool lineOfSight) const
{
	// A reversed rectangle becomes size 0 and yields an empty image.
	const Vec2<int> size{std::clamp(to.x - from.x, 0, MaxVoxelViewSize), std::clamp(to.y - from.y, 0, MaxVoxelViewSize)};
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)});
	const int step = fast ? 2 : 1;
	const float top = std::max(topLevel, 0.0f);
	CollisionOptions options;
	options.lineOfSight = lineOfSight;
	for (int y = 0; y < size.y; y += step)
		for (int x = 0; x < size.x; x += step)
		{
			const Vec2<float> screen{static_cast<float>(from.x + x), static_cast<float>(from.y + y)};
			// The ray joins the tile positions that project to this one pixel at the two levels,
			// so it runs along the line of sight into the screen. With iso (64, 32, 16) and top =
			// 10 it starts 5 tiles further along x and y than it ends.
			const Vec3<float> start = screenToTileCoords(screen, top);
			const Vec3<float> end = screenToTileCoords(screen, 0.0f);
			const Collision hit = map.findCollision(start, end, options);
			if (!hit || !hit.obj)
				continue;
			Colour c = voxelViewColour(hit.obj->getType());
			// A hit at the top keeps full colour, one halfway down gets 0.675 of it and one at
			// level 0 gets 0.35. A top of 0 would divide by zero, so it counts as full depth.
			const float depth = top > 0 ? std::clamp(hit.position.z / top, 0.0f, 1.0f) : 1.0f;
			const float shade = 0.35f + 0.65f * depth;
			c = Colour(static_cast<uint8_t>(c.r * shade), static_cast<uint8_t>(c.g * shade),
			           static_cast<uint8_t>(c.b * shade), 255);
			// The bounds stop a 2 x 2 block from running past an odd width into the next row, or
			// past the last row.
			for (int dy = 0; dy < step && y + dy < size.y; dy++)
				for (int dx = 0; dx < step && x + dx < size.x; dx++)
					image->data[static_cast<size_t>(y + dy) * static_cast<size_t>(size.x) + static_cast<size_t>(x + dx)] = c;
		}
	return image;
}

bool TileView::writeVoxelView(float topLevel, bool fast, bool lineOfSight)
{
	constexpr const char *file = "tileviewvoxels.png";
	const Vec2<int> o = getScreenOffset();
	// The transforms know nothing of the camera offset, so it is taken off the display rectangle:
	// an offset of (320, -80) at 640 x 480 casts from (-320, 80) to (320, 560).
	auto image = dumpVoxelView({-o.x, -o.y}, {dpySize.x - o.x, dpySize.y - o.y}, topLevel, fast, lineOfSight);
	if (!imageWriter)
	{
		LogError("The voxel view cannot be written: no resources to write images with");
		return false;
	}
	if (!imageWriter->writeImage(file, image))
	{
		LogError("The voxel view could not be written to \"{0}\"", file);
		return false;
	}
	return true;
}

} // namespace Vantorel
