#pragma once

#include "framework/vec.h"
#include "game/ui/tileview/tileview.h"
#include <memory>
#include <optional>
#include <vector>

namespace Vantorel
{

class GameState;
class Image;
class Palette;
class Renderer;
class Scenery;

// The number of colour-cycle copies of each city palette.
constexpr int CityPaletteCycleSteps = 16;
// Entries copied from a city palette file; entry 251 stays transparent black.
constexpr unsigned CityPaletteCopiedEntries = 251;

// A 256-entry copy of `source` for one colour-cycle step (0 … 15): entries 0 to 250 copied,
// 251 transparent black, 252 to 255 the cycling colours of value 95 + 10·step. A source that
// is missing or shorter than 251 entries logs an Error and its missing entries are transparent
// black.
std::shared_ptr<Palette> makeCityCyclePalette(const Palette *source, int step);
// out = truncate(from · (1 − t) + to · t) per entry and component; t is clamped to 0 … 1 and
// entries missing from either side count as transparent black.
void blendCityPalettes(const Palette &from, const Palette &to, float t, Palette &out);

// Which copies the city map uses at a time of day.
struct CityPaletteChoice
{
	enum class Kind
	{
		Day,
		Twilight,
		Night,
		Blend
	};
	Kind kind = Kind::Day;
	// For Blend: the pair and the blend position (0 … 1).
	Kind from = Kind::Day;
	Kind to = Kind::Day;
	float t = 0;
};
// Night before 03:00 and after 20:59, day from 09:00 to 14:59, blends between (dawn from 03:00
// night to twilight to day, dusk from 15:00 day to twilight to night); the alien city is always
// day. An hour outside 0 … 23 logs "Unhandled hoursClamped {0}" and gives day.
CityPaletteChoice cityPaletteFor(unsigned hours, unsigned minutes, bool alienCity);

// The map of the game's current city for a screen built on it; without a current city or its
// map, an Error "{screen} made without a current city map" and an empty map that keeps the view
// safe.
TileMap &currentCityMap(GameState &state, const char *screen);

// The tile view of a city map: the city palettes with their colour cycle and the time-of-day
// blend, the images of the brackets and markers its render draws, and the debug displays worked
// by keys in debug key mode. The city screen and the base-purchase screen build on it.
class CityTileView : public TileView
{
  public:
	// Loads the palettes and images through the framework's resources (none without a framework)
	// and centres the view. `displaySize` overrides the framework's window size.
	CityTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
	             Vec3<float> screenCenter, GameState &state, std::optional<Vec2<int>> displaySize = std::nullopt);
	~CityTileView() override;

	// The debug keys while debug key mode is on; everything else goes to TileView.
	void eventOccurred(Event *e) override;
	// Scrolling, blink counter, colour cycle and the palette of the hour.
	void update() override;
	// Draws the map into the framework's renderer's current target.
	void render() override;
	// Draws the map for one frame through the given renderer, in the current view mode.
	void renderCity(Renderer &r);

	// Rebuilds the sixteen cycled copies of each palette from these sources (F13 applies).
	void setSourcePalettes(std::shared_ptr<Palette> day, std::shared_ptr<Palette> twilight,
	                       std::shared_ptr<Palette> night);
	const std::shared_ptr<Palette> &currentPalette() const { return pal; }
	// Whether a scenery object passes the debug displays (may reset an unknown walk type).
	bool sceneryVisible(const Scenery &scenery);

	std::vector<std::vector<std::shared_ptr<Image>>> selectionBrackets;
	std::shared_ptr<Image> buildingCircleRed;
	std::shared_ptr<Image> buildingCircleYellow;
	std::shared_ptr<Image> targetImage;
	std::shared_ptr<Image> selectionSmall;
	std::shared_ptr<Image> selectionLarge;
	std::shared_ptr<Image> hostileSelectionSmall;
	std::shared_ptr<Image> hostileSelectionLarge;
	int selectionFrame = 0;
	int portalFrame = 0;
	std::shared_ptr<Palette> dayPalette;
	std::shared_ptr<Palette> twilightPalette;
	std::shared_ptr<Palette> nightPalette;
	int colourCycleDirection = 1;
	int colourCycleIndex = 0;
	std::vector<std::shared_ptr<Palette>> dayPalettes;
	std::vector<std::shared_ptr<Palette>> twilightPalettes;
	std::vector<std::shared_ptr<Palette>> nightPalettes;
	std::vector<std::shared_ptr<Palette>> interpolatedPalettes;
	std::vector<int> interpolatedPaletteMinute;
	int blinkCounter = 0;
	bool debugToggleF5 = false;
	bool debugToggleF2 = false;
	bool debugShowAlien = false;
	bool debugShowRoads = false;
	bool debugShowTube = false;
	int debugShowWalkType = 0;
	bool debugShowSlopes = false;
	bool debugOnlyTileType = false;
	int debugDirection = -1;
	int debugLayer = -1;
	bool debugToggleW = false;
	bool debugToggleT = false;
	GameState &state;
	std::shared_ptr<Image> selectedTileImageFront;
	Vec2<int> selectedTileImageOffset{32, 16};
	// Times the interpolated copies were blended anew (one per changed palette).
	int paletteBlends = 0;

  protected:
	void renderIsometric(Renderer &r, Vec2<int> rangeX, Vec2<int> rangeY);
	void renderStrategy(Renderer &r, Vec2<int> rangeX, Vec2<int> rangeY);

  private:
	// Picks `pal` for the game's hour, blending the current cycle copy when due.
	void choosePalette();
	// Switches the other four debug displays off (and the layer) when one turns on.
	void exclusiveDebugDisplay(bool &keep);
};

// Installs the draw hooks through which tile objects draw onto a renderer (plain when visible,
// tinted when not); the tile views install them on construction.
void installTileObjectDrawing();

} // namespace Vantorel
