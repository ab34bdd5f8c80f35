/*
 * Drives the battle screen from frame to frame. update first settles which side may act, then runs
 * the battle's ticks, and only after that refreshes selection, costs, panels, forms and camera, so
 * what is drawn matches the state those ticks left. Turn-based play adds a hand-over box, a swap
 * of control panels with the selection parked meanwhile, and questions about units with orders
 * left before the turn may end. While the display is hidden, ticks run in a loop within one frame
 * until a stop is decided. Boxes and screens are queued, so the code after such a call still runs.
 */
#include "forms/form.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "framework/configfile.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleunit.h"
#include "game/state/city/organisation.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tileobject_battleunit.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_keys.h"
#include "game/ui/general/messagebox.h"
#include <algorithm>

namespace Vantorel
{

namespace
{

// The ticks without action after an end-turn request before the units with orders left are
// asked about, and the ticks the player's side must have seen nothing before the hidden screen.
constexpr unsigned int END_TURN_QUIET_TICKS = 143;
constexpr unsigned int HIDDEN_SCREEN_UNSEEN_TICKS = 144;
// Frames the path preview and the attack cost wait after the cursor came to rest.
constexpr int PATH_PREVIEW_WAIT_FRAMES = 30;
constexpr int ATTACK_COST_WAIT_FRAMES = 5;

void queueStage(StageCmd::Command command, std::shared_ptr<Stage> stage)
{
	if (Framework::hasInstance() && stage)
	{
		Framework::getInstance().queueStageCommand(StageCmd(command, std::move(stage)));
	}
}

void queueZoomEvent(Vec3<int> location)
{
	if (Framework::hasInstance())
	{
		Framework::getInstance().queueEvent(std::make_unique<GameLocationEvent>(GameEventType::ZoomView, location));
	}
}

Vec3<int> truncated(Vec3<float> p) { return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)}; }

// Stops at 0 and leaves a negative value as it is.
void countDown(int &value)
{
	if (value > 0)
	{
		value--;
	}
}

} // namespace

void BattleView::update()
{
	BattleTileView::update();
	if (!battle)
	{
		return;
	}
	const bool turnBased = battle->mode == Battle::Mode::TurnBased;

	updateDebugOverlay(debugOverlay.get());

	if (turnBased)
	{
		// The hand-over between human sides sharing the screen.
		if (battle->hotseat && battle->currentActiveOrganisation != battle->currentPlayer &&
		    battle->currentActiveOrganisation != state->getCivilian())
		{
			const auto active = battle->currentActiveOrganisation;
			const UString name = active ? active->name : UString(active.id);
			Battle *b = battle;
			// currentPlayer changes only when the box is confirmed. Returning here keeps this
			// frame from running ticks for the new side before that.
			queueStage(StageCmd::Command::Push,
			           makeMessageBox("Next Turn", format("{0}, it is your turn!", name), MessageBox::ButtonOptions::Ok,
			                          [b, active]() { b->currentPlayer = active; }));
			updateHiddenForm();
			return;
		}

		// The control panel by side.
		const bool mayAct = !endTurnRequested && !battle->turnEndAllowed && battle->interruptUnits.empty() &&
		                    battle->interruptQueue.empty() &&
		                    battle->currentActiveOrganisation == battle->currentPlayer;
		// Comparing with activeTab makes each switch happen once. Without it the next frame would
		// save the emptied selection over the one kept for the player's return.
		if (!mayAct && activeTab != notMyTurnTab)
		{
			setActiveTab(notMyTurnTab);
			previouslySelectedUnits = battle->battleViewSelectedUnits;
			battle->battleViewSelectedUnits.clear();
			updateTabButtons();
		}
		else if (mayAct && activeTab == notMyTurnTab)
		{
			setActiveTab(mainTab);
			battle->battleViewSelectedUnits = previouslySelectedUnits;
			updateTabButtons();
		}

		// The units of the acting side with orders left are offered one at a time.
		if (endTurnRequested && !unitPendingConfirmation && battle->ticksWithoutAction > END_TURN_QUIET_TICKS)
		{
			// One unit is asked about per pass, and unitPendingConfirmation blocks further passes
			// until it is cleared. With two units waiting, one pass asks about the first, a later
			// one about the second, and a third finds none and lets the turn end.
			for (const auto &[id, u] : battle->units)
			{
				if (!u || u->owner != battle->currentActiveOrganisation || u->missions.empty())
				{
					continue;
				}
				const auto &first = u->missions.front();
				StateRef<BattleUnit> ref{state.get(), id};
				if (first->type != BattleUnitMission::Type::AcquireTU || !first->allowContinue ||
				    unitsAskedToConfirm.count(ref))
				{
					continue;
				}
				unitPendingConfirmation = ref;
				battle->notifyAction();
				unitsAskedToConfirm.insert(ref);
				zoomAt(truncated(u->position));
				queueStage(StageCmd::Command::Push, turnBasedConfirmBox);
				break;
			}
			if (!unitPendingConfirmation)
			{
				battle->turnEndAllowed = true;
				endTurnRequested = false;
				unitsAskedToConfirm.clear();
			}
		}

		// The hidden screen while another side acts out of sight.
		if (!hideDisplay && activeTab == notMyTurnTab && battle->currentActiveOrganisation != battle->currentPlayer &&
		    battle->ticksWithoutSeenAction[battle->currentPlayer] > HIDDEN_SCREEN_UNSEEN_TICKS)
		{
			updateHiddenForm();
		}
	}

	// The battle's ticks for this frame.
	if (!hideDisplay)
	{
		const int ticks = battleTicksPerFrame(updateSpeed);
		if (ticks > 0)
		{
			state->update(static_cast<unsigned int>(ticks));
		}
	}
	else
	{
		int ticksRun = 0;
		for (;;)
		{
			state->update(HIDDEN_RUN_STEP_TICKS);
			ticksRun += HIDDEN_RUN_STEP_TICKS;
			if (!state->current_battle)
			{
				break;
			}
			const unsigned int unseen = battle->ticksWithoutSeenAction[battle->currentPlayer];
			const bool playerActive = battle->currentPlayer.id == battle->currentActiveOrganisation.id;
			const HiddenRunStep step = decideHiddenRunStep(unseen, playerActive, ticksRun);
			if (step == HiddenRunStep::Continue)
			{
				continue;
			}
			if (step == HiddenRunStep::StopAtSeenAction)
			{
				auto found = battle->lastSeenActionLocation.find(battle->currentPlayer);
				if (found != battle->lastSeenActionLocation.end() && found->second != Vec3<int>{-1, -1, -1})
				{
					queueZoomEvent(found->second);
				}
				hideDisplay = false;
			}
			else if (step == HiddenRunStep::StopTurnReturned)
			{
				// The live selection was emptied when the player's panel was swapped out, and the
				// block that restores it ran before these ticks, so the parked list is read.
				if (!previouslySelectedUnits.empty())
				{
					if (auto u = previouslySelectedUnits.front().getSp())
					{
						queueZoomEvent(truncated(u->position));
					}
				}
				hideDisplay = false;
			}
			// Any other result ends the run for this frame only: hideDisplay stays set and the
			// next update goes on with it.
			break;
		}
	}
	if (!state->current_battle)
	{
		return;
	}

	updateSelectedUnits();
	updateSelectionMode();
	updateSoldierButtons();

	// These count screen updates, not battle ticks, so they also run down in frames in which the
	// battle stands still.
	countDown(burnSoundCooldown);
	countDown(leftHandThrowDelay);
	countDown(rightHandThrowDelay);

	if (turnBased)
	{
		// The counter rises only while the cost is -1, meaning not yet worked out. Counting from
		// 0, frames 1 to 30 pass and the 31st calls updatePathPreview; the attack cost below
		// follows in the same way on the 6th.
		if (pathPreviewCost == -1 && ++pathPreviewWaitFrames > PATH_PREVIEW_WAIT_FRAMES)
		{
			updatePathPreview();
		}
		if (attackCost == -1 && ++attackCostWaitFrames > ATTACK_COST_WAIT_FRAMES)
		{
			updateAttackCost();
		}
	}

	updatePanelRecords();

	if (!turnBased && baseForm)
	{
		if (auto clock = baseForm->findControlTyped<Label>("CLOCK"))
		{
			clock->setText(state->gameTime.getTimeString());
		}
	}

	for (const auto &overlay : overlayForms)
	{
		if (overlay && overlay->Enabled)
		{
			overlay->update();
		}
	}
	if (baseForm)
	{
		baseForm->update();
	}

	// Done after the ticks so the view follows the unit's new position, and before the centre is
	// stored in the battle below.
	if (followAgent && !battle->battleViewSelectedUnits.empty())
	{
		if (auto u = battle->battleViewSelectedUnits.front().getSp(); u && u->tileObject)
		{
			setScreenCenterTile(u->tileObject->getPosition());
		}
	}
	battle->battleViewScreenCenter = getScreenCenterTile();

	if (battleEndBoxDue(battle->missionEndTimer))
	{
		const UString message = tr(UString(battleEndMessage(battle->playerWon, battle->buildingDisabled,
		                                                    battle->loserHasRetreated, battle->winnerHasRetreated)));
		// The box holds only a weak pointer, so it does not keep the view alive; if the view is
		// gone when OK is pressed, nothing happens.
		std::weak_ptr<Stage> view = weak_from_this();
		queueStage(StageCmd::Command::Push, makeMessageBox("", message, MessageBox::ButtonOptions::Ok, [view]() {
			           if (auto v = std::dynamic_pointer_cast<BattleView>(view.lock()))
			           {
				           v->endBattle();
			           }
		           }));
	}
}

void BattleView::resume()
{
	state->skipTurboCalculations = config().getBool("Vantorel.NewFeature.SkipTurboMovement");
	BattleTileView::resume();
	clearModifiers();
}

void BattleView::setUpdateSpeed(int speed)
{
	// updateSpeed is not written here: the matching radio button is checked instead, BUTTON_SPEED2
	// for 2. Speeds outside 0 to 3 and the current speed are ignored.
	if (speed == updateSpeed || speed < 0 || speed > 3 || !baseForm)
		return;
	if (auto button = baseForm->findControlTyped<RadioButton>(format("BUTTON_SPEED{0}", speed)))
		button->setChecked(true);
}

void BattleView::setActiveTab(std::shared_ptr<Form> tab)
{
	// Each tab is set once to what it ends as: hiding the shown tab only to show it again would
	// redraw it and the panel under it on every frame that asks for the same tab.
	for (auto *tabs : {&realTimeTabs, &turnBasedTabs})
		for (auto &t : *tabs)
			if (t)
				t->setVisible(t == tab);
	// Shows a tab that belongs to neither list, which the loop can't reach. A null tab hides the
	// listed ones and leaves none active.
	if (tab)
		tab->setVisible(true);
	activeTab = std::move(tab);
}

void BattleView::zoomAt(Vec3<int> position) { centreOn(position); }

void BattleView::zoomLastEvent()
{
	if (state->messages.empty())
	{
		return;
	}
	const Vec3<int> location = state->messages.back().location;
	// Only the newest message counts: if it has no place, older ones are not searched.
	if (location != Vec3<int>{-1, -1, -1})
	{
		zoomAt(location);
	}
}

void BattleView::endBattle()
{
	Battle::finishBattle(*state);
	queueStage(StageCmd::Command::ReplaceAll, std::make_shared<BattleDebriefing>(state));
}

} // namespace Vantorel
