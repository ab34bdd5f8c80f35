#pragma once

#include "framework/colour.h"
#include "framework/stage.h"
#include "framework/ustring.h"
#include "framework/vec.h"
#include "game/state/tilemap/tileobject.h"
#include "game/state/tilemap/tiletransform.h"
#include <functional>
#include <memory>

namespace Vantorel
{

class Data;
class Image;
class Palette;
class RGBImage;
class Renderer;
class Tile;
class TileMap;

// An image or palette of the framework's resources; empty without a framework or its data.
std::shared_ptr<Image> loadTileViewImage(const UString &path);
std::shared_ptr<Palette> loadTileViewPalette(const UString &path);

// One step of a palette colour cycle running 0 … steps − 1 and back: the index moves by
// `direction` (±1); at or past either end it is clamped and the direction turns.
void stepColourCycle(int &index, int &direction, int steps);

// The columns and rows of tiles a frame walks, each as [first, end).
struct TileRange
{
	Vec2<int> x{0, 0};
	Vec2<int> y{0, 0};
};

// The raw transforms between tile and screen space, without the view's offset. An unknown
// mode logs "Invalid view mode" and gives (0, 0), or (0, 0, z) for the inverse.
// Float forward: isometric (iso.x·x/2 − iso.x·y/2, iso.y·x/2 + iso.y·y/2 − iso.z·z), strategy (strat.x·x, strat.y·y).
Vec2<float> tileToScreenFloat(Vec3<float> tile, TileViewMode mode, Vec3<int> iso, Vec2<int> strat);
// Integer forward: every division truncates toward zero, each half taken on its own.
Vec2<int> tileToScreenInt(Vec3<int> tile, TileViewMode mode, Vec3<int> iso, Vec2<int> strat);
// Float inverse at level z; the half tile sizes are integer halvings.
Vec3<float> screenToTileFloat(Vec2<float> screen, float z, TileViewMode mode, Vec3<int> iso, Vec2<int> strat);
// Integer inverse at level z, every division truncating toward zero.
Vec3<int> screenToTileInt(Vec2<int> screen, int z, TileViewMode mode, Vec3<int> iso, Vec2<int> strat);

// The base of every screen that shows a TileMap: the camera (the tile at the screen centre, the
// view mode, scrolling by keys, by the pointer at the screen edge and by touch), the selected tile
// and the debug key mode. It draws nothing of the map itself.
class TileView : public Stage, public TileTransform
{
  public:
	// The display size is the framework's logical window size (640 x 480 without a framework).
	TileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode);
	// The same with the display size given (tests, screens drawn off the window).
	TileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
	         Vec2<int> displaySize);
	~TileView() override;

	// Re-reads edge scrolling (Options.Misc.AutoScroll).
	void begin() override;
	// Forgets the held scroll keys (the edge flags stay).
	void pause() override;
	void resume() override;
	void finish() override;
	// Keys, pointer and touch; other events are ignored.
	void eventOccurred(Event *e) override;
	// The per-frame camera move.
	void update() override;
	void render() override = 0;
	bool isTransition() override;

	virtual void setScreenCenterTile(Vec3<int> center);
	virtual void setScreenCenterTile(Vec2<int> center);
	// Moves the sound listener to (x, y, map height / 2), then clamps each component to [0, size].
	virtual void setScreenCenterTile(Vec3<float> center);
	// The vec3 form with z = 1.
	virtual void setScreenCenterTile(Vec2<float> center);
	// Each component clamped to 0 … size − 1.
	virtual void setSelectedTilePosition(Vec3<int> position);
	virtual void setViewMode(TileViewMode mode);
	virtual TileViewMode getViewMode() const;

	// TileTransform, in the current mode.
	Vec2<float> tileToScreenCoords(Vec3<float> tile) const override;
	// The float inverse at level z in the current mode.
	virtual Vec3<float> screenToTileCoords(Vec2<float> screen, float z) const;

	// Where tile space is placed on the screen so that centerPos lands in the middle.
	Vec2<int> getScreenOffset() const;
	Vec2<int> tileToOffsetScreenCoords(Vec3<int> tile) const;
	Vec2<float> tileToOffsetScreenCoords(Vec3<float> tile) const;
	Vec3<int> offsetScreenToTileCoords(Vec2<int> screen, int z) const;
	// The tiles that may show on the screen: from the tile under the top left corner (one tile
	// beyond it) at level 0 to the one under the bottom right at the map's top, within the map.
	TileRange visibleTileRange() const;
	// Calls `fn` with each tile of level z in the range and the layer, layer by layer over
	// [firstLayer, lastLayer], row by row, column by column: the order the views draw in. A level
	// outside the map visits nothing.
	void forEachTileOfLevel(const TileRange &range, int z, int firstLayer, int lastLayer,
	                        const std::function<void(Tile &tile, int layer)> &fn) const;
	// A debug picture of the map's voxels seen through the view: for each screen point of the
	// rectangle [from, to) (screen coordinates relative to the tile origin), the colour of the
	// kind of the first object whose line-of-fire (or, with `lineOfSight`, line-of-sight) voxels a
	// ray from level `topLevel` down to level 0 meets under that point, darker the lower the hit;
	// transparent where nothing is met. With `fast` every second point in each direction is cast
	// and fills its 2 × 2 block. A rectangle wider or taller than MaxVoxelViewSize is cut to it.
	std::shared_ptr<RGBImage> dumpVoxelView(Vec2<int> from, Vec2<int> to, float topLevel, bool fast,
	                                        bool lineOfSight) const;
	static constexpr int MaxVoxelViewSize = 4096;
	// The voxel view of what the screen shows (dumpVoxelView over the display), written as
	// "tileviewvoxels.png" in the working directory through `imageWriter`; false (logged) when it
	// could not be written.
	bool writeVoxelView(float topLevel, bool fast, bool lineOfSight);
	// Where the voxel view is written: the framework's data when there is one (tests hand in
	// their own).
	Data *imageWriter = nullptr;
	// The isometric viewport's box, in strategy mode only.
	void renderStrategyOverlay(Renderer &r);
	// One frame's camera move by the held keys and edge flags.
	void applyScrolling();

	const Vec3<float> &getScreenCenterTile() const { return centerPos; }
	Vec3<int> getSelectedTilePosition() const { return selectedTilePosition; }
	Vec2<int> getDisplaySize() const { return dpySize; }

	TileMap &map;
	Vec3<int> isoTileSize;
	Vec2<int> stratTileSize;

  protected:
	TileViewMode viewMode;

  public:
	bool scrollUp = false, scrollDown = false, scrollLeft = false, scrollRight = false;
	bool autoScrollUp = false, autoScrollDown = false, autoScrollLeft = false, autoScrollRight = false;
	bool autoScroll = false;

  protected:
	Vec2<int> dpySize;
	Colour strategyViewBoxColour{212, 176, 172, 255};
	float strategyViewBoxThickness = 2.0f;
	Vec3<int> selectedTilePosition{0, 0, 0};

  public:
	bool debugHotkeys = false;
	int maxZDraw;

  protected:
	Vec3<float> centerPos{0, 0, 0};
	Vec2<float> isoScrollSpeed{0.5f, 0.5f};
	Vec2<float> stratScrollSpeed{2.0f, 2.0f};
	std::shared_ptr<Palette> pal;

  public:
	// Whether the screen built on the view shows its debug overlay (the city and battle screens
	// set it).
	bool debugOverlayVisible = false;
};

} // namespace Vantorel
