#pragma once

#include "framework/colour.h"
#include "framework/vec.h"
#include "game/state/battle/battleunitenums.h"
#include "game/state/shared/unitstate.h"
#include "game/state/stateobject.h"
#include "game/ui/battle/battleview_info.h"
#include "game/ui/components/controlgenerator.h"
#include "game/ui/tileview/battletileview.h"
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace Vantorel
{

class BattleScanner;
class BattleTurnBasedConfirmBox;
class BattleUnit;
class Control;
class Form;
class FormsEvent;
class GameState;
class Graphic;
class Image;
struct FormIdTable;

// The battle screen's form ids and control ids: the base form, its tabs, the overlays, the
// hidden screen and the debug overlay.
std::vector<const FormIdTable *> battleViewFormIdTables();

// The pictures of the hidden screen shown while another side acts.
const std::vector<UString> &battleHiddenPictures();

// One alien building function: its name and code.
struct AlienBuildingFunction
{
	std::string_view name;
	int code;
};
// The alien buildings' functions by name with their codes 1..10 (read by the briefing).
const std::vector<AlienBuildingFunction> &alienBuildingFunctions();
// The code of the alien building function `name`; 0 for a name not in the table.
int alienBuildingFunctionCode(std::string_view name);

// The tactical battle screen: the battle map, its control panel and overlays; it drives the
// battle while it is on top of the stage stack. The game state must hold a current battle.
class BattleView : public BattleTileView
{
  public:
	// Loads the forms, images and tabs of the battle's mode; a missing form or control is
	// logged and its use skipped.
	explicit BattleView(std::shared_ptr<GameState> state);
	~BattleView() override;

	// Starts the battle music, shows the layer buttons the map has, and (turn-based) puts the
	// turn notice on the ticker.
	void begin() override;
	// Resets the mouse cursor.
	void finish() override;
	// The map, then (unless hidden) the panel, the overlays, the pause icon and the dimming.
	void render() override;

	// ---- input, orders and update (battleview_input.cpp, battleview_orders.cpp, battleview_update.cpp)
	void eventOccurred(Event *e) override;
	// Whether the key was consumed.
	bool handleKeyDown(Event *e);
	// Always true.
	bool handleMouseDown(Event *e);
	// Always true.
	bool handleGameStateEvent(Event *e);
	void handleMouseScroll(Event *e);
	// Squad 0..5; full squads skip units.
	void assignSelectedUnitsToSquad(int squad);
	// Logs the debug description of a tile (map parts, supports, hazards, the unit on it); a
	// tile off the map logs nothing.
	void logTileDump(Vec3<int> position);

	void orderSelect(StateRef<BattleUnit> unit, bool remove = false, bool add = false);
	void orderMove(Vec3<int> target, bool strafe = false, bool demandGiveWay = false);
	void orderTurn(Vec3<int> target);
	void orderFireAtLocation(Vec3<int> target, WeaponStatus status, bool forced);
	void orderUnitFireAtLocation(StateRef<BattleUnit> unit, Vec3<int> target, WeaponStatus status);
	void orderFireAtUnit(StateRef<BattleUnit> target, WeaponStatus status, bool forced);
	void orderFocus(StateRef<BattleUnit> target);
	void orderPsiAttack(StateRef<BattleUnit> target, PsiStatus status, bool right);
	void orderThrow(Vec3<int> target, bool right);
	void orderDrop(bool right);
	void orderTeleport(Vec3<int> target, bool right);
	void orderJump(Vec3<int> target, BodyState bodyState);
	void orderHeal(BodyPart part);
	void orderUse(bool right, bool alternative);
	void openInventory();
	// Unchecks the psi tab's four mode buttons of `tab` (none: nothing).
	static void clearPsiModeButtons(const std::shared_ptr<Form> &tab);
	void debugFireCannon(Vec3<float> direction);
	void debugExplodeVortexMine();

	void update() override;
	// Copies the skip-turbo option, re-reads the tile view options, clears the modifier keys.
	void resume() override;
	// Selects the speed button 0..3 (its handler stores it); other values or the current
	// speed: nothing.
	void setUpdateSpeed(int speed);
	// Shows `tab` alone of the mode tabs and makes it the active tab.
	void setActiveTab(std::shared_ptr<Form> tab);
	void zoomAt(Vec3<int> position);
	void zoomLastEvent();
	// Finishes the battle and replaces the stage stack with the debriefing.
	void endBattle();
	// ---- end of input, orders and update

	// ---- panel refresh (battleview_refresh.cpp)
	// Every frame: drops selected units that can no longer act, tracks the selected unit.
	void updateSelectedUnits();
	// Every frame: the click mode from the modifier keys, the cursor, the refused-order delay.
	void updateSelectionMode();
	// Every frame: the stance, fire, reserve and throw buttons from the selected units.
	void updateSoldierButtons();
	// Every frame: rebuilds the hand, squad, overlay and psi controls whose record changed.
	void updatePanelRecords();
	void updateItemInfo(bool right);
	void updateUnitIcon(int position);
	void updateHostilesIcon(int position);
	void updateSquadIcon(int position);
	void updateScannerDisplay(bool right, const BattleScanner &scanner);
	void updateTurnBasedScannerDisplay(bool right, Vec2<int> position);
	void updatePsiInfo();
	void updateHiddenForm();
	void updateTabButtons();
	void updateLayerButtons();
	void updateSquadIndex(StateRef<BattleUnit> unit);
	void updatePathPreview();
	void updateAttackCost();
	void refreshDelayText();
	void refreshRangeText();

	// The forms and state the tests and the other battle screens read.
	std::shared_ptr<Form> getBaseForm() const { return baseForm; }
	std::shared_ptr<Form> getActiveTab() const { return activeTab; }
	int getUpdateSpeed() const { return updateSpeed; }
	int getLastSpeed() const { return lastSpeed; }
	BattleSelectionState getSelectionState() const { return selectionState; }

  protected:
	// ---- control panel (battleview_panel.cpp)
	void bindBaseForm();
	void bindLayerButtons();
	void bindTabs();
	void bindMedikits();
	void onConfirmBoxOk();
	void onConfirmBoxCancel();
	void toggleFirePermission();
	// Kneels the selected units when one of them stands and may kneel, else stands them all; a
	// standing unit whose body cannot kneel is told to the player.
	void toggleKneel();
	// Every selected unit takes the movement mode its body allows; the first one refused is told
	// to the player.
	void setSelectedMovementMode(MovementMode mode);
	// A message of the battle screen for the player: shown in the news ticker and logged.
	void tellPlayer(const UString &message);
	void toggleReserveShot(ReserveShotMode mode);
	void toggleReserveKneel();
	void onSquadClick(int squad);
	void onUnitClick(int position);
	void onHostileCycle(int position);
	void onZoomToLatestMessage();
	void onThrowRequest(bool right);
	void onPsiModeChoice(BattleSelectionState mode);
	void onPrimingOk();
	// Centres on the tile, sets the level to z + 1 and refreshes the layer buttons.
	void centreOn(Vec3<int> position);
	void clearModifiers();

	std::vector<Colour> accuracyColours;
	Colour ammoColour{158, 24, 12, 255};
	std::shared_ptr<Form> activeTab, mainTab, psiTab, primingTab, notMyTurnTab;
	std::shared_ptr<Form> baseForm;
	std::shared_ptr<Form> debugOverlay;
	std::shared_ptr<BattleTurnBasedConfirmBox> turnBasedConfirmBox;
	std::vector<std::shared_ptr<Form>> realTimeTabs;
	std::vector<std::shared_ptr<Form>> turnBasedTabs;
	int updateSpeed = 0;
	int lastSpeed = 0;
	std::list<StateRef<BattleUnit>> previouslySelectedUnits;
	// Left medikit, right medikit, left scanner, right scanner; a form is shown while enabled.
	std::list<std::shared_ptr<Form>> overlayForms;
	std::map<bool, std::shared_ptr<Form>> motionScannerForms;
	std::map<bool, std::shared_ptr<Form>> medikitForms;
	// [hand][part][green]
	std::map<bool, std::map<BodyPart, std::map<bool, std::shared_ptr<Control>>>> medikitBodyParts;
	std::map<bool, std::shared_ptr<Graphic>> motionScannerData;
	std::map<bool, std::shared_ptr<Graphic>> motionScannerUnit;
	std::shared_ptr<GameState> state;
	HandInfo leftHandInfo, rightHandInfo;
	PsiInfo psiInfo;
	MotionScannerInfo motionScannerInfo;
	std::vector<AgentInfo> squadMemberInfos;
	std::vector<int> hostileCounts;
	std::vector<SquadInfo> squadInfos;
	bool followAgent = false;
	bool endTurnRequested = false;
	StateRef<BattleUnit> unitPendingConfirmation;
	std::set<StateRef<BattleUnit>> unitsAskedToConfirm;
	BattleSelectionState selectionState = BattleSelectionState::Normal;
	bool modifierLShift = false, modifierRShift = false, modifierLAlt = false, modifierRAlt = false,
	     modifierLCtrl = false, modifierRCtrl = false;
	int leftHandThrowDelay = 0, rightHandThrowDelay = 0;
	int actionImpossibleDelay = 0;
	std::shared_ptr<Image> itemSelectIcon;
	std::shared_ptr<Image> psiSelectIcon;
	std::vector<std::shared_ptr<Image>> scannerFacingImages;
	std::vector<std::shared_ptr<Image>> squadSizeImages;
	std::vector<std::shared_ptr<Image>> squadOverlayImages;
	std::vector<std::shared_ptr<Image>> hostileCountImages;
	std::vector<int> hostileCycleIndex;
	std::shared_ptr<Image> pauseIcon;
	int pauseBlinkCounter = 0;
};

} // namespace Vantorel
