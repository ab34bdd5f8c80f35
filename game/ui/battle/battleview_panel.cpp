/*
 * Connects the controls of the battle panels to the view's actions and handles the clicks. The
 * bind methods look controls up by id and attach callbacks, which read the selection when the
 * click comes and not when they are bound. The handlers then change the selected units, the
 * selection list in the battle, the selectionState or the open tab. Toggles settle on one new
 * state for the whole selection, judged from the state its units are in. The front of the
 * selection list is the leading unit, so handlers that pick a unit put it there.
 */
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/ticker.h"
#include "forms/tristatebox.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_panel.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/messagelogscreen.h"
#include <algorithm>

namespace Vantorel
{

namespace
{

// A null control fails both casts and is left alone, so callers can pass a lookup result
// unchecked. Controls of other types keep their sound.
void removeClickSound(const std::shared_ptr<Control> &control)
{
	if (auto button = std::dynamic_pointer_cast<GraphicButton>(control))
		button->setClickSound(nullptr);
	else if (auto box = std::dynamic_pointer_cast<CheckBox>(control))
		box->setClickSound(nullptr);
}

} // namespace

// A delay of 2 gives 1152 ticks in turn-based play and 72 in real time.
int primingDelayTicks(int delay, bool turnBased) { return delay * (turnBased ? 576 : 36); }

// The lowest slider position still gives a range: 0 becomes 6, and 4 becomes 30.
float primingRange(int slider) { return static_cast<float>(slider + 1) * 6.0f; }

// States 1 to 3 become modes 0 to 2. For other states -1 tells the caller to leave the drawing
// mode alone.
int layerDrawingModeFor(int triState)
{
	switch (triState)
	{
		case 1:
			return 0;
		case 2:
			return 1;
		case 3:
			return 2;
		default:
			return -1;
	}
}

void BattleView::bindBaseForm()
{
	if (!baseForm)
		return;
	const auto &form = baseForm;
	if (auto box = form->findControlTyped<CheckBox>("BUTTON_FOLLOW_AGENT"))
	{
		// The callback belongs to the box, so a shared pointer captured in it would keep the box
		// alive for ever. The raw pointer is good for as long as the callback exists.
		auto *raw = box.get();
		box->addCallback(FormEventType::CheckBoxChange, [this, raw](FormsEvent *) { followAgent = raw->isChecked(); });
	}
	if (auto box = form->findControlTyped<CheckBox>("BUTTON_TOGGLE_STRATMAP"))
	{
		auto *raw = box.get();
		box->addCallback(FormEventType::CheckBoxChange, [this, raw](FormsEvent *) {
			setViewMode(raw->isChecked() ? TileViewMode::Strategy : TileViewMode::Isometric);
		});
	}
	if (auto box = form->findControlTyped<TriStateBox>("BUTTON_LAYERING"))
	{
		auto *raw = box.get();
		box->addCallback(FormEventType::TriStateBoxChange, [this, raw](FormsEvent *) {
			const int mode = layerDrawingModeFor(raw->getState());
			if (mode >= 0)
				setLayerDrawingMode(mode);
		});
	}
	auto onClick = [&form](const char *id, std::function<void()> action) {
		connectControl<Control>(form, id, FormEventType::MouseClick,
		                        [action = std::move(action)](FormsEvent *) { action(); });
	};
	auto onButton = [&form](const char *id, std::function<void()> action) {
		connectControl<Control>(form, id, FormEventType::ButtonClick,
		                        [action = std::move(action)](FormsEvent *) { action(); });
	};
	onClick("BUTTON_CEASE_FIRE", [this]() { toggleFirePermission(); });
	// Fetches the selection anew at each click, and is itself copied into the callbacks that use
	// it.
	auto eachSelected = [this](std::function<void(BattleUnit &)> change) {
		for (auto &unit : selectedUnitsOf(battle))
			change(*unit);
	};
	for (const auto &entry : {std::pair{"BUTTON_AIMED", WeaponAimingMode::Aimed},
	                        std::pair{"BUTTON_SNAP", WeaponAimingMode::Snap},
	                        std::pair{"BUTTON_AUTO", WeaponAimingMode::Auto}})
	{
		const auto id = entry.first;
		const auto mode = entry.second;
		onClick(id, [eachSelected, mode]() { eachSelected([mode](BattleUnit &u) { u.setWeaponAimingMode(mode); }); });
	}
	onClick("BUTTON_KNEEL", [this]() { toggleKneel(); });
	for (const auto &entry : {std::pair{"BUTTON_PRONE", MovementMode::Prone},
	                        std::pair{"BUTTON_WALK", MovementMode::Walking},
	                        std::pair{"BUTTON_RUN", MovementMode::Running}})
	{
		const auto id = entry.first;
		const auto mode = entry.second;
		onClick(id, [this, mode]() { setSelectedMovementMode(mode); });
	}
	for (const auto &entry : {std::pair{"BUTTON_EVASIVE", BattleUnit::BehaviorMode::Evasive},
	                        std::pair{"BUTTON_NORMAL", BattleUnit::BehaviorMode::Normal},
	                        std::pair{"BUTTON_AGGRESSIVE", BattleUnit::BehaviorMode::Aggressive}})
	{
		const auto id = entry.first;
		const auto mode = entry.second;
		onClick(id, [eachSelected, mode]() { eachSelected([mode](BattleUnit &u) { u.setBehaviorMode(mode); }); });
	}
	for (const auto &entry : {std::pair{"BUTTON_RESERVE_AIMED", ReserveShotMode::Aimed},
	                        std::pair{"BUTTON_RESERVE_SNAP", ReserveShotMode::Snap},
	                        std::pair{"BUTTON_RESERVE_AUTO", ReserveShotMode::Auto}})
	{
		const auto id = entry.first;
		const auto mode = entry.second;
		onClick(id, [this, mode]() { toggleReserveShot(mode); });
	}
	onClick("BUTTON_RESERVE_KNEEL", [this]() { toggleReserveKneel(); });
	onButton("BUTTON_LAYER_UP", [this]() {
		setZLevel(getZLevel() + 1);
		updateLayerButtons();
	});
	onButton("BUTTON_LAYER_DOWN", [this]() {
		setZLevel(getZLevel() - 1);
		updateLayerButtons();
	});
	// The two move radio buttons act when they become selected (a radio button raises no
	// button click).
	for (bool group : {true, false})
		connectControl<RadioButton>(form, group ? "BUTTON_MOVE_GROUP" : "BUTTON_MOVE_INDIVIDUALLY",
		                            FormEventType::CheckBoxSelected, [this, group](FormsEvent *) {
			                            if (battle)
				                            battle->battleViewGroupMove = group;
		                            });
	if (battle)
		if (auto radio = form->findControlTyped<RadioButton>(battle->battleViewGroupMove ? "BUTTON_MOVE_GROUP"
		                                                                                 : "BUTTON_MOVE_INDIVIDUALLY"))
			radio->setChecked(true);
	// Control ids count from 1 and the handlers from 0: SQUAD_1_OVERLAY calls onSquadClick(0) and
	// UNIT_6 calls onUnitClick(5).
	for (int i = 0; i < 6; i++)
	{
		onClick(format("SQUAD_{0}_OVERLAY", i + 1).c_str(), [this, i]() { onSquadClick(i); });
		onClick(format("UNIT_{0}", i + 1).c_str(), [this, i]() { onUnitClick(i); });
		onClick(format("UNIT_{0}_HOSTILES", i + 1).c_str(), [this, i]() { onHostileCycle(i); });
	}
	onButton("BUTTON_SHOW_OPTIONS", [this]() {
		selectionState = BattleSelectionState::Normal;
		clearModifiers();
		if (Framework::hasInstance())
			Framework::getInstance().queueStageCommand(
			    StageCmd(StageCmd::Command::Push, std::make_shared<InGameOptions>(state)));
	});
	onButton("BUTTON_SHOW_LOG", [this]() {
		if (Framework::hasInstance())
			Framework::getInstance().queueStageCommand(StageCmd(
			    StageCmd::Command::Push,
			    std::make_shared<MessageLogScreen>(state, std::static_pointer_cast<TileView>(shared_from_this()))));
	});
	onButton("BUTTON_ZOOM_EVENT", [this]() { onZoomToLatestMessage(); });
	connectControl<RadioButton>(form, "BUTTON_SPEED0", FormEventType::CheckBoxSelected, [this](FormsEvent *) {
		// The old speed has to be saved before it is overwritten; the other way round lastSpeed
		// would get 0.
		lastSpeed = updateSpeed;
		updateSpeed = 0;
	});
	for (int s = 1; s <= 3; s++)
		connectControl<RadioButton>(form, format("BUTTON_SPEED{0}", s), FormEventType::CheckBoxSelected,
		                            [this, s](FormsEvent *) { updateSpeed = s; });
}

void BattleView::bindLayerButtons()
{
	// The two turn-based panels hold each other's buttons weakly: a form owns its callbacks.
	const auto rt1 = realTimeTabs[0], tb1 = turnBasedTabs[0], tb4 = turnBasedTabs[3];
	const std::weak_ptr<Form> weakTb1 = tb1, weakTb4 = tb4;
	for (int n = 1; n <= 9; n++)
	{
		const UString id = format("BUTTON_LAYER_{0}", n);
		connectControl<RadioButton>(rt1, id, FormEventType::CheckBoxSelected, [this, n](FormsEvent *) { setZLevel(n); });
		// A click on the first tab sets the level and then checks the same button on the fourth,
		// so both panels show one level. lock() gives null once the other form is gone, and the
		// step is then skipped.
		connectControl<RadioButton>(tb1, id, FormEventType::CheckBoxSelected, [this, n, weakTb4, id](FormsEvent *) {
			setZLevel(n);
			if (auto other = weakTb4.lock())
				if (auto button = other->findControlTyped<RadioButton>(id))
					button->setChecked(true);
		});
		connectControl<RadioButton>(tb4, id, FormEventType::CheckBoxSelected, [weakTb1, id](FormsEvent *) {
			if (auto other = weakTb1.lock())
				if (auto button = other->findControlTyped<RadioButton>(id))
					button->setChecked(true);
		});
	}
}

// The real-time and turn-based versions of a tab share one set of handlers: index 0 has the hands,
// 1 the psi attacks and 2 the priming. A null tab is skipped.
void BattleView::bindTabs()
{
	for (const auto &tab : {realTimeTabs[0], turnBasedTabs[0]})
	{
		if (!tab)
			continue;
		for (bool right : {true, false})
		{
			connectControl<Control>(tab, right ? "CLICKY_RIGHT_HAND" : "CLICKY_LEFT_HAND", FormEventType::MouseClick,
			                        [this, right](FormsEvent *e) {
				                        // Bit 2 is tested before bit 0, so a mask of 5 with both
				                        // set counts as the alternative use. Without an event the
				                        // mask is 0 and nothing happens.
				                        const int buttons = e ? e->forms().MouseInfo.button : 0;
				                        if (buttons & (1 << 2))
					                        orderUse(right, true);
				                        else if (buttons & 1)
					                        orderUse(right, false);
			                        });
			connectControl<Control>(tab, right ? "BUTTON_RIGHT_HAND_DROP" : "BUTTON_LEFT_HAND_DROP",
			                        FormEventType::MouseClick, [this, right](FormsEvent *) { orderDrop(right); });
			connectControl<Control>(tab, right ? "BUTTON_RIGHT_HAND_THROW" : "BUTTON_LEFT_HAND_THROW",
			                        FormEventType::MouseClick, [this, right](FormsEvent *) { onThrowRequest(right); });
		}
		connectControl<Control>(tab, "BUTTON_INVENTORY", FormEventType::MouseClick,
		                        [this](FormsEvent *) { openInventory(); });
	}
	for (const auto &tab : {realTimeTabs[1], turnBasedTabs[1]})
	{
		if (!tab)
			continue;
		connectControl<Control>(tab, "BUTTON_CANCEL", FormEventType::ButtonClick, [this](FormsEvent *) {
			setActiveTab(mainTab);
			// Leaving the psi tab also ends a chosen psi mode, which would otherwise go on waiting
			// for a target with its buttons out of sight.
			selectionState = BattleSelectionState::Normal;
		});
		for (const auto &entry : {std::pair{"BUTTON_CONTROL", BattleSelectionState::PsiControl},
		                        std::pair{"BUTTON_PANIC", BattleSelectionState::PsiPanic},
		                        std::pair{"BUTTON_STUN", BattleSelectionState::PsiStun},
		                        std::pair{"BUTTON_PROBE", BattleSelectionState::PsiProbe}})
		{
			const auto id = entry.first;
			const auto mode = entry.second;
			connectControl<Control>(tab, id, FormEventType::MouseClick,
			                        [this, mode](FormsEvent *) { onPsiModeChoice(mode); });
		}
	}
	for (const auto &tab : {realTimeTabs[2], turnBasedTabs[2]})
	{
		if (!tab)
			continue;
		// This box is storage and not a control: orderUse writes the hand into it and onPrimingOk
		// reads it. It is disabled and silent so the player neither changes nor hears it.
		if (auto hidden = tab->findControlTyped<CheckBox>("HIDDEN_CHECK_RIGHT_HAND"))
		{
			hidden->Enabled = false;
			hidden->setClickSound(nullptr);
		}
		connectControl<Control>(tab, "BUTTON_CANCEL", FormEventType::ButtonClick,
		                        [this](FormsEvent *) { setActiveTab(mainTab); });
		connectControl<Control>(tab, "BUTTON_OK", FormEventType::ButtonClick, [this](FormsEvent *) { onPrimingOk(); });
		connectControl<ScrollBar>(tab, "DELAY_SLIDER", FormEventType::ScrollBarChange,
		                          [this](FormsEvent *) { refreshDelayText(); });
		connectControl<ScrollBar>(tab, "RANGE_SLIDER", FormEventType::ScrollBarChange,
		                          [this](FormsEvent *) { refreshRangeText(); });
	}
}

void BattleView::bindMedikits()
{
	for (bool hand : {false, true})
	{
		const auto &form = medikitForms[hand];
		if (!form)
			continue;
		for (const auto &entry : {std::pair{"MEDIKIT_HEAD_BUTTON", BodyPart::Helmet},
		                        std::pair{"MEDIKIT_BODY_BUTTON", BodyPart::Body},
		                        std::pair{"MEDIKIT_LEFT_HAND_BUTTON", BodyPart::LeftArm},
		                        std::pair{"MEDIKIT_RIGHT_HAND_BUTTON", BodyPart::RightArm},
		                        std::pair{"MEDIKIT_LEGS_BUTTON", BodyPart::Legs}})
		{
			const auto id = entry.first;
			const auto part = entry.second;
			removeClickSound(
			    connectControl<Control>(form, id, FormEventType::ButtonClick, [this, part](FormsEvent *) { orderHeal(part); }));
		}
		for (const auto &[part, byColour] : medikitBodyParts[hand])
			for (const auto &[green, control] : byColour)
				removeClickSound(control);
	}
}

// Drops the mission at the head of the waiting unit's queue and forgets the unit. The check for an
// empty queue is needed because pop_front on an empty list is undefined behaviour.
void BattleView::onConfirmBoxOk()
{
	if (auto unit = unitPendingConfirmation.getSp(); unit && !unit->missions.empty())
		unit->missions.pop_front();
	unitPendingConfirmation = StateRef<BattleUnit>();
}

void BattleView::onConfirmBoxCancel() { unitPendingConfirmation = StateRef<BattleUnit>(); }

// A mixed selection falls to the stricter side: with two units at will and one ceasing fire, the
// first click makes all three cease and the next sets all three to fire at will.
void BattleView::toggleFirePermission()
{
	const auto units = selectedUnitsOf(battle);
	const bool anyAtWill = std::any_of(units.begin(), units.end(), [](const sp<BattleUnit> &u) {
		return u->fire_permission_mode == BattleUnit::FirePermissionMode::AtWill;
	});
	for (auto &unit : units)
		unit->setFirePermissionMode(anyAtWill ? BattleUnit::FirePermissionMode::CeaseFire : BattleUnit::FirePermissionMode::AtWill);
}

void BattleView::toggleKneel()
{
	const auto units = selectedUnitsOf(battle);
	const auto mayKneel = [](const sp<BattleUnit> &u) { return u->agent && u->agent->isBodyStateAllowed(BodyState::Kneeling); };
	// Standing units that may kneel decide the direction. With one unit kneeling and one still
	// able to, the click makes both kneel; once no such unit remains, it makes them stand up.
	const bool kneel = std::any_of(units.begin(), units.end(), [&](const sp<BattleUnit> &u) {
		return u->kneeling_mode == KneelingMode::None && mayKneel(u);
	});
	for (auto &unit : units)
		unit->setKneelingMode(kneel ? KneelingMode::Kneeling : KneelingMode::None);
	const auto refused = std::find_if(units.begin(), units.end(), [&](const sp<BattleUnit> &u) {
		return u->kneeling_mode == KneelingMode::None && !mayKneel(u);
	});
	if (refused != units.end())
		tellPlayer(formatRuntime(tr("{0} cannot kneel"), unitName(**refused)));
}

void BattleView::setSelectedMovementMode(MovementMode mode)
{
	sp<BattleUnit> refused;
	// setMovementMode stands first in the condition so that it runs for each unit, also after one
	// has refused. Swapping the two tests would skip the units after the first refusal.
	for (auto &unit : selectedUnitsOf(battle))
		if (!unit->setMovementMode(mode) && !refused)
			refused = unit;
	if (!refused)
		return;
	const UString text = mode == MovementMode::Prone     ? tr("{0} cannot go prone")
	                     : mode == MovementMode::Running ? tr("{0} cannot run")
	                                                     : tr("{0} cannot walk");
	tellPlayer(formatRuntime(text, unitName(*refused)));
}

void BattleView::tellPlayer(const UString &message)
{
	// The message is passed as an argument and not as the format, so braces inside it are printed
	// as they are. The log gets it even when the base form has no ticker.
	LogInfo("{0}", message);
	if (auto ticker = baseForm ? baseForm->findControlTyped<Ticker>("NEWS_TICKER") : nullptr)
		ticker->addMessage(message);
}

void BattleView::toggleReserveShot(ReserveShotMode mode)
{
	const auto units = selectedUnitsOf(battle);
	// If any unit already reserves this mode, the reserve is switched off for all, also for units
	// reserving another mode. With one unit on Aimed and one on Snap, a click on Aimed gives None
	// for both; a second click then sets both to Aimed.
	const bool any = std::any_of(units.begin(), units.end(),
	                             [mode](const sp<BattleUnit> &u) { return u->reserve_shot_mode == mode; });
	for (auto &unit : units)
		unit->setReserveShotMode(*state, any ? ReserveShotMode::None : mode);
}

void BattleView::toggleReserveKneel()
{
	const auto units = selectedUnitsOf(battle);
	const bool any = std::any_of(units.begin(), units.end(),
	                             [](const sp<BattleUnit> &u) { return u->reserve_kneel_mode == KneelingMode::Kneeling; });
	for (auto &unit : units)
		unit->setReserveKneelMode(any ? KneelingMode::None : KneelingMode::Kneeling);
}

void BattleView::centreOn(Vec3<int> position)
{
	setScreenCenterTile(position);
	// Tile heights count from 0 and view levels from 1, so a position with z = 0 is shown on level
	// 1.
	setZLevel(position.z + 1);
	updateLayerButtons();
}

// Handles up to three steps in turn: assigning the selection to the squad, making the squad
// current, and selecting its members. The last happens only when the squad was current already or
// when the single-click option is on.
void BattleView::onSquadClick(int squad)
{
	if (!battle)
		return;
	auto forces = battle->forces.find(battle->currentPlayer);
	if (baseForm)
		if (auto assign = baseForm->findControlTyped<CheckBox>("BUTTON_SQUAD_ASSIGN"); assign && assign->isChecked())
		{
			assign->setChecked(false);
			for (auto &unit : selectedUnitsOf(battle))
			{
				if (unit->squadNumber == squad)
					continue;
				// The size is asked for again for each unit, because the assignments just made
				// fill the squad: at 5 one more unit fits, at 6 the next is passed over.
				if (forces != battle->forces.end() && forces->second.getSquadSize(squad) > 5)
					continue;
				unit->assignToSquad(*battle, squad);
			}
		}
	// With the option on, the index is made equal first, so the comparison below never stops the
	// click.
	if (config().getBool("Vantorel.NewFeature.SingleSquadSelect"))
		battle->battleViewSquadIndex = squad;
	if (squad != battle->battleViewSquadIndex)
	{
		battle->battleViewSquadIndex = squad;
		return;
	}
	auto &selection = battle->battleViewSelectedUnits;
	if (!modifierLCtrl && !modifierRCtrl)
		selection.clear();
	forces = battle->forces.find(battle->currentPlayer);
	if (forces == battle->forces.end() || squad < 0 || squad >= BattleForces::squadCount)
		return;
	sp<BattleUnit> first;
	for (const auto &unit : forces->second.squads[static_cast<size_t>(squad)])
	{
		if (!unit)
			continue;
		if (!first)
			first = unit;
		// The selection stops at 6 units: with four already picked, Ctrl adds at most two from the
		// squad. The variable first is set before this test, so it may name a unit that found no
		// room.
		if (selection.size() >= 6)
			break;
		const StateRef<BattleUnit> ref(state.get(), unit->id);
		if (std::find(selection.begin(), selection.end(), ref) == selection.end())
			selection.push_back(ref);
	}
	if (!first)
		return;
	auto found = std::find_if(selection.begin(), selection.end(),
	                          [&first](const StateRef<BattleUnit> &ref) { return ref.id == first->id; });
	if (found == selection.end())
		return;
	centreOn({static_cast<int>(first->position.x), static_cast<int>(first->position.y),
	          static_cast<int>(first->position.z)});
	// The reference is copied before erase, which destroys the list element. Moving it to the
	// front makes the squad's first unit the leading one.
	auto ref = *found;
	selection.erase(found);
	selection.push_front(ref);
}

void BattleView::onUnitClick(int position)
{
	if (!battle || position < 0 || position >= static_cast<int>(squadMemberInfos.size()))
		return;
	const auto &info = squadMemberInfos[static_cast<size_t>(position)];
	// A dimmed icon stands for a unit that cannot be picked.
	if (!info.agent || info.dimmed)
		return;
	auto unit = info.agent->unit.getSp();
	if (!unit)
		return;
	auto &selection = battle->battleViewSelectedUnits;
	// Has to be noted before the list changes. A click on the unit that already leads centres the
	// view on it; a click on another unit just makes it the leader.
	const bool wasFirst = !selection.empty() && selection.front().id == unit->id;
	// With Ctrl the other units stay selected, and the clicked one is taken out first so that
	// push_front does not list it twice.
	if (modifierLCtrl || modifierRCtrl)
		selection.remove_if([&unit](const StateRef<BattleUnit> &ref) { return ref.id == unit->id; });
	else
		selection.clear();
	selection.push_front(StateRef<BattleUnit>(state.get(), unit->id));
	if (wasFirst)
		centreOn({static_cast<int>(unit->position.x), static_cast<int>(unit->position.y),
		          static_cast<int>(unit->position.z)});
}

void BattleView::onHostileCycle(int position)
{
	if (!battle || position < 0 || position >= static_cast<int>(squadMemberInfos.size()))
		return;
	const auto &info = squadMemberInfos[static_cast<size_t>(position)];
	if (!info.agent)
		return;
	auto unit = info.agent->unit.getSp();
	if (!unit || unit->visibleEnemies.empty())
		return;
	auto &index = hostileCycleIndex[static_cast<size_t>(position)];
	// Steps to the next enemy and wraps round: with three visible enemies the index runs 0, 1, 2,
	// 0. The test after the step also covers a list that has shrunk since the last click.
	index++;
	if (index >= static_cast<int>(unit->visibleEnemies.size()))
		index = 0;
	auto it = unit->visibleEnemies.begin();
	std::advance(it, index);
	if (auto enemy = it->getSp())
		centreOn({static_cast<int>(enemy->position.x), static_cast<int>(enemy->position.y),
		          static_cast<int>(enemy->position.z)});
}

void BattleView::onZoomToLatestMessage()
{
	auto ticker = baseForm ? baseForm->findControlTyped<Ticker>("NEWS_TICKER") : nullptr;
	if (!ticker || (ticker->getText().empty() && ticker->waitingMessages() == 0))
		return;
	LogWarning("Has Messages!");
	if (state->messages.empty())
		return;
	const auto location = state->messages.back().location;
	// A location of -1 on all three axes marks a message without a place on the map.
	if (location != Vec3<int>{-1, -1, -1})
		centreOn(location);
}

// Enters the throw mode without throwing anything yet; orderThrow does that once a target is
// given. If the leading unit cannot throw from that hand, the conditional expression picks which
// hand's delay member is set to 5.
void BattleView::onThrowRequest(bool right)
{
	auto units = selectedUnitsOf(battle);
	auto unit = units.empty() ? nullptr : units.front();
	if (unit && handItemOf(*unit, right) && unit->agent->type && unit->agent->type->inventory)
		selectionState = right ? BattleSelectionState::ThrowRight : BattleSelectionState::ThrowLeft;
	else
		(right ? rightHandThrowDelay : leftHandThrowDelay) = 5;
}

void BattleView::onPsiModeChoice(BattleSelectionState mode)
{
	// A unit that controls another sees through its eyes once the vision is refreshed. (The
	// unit's own target is re-checked by its attack update; the unit has no separate re-check.)
	if (battle && psiInfo.status == PsiStatus::Control)
		battle->refreshVisionForAllUnits(*state);
	selectionState = mode;
}

void BattleView::onPrimingOk()
{
	if (!primingTab)
		return;
	auto hidden = primingTab->findControlTyped<CheckBox>("HIDDEN_CHECK_RIGHT_HAND");
	const bool right = hidden && hidden->isChecked();
	auto units = selectedUnitsOf(battle);
	auto item = units.empty() ? nullptr : handItemOf(*units.front(), right);
	auto delay = primingTab->findControlTyped<ScrollBar>("DELAY_SLIDER");
	auto range = primingTab->findControlTyped<ScrollBar>("RANGE_SLIDER");
	if (item && item->type)
	{
		const int d = delay ? delay->getValue() : 0;
		const int r = range ? range->getValue() : 0;
		const auto trigger = item->type->trigger_type;
		// A zero delay takes the short call, except for proximity and boomeroid triggers, which
		// still need the range from the slider. A delay of 3 in turn-based play and a range slider
		// at 2 give prime(false, 1728, 18).
		if (d == 0 && trigger != TriggerType::Proximity && trigger != TriggerType::Boomeroid)
			item->prime(true, 0, 0.0f);
		else
			item->prime(false, primingDelayTicks(d, battle && battle->mode == Battle::Mode::TurnBased),
			            primingRange(r));
	}
	// The main tab returns even when there was no item to prime.
	setActiveTab(mainTab);
}

// openInventory and the options button call this before they push another screen, so no Shift, Alt
// or Ctrl flag from before is still set when the battle view is shown again.
void BattleView::clearModifiers()
{
	modifierLShift = modifierRShift = modifierLAlt = modifierRAlt = modifierLCtrl = modifierRCtrl = false;
}

} // namespace Vantorel
