/*
 * Converts between tile and screen coordinates in two projections and keeps a camera over a tile
 * map. Key and pointer events do not move the camera themselves: they set flags, which
 * applyScrolling, run from update, turns into one step per call, while a touch drag moves it at
 * once. Both paths end in the Vec3<float> form of setScreenCenterTile, which clamps centerPos. The
 * screen offset is derived from centerPos on each request, so a camera move needs no further
 * refresh. Edge scrolling stays off until begin has read its option.
 */
#include "game/ui/tileview/tileview.h"
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include "game/state/tilemap/tilemap.h"
#include <SDL_keycode.h>
#include <algorithm>

namespace Vantorel
{

namespace
{
Vec2<int> frameworkDisplaySize()
{
	if (Framework::hasInstance())
		return Framework::getInstance().windowSize();
	return {640, 480};
}
} // namespace

Vec2<float> tileToScreenFloat(Vec3<float> tile, TileViewMode mode, Vec3<int> iso, Vec2<int> strat)
{
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			const Vec3<float> s{iso};
			// With iso (64, 32, 16), tile (3, 1, 2) gives x = 96 - 32 = 64 and y = 48 + 16 - 32 =
			// 32. Moving along x goes right and down, along y left and down, and a higher level
			// moves straight up.
			return {s.x * tile.x * 0.5f - s.x * tile.y * 0.5f, s.y * tile.x * 0.5f + s.y * tile.y * 0.5f - s.z * tile.z};
		}
		case TileViewMode::Strategy:
			return {static_cast<float>(strat.x) * tile.x, static_cast<float>(strat.y) * tile.y};
	}
	LogError("Invalid view mode");
	return {0, 0};
}

Vec2<int> tileToScreenInt(Vec3<int> tile, TileViewMode mode, Vec3<int> iso, Vec2<int> strat)
{
	switch (mode)
	{
		case TileViewMode::Isometric:
			// The products are formed before halving, so an odd tile size loses at most the half
			// pixel of each term: with iso.x = 5, tile (3, 0) gives 15 / 2 = 7, where halving
			// first would give 6.
			return {(iso.x * tile.x) / 2 - (iso.x * tile.y) / 2,
			        (iso.y * tile.x) / 2 + (iso.y * tile.y) / 2 - tile.z * iso.z};
		case TileViewMode::Strategy:
			return {tile.x * strat.x, tile.y * strat.y};
	}
	LogError("Invalid view mode");
	return {0, 0};
}

Vec3<float> screenToTileFloat(Vec2<float> screen, float z, TileViewMode mode, Vec3<int> iso, Vec2<int> strat)
{
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			const float halfX = static_cast<float>(iso.x / 2);
			const float halfY = static_cast<float>(iso.y / 2);
			// A tile size of 0 or 1 halves to 0 and would divide by zero below, so it leaves the
			// switch and takes the same logged result as an unknown mode.
			if (halfX == 0 || halfY == 0)
				break;
			const float a = screen.x / halfX;
			// Adding the level's height back undoes the upward shift of the forward transform.
			// With iso (64, 32, 16), screen (64, 32) at z = 2 gives a = 2 and b = (32 + 32) / 16 =
			// 4, hence tile (3, 1, 2) again. Without the right z the same point resolves to
			// another tile.
			const float b = (screen.y + static_cast<float>(iso.z) * z) / halfY;
			return {(a + b) * 0.5f, (b - a) * 0.5f, z};
		}
		case TileViewMode::Strategy:
			if (strat.x == 0 || strat.y == 0)
				break;
			return {screen.x / static_cast<float>(strat.x), screen.y / static_cast<float>(strat.y), z};
	}
	LogError("Invalid view mode");
	return {0, 0, z};
}

Vec3<int> screenToTileInt(Vec2<int> screen, int z, TileViewMode mode, Vec3<int> iso, Vec2<int> strat)
{
	switch (mode)
	{
		case TileViewMode::Isometric:
		{
			const int halfX = iso.x / 2;
			const int halfY = iso.y / 2;
			if (halfX == 0 || halfY == 0)
				break;
			// Both quotients are truncated before they are combined, and the halving truncates
			// again. Screen (40, 40) at level 0 with iso (64, 32, 16) gives a = 1, b = 2 and tile
			// (1, 0). The result is not limited to the map, so callers must bound it before
			// looking up a tile.
			const int a = screen.x / halfX;
			const int b = (screen.y + z * iso.z) / halfY;
			return {(a + b) / 2, (b - a) / 2, z};
		}
		case TileViewMode::Strategy:
			if (strat.x == 0 || strat.y == 0)
				break;
			return {screen.x / strat.x, screen.y / strat.y, z};
	}
	LogError("Invalid view mode");
	return {0, 0, z};
}

TileView::TileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode)
    : TileView(map, isoTileSize, stratTileSize, initialMode, frameworkDisplaySize())
{
}

TileView::TileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
                   Vec2<int> displaySize)
    : map(map), isoTileSize(isoTileSize), stratTileSize(stratTileSize), viewMode(initialMode), dpySize(displaySize),
      maxZDraw(map.size.z)
{
	// A borrowed pointer: the framework's data keeps its owner and must outlive any use of it
	// through this view. Without a framework it stays null, which writeVoxelView checks for.
	if (Framework::hasInstance())
		imageWriter = Framework::getInstance().data.get();
	LogInfo("dpySize: {0}", format("{{{0},{1}}}", dpySize.x, dpySize.y));
}

TileView::~TileView() = default;

void TileView::begin() { autoScroll = config().getBool("Options.Misc.AutoScroll"); }

void TileView::pause()
{
	// A key released while the view is paused or the window inactive may never arrive here as a
	// KeyUp, and its flag would then keep the camera moving.
	scrollUp = false;
	scrollDown = false;
	scrollLeft = false;
	scrollRight = false;
}

// The qualified call bypasses virtual dispatch, so a derived begin is not run on resume; a derived
// screen that needs it must call it from its own resume.
void TileView::resume() { TileView::begin(); }

void TileView::finish() {}

bool TileView::isTransition() { return false; }

void TileView::update() { applyScrolling(); }

void TileView::eventOccurred(Event *e)
{
	if (!e)
		return;
	switch (e->type())
	{
		case EventType::KeyDown:
		{
			const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
			const Vec3<int> sel = selectedTilePosition;
			switch (key)
			{
				// The letter keys have two roles: they scroll normally, and with debugHotkeys on
				// they step the selected tile by one. The arrow keys scroll in both cases. The
				// bounds tests skip the setter at the map's edge, so an override of it sees no
				// call for a step that cannot happen.
				case SDLK_a:
					if (!debugHotkeys)
						scrollLeft = true;
					else if (sel.x > 0)
						setSelectedTilePosition({sel.x - 1, sel.y, sel.z});
					break;
				case SDLK_d:
					if (!debugHotkeys)
						scrollRight = true;
					else if (sel.x < map.size.x - 1)
						setSelectedTilePosition({sel.x + 1, sel.y, sel.z});
					break;
				case SDLK_w:
					if (!debugHotkeys)
						scrollUp = true;
					else if (sel.y > 0)
						setSelectedTilePosition({sel.x, sel.y - 1, sel.z});
					break;
				case SDLK_s:
					if (!debugHotkeys)
						scrollDown = true;
					else if (sel.y < map.size.y - 1)
						setSelectedTilePosition({sel.x, sel.y + 1, sel.z});
					break;
				case SDLK_f:
					if (debugHotkeys && sel.z > 0)
						setSelectedTilePosition({sel.x, sel.y, sel.z - 1});
					break;
				case SDLK_r:
					if (debugHotkeys && sel.z < map.size.z - 1)
						setSelectedTilePosition({sel.x, sel.y, sel.z + 1});
					break;
				case SDLK_LEFT:
					scrollLeft = true;
					break;
				case SDLK_RIGHT:
					scrollRight = true;
					break;
				case SDLK_UP:
					scrollUp = true;
					break;
				case SDLK_DOWN:
					scrollDown = true;
					break;
				case SDLK_F1:
					debugHotkeys = !debugHotkeys;
					LogWarning("DEBUG MODE {0}", debugHotkeys);
					break;
				default:
					break;
			}
			break;
		}
		case EventType::KeyUp:
		{
			const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
			// The release does not look at debugHotkeys: a letter pressed before F1 switched the
			// mode must still stop its scrolling. A letter and its arrow share one flag, so
			// releasing either clears it.
			if (key == SDLK_a || key == SDLK_LEFT)
				scrollLeft = false;
			else if (key == SDLK_d || key == SDLK_RIGHT)
				scrollRight = false;
			else if (key == SDLK_s || key == SDLK_DOWN)
				scrollDown = false;
			else if (key == SDLK_w || key == SDLK_UP)
				scrollUp = false;
			break;
		}
		case EventType::WindowDeactivate:
			pause();
			break;
		case EventType::FingerMove:
		{
			const auto &finger = static_cast<FingerEvent *>(e)->finger();
			// Further fingers are ignored, otherwise a gesture with two would move the camera
			// twice.
			if (!finger.isPrimary)
				break;
			const float dx = static_cast<float>(finger.deltaX);
			const float dy = static_cast<float>(finger.deltaY);
			Vec2<float> delta{0, 0};
			if (viewMode == TileViewMode::Isometric && isoTileSize.x != 0 && isoTileSize.y != 0)
			{
				// Dividing by the full tile size already includes the inverse's factor of one
				// half. With a 64 x 32 tile, a drag of 64 pixels right gives a = 1, b = 0 and
				// delta (1, -1). Subtracting it moves the centre by (-1, +1), so the map follows
				// the finger by the same 64 pixels.
				const float a = dx / static_cast<float>(isoTileSize.x);
				const float b = dy / static_cast<float>(isoTileSize.y);
				delta = {b + a, b - a};
			}
			else if (viewMode == TileViewMode::Strategy && stratTileSize.x != 0 && stratTileSize.y != 0)
				delta = {dx / static_cast<float>(stratTileSize.x), dy / static_cast<float>(stratTileSize.y)};
			setScreenCenterTile(Vec3<float>{centerPos.x - delta.x, centerPos.y - delta.y, centerPos.z});
			break;
		}
		case EventType::MouseMove:
		{
			const auto &mouse = static_cast<MouseEvent *>(e)->mouse();
			// The flags are worked out afresh on a pointer move and hold between moves, so a
			// pointer resting at the edge keeps scrolling. On a 640 pixel wide display x = 0
			// scrolls left and x = 639 scrolls right.
			autoScrollLeft = autoScroll && mouse.x < 1;
			autoScrollRight = autoScroll && mouse.x >= dpySize.x - 1;
			autoScrollUp = autoScroll && mouse.y < 1;
			autoScrollDown = autoScroll && mouse.y >= dpySize.y - 1;
			break;
		}
		default:
			break;
	}
}

void TileView::setScreenCenterTile(Vec3<int> center) { setScreenCenterTile(Vec3<float>{center}); }

void TileView::setScreenCenterTile(Vec2<int> center) { setScreenCenterTile(Vec2<float>{center}); }

// The other overloads end here, so this is the one to override in order to see camera moves made
// through any of them.
void TileView::setScreenCenterTile(Vec3<float> center)
{
	if (Framework::hasInstance())
	{
		auto &fw = Framework::getInstance();
		if (fw.soundBackend)
			fw.soundBackend->setListenerPosition({center.x, center.y, static_cast<float>(map.size.z / 2)});
	}
	// The upper bound is the size itself, not size - 1, so the centre may rest on the map's far
	// edge. It is therefore not always a valid tile index.
	const Vec3<float> size{map.size};
	// Written so that a NaN ends at 0 rather than travelling on.
	auto clampTo = [](float v, float hi) { return v > 0 ? std::min(v, hi) : 0.0f; };
	centerPos = {clampTo(center.x, size.x), clampTo(center.y, size.y), clampTo(center.z, size.z)};
}

void TileView::setScreenCenterTile(Vec2<float> center) { setScreenCenterTile(Vec3<float>{center.x, center.y, 1.0f}); }

void TileView::setSelectedTilePosition(Vec3<int> position)
{
	// The inner max keeps the upper bound from falling below 0 on an empty map, since std::clamp
	// is undefined when its bounds are reversed.
	selectedTilePosition = {std::clamp(position.x, 0, std::max(0, map.size.x - 1)),
	                        std::clamp(position.y, 0, std::max(0, map.size.y - 1)),
	                        std::clamp(position.z, 0, std::max(0, map.size.z - 1))};
}

// centerPos is in tile space and stays as it is, so the same tile remains in the middle after a
// switch.
void TileView::setViewMode(TileViewMode mode) { viewMode = mode; }

TileViewMode TileView::getViewMode() const { return viewMode; }

Vec2<float> TileView::tileToScreenCoords(Vec3<float> tile) const
{
	return tileToScreenFloat(tile, viewMode, isoTileSize, stratTileSize);
}

Vec3<float> TileView::screenToTileCoords(Vec2<float> screen, float z) const
{
	return screenToTileFloat(screen, z, viewMode, isoTileSize, stratTileSize);
}

Vec2<int> TileView::getScreenOffset() const
{
	// On a 640 x 480 display with iso (64, 32, 16) and centre (10, 10, 0), c is (0, 320) and the
	// offset (320, -80), which puts that tile at (320, 240). The cast drops fractions, so the map
	// shifts by whole pixels.
	const Vec2<float> c = tileToScreenCoords(centerPos);
	return {static_cast<int>(static_cast<float>(dpySize.x / 2) - c.x),
	        static_cast<int>(static_cast<float>(dpySize.y / 2) - c.y)};
}

Vec2<int> TileView::tileToOffsetScreenCoords(Vec3<int> tile) const
{
	return tileToScreenInt(tile, viewMode, isoTileSize, stratTileSize) + getScreenOffset();
}

Vec2<float> TileView::tileToOffsetScreenCoords(Vec3<float> tile) const
{
	return tileToScreenFloat(tile, viewMode, isoTileSize, stratTileSize) + Vec2<float>{getScreenOffset()};
}

Vec3<int> TileView::offsetScreenToTileCoords(Vec2<int> screen, int z) const
{
	return screenToTileInt(screen - getScreenOffset(), z, viewMode, isoTileSize, stratTileSize);
}

void TileView::renderStrategyOverlay(Renderer &r)
{
	if (viewMode != TileViewMode::Strategy)
		return;
	// The box is measured at level 0, whatever level the camera is on.
	const Vec2<float> isoCentre =
	    tileToScreenFloat({centerPos.x, centerPos.y, 0.0f}, TileViewMode::Isometric, isoTileSize, stratTileSize);
	const Vec2<float> half{static_cast<float>(dpySize.x / 2), static_cast<float>(dpySize.y / 2)};
	// Unprojects one corner of the isometric screen. At 640 x 480 with 64 x 32 tiles, the top left
	// lies (-12.5, -2.5) tiles from the centre and the top right (-2.5, -12.5), so the outline is
	// slanted on the strategy map.
	auto corner = [&](float sx, float sy) {
		return screenToTileFloat(isoCentre + Vec2<float>{sx * half.x, sy * half.y}, 0.0f, TileViewMode::Isometric,
		                         isoTileSize, stratTileSize);
	};
	const Vec2<float> c = tileToScreenCoords(centerPos);
	// Truncated exactly as in getScreenOffset, so the box lines up with tiles placed by that
	// offset.
	const Vec2<float> offset{static_cast<float>(static_cast<int>(half.x - c.x)),
	                         static_cast<float>(static_cast<int>(half.y - c.y))};
	auto place = [&](Vec3<float> tile) { return tileToScreenFloat(tile, viewMode, isoTileSize, stratTileSize) + offset; };
	const Vec2<float> topLeft = place(corner(-1, -1));
	const Vec2<float> topRight = place(corner(1, -1));
	const Vec2<float> bottomLeft = place(corner(-1, 1));
	const Vec2<float> bottomRight = place(corner(1, 1));
	r.drawLine(topLeft, topRight, strategyViewBoxColour, strategyViewBoxThickness);
	r.drawLine(topRight, bottomRight, strategyViewBoxColour, strategyViewBoxThickness);
	r.drawLine(bottomRight, bottomLeft, strategyViewBoxColour, strategyViewBoxThickness);
	r.drawLine(bottomLeft, topLeft, strategyViewBoxColour, strategyViewBoxThickness);
}

void TileView::applyScrolling()
{
	Vec2<float> p{centerPos.x, centerPos.y};
	// Key and edge flags are merged before use, so holding a key with the pointer at the edge does
	// not double the speed.
	const bool left = scrollLeft || autoScrollLeft;
	const bool right = scrollRight || autoScrollRight;
	const bool up = scrollUp || autoScrollUp;
	const bool down = scrollDown || autoScrollDown;
	switch (viewMode)
	{
		case TileViewMode::Isometric:
		{
			const Vec2<float> s = isoScrollSpeed;
			// Screen directions run diagonally through tile space: a step of (-0.5, +0.5) with 64
			// x 32 tiles is 32 pixels left and none vertically. Left and up together add to (-1,
			// 0), and opposite directions cancel.
			if (left)
				p += Vec2<float>{-s.x, s.y};
			if (right)
				p += Vec2<float>{s.x, -s.y};
			if (up)
				p += Vec2<float>{-s.x, -s.y};
			if (down)
				p += Vec2<float>{s.x, s.y};
			break;
		}
		case TileViewMode::Strategy:
			if (left)
				p.x -= stratScrollSpeed.x;
			if (right)
				p.x += stratScrollSpeed.x;
			if (up)
				p.y -= stratScrollSpeed.y;
			if (down)
				p.y += stratScrollSpeed.y;
			break;
		default:
			LogError("Unknown view mode");
			break;
	}
	// Called even when nothing scrolls, so the clamp and the sound listener are refreshed on each
	// update.
	setScreenCenterTile(Vec3<float>{p.x, p.y, centerPos.z});
}

} // namespace Vantorel
