/*
 * Turns the state of the running battle into what the battle screen's panels show: hand items,
 * squad icons, scanner, medikit and psi displays, order buttons, tooltips, cursor and the move and
 * attack cost previews. The free functions map plain values to pixels, texts, cursor numbers and
 * selection states, and the BattleView methods feed them from the battle. Panel records are
 * snapshots: a fresh one is built, compared with the stored one, stored if it differs, and then
 * drawn by a method that reads the stored copy. Selected units, selection state and cached preview
 * costs are shared between the update methods, which reset the costs when what they were computed
 * from changes.
 */
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/label.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/tristatebox.h"
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/rng.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/battle/battleground_effects.h"
#include "game/state/battle/battlescanner.h"
#include "game/state/battle/battleunit.h"
#include "game/state/battle/battleunittilehelper.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/state/shared/aequipment.h"
#include "game/state/shared/agent.h"
#include "game/state/shared/damage.h"
#include "game/state/tilemap/tile.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/battle/battleview_refresh.h"
#include <algorithm>
#include <cmath>

namespace Vantorel
{

namespace
{

constexpr int overlayWidth = 50;
constexpr int overlayHeight = 95;
// Ammo uses rows 0 to 89 and accuracy rows 93 and 94, so the two bars of one overlay do not
// overlap.
constexpr int ammoBarHeight = 90;

// A null form gives a null control, so callers can look up ids in a tab that is not set and need
// just one check on the result.
template <typename T> std::shared_ptr<T> find(const std::shared_ptr<Form> &form, const UString &id)
{
	return form ? form->findControlTyped<T>(id) : nullptr;
}

// The casts drop the fraction, so {3.7, 2.2, 1.0} becomes tile {3, 2, 1}.
Vec3<int> tileOf(Vec3<float> position)
{
	return {static_cast<int>(position.x), static_cast<int>(position.y), static_cast<int>(position.z)};
}

// Compares by numeric value, so reordering the enumerators or inserting one early changes which
// modes persist in selectionStateFor. FireAny is excluded because it follows the shift key and has
// to be worked out again on every call.
bool isPsiOrHandState(BattleSelectionState s) { return static_cast<int>(s) >= 4 && s != BattleSelectionState::FireAny; }

} // namespace

// Builds a new image for one hand, with the accuracy bar along the bottom and the ammo bar up one
// side. The left hand mirrors the right: its accuracy bar grows from column 49 leftwards, and its
// ammo sits in columns 47 and 48 instead of 1 and 2.
std::shared_ptr<RGBImage> drawHandOverlay(const HandInfo &info, bool right, const std::vector<Colour> &accuracyColours,
                                          Colour ammoColour)
{
	auto image = std::make_shared<RGBImage>(Vec2<unsigned>{overlayWidth, overlayHeight});
	RGBImageLock lock(image, ImageLockUse::Write);
	// An accuracy of 0 or 1 draws no bar, and an empty colour list would leave nothing to index
	// below.
	if (info.accuracy / 2 > 0 && !accuracyColours.empty())
	{
		const int n = std::min(info.accuracy, overlayWidth);
		const int colours = static_cast<int>(accuracyColours.size());
		for (int k = 0; k < n; k++)
		{
			// Stretches the whole colour list over the bar, whatever its length. With 10 colours
			// and accuracy 40, pixels 0 to 3 take colour 0 and pixel 39 takes 39 * 10 / 40 = 9; k
			// stays below n, so the index stays inside the list.
			const auto colour = accuracyColours[static_cast<size_t>(k * colours / n)];
			const unsigned x = static_cast<unsigned>(right ? k : overlayWidth - 1 - k);
			lock.set({x, 93}, colour);
			lock.set({x, 94}, colour);
		}
	}
	if (info.ammoScale > 0 && info.ammoValue > 0)
	{
		const int scale = info.ammoScale;
		const int value = std::min(info.ammoValue, scale);
		// Height of one round's block, less one row for the gap. A scale of 10 gives 90 / 10 - 1 =
		// 8 rows plus a gap, so 4 rounds fill four blocks of 9 rows. From a scale of 46 upwards no
		// separate blocks fit and this is 0 or less.
		const int block = ammoBarHeight / scale - 1;
		const int h = std::max(block, 1);
		const int gap = block >= 1 ? 1 : 0;
		// Without room for blocks the bar becomes a solid column in proportion to the ammo: 50 of
		// 100 gives 50 * 90 / 100 = 45 rows. The product is taken in 64 bits so that a large ammo
		// value cannot overflow an int.
		const int blocks = block >= 1 ? value : static_cast<int>(static_cast<int64_t>(value) * ammoBarHeight / scale);
		const int x0 = right ? 1 : 47;
		for (int j = 0; j < blocks; j++)
			for (int k = 0; k < h; k++)
			{
				// Row 89 is the bottom of the bar, and both the blocks and the rows within a block
				// are counted upwards from it. The check that follows has to come before the cast
				// to unsigned, which would turn a negative row into a huge one.
				const int y = 89 - (h + gap) * j - k;
				if (y < 0)
					continue;
				lock.set({static_cast<unsigned>(x0), static_cast<unsigned>(y)}, ammoColour);
				lock.set({static_cast<unsigned>(x0 + 1), static_cast<unsigned>(y)}, ammoColour);
			}
	}
	return image;
}

// In real time a slider step is a quarter of a second, so 8 reads as 2s and 6 as 1.5s. In
// turn-based mode step 1 means the end of the current turn, so the number shown is one less than
// the slider: 3 reads as 2 turns.
UString delayText(int value, bool turnBased)
{
	if (value == 0)
		return tr("Activates now.");
	if (!turnBased)
	{
		// Whole seconds take the integer format, and the others keep their fraction.
		if (value % 4 != 0)
			return formatRuntime(tr("Delay = {0:.3g}s"), value * 0.25);
		return formatRuntime(tr("Delay = {0}s"), value / 4);
	}
	if (value == 1)
		return tr("Activates at end of turn.");
	return formatRuntime(tr("Turns before activation: {0}"), value - 1);
}

// Slider value 0 is already the first step: it reads as 1.5m, and 3 reads as 6.0m.
UString rangeText(int value) { return formatRuntime(tr("Range = {0:2.1f}m."), (value + 1) * 1.5); }

// Throw and teleport switch to a second cursor while the refused-order delay is running; the other
// modes ignore the delay.
int cursorIndexFor(BattleSelectionState selectionState, int actionImpossibleDelay)
{
	switch (selectionState)
	{
		case BattleSelectionState::Normal:
		case BattleSelectionState::NormalAlt:
			return 0;
		case BattleSelectionState::NormalCtrl:
		case BattleSelectionState::NormalCtrlAlt:
			return 4;
		case BattleSelectionState::PsiControl:
		case BattleSelectionState::PsiPanic:
		case BattleSelectionState::PsiStun:
		case BattleSelectionState::PsiProbe:
			return 2;
		case BattleSelectionState::FireAny:
		case BattleSelectionState::FireLeft:
		case BattleSelectionState::FireRight:
			return 5;
		case BattleSelectionState::ThrowLeft:
		case BattleSelectionState::ThrowRight:
			return actionImpossibleDelay >= 1 ? 3 : 1;
		case BattleSelectionState::TeleportLeft:
		case BattleSelectionState::TeleportRight:
			return actionImpossibleDelay >= 1 ? 8 : 7;
	}
	return 0;
}

// Works out the next mode from the current one and the modifier keys. With nothing selected just
// ctrl and ctrl+alt matter, and any psi or hand mode is dropped. Otherwise such a mode stays until
// other code ends it, and for the rest ctrl wins over shift and shift over alt, so shift+alt gives
// FireAny.
BattleSelectionState selectionStateFor(BattleSelectionState current, bool unitsSelected, bool ctrl, bool alt,
                                       bool shift)
{
	if (!unitsSelected)
		return ctrl ? (alt ? BattleSelectionState::NormalCtrlAlt : BattleSelectionState::NormalCtrl)
		            : BattleSelectionState::Normal;
	if (isPsiOrHandState(current))
		return current;
	if (ctrl)
		return alt ? BattleSelectionState::NormalCtrlAlt : BattleSelectionState::NormalCtrl;
	if (shift)
		return BattleSelectionState::FireAny;
	if (alt)
		return BattleSelectionState::NormalAlt;
	return BattleSelectionState::Normal;
}

// Box state for a group of units: 3 when they disagree, 2 when the option is on for those that
// count, 1 otherwise. With no units both flags are false, which gives 1 as well.
int triState(bool on, bool off) { return on && off ? 3 : (on ? 2 : 1); }

// Draws from back to front: the tile view, the base form, the debug overlay, the enabled overlay
// forms, the pause icon and finally the dimming. While hideDisplay is set just the tile view is
// drawn.
void BattleView::render()
{
	BattleTileView::render();
	if (hideDisplay || !Framework::hasInstance())
		return;
	if (baseForm)
		baseForm->render();
	if (debugOverlay)
		debugOverlay->render();
	int iconOffset = 0;
	for (const auto &form : overlayForms)
	{
		if (!form || !form->Enabled)
			continue;
		form->render();
		// The pause icon sits at the right edge of the screen, so an open scanner or medikit form
		// of the left hand pushes it left by the width of that form.
		if (form == motionScannerForms[false] || form == medikitForms[false])
			iconOffset = form->Size.x;
	}
	auto &fw = Framework::getInstance();
	if (battle && battle->mode == Battle::Mode::TurnBased)
	{
		// The counter runs from 0 to 59 and the icon shows for 31 to 59, so it blinks with a
		// period of 60 calls. It keeps counting while the battle is not paused, so a pause can
		// begin at any point of the blink.
		pauseBlinkCounter = (pauseBlinkCounter + 1) % 60;
		if (updateSpeed == 0 && pauseBlinkCounter > 30 && pauseIcon && fw.renderer)
			fw.renderer->draw(pauseIcon, {static_cast<float>(dpySize.x - static_cast<int>(pauseIcon->size.x) - iconOffset),
			                              0.0f});
	}
	// Another stage on top of this one leaves the battle visible behind it, darkened by
	// half-transparent black. shared_from_this needs the view to be owned by a shared_ptr.
	if (fw.renderer && fw.currentStage() != shared_from_this())
		fw.renderer->drawFilledRect({0, 0}, {static_cast<float>(dpySize.x), static_cast<float>(dpySize.y)},
		                            Colour(0, 0, 0, 128));
}

// Compares fresh records with the stored ones and redraws just the controls whose record changed.
// The new record has to be stored before the update method is called, because that method reads
// the member and would otherwise draw the old values.
void BattleView::updatePanelRecords()
{
	if (!battle)
		return;
	// updateItemInfo looks its controls up in activeTab, so the hands are compared while that is
	// the main tab. On other tabs the stored hand records keep their last values, and the overlay
	// code further down still uses them.
	if (activeTab && activeTab == mainTab)
		for (bool right : {true, false})
		{
			auto info = createHandInfo(*state, right, selectionState);
			auto &stored = right ? rightHandInfo : leftHandInfo;
			if (info != stored)
			{
				stored = info;
				updateItemInfo(right);
			}
		}
	if (activeTab != notMyTurnTab)
		for (int i = 0; i < 6; i++)
		{
			const auto index = static_cast<size_t>(i);
			auto member = createSquadMemberInfo(*state, i);
			if (member != squadMemberInfos[index])
			{
				squadMemberInfos[index] = member;
				updateUnitIcon(i);
			}
			int hostiles = 0;
			// The count is capped at 6, so a change from 7 to 9 visible enemies does not redraw
			// the icon. A slot without an agent, or an agent without a unit, counts as 0.
			if (member.agent)
				if (auto unit = member.agent->unit.getSp())
					hostiles = std::min<int>(6, static_cast<int>(unit->visibleEnemies.size()));
			if (hostiles != hostileCounts[index])
			{
				hostileCounts[index] = hostiles;
				updateHostilesIcon(i);
			}
			auto squad = createSquadInfo(*state, i);
			if (squad != squadInfos[index])
			{
				squadInfos[index] = squad;
				updateSquadIcon(i);
			}
		}
	// The overlays are switched off first and turned on again below for items in use, so a form
	// closes by itself once its item is put away or its hand is no longer selected. render() draws
	// the enabled ones.
	for (auto &form : overlayForms)
		if (form)
			form->Enabled = false;
	auto unit = firstSelectedUnit(battle);
	if (unit && (rightHandInfo.selected || leftHandInfo.selected))
		for (bool right : {true, false})
		{
			if (!(right ? rightHandInfo.selected : leftHandInfo.selected))
				continue;
			auto item = handItemOf(*unit, right);
			if (!item || !item->inUse || !item->type)
				continue;
			if (item->type->type == AEquipmentType::Type::MotionScanner)
			{
				if (auto &form = motionScannerForms[right])
					form->Enabled = true;
				if (battle->mode == Battle::Mode::TurnBased)
				{
					auto info = createTurnBasedScannerInfo(*state);
					if (!(info == motionScannerInfo))
					{
						motionScannerInfo = info;
						updateTurnBasedScannerDisplay(right, info.position);
					}
				}
				else if (auto scanner = item->battleScanner.getSp())
				{
					auto info = createScannerInfo(*state, *scanner);
					if (!(info == motionScannerInfo))
					{
						motionScannerInfo = info;
						updateScannerDisplay(right, *scanner);
					}
				}
			}
			else if (item->type->type == AEquipmentType::Type::MediKit)
			{
				if (auto &form = medikitForms[right])
					form->Enabled = true;
				// Every body part control is hidden before the wounded ones are shown; otherwise a
				// part that has healed, or has just changed between its two variants, would keep
				// its old mark.
				for (auto &[part, byColour] : medikitBodyParts[right])
					for (auto &[green, control] : byColour)
						if (control)
							control->setVisible(false);
				for (const auto &[part, wounds] : unit->fatalWounds)
					if (wounds > 0)
					{
						// Picks between the two controls of a body part: the true entry for the
						// part being healed right now, the false entry for other parts with
						// wounds.
						const bool healing = unit->isHealing && unit->healingBodyPart == part;
						if (auto &control = medikitBodyParts[right][part][healing])
							control->setVisible(true);
					}
			}
			else
				LogError("Using an item other than the motion scanner / medikit?");
		}
	if (activeTab && activeTab == psiTab)
	{
		auto info = createPsiInfo(*state);
		if (!(info == psiInfo))
		{
			psiInfo = info;
			updatePsiInfo();
		}
	}
}

// Writes the stored record of one hand into the active tab. Controls that the tab lacks are
// skipped, and an empty hand clears its image and gets the tooltip for empty.
void BattleView::updateItemInfo(bool right)
{
	const UString side = right ? "RIGHT" : "LEFT";
	const auto &info = right ? rightHandInfo : leftHandInfo;
	if (auto graphic = find<Graphic>(activeTab, "IMAGE_" + side + "_HAND"))
	{
		auto type = info.itemType.getSp();
		graphic->setImage(type ? type->equipscreen_sprite : nullptr);
		graphic->ToolTipText = type ? type->name : tr("Empty");
	}
	if (auto graphic = find<Graphic>(activeTab, "IMAGE_" + side + "_DAMAGETYPE"))
	{
		auto type = info.damageType.getSp();
		graphic->setImage(type ? type->icon_sprite : nullptr);
		graphic->ToolTipText = type ? type->name : tr("None");
	}
	if (auto graphic = find<Graphic>(activeTab, "IMAGE_" + side + "_HAND_SELECTED"))
		graphic->setImage(info.selected ? itemSelectIcon : nullptr);
	if (auto graphic = find<Graphic>(activeTab, "OVERLAY_" + side + "_HAND"))
		graphic->setImage(drawHandOverlay(info, right, accuracyColours, ammoColour));
}

void BattleView::updateUnitIcon(int position)
{
	// Slots count from 0, while the control ids count from 1: slot 0 is UNIT_1.
	auto graphic = find<Graphic>(baseForm, format("UNIT_{0}", position + 1));
	if (!graphic || position < 0 || position >= static_cast<int>(squadMemberInfos.size()))
		return;
	// Children of the previous icon are removed first, so a slot that has become empty does not
	// keep parts of its last agent.
	graphic->Controls.clear();
	graphic->setDirty();
	const auto &info = squadMemberInfos[static_cast<size_t>(position)];
	if (info.agent)
		ControlGenerator::createAgentIconFromInfo(*state, graphic, info);
	else
		graphic->setImage(nullptr);
}

void BattleView::updateHostilesIcon(int position)
{
	auto graphic = find<Graphic>(baseForm, format("UNIT_{0}_HOSTILES", position + 1));
	if (!graphic || position < 0 || position >= static_cast<int>(hostileCounts.size()))
		return;
	const int count = std::clamp(hostileCounts[static_cast<size_t>(position)], 0,
	                             static_cast<int>(hostileCountImages.size()) - 1);
	// Zero hostiles clears the image instead of showing entry 0 of the list.
	graphic->setImage(count > 0 ? hostileCountImages[static_cast<size_t>(count)] : nullptr);
}

void BattleView::updateSquadIcon(int position)
{
	if (position < 0 || position >= static_cast<int>(squadInfos.size()))
		return;
	const auto &info = squadInfos[static_cast<size_t>(position)];
	if (auto graphic = find<Graphic>(baseForm, format("SQUAD_{0}", position + 1)))
	{
		const int count = std::clamp(info.units, 0, static_cast<int>(squadSizeImages.size()) - 1);
		graphic->setImage(squadSizeImages.empty() ? nullptr : squadSizeImages[static_cast<size_t>(count)]);
	}
	if (auto graphic = find<Graphic>(baseForm, format("SQUAD_{0}_OVERLAY", position + 1)))
	{
		const int selection = std::clamp(info.selectionState, 0, static_cast<int>(squadOverlayImages.size()) - 1);
		graphic->setImage(squadOverlayImages.empty() ? nullptr : squadOverlayImages[static_cast<size_t>(selection)]);
	}
}

void BattleView::updateScannerDisplay(bool right, const BattleScanner &scanner)
{
	// Reads the facing from motionScannerInfo, so the caller must have stored the new record
	// already. The value is held within the eight facings 0 to 7, and the unit image stays as it
	// was if there is no picture for that facing.
	const auto facing = static_cast<size_t>(std::clamp(motionScannerInfo.facingIndex, 0, 7));
	if (auto &unit = motionScannerUnit[right]; unit && facing < scannerFacingImages.size())
		unit->setImage(scannerFacingImages[facing]);
	if (auto &data = motionScannerData[right])
		data->setImage(drawMotionScannerImage(scanner));
}

void BattleView::updateTurnBasedScannerDisplay(bool right, Vec2<int> position)
{
	const auto facing = static_cast<size_t>(std::clamp(motionScannerInfo.facingIndex, 0, 7));
	if (auto &unit = motionScannerUnit[right]; unit && facing < scannerFacingImages.size())
		unit->setImage(scannerFacingImages[facing]);
	if (auto &data = motionScannerData[right]; data && battle)
		data->setImage(drawTurnBasedScannerImage(*battle, position));
}

// Looks its controls up in activeTab, which is the psi tab when updatePanelRecords calls it. One
// status is compared with four different values, so at most one overlay is highlighted and the
// rest are cleared.
void BattleView::updatePsiInfo()
{
	const std::pair<const char *, PsiStatus> overlays[] = {{"OVERLAY_CONTROL", PsiStatus::Control},
	                                                       {"OVERLAY_PANIC", PsiStatus::Panic},
	                                                       {"OVERLAY_STUN", PsiStatus::Stun},
	                                                       {"OVERLAY_PROBE", PsiStatus::Probe}};
	for (const auto &[id, status] : overlays)
		if (auto graphic = find<Graphic>(activeTab, id))
			graphic->setImage(psiInfo.status == status ? psiSelectIcon : nullptr);
	const std::tuple<const char *, const char *, int, int> stats[] = {
	    {"PSI_ENERGY_LABEL", "PSI_ENERGY_BAR", psiInfo.currentEnergy, psiInfo.maxEnergy},
	    {"PSI_ATTACK_LABEL", "PSI_ATTACK_BAR", psiInfo.currentAttack, psiInfo.maxAttack},
	    {"PSI_DEFENSE_LABEL", "PSI_DEFENSE_BAR", psiInfo.currentDefence, psiInfo.maxDefence}};
	for (const auto &[labelId, barId, current, maximum] : stats)
	{
		if (auto label = find<Label>(activeTab, labelId))
			label->setText(format("{0}", current));
		if (auto bar = find<Graphic>(activeTab, barId))
			bar->setImage(drawPsiBar(current, maximum));
	}
}

void BattleView::updateHiddenForm()
{
	// Set before the early return, so the panels stop being drawn even when there is no hidden
	// form to fill.
	hideDisplay = true;
	if (!hiddenForm || !battle)
		return;
	if (auto label = hiddenForm->findControlTyped<Label>("TEXT_TURN"))
		label->setText(format("{0}", battle->currentTurn));
	auto acting = battle->currentActiveOrganisation.getSp();
	if (auto label = hiddenForm->findControlTyped<Label>("TEXT_SIDE"))
		label->setText(acting ? acting->name : UString());
	if (auto label = hiddenForm->findControlTyped<Label>("TEXT_PLAYER"))
		label->setText(battle->hotseat && battle->currentActiveOrganisation != state->getCivilian() ? "Player"
		                                                                                             : "Computer");
	if (auto graphic = hiddenForm->findControlTyped<Graphic>("HIDDEN_IMAGE"))
	{
		const auto &pictures = battleHiddenPictures();
		// With a single picture no random number is drawn, so state->rng does not advance; with
		// several, each call moves the generator that the game state holds.
		const size_t pick =
		    pictures.size() == 1 ? 0 : static_cast<size_t>(randBoundsExclusive<int>(state->rng, 0, static_cast<int>(pictures.size())));
		std::shared_ptr<Image> picture;
		if (Framework::hasInstance() && Framework::getInstance().data)
			picture = Framework::getInstance().data->loadImage(pictures[pick]);
		graphic->setImage(picture);
	}
	updateHiddenProgress();
}

void BattleView::updateTabButtons()
{
	if (!baseForm)
		return;
	// The order buttons are hidden while another side has its turn and come back with any other
	// tab.
	const bool visible = activeTab != notMyTurnTab;
	for (const char *id :
	     {"BUTTON_FOLLOW_AGENT", "BUTTON_SHOW_OPTIONS", "BUTTON_CEASE_FIRE", "BUTTON_AIMED", "BUTTON_SNAP",
	      "BUTTON_AUTO", "BUTTON_KNEEL", "BUTTON_PRONE", "BUTTON_WALK", "BUTTON_RUN", "BUTTON_EVASIVE", "BUTTON_NORMAL",
	      "BUTTON_AGGRESSIVE", "BUTTON_RESERVE_AIMED", "BUTTON_RESERVE_SNAP", "BUTTON_RESERVE_AUTO",
	      "BUTTON_RESERVE_KNEEL", "BUTTON_ENDTURN", "BUTTON_MOVE_GROUP", "BUTTON_MOVE_INDIVIDUALLY"})
		if (auto control = baseForm->findControl(id))
			control->setVisible(visible);
}

void BattleView::updateLayerButtons()
{
	// There are layer buttons for levels 1 to 9; another level leaves the checked button as it is.
	if (!battle || battle->battleViewZLevel < 1 || battle->battleViewZLevel > 9)
		return;
	if (auto button = find<RadioButton>(mainTab, format("BUTTON_LAYER_{0}", battle->battleViewZLevel)))
		button->setChecked(true);
}

void BattleView::updateSquadIndex(StateRef<BattleUnit> unit)
{
	auto u = unit.getSp();
	// A unit with squad number -1 belongs to no squad, so the squad viewed last stays current.
	if (u && battle && u->squadNumber != -1)
		battle->battleViewSquadIndex = u->squadNumber;
}

// Drops units that can no longer take orders, takes the first one left as selectedUnit and clears
// the previews that this outdates. While another side has its turn the selection is kept untouched
// and just the previews are cleared.
void BattleView::updateSelectedUnits()
{
	if (!battle)
		return;
	if (activeTab && activeTab == notMyTurnTab)
	{
		resetPathPreview();
		resetAttackCost();
		return;
	}
	const auto player = battle->currentPlayer;
	battle->battleViewSelectedUnits.remove_if([&player](const StateRef<BattleUnit> &ref) {
		auto unit = ref.getSp();
		return !unit || unit->isDead() || unit->isUnconscious() || unit->owner != player || unit->retreated ||
		       unit->moraleState != MoraleState::Normal;
	});
	auto previous = selectedUnit;
	auto first = firstSelectedUnit(battle);
	selectedUnit = first ? StateRef<BattleUnit>(state.get(), first->id) : StateRef<BattleUnit>();
	// A pending throw belongs to the unit that was selected when it was chosen, so it is cancelled
	// when the first unit changes.
	if (selectedUnit.id != previous.id &&
	    (selectionState == BattleSelectionState::ThrowLeft || selectionState == BattleSelectionState::ThrowRight))
		selectionState = BattleSelectionState::Normal;
	if (first && selectedUnit.id == previous.id)
	{
		const auto position = tileOf(first->position);
		// Both previews depend on the tile the unit stands on, but the attack cost also depends on
		// its facing. Turning on the spot therefore resets the attack cost and keeps the path.
		if (position != lastSelectedUnitPosition)
		{
			resetPathPreview();
			resetAttackCost();
		}
		if (first->goalFacing != lastSelectedUnitFacing)
			resetAttackCost();
		lastSelectedUnitPosition = position;
		lastSelectedUnitFacing = first->goalFacing;
		return;
	}
	// Reached when the first unit changed or nobody is selected. The position and facing are not
	// recorded here but by the next call that finds the same unit still first.
	resetPathPreview();
	resetAttackCost();
	setActiveTab(mainTab);
}

void BattleView::updateSelectionMode()
{
	const bool ctrl = modifierLCtrl || modifierRCtrl, alt = modifierLAlt || modifierRAlt,
	           shift = modifierLShift || modifierRShift;
	const bool anySelected = battle && !battle->battleViewSelectedUnits.empty();
	selectionState = selectionStateFor(selectionState, anySelected, ctrl, alt, shift);
	// Another comparison by enumerator order: PsiControl and the values after it do not move
	// units, so a path preview left from before would be misleading.
	if (static_cast<int>(selectionState) >= static_cast<int>(BattleSelectionState::PsiControl))
		resetPathPreview();
	switch (selectionState)
	{
		case BattleSelectionState::Normal:
		{
			// In normal mode a shown attack cost stays valid only while the selected tile holds a
			// unit hostile to the current player. Without a selection, a tile or a unit there, it
			// is reset.
			bool keep = false;
			if (anySelected && battle)
				if (auto *tile = map.getTile(getSelectedTilePosition()))
					if (auto object = tile->getUnitIfPresent(true))
						if (auto unit = unitOf(object); unit && unit->owner && battle->currentPlayer)
							keep = battle->currentPlayer->isRelatedTo(unit->owner) == Organisation::Relation::Hostile;
			if (!keep)
				resetAttackCost();
			break;
		}
		case BattleSelectionState::NormalAlt:
		case BattleSelectionState::FireAny:
		case BattleSelectionState::FireLeft:
		case BattleSelectionState::FireRight:
			break;
		default:
			resetAttackCost();
			break;
	}
	// The cursor is chosen before the delay counts down, so a delay of 1 still shows the refused
	// cursor for this call.
	if (Framework::hasInstance() && Framework::getInstance().cursor)
		Framework::getInstance().cursor->imageIndex = cursorIndexFor(selectionState, actionImpossibleDelay);
	// The refused-order delay stops at 0, however long the battle lasts.
	if (actionImpossibleDelay > 0)
		actionImpossibleDelay--;
}

// Collects which settings occur among the selected units and shows the mix on the order buttons. A
// plain check box is on if at least one unit uses its mode, so with one unit walking and one
// running both boxes are checked.
void BattleView::updateSoldierButtons()
{
	if (!battle)
		return;
	bool ceaseFire = false, atWill = false, aimed = false, snap = false, autoShot = false, kneeling = false,
	     standing = false, prone = false, walking = false, running = false, evasive = false, normal = false,
	     aggressive = false, reserveAimed = false, reserveSnap = false, reserveAuto = false, reserveNone = false,
	     reserveKneel = false, noReserveKneel = false;
	size_t count = 0;
	for (const auto &ref : battle->battleViewSelectedUnits)
	{
		auto unit = ref.getSp();
		if (!unit)
			continue;
		count++;
		(unit->fire_permission_mode == BattleUnit::FirePermissionMode::CeaseFire ? ceaseFire : atWill) = true;
		aimed |= unit->fire_aiming_mode == WeaponAimingMode::Aimed;
		snap |= unit->fire_aiming_mode == WeaponAimingMode::Snap;
		autoShot |= unit->fire_aiming_mode == WeaponAimingMode::Auto;
		(unit->kneeling_mode == KneelingMode::Kneeling ? kneeling : standing) = true;
		prone |= unit->movement_mode == MovementMode::Prone;
		walking |= unit->movement_mode == MovementMode::Walking;
		running |= unit->movement_mode == MovementMode::Running;
		evasive |= unit->behavior_mode == BattleUnit::BehaviorMode::Evasive;
		normal |= unit->behavior_mode == BattleUnit::BehaviorMode::Normal;
		aggressive |= unit->behavior_mode == BattleUnit::BehaviorMode::Aggressive;
		reserveAimed |= unit->reserve_shot_mode == ReserveShotMode::Aimed;
		reserveSnap |= unit->reserve_shot_mode == ReserveShotMode::Snap;
		reserveAuto |= unit->reserve_shot_mode == ReserveShotMode::Auto;
		reserveNone |= unit->reserve_shot_mode == ReserveShotMode::None;
		(unit->reserve_kneel_mode == KneelingMode::Kneeling ? reserveKneel : noReserveKneel) = true;
	}
	// A box that already shows the value is not written again; the same holds for the check boxes
	// below.
	auto setTri = [this](const char *id, int value) {
		if (auto box = find<TriStateBox>(baseForm, id); box && box->getState() != value)
			box->setState(value);
	};
	auto setCheck = [](const std::shared_ptr<Form> &form, const char *id, bool value) {
		if (auto box = find<CheckBox>(form, id); box && box->isChecked() != value)
			box->setChecked(value);
	};
	setTri("BUTTON_CEASE_FIRE", triState(ceaseFire, atWill));
	setCheck(baseForm, "BUTTON_AIMED", aimed);
	setCheck(baseForm, "BUTTON_SNAP", snap);
	setCheck(baseForm, "BUTTON_AUTO", autoShot);
	setTri("BUTTON_KNEEL", triState(kneeling, standing));
	setCheck(baseForm, "BUTTON_PRONE", prone);
	setCheck(baseForm, "BUTTON_WALK", walking);
	setCheck(baseForm, "BUTTON_RUN", running);
	setCheck(baseForm, "BUTTON_EVASIVE", evasive);
	setCheck(baseForm, "BUTTON_NORMAL", normal);
	setCheck(baseForm, "BUTTON_AGGRESSIVE", aggressive);
	// The off side is units that reserve no shot, not units that reserve another one. With one
	// unit on aimed and one on snap, both boxes get 2 and auto gets 1; with one on aimed and one
	// on none, aimed gets 3.
	setTri("BUTTON_RESERVE_AIMED", triState(reserveAimed, reserveNone));
	setTri("BUTTON_RESERVE_SNAP", triState(reserveSnap, reserveNone));
	setTri("BUTTON_RESERVE_AUTO", triState(reserveAuto, reserveNone));
	setTri("BUTTON_RESERVE_KNEEL", triState(reserveKneel, noReserveKneel));
	auto first = firstSelectedUnit(battle);
	// A queued throw mission of the first unit lights the throw buttons of both hands, since the
	// mission type alone is checked.
	const bool throwQueued = first && std::any_of(first->missions.begin(), first->missions.end(), [](const auto &m) {
		return m && m->type == BattleUnitMission::Type::ThrowItem;
	});
	setCheck(mainTab, "BUTTON_LEFT_HAND_THROW",
	         selectionState == BattleSelectionState::ThrowLeft || leftHandThrowDelay > 0 || throwQueued);
	setCheck(mainTab, "BUTTON_RIGHT_HAND_THROW",
	         selectionState == BattleSelectionState::ThrowRight || rightHandThrowDelay > 0 || throwQueued);
	const std::pair<const char *, WeaponAimingMode> shots[] = {{"BUTTON_AIMED", WeaponAimingMode::Aimed},
	                                                           {"BUTTON_SNAP", WeaponAimingMode::Snap},
	                                                           {"BUTTON_AUTO", WeaponAimingMode::Auto}};
	const char *plain[] = {"Aimed shot", "Snap shot", "Auto shot"};
	const bool fireHand =
	    selectionState == BattleSelectionState::FireLeft || selectionState == BattleSelectionState::FireRight;
	// A cost is shown for one unit in a turn-based battle with a firing hand chosen, because
	// several units could have different costs. In the other cases item is null and the plain
	// tooltip is put back.
	auto item = (first && battle->mode == Battle::Mode::TurnBased && count == 1 && fireHand)
	                ? handItemOf(*first, selectionState == BattleSelectionState::FireRight)
	                : nullptr;
	const bool costShown = item && item->canFire(*state);
	for (size_t i = 0; i < 3; i++)
		if (auto box = find<CheckBox>(baseForm, shots[i].first))
		{
			const UString tip = tr(plain[i]);
			box->ToolTipText = costShown ? formatRuntime(tr("{0}\nTU cost per shot: {1}"), tip,
			                                             item->getFireCost(shots[i].second, first->initialTU))
			                             : tip;
		}
}

// Finds the tile the unit would end on, plans a path there and stores in pathPreviewCost the time
// units left on arrival. Negative values are markers instead: -3 for a blocked target and -2 for
// one out of reach.
void BattleView::updatePathPreview()
{
	auto unit = selectedUnit.getSp();
	if (!unit)
	{
		LogError("Trying to update path preview with no unit selected!?");
		return;
	}
	if (!unit->canMove() || !unit->agent || !battle)
		return;
	const auto &agent = *unit->agent;
	auto body = agent.type ? agent.type->bodyType.getSp() : nullptr;
	const bool large = body && body->large;
	const int height = unit->getCurrentHeight();
	auto target = getSelectedTilePosition();
	const auto player = battle->currentPlayer;
	// Walks down from the selected tile to the first one the unit can stand on, while a flying
	// unit stays on the chosen level. An impassable or occupied tile on the way ends the search
	// with -3.
	while (true)
	{
		auto *tile = map.getTile(target);
		if (!tile)
			return;
		bool counted = false;
		if (auto object = tile->getUnitIfPresent(true, true))
			if (auto other = unitOf(object))
			{
				auto visible = battle->visibleUnits.find(player);
				// Only units of the player's own side or ones the player can see block the target.
				// An unseen unit is ignored, so the preview does not give its position away.
				counted = other->owner == player ||
				          (visible != battle->visibleUnits.end() &&
				           visible->second.count(StateRef<BattleUnit>(state.get(), other->id)));
			}
		if (!tile->getPassable(large, height) || counted)
		{
			pathPreviewCost = -3;
			return;
		}
		if (unit->canFly() || tile->getCanStand(large))
			break;
		target.z--;
		if (target.z < 0)
		{
			LogError("Solid ground missing on level 0? Reached {0} {1} {2}", target.x, target.y, -1);
			return;
		}
	}
	// Half time units per point of path cost: 1 when running with stamina above 5, 3 when prone, 2
	// otherwise. With 60 time units the search limit is 60 * 2 / 2 = 60 walking, 120 running and
	// 40 prone.
	int divisor = 2;
	if (agent.modified_stats.stamina > 5 && unit->movement_mode == MovementMode::Running)
		divisor = 1;
	if (unit->movement_mode == MovementMode::Prone)
		divisor = 3;
	const int timeUnits = agent.modified_stats.time_units;
	float cost = 0.0f;
	BattleUnitTileHelper helper(map, *unit);
	// The path starts at the goal position, so a unit in the middle of a step is planned from the
	// tile it is moving to.
	pathPreview = map.findShortestPath(tileOf(unit->goalPosition), target, target + Vec3<int>{1, 1, 1}, 1000, helper,
	                                   false, false, true, false, &cost,
	                                   static_cast<float>(timeUnits * 2) / static_cast<float>(divisor));
	if (pathPreview.empty())
	{
		LogError("Empty path returned for path preview!?");
		return;
	}
	if (pathPreview.back() == target)
	{
		// For 60 time units and a path cost of 20, walking uses 20 and leaves 40, running uses 10
		// and leaves 50, and prone uses 30 and leaves 30.
		pathPreviewCost = timeUnits - static_cast<int>(std::lround(divisor * cost * 0.5f));
		if (pathPreviewCost < 0)
		{
			pathPreviewCost = -2;
			pathPreview.pop_back();
		}
	}
	else
		pathPreviewCost = -2;
	// The tile the unit already stands on is no step of the path, so it is dropped from the front.
	if (!pathPreview.empty() && pathPreview.front() == tileOf(unit->position))
		pathPreview.pop_front();
}

// Stores the cost of one shot at the selected tile, or a negative marker: -4 for an empty hand, -3
// for a launcher that cannot fire there, -2 for another item that cannot.
void BattleView::updateAttackCost()
{
	auto unit = selectedUnit.getSp();
	if (!unit)
	{
		LogError("Trying to update path attack cost with no unit selected!?");
		return;
	}
	bool right = false;
	switch (selectionState)
	{
		case BattleSelectionState::Normal:
		case BattleSelectionState::NormalAlt:
		case BattleSelectionState::FireAny:
		{
			auto rightItem = handItemOf(*unit, true);
			// When no hand is chosen the right one is taken if its item can fire, otherwise the
			// left, even if that is empty.
			right = rightItem && rightItem->canFire(*state);
			break;
		}
		case BattleSelectionState::FireRight:
			right = true;
			break;
		default:
			break;
	}
	auto item = handItemOf(*unit, right);
	if (!item)
	{
		attackCost = -4;
		return;
	}
	const auto tile = getSelectedTilePosition();
	if (item->canFireAt(*state, {static_cast<float>(tile.x), static_cast<float>(tile.y), static_cast<float>(tile.z)}))
		attackCost = item->getFireCost(unit->fire_aiming_mode, unit->initialTU);
	else if (item->needsReload())
		return;
	else
		attackCost = item->type && item->type->launcher ? -3 : -2;
}

// Has to run again whenever the slider moves, since the text is computed just here. Without a
// battle the real-time wording is used.
void BattleView::refreshDelayText()
{
	auto slider = find<ScrollBar>(primingTab, "DELAY_SLIDER");
	if (!slider)
		return;
	const int value = slider->getValue();
	LogWarning("Delay {0}", value);
	if (auto label = find<Label>(primingTab, "DELAY_TEXT"))
		label->setText(delayText(value, battle && battle->mode == Battle::Mode::TurnBased));
}

void BattleView::refreshRangeText()
{
	auto slider = find<ScrollBar>(primingTab, "RANGE_SLIDER");
	if (!slider)
		return;
	if (auto label = find<Label>(primingTab, "RANGE_TEXT"))
		label->setText(rangeText(slider->getValue()));
}

} // namespace Vantorel
