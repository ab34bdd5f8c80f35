/*
 * Routes input and game events for the battle view. An event goes to the forms first; if it is not
 * over one of them, it reaches the key, mouse or game event handlers, and what those do not take
 * goes on to BattleTileView. Keys and clicks work alike: the handler gathers the situation into a
 * context, a decide function returns a decision, and a switch carries it out. The handlers share
 * the modifier flags, the selection state and the selected tile, which mouse moves keep up to date
 * and which later clicks and debug keys act on.
 */
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/radiobutton.h"
#include "forms/ticker.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleforces.h"
#include "game/state/battle/battlehazard.h"
#include "game/state/battle/battlemappart.h"
#include "game/state/battle/battlemapparttype.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/supportedmappart.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battlehazard.h"
#include "game/state/tilemap/tileobject_battlemappart.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/general/dialogstage.h"
#include "game/ui/battle/battleview_keys.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/savemenu.h"
#include <SDL_keycode.h>
#include <cmath>
#include <set>

namespace Vantorel
{

namespace
{

// Debug key k and s with Ctrl: units closer than this (tiles) to the selected tile.
constexpr float DEBUG_PICK_RADIUS = 5.0f;

// These follow SDL's button numbers.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_MIDDLE = 2;
constexpr int MOUSE_RIGHT = 3;


// Lets a key press act through a form's own control. A missing form or control makes the key do
// nothing, so callers can pass activeTab without checking it.
void clickControl(const std::shared_ptr<Form> &form, std::string_view id)
{
	if (!form)
	{
		return;
	}
	// The forms library logs an id the form lacks.
	if (auto control = form->findControl(UString(id)))
	{
		control->click();
	}
}

// Relies on the order of TileObject::Type: every value up to Feature has to be a map part, because
// mapPartsOf casts on the strength of this answer without a further check.
bool isMapPart(TileObject::Type type) { return static_cast<int>(type) <= static_cast<int>(TileObject::Type::Feature); }

// Collects the owners of the tile's map part objects. The result holds its own shared pointers, so
// a caller can change parts while going through it, as the collapse debug key does.
std::vector<sp<BattleMapPart>> mapPartsOf(const Tile &tile)
{
	std::vector<sp<BattleMapPart>> parts;
	for (const auto &object : tile.ownedObjects)
	{
		if (object && isMapPart(object->getType()))
		{
			if (auto part = std::static_pointer_cast<TileObjectBattleMapPart>(object)->getOwner())
			{
				parts.push_back(part);
			}
		}
	}
	return parts;
}

// The first matching state wins: a dead part is reported as dead even if it is also damaged, and a
// damaged part does not show its kind of support.
const char *partStatus(const BattleMapPart &part)
{
	if (!part.isAlive())
	{
		return "DEAD ";
	}
	if (part.damaged)
	{
		return "DAMAGED";
	}
	return part.providesHardSupport ? "HARD " : "SOFT ";
}

// A stable number per kind of support of a part, for the tile dump: 0 hard support, 1 held by a
// part above, 2 by neighbours in given directions, 3 by given kinds of part, 4 none of these.
int supportTypeNumber(const BattleMapPart &part)
{
	// The tests run in order of precedence, so a part that has hard support reports 0 whatever its
	// type lists.
	if (part.providesHardSupport)
	{
		return 0;
	}
	const auto type = part.type.getSp();
	if (!type)
	{
		return 4;
	}
	if (type->supportedByAbove)
	{
		return 1;
	}
	if (!type->supportedByDirections.empty())
	{
		return 2;
	}
	// Reached only when neither support from above nor directions apply, so a type with both
	// directions and kinds reports 2.
	return type->supportedByTypes.empty() ? 4 : 3;
}

} // namespace

// The order matters: forms see the event before the map does, which keeps a click on a panel from
// also ordering units about on the tile behind it.
void BattleView::eventOccurred(Event *e)
{
	if (!e)
	{
		return;
	}
	bool handled = false;
	if (baseForm)
	{
		baseForm->eventOccured(e);
	}
	for (const auto &overlay : overlayForms)
	{
		if (overlay && overlay->Enabled)
		{
			// Enabled overlays are all passed the event, even after one of them has claimed it.
			// The claim only decides whether the map gets the event as well.
			overlay->eventOccured(e);
			handled = handled || overlay->eventIsWithin(e);
		}
	}
	const bool overForm = handled || (activeTab && activeTab->eventIsWithin(e)) || (baseForm && baseForm->eventIsWithin(e));
	// Mouse moves go on even over a form, so the selected tile keeps following the pointer. Other
	// events over a form end here.
	if (overForm && e->type() != EventType::MouseMove)
	{
		return;
	}
	switch (e->type())
	{
		case EventType::KeyDown:
			// Keys that the battle does not consume, and all keys while there is no battle, are
			// left to the tile view.
			if (!handleKeyDown(e))
			{
				BattleTileView::eventOccurred(e);
			}
			return;
		case EventType::KeyUp:
		{
			// Left and right keys have separate flags, so letting go of left Shift while right
			// Shift is held still counts as Shift.
			switch (static_cast<KeyboardEvent *>(e)->keyboard().keyCode)
			{
				case SDLK_LSHIFT:
					modifierLShift = false;
					return;
				case SDLK_RSHIFT:
					modifierRShift = false;
					return;
				case SDLK_LALT:
					modifierLAlt = false;
					return;
				case SDLK_RALT:
					modifierRAlt = false;
					return;
				case SDLK_LCTRL:
					modifierLCtrl = false;
					return;
				case SDLK_RCTRL:
					modifierRCtrl = false;
					return;
				default:
					BattleTileView::eventOccurred(e);
					return;
			}
		}
		case EventType::MouseDown:
			handleMouseDown(e);
			return;
		case EventType::MouseMove:
		{
			auto &mouse = static_cast<MouseEvent *>(e)->mouse();
			const Vec2<int> offset = getScreenOffset();
			const Vec2<float> point{static_cast<float>(mouse.x - offset.x),
			                        static_cast<float>(mouse.y + 4 - offset.y)};
			// The view counts levels from 1 and tiles count z from 0, so level 1 picks on z 0.
			const Vec3<float> tile = screenToTileCoords(point, static_cast<float>(getZLevel()) - 1.0f);
			// A unit stands up from its tile: the pointer on its picture picks the tile it stands
			// on, not the floor behind it.
			if (auto unit = unitPictureAt({mouse.x, mouse.y}))
				setSelectedTilePosition(unit->tilePosition());
			else
				setSelectedTilePosition({static_cast<int>(tile.x), static_cast<int>(tile.y), static_cast<int>(tile.z)});
			// The tile view gets the move as well, after the selected tile has been updated.
			BattleTileView::eventOccurred(e);
			return;
		}
		case EventType::MouseScroll:
			handleMouseScroll(e);
			BattleTileView::eventOccurred(e);
			return;
		case EventType::GameStateEvent:
			handleGameStateEvent(e);
			return;
		default:
			BattleTileView::eventOccurred(e);
			return;
	}
}

// Returns whether the key was consumed; on false eventOccurred hands the key to the tile view. The
// key is judged from the code and the context, and the switch then does what the decision says.
bool BattleView::handleKeyDown(Event *e)
{
	if (!battle)
	{
		return false;
	}
	BattleKeyContext context;
	context.tab = activeTab == notMyTurnTab ? BattleKeyTab::NotMyTurn
	              : activeTab == mainTab    ? BattleKeyTab::Main
	              : activeTab == psiTab     ? BattleKeyTab::Psi
	              : activeTab == primingTab ? BattleKeyTab::Priming
	                                        : BattleKeyTab::Other;
	context.shift = modifierLShift || modifierRShift;
	context.ctrl = modifierLCtrl || modifierRCtrl;
	context.alt = modifierLAlt || modifierRAlt;
	context.turnBased = battle->mode == Battle::Mode::TurnBased;
	context.debugMode = debugHotkeys;
	context.anySelected = !battle->battleViewSelectedUnits.empty();
	context.debugCommandsVisible = config().getBool("Vantorel.NewFeature.DebugCommandsVisible");
	context.updateSpeed = updateSpeed;
	context.lastSpeed = lastSpeed;
	const BattleKeyDecision d = decideBattleKey(static_cast<KeyboardEvent *>(e)->keyboard().keyCode, context);

	// Taken once, before an action can alter it, so the level change below reckons from the tile
	// that was selected when the key was pressed.
	const Vec3<int> selected = getSelectedTilePosition();
	// The units debug keys k and s act on: near the selected tile (Ctrl) or on it; Shift turns
	// the choice round.
	auto pickedUnits = [&]() {
		// Units are gathered into a list of their own, so the caller can retreat or stun them
		// without doing so in the middle of the walk over battle->units.
		std::vector<sp<BattleUnit>> picked;
		for (const auto &[id, u] : battle->units)
		{
			if (!u || u->isDead() || u->retreated)
			{
				continue;
			}
			bool inside = false;
			if (context.ctrl)
			{
				// Measures in three dimensions from the unit's exact position to the tile's
				// whole-number coordinates. The limit itself is outside: offsets of 3, 4 and 0
				// make exactly 5 and do not count.
				const Vec3<float> d3 = u->position - Vec3<float>{static_cast<float>(selected.x),
				                                                 static_cast<float>(selected.y),
				                                                 static_cast<float>(selected.z)};
				inside = std::sqrt(d3.x * d3.x + d3.y * d3.y + d3.z * d3.z) < DEBUG_PICK_RADIUS;
			}
			else
			{
				inside = u->tilePosition() == selected;
			}
			// Works as an exclusive or: without Shift the units inside are taken, with Shift those
			// outside. Shift alone therefore picks all remaining units that are not on the
			// selected tile.
			if (inside != context.shift)
			{
				picked.push_back(u);
			}
		}
		return picked;
	};

	switch (d.action)
	{
		// Nothing is carried out for either value, but d.consumed still decides whether the tile
		// view gets the key.
		case BattleKeyAction::None:
		case BattleKeyAction::Nothing:
			break;
		case BattleKeyAction::SetModifier:
		{
			// The decision's modifier is used as an index, so this order has to match its
			// enumeration: 0 is left Shift, 5 is right Ctrl.
			bool *flags[] = {&modifierLShift, &modifierRShift, &modifierLAlt,
			                 &modifierRAlt,   &modifierLCtrl,  &modifierRCtrl};
			*flags[static_cast<int>(d.modifier)] = true;
			break;
		}
		case BattleKeyAction::ClickBase:
			clickControl(baseForm, d.control);
			break;
		case BattleKeyAction::ClickTab:
			clickControl(activeTab, d.control);
			break;
		case BattleKeyAction::OpenOptions:
			// Targeting mode and held modifiers are dropped before the options open, since a key
			// released over there may not be reported here and would otherwise seem held on
			// return.
			selectionState = BattleSelectionState::Normal;
			clearModifiers();
			pushStage(makeInGameOptions(state));
			break;
		case BattleKeyAction::SetSpeed:
			setUpdateSpeed(d.value);
			break;
		case BattleKeyAction::ToggleDebugOverlay:
			debugOverlayVisible = !debugOverlayVisible;
			break;
		case BattleKeyAction::ChangeLevel:
			// View level and selected tile move by the same step, so the selection stays on the
			// visible level. The layer buttons are refreshed last, once the new level is set.
			// handleMouseScroll keeps the same order.
			setZLevel(getZLevel() + d.value);
			setSelectedTilePosition({selected.x, selected.y, selected.z + d.value});
			updateLayerButtons();
			break;
		case BattleKeyAction::AssignSquad:
			assignSelectedUnitsToSquad(d.value);
			break;
		case BattleKeyAction::Jump:
			orderJump(selected, BodyState::Jumping);
			break;
		case BattleKeyAction::OpenLoad:
			pushStage(std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::LoadWithWarning), state));
			break;
		case BattleKeyAction::OpenSave:
			pushStage(std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::Save), state));
			break;
		case BattleKeyAction::DebugEndTurn:
			// Pending interrupts and the missions of the active side's conscious units are cleared
			// first, so that endTurn does not start with them still under way.
			battle->interruptUnits.clear();
			for (const auto &[id, u] : battle->units)
			{
				if (u && u->isConscious() && u->owner == battle->currentActiveOrganisation)
				{
					u->cancelMissions(*state, false);
				}
			}
			battle->endTurn(*state);
			break;
		case BattleKeyAction::DebugCollapseTile:
			if (battle->map && battle->map->tileIsValid(selected))
			{
				for (const auto &part : mapPartsOf(*battle->map->getTile(selected)))
				{
					// Parts are rechecked one at a time, each in a set of its own. Hard support is
					// taken away before the check, which would otherwise still find the part
					// holding itself up. The raw pointer in the set stays valid because the list
					// being walked owns the part.
					auto one = std::make_shared<std::set<SupportedMapPart *>>();
					one->insert(part.get());
					part->providesHardSupport = false;
					SupportedMapPart::recheckSupport(one);
				}
			}
			break;
		case BattleKeyAction::DebugHealAll:
			LogWarning("Heals for everybody!");
			for (const auto &[id, u] : battle->units)
			{
				// Unconscious units are healed too; only the dead are passed over.
				if (!u || u->isDead())
				{
					continue;
				}
				u->stunDamage = 0;
				if (u->agent)
				{
					// Copies the whole set of stats, so time units, morale and psi values are
					// restored along with health.
					u->agent->modified_stats = u->agent->current_stats;
				}
				for (auto part : {BodyPart::Body, BodyPart::Legs, BodyPart::Helmet, BodyPart::LeftArm,
				                  BodyPart::RightArm})
				{
					u->fatalWounds[part] = 0;
				}
			}
			break;
		case BattleKeyAction::DebugRetreat:
			for (const auto &u : pickedUnits())
			{
				u->retreat(*state);
			}
			break;
		case BattleKeyAction::DebugPsiAmplify:
			LogWarning("Psi amplified!");
			for (const auto &[id, u] : battle->units)
			{
				if (u && !u->isDead() && u->agent)
				{
					// Applies to living units of all sides. With attack at 100 and defence at 0,
					// psi attacks work equally well for and against the player.
					u->agent->modified_stats.psi_energy = 100;
					u->agent->modified_stats.psi_attack = 100;
					u->agent->modified_stats.psi_defence = 0;
				}
			}
			break;
		case BattleKeyAction::DebugPanic:
			LogWarning("Panic mode engaged!");
			for (const auto &[id, u] : battle->units)
			{
				if (u && u->isConscious() && u->agent)
				{
					// Sets a fixed morale instead of lowering it, so a unit that was below 25 is
					// raised to it. Units of all sides are affected if they are conscious.
					u->agent->modified_stats.morale = 25;
				}
			}
			break;
		case BattleKeyAction::DebugProne:
			for (const auto &[id, u] : battle->units)
			{
				if (u && !u->isDead() && u->tilePosition() == selected)
				{
					u->setMovementMode(MovementMode::Prone);
				}
			}
			break;
		case BattleKeyAction::DebugRevealMap:
			revealWholeMap = !revealWholeMap;
			break;
		case BattleKeyAction::DebugStun:
			for (const auto &u : pickedUnits())
			{
				// The amount follows the unit's health so that it exceeds it by 4: a health of 30
				// gives 34. A unit without an agent counts as 0 and gets 4.
				const int health = u->agent ? u->agent->getHealth() : 0;
				applyDamageDirect(*state, *u, 9001, false, BodyPart::Helmet, health + 4, {}, true);
			}
			break;
		case BattleKeyAction::DebugRestoreTU:
			LogWarning("Restoring TU");
			for (const auto &[id, u] : battle->units)
			{
				// Limited to conscious units of the side whose turn it is; the others keep the
				// time units they have.
				if (u && u->isConscious() && u->owner == battle->currentActiveOrganisation && u->agent)
				{
					// Goes back to the amount stored on the unit as initialTU, not to the maximum
					// in its agent's stats.
					u->agent->modified_stats.time_units = u->initialTU;
				}
			}
			break;
		case BattleKeyAction::DebugFireCannon:
			debugFireCannon(d.direction);
			break;
		case BattleKeyAction::DebugVortexMine:
			debugExplodeVortexMine();
			break;
	}
	return d.consumed;
}

// Works in stages: the middle button is dealt with at once; for left and right the units on the
// selected tile are sorted into a target and an own unit, and the decision made from them is
// carried out. Clicks are ignored without a battle or map, and while the tab for the other side's
// turn is active.
bool BattleView::handleMouseDown(Event *e)
{
	if (!battle || !battle->map || activeTab == notMyTurnTab)
	{
		return true;
	}
	auto &mouse = static_cast<MouseEvent *>(e)->mouse();
	if (Event::isPressed(mouse.button, MOUSE_MIDDLE))
	{
		// With debug keys off, the middle button centres the view on the tile under the pointer,
		// reckoned at level 0. With them on it only switches to teleport mode, and a later click
		// picks the destination.
		if (!debugHotkeys)
		{
			const Vec2<int> offset = getScreenOffset();
			const Vec3<float> tile = screenToTileCoords(
			    {static_cast<float>(mouse.x - offset.x), static_cast<float>(mouse.y - offset.y)}, 0.0f);
			setScreenCenterTile(Vec2<float>{tile.x, tile.y});
		}
		else if (!battle->battleViewSelectedUnits.empty())
		{
			selectionState = BattleSelectionState::TeleportLeft;
		}
		return true;
	}
	// When both buttons are down the click counts as a left one, because the decision is told only
	// whether left is missing.
	const bool left = Event::isPressed(mouse.button, MOUSE_LEFT);
	if (!left && !Event::isPressed(mouse.button, MOUSE_RIGHT))
	{
		return true;
	}

	// Picking: the units on the selected tile.
	const Vec3<int> position = getSelectedTilePosition();
	// The pointer can rest outside the map, and getTile may only be asked for valid positions.
	if (!battle->map->tileIsValid(position))
	{
		return true;
	}
	Tile *tile = battle->map->getTile(position);
	// Two lists are kept because a tile can hold units that do not occupy it. Occupying units come
	// first in each of the picks below.
	const auto present = tile->getUnits(true, false);
	const auto occupying = tile->getUnits(true, true);
	const auto player = battle->currentPlayer;
	const auto &seen = battle->visibleUnits[player];
	auto isSeen = [&](const sp<BattleUnit> &u) { return seen.count({state.get(), u->id}) > 0; };
	// A unit counts as hostile only when the player can see it, so an unseen enemy is never chosen
	// this way.
	auto hostileSeen = [&](const sp<BattleUnit> &u) {
		return u->owner && player && player->isRelatedTo(u->owner) == Organisation::Relation::Hostile && isSeen(u);
	};
	// The player can take charge of a unit only if it is his own, has normal morale and its agent
	// type allows direct control. A panicking unit therefore does not become the own unit of a
	// click.
	auto selectable = [&](const sp<BattleUnit> &u) {
		return u->owner == player && u->moraleState == MoraleState::Normal && u->agent && u->agent->type &&
		       u->agent->type->allowsDirectControl;
	};
	sp<BattleUnit> candidate = !occupying.empty() ? occupying.front() : (!present.empty() ? present.front() : nullptr);
	sp<BattleUnit> target;
	for (const auto *list : {&occupying, &present})
	{
		for (const auto &u : *list)
		{
			// The first match is kept, so a visible hostile that occupies the tile comes before
			// one that is merely present.
			if (!target && hostileSeen(u))
			{
				target = u;
			}
		}
	}
	// Without a visible hostile the first unit on the tile becomes the target, provided it is the
	// player's or seen. An unseen unit leaves the target empty.
	if (!target && candidate && (candidate->owner == player || isSeen(candidate)))
	{
		target = candidate;
	}
	// Found separately from the target, so one tile can yield both, for example an own unit beside
	// a visible hostile. The decision gets both facts and chooses between selecting and attacking.
	sp<BattleUnit> own;
	for (const auto *list : {&occupying, &present})
	{
		for (const auto &u : *list)
		{
			if (!own && selectable(u))
			{
				own = u;
			}
		}
	}
	LogWarning("Click at tile {0}, {1}, {2}", position.x, position.y, position.z);

	BattleClickContext context;
	context.state = selectionState;
	context.turnBased = battle->mode == Battle::Mode::TurnBased;
	context.shift = modifierLShift || modifierRShift;
	context.alt = modifierLAlt || modifierRAlt;
	context.ownUnit = static_cast<bool>(own);
	context.tileOccupied = !occupying.empty();
	context.anySelected = !battle->battleViewSelectedUnits.empty();
	context.target = static_cast<bool>(target);
	context.targetHostile = target && target->owner && player &&
	                        player->isRelatedTo(target->owner) == Organisation::Relation::Hostile;
	context.targetConscious = target && target->isConscious();
	// anySelected has to be tested before front(), which must not be called on an empty selection.
	context.targetIsFirstSelected =
	    target && context.anySelected && battle->battleViewSelectedUnits.front().id == target->id;
	const BattleClickDecision d = decideBattleClick(!left, context);

	// The orders take references by id, so the picked units are turned into references here; an
	// empty pick becomes an empty reference.
	const StateRef<BattleUnit> ownRef = own ? StateRef<BattleUnit>{state.get(), own->id} : StateRef<BattleUnit>{};
	const StateRef<BattleUnit> targetRef =
	    target ? StateRef<BattleUnit>{state.get(), target->id} : StateRef<BattleUnit>{};
	switch (d.action)
	{
		case BattleClickAction::Nothing:
			break;
		case BattleClickAction::Select:
			orderSelect(ownRef, d.remove, d.add);
			break;
		case BattleClickAction::Move:
			orderMove(position, d.strafe, d.demandGiveWay);
			break;
		case BattleClickAction::InspectProbed:
		{
			// Needs at least one occupying unit, so the decision may give this action only for an
			// occupied tile.
			const auto &occupant = occupying.front();
			for (const auto &[attackerId, status] : occupant->psiAttackers)
			{
				auto attacker = battle->units.findObject(attackerId);
				// The equipment is shown only while one of the player's own units is probing the
				// occupant; other psi attacks, or a probe by another side, do not open it.
				if (status == PsiStatus::Probe && attacker && attacker->owner == player)
				{
					pushStage(makeAEquipScreen(state, occupant->agent.getSp()));
				}
			}
			break;
		}
		case BattleClickAction::FireAtUnit:
			orderFireAtUnit(targetRef, d.status, d.forced);
			break;
		case BattleClickAction::Focus:
			orderFocus(targetRef);
			break;
		case BattleClickAction::Turn:
			orderTurn(position);
			break;
		case BattleClickAction::PsiAttack:
		{
			// The left hand is assumed when the tab or its check box is missing.
			bool right = false;
			if (activeTab)
			{
				if (auto box = activeTab->findControlTyped<CheckBox>("RIGHTHANDUSED"))
				{
					right = box->isChecked();
				}
			}
			orderPsiAttack(targetRef, d.psi, right);
			break;
		}
		case BattleClickAction::LeavePsi:
			// Psi mode ends in either case. The mode buttons can only be cleared while the psi tab
			// is showing, and any other tab at this point is logged as an inconsistency.
			selectionState = BattleSelectionState::Normal;
			if (activeTab == psiTab && psiTab)
			{
				clearPsiModeButtons(psiTab);
			}
			else
			{
				LogError("How come are we in psi mode but not in psi tab?");
			}
			break;
		case BattleClickAction::FireAtLocation:
			orderFireAtLocation(position, d.status, d.forced);
			break;
		case BattleClickAction::Throw:
			orderThrow(position, d.right);
			break;
		case BattleClickAction::Teleport:
			orderTeleport(position, d.right);
			break;
		case BattleClickAction::SetNormal:
			selectionState = BattleSelectionState::Normal;
			break;
	}
	// The dump is independent of the action and comes after it, so it shows the tile and its unit
	// with the new order already given.
	if (d.dumpTile)
	{
		logTileDump(position);
	}
	return true;
}

// Gathers everything into one text and logs it in a single call, so the lines of a dump stay
// together. It covers the tile's flags, its parts and what supports them, its hazards and its
// first unit.
void BattleView::logTileDump(Vec3<int> position)
{
	if (!battle || !battle->map || !battle->map->tileIsValid(position))
	{
		return;
	}
	TileMap &map = *battle->map;
	Tile *tile = map.getTile(position);
	UString text = format("\nDEBUG INFORMATION ABOUT TILE {0}, {1}, {2}", position.x, position.y, position.z);
	text += format("\n LOS BLOCK {0}", battle->getLosBlockID(position.x, position.y, position.z));
	text += format("\n STAND {0} PASS {1}", tile->canStand ? 1 : 0, tile->getPassable() ? 1 : 0);
	for (const auto &part : mapPartsOf(*tile))
	{
		const auto type = part->type.getSp();
		// A part whose type does not resolve is still listed, with 0 for fire resistance and burn
		// time.
		text += format("\n[{0}] SBT {1} STATUS {2}\nFIRE Res={3} Tim={4} Burned={5}", part->type.id,
		               supportTypeNumber(*part), partStatus(*part), type ? type->fire_resist : 0,
		               type ? type->fire_burn_time : 0, part->burnTicksAccumulated > 0 ? 1 : 0);
		// Support links name the supported part by tile and kind, so these two values are what the
		// search below compares.
		const auto kind = part->getKind();
		// Support is recorded on the supporting part, so the supporters have to be searched for:
		// the tile itself and its neighbours are gone through, 27 tiles at most and fewer at the
		// map's edge.
		for (int dx = -1; dx <= 1; dx++)
		{
			for (int dy = -1; dy <= 1; dy++)
			{
				for (int dz = -1; dz <= 1; dz++)
				{
					const Vec3<int> at = position + Vec3<int>{dx, dy, dz};
					if (!map.tileIsValid(at))
					{
						continue;
					}
					for (const auto &other : mapPartsOf(*map.getTile(at)))
					{
						for (const auto &[supportedTile, supportedKind] : other->supportedParts)
						{
							if (supportedTile == position && supportedKind == kind)
							{
								// The three numbers are offsets from the dumped tile, not map
								// coordinates. The break that follows lists a supporter once even
								// if it holds several matching links.
								text += format("\nSupported by {0} at {1} {2} {3}", other->type.id, dx, dy, dz);
								break;
							}
						}
					}
				}
			}
		}
	}
	for (const auto &object : tile->ownedObjects)
	{
		// The type test must come before the cast, which does not check the object itself.
		if (!object || object->getType() != TileObject::Type::Hazard)
		{
			continue;
		}
		if (auto hazard = std::static_pointer_cast<TileObjectBattleHazard>(object)->getHazard())
		{
			text += format("\nHazard {0} {1} Pow={2} Age={3} LT={4}  ", hazard->hazardType.id, hazard->damageType.id,
			               hazard->power, hazard->age, hazard->lifetime);
		}
	}
	const auto units = tile->getUnits();
	if (!units.empty())
	{
		// Only the first unit is described, even when several are on the tile.
		const auto &u = units.front();
		text += format("\nContains unit {0}.", u->id);
		text += format("\nMorale state: {0}", static_cast<int>(u->moraleState));
		text += format("\nPosition: {0}, {1}, {2}", u->position.x, u->position.y, u->position.z);
		text += format("\nGoal: {0}, {1}, {2}", u->goalPosition.x, u->goalPosition.y, u->goalPosition.z);
		text += format("\nCurrent movement: {0}, falling: {1}", static_cast<int>(u->current_movement_state),
		               u->falling ? 1 : 0);
		if (u->agent)
		{
			text += format("\nItems [{0}]:", u->agent->equipment.size());
			for (const auto &item : u->agent->equipment)
			{
				text += format("\n{0}", item && item->type ? item->type.id : UString());
			}
		}
		text += format("\nMissions [{0}]:", u->missions.size());
		for (const auto &mission : u->missions)
		{
			text += format("\n{0}", mission ? mission->getName() : UString());
		}
		text += format("\nSeen units [{0}]:", u->visibleUnits.size());
		for (const auto &seen : u->visibleUnits)
		{
			text += format("\n{0}", seen.id);
		}
	}
	// The text is passed as an argument instead of as the format, so braces inside a name are not
	// taken for placeholders.
	LogWarning("{0}", text);
}

// Works in two parts: an event with a message is logged, shown in the ticker and perhaps
// announced, and after that the type of the event, with or without a message, may trigger a
// reaction in the battle.
bool BattleView::handleGameStateEvent(Event *e)
{
	auto *gameEvent = dynamic_cast<GameEvent *>(e);
	if (!gameEvent)
	{
		LogError("Invalid game state event");
		return true;
	}
	if (!gameEvent->message().empty())
	{
		state->logEvent(gameEvent);
		if (baseForm)
		{
			if (auto ticker = baseForm->findControlTyped<Ticker>("NEWS_TICKER"))
			{
				ticker->addMessage(gameEvent->message());
			}
		}
		// In real time an event the player asked to be stopped for brings up its notification.
		if (battle && battle->mode == Battle::Mode::RealTime)
		{
			// Not every event type has an option, so the key is tested before it is looked up.
			// Only an option that is switched on brings up the screen.
			const auto key = notificationOptionKey(gameEvent->gameEventType);
			if (key && config().getBool(*key))
			{
				// shared_from_this needs the view to be owned by a shared pointer already, which
				// also keeps the view alive for as long as the screen holds on to it.
				pushStage(std::make_shared<EventNotificationScreen>(
				    state, std::static_pointer_cast<BattleView>(shared_from_this()), gameEvent->message(),
				    gameEvent->gameEventType));
			}
		}
	}
	// Logging and the ticker work without a battle, but the reactions below use it.
	if (!battle)
	{
		return true;
	}
	switch (gameEvent->gameEventType)
	{
		case GameEventType::HostileSpotted:
			if (battle->mode == Battle::Mode::TurnBased)
			{
				const auto player = state->getPlayer();
				for (const auto &[id, u] : battle->units)
				{
					// Only units whose front mission is a move are concerned; a move queued behind
					// another mission is left alone. The test for an empty list has to precede
					// front().
					if (u && u->owner == player && !u->missions.empty() &&
					    u->missions.front()->type == BattleUnitMission::Type::GotoLocation)
					{
						u->addMissionAndStart(*state, BattleUnitMission::acquireTU(*u, true), false);
					}
				}
			}
			break;
		case GameEventType::AgentDiedBattle:
		case GameEventType::HostileDied:
		case GameEventType::AgentUnconscious:
			// A cost of -1 means that there is no path preview to refresh. Otherwise the route is
			// worked out again, because a unit that falls can change which way is open.
			if (pathPreviewCost != -1)
			{
				updatePathPreview();
			}
			break;
		case GameEventType::AgentPsiProbed:
			// The event type alone does not prove the class, so the cast is checked and an event
			// of another class is ignored.
			if (auto *agentEvent = dynamic_cast<GameAgentEvent *>(gameEvent))
			{
				pushStage(makeAEquipScreen(state, agentEvent->agent.getSp()));
			}
			break;
		case GameEventType::ZoomView:
			if (auto *location = dynamic_cast<GameLocationEvent *>(gameEvent))
			{
				zoomAt(location->location);
			}
			break;
		default:
			break;
	}
	return true;
}

// Moves the view up or down a level if the option for it is on. The tile view gets the same event
// afterwards in either case.
void BattleView::handleMouseScroll(Event *e)
{
	if (!config().getBool("Vantorel.NewFeature.BattlescapeVertScroll"))
	{
		return;
	}
	const int amount = static_cast<MouseEvent *>(e)->mouse().wheelVertical;
	// A purely sideways scroll has no vertical amount and must not change the level.
	if (amount == 0)
	{
		return;
	}
	// Only the direction counts: an amount of 3 still moves up one level, and -2 moves down one.
	const int d = amount > 0 ? 1 : -1;
	setZLevel(getZLevel() + d);
	const Vec3<int> selected = getSelectedTilePosition();
	setSelectedTilePosition({selected.x, selected.y, selected.z + d});
	updateLayerButtons();
}

// Puts the selected units into the squad one after another, as far as squadAssignmentTakes allows.
// Units it turns down stay in the squad they are in.
void BattleView::assignSelectedUnitsToSquad(int squad)
{
	if (!battle || squad < 0 || squad >= BattleForces::squadCount)
	{
		return;
	}
	auto forces = battle->forces.find(battle->currentPlayer);
	for (const auto &ref : battle->battleViewSelectedUnits)
	{
		auto u = ref.getSp();
		// A selected entry may no longer resolve, and such entries are passed over.
		if (!u)
		{
			continue;
		}
		// Read again for each unit, because the assignments made in this loop change the squad's
		// size. A size taken once before the loop would let more units in than the check is meant
		// to allow.
		const int size = forces != battle->forces.end() ? forces->second.getSquadSize(squad) : 0;
		if (!squadAssignmentTakes(u->squadNumber, squad, size))
		{
			continue;
		}
		u->assignToSquad(*battle, squad);
	}
}

} // namespace Vantorel
