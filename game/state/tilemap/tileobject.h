#pragma once

#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/creationorder.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class Colour;
class Image;
class Renderer;
class Tile;
class TileMap;
class TileTransform;
class VoxelMap;

template <typename T> using sp = std::shared_ptr<T>;
template <typename T> using wp = std::weak_ptr<T>;

// How a tile view shows the map: 0 isometric, 1 strategy (overhead).
enum class TileViewMode : int
{
	Isometric = 0,
	Strategy = 1
};

// Draws an image at a screen position, tinted when not visible. The tile-view layer installs it
// (the game state never includes renderer code); without one, tile objects draw nothing.
using TileObjectTintedDraw = void (*)(Renderer &renderer, const sp<Image> &image, Vec2<float> position,
                                      bool visible);

// Draws an image at a screen position: plainly when `tint` is null, else multiplied by the tint.
// Installed by the tile-view layer like the hook above.
using TileObjectColourDraw = void (*)(Renderer &renderer, const sp<Image> &image, Vec2<float> position,
                                      const Colour *tint);

// Anything placed in a TileMap: ties one game object to the tiles its bounds cover, keeps its
// draw order and answers the draw and collision queries of its kind.
class TileObject : public std::enable_shared_from_this<TileObject>
{
  public:
	// The kinds of tile objects; the first four equal the battle map part types.
	enum class Type
	{
		Ground = 0,
		LeftWall = 1,
		RightWall = 2,
		Feature = 3,
		Shadow = 4,
		Item = 5,
		Unit = 6,
		Projectile = 7,
		Vehicle = 8,
		Scenery = 9,
		Doodad = 10,
		Hazard = 11
	};

	// Draws the object; each kind logs its own errors (missing owner, unsupported mode).
	virtual void draw(Renderer &r, TileTransform &transform, Vec2<float> screenPosition, TileViewMode mode,
	                  bool visible = true, int currentLevel = 0, bool friendly = false,
	                  bool hostile = false) = 0;
	// The game object's position in tile units; kinds whose owner is gone log and give (0,0,0).
	virtual Vec3<float> getPosition() const = 0;
	// Offset from the position to the centre; (0,0,0) here.
	virtual Vec3<float> getCentreOffset() const;
	// getPosition() + getCentreOffset().
	virtual Vec3<float> getCenter() const;
	// Centre z plus the type's code / 1000.
	virtual float getZOrder() const;
	// Distance from the centre to a point with each axis scaled by the map's velocityScale.
	virtual float getDistanceTo(Vec3<float> point) const;
	// Distance between the two centres (scaled as above).
	virtual float getDistanceTo(const sp<TileObject> &target) const;
	// Moves the object; positions outside the map are clamped with two warnings; an object not
	// held by a shared pointer, or a lookup that still fails, logs an error and stays off the map.
	virtual void setPosition(Vec3<float> newPosition);
	// Takes the object off every tile; logs an error when its owned-tile entry was missing.
	virtual void removeFromMap();
	// Registers the object as drawn from the tile (its only entry) in the layer of its type, in
	// draw-key order after the objects of an equal key; a null tile logs an error.
	virtual void addToDrawnTiles(Tile *tile);
	// The voxel map tested at an index; none here.
	virtual sp<VoxelMap> getVoxelMap(Vec3<int> mapIndex, bool los) const;
	// Whether the kind has a voxel map; false here.
	virtual bool hasVoxelMap(bool los) const;
	// Offset of the voxel space origin from the position; half the bounds here.
	virtual Vec3<float> getVoxelOffset() const;
	// The point aiming and line of fire use; (0,0,0) here.
	virtual Vec3<float> getVoxelCentre() const;
	// The object's name ("UNKNOWN_OBJECT" unless a kind sets another).
	virtual const UString &getName() const;
	virtual ~TileObject();
	// Sets the bounds (in tiles) and their half.
	virtual void setBounds(Vec3<float> newBounds);
	// The identifier of the organisation owning the game object, which casts may ignore; empty
	// here (kinds with an owner answer it).
	virtual UString getOwnerOrganisationId() const;

	Type getType() const { return type; }
	TileMap &getMap() const { return map; }
	// The tile the object stands in (whose owned objects hold it); none while off the map.
	Tile *getOwningTile() const { return owningTile; }
	// The tile the object is drawn from (usually the owning tile); none while off the map.
	Tile *getDrawnTile() const { return drawnTile; }
	const std::vector<Tile *> &getIntersectingTiles() const { return intersectingTiles; }
	Vec3<float> getBounds() const { return bounds; }
	// The draw-order key: centre x·s.x + centre y·s.y + getZOrder()·s.z (s the map's velocityScale).
	float drawKey() const;
	// Strict draw-order comparison of two objects of one tile and layer.
	static bool drawsBefore(const sp<TileObject> &a, const sp<TileObject> &b);

	// The hook through which kinds draw their images; empty until the tile-view layer sets it.
	static void setTintedDraw(TileObjectTintedDraw function);
	// Draws through the hook; nothing without an image or a hook.
	static void drawTinted(Renderer &r, const sp<Image> &image, Vec2<float> position, bool visible);
	// The hook through which kinds draw with a colour of their own; empty until set.
	static void setColourDraw(TileObjectColourDraw function);
	// Draws through that hook (plain when tint is null); nothing without an image or a hook.
	static void drawImage(Renderer &r, const sp<Image> &image, Vec2<float> position, const Colour *tint = nullptr);

	// Where the object stands in the order of the tiles' object sets (the order it was made).
	CreationSequence creationSequence;

  protected:
	// A kind's constructor: the owning map, its type and its bounds in tiles.
	TileObject(TileMap &map, Type type, Vec3<float> bounds);
	// The position itself when it lies in the map; else, with the two warnings of a placement
	// outside the map, each component clamped to [0, size - 0.1].
	Vec3<float> clampToMap(Vec3<float> position) const;
	// Whether a move may leave the object's entries on the tiles it still covers and only take
	// it off the tiles it leaves (true here); a kind whose removeFromMap also refreshes the tiles
	// left answers false, and each move to other tiles takes it off the map first.
	virtual bool refilesInPlace() const;

	TileMap &map;
	Type type;
	// Tiles keep their objects by shared pointer; the owning tile holds it in its owned objects,
	// the drawn tile in the drawn list of the object's layer.
	Tile *owningTile = nullptr;
	Tile *drawnTile = nullptr;
	std::vector<Tile *> intersectingTiles;
	Vec3<float> bounds;
	Vec3<float> bounds_div_2;
	UString name = "UNKNOWN_OBJECT";

  private:
	// The draw key since the object was last filed, taken when first needed: the drawn lists are
	// kept in the order of their objects' keys.
	float filedDrawKey();
	float filedKey = 0.0f;
	bool keyTaken = false;
	// Removes every entry of this object from the tile's drawn list of its layer.
	void eraseFromDrawnList(Tile &tile);
};

} // namespace Vantorel
