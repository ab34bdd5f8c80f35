/*
 * Files map parts in the tile map and keeps the data that tiles derive from them up to date. The
 * kind of the object is fixed from the part's type at construction, while sprite, height and voxel
 * maps are read from the part at each call. setPosition and removeFromMap wrap the base versions
 * and then refresh the tiles concerned.
 */
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "game/state/battle/battledoor.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/tilemap/drawntile.h"
#include "game/state/tilemap/tilemap.h"

namespace Vantorel
{

TileObject::Type TileObjectBattleMapPart::convertType(BattleMapPartType::Type type)
{
	// A value that matches no case drops out of the switch to the log below.
	switch (type)
	{
		case BattleMapPartType::Type::Ground:
			return Type::Ground;
		case BattleMapPartType::Type::LeftWall:
			return Type::LeftWall;
		case BattleMapPartType::Type::RightWall:
			return Type::RightWall;
		case BattleMapPartType::Type::Feature:
			return Type::Feature;
	}
	LogError("Unknown BattleMapPartType::Type {0}", static_cast<int>(type));
	return Type::Ground;
}

// The owner must not be null, since its type is read before the base is built; addObjectToMap
// checks that first. A part without a type is filed as Ground.
TileObjectBattleMapPart::TileObjectBattleMapPart(TileMap &map, const sp<BattleMapPart> &owner)
    : TileObject(map, convertType(owner->type ? owner->type->type : BattleMapPartType::Type::Ground),
                 Vec3<float>{0, 0, 1}),
      part(owner)
{
}

TileObjectBattleMapPart::~TileObjectBattleMapPart() = default;

bool TileObjectBattleMapPart::isAlive() const { return part && !part->destroyed && !part->falling; }

sp<BattleDoor> doorOf(const BattleMapPart &part)
{
	if (part.door.obj || part.door.id.empty())
		return part.door.obj;
	return part.door.getSp();
}

bool TileObjectBattleMapPart::hasClosedDoor() const
{
	if (!part)
		return false;
	const auto door = doorOf(*part);
	return door && !door->open;
}

void TileObjectBattleMapPart::draw(Renderer &r, TileTransform &, Vec2<float> screenPosition, TileViewMode mode,
                                   bool visible, int, bool, bool)
{
	if (!part->type)
		return;
	const BattleMapPartType &type = *part->type;
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			sp<Image> sprite = type.sprite;
			// Frame -1 keeps the plain sprite. Any other frame outside the list gives an empty
			// image, not the plain sprite: with 4 frames, 3 is the last that draws. An alternative
			// type supplies only the frames; the image offset stays that of the part's own type.
			const int frame = part->getAnimationFrame();
			if (frame != -1)
			{
				const auto &frames =
				    part->alternative_type ? part->alternative_type->animation_frames : type.animation_frames;
				sprite = frame >= 0 && static_cast<size_t>(frame) < frames.size() ? frames[frame] : sp<Image>{};
			}
			drawTinted(r, sprite, screenPosition - type.imageOffset, visible);
			break;
		}
		case TileViewMode::Strategy:
		{
			if (!type.strategySprite)
				break;
			const Vec2<unsigned> half = type.strategySprite->size / 2u;
			drawTinted(r, type.strategySprite, screenPosition - Vec2<float>{half}, visible);
			break;
		}
		default:
			LogError("Unsupported view mode");
	}
}

Vec3<float> TileObjectBattleMapPart::getPosition() const { return part->position; }

Vec3<float> TileObjectBattleMapPart::getCentreOffset() const { return {0, 0, bounds_div_2.z}; }

float TileObjectBattleMapPart::getZOrder() const
{
	const float z = getPosition().z;
	// A feature of height 40 at z 2 gives -11.5, between the ground of its own level at -12 and
	// that of level 3 at -11.
	switch (type)
	{
		case Type::Ground:
		case Type::LeftWall:
		case Type::RightWall:
			return z - 14.0f;
		case Type::Feature:
			return z - 14.0f + static_cast<float>(part->type ? part->type->height : 0) / 40.0f * 0.5f;
		default:
			LogError("Impossible map part type {0}", static_cast<int>(type));
			return 0.0f;
	}
}

void TileObjectBattleMapPart::setPosition(Vec3<float> newPosition)
{
	// The base move comes first so that the refreshes below work on the tiles the object now has.
	// Either tile may be null, so each is tested by itself.
	TileObject::setPosition(newPosition);
	if (owningTile)
		owningTile->updateBattlescapeParameters();
	if (drawnTile)
		drawnTile->updateBattlescapeDrawIndexes();
}

bool TileObjectBattleMapPart::refilesInPlace() const { return false; }

void TileObjectBattleMapPart::removeFromMap()
{
	// Both tiles are noted before the base call, so the refresh reaches the tiles the object has
	// left whatever that call does to the members.
	Tile *previous = owningTile;
	Tile *previousDrawn = drawnTile;
	TileObject::removeFromMap();
	if (previous)
		previous->updateBattlescapeParameters();
	if (previousDrawn)
		previousDrawn->updateBattlescapeDrawIndexes();
}

void TileObjectBattleMapPart::addToDrawnTiles(Tile *tile)
{
	const float height = part->type ? static_cast<float>(part->type->height) : 0.0f;
	// At z 2 a height of 40 puts the top at about 3.02, so a covered tile on level 3 can be
	// chosen; a height of 39 ends just below 3 and stays on level 2.
	const float top = height / 39.1f + part->position.z;
	TileObject::addToDrawnTiles(frontmostTileNotAbove(intersectingTiles, tile, top));
}

sp<VoxelMap> TileObjectBattleMapPart::getVoxelMap(Vec3<int>, bool los) const
{
	if (!part->type)
		return {};
	const BattleMapPartType &type = *part->type;
	// This test stands before the choice of map, so with the option on such a floor stops neither
	// sight nor fire.
	if (type.floor && type.gravlift && Options::gravliftLineOfFireOption.get())
		return {};
	if (los)
		return part->falling ? sp<VoxelMap>{} : type.voxelMapLOS;
	return type.voxelMapLOF;
}

// True even where getVoxelMap gives none, as for a part without a type, so callers must still test
// the map they get.
bool TileObjectBattleMapPart::hasVoxelMap(bool) const { return true; }

void TileMap::addObjectToMap(const sp<BattleMapPart> &part)
{
	if (!part)
	{
		LogError("No map part to add");
		return;
	}
	if (part->tileObject)
	{
		LogError("Map part already has tile object");
		part->tileObject->removeFromMap();
		part->tileObject.reset();
	}
	auto object = sp<TileObjectBattleMapPart>(new TileObjectBattleMapPart(*this, part));
	part->tileObject = object;
	object->setPosition(part->position);
}

} // namespace Vantorel
