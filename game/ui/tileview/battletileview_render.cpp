/*
 * Draws one frame of a battle and finds the unit whose picture lies under a window point.
 * renderBattle advances the animation counters, fills a BattleFrame with the tile window, the
 * level range and the current player's sight, and passes it to the isometric or strategy renderer.
 * Both walk the map from the lower levels up and store in the frame what must lie on top, such as
 * markers or target lines, to be drawn after the walk. The walk also notes the nearest fire, whose
 * sound renderBattle then starts. unitPictureAt repeats the isometric level and sight tests
 * without drawing, so both must change together.
 */
#include "forms/form.h"
#include "framework/configfile.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/sample.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battlecommonlists.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_packdraw.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "game/state/tilemap/tileobject_shadow.h"
#include "game/ui/tileview/battletileview.h"
#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

namespace Vantorel
{

// What one frame of the battle view works from and gathers: the window and level range, the
// current player's view, and the marks to draw after the map.
struct BattleFrame
{
	TileRange range;
	int zFrom = 0;
	int zTo = 0;
	int zLevel = 1;
	StateRef<Organisation> player;
	sp<Organisation> playerOrg;
	// Points into the battle's own map, so it holds only while that entry stays. Null when the
	// current player has no entry, and Sight::tile then reports tiles as unseen.
	const std::vector<bool> *visibleTiles = nullptr;
	const std::set<StateRef<BattleUnit>> *visibleUnits = nullptr;
	std::set<Vec3<int>> targets;
	std::set<Vec3<int>> waypoints;
	// One image set serves the whole frame: the normal waypoints, or the dark ones while a path
	// preview is shown.
	const std::vector<sp<Image>> *waypointSet = nullptr;
	// The flag is true for the first unit of the selection, which gets the active squad icon.
	std::vector<std::pair<sp<BattleUnit>, bool>> markers;
	// The flag is true for a large unit, whose arrows stand twice as far out.
	std::vector<std::pair<sp<TileObject>, bool>> focus;
	float nearestBurn = std::numeric_limits<float>::max();
	std::optional<Vec3<float>> burnPosition;
	// Strategy mode: the units and items drawn after the map, and the lines to targets.
	struct StrategyUnit
	{
		sp<TileObject> object;
		// 0 is not selected, 1 a selected small unit, 2 a selected large one.
		int selection = 0;
		bool hostile = false;
		bool friendly = false;
		int levelDifference = 0;
		bool visible = false;
	};
	struct TargetLine
	{
		Vec3<int> target;
		Vec3<int> from;
		// True when the unit at `from` stands on the view level; the target's own level plays no
		// part.
		bool sameLevel = false;
	};
	std::vector<StrategyUnit> units;
	// The inner pair holds the level difference and whether the item is drawn as visible.
	std::vector<std::pair<sp<TileObject>, std::pair<int, bool>>> items;
	std::vector<TargetLine> lines;
};

namespace
{
// Callers pass the result of frameOf or an image member unchecked; an empty one draws nothing.
void drawIf(Renderer &r, const sp<Image> &image, Vec2<float> position)
{
	if (image)
		r.draw(image, position);
}

// Halves in whole pixels, so an image 33 wide gives 16 and a whole-numbered centre keeps the
// picture on whole pixels.
Vec2<float> halfOf(const sp<Image> &image)
{
	return image ? Vec2<float>{static_cast<float>(image->size.x / 2), static_cast<float>(image->size.y / 2)}
	             : Vec2<float>{0, 0};
}

void drawCentred(Renderer &r, const sp<Image> &image, Vec2<float> centre)
{
	drawIf(r, image, centre - halfOf(image));
}

// The image of an animation at a tick, none when the list is short.
sp<Image> frameOf(const std::vector<sp<Image>> &images, int index)
{
	// The negative test comes before the cast to size_t, which would turn −1 into a huge index.
	return index >= 0 && static_cast<size_t>(index) < images.size() ? images[static_cast<size_t>(index)] : nullptr;
}

// Takes the first match in mission order. A GotoLocation without a planned path is passed over,
// and a later mission can still match. The pointer belongs to the unit's mission list and must not
// be kept once that changes.
const BattleUnitMission *targetEntry(const BattleUnit &unit)
{
	for (const auto &m : unit.missions)
		if (m && (m->type == BattleUnitMission::Type::ReachGoal ||
		          (m->type == BattleUnitMission::Type::GotoLocation && !m->currentPlannedPath.empty())))
			return m.get();
	return nullptr;
}

// Compares ids alone, so no reference has to be resolved to its unit.
bool contains(const std::list<StateRef<BattleUnit>> &list, const UString &id)
{
	return std::any_of(list.begin(), list.end(), [&](const StateRef<BattleUnit> &r) { return r.id == id; });
}

// Keeps a burning hazard when it is the nearest to the view centre so far.
void noteBurning(BattleFrame &frame, const TileObject &object, Vec3<float> centre)
{
	auto h = dynamic_cast<const TileObjectBattleHazard *>(&object);
	auto hazard = h ? h->getHazard() : nullptr;
	auto type = hazard && hazard->hazardType ? hazard->hazardType.getSp() : nullptr;
	if (!type || !type->fire)
		return;
	const float d = glm::length(centre - hazard->position);
	// The strict comparison keeps the fire met first when two are equally far from the centre.
	if (d < frame.nearestBurn)
	{
		frame.nearestBurn = d;
		frame.burnPosition = hazard->position;
	}
}

sp<BattleUnit> unitOf(const TileObject &object)
{
	if (object.getType() != TileObject::Type::Unit)
		return nullptr;
	auto facts = dynamic_cast<const BattleUnitTileFacts *>(&object);
	return facts ? facts->getUnit() : nullptr;
}
} // namespace

void BattleTileView::renderBattle(Renderer &r)
{
	// The map's palettes stay with the map: the screen's forms draw with the palette before.
	RendererPaletteScope paletteScope(r);
	r.clear(Colour(0, 0, 0, 0));
	r.setPalette(pal);
	if (hideDisplay)
	{
		// The first ten hidden frames show the form as it is; from the eleventh on the progress
		// image is rebuilt before the form is drawn.
		if (++hiddenFrames > 10)
			updateHiddenProgress();
		if (hiddenForm)
			hiddenForm->render();
		// Leaving here keeps the icon counters still while the display is hidden, and no burning
		// sound is started.
		return;
	}
	// The drawing code divides these counters to pick an image: 30 ticks at 15 an image, or 60 at
	// 30 for morale, give the indexes 0 and 1.
	healingIconTicks = (healingIconTicks + 1) % 30;
	moraleIconTicks = (moraleIconTicks + 1) % 60;
	psiIconTicks = (psiIconTicks + 1) % 30;
	selectionBlinkTicks = (selectionBlinkTicks + 1) % 24;
	// The cycle follows the number of target icons: four give 60 ticks, and tick 59 picks 59 / 15
	// = 3. The lower limit of 1 avoids a modulo by zero when none are loaded.
	targetIconTicks = (targetIconTicks + 1) % std::max<int>(1, static_cast<int>(targetIcons.size()) * 15);
	focusArrowTicks = (focusArrowTicks + 1) % 30;
	// Both renderers and Sight use the battle without a check, so this return has to come before
	// them.
	if (!battle)
		return;

	BattleFrame frame;
	frame.range = visibleTileRange();
	// A level from a save or a mod off the map draws the nearest level.
	frame.zLevel = clampBattleZLevel(battle->battleViewZLevel, maxZDraw);
	// The view level counts from 1 and map levels from 0. View level 3 gives [0, 3) in mode 0 and
	// [2, 3) in mode 2.
	const Vec2<int> levels = battleLayerRange(layerDrawingMode, frame.zLevel, maxZDraw);
	frame.zFrom = std::clamp(levels.x, 0, maxZDraw);
	frame.zTo = std::clamp(levels.y, 0, maxZDraw);
	frame.player = battle->currentPlayer;
	frame.playerOrg = battle->currentPlayer.getSp();
	// Looks up with find, so drawing never adds an entry for a player who has none.
	if (auto it = battle->visibleTiles.find(battle->currentPlayer); it != battle->visibleTiles.end())
		frame.visibleTiles = &it->second;
	if (auto it = battle->visibleUnits.find(battle->currentPlayer); it != battle->visibleUnits.end())
		frame.visibleUnits = &it->second;

	switch (viewMode)
	{
		case TileViewMode::Isometric:
			renderIsometric(r, frame);
			break;
		case TileViewMode::Strategy:
			renderStrategy(r, frame);
			break;
		default:
			LogError("Unexpected tile view mode \"{0}\"", static_cast<int>(viewMode));
			return;
	}
	// A burn position is noted only while burnSoundCooldown is 0, so the cooldown set below holds
	// back the next start until it has run down.
	if (frame.burnPosition && battle->common_sample_list && battle->common_sample_list->burn)
	{
		// The sample's length in frames at 60 a second (its count is of frames of every channel).
		const auto &burn = *battle->common_sample_list->burn;
		const uint64_t perSecond = burn.format.frequency;
		// For example 33075 frames at 22050 a second give 33075·60 / 22050 = 90 screen frames. The
		// 64-bit product cannot overflow, the result is capped to fit an int, and a frequency of 0
		// gives 0 instead of a division by zero.
		burnSoundCooldown =
		    perSecond == 0 ? 0 : static_cast<int>(std::min<uint64_t>(uint64_t{burn.sampleCount} * 60 / perSecond, INT32_MAX));
		gameState.playSample(battle->common_sample_list->burn, *frame.burnPosition, 1.0f);
	}
}

namespace
{
// The per-frame questions about the current player's view.
struct Sight
{
	// Both references are borrowed, so a Sight must not outlive the frame or battle it was made
	// from.
	const BattleFrame &f;
	const Battle &battle;
	bool tile(int x, int y, int z) const
	{
		if (!f.visibleTiles)
			return false;
		const Vec3<int> s = battle.size;
		if (x < 0 || y < 0 || z < 0 || x >= s.x || y >= s.y || z >= s.z)
			return false;
		// Tiles are numbered along x, then y, then z. On a 100 × 80 × 10 map tile (5, 2, 1) has
		// the index 5 + (2 + 1·80)·100 = 8205. The size test below covers a list shorter than the
		// map.
		const size_t i = static_cast<size_t>(x) + (static_cast<size_t>(y) + static_cast<size_t>(z) * s.y) * s.x;
		return i < f.visibleTiles->size() && (*f.visibleTiles)[i];
	}
	bool unit(const BattleUnit &u) const
	{
		// Dead and unconscious units count as seen whoever owns them. The reference built without
		// a game state is just a key for the lookup by id.
		return !u.isConscious() || u.owner == f.player ||
		       (f.visibleUnits && f.visibleUnits->count(StateRef<BattleUnit>(nullptr, u.id)) != 0);
	}
	bool friendly(const BattleUnit &u) const { return u.owner == f.player; }
	bool hostile(const BattleUnit &u) const
	{
		// Without a resolved player organisation nobody counts as hostile.
		return f.playerOrg && f.playerOrg->isRelatedTo(u.owner) == Organisation::Relation::Hostile;
	}
};
} // namespace

sp<BattleUnit> BattleTileView::unitPictureAt(Vec2<int> point) const
{
	if (!battle || hideDisplay || viewMode != TileViewMode::Isometric)
		return nullptr;
	// Holds just what the level test and Sight::unit need. The visible tiles stay null, so
	// Sight::tile must not be relied on here. revealWholeMap is not consulted either: a unit shown
	// through it alone is not found.
	BattleFrame frame;
	frame.zLevel = clampBattleZLevel(battle->battleViewZLevel, maxZDraw);
	const Vec2<int> levels = battleLayerRange(layerDrawingMode, frame.zLevel, maxZDraw);
	frame.zFrom = std::clamp(levels.x, 0, maxZDraw);
	frame.zTo = std::clamp(levels.y, 0, maxZDraw);
	frame.player = battle->currentPlayer;
	if (auto it = battle->visibleUnits.find(battle->currentPlayer); it != battle->visibleUnits.end())
		frame.visibleUnits = &it->second;
	const Sight sight{frame, *battle};
	const Vec2<float> offset{getScreenOffset()};
	sp<BattleUnit> found;
	Vec3<int> foundTile{};
	for (const auto &[id, unit] : battle->units)
	{
		if (!unit || unit->retreated || !unit->tileObject || !sight.unit(*unit))
			continue;
		const Tile *owner = unit->tileObject->getOwningTile();
		if (!owner)
			continue;
		const Vec3<int> tile = owner->position;
		// The levels shown, and the level above them only for a unit below its floor (falling).
		const bool drawn = (tile.z >= frame.zFrom && tile.z < frame.zTo) ||
		                   (tile.z == frame.zTo && frame.zTo < maxZDraw && unit->position.z < static_cast<float>(frame.zTo));
		if (!drawn)
			continue;
		// The map draws level by level, row by row, tile by tile: a later tile's picture lies in front.
		const auto order = [](Vec3<int> t) { return std::tuple{t.z, t.y, t.x}; };
		// The units are not stored in drawing order, so tiles are compared. Tile (4, 7, 2) becomes
		// (2, 7, 4) and lies in front of (9, 6, 2), which becomes (2, 6, 9). On the same tile the
		// unit met later replaces the earlier one. This cheap test also spares the pixel test for
		// units further back.
		if (found && order(tile) < order(foundTile))
			continue;
		const BattleUnitAnimationPack *pack = unitAnimationPack(*unit);
		if (!pack)
			continue;
		// The same position drawObject passes when it draws the unit; if the two differed, the
		// pixel test would miss the visible picture.
		const Vec2<float> at = offset + tileToScreenCoords(unit->tileObject->getPosition());
		if (unitPictureCovers(at, *pack, unitImageParts(*unit), TileObjectBattleUnit::drawStateOf(*unit), point))
		{
			found = unit;
			foundTile = tile;
		}
	}
	return found;
}

void BattleTileView::renderIsometric(Renderer &r, BattleFrame &frame)
{
	const Sight sight{frame, *battle};
	const Vec2<float> offset{getScreenOffset()};
	auto S = [&](Vec3<float> p) { return offset + tileToScreenCoords(p); };
	auto headAnchor = [&](const BattleUnit &u) {
		// Raises the anchor with the unit's current height: a height of 24 gives 20·1.5 / 40 =
		// 0.75 levels above its position.
		const float raise = static_cast<float>(u.getCurrentHeight() - 4) * 1.5f / 40.0f;
		return tileToOffsetScreenCoords(u.position + Vec3<float>{0, 0, raise});
	};
	const auto &selected = battle->battleViewSelectedUnits;

	// Targets and waypoints of the selected (or, revealed, every living) unit.
	const bool showPaths = config().getBool("Vantorel.NewFeature.DisplayUnitPaths");
	// Sets merge tiles shared by several units. A path's own target is left out of its waypoints,
	// so one unit never puts both icons on that tile.
	auto addTargets = [&](const BattleUnit &u) {
		const BattleUnitMission *m = targetEntry(u);
		if (!m)
			return;
		frame.targets.insert(m->targetLocation);
		if (showPaths && m->type == BattleUnitMission::Type::GotoLocation)
			for (const auto &p : m->currentPlannedPath)
				if (p != m->targetLocation)
					frame.waypoints.insert(p);
	};
	if (revealWholeMap)
	{
		for (const auto &[id, u] : battle->units)
			if (u && !u->isDead() && !u->retreated)
				addTargets(*u);
	}
	else
		for (const auto &ref : selected)
			if (auto u = ref.getSp())
				addTargets(*u);
	frame.waypointSet = &waypointImages;
	// The preview gives way to planned paths: it appears only when no waypoint was gathered above.
	// Its cost text under the cursor does not depend on showPaths.
	if (pathPreviewCost != -1 && showPaths && frame.waypoints.empty())
	{
		frame.waypoints.insert(pathPreview.begin(), pathPreview.end());
		frame.waypointSet = &waypointDarkImages;
	}

	// One object with its flags, icons and the marks it adds.
	auto drawObject = [&](const sp<TileObject> &object, bool tileVisible, int levelDifference) {
		// Starts from the tile's visibility; a unit, or a shadow with an owning unit, replaces it
		// with the sight of that unit, which may be known on an unseen tile.
		bool visible = tileVisible, friendly = false, hostile = false;
		sp<BattleUnit> unit;
		switch (object->getType())
		{
			case TileObject::Type::Shadow:
				if (auto shadow = dynamic_cast<TileObjectShadow *>(object.get()))
					if (auto owner = shadow->getOwningBattleUnit())
						visible = sight.unit(*owner);
				break;
			case TileObject::Type::Unit:
				unit = unitOf(*object);
				if (!unit)
					break;
				visible = sight.unit(*unit);
				friendly = sight.friendly(*unit);
				hostile = sight.hostile(*unit);
				if (visible)
				{
					// Markers and focus arrows are only stored here, because later tiles and
					// levels would otherwise be drawn over them.
					if (!selected.empty() && contains(selected, unit->id))
						frame.markers.emplace_back(unit, selected.front().id == unit->id);
					for (const auto &ref : selected)
						if (contains(unit->focusedByUnits, ref.id))
						{
							// One selected unit focused on this one is enough; stopping here
							// avoids drawing the arrows twice.
							frame.focus.emplace_back(object, unit->isLarge());
							break;
						}
				}
				break;
			case TileObject::Type::Hazard:
				if (tileVisible && burnSoundCooldown == 0)
					noteBurning(frame, *object, centerPos);
				break;
			default:
				break;
		}
		object->draw(r, *this, S(object->getPosition()), viewMode, revealWholeMap || visible, levelDifference,
		             friendly, hostile);
		// Revealing the map draws the object above, but the status icons still need the player's
		// own sight of the unit.
		if (!unit || !visible)
			return;
		const bool morale = unit->moraleState != MoraleState::Normal;
		// A morale state other than Normal hides the unit's own psi icon, so at most two icons
		// appear together.
		const bool ownPsi = !morale && unit->psiStatus != PsiStatus::NotEngaged;
		const bool attacker = !unit->psiAttackers.empty();
		if (!morale && !ownPsi && !attacker)
			return;
		const Vec2<float> A = Vec2<float>{headAnchor(*unit)} + Vec2<float>{-7, -1};
		const int psiFrame = psiIconTicks / 15;
		// Places icons in steps of 16 pixels. With own psi and an attacker, the own icon is at 0
		// and the attacker's at +16. With morale and an attacker, the attacker's is at 0 and
		// morale at −16. A single icon sits at 0.
		const float s = ownPsi ? 1.0f : 0.0f;
		if (ownPsi)
			drawIf(r, frameOf(psiIcons[PsiStatus::NotEngaged], psiFrame), A);
		if (attacker)
		{
			// Several attackers still give one icon, chosen by the status stored with the first of
			// them.
			auto icons = psiIcons.find(unit->psiAttackers.begin()->second);
			if (icons != psiIcons.end())
				drawIf(r, frameOf(icons->second, psiFrame), A + Vec2<float>{0, 16 * s});
		}
		if (morale)
		{
			const float t = attacker ? -1.0f : s;
			drawIf(r, frameOf(moraleIcons, moraleIconTicks / 30), A + Vec2<float>{0, 16 * t});
		}
	};

	const Vec3<int> sel = selectedTilePosition;
	const bool selInWindow = sel.x >= frame.range.x.x && sel.x < frame.range.x.y && sel.y >= frame.range.y.x &&
	                         sel.y < frame.range.y.y;
	const int layers = map.getLayerCount();
	for (int z = frame.zFrom; z < frame.zTo; z++)
	{
		// 0 on the view level and negative below it: with view level 3, z = 2 gives 0 and z = 0
		// gives −2.
		const int levelDifference = z - frame.zLevel + 1;
		sp<Image> cursorBack, cursorFront;
		// The cursor is also drawn on the levels under the selected tile, with the "below" images,
		// while levels above it get none.
		if (z <= sel.z && selInWindow)
		{
			if (z == sel.z)
			{
				cursorBack = cursorBackNormal;
				cursorFront = cursorFrontNormal;
				const Tile *tile = map.getTile(sel);
				auto present = tile ? tile->getUnitIfPresent(true) : nullptr;
				// The cursor changes only for the player's own units and those in his visible
				// units. This is narrower than Sight::unit: an unconscious unit of another side
				// that is not listed leaves the normal cursor.
				if (auto u = present ? unitOf(*present) : nullptr)
					if (u->owner == frame.player || (frame.visibleUnits && frame.visibleUnits->count(
					                                                           StateRef<BattleUnit>(nullptr, u->id))))
					{
						// Hostile civilians keep the ordinary unit cursor.
						const bool hostileNonCivilian =
						    sight.hostile(*u) && u->owner != gameState.getCivilian();
						cursorBack = hostileNonCivilian ? cursorBackHostile : cursorBackUnit;
						cursorFront = hostileNonCivilian ? cursorFrontHostile : cursorFrontUnit;
					}
			}
			else
			{
				cursorBack = cursorBackBelow;
				cursorFront = cursorFrontBelow;
			}
		}
		const bool cursorHere = z == sel.z || z < sel.z;
		forEachTileOfLevel(frame.range, z, 0, layers - 1, [&](Tile &walked, int layer) {
			Tile *tile = &walked;
			const int x = tile->position.x, y = tile->position.y;
			const bool tileVisible = sight.tile(x, y, z);
			const auto &objects = tile->getDrawnObjects(layer);
			// Restricted to layer 0 so that the cursor and its cost text are drawn once for a
			// level, not again for each layer.
			const bool selectedTile = cursorHere && selInWindow && x == sel.x && y == sel.y && layer == 0 &&
			                          (cursorBack || cursorFront);
			const size_t count = objects.size();
			// Runs one step past the last object, so marks whose draw index equals the count still
			// appear. With two objects and an index of 2, the back cursor is drawn after both, and
			// the loop then ends before reading a third.
			for (size_t q = 0; q <= count; q++)
			{
				if (selectedTile && static_cast<int>(q) == tile->drawIndexNonGround)
					drawIf(r, cursorBack,
					       Vec2<float>{tileToOffsetScreenCoords(Vec3<int>{x, y, z}) - cursorOffset});
				if (static_cast<int>(q) == tile->drawIndexNonMapPart)
				{
					const Vec3<int> here{x, y, z};
					const bool target = frame.targets.count(here) != 0;
					const bool waypoint = frame.waypoints.count(here) != 0;
					if (target || waypoint)
					{
						// The icons stand at the tile's resting height, so they lie on what fills
						// the tile instead of at its base.
						const Vec3<float> rest = tile->getRestingPosition(false, false);
						const Vec2<float> p = tileToOffsetScreenCoords(
						                          Vec3<float>{static_cast<float>(x), static_cast<float>(y), rest.z}) -
						                      targetIconOffset;
						// Waypoints share the target icons' index; where the waypoint list is
						// shorter, frameOf gives no image for that tick.
						const int index = targetIconTicks / 15;
						if (target)
							drawIf(r, frameOf(targetIcons, index), p);
						if (waypoint)
							drawIf(r, frameOf(*frame.waypointSet, index), p);
					}
				}
				if (q == count)
					break;
				drawObject(objects[q], tileVisible, levelDifference);
			}
			if (!selectedTile)
				return;
			const Vec2<float> C0{tileToOffsetScreenCoords(Vec3<int>{x, y, z})};
			drawIf(r, cursorFront, C0 - Vec2<float>{cursorOffset});
			const Vec2<float> centre = C0 + Vec2<float>{2, -53};
			// An attack cost takes precedence over a path preview. −1 means none, −2 out of range
			// and −3 no arc of throw; from 0 up it is shown against the unit's time units.
			if (attackCost != -1)
			{
				if (attackCost == -3)
					drawCentred(r, noArcOfThrowText, centre);
				else if (attackCost == -2)
					drawCentred(r, outOfRangeText, centre);
				else if (attackCost >= 0)
				{
					auto unit = selectedUnit.getSp();
					if (!unit)
						LogError("Displaying attack cost without selected unit?!");
					auto agent = unit ? unit->agent.getSp() : nullptr;
					auto a = numberImage(attackCost);
					auto b = numberImage(agent ? agent->modified_stats.time_units : 0);
					auto w = [](const sp<Image> &i) { return i ? i->size.x : 0u; };
					// Centres cost, slash and time units as one row. Widths of 12, 5 and 14 give W
					// = 31 / 2 = 15, so the parts start at −15, −3 and +2 from the centre. A
					// missing image counts as width 0.
					const float W = static_cast<float>((w(slashImage) + w(b) + w(a)) / 2);
					const float V = static_cast<float>((slashImage ? slashImage->size.y : 0u) / 2);
					drawIf(r, a, centre - Vec2<float>{W, V});
					drawIf(r, slashImage, centre - Vec2<float>{W - static_cast<float>(w(a)), V});
					drawIf(r, b, centre - Vec2<float>{W - static_cast<float>(w(a)) - static_cast<float>(w(slashImage)), V});
				}
			}
			else if (pathPreviewCost != -1)
			{
				if (pathPreviewCost == -3)
					drawCentred(r, blockedText, centre);
				else if (pathPreviewCost == -2)
					drawCentred(r, tooFarText, centre);
				else
					drawCentred(r, numberImage(pathPreviewCost), centre);
			}
		});
	}

	// The level above the drawn ones: what falls into them, and the units standing below it.
	if (frame.zTo < maxZDraw)
	{
		const int z = frame.zTo;
		const int unitLayer = map.getLayer(TileObject::Type::Unit);
		const int shadowLayer = map.getLayer(TileObject::Type::Shadow);
		// The minimum and maximum let the walk work whichever of the two layers comes first;
		// layers between them are walked too.
		forEachTileOfLevel(frame.range, z, std::min(unitLayer, shadowLayer), std::max(unitLayer, shadowLayer),
		                   [&](Tile &walked, int layer) {
			Tile *tile = &walked;
			const int x = tile->position.x, y = tile->position.y;
			const bool tileVisible = sight.tile(x, y, z);
			for (const auto &object : tile->getDrawnObjects(layer))
			{
				bool drawn = false;
				switch (object->getType())
				{
					case TileObject::Type::Ground:
					case TileObject::Type::LeftWall:
					case TileObject::Type::RightWall:
					case TileObject::Type::Feature:
					{
						auto facts = dynamic_cast<const BattleMapPartTileFacts *>(object.get());
						auto part = facts ? facts->getOwner() : nullptr;
						drawn = part && part->falling;
						break;
					}
					case TileObject::Type::Item:
					{
						auto facts = dynamic_cast<const BattleItemTileFacts *>(object.get());
						auto item = facts ? facts->getItem() : nullptr;
						drawn = item && item->falling;
						break;
					}
					case TileObject::Type::Projectile:
						drawn = true;
						break;
					case TileObject::Type::Unit:
					{
						auto u = unitOf(*object);
						// A unit can belong to a tile of this level while its position is lower:
						// at z = 3 a height of 2.8 is drawn and 3.0 is not. unitPictureAt uses the
						// same test.
						drawn = u && u->position.z < static_cast<float>(z);
						break;
					}
					default:
						break;
				}
				// Going through drawObject also stores markers and focus arrows for these units,
				// so the marker pass has to follow this block.
				if (drawn)
					drawObject(object, tileVisible, z - frame.zLevel + 1);
			}
		});
	}

	// The markers above the selected units.
	for (const auto &[unit, first] : frame.markers)
	{
		auto agent = unit->agent.getSp();
		if (!agent)
			continue;
		const int full = agent->current_stats.health;
		// Health in fifteenths, as an index into the bar images: 40 of 60 gives 10. Health above
		// full is capped at 15 below, and a negative result drops the whole marker.
		int h = full > 0 ? agent->modified_stats.health * 15 / full : 0;
		if (h < 0)
			continue;
		h = std::min(h, 15);
		const Vec2<float> M = Vec2<float>{headAnchor(*unit)} + Vec2<float>{-13, -14};
		const auto &squads = first ? squadIconsActive : squadIconsInactive;
		// Squad numbers are shifted by one, so −1 picks the first icon of the list.
		drawIf(r, frameOf(squads, unit->squadNumber + 1), M);
		drawIf(r, frameOf(healthBarImages, h), M + Vec2<float>{6, 2});
		if (auto b = behaviourModeIcons.find(static_cast<int>(unit->behavior_mode)); b != behaviourModeIcons.end())
			drawIf(r, b->second, M);
		if (battle->mode == Battle::Mode::TurnBased)
			drawCentred(r, numberImage(agent->modified_stats.time_units), M + Vec2<float>{13, -5});
		if (unit->movement_mode == MovementMode::Running)
			drawIf(r, movementModeIcon, M);
		if (unit->isFatallyWounded())
		{
			if (!unit->isHealing)
				drawIf(r, fatalWoundIcon, M);
			else
				drawIf(r, frameOf(healingIcons, healingIconTicks / 15), M + Vec2<float>{6, 14});
		}
	}

	// Revealed: every side's time units and lines of sight.
	if (revealWholeMap)
		for (const auto &[id, unit] : battle->units)
		{
			if (!unit || !unit->isConscious())
				continue;
			const Vec2<float> H{headAnchor(*unit)};
			if (battle->mode == Battle::Mode::TurnBased && unit->owner != gameState.getPlayer())
				if (auto agent = unit->agent.getSp())
					drawCentred(r, numberImage(agent->modified_stats.time_units), H + Vec2<float>{0, -24});
			for (const auto &enemyRef : unit->visibleEnemies)
				if (auto enemy = enemyRef.getSp())
				{
					const Vec2<float> E = S(enemy->position);
					// The line covers three quarters of the way, so it touches the unit that sees
					// and stops short of the one seen.
					r.drawLine(H, H + (E - H) * 0.75f, strategyViewBoxColour, strategyViewBoxThickness);
				}
		}

	// Focus arrows round the units the selection is focused on.
	const auto *arrows = battle->common_image_list ? &battle->common_image_list->focusArrows : nullptr;
	// The loop below uses the images 0 to 3, so a shorter list draws no arrows at all.
	if (!frame.focus.empty() && arrows && arrows->size() >= 4)
	{
		// The ticks 0 to 29 become 0 to 5.8 and values from 4 up are folded back, so the arrows
		// move by no more than 3.8 pixels.
		float a = static_cast<float>(focusArrowTicks) / 5.0f;
		if (a >= 4.0f)
			a = 6.0f - a;
		const Vec2<float> half = halfOf((*arrows)[0]);
		static const Vec2<float> C[4] = {{-20, -29}, {22, -29}, {-20, 27}, {22, 27}};
		static const Vec2<float> D[4] = {{-1, -1}, {1, -1}, {1, -1}, {-1, -1}};
		for (const auto &[object, large] : frame.focus)
		{
			// Doubles the corner offsets for a large unit, (−20, −29) becoming (−40, −58), but not
			// the movement.
			const float k = large ? 2.0f : 1.0f;
			const Vec2<float> P = S(object->getPosition());
			for (size_t i = 0; i < 4; i++)
				drawIf(r, (*arrows)[i], P - half + C[i] * k + D[i] * a);
		}
	}
}

void BattleTileView::renderStrategy(Renderer &r, BattleFrame &frame)
{
	const Sight sight{frame, *battle};
	const Vec2<float> offset{getScreenOffset()};
	auto S = [&](Vec3<float> p) { return offset + tileToScreenCoords(p); };
	const auto &selected = battle->battleViewSelectedUnits;
	// Stores the unit instead of drawing it, so that units end up above the map and the target
	// lines. Lines are made for all friendly units met, selected or not.
	auto takeUnit = [&](const sp<TileObject> &object, int z) {
		auto unit = unitOf(*object);
		if (!unit)
			return;
		BattleFrame::StrategyUnit entry;
		entry.object = object;
		entry.friendly = sight.friendly(*unit);
		entry.hostile = sight.hostile(*unit);
		entry.levelDifference = z - frame.zLevel + 1;
		entry.visible = revealWholeMap || sight.unit(*unit);
		if (entry.friendly && contains(selected, unit->id))
			entry.selection = unit->isLarge() ? 2 : 1;
		frame.units.push_back(entry);
		if (entry.friendly)
			if (const BattleUnitMission *m = targetEntry(*unit))
				frame.lines.push_back({m->targetLocation, unit->tilePosition(), entry.levelDifference == 0});
	};
	const int layers = map.getLayerCount();
	// Starts at 0 and takes in all levels whatever the layer mode, because units are gathered from
	// each of them; other objects are skipped outside the drawn range.
	for (int z = 0; z < maxZDraw; z++)
	{
		const bool drawn = z >= frame.zFrom && z < frame.zTo;
		const int levelDifference = z - frame.zLevel + 1;
		forEachTileOfLevel(frame.range, z, 0, layers - 1, [&](Tile &walked, int layer) {
			Tile *tile = &walked;
			const int x = tile->position.x, y = tile->position.y;
			const auto &objects = tile->getDrawnObjects(layer);
			if (objects.empty())
				return;
			const bool tileVisible = drawn && sight.tile(x, y, z);
			for (const auto &object : objects)
			{
				const auto type = object->getType();
				if (type == TileObject::Type::Unit)
				{
					// Comes before the test of the drawn range, so a unit on a hidden level is
					// still shown, with its level difference passed to draw.
					takeUnit(object, z);
					continue;
				}
				if (!drawn)
					continue;
				// Items of the view level are drawn last; those of other levels with the map.
				if (type == TileObject::Type::Item && levelDifference == 0)
				{
					frame.items.push_back({object, {levelDifference, revealWholeMap || tileVisible}});
					continue;
				}
				if (type == TileObject::Type::Hazard && tileVisible && burnSoundCooldown == 0)
					noteBurning(frame, *object, centerPos);
				object->draw(r, *this, S(object->getPosition()), viewMode, revealWholeMap || tileVisible,
				             levelDifference, false, false);
			}
		});
	}
	const Colour yellow(255, 255, 0, 255);
	// Lines come before units, and units before the view level's items, so that each group covers
	// the one before it.
	for (const auto &line : frame.lines)
	{
		const Vec2<float> from = Vec2<float>{tileToOffsetScreenCoords(line.from)} + Vec2<float>{3, 3};
		const Vec2<float> to = Vec2<float>{tileToOffsetScreenCoords(line.target)} + Vec2<float>{3, 3};
		r.drawLine(from, to, yellow, 1.0f);
		drawIf(r, line.sameLevel ? strategyTargetImage : strategyTargetOtherLevelImage,
		       Vec2<float>{tileToOffsetScreenCoords(line.target)} + Vec2<float>{-1, -1});
	}
	for (const auto &u : frame.units)
	{
		const Vec2<float> p = S(u.object->getPosition());
		u.object->draw(r, *this, p, viewMode, u.visible, u.levelDifference, u.friendly, u.hostile);
		// The selection mark blinks: it is shown for ticks 12 to 23 of the 24 and hidden for the
		// first twelve.
		if (u.selection != 0 && selectionBlinkTicks >= 12)
			drawCentred(r, u.selection == 1 ? selectionSmallImage : selectionLargeImage, p);
	}
	for (const auto &[object, flags] : frame.items)
		object->draw(r, *this, S(object->getPosition()), viewMode, flags.second, flags.first, false, false);
	// Drawn last so that it lies over the map, units and items.
	renderStrategyOverlay(r);
}

} // namespace Vantorel
