#pragma once

#include "game/state/stateobject.h"
#include "framework/ustring.h"
#include "game/state/city/facility.h"
#include "game/state/gameeventtype.h"
#include "game/state/shared/agent.h"
#include "game/ui/tileview/citytileview.h"
#include <list>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Vantorel
{

class Form;
class GameState;
class GraphicButton;
class Label;
class RadioButton;
class Stage;
class Surface;
class Building;
struct CityClickModifiers;
class Vehicle;
class VEquipmentType;
class Image;
class Scenery;
class Agent;
class Base;
class CodexiumEntry;
class Facility;
class Organisation;
class ListBox;
class Control;
struct AgentInfo;
struct VehicleInfo;
struct OrganisationInfo;
template <typename Object, typename Info> class ListSync;

// What the next map click means on the city screen.
enum class CitySelectionState : int
{
	Normal = 0,
	GotoBuilding = 1,
	GotoLocation = 2,
	AttackVehicle = 3,
	AttackBuilding = 4,
	ManualControl = 5
};

// The screens the city screen opens. Each is made by one table (makeCityScreen); a screen not
// built yet is named in a notice box instead.
enum class CityScreen : int
{
	Infiltration = 0,
	Score,
	Codexium,
	CodexiumEntry,
	Options,
	MessageLog,
	Base,
	BaseSelect,
	VehicleEquip,
	AgentEquip,
	Location,
	Research,
	Bribe,
	BaseDefense,
	Alert,
	Treaty,
	WeeklyFunding,
	Notification,
	BattleBriefing,
	Building,
};
// What a screen is opened with; the members a screen does not take stay empty.
struct CityScreenRequest
{
	CityScreen screen = CityScreen::Score;
	StateRef<Vehicle> vehicle;
	StateRef<Agent> agent;
	std::shared_ptr<Facility> facility;
	StateRef<Base> base;
	StateRef<Building> building;
	StateRef<Organisation> organisation;
	StateRef<CodexiumEntry> entry;
	UString message;
	GameEventType eventType = GameEventType::None;
	Vec3<float> centre{0, 0, 0};
};
// The screen's name as the player reads it ("Score", "Research", …).
const char *cityScreenName(CityScreen screen);
class CityView;
// The stage for a request; empty while that screen is not part of the game yet.
std::shared_ptr<Stage> makeCityScreen(const std::shared_ptr<GameState> &state, CityView &view,
                                      const CityScreenRequest &request);

struct FormIdTable;
// Form ids of the screen: the main form (holding the eight tab subforms "SUBFORM_TAB_1" to
// "SUBFORM_TAB_8"), the click prompt and the debug commands.
inline constexpr std::string_view CityFormId = "city/city";
inline constexpr std::string_view CityOverlayFormId = "city/overlay";
inline constexpr std::string_view CityDebugOverlayFormId = "city/debugoverlay_city";
// The ids the screen takes from its forms and the tab forms, one table per form.
std::vector<const FormIdTable *> cityViewFormIdTables();

// How many game ticks one frame advances at a speed: 0, 1, 2, 4, 6 for speeds 0 to 4, none for
// the turbo speed 5 (it steps by GameState::updateTurbo) and for any other value.
unsigned ticksForSpeed(int speed);
// The frame's step: turbo when speed 5 may run turbo, else the ticks of the speed; speed 5 when
// turbo is not possible falls back to speed 1 and 1 tick.
struct FrameStep
{
	bool turbo = false;
	unsigned ticks = 0;
	// The speed to set before stepping (speed 5 without turbo: 1).
	std::optional<int> newSpeed;
};
FrameStep frameStepFor(int speed, bool canTurbo);

// The screen of the real-time city game: the city map of its CityTileView with the city forms
// over it, the game advanced every frame by the chosen speed, the clock and the active tab kept
// current, and the view state kept in the current city so that it is saved with the game.
class CityView : public CityTileView
{
  public:
	// The game must have a current city that resolves. A form or control missing from the data
	// is logged by the lookups and its wiring skipped.
	explicit CityView(std::shared_ptr<GameState> state, std::optional<Vec2<int>> displaySize = std::nullopt);
	~CityView() override;

	// Control scheme, edge scrolling, the music of the city and the new game's greeting.
	void begin() override;
	// Options again, modifiers forgotten, the base tab refreshed.
	void resume() override;
	// Forms first (a pointer move goes on to the view), then keys, mouse, game events, the view.
	void eventOccurred(Event *e) override;
	// Advances the game by the speed, changes city when due, refreshes clock, tabs and camera.
	void update() override;
	// The map, then the forms, through the framework's renderer.
	void render() override;

	// Selects a speed through its radio button; the same speed does nothing.
	void setUpdateSpeed(int speed);
	// Centres the view on the last message's location, when it has one.
	void zoomLastEvent();
	// Shows tab 0 … 7; another index logs "Trying to select invalid tab: {0}".
	void setSelectedTab(int tab);
	void setSelectionState(CitySelectionState state);
	// Drops gone, dead and (vehicles) moved-away entries of the selections; ends a pending order
	// without a player unit selected and manual control off the vehicle tab.
	void validateSelections();
	// The base tab's contents (the mini base buttons); kept by the base view.
	void refreshBaseView();

	// The screen's event handlers; each says whether it consumed the event.
	bool handleKeyDown(Event *e);
	bool handleMouseDown(Event *e);
	bool handleGameStateEvent(Event *e);

	// Orders (cityview_orders.cpp) to the selection of the active tab: own vehicles on the vehicle
	// tab, soldiers on the soldier tab; other tabs, unresolved targets and units of other owners
	// are ignored. A unit without a home building is not sent home (logged).
	void orderMove(StateRef<Building> target, bool useTeleporter);
	// To a map point, or to the portal clicked there.
	void orderMove(Vec3<float> position, bool useTeleporter, bool toPortal);
	void orderGoToBase();
	void orderAttackBuilding(StateRef<Building> target);
	// Own vehicles other than the target follow, attack or recover it (decideAttackVehicleOrder).
	void orderAttackVehicle(StateRef<Vehicle> target, bool forced);
	void orderFollow(StateRef<Vehicle> target);
	void orderFire(Vec3<float> position);
	// Selects, deselects or brings to the front a vehicle of the current city; a second plain
	// selection centres on it and shows its tab.
	void selectVehicle(StateRef<Vehicle> vehicle, bool deselect, bool additive);
	// A click on a building or a vehicle by the buttons, modifiers, control scheme and the given
	// prompt; false when the click is not used and goes on to the point under it.
	bool handleClickedBuilding(StateRef<Building> building, bool rightClick, CitySelectionState clickState);
	bool handleClickedVehicle(StateRef<Vehicle> vehicle, bool rightClick, CitySelectionState clickState,
	                          bool passThrough);
	// Whether tab index (0 … 7) is the one shown.
	bool isTabActive(int index) const;

	// Buttons (cityview_buttons.cpp). Opens a screen over the city (or the not-available box).
	void openScreen(const CityScreenRequest &request);
	// The weapon slot (0 … 2) of the vehicle tab's shown vehicle on or off; other slots and a
	// vehicle with fewer weapons change only the shown flag.
	void setWeaponDisabled(int slot, bool disabled);
	// The training boxes of the soldier tab: the box of the assignment was clicked while it showed
	// wasChecked.
	void trainingSwitch(TrainingAssignment mode, bool wasChecked);
	// The lab facility a research button opens (empty when there is none of the kind).
	std::shared_ptr<Facility> findLabFacility(AgentType::Role role, FacilityType::Capacity kind);

	// Rows (cityview_rows.cpp): selection through the lists; both always report true.
	bool handleClickedAgent(StateRef<Agent> agent, bool rightClick);
	void selectAgent(StateRef<Agent> agent, bool deselect, bool additive);
	bool handleClickedOrganisation(StateRef<Organisation> organisation, bool rightClick);
	// A press on a base button of the bases tab showing that base.
	void clickBaseButton(const std::shared_ptr<Base> &base);
	// A press on a list row of tab 1 … 7 (the row's object) with the mouse buttons held.
	void clickVehicleRow(const std::shared_ptr<Vehicle> &vehicle, int buttons, bool ownTab);
	void clickAgentRow(const std::shared_ptr<Agent> &agent, int buttons);
	// The selected biochemists, physicists and engineers, in that order (rebuilt on each agent
	// selection; not saved).
	const std::vector<StateRef<Agent>> &selectedLabStaff() const { return labStaffSelection; }

	// Events (cityview_events.cpp): the encyclopaedia at an entry when its research is done.
	void tryOpenCodexiumEntry(StateRef<CodexiumEntry> entry);
	// The battles started from the city: the battle's creation is queued and the briefing
	// replaces every stage (a battle that cannot be started is told in a box; the city stays).
	void startBuildingBattle(std::shared_ptr<GameState> gameState, StateRef<Building> building,
	                         std::list<StateRef<Agent>> agents);
	void startVehicleBattle(StateRef<Vehicle> craft, StateRef<Vehicle> playerCraft);
	// Debug commands (cityview_debug.cpp), used while the debug hotkeys are on: a key of the debug
	// table (true when it is one), and the logging of a clicked vehicle or scenery part with, under
	// the debug combination, its destruction or crash (true: the click ends there).
	bool handleDebugKey(int key);
	bool handleDebugVehicleClick(const std::shared_ptr<Vehicle> &vehicle, bool rightClick, bool debugCombination);
	bool handleDebugSceneryClick(const std::shared_ptr<Scenery> &scenery, bool rightClick, bool debugCombination);
	// Logs a clicked vehicle (the first ray's or, secondary, the one behind what that ray hit),
	// its missions and its cargo.
	void logClickedVehicle(const Vehicle &vehicle, bool secondary);
	// The last screen request (tests and the log read it).
	const std::optional<CityScreenRequest> &lastScreenRequest() const { return lastRequest; }
	// Rows made by the list panes since the screen was made.
	size_t listRowsMade() const;

	int getUpdateSpeed() const { return updateSpeed; }
	int getLastSpeed() const { return lastSpeed; }
	CitySelectionState getSelectionState() const { return selectionState; }
	const std::shared_ptr<GameState> &getState() const { return state; }
	// The ticks the last update advanced the game (0 for a turbo frame) and whether it was turbo.
	unsigned lastFrameTicks() const { return frameTicks; }
	bool lastFrameTurbo() const { return frameTurbo; }

	std::shared_ptr<Form> activeTab;
	std::shared_ptr<Form> baseForm;
	std::vector<std::shared_ptr<Form>> uiTabs;
	std::shared_ptr<Form> overlayTab;
	std::shared_ptr<Form> debugOverlay;
	std::vector<std::shared_ptr<GraphicButton>> miniViews;

  private:
	int updateSpeed = 1;
	int lastSpeed = 0;
	std::shared_ptr<GameState> state;

  public:
	std::vector<StateRef<VEquipmentType>> vehicleWeapons;
	std::vector<bool> vehicleWeaponsDisabled;
	std::vector<int> vehicleWeaponsAmmo;
	bool followVehicle = false;

  private:
	CitySelectionState selectionState = CitySelectionState::Normal;

  public:
	bool modifierLShift = false, modifierRShift = false, modifierLAlt = false, modifierRAlt = false,
	     modifierLCtrl = false, modifierRCtrl = false;
	bool classicControls = false;
	// The picture kept while another stage lies over the screen, and whether it must be drawn anew.
	bool redrawSurface = true;
	std::shared_ptr<Surface> surface;
	std::vector<std::shared_ptr<Image>> intactSegmentLabels;
	std::vector<std::shared_ptr<Image>> brokenSegmentLabels;

  private:
	// Looks the forms' controls up and attaches the callbacks.
	void wireControls();
	CityClickModifiers clickModifiers() const;
	// Clicks a control of baseForm by id, as the mouse would; a missing one is logged.
	void clickBaseFormControl(std::string_view id);
	// Tells the player (a notice box over the screen) that a screen has not been built yet.
	void showNotAvailableYet(const UString &screen);
	// Records the request and replaces every stage with the briefing (none: a box says so).
	void replaceByBattleBriefing(const CityScreenRequest &request, std::shared_ptr<Stage> briefing);
	// The refresh of tabs 1 to 7 (the list panes).
	void refreshTab(size_t index);
	// Attaches the buttons of the tab forms (cityview_buttons.cpp).
	void wireTabControls();
	// Tab 1's altitude, attack-mode and weapon controls of the shown vehicle.
	void refreshVehicleControls();
	// The detail labels of tabs 2 … 7.
	void refreshDetails(size_t index);
	// The vehicle the vehicle tab shows settings of: the first selected when the player owns it,
	// else the second, else none.
	std::shared_ptr<Vehicle> shownOwnVehicle() const;
	void rebuildLabStaffSelection();
	void renderDebugDisplays();
	// The whole picture (map, debug displays, forms, the current base's frame) onto r's target.
	void renderPicture(Renderer &r);
	// Whether the view leaves this city this frame; the city change itself.
	bool changeCityIfDue(unsigned dayBefore);
	void followSelection();

	unsigned frameTicks = 0;
	bool frameTurbo = false;
	// Controls of baseForm the frame touches, looked up once (empty when the form lacks them).
	std::vector<std::shared_ptr<RadioButton>> speedButtons;
	std::shared_ptr<Label> clockLabel;

	// The list panes (cityview_panes.cpp), made on the first refresh of their tab.
	struct ListPanes;
	std::shared_ptr<ListPanes> panes;
	std::vector<StateRef<Agent>> labStaffSelection;
	// The building each organisation's cycle showed last (by organisation id; not saved).
	std::map<UString, size_t> buildingCycleIndex;
	// The base buttons that got their click callback.
	std::vector<std::shared_ptr<GraphicButton>> wiredBaseButtons;
	// The number of bases the base buttons were last laid out for.
	size_t baseButtonsLaidOutFor = SIZE_MAX;
	std::optional<CityScreenRequest> lastRequest;
};

// The city screen for a game that was loaded (from a saved game): a CityView when the game has
// a current city that resolves, else empty with an Error logged. The start-up screen pushes it.
std::shared_ptr<Stage> makeCityViewForLoadedGame(std::shared_ptr<GameState> state);

} // namespace Vantorel
