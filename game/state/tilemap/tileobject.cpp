#include "game/state/tilemap/tileobject.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vantorel
{

namespace
{
TileObjectTintedDraw tintedDraw = nullptr;
TileObjectColourDraw colourDraw = nullptr;

// The drawn entry a moving object still has while its kind's addToDrawnTiles runs (set by
// setPosition around that call, for the base to move or take off).
struct PendingEntry
{
	const TileObject *object = nullptr;
	Tile *tile = nullptr;
};
thread_local PendingEntry pendingEntry;
} // namespace

TileObject::TileObject(TileMap &map, Type type, Vec3<float> bounds)
    : map(map), type(type), bounds(bounds), bounds_div_2(bounds / 2.0f)
{
}

TileObject::~TileObject() = default;

Vec3<float> TileObject::getCentreOffset() const { return {0, 0, 0}; }

UString TileObject::getOwnerOrganisationId() const { return {}; }

Vec3<float> TileObject::getCenter() const { return getPosition() + getCentreOffset(); }

float TileObject::getZOrder() const { return getCenter().z + static_cast<float>(static_cast<int>(type)) / 1000.0f; }

float TileObject::getDistanceTo(Vec3<float> point) const
{
	const Vec3<float> d = (point - getCenter()) * map.velocityScale;
	return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float TileObject::getDistanceTo(const sp<TileObject> &target) const
{
	if (!target)
	{
		LogError("No target object");
		return 0;
	}
	return getDistanceTo(target->getCenter());
}

namespace
{

// Whether a position lies in a map of this size (a coordinate that is not a number does not).
bool insideMap(Vec3<float> position, Vec3<int> size)
{
	const Vec3<float> mapSize{size};
	return !(position.x < 0 || position.y < 0 || position.z < 0) && position.x < mapSize.x &&
	       position.y < mapSize.y && position.z < mapSize.z;
}

} // namespace

Vec3<float> TileObject::clampToMap(Vec3<float> position) const
{
	const Vec3<float> mapSize{map.size};
	if (!insideMap(position, map.size))
	{
		LogWarning("Trying to place object at {0} in map of size {1}", position, map.size);
		for (int i = 0; i < 3; i++)
			position[i] = std::isnan(position[i]) ? 0.0f
			                                      : std::clamp(position[i], 0.0f, std::max(0.0f, mapSize[i] - 0.1f));
		LogWarning("Clamped object to {0}", position);
	}
	return position;
}

namespace
{

// Whether the tiles of the range [low, high) are those listed, which were taken from such a range
// in x, y, z order.
inline bool sameRange(const std::vector<Tile *> &listed, Vec3<int> low, Vec3<int> high)
{
	const Vec3<int> extent = glm::max(high - low, Vec3<int>{0, 0, 0});
	const size_t count = static_cast<size_t>(extent.x) * static_cast<size_t>(extent.y) * static_cast<size_t>(extent.z);
	if (count == 0 || listed.empty())
		return count == 0 && listed.empty();
	return listed.size() == count && listed.front()->position == low &&
	       listed.back()->position == high - Vec3<int>{1, 1, 1};
}

// floor(v) and ceil(v) cut to [0, limit] as whole numbers, for a v that is a number; the same as
// std::floor and std::ceil followed by std::clamp, without their calls for limits up to 2^24.
constexpr int exactLimit = 1 << 24;

inline int floorInRange(float v, int limit)
{
	if (limit > exactLimit)
		return static_cast<int>(std::clamp(std::floor(v), 0.0f, static_cast<float>(limit)));
	if (!(v > 0.0f))
		return 0;
	return v >= static_cast<float>(limit) ? limit : static_cast<int>(v);
}

inline int ceilInRange(float v, int limit)
{
	if (limit > exactLimit)
		return static_cast<int>(std::clamp(std::ceil(v), 0.0f, static_cast<float>(limit)));
	if (!(v > 0.0f))
		return 0;
	if (v >= static_cast<float>(limit))
		return limit;
	const int whole = static_cast<int>(v);
	return static_cast<float>(whole) < v ? whole + 1 : whole;
}

// The tiles [low, high) that bounds of half size `half` centred at position + offset cover, cut to
// the map; an axis whose ends are not numbers covers nothing.
inline void coveredRange(Vec3<float> position, Vec3<float> offset, Vec3<float> half, Vec3<int> size,
                         Vec3<int> &low, Vec3<int> &high)
{
	// One axis at a time by name: indexing a vector by a variable costs a switch per access.
	const auto axis = [](float centre, float halfSize, int limit, int &from, int &to) {
		const float start = centre - halfSize;
		const float end = centre + halfSize;
		if (std::isnan(start) || std::isnan(end))
		{
			from = 0;
			to = 0;
			return;
		}
		from = floorInRange(start, limit);
		to = ceilInRange(end, limit);
	};
	axis(offset.x + position.x, half.x, size.x, low.x, high.x);
	axis(offset.y + position.y, half.y, size.y, low.y, high.y);
	axis(offset.z + position.z, half.z, size.z, low.z, high.z);
}

} // namespace

void TileObject::setPosition(Vec3<float> newPosition)
{
	// The drawn entry stays for the kind's addToDrawnTiles to move (most moves keep the tile).
	const auto fileDrawn = [this] {
		const PendingEntry outer = pendingEntry;
		pendingEntry = {this, drawnTile};
		drawnTile = nullptr;
		addToDrawnTiles(owningTile);
		// A kind that files nothing (its owner gone) leaves no entry behind.
		if (pendingEntry.object == this && pendingEntry.tile)
			eraseFromDrawnList(*pendingEntry.tile);
		pendingEntry = outer;
	};
	// The covered range is cut to the map before it is turned into integers, so bounds or offsets
	// far outside the map (or not numbers) cover nothing outside it.
	Vec3<int> minBounds;
	Vec3<int> maxBounds;
	// An object on the map (held by its owning tile) that moves within the map over the same tiles
	// and stays in its owning tile (most steps of a shot or a vehicle) leaves the tiles' lists as
	// they are: only its place in its drawn list is taken again.
	const bool placedInside = owningTile && insideMap(newPosition, map.size);
	Tile *insideOwner = nullptr;
	bool sameTiles = false;
	if (placedInside)
	{
		coveredRange(newPosition, getCentreOffset(), bounds_div_2, map.size, minBounds, maxBounds);
		insideOwner = map.getTile(newPosition);
		sameTiles = sameRange(intersectingTiles, minBounds, maxBounds);
		if (insideOwner == owningTile && sameTiles)
		{
			fileDrawn();
			return;
		}
	}
	auto thisPtr = weak_from_this().lock();
	if (!thisPtr)
	{
		// Tiles hold their objects by shared pointer: one that is not held by one cannot be placed.
		LogError("This == null");
	}
	// A position inside the map is its own clamped position: its range is the one taken above.
	if (!placedInside)
	{
		newPosition = clampToMap(newPosition);
		coveredRange(newPosition, getCentreOffset(), bounds_div_2, map.size, minBounds, maxBounds);
		sameTiles = sameRange(intersectingTiles, minBounds, maxBounds);
	}
	Tile *newOwner = !thisPtr ? nullptr : placedInside ? insideOwner : map.getTile(newPosition);
	// A move within the same owning tile over the same tiles (most steps of a shot or a vehicle)
	// leaves the tiles' lists as they are; a kind that may be re-filed in place keeps its entries
	// on the tiles it still covers and only leaves and enters the others. Either way only the
	// object's place in its drawn list is taken again.
	const bool inPlace = owningTile && newOwner && ((owningTile == newOwner && sameTiles) || refilesInPlace());
	if (!inPlace)
	{
		removeFromMap();
		if (!thisPtr)
			return;
		if (!newOwner)
		{
			LogError("Failed to get tile for position {0}", newPosition);
			return;
		}
	}
	if (owningTile != newOwner)
	{
		if (owningTile && owningTile->ownedObjects.erase(this) != 1)
			LogError("Nothing erased?");
		owningTile = newOwner;
		if (!owningTile->ownedObjects.insert(thisPtr))
			LogError("Object already in owned object list?");
	}
	if (!inPlace || !sameTiles)
	{
		// The tiles left lose the object; the tiles covered (in x, y, z order) hold it, those
		// still covered (inside the range the list was taken from) already do.
		const auto inside = [](Vec3<int> p, Vec3<int> low, Vec3<int> high) {
			return p.x >= low.x && p.x < high.x && p.y >= low.y && p.y < high.y && p.z >= low.z && p.z < high.z;
		};
		Vec3<int> heldLow{0, 0, 0};
		Vec3<int> heldHigh{0, 0, 0};
		if (!intersectingTiles.empty())
		{
			heldLow = intersectingTiles.front()->position;
			heldHigh = intersectingTiles.back()->position + Vec3<int>{1, 1, 1};
		}
		for (Tile *tile : intersectingTiles)
		{
			if (!inside(tile->position, minBounds, maxBounds))
				tile->intersectingObjects.erase(this);
		}
		intersectingTiles.clear();
		for (int x = minBounds.x; x < maxBounds.x; x++)
		{
			for (int y = minBounds.y; y < maxBounds.y; y++)
			{
				for (int z = minBounds.z; z < maxBounds.z; z++)
				{
					if (!map.tileIsValid(x, y, z))
						continue;
					Tile *intersectingTile = map.getTile(x, y, z);
					if (!intersectingTile)
					{
						LogError("Failed to get intersecting tile at {{{0},{1},{2}}}", x, y, z);
						continue;
					}
					intersectingTiles.push_back(intersectingTile);
					if (!inside({x, y, z}, heldLow, heldHigh))
						intersectingTile->intersectingObjects.insert(thisPtr);
				}
			}
		}
	}
	fileDrawn();
}

bool TileObject::refilesInPlace() const { return true; }

void TileObject::removeFromMap()
{
	auto thisPtr = weak_from_this().lock();
	if (owningTile)
	{
		const size_t erased = owningTile->ownedObjects.erase(this);
		if (erased != 1)
			LogError("Nothing erased?");
		owningTile = nullptr;
	}
	// A kind may draw itself from another tile than the one it stands in: its drawn-list entry is
	// taken from that tile.
	if (drawnTile)
	{
		eraseFromDrawnList(*drawnTile);
		drawnTile = nullptr;
	}
	for (Tile *tile : intersectingTiles)
		tile->intersectingObjects.erase(this);
	intersectingTiles.clear();
}

void TileObject::eraseFromDrawnList(Tile &tile)
{
	auto &drawn = tile.drawnObjectsOf(map.getLayer(type));
	drawn.erase(std::remove_if(drawn.begin(), drawn.end(), [this](const sp<TileObject> &o) { return o.get() == this; }),
	            drawn.end());
}

float TileObject::drawKey() const
{
	const Vec3<float> c = getCenter();
	const Vec3<float> &s = map.velocityScale;
	return c.x * s.x + c.y * s.y + getZOrder() * s.z;
}

bool TileObject::drawsBefore(const sp<TileObject> &a, const sp<TileObject> &b)
{
	return a->drawKey() < b->drawKey();
}

void TileObject::addToDrawnTiles(Tile *tile)
{
	if (!tile)
	{
		LogError("No tile to draw from");
		return;
	}
	// Drawn from one tile at a time, once: the entry on the previous tile (or the one a move left
	// for this call) is taken off, or moved within the list when the tile stays. An object drawn
	// from a tile before was held by a shared pointer, and still is.
	const bool pending = pendingEntry.object == this;
	Tile *previous = pending ? pendingEntry.tile : drawnTile;
	if (previous != tile && weak_from_this().expired())
	{
		LogError("This == null");
		return;
	}
	if (pending)
		pendingEntry = {};
	drawnTile = tile;
	// The list is in the order of the keys its objects had when they were filed (an object's key
	// changes only when it moves, and a move files it again); the object goes after those of an
	// equal key, where a stable sort of the list with it appended would put it. A key is taken
	// when first compared (none for an object alone in its list) and kept while the object stays.
	keyTaken = false;
	auto &drawn = tile->drawnObjectsOf(map.getLayer(type));
	sp<TileObject> entry;
	if (previous == tile)
	{
		const auto self = std::find_if(drawn.begin(), drawn.end(), [this](const sp<TileObject> &o) { return o.get() == this; });
		if (self != drawn.end())
		{
			if (drawn.size() == 1)
				return;
			entry = std::move(*self);
			drawn.erase(self);
		}
	}
	else if (previous)
		eraseFromDrawnList(*previous);
	if (!entry)
		entry = shared_from_this();
	if (!drawn.empty())
	{
		const float key = filedDrawKey();
		const auto at = std::upper_bound(drawn.begin(), drawn.end(), key, [](float k, const sp<TileObject> &object) {
			return k < object->filedDrawKey();
		});
		drawn.insert(at, std::move(entry));
		return;
	}
	drawn.push_back(std::move(entry));
}

float TileObject::filedDrawKey()
{
	if (!keyTaken)
	{
		filedKey = drawKey();
		keyTaken = true;
	}
	return filedKey;
}

sp<VoxelMap> TileObject::getVoxelMap(Vec3<int>, bool) const { return {}; }

bool TileObject::hasVoxelMap(bool) const { return false; }

Vec3<float> TileObject::getVoxelOffset() const { return bounds_div_2; }

Vec3<float> TileObject::getVoxelCentre() const { return {0, 0, 0}; }

const UString &TileObject::getName() const { return name; }

void TileObject::setBounds(Vec3<float> newBounds)
{
	bounds = newBounds;
	bounds_div_2 = newBounds / 2.0f;
}

void TileObject::setTintedDraw(TileObjectTintedDraw function) { tintedDraw = function; }

void TileObject::drawTinted(Renderer &r, const sp<Image> &image, Vec2<float> position, bool visible)
{
	if (image && tintedDraw)
		tintedDraw(r, image, position, visible);
}

void TileObject::setColourDraw(TileObjectColourDraw function) { colourDraw = function; }

void TileObject::drawImage(Renderer &r, const sp<Image> &image, Vec2<float> position, const Colour *tint)
{
	if (image && colourDraw)
		colourDraw(r, image, position, tint);
}

} // namespace Vantorel
