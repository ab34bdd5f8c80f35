#pragma once

#include "framework/colour.h"
#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/stateobject.h"
#include "game/ui/tileview/tileview.h"
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Vantorel
{

class BattleUnit;
class BitmapFont;
class Form;
class GameState;
class Battle;
class Image;
class Palette;
class RGBImage;
class Renderer;
struct BattleFrame;

// The number of colour-cycle copies of the tactical palette.
constexpr int BattlePaletteCycleSteps = 16;
// The size of the hidden screen's progress image.
constexpr Vec2<unsigned> HiddenProgressSize{321, 33};
// The colour of its frame and bar.
constexpr Colour HiddenProgressColour{142, 142, 142, 255};

// The copy of `source` for one colour-cycle step (0 … 15) of the battle map: the city's copy
// (entries 0 … 250 copied, 252 … 255 cycling) with entry 251 cycling too, as (0, v, w) with
// v = (80·step + 765) / 8 and w = (1275 − 16·step) / 8. A short or missing source logs an
// Error and its missing entries are transparent black.
std::shared_ptr<Palette> makeBattleCyclePalette(const Palette *source, int step);

// The hidden screen's progress image for `left` of `total` time units still to be spent: a
// transparent 321 × 33 image with a one-pixel frame and columns 1 … width − 1 filled, where
// width = 321 − left·321 / total clamped to 0 … 321 (0 for a total ≤ 0; `left` below 0 counts as 0).
std::shared_ptr<RGBImage> makeHiddenProgressImage(int left, int total);

// The level range a layer drawing mode draws, [from, to): 0 the levels up to the view level,
// 2 the view level alone, 1 and any other value every level (`levels` of them). `zLevel` is the
// 1-based view level.
Vec2<int> battleLayerRange(int layerDrawingMode, int zLevel, int levels);

// The view level `setZLevel` keeps for a requested one: 1 for a level ≤ 0, else at most `levels`
// (and at least 1 on a map without levels).
int clampBattleZLevel(int level, int levels);

// The tile view of a battle map: its images, cycling palettes, view level and layer mode, the
// path and attack-cost previews and the hidden screen. The battle screen builds on it.
class BattleTileView : public TileView
{
  public:
	// Loads every image, palette, font text and the hidden form through the framework's
	// resources (none without a framework: those members stay empty and draw nothing), then
	// centres on `screenCenter`. The battle is the game state's current battle (none: a view
	// that draws only the cleared screen). `displaySize` overrides the framework's window size.
	BattleTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
	               Vec3<float> screenCenter, GameState &gameState);
	BattleTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize, TileViewMode initialMode,
	               Vec3<float> screenCenter, GameState &gameState, std::optional<Vec2<int>> displaySize);
	~BattleTileView() override;

	// In debug key mode F6 … F9 write the voxel view of the screen to "tileviewvoxels.png" in the
	// working directory; everything else goes to TileView.
	void eventOccurred(Event *e) override;
	// Scrolling, then one step of the colour cycle.
	void update() override;
	// Draws the battle into the framework's renderer's current target.
	void render() override;
	// Draws one frame of the battle through the given renderer, in the current view mode.
	void renderBattle(Renderer &r);

	// TileView's, then the sound listener follows.
	void setScreenCenterTile(Vec3<float> center) override;
	// The centre at the level below the view level.
	void setScreenCenterTile(Vec2<float> center) override;
	using TileView::setScreenCenterTile;
	// TileView's (clamped to the map); a changed tile resets the previews that are waiting.
	void setSelectedTilePosition(Vec3<int> position) override;

	// No path preview: no wait, cost −1, no tiles.
	void resetPathPreview();
	// No attack cost: no wait, cost −1.
	void resetAttackCost();
	// The battle's view level clamped (clampBattleZLevel), the centre moved to its level. Without
	// a battle nothing changes.
	void setZLevel(int level);
	// The battle's view level (1 without a battle).
	int getZLevel() const;
	// 0 the levels up to the view level, 1 every level, 2 the view level alone; another value
	// draws every level (battleLayerRange).
	void setLayerDrawingMode(int mode);
	// Rebuilds the hidden screen's progress image from the time units the active side's conscious
	// units that have an AI and can move have spent, and shows it in the hidden form's
	// "GRAPHIC_HIDDEN" (a form without it logs the failed lookup).
	void updateHiddenProgress();

	// The unit whose picture the map draws at the window point, as a player sees it: of the units
	// drawn in the isometric view (on the levels shown, seen by the current player or his own,
	// dead and unconscious ones included) whose picture holds a drawn pixel there, the one drawn
	// last. None in the strategy view, on the hidden screen or without a battle.
	sp<BattleUnit> unitPictureAt(Vec2<int> point) const;

	// The "smallset" text of a number: cached for 0 … 255, rendered on demand beyond (a negative
	// number is rendered as its text too). Empty without the font.
	std::shared_ptr<Image> numberImage(int number);
	// The cycled palette copy the view draws with now.
	const std::shared_ptr<Palette> &currentPalette() const { return pal; }

	// The form "battle/hidden" shown while another side acts unseen (empty without it).
	std::shared_ptr<Form> hiddenForm;
	int layerDrawingMode = 0;

  protected:
	GameState &gameState;
	Battle *battle = nullptr;

  public:
	// The images the frame draws, loaded by the constructor (an image that is missing stays empty
	// and is not drawn), the frame's animation counters and the previews the battle screen fills.
	std::shared_ptr<Image> cursorBackNormal;
	std::shared_ptr<Image> cursorFrontNormal;
	std::shared_ptr<Image> cursorBackUnit;
	std::shared_ptr<Image> cursorFrontUnit;
	std::shared_ptr<Image> cursorBackHostile;
	std::shared_ptr<Image> cursorFrontHostile;
	std::shared_ptr<Image> cursorBackBelow;
	std::shared_ptr<Image> cursorFrontBelow;
	Vec2<int> cursorOffset{23, 42};
	std::vector<std::shared_ptr<Image>> squadIconsActive;
	std::vector<std::shared_ptr<Image>> squadIconsInactive;
	std::vector<std::shared_ptr<Image>> healthBarImages;
	std::map<int, std::shared_ptr<Image>> behaviourModeIcons;
	std::shared_ptr<Image> movementModeIcon;
	std::shared_ptr<Image> fatalWoundIcon;
	std::vector<std::shared_ptr<Image>> healingIcons;
	std::vector<std::shared_ptr<Image>> moraleIcons;
	std::map<PsiStatus, std::vector<std::shared_ptr<Image>>> psiIcons;
	std::vector<std::shared_ptr<Image>> targetIcons;
	Vec2<float> targetIconOffset{23.0f, 42.0f};
	std::vector<std::shared_ptr<Image>> numberImages;
	std::shared_ptr<Image> slashImage;
	std::vector<std::shared_ptr<Image>> waypointImages;
	std::vector<std::shared_ptr<Image>> waypointDarkImages;
	std::shared_ptr<Image> strategyTargetImage;
	std::shared_ptr<Image> strategyTargetOtherLevelImage;
	std::shared_ptr<Image> selectionSmallImage;
	std::shared_ptr<Image> selectionLargeImage;
	int targetIconTicks = 0;
	int healingIconTicks = 0;
	int moraleIconTicks = 0;
	int psiIconTicks = 0;
	int focusArrowTicks = 0;
	int selectionBlinkTicks = 0;
	bool colourCycleRising = true;
	int colourCycleIndex = 0;
	std::shared_ptr<Palette> basePalette;
	std::vector<std::shared_ptr<Palette>> cyclePalettes;
	StateRef<BattleUnit> selectedUnit;
	Vec3<int> lastSelectedUnitPosition{0, 0, 0};
	Vec2<int> lastSelectedUnitFacing{0, 0};
	int burnSoundCooldown = 0;
	int hiddenFrames = 0;
	std::shared_ptr<Image> tooFarText;
	std::shared_ptr<Image> blockedText;
	std::list<Vec3<int>> pathPreview;
	int pathPreviewWaitFrames = 0;
	int pathPreviewCost = -1;
	std::shared_ptr<Image> outOfRangeText;
	std::shared_ptr<Image> noArcOfThrowText;
	int attackCostWaitFrames = 0;
	int attackCost = -1;
	bool hideDisplay = false;
	bool revealWholeMap = false;
	// The last progress image made for the hidden screen (also set into the hidden form).
	std::shared_ptr<RGBImage> hiddenProgressImage;
	// The "smallset" font the number texts come from.
	std::shared_ptr<BitmapFont> smallFont;

  protected:
	void renderIsometric(Renderer &r, BattleFrame &frame);
	void renderStrategy(Renderer &r, BattleFrame &frame);
};

} // namespace Vantorel
