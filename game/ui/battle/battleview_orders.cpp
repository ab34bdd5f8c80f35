/*
 * Turns the player's commands from the battle view into missions, attacks and item actions for the
 * selected units. Moving, turning and focus go to the whole selection, while psi attacks, throws,
 * jumps, healing and hand items go to the first selected unit. orderUse is the entry point for a
 * hand item: it acts at once, opens a tab or sets selectionState, and orders such as orderThrow
 * and orderTeleport put that state back to Normal when they succeed. Refusals show up as messages,
 * a game event or the actionImpossibleDelay counter.
 */
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/configfile.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleitem.h"
#include "game/state/battle/battleitem_map.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunit_attack.h"
#include "game/state/battle/battleunit_damage.h"
#include "game/state/battle/battleunit_itemuse.h"
#include "game/state/battle/battleunit_viewsupport.h"
#include "game/state/city/projectile.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_info.h"
#include "game/ui/general/dialogstage.h"
#include "game/ui/battle/battleview_keys.h"
#include "game/ui/general/aequipscreen.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>

namespace Vantorel
{

namespace
{

// The psi tab's four mode buttons.
constexpr std::string_view PSI_MODE_BUTTONS[] = {"BUTTON_CONTROL", "BUTTON_PANIC", "BUTTON_STUN", "BUTTON_PROBE"};

// The refused-order cursor shows this many frames.
constexpr int ACTION_IMPOSSIBLE_FRAMES = 40;

EquipmentSlotType handSlot(bool right) { return right ? EquipmentSlotType::RightHand : EquipmentSlotType::LeftHand; }

const char *handName(bool right) { return right ? "right" : "left"; }




// An equipment type of the rules by id; logged when the rules lack it.
sp<AEquipmentType> debugEquipmentType(const GameState &state, const char *id)
{
	auto type = state.agent_equipment.findObject(id);
	if (!type)
	{
		LogWarning("Debug command skipped: no equipment type \"{0}\"", id);
	}
	return type;
}

// The casts cut the fraction towards zero, so (12.7, 3.2, 1.9) becomes (12, 3, 1). The result
// stays a float vector because the facing calculation in orderMove works with float positions.
Vec3<float> tileOf(Vec3<float> position)
{
	return {static_cast<float>(static_cast<int>(position.x)), static_cast<float>(static_cast<int>(position.y)),
	        static_cast<float>(static_cast<int>(position.z))};
}

} // namespace

// Runs when the psi tab opens and after an attack has started, so no button looks chosen while the
// selection mode is Normal. A null tab or a missing button is passed over.
void BattleView::clearPsiModeButtons(const std::shared_ptr<Form> &tab)
{
	if (!tab)
	{
		return;
	}
	for (const auto id : PSI_MODE_BUTTONS)
	{
		if (auto button = tab->findControlTyped<RadioButton>(UString(id)))
		{
			button->setChecked(false);
		}
	}
}

void BattleView::orderSelect(StateRef<BattleUnit> unit, bool remove, bool add)
{
	if (!battle || !unit)
	{
		return;
	}
	// The squad index follows the unit only when orderSelectList reports true. A squadNumber of -1
	// means the unit belongs to no squad, and the index then keeps its old value.
	if (orderSelectList(battle->battleViewSelectedUnits, unit, remove, add))
	{
		if (auto u = unit.getSp(); u && u->squadNumber != -1)
		{
			battle->battleViewSquadIndex = u->squadNumber;
		}
	}
}

// Works in one of two ways: the selection moves as a group through Battle::groupMove, or each unit
// gets its own gotoLocation mission. An exit tile rules out the group move. An empty selection or
// a target outside the map ends the order before the tile is read.
void BattleView::orderMove(Vec3<int> target, bool strafe, bool demandGiveWay)
{
	auto units = selectedUnitsOf(battle);
	if (units.empty() || !battle->map || !battle->map->tileIsValid(target))
	{
		return;
	}
	const bool exit = battle->map->getTile(target)->getHasExit(false);
	int facingDelta = 0;
	// The turn is worked out once, from the first unit, and handed on as a difference in facing
	// that all units share. Without strafing it stays 0.
	if (strafe)
	{
		// Onto its own tile the unit keeps the facing it has now, even while it turns.
		const BattleUnit &first = *units.front();
		const Vec2<int> newFacing = BattleUnitMission::getFacing(
		    Vec3<float>{tileOf(first.position)}, Vec3<float>{target}, first.getAllowedFacings(), first.facing, 0);
		facingDelta = BattleUnitMission::getFacingDelta(first.facing, newFacing);
	}
	if (battle->battleViewGroupMove && units.size() > 1 && !exit)
	{
		Battle::groupMove(*state, battle->battleViewSelectedUnits, target, facingDelta, demandGiveWay);
		return;
	}
	for (const auto &u : units)
	{
		auto mission = BattleUnitMission::gotoLocation(*u, target, facingDelta, demandGiveWay, true, exit ? 1 : 20, exit);
		if (u->addMission(*state, std::move(mission)))
		{
			LogInfo("BattleUnit \"{0}\" going to location {1}", unitName(*u), target);
		}
		else
		{
			LogInfo("BattleUnit \"{0}\" could not receive order to move", unitName(*u));
		}
	}
}

void BattleView::orderTurn(Vec3<int> target)
{
	for (const auto &u : selectedUnitsOf(battle))
	{
		if (u->addMission(*state, BattleUnitMission::turn(*u, target, false, true)))
		{
			LogWarning("BattleUnit \"{0}\" turning to face location {1}", unitName(*u), target);
		}
		else
		{
			LogWarning("BattleUnit \"{0}\" could not receive order to turn", unitName(*u));
		}
	}
}

void BattleView::orderFireAtLocation(Vec3<int> target, WeaponStatus status, bool forced)
{
	// False only when the order is not forced and the option for parallel fire is on; with the
	// option off even an unforced order passes true.
	const bool atGround = forced || !config().getBool("Vantorel.NewFeature.AllowForceFiringParallel");
	for (const auto &u : selectedUnitsOf(battle))
	{
		startAttackingTile(*state, *u, target, status, atGround);
	}
}

void BattleView::orderUnitFireAtLocation(StateRef<BattleUnit> unit, Vec3<int> target, WeaponStatus status)
{
	if (auto u = unit.getSp())
	{
		startAttackingTile(*state, *u, target, status, false);
	}
}

// Each firing unit ends in one of three ways: it attacks the target when it has a line of fire, it
// shoots at the target's tile when the order is forced, or it counts as failed.
void BattleView::orderFireAtUnit(StateRef<BattleUnit> target, WeaponStatus status, bool forced)
{
	auto targetUnit = target.getSp();
	auto units = selectedUnitsOf(battle);
	if (!targetUnit || units.empty())
	{
		return;
	}
	if (status != WeaponStatus::FiringBothHands)
	{
		// Only the first selected unit answers an order for anything but both hands. The list is
		// known to hold a unit here; on an empty one resize(1) would add a null pointer that the
		// loop then dereferences.
		units.resize(1);
	}
	sp<BattleUnit> firstFailed;
	for (const auto &u : units)
	{
		if (hasLineOfFireTo(*u, *targetUnit))
		{
			startAttacking(*state, *u, *targetUnit, status);
		}
		else if (forced)
		{
			orderUnitFireAtLocation({state.get(), u->id}, targetUnit->tilePosition(), status);
		}
		else if (!firstFailed)
		{
			firstFailed = u;
		}
	}
	// One notice for the player: raised for the player's own unit that cannot fire (raised for
	// a hostile target, the player's-units-only notice would never be shown).
	if (firstFailed)
	{
		sendAgentEvent(*state, *firstFailed, GameEventType::NoLOF, true, false);
	}
}

void BattleView::orderFocus(StateRef<BattleUnit> target)
{
	for (const auto &u : selectedUnitsOf(battle))
	{
		u->setFocus(*state, target);
	}
}

void BattleView::orderPsiAttack(StateRef<BattleUnit> target, PsiStatus status, bool right)
{
	auto u = firstSelectedUnit(battle);
	auto item = u ? handItemOf(*u, right) : nullptr;
	if (!item)
	{
		return;
	}
	// A refused attack leaves the chosen mode and its button as they are, so another target can be
	// tried without choosing again.
	if (startAttackPsi(*state, *u, target, status, item->type))
	{
		clearPsiModeButtons(activeTab);
		selectionState = BattleSelectionState::Normal;
	}
}

void BattleView::orderThrow(Vec3<int> target, bool right)
{
	auto u = firstSelectedUnit(battle);
	auto item = u ? handItemOf(*u, right) : nullptr;
	if (!item)
	{
		return;
	}
	float velocityXY = 0.0f;
	float velocityZ = 0.0f;
	const bool canThrow = findUnitThrowArc(*u, *item, target, velocityXY, velocityZ);
	// The arc test comes first because it fills in the two velocities that the mission is built
	// with. If either step fails, control drops to the last line and the throw mode stays on for
	// another target.
	if (canThrow &&
	    u->addMission(*state, BattleUnitMission::throwItem(*u, item, target, velocityXY, velocityZ)))
	{
		LogWarning("BattleUnit \"{0}\" throwing item in the {1} hand", unitName(*u), handName(right));
		selectionState = BattleSelectionState::Normal;
		return;
	}
	actionImpossibleDelay = ACTION_IMPOSSIBLE_FRAMES;
}

// One command with two uses: a full hand drops its item, an empty one picks up from the ground.
// Units whose agent type has no inventory can do neither.
void BattleView::orderDrop(bool right)
{
	auto u = firstSelectedUnit(battle);
	if (!u || !u->agent || !u->agent->type || !u->agent->type->inventory)
	{
		return;
	}
	if (auto item = handItemOf(*u, right))
	{
		u->addMissionAndStart(*state, BattleUnitMission::dropItem(*u, item), false);
		LogWarning("BattleUnit \"{0}\" dropping item in {1} hand", unitName(*u), handName(right));
		return;
	}
	// An empty hand picks up the first item lying on the unit's tile.
	Tile *tile = u->getTile();
	if (!tile)
	{
		return;
	}
	auto items = tile->getItems();
	if (items.empty())
	{
		return;
	}
	auto lying = items.front();
	// A tenth of initialTU, rounded down: 57 * 10 / 100 gives 5. Multiplying first matters, as 57
	// / 100 would already be 0 in integers.
	const int cost = u->initialTU * 10 / 100;
	// spendTU stands last so that nothing is paid when the map object holds no item.
	if (!lying->item || !u->spendTU(*state, cost, false, false, false))
	{
		return;
	}
	u->agent->addEquipment(*state, lying->item, handSlot(right));
	removeItem(*state, *lying, false, false);
}

void BattleView::orderTeleport(Vec3<int> target, bool right)
{
	auto u = firstSelectedUnit(battle);
	if (!u)
	{
		return;
	}
	auto item = handItemOf(*u, right);
	if (!item || !item->type || item->type->type != AEquipmentType::Type::Teleporter)
	{
		// Teleporting without a teleporter is a debug command only; outside the debug mode the
		// order is refused (a teleport mode left over from another unit or item gives nothing).
		auto cheatType = debugHotkeys ? state->agent_equipment.findObject("AEQUIPMENTTYPE_PERSONAL_TELEPORTER")
		                              : sp<AEquipmentType>{};
		if (!cheatType)
		{
			LogWarning("BattleUnit \"{0}\" has no teleporter in the {1} hand", unitName(*u), handName(right));
			actionImpossibleDelay = ACTION_IMPOSSIBLE_FRAMES;
			selectionState = BattleSelectionState::Normal;
			return;
		}
		item = std::make_shared<AEquipment>();
		item->type = {state.get(), cheatType};
		item->ammo = cheatType->max_ammo;
		LogWarning("Using teleporter cheat!");
	}
	auto mission = BattleUnitMission::teleport(*u, item, target);
	// Read before the mission is moved away below, since the pointer is empty afterwards. A
	// mission that is already cancelled when created counts as a failed teleport and is not added.
	const bool finished = mission && mission->cancelled;
	if (finished || !u->addMission(*state, std::move(mission)))
	{
		actionImpossibleDelay = ACTION_IMPOSSIBLE_FRAMES;
		LogWarning("BattleUnit \"{0}\" could not teleport using item in {1} hand ", unitName(*u), handName(right));
		return;
	}
	LogWarning("BattleUnit \"{0}\" teleported using item in {1} hand ", unitName(*u), handName(right));
	selectionState = BattleSelectionState::Normal;
}

void BattleView::orderJump(Vec3<int> target, BodyState bodyState)
{
	auto u = firstSelectedUnit(battle);
	if (!u)
	{
		return;
	}
	if (!u->isBodyStateAllowed(BodyState::Jumping))
	{
		tellPlayer(formatRuntime(tr("{0} cannot jump"), unitName(*u)));
		return;
	}
	Vec3<float> landing{0.0f, 0.0f, 0.0f};
	if (!findJumpTarget(*u, target, landing) ||
	    !u->addMission(*state, BattleUnitMission::jump(*u, landing, bodyState, false)))
	{
		tellPlayer(formatRuntime(tr("{0} cannot jump there"), unitName(*u)));
	}
}

void BattleView::orderHeal(BodyPart part)
{
	if (auto u = firstSelectedUnit(battle))
	{
		useMedikit(*state, *u, part);
	}
}

// decideHandUse picks the action from the item's type, the alternative flag and whether the item
// is primed or can fire; this method only carries it out.
void BattleView::orderUse(bool right, bool alternative)
{
	auto u = firstSelectedUnit(battle);
	auto item = u ? handItemOf(*u, right) : nullptr;
	if (!item || !item->type)
	{
		return;
	}
	// Checked before any mode or tab changes, so an item that cannot be used yet leaves the view
	// as it was.
	if (!item->canBeUsed(*state))
	{
		pushStage(makeMessageBox(tr("Alien Artifact"), tr("You must research Alien technology before you can use it."),
		                         MessageBox::ButtonOptions::Ok));
		return;
	}
	const auto fire = right ? BattleSelectionState::FireRight : BattleSelectionState::FireLeft;
	const auto toss = right ? BattleSelectionState::ThrowRight : BattleSelectionState::ThrowLeft;
	const auto jump = right ? BattleSelectionState::TeleportRight : BattleSelectionState::TeleportLeft;
	switch (decideHandUse(item->type->type, alternative, item->primed, item->canFire(*state)))
	{
		case HandUseAction::Nothing:
			break;
		case HandUseAction::EnterFire:
			selectionState = fire;
			break;
		case HandUseAction::OpenPriming:
		{
			setActiveTab(primingTab);
			refreshDelayText();
			refreshRangeText();
			if (!activeTab)
			{
				break;
			}
			// The hidden check box carries the hand over to onPrimingOk, which reads it when the
			// player confirms.
			if (auto box = activeTab->findControlTyped<CheckBox>("HIDDEN_CHECK_RIGHT_HAND"))
			{
				box->setChecked(right);
			}
			// The range controls appear for proximity and boomeroid triggers and are hidden for
			// the rest. The panel is reused, so their visibility has to be set both ways each
			// time.
			const bool ranged = item->type->trigger_type == TriggerType::Proximity ||
			                    item->type->trigger_type == TriggerType::Boomeroid;
			for (const char *id :
			     {"RANGE_TEXT", "RANGE_SLIDER", "RANGE_SLIDER_LEFT", "RANGE_SLIDER_MIDDLE", "RANGE_SLIDER_RIGHT"})
			{
				if (auto control = activeTab->findControl(id))
				{
					control->setVisible(ranged);
				}
			}
			break;
		}
		case HandUseAction::PrimeAndThrow:
			item->prime(true, 0, 0.0f);
			selectionState = toss;
			break;
		case HandUseAction::EnterThrow:
			selectionState = toss;
			break;
		case HandUseAction::UseItem:
			useItem(*state, *u, item);
			break;
		case HandUseAction::OpenPsi:
			// Drops any mode left from an earlier command: the psi tab opens with no attack chosen
			// until one of its mode buttons is clicked.
			selectionState = BattleSelectionState::Normal;
			setActiveTab(psiTab);
			clearPsiModeButtons(psiTab);
			if (psiTab)
			{
				if (auto box = psiTab->findControlTyped<CheckBox>("RIGHTHANDUSED"))
				{
					box->setChecked(right);
				}
			}
			break;
		case HandUseAction::EnterTeleport:
			selectionState = jump;
			break;
	}
}

void BattleView::openInventory()
{
	auto u = firstSelectedUnit(battle);
	if (!u)
	{
		return;
	}
	selectionState = BattleSelectionState::Normal;
	clearModifiers();
	pushStage(makeAEquipScreen(state, u->agent.getSp()));
}

void BattleView::debugFireCannon(Vec3<float> direction)
{
	if (!battle || !battle->map)
	{
		return;
	}
	auto type = debugEquipmentType(*state, "AEQUIPMENTTYPE_DEBUGGER_CANNON");
	if (!type)
	{
		return;
	}
	// The projectile needs a firer, and the first unit in the battle's map of units takes that
	// part, whoever it belongs to.
	if (battle->units.empty())
	{
		LogWarning("Debug command skipped: the battle has no unit to fire the cannon");
		return;
	}
	const Vec3<int> tile = getSelectedTilePosition();
	const Vec3<float> at{static_cast<float>(tile.x), static_cast<float>(tile.y), static_cast<float>(tile.z)};
	if (type->fire_sfx && Framework::hasInstance() && Framework::getInstance().soundBackend)
	{
		Framework::getInstance().soundBackend->playSample(type->fire_sfx, at, 1.0f);
	}
	const Vec3<float> velocity = direction * (static_cast<float>(type->speed) * 4.0f);
	// Half a tile on each axis moves the start from the tile's corner to its middle: tile (3, 4,
	// 1) gives (3.5, 4.5, 1.5).
	const Vec3<float> start = at + Vec3<float>{0.5f, 0.5f, 0.5f};
	const StateRef<BattleUnit> firer{state.get(), battle->units.begin()->first};
	// The point aimed at is simply start + velocity. Delay and tail size are raised to at least 0
	// before the cast, because a negative value would turn into a huge unsigned number.
	auto projectile = std::make_shared<Projectile>(
	    type->guided ? Projectile::Type::Missile : Projectile::Type::Beam, firer, StateRef<BattleUnit>{},
	    start + velocity, start, velocity, type->turn_rate, type->ttl, type->damage,
	    static_cast<unsigned int>(std::max(type->projectile_delay, 0)), type->explosion_depletion_rate,
	    static_cast<unsigned int>(std::max(type->tail_size, 0)), type->projectile_sprites, type->impact_sfx,
	    type->explosion_graphic, type->damage_type, sp<VoxelMap>{}, 0, std::list<StateRef<AEquipmentType>>{}, false);
	battle->map->addObjectToMap(projectile);
	battle->projectiles.insert(projectile);
}

void BattleView::debugExplodeVortexMine()
{
	if (!battle)
	{
		return;
	}
	auto type = debugEquipmentType(*state, "AEQUIPMENTTYPE_VORTEX_MINE");
	if (!type)
	{
		return;
	}
	// The blast takes its graphic, damage and depletion values from the mine's type and is passed
	// the current player, so unlike the cannon it asks for no unit.
	battle->addExplosion(*state, getSelectedTilePosition(), type->explosion_graphic, type->damage_type, type->damage,
	                     type->explosion_depletion_rate, battle->currentPlayer);
}

} // namespace Vantorel
