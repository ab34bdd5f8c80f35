/*
 * Prepares the images, palettes and texts of the battle map view and handles its level, centre,
 * selection and debug keys. The constructor loads everything once, and a missing image or font
 * leaves an empty pointer. After that, update only swaps between ready-made palettes. The level
 * shown is stored in the battle, counts from 1, and is turned into a height by taking 1 off, so
 * level and centre have to move together. Without a battle the level reads as 1 and cannot be set.
 */
#include "game/ui/tileview/battletileview.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/ui/tileview/citytileview.h"
#include <SDL_keycode.h>
#include <algorithm>

namespace Vantorel
{

namespace
{
constexpr const char *TacticalPalettePath = "ordaxis3/tacdata/tactical.pal";
// The numbers whose texts are made once, at construction.
constexpr int CachedNumbers = 256;
// The time units a unit keeps back that the hidden screen's progress does not count.
constexpr int HiddenProgressReserve = 8;

// An image of the view; one that is missing is logged (draws then skip it).
std::shared_ptr<Image> viewImage(const UString &path)
{
	// Without a framework or its data there is nothing to load from, so this returns empty without
	// logging a warning for each image.
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return {};
	auto image = loadTileViewImage(path);
	if (!image)
		LogWarning("Battle view image \"{0}\" is missing: it is not drawn", path);
	return image;
}

std::shared_ptr<Image> tacticalIcon(int n)
{
	return viewImage(
	    format("PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:{0}:ordaxis3/tacdata/tactical.pal", n));
}

std::shared_ptr<Image> strategyIcon(int n)
{
	return viewImage(format("PCKSTRAT:ordaxis3/tacdata/stratico.pck:ordaxis3/tacdata/stratico.tab:{0}", n));
}

// Gives an empty image when the font is missing, so the cached texts can be made without testing
// the font each time.
std::shared_ptr<Image> text(const std::shared_ptr<BitmapFont> &font, const UString &s)
{
	return font ? std::static_pointer_cast<Image>(font->getString(s)) : nullptr;
}
} // namespace

// Adds one more moving colour, entry 251, to the city's cycle palette.
std::shared_ptr<Palette> makeBattleCyclePalette(const Palette *source, int step)
{
	auto p = makeCityCyclePalette(source, step);
	// Step 0 gives green 95 and blue 159; step 16 gives 255 and 127. Beyond step 16 the green
	// would no longer fit in a byte.
	const auto v = static_cast<uint8_t>((80 * step + 765) / 8);
	const auto w = static_cast<uint8_t>((1275 - 16 * step) / 8);
	p->colours[251] = Colour(0, v, w, 255);
	return p;
}

// Draws a framed bar that fills up as the time units are used. With 10 of 40 left, three quarters
// of the width is filled; a total of zero or less gives the empty frame.
std::shared_ptr<RGBImage> makeHiddenProgressImage(int left, int total)
{
	const int W = static_cast<int>(HiddenProgressSize.x);
	const int H = static_cast<int>(HiddenProgressSize.y);
	int width = 0;
	if (total > 0)
	{
		// Multiplied in 64 bits before dividing, so large sums do not overflow. A left above the
		// total would make the width negative, hence the clamp.
		const int64_t used = static_cast<int64_t>(std::max(left, 0)) * W / total;
		width = static_cast<int>(std::clamp<int64_t>(W - used, 0, W));
	}
	auto image = std::make_shared<RGBImage>(HiddenProgressSize);
	auto set = [&](int x, int y) { image->data[static_cast<size_t>(y * W + x)] = HiddenProgressColour; };
	for (int x = 0; x < W; x++)
	{
		set(x, 0);
		set(x, H - 1);
	}
	for (int y = 0; y < H; y++)
	{
		set(0, y);
		set(W - 1, y);
	}
	// The fill stays inside the frame, whose left column already counts as part of the width.
	for (int y = 1; y < H - 1; y++)
		for (int x = 1; x < width && x < W - 1; x++)
			set(x, y);
	return image;
}

// Gives the first layer and the end of the layers to draw. For level 3 of 8, mode 0 gives 0 and 3,
// mode 2 gives 2 and 3, and other modes give 0 and 8.
Vec2<int> battleLayerRange(int layerDrawingMode, int zLevel, int levels)
{
	switch (layerDrawingMode)
	{
		case 0:
			return {0, zLevel};
		case 2:
			return {zLevel - 1, zLevel};
		default:
			return {0, levels};
	}
}

// Keeps a level between 1 and the number of levels: 0 becomes 1, and 12 of 8 becomes 8. The outer
// max still gives 1 when there are no levels.
int clampBattleZLevel(int level, int levels)
{
	if (level <= 0)
		return 1;
	return std::max(1, std::min(level, levels));
}

BattleTileView::BattleTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize,
                               TileViewMode initialMode, Vec3<float> screenCenter, GameState &gameState)
    : BattleTileView(map, isoTileSize, stratTileSize, initialMode, screenCenter, gameState, std::nullopt)
{
}

// The size comes from the caller, else from the window, else it is 640 by 480. The battle is the
// one current at construction and is held by plain pointer, so it must outlive the view's use of
// it.
BattleTileView::BattleTileView(TileMap &map, Vec3<int> isoTileSize, Vec2<int> stratTileSize,
                               TileViewMode initialMode, Vec3<float> screenCenter, GameState &gameState,
                               std::optional<Vec2<int>> displaySize)
    : TileView(map, isoTileSize, stratTileSize, initialMode,
               displaySize ? *displaySize
                           : (Framework::hasInstance() ? Framework::getInstance().windowSize() : Vec2<int>{640, 480})),
      gameState(gameState), battle(gameState.current_battle.get())
{
	installTileObjectDrawing();
	const bool resources = Framework::hasInstance() && Framework::getInstance().data;
	if (resources)
	{
		hiddenForm = ui().getForm("battle/hidden");
	}
	basePalette = loadTileViewPalette(TacticalPalettePath);
	// One palette per step is made here, so the cycle costs no palette building in update.
	for (int i = 0; i < BattlePaletteCycleSteps; i++)
		cyclePalettes.push_back(makeBattleCyclePalette(basePalette.get(), i));
	strategyTargetImage = strategyIcon(482);
	strategyTargetOtherLevelImage = strategyIcon(483);
	cursorBackNormal = tacticalIcon(182);
	cursorFrontNormal = tacticalIcon(183);
	cursorBackUnit = tacticalIcon(184);
	cursorFrontUnit = tacticalIcon(185);
	cursorBackHostile = tacticalIcon(186);
	cursorFrontHostile = tacticalIcon(187);
	cursorBackBelow = tacticalIcon(188);
	cursorFrontBelow = tacticalIcon(189);
	pal = loadTileViewPalette(TacticalPalettePath);
	selectionSmallImage = viewImage("battle/map-selection-small.png");
	selectionLargeImage = viewImage("battle/map-selection-large.png");
	// Index 0 is for units without a squad; the loop below adds the six squads as 1 to 6.
	squadIconsActive.push_back(viewImage("battle/battle-active-squadless.png"));
	squadIconsInactive.push_back(viewImage("battle/battle-inactive-squadless.png"));
	for (int i = 0; i < 6; i++)
	{
		squadIconsActive.push_back(tacticalIcon(167 + i));
		squadIconsInactive.push_back(tacticalIcon(173 + i));
	}
	behaviourModeIcons[2] = tacticalIcon(190);
	behaviourModeIcons[1] = tacticalIcon(191);
	behaviourModeIcons[0] = tacticalIcon(192);
	movementModeIcon = tacticalIcon(193);
	fatalWoundIcon = tacticalIcon(194);
	healingIcons = {tacticalIcon(195), tacticalIcon(196)};
	moraleIcons = {tacticalIcon(197), tacticalIcon(198)};
	psiIcons[PsiStatus::Probe] = {tacticalIcon(199), tacticalIcon(200)};
	psiIcons[PsiStatus::Panic] = {tacticalIcon(201), tacticalIcon(202)};
	psiIcons[PsiStatus::Stun] = {tacticalIcon(203), tacticalIcon(204)};
	psiIcons[PsiStatus::Control] = {tacticalIcon(205), tacticalIcon(206)};
	psiIcons[PsiStatus::NotEngaged] = {tacticalIcon(207), tacticalIcon(208)};
	// The sequence runs up and back down, so the animation can repeat without a jump.
	for (int n : {68, 69, 70, 69, 68})
		targetIcons.push_back(tacticalIcon(n));
	for (int n : {1, 2, 3, 2, 1})
	{
		waypointImages.push_back(viewImage(format("battle/battle-waypoint-{0}.png", n)));
		waypointDarkImages.push_back(viewImage(format("battle/battle-waypoint-{0}-dark.png", n)));
	}
	if (resources)
	{
		smallFont = ui().getFont("smallset");
		if (!smallFont)
			LogWarning("Battle view font \"smallset\" is missing: numbers and labels are not drawn");
	}
	// The index is the number itself, which numberImage relies on; an entry is kept even when its
	// image is empty.
	for (int i = 0; i < CachedNumbers; i++)
		numberImages.push_back(text(smallFont, format("{0}", i)));
	slashImage = text(smallFont, "/");
	tooFarText = text(smallFont, tr("Too Far"));
	blockedText = text(smallFont, tr("Blocked"));
	outOfRangeText = text(smallFont, tr("Out of range"));
	noArcOfThrowText = text(smallFont, tr("No arc of throw"));
	// Bar i is black from column i to the end and leaves the first i columns unset: bar 0 is all
	// black, and bar 15 has no black.
	for (unsigned i = 0; i < 16; i++)
	{
		auto bar = std::make_shared<RGBImage>(Vec2<unsigned>{15, 2});
		for (unsigned y = 0; y < 2; y++)
			for (unsigned x = i; x < 15; x++)
				bar->data[y * 15 + x] = Colour(0, 0, 0, 255);
		healthBarImages.push_back(bar);
	}
	setScreenCenterTile(screenCenter);
}

BattleTileView::~BattleTileView() = default;

// Numbers outside the cache, negative ones included, get their image from the font at each call.
std::shared_ptr<Image> BattleTileView::numberImage(int number)
{
	if (number >= 0 && number < static_cast<int>(numberImages.size()) && numberImages[static_cast<size_t>(number)])
		return numberImages[static_cast<size_t>(number)];
	return text(smallFont, format("{0}", number));
}

void BattleTileView::update()
{
	TileView::update();
	// The cycle runs back and forth. The sign is read back after the step, so that a turn at
	// either end is kept for the next update.
	int direction = colourCycleRising ? 1 : -1;
	stepColourCycle(colourCycleIndex, direction, BattlePaletteCycleSteps);
	colourCycleRising = direction > 0;
	if (static_cast<size_t>(colourCycleIndex) < cyclePalettes.size())
		pal = cyclePalettes[static_cast<size_t>(colourCycleIndex)];
}

// With the debug keys on, F6 to F9 write a voxel view: F7 and F9 the fast one, F8 and F9 with line
// of sight. These keys are not passed on to the base view.
void BattleTileView::eventOccurred(Event *e)
{
	if (e && e->type() == EventType::KeyDown && debugHotkeys)
	{
		const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
		if (key == SDLK_F6 || key == SDLK_F7 || key == SDLK_F8 || key == SDLK_F9)
		{
			const bool fast = key == SDLK_F7 || key == SDLK_F9;
			const bool lineOfSight = key == SDLK_F8 || key == SDLK_F9;
			if (fast)
				LogInfo("Writing voxel view (fast) to tileviewvoxels.png");
			else
				LogInfo("Writing voxel view to tileviewvoxels.png");
			writeVoxelView(static_cast<float>(getZLevel()), fast, lineOfSight);
			return;
		}
	}
	TileView::eventOccurred(e);
}

// The sound listener moves with the centre, so sounds are placed relative to what is on screen.
void BattleTileView::setScreenCenterTile(Vec3<float> center)
{
	TileView::setScreenCenterTile(center);
	if (Framework::hasInstance() && Framework::getInstance().soundBackend)
		Framework::getInstance().soundBackend->setListenerPosition({center.x, center.y, center.z});
}

// Keeps the present level: level 1 is height 0.
void BattleTileView::setScreenCenterTile(Vec2<float> center)
{
	setScreenCenterTile(Vec3<float>{center.x, center.y, static_cast<float>(getZLevel() - 1)});
}

void BattleTileView::setSelectedTilePosition(Vec3<int> position)
{
	const Vec3<int> before = selectedTilePosition;
	TileView::setSelectedTilePosition(position);
	// Compares the stored position, not the one asked for, so a call that changes nothing keeps
	// the path preview and attack cost.
	if (selectedTilePosition == before)
		return;
	if (pathPreviewWaitFrames > 0)
		resetPathPreview();
	if (attackCostWaitFrames > 0)
		resetAttackCost();
}

void BattleTileView::resetPathPreview()
{
	pathPreviewWaitFrames = 0;
	pathPreviewCost = -1;
	pathPreview.clear();
}

void BattleTileView::resetAttackCost()
{
	attackCostWaitFrames = 0;
	attackCost = -1;
}

// Stores the clamped level in the battle, then centres on the same x and y at the new height.
void BattleTileView::setZLevel(int level)
{
	if (!battle)
		return;
	battle->battleViewZLevel = clampBattleZLevel(level, maxZDraw);
	setScreenCenterTile(Vec3<float>{centerPos.x, centerPos.y, static_cast<float>(battle->battleViewZLevel - 1)});
}

int BattleTileView::getZLevel() const { return battle ? battle->battleViewZLevel : 1; }

void BattleTileView::setLayerDrawingMode(int mode) { layerDrawingMode = mode; }

// Sums the time units of the units still to act and redraws the hidden screen's bar. With 60 at
// the start, 30 now and a shot reserve of 12, a unit adds 60 - 8 - 12 = 40 to the total and 10 to
// what is left.
void BattleTileView::updateHiddenProgress()
{
	hiddenFrames = 0;
	int64_t total = 0;
	int64_t left = 0;
	if (battle)
		for (const auto &[id, unit] : battle->units)
		{
			// Counts only conscious units of the active side that have an AI and can move; others
			// would hold the bar back.
			if (!unit || unit->owner != battle->currentActiveOrganisation || !unit->isConscious() ||
			    unit->getAIType() == AIType::None || !unit->canMove())
				continue;
			total += unit->initialTU - HiddenProgressReserve - unit->reserveShotCost;
			const auto agent = unit->agent.getSp();
			const int remaining =
			    (agent ? agent->modified_stats.time_units : 0) - HiddenProgressReserve - unit->reserveShotCost;
			// A unit already below its reserve adds nothing, so it does not lower what the other
			// units have left.
			if (remaining >= 1)
				left += remaining;
		}
	// The sums are kept in 64 bits and cut to the int range the image function takes.
	auto toInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
	hiddenProgressImage = makeHiddenProgressImage(toInt(left), toInt(total));
	if (hiddenForm)
		if (auto graphic = hiddenForm->findControlTyped<Graphic>("GRAPHIC_HIDDEN"))
			graphic->setImage(hiddenProgressImage);
}

void BattleTileView::render()
{
	if (!Framework::hasInstance() || !Framework::getInstance().renderer)
		return;
	renderBattle(*Framework::getInstance().renderer);
}

} // namespace Vantorel
