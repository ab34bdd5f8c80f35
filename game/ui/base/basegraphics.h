#pragma once

#include "framework/vec.h"
#include "game/state/city/base.h"
#include <array>
#include <map>
#include <memory>
#include <vector>

// The drawing of a base's 8 x 8 grid for the base screens: the thumbnail, the city minimap with
// the bases marked, the corridor pieces and the full-size facility grid. Sprites come from the
// CD through the resource manager; one that does not load is left out of the picture.
namespace Vantorel
{

class Building;
class Facility;
class GameState;
class RGBImage;

// Which facilities the thumbnail marks.
enum class FacilityHighlight : int
{
	None = 0,
	Construction = 1,
	Quarters = 2,
	Stores = 3,
	Labs = 4,
	Aliens = 5,
};

// The large corridor sprite for a corridor cell whose neighbours above, below, left and right
// are (true) or are not corridor cells: 3 + (up + 2 right + 4 down + 8 left), and 18 for none.
int corridorSpriteForNeighbours(bool up, bool down, bool left, bool right);
// The table behind it, keyed by (up, down, left, right): all 16 combinations.
const std::map<std::array<bool, 4>, int> &corridorSpriteTable();

// The corridor sprite of a cell: 0 for a cell outside the grid or without corridor (a grid of
// the wrong shape has no corridor where it lacks cells); neighbours off the grid count as none.
int corridorSpriteIndex(const CorridorGrid &corridors, Vec2<int> cell);
int corridorSpriteIndex(const Base &base, Vec2<int> cell);

// The 32 x 32 thumbnail: 4 x 4 tiles of corridors and facilities; the selected facility (may be
// empty) and those the highlight picks stand out. Facility cells off the grid are left out.
std::shared_ptr<RGBImage> makeMiniBaseImage(const Base &base, FacilityHighlight highlight,
                                            const std::shared_ptr<Facility> &selected);

// The 100 x 100 map of the human city ("CITYMAP_HUMAN") from (20, 20): the highest visible
// tile of each column, the player's bases in yellow, the given building in red. Without that
// city the map is empty (black, transparent).
std::shared_ptr<RGBImage> makeBaseMinimap(const GameState &state, const Building &building);

// Draws the full-size grid (32 pixels a cell) with its top-left corner at the position:
// ground, corridors, facilities (those under construction tinted with their remaining days),
// then the doors on the facilities' left and bottom edges. Draws nothing without a renderer.
void renderBaseLayout(Vec2<int> position, const Base &base);
// The same for a grid and facilities that are no base yet (the starting-base editor).
void renderBaseLayout(Vec2<int> position, const CorridorGrid &corridors,
                      const std::vector<std::shared_ptr<Facility>> &facilities);
// The corridors a building offers as a base: ground and the corridor pieces of its layout.
void renderBuildingBaseLayout(Vec2<int> position, const BaseLayout &layout);

// The resource strings of a large base sprite and of a thumbnail tile.
UString baseSpritePath(int index);
UString miniBaseTilePath(int index);

} // namespace Vantorel
