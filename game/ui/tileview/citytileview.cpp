/*
 * Prepares what the city map view needs before a frame is drawn, and decides which palette and
 * which scenery the drawing code gets. The constructor loads the images and hands three source
 * palettes to setSourcePalettes, which expands them into one copy per colour-cycle step. After
 * that each update() moves the cycle index and lets choosePalette() point `pal` at a plain copy or
 * at a blended one, so `pal` changes there and not while drawing. Key events set the debug fields,
 * which sceneryVisible() later reads for each scenery object of the isometric drawing.
 */
#include "game/ui/tileview/citytileview.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/renderer.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/city/scenery.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <SDL_keycode.h>
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{
constexpr const char *DayPalettePath = "ordaxis3/citydata/pal_01.dat";
constexpr const char *TwilightPalettePath = "ordaxis3/citydata/pal_02.dat";
constexpr const char *NightPalettePath = "ordaxis3/citydata/pal_03.dat";

UString vsIcon(int n)
{
	return format("PCK:ordaxis3/citydata/vs_icon.pck:ordaxis3/citydata/vs_icon.tab:{0}:ordaxis3/citydata/pal_01.dat", n);
}

// Palettes shorter than the index read as transparent black, which lets blendCityPalettes mix
// sources of unequal length without a check of its own.
Colour entryOr(const Palette &p, unsigned i) { return i < p.colours.size() ? p.colours[i] : Colour(0, 0, 0, 0); }

// An object that is not visible is still drawn, tinted with opaque black, rather than skipped.
void tintedDraw(Renderer &r, const sp<Image> &image, Vec2<float> position, bool visible)
{
	if (visible)
		r.draw(image, position);
	else
		r.drawTinted(image, position, Colour(0, 0, 0, 255));
}

void colourDraw(Renderer &r, const sp<Image> &image, Vec2<float> position, const Colour *tint)
{
	if (tint)
		r.drawTinted(image, position, *tint);
	else
		r.draw(image, position);
}
} // namespace

TileMap &currentCityMap(GameState &state, const char *screen)
{
	// This local pointer is released on return, so the reference handed back stays valid only
	// while something else keeps the map alive.
	auto city = state.current_city.getSp();
	if (!city || !city->map)
	{
		LogError("{0} made without a current city map", screen);
		// The fallback is static so that the returned reference outlives the call. Failing calls
		// share this one mutable map.
		static TileMap emptyMap({0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {});
		return emptyMap;
	}
	return *city->map;
}

void installTileObjectDrawing()
{
	TileObject::setTintedDraw(tintedDraw);
	TileObject::setColourDraw(colourDraw);
}

std::shared_ptr<Palette> makeCityCyclePalette(const Palette *source, int step)
{
	// Filling with transparent black first means entry 251, and entries a short source lacks, need
	// no further writing.
	auto p = std::make_shared<Palette>(256, Colour(0, 0, 0, 0));
	const size_t available = source ? source->colours.size() : 0;
	if (available < CityPaletteCopiedEntries)
		LogError("City palette has {0} entries, {1} needed: the missing ones are transparent", available,
		         CityPaletteCopiedEntries);
	for (unsigned i = 0; i < CityPaletteCopiedEntries && i < available; i++)
		p->colours[i] = source->colours[i];
	// Integer division gives 95 at step 0, 1325 / 8 = 165 at step 7 and 1965 / 8 = 245 at step 15.
	// From step 17 on the value would pass 255 and wrap in the uint8_t, so callers must keep step
	// within the cycle.
	const auto v = static_cast<uint8_t>((80 * step + 765) / 8);
	p->colours[252] = Colour(v, v, 0, 255);
	p->colours[253] = Colour(v, 0, 0, 255);
	p->colours[254] = Colour(v, 0, v, 255);
	p->colours[255] = Colour(0, v, v, 255);
	return p;
}

void blendCityPalettes(const Palette &from, const Palette &to, float t, Palette &out)
{
	t = std::clamp(t, 0.0f, 1.0f);
	// std::clamp passes a NaN through, because its comparisons are all false. This negated test
	// catches that case and falls back to `from`, before a NaN could reach the cast to uint8_t.
	if (!(t >= 0.0f))
		t = 0.0f;
	// The size of `out` sets how many entries are written; it is never resized, so the caller
	// supplies a palette that already has its entries.
	for (unsigned i = 0; i < out.colours.size(); i++)
	{
		const Colour a = entryOr(from, i);
		const Colour b = entryOr(to, i);
		auto mix = [t](uint8_t x, uint8_t y) {
			// The cast drops the fraction: x = 95, y = 245 and t = 0.25 give 71.25 + 61.25 =
			// 132.5, stored as 132.
			return static_cast<uint8_t>(static_cast<float>(x) * (1.0f - t) + static_cast<float>(y) * t);
		};
		out.colours[i] = Colour(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
	}
}

CityPaletteChoice cityPaletteFor(unsigned hours, unsigned minutes, bool alienCity)
{
	using Kind = CityPaletteChoice::Kind;
	CityPaletteChoice c;
	// Tested before the hour, so the alien city gets day without a log entry even when the hour is
	// out of range.
	if (alienCity)
		return c;
	if (hours > 23)
	{
		LogError("Unhandled hoursClamped {0}", hours);
		return c;
	}
	if (hours < 3 || hours > 20)
	{
		c.kind = Kind::Night;
		return c;
	}
	if (hours >= 9 && hours <= 14)
		return c;
	// The early returns leave hours 3 to 8 and 15 to 20, and the chain below relies on it: `hours
	// <= 17` means 15 to 17 here. Each branch covers three hours, and `start` is the first of
	// them.
	c.kind = Kind::Blend;
	unsigned start = 0;
	if (hours <= 5)
	{
		c.from = Kind::Night;
		c.to = Kind::Twilight;
		start = 3;
	}
	else if (hours <= 8)
	{
		c.from = Kind::Twilight;
		c.to = Kind::Day;
		start = 6;
	}
	else if (hours <= 17)
	{
		c.from = Kind::Day;
		c.to = Kind::Twilight;
		start = 15;
	}
	else
	{
		c.from = Kind::Twilight;
		c.to = Kind::Night;
		start = 18;
	}
	const float h = static_cast<float>(hours * 60 + minutes) / 60.0f;
	// At 04:30, h is 4.5 and start is 3, so t is 0.5, halfway from night to twilight. At 05:59 t
	// is about 0.99, and 06:00 starts the next pair at t = 0 from twilight, so the colours run on
	// without a jump.
	c.t = std::clamp((h - static_cast<float>(start)) / 3.0f, 0.0f, 1.0f);
	return c;
}

CityTileView::CityTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
                           Vec3<float> screenCenter, GameState &state, std::optional<Vec2<int>> displaySize)
    : TileView(map, isoTileSize, stratTileSize, initialMode,
               displaySize ? *displaySize
                           : (Framework::hasInstance() ? Framework::getInstance().windowSize() : Vec2<int>{640, 480})),
      state(state)
{
	installTileObjectDrawing();
	setSourcePalettes(loadTileViewPalette(DayPalettePath), loadTileViewPalette(TwilightPalettePath), loadTileViewPalette(NightPalettePath));
	selectedTileImageFront = loadTileViewImage("city/selected-citytile-front.png");
	selectedTileImageOffset = {32, 16};
	// Gives the view a palette before the first update(). It is the file's palette without the
	// cycling entries, and choosePalette() replaces it.
	pal = loadTileViewPalette(DayPalettePath);
	buildingCircleRed = loadTileViewImage("city/building-circle-red.png");
	buildingCircleYellow = loadTileViewImage("city/building-circle-yellow.png");
	// The outer index is the kind of mark that renderIsometric assigns: 0 for the first selected
	// vehicle, 1 for the other selected ones, 2 for attack and recovery targets, 3 for followed
	// vehicles. Each list needs four images in corner order, since a shorter list makes
	// renderIsometric skip the bracket. Note that icons 76 to 79 go to kind 2 and 80 to 83 to kind
	// 1.
	selectionBrackets.assign(4, {});
	for (int n : {72, 73, 74, 75})
		selectionBrackets[0].push_back(loadTileViewImage(vsIcon(n)));
	for (int n : {76, 77, 78, 79})
		selectionBrackets[2].push_back(loadTileViewImage(vsIcon(n)));
	for (int n : {80, 81, 82, 83})
		selectionBrackets[1].push_back(loadTileViewImage(vsIcon(n)));
	for (int n = 1; n <= 4; n++)
		selectionBrackets[3].push_back(loadTileViewImage(format("city/city-bracket-{0}.png", n)));
	selectionSmall = loadTileViewImage("battle/map-selection-small.png");
	selectionLarge = loadTileViewImage("battle/map-selection-large.png");
	hostileSelectionSmall = loadTileViewImage("city/map-selection-hostile-small.png");
	hostileSelectionLarge = loadTileViewImage("city/map-selection-hostile-large.png");
	targetImage = loadTileViewImage("city/target.png");
	setScreenCenterTile(screenCenter);
}

CityTileView::~CityTileView() = default;

// Null sources are accepted, as makeCityCyclePalette treats them as empty. `pal` keeps its old
// palette until the next update() chooses again.
void CityTileView::setSourcePalettes(std::shared_ptr<Palette> day, std::shared_ptr<Palette> twilight,
                                     std::shared_ptr<Palette> night)
{
	dayPalette = std::move(day);
	twilightPalette = std::move(twilight);
	nightPalette = std::move(night);
	dayPalettes.clear();
	twilightPalettes.clear();
	nightPalettes.clear();
	interpolatedPalettes.clear();
	interpolatedPaletteMinute.clear();
	// The member itself is the loop counter and ends at 16, one past the last copy, which is why
	// it is set back into range after the loop.
	for (colourCycleIndex = 0; colourCycleIndex < CityPaletteCycleSteps; colourCycleIndex++)
	{
		dayPalettes.push_back(makeCityCyclePalette(dayPalette.get(), colourCycleIndex));
		twilightPalettes.push_back(makeCityCyclePalette(twilightPalette.get(), colourCycleIndex));
		nightPalettes.push_back(makeCityCyclePalette(nightPalette.get(), colourCycleIndex));
		interpolatedPalettes.push_back(std::make_shared<Palette>(256));
		// Minute 0 serves as "not blended yet". Blends happen from minute 180 to 539 and from 900
		// to 1259, so the two-minute test in choosePalette() is bound to fill a new copy on its
		// first use.
		interpolatedPaletteMinute.push_back(0);
	}
	colourCycleIndex = CityPaletteCycleSteps - 1;
}

void CityTileView::update()
{
	TileView::update();
	// Runs from 0 to 49; renderStrategy draws the building outlines larger during the second half,
	// from 25 on.
	blinkCounter = (blinkCounter + 1) % 50;
	stepColourCycle(colourCycleIndex, colourCycleDirection, CityPaletteCycleSteps);
	// Must follow the cycle step, so that `pal` is taken from the copies of the new index.
	choosePalette();
}

void CityTileView::choosePalette()
{
	// setSourcePalettes fills the five lists together, so the length of this one vouches for the
	// others. With no full set, `pal` stays as it was.
	if (dayPalettes.size() != static_cast<size_t>(CityPaletteCycleSteps))
		return;
	const unsigned h = state.gameTime.getHours();
	const unsigned m = state.gameTime.getMinutes();
	const size_t c = static_cast<size_t>(colourCycleIndex);
	const bool alien = state.current_city.id == "CITYMAP_ALIEN";
	const CityPaletteChoice choice = cityPaletteFor(h, m, alien);
	auto copies = [this, c](CityPaletteChoice::Kind kind) -> const std::shared_ptr<Palette> & {
		switch (kind)
		{
			case CityPaletteChoice::Kind::Night:
				return nightPalettes[c];
			case CityPaletteChoice::Kind::Twilight:
				return twilightPalettes[c];
			default:
				return dayPalettes[c];
		}
	};
	if (choice.kind != CityPaletteChoice::Kind::Blend)
	{
		pal = copies(choice.kind);
		return;
	}
	pal = interpolatedPalettes[c];
	const int minute = static_cast<int>(h * 60 + m);
	// Each of the sixteen copies remembers the minute it was blended for. One blended at 04:30
	// (270) is reused at 04:31 and blended again at 04:32 (272) or later, when its turn in the
	// cycle comes. The absolute difference also covers a clock that moves back, as at midnight.
	if (std::abs(minute - interpolatedPaletteMinute[c]) >= 2)
	{
		interpolatedPaletteMinute[c] = minute;
		// The entries are about to change in place, so data the renderer keeps for this palette
		// must go, or it could draw with the old colours.
		pal->rendererPrivateData.reset();
		blendCityPalettes(*copies(choice.from), *copies(choice.to), choice.t, *pal);
		paletteBlends++;
	}
}

void CityTileView::exclusiveDebugDisplay(bool &keep)
{
	// `keep` is recognised by its address, so it has to be one of these four members and not a
	// copy of the value.
	for (bool *flag : {&debugShowAlien, &debugShowRoads, &debugShowTube, &debugShowSlopes})
		if (flag != &keep)
			*flag = false;
	debugShowWalkType = 0;
	debugLayer = -1;
}

void CityTileView::eventOccurred(Event *e)
{
	if (!e || e->type() != EventType::KeyDown || !debugHotkeys)
	{
		TileView::eventOccurred(e);
		return;
	}
	// The cast relies on the KeyDown test above.
	const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
	auto toggleDisplay = [this](bool &flag, const char *message) {
		flag = !flag;
		// Turning a display on clears the others, while turning it off leaves the remaining debug
		// settings alone.
		if (flag)
			exclusiveDebugDisplay(flag);
		LogWarning(fmt::runtime(message), flag);
	};
	auto voxelDump = [this](const char *message, float topLevel, bool fast, bool lineOfSight) {
		LogWarning(fmt::runtime(message));
		writeVoxelView(topLevel, fast, lineOfSight);
	};
	switch (key)
	{
		case SDLK_t:
			debugToggleT = !debugToggleT;
			return;
		case SDLK_w:
			debugToggleW = !debugToggleW;
			return;
		case SDLK_F2:
			debugToggleF2 = !debugToggleF2;
			return;
		case SDLK_F3:
			debugShowWalkType = (debugShowWalkType + 1) % 6;
			if (debugShowWalkType != 0)
			{
				debugShowSlopes = debugShowRoads = debugShowTube = debugShowAlien = false;
				debugLayer = -1;
			}
			LogWarning("Debug walk type display set to {0}", debugShowWalkType);
			return;
		case SDLK_F4:
			toggleDisplay(debugShowAlien, "Debug Alien display set to {0}");
			return;
		case SDLK_F5:
			debugToggleF5 = !debugToggleF5;
			return;
		case SDLK_F6:
			voxelDump("Writing voxel view LOF to tileviewvoxels.png", 12.99f, false, false);
			return;
		case SDLK_F7:
			voxelDump("Writing voxel view LOF (fast) to tileviewvoxels.png", 12.99f, true, false);
			return;
		case SDLK_F8:
			voxelDump("Writing voxel view LOS to tileviewvoxels.png", 12.99f, false, true);
			return;
		case SDLK_F9:
			voxelDump("Writing voxel view LOS (fast) to tileviewvoxels.png", 11.0f, true, true);
			return;
		case SDLK_F10:
			toggleDisplay(debugShowTube, "Debug tube display set to {0}");
			return;
		case SDLK_F11:
			toggleDisplay(debugShowRoads, "Debug roads display set to {0}");
			return;
		case SDLK_F12:
			toggleDisplay(debugShowSlopes, "Debug slopes display set to {0}");
			return;
		case SDLK_PAGEUP:
			// Neither page key gives -1 again. The layer filter ends when a display or a nonzero
			// walk type is switched on, since those set debugLayer to -1.
			debugLayer = (debugLayer < 0 || debugLayer >= map.size.z) ? 0 : debugLayer + 1;
			return;
		case SDLK_PAGEDOWN:
			debugLayer = debugLayer > 0 ? debugLayer - 1 : 0;
			return;
		// The keypad digits choose the index that sceneryVisible() looks up in the hill,
		// connection or tube bits; -1 accepts a match in any direction.
		case SDLK_KP_9:
			debugDirection = 0;
			return;
		case SDLK_KP_3:
			debugDirection = 1;
			return;
		case SDLK_KP_1:
			debugDirection = 2;
			return;
		case SDLK_KP_7:
			debugDirection = 3;
			return;
		case SDLK_KP_8:
			debugDirection = 4;
			return;
		case SDLK_KP_2:
			debugDirection = 5;
			return;
		case SDLK_KP_0:
			debugDirection = -1;
			return;
		case SDLK_KP_5:
			debugOnlyTileType = !debugOnlyTileType;
			return;
		default:
			TileView::eventOccurred(e);
			return;
	}
}

// The tests do not combine: each active one overwrites the result of those before it, in the order
// walk type, layer, slopes, roads, tube. With a layer chosen while the road display is on, the
// road test decides.
bool CityTileView::sceneryVisible(const Scenery &scenery)
{
	bool visible = true;
	const SceneryTileType *type = scenery.type ? scenery.type.getSp().get() : nullptr;
	// An index outside the vector counts as an unset bit, so directions 4 and 5 are harmless for
	// lists with four entries.
	auto bit = [](const std::vector<bool> &bits, int i) { return i >= 0 && static_cast<size_t>(i) < bits.size() && bits[i]; };
	auto anyBit = [&bit](const std::vector<bool> &bits, int count) {
		for (int i = 0; i < count; i++)
			if (bit(bits, i))
				return true;
		return false;
	};
	auto directionTest = [&](const std::vector<bool> &bits, int count) {
		return debugDirection == -1 ? anyBit(bits, count) : bit(bits, debugDirection);
	};
	switch (debugShowWalkType)
	{
		case 0:
			break;
		case 1:
		case 2:
		case 3:
			// Display values 1 to 3 stand for walk_mode values 0 to 2, hence the minus one.
			visible = type && static_cast<int>(type->walk_mode) == debugShowWalkType - 1;
			break;
		case 4:
			visible = scenery.ticksUntilCollapse > 0 || scenery.falling;
			break;
		case 5:
			visible = type && type->basement;
			break;
		default:
			LogError("Unhandled DEBUG_SHOW_WALK_TYPE {0}", debugShowWalkType);
			debugShowWalkType = 0;
			break;
	}
	if (debugLayer >= 0)
		visible = scenery.initialPosition.z == debugLayer;
	const bool isRoad = type && type->tile_type == SceneryTileType::TileType::Road;
	if (debugShowSlopes)
		visible = type && directionTest(type->hill, 4) && (!debugOnlyTileType || isRoad);
	if (debugShowRoads)
		visible = type && directionTest(type->connection, 4) && (!debugOnlyTileType || isRoad);
	if (debugShowTube)
	{
		// Scenery without a matching tube stays visible if it belongs to a building, unless
		// debugOnlyTileType narrows the display to tubes.
		if (type && directionTest(type->tube, 6))
			visible = true;
		else
			visible = !debugOnlyTileType && static_cast<bool>(scenery.building);
	}
	return visible;
}

void CityTileView::render()
{
	if (!Framework::hasInstance() || !Framework::getInstance().renderer)
		return;
	renderCity(*Framework::getInstance().renderer);
}

} // namespace Vantorel
