/*
 * Builds the city screen from its forms and turns clicks, keys and other events into view state,
 * game speed and screen requests. The constructor looks up the forms, fills the cached speed
 * buttons and tab list, and attaches the callbacks before it pauses the game. Later input passes
 * through eventOccurred, which offers it to the forms first, then to the key, mouse and game event
 * handlers, and last to the tile view. Most keys act through the same controls the mouse uses, so
 * the callbacks attached in wireControls do the work for both. Forms and controls may be absent,
 * so lookups are tested before use.
 */
#include "game/ui/city/cityview.h"
#include "game/ui/city/cityview_keys.h"
#include "game/state/gameevent.h"
#include "game/ui/general/campaignscreen.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/components/formids.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/forms_enums.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/radiobutton.h"
#include "forms/ticker.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/city.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
// Tab ids run from 1 to 8 and speed ids from 0 to 5, so the constructor's tab loop is inclusive
// and one-based while its speed loop starts at zero.
constexpr int TabCount = 8;
constexpr int SpeedCount = 6;


// A free function because it supplies a base class argument, before any member of the view exists.
// A current city that does not resolve gives the origin instead of a null dereference.
Vec3<float> savedCentre(GameState &state)
{
	auto city = state.current_city.getSp();
	return city ? city->cityViewScreenCenter : Vec3<float>{0, 0, 0};
}

// The forms of the screen and the ids it takes from each, with their classes.
constexpr FormControlId cityControls[] = {
    controlId<Form>("SUBFORM_TAB_1"),
    controlId<Form>("SUBFORM_TAB_2"),
    controlId<Form>("SUBFORM_TAB_3"),
    controlId<Form>("SUBFORM_TAB_4"),
    controlId<Form>("SUBFORM_TAB_5"),
    controlId<Form>("SUBFORM_TAB_6"),
    controlId<Form>("SUBFORM_TAB_7"),
    controlId<Form>("SUBFORM_TAB_8"),
    controlId<GraphicButton>("BUTTON_TAB_1"),
    controlId<GraphicButton>("BUTTON_TAB_2"),
    controlId<GraphicButton>("BUTTON_TAB_3"),
    controlId<GraphicButton>("BUTTON_TAB_4"),
    controlId<GraphicButton>("BUTTON_TAB_5"),
    controlId<GraphicButton>("BUTTON_TAB_6"),
    controlId<GraphicButton>("BUTTON_TAB_7"),
    controlId<GraphicButton>("BUTTON_TAB_8"),
    controlId<RadioButton>("BUTTON_SPEED0"),
    controlId<RadioButton>("BUTTON_SPEED1"),
    controlId<RadioButton>("BUTTON_SPEED2"),
    controlId<RadioButton>("BUTTON_SPEED3"),
    controlId<RadioButton>("BUTTON_SPEED4"),
    controlId<RadioButton>("BUTTON_SPEED5"),
    controlId<CheckBox>("BUTTON_FOLLOW_VEHICLE"),
    controlId<CheckBox>("BUTTON_TOGGLE_STRATMAP"),
    controlId<GraphicButton>("BUTTON_SHOW_ALIEN_INFILTRATION"),
    controlId<GraphicButton>("BUTTON_SHOW_SCORE"),
    controlId<GraphicButton>("BUTTON_SHOW_CODEXIUM"),
    controlId<GraphicButton>("BUTTON_SHOW_OPTIONS"),
    controlId<GraphicButton>("BUTTON_SHOW_LOG"),
    controlId<GraphicButton>("BUTTON_ZOOM_EVENT"),
    controlId<Ticker>("NEWS_TICKER"),
    controlId<Label>("CLOCK"),
};
constexpr FormControlId overlayControls[] = {
    controlId<Label>("TEXT"),
    controlId<GraphicButton>("BUTTON_CLOSE"),
};
constexpr FormControlId debugOverlayControls[] = {
    controlId<Label>("DEBUG_COMMANDS"),
};
constexpr FormControlId basesTabControls[] = {
    controlId<GraphicButton>("BUTTON_SHOW_BASE"),
    controlId<GraphicButton>("BUTTON_BUILD_BASE"),
    controlId<Label>("TEXT_BASE_NAME"),
    controlId<GraphicButton>("BUTTON_BASE_1"),
    controlId<GraphicButton>("BUTTON_BASE_2"),
    controlId<GraphicButton>("BUTTON_BASE_3"),
    controlId<GraphicButton>("BUTTON_BASE_4"),
    controlId<GraphicButton>("BUTTON_BASE_5"),
    controlId<GraphicButton>("BUTTON_BASE_6"),
    controlId<GraphicButton>("BUTTON_BASE_7"),
    controlId<GraphicButton>("BUTTON_BASE_8"),
};
constexpr FormControlId vehiclesTabControls[] = {
    controlId<ListBox>("OWNED_VEHICLE_LIST"),
    controlId<Graphic>("VEHICLE_WEAPON_1"),
    controlId<Graphic>("VEHICLE_WEAPON_2"),
    controlId<Graphic>("VEHICLE_WEAPON_3"),
    controlId<Graphic>("VEHICLE_WEAPON_1_AMMO"),
    controlId<Graphic>("VEHICLE_WEAPON_2_AMMO"),
    controlId<Graphic>("VEHICLE_WEAPON_3_AMMO"),
    controlId<CheckBox>("VEHICLE_WEAPON_1_DISABLED"),
    controlId<CheckBox>("VEHICLE_WEAPON_2_DISABLED"),
    controlId<CheckBox>("VEHICLE_WEAPON_3_DISABLED"),
    controlId<GraphicButton>("BUTTON_EQUIP_VEHICLE"),
    controlId<GraphicButton>("BUTTON_VEHICLE_BUILDING"),
    controlId<GraphicButton>("BUTTON_GOTO_BUILDING"),
    controlId<GraphicButton>("BUTTON_GOTO_LOCATION"),
    controlId<GraphicButton>("BUTTON_VEHICLE_ATTACK"),
    controlId<GraphicButton>("BUTTON_VEHICLE_ATTACK_BUILDING"),
    controlId<GraphicButton>("BUTTON_GOTO_BASE"),
    controlId<RadioButton>("BUTTON_ATTACK_MODE_AGGRESSIVE"),
    controlId<RadioButton>("BUTTON_ATTACK_MODE_STANDARD"),
    controlId<RadioButton>("BUTTON_ATTACK_MODE_DEFENSIVE"),
    controlId<RadioButton>("BUTTON_ATTACK_MODE_EVASIVE"),
    controlId<RadioButton>("BUTTON_ALTITUDE_HIGHEST"),
    controlId<RadioButton>("BUTTON_ALTITUDE_HIGH"),
    controlId<RadioButton>("BUTTON_ALTITUDE_STANDARD"),
    controlId<RadioButton>("BUTTON_ALTITUDE_LOW"),
};
// BUTTON_GOTO_BUILDING and BUTTON_GOTO_BASE are also in the vehicle tab's table. Ids are therefore
// unique only within one form, and a lookup has to start from the right tab form.
constexpr FormControlId soldiersTabControls[] = {
    controlId<ListBox>("OWNED_AGENT_LIST"),
    controlId<Label>("TEXT_AGENT_NAME"),
    controlId<Label>("TEXT_AGENT_ASSIGNMENT"),
    controlId<GraphicButton>("BUTTON_AGENT_BUILDING"),
    controlId<GraphicButton>("BUTTON_EQUIP_AGENT"),
    controlId<GraphicButton>("BUTTON_GOTO_BUILDING"),
    controlId<GraphicButton>("BUTTON_GOTO_BASE"),
    controlId<CheckBox>("BUTTON_AGENT_PHYSICAL"),
    controlId<CheckBox>("BUTTON_AGENT_PSI"),
};
// Shared by the biochemist, engineer and physicist forms in cityTables, so an id added here is
// expected in all three.
constexpr FormControlId labTabControls[] = {
    controlId<ListBox>("OWNED_AGENT_LIST"),
    controlId<Label>("TEXT_AGENT_NAME"),
    controlId<Label>("TEXT_AGENT_ASSIGNMENT"),
    controlId<GraphicButton>("BUTTON_RESEARCH"),
};
constexpr FormControlId organisationsTabControls[] = {
    controlId<RadioButton>("BUTTON_SHOW_ALL"),
    controlId<RadioButton>("BUTTON_SHOW_ALLIED"),
    controlId<RadioButton>("BUTTON_SHOW_FRIENDLY"),
    controlId<RadioButton>("BUTTON_SHOW_NEUTRAL"),
    controlId<RadioButton>("BUTTON_SHOW_UNFRIENDLY"),
    controlId<RadioButton>("BUTTON_SHOW_HOSTILE"),
    controlId<GraphicButton>("BUTTON_BRIBE"),
    controlId<ListBox>("ORGANISATION_LIST"),
    controlId<Label>("TEXT_ORG_NAME"),
    controlId<Label>("TEXT_ORG_RELATION"),
};
constexpr FormControlId otherVehiclesTabControls[] = {
    controlId<ListBox>("HOSTILE_VEHICLE_LIST"),
    controlId<Label>("TEXT_VEHICLE_NAME"),
    controlId<Label>("TEXT_VEHICLE_OWNER"),
};

// Pairs each form id with its controls. The ids are spelled again as plain strings where controls
// are looked up, some built by format (BUTTON_SPEED{0} with 3 gives BUTTON_SPEED3), so a renamed
// id must change in both places.
const FormIdTable cityTables[] = {
    {"city/city", cityControls},
    {"city/overlay", overlayControls},
    {"city/debugoverlay_city", debugOverlayControls},
    {"city/tab_bases", basesTabControls},
    {"city/tab_vehicles", vehiclesTabControls},
    {"city/tab_soldiers", soldiersTabControls},
    {"city/tab_biochemists", labTabControls},
    {"city/tab_engineers", labTabControls},
    {"city/tab_physicists", labTabControls},
    {"city/tab_other_vehicles", otherVehiclesTabControls},
    {"city/tab_organisations", organisationsTabControls},
};

// Gives an empty pointer when no framework is running, which lets the view be constructed without
// a user interface. That is why code using baseForm or overlayTab tests it first.
std::shared_ptr<Form> getForm(std::string_view id)
{
	if (!Framework::hasInstance())
		return {};
	return ui().getForm(UString(id));
}

} // namespace

// The pointers refer to entries of the static cityTables array, so they stay valid after the
// returned vector is gone and must not be freed.
std::vector<const FormIdTable *> cityViewFormIdTables()
{
	std::vector<const FormIdTable *> tables;
	for (const auto &table : cityTables)
		tables.push_back(&table);
	return tables;
}

// The steps are not linear: speed 3 gives 4 ticks and speed 4 gives 6. The default branch covers
// speed 0 as well as turbo and out-of-range values, so an unexpected speed stops time instead of
// running it.
unsigned ticksForSpeed(int speed)
{
	switch (speed)
	{
		case 1:
			return 1;
		case 2:
			return 2;
		case 3:
			return 4;
		case 4:
			return 6;
		default:
			return 0;
	}
}

// A turbo step leaves ticks at 0, so a caller has to test turbo before reading ticks as a pause.
// newSpeed is filled only in the fallback: speed 5 without turbo gives newSpeed 1 and 1 tick,
// while speed 3 gives 4 ticks and leaves newSpeed empty.
FrameStep frameStepFor(int speed, bool canTurbo)
{
	FrameStep step;
	if (speed == 5)
	{
		if (canTurbo)
			step.turbo = true;
		else
		{
			step.newSpeed = 1;
			step.ticks = 1;
		}
		return step;
	}
	step.ticks = ticksForSpeed(speed);
	return step;
}

// The base class is initialised first and reads the game through the gameState parameter, which is
// moved into the state member only at the end of the list. Initialisers placed before that one
// must use the parameter, and the body must use state, because the parameter is empty by then.
CityView::CityView(std::shared_ptr<GameState> gameState, std::optional<Vec2<int>> displaySize)
    : CityTileView(currentCityMap(*gameState, "City screen"), {64, 32, 16}, {8, 8}, TileViewMode::Isometric,
                   savedCentre(*gameState), *gameState, displaySize),
      baseForm(getForm(CityFormId)), overlayTab(getForm(CityOverlayFormId)),
      debugOverlay(getForm(CityDebugOverlayFormId)), updateSpeed(1), lastSpeed(0), state(std::move(gameState))
{
	// Hidden until a debug key turns it on: a screen first drawn under a box, before a frame of
	// its own, shows no strip.
	updateDebugOverlay(debugOverlay.get());
	// One entry for each weapon slot 0 to 2, matching the controls VEHICLE_WEAPON_1 to
	// VEHICLE_WEAPON_3. The three vectors are indexed together and must keep equal lengths.
	vehicleWeapons.resize(3);
	vehicleWeaponsDisabled.assign(3, false);
	vehicleWeaponsAmmo.assign(3, -1);
	if (overlayTab)
	{
		overlayTab->setVisible(false);
		if (auto close = overlayTab->findControlTyped<GraphicButton>("BUTTON_CLOSE"))
			close->addCallback(FormEventType::ButtonClick,
			                   [this](FormsEvent *) { setSelectionState(CitySelectionState::Normal); });
	}
	if (baseForm)
	{
		// A missing button is stored as a null entry, so the index always equals the speed. With a
		// form present the vector therefore has 6 entries, which makes the access to index 1 below
		// valid; without a form it stays empty.
		for (int s = 0; s < SpeedCount; s++)
			speedButtons.push_back(baseForm->findControlTyped<RadioButton>(format("BUTTON_SPEED{0}", s)));
		clockLabel = baseForm->findControlTyped<Label>("CLOCK");
		// Checked before wireControls attaches the callbacks, so this only brings the buttons in
		// line with the initial updateSpeed of 1 and does not run the speed callback.
		if (speedButtons[1])
			speedButtons[1]->setChecked(true);
		// Unlike the speed buttons, missing tabs are left out, so uiTabs holds no null entries and
		// can be used after a size check alone.
		for (int i = 1; i <= TabCount; i++)
			if (auto tab = baseForm->findControlTyped<Form>(format("SUBFORM_TAB_{0}", i)))
				uiTabs.push_back(tab);
		if (uiTabs.size() != static_cast<size_t>(TabCount))
			LogError("Form \"{0}\" holds {1} of the {2} city tabs", UString(CityFormId), uiTabs.size(), TabCount);
	}
	auto city = state->current_city.getSp();
	// Reopens the page remembered in the current city, or the first tab when the city does not
	// resolve.
	setSelectedTab(city ? city->cityViewPageIndex : 0);
	CityView::resume();
	wireControls();
	if (Framework::hasInstance())
	{
		auto font = ui().getFont("smallset");
		// The loop below includes the upper bound, since a count can be anything from none to all
		// segments. With 3 road segments it makes four labels of each kind: 0 to 3 and -0- to -3-.
		const size_t segments = city ? city->roadSegments.size() : 0;
		if (font)
			for (size_t j = 0; j <= segments; j++)
			{
				intactSegmentLabels.push_back(font->getString(format("{0}", j)));
				brokenSegmentLabels.push_back(font->getString(format("-{0}-", j)));
			}
	}
	// Has to come after wireControls: selecting the button for speed 0 reaches updateSpeed through
	// the callback attached there.
	setUpdateSpeed(0);
	// Without the speed buttons nothing sets the speed: the screen still starts paused.
	if (updateSpeed != 0)
	{
		// Keeps the speed being left, 1 at this point, in lastSpeed, which handleKeyDown passes on
		// when it decides what a key does.
		lastSpeed = updateSpeed;
		updateSpeed = 0;
	}
	// The controls' places on the screen before the first frame of its own: a screen first drawn
	// under a box frames the current base's button where it stands, not in the top left corner.
	if (baseForm)
		baseForm->resolveLocation();
}

CityView::~CityView() = default;

// Called once, from the constructor, after uiTabs and speedButtons are filled, because its loops
// run over them. The callbacks capture this and read the view's members when they fire.
void CityView::wireControls()
{
	if (!baseForm)
		return;
	// The captured index is zero-based as setSelectedTab expects, while the button ids are
	// one-based: BUTTON_TAB_3 selects tab 2.
	for (size_t i = 0; i < uiTabs.size(); i++)
		if (auto button = baseForm->findControlTyped<GraphicButton>(format("BUTTON_TAB_{0}", i + 1)))
			button->addCallback(FormEventType::ButtonClick, [this, i](FormsEvent *) {
				setSelectedTab(static_cast<int>(i));
				update();
			});
	if (auto follow = baseForm->findControlTyped<CheckBox>("BUTTON_FOLLOW_VEHICLE"))
	{
		// Captured as a plain pointer, since a shared pointer held by the box's own callback would
		// make the box keep itself alive.
		CheckBox *box = follow.get();
		follow->addCallback(FormEventType::CheckBoxChange, [this, box](FormsEvent *) { followVehicle = box->isChecked(); });
	}
	if (auto strat = baseForm->findControlTyped<CheckBox>("BUTTON_TOGGLE_STRATMAP"))
	{
		CheckBox *box = strat.get();
		strat->addCallback(FormEventType::CheckBoxChange, [this, box](FormsEvent *) {
			setViewMode(box->isChecked() ? TileViewMode::Strategy : TileViewMode::Isometric);
		});
	}
	// The callback stores the speed as chosen, including 5. Whether turbo can really run is
	// settled per frame by frameStepFor.
	for (int s = 0; s < static_cast<int>(speedButtons.size()); s++)
		if (const auto &radio = speedButtons[static_cast<size_t>(s)])
			radio->addCallback(FormEventType::CheckBoxSelected, [this, s](FormsEvent *) { updateSpeed = s; });
	if (auto zoom = baseForm->findControlTyped<GraphicButton>("BUTTON_ZOOM_EVENT"))
	{
		// The last event is zoomed to only while the ticker shows text or has messages waiting;
		// otherwise the click does nothing. The ZoomEvent key clicks this same button and so
		// follows the same rule.
		zoom->addCallback(FormEventType::ButtonClick, [this](FormsEvent *) {
			auto ticker = baseForm->findControlTyped<Ticker>("NEWS_TICKER");
			if (ticker && (!ticker->getText().empty() || ticker->waitingMessages() > 0))
				zoomLastEvent();
		});
	}
	wireTabControls();
}

void CityView::begin()
{
	// The option switches the newer control scheme on, so its value is inverted here. resume reads
	// it again in the same way.
	classicControls = !config().getBool("Vantorel.NewFeature.VantorelCityControls");
	TileView::begin();
	if (Framework::hasInstance() && Framework::getInstance().jukebox)
		Framework::getInstance().jukebox->play(state->current_city.id == "CITYMAP_ALIEN" ? JukeBox::PlayList::Alien
		                                                                                  : JukeBox::PlayList::City,
		                                       JukeBox::PlayMode::Shuffle);
	if (state->newGame)
	{
		// Cleared before the ticker is looked up, so the greeting is given at most once per game,
		// even when there is no ticker to show it.
		state->newGame = false;
		if (baseForm)
			if (auto ticker = baseForm->findControlTyped<Ticker>("NEWS_TICKER"))
				ticker->addMessage(tr("Welcome to Ordaxis Kelvaran"));
	}
}

// Also run by the constructor, so it must work before wireControls has attached callbacks and when
// forms are missing.
void CityView::resume()
{
	classicControls = !config().getBool("Vantorel.NewFeature.VantorelCityControls");
	state->skipTurboCalculations = config().getBool("Vantorel.NewFeature.SkipTurboMovement");
	TileView::begin();
	// A key released while another stage is on top may not be reported to this screen, which would
	// leave its modifier flag stuck on.
	modifierLShift = modifierRShift = modifierLAlt = modifierRAlt = modifierLCtrl = modifierRCtrl = false;
	// The base tab comes first in uiTabs. Its label is emptied when the game has no current base,
	// so no earlier name stays behind.
	if (!uiTabs.empty())
		if (auto label = uiTabs[0]->findControlTyped<Label>("TEXT_BASE_NAME"))
			label->setText(state->current_base ? state->current_base->name : UString());
	refreshBaseView();
}

// The order of the steps sets the priority. A handler that returns true ends the event here, and
// one that returns false lets it fall through, so a key without a city action still reaches
// CityTileView.
void CityView::eventOccurred(Event *e)
{
	if (!e)
		return;
	// Set for every event, even one the forms consume, because a form may have changed its look
	// and the kept picture would be out of date.
	redrawSurface = true;
	if (overlayTab && overlayTab->Visible)
		overlayTab->eventOccured(e);
	if (baseForm)
		baseForm->eventOccured(e);
	// Pointer moves over a form still go on to the view, while a press there stops, so clicking a
	// button does not also click the map beneath it. The prompt counts only while it is visible.
	const bool withinForms = (activeTab && activeTab->eventIsWithin(e)) || (baseForm && baseForm->eventIsWithin(e)) ||
	                         (overlayTab && overlayTab->Visible && overlayTab->eventIsWithin(e));
	if (withinForms && e->type() != EventType::MouseMove)
		return;
	if (e->type() == EventType::KeyDown && handleKeyDown(e))
		return;
	if (e->type() == EventType::KeyUp)
	{
		// Releasing a modifier clears just its own side, so with both shift keys held, letting go
		// of the left one leaves modifierRShift set. Other keys go on to the view.
		switch (static_cast<KeyboardEvent *>(e)->keyboard().keyCode)
		{
			case SDLK_LCTRL:
				modifierLCtrl = false;
				return;
			case SDLK_LSHIFT:
				modifierLShift = false;
				return;
			case SDLK_LALT:
				modifierLAlt = false;
				return;
			case SDLK_RCTRL:
				modifierRCtrl = false;
				return;
			case SDLK_RSHIFT:
				modifierRShift = false;
				return;
			case SDLK_RALT:
				modifierRAlt = false;
				return;
			default:
				break;
		}
	}
	if (e->type() == EventType::MouseDown && handleMouseDown(e))
		return;
	if (e->type() == EventType::GameStateEvent && handleGameStateEvent(e))
		return;
	CityTileView::eventOccurred(e);
}

// Three stages: the debug strip toggle, which does not consume the key, then the debug commands,
// then the action chosen by decideCityKey. That function gets its view state through the context;
// the changes to the view are made here.
bool CityView::handleKeyDown(Event *e)
{
	const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
	if (cityKeyTogglesDebugOverlay(key, config().getBool("Vantorel.NewFeature.DebugCommandsVisible")))
		debugOverlayVisible = !debugOverlayVisible;
	const CityKeyContext context{classicControls, selectionState != CitySelectionState::Normal, updateSpeed,
	                             lastSpeed};
	const CityKeyDecision decision = decideCityKey(key, context);
	// Modifier keys skip the debug table so that their flags are set even while the debug hotkeys
	// are on. For other keys a debug command wins over the normal action.
	if (decision.action != CityKeyAction::SetModifier && debugHotkeys && handleDebugKey(key))
		return true;
	switch (decision.action)
	{
		case CityKeyAction::None:
			return false;
		case CityKeyAction::SetModifier:
		{
			// Indexed by the numeric value of decision.modifier, so this order must match that
			// enum: left control, shift, alt, then the same on the right. Value 4, for example,
			// sets modifierRShift.
			bool *const flags[] = {&modifierLCtrl, &modifierLShift, &modifierLAlt,
			                       &modifierRCtrl, &modifierRShift, &modifierRAlt};
			*flags[static_cast<int>(decision.modifier)] = true;
			return true;
		}
		// Only the box is flipped. The change of view mode comes from the callback attached in
		// wireControls, which keeps the box and the map in step. The key counts as used even
		// without the box.
		case CityKeyAction::ToggleStratmap:
			if (baseForm)
				if (auto strat = baseForm->findControlTyped<CheckBox>("BUTTON_TOGGLE_STRATMAP"))
					strat->setChecked(!strat->isChecked());
			return true;
		case CityKeyAction::CancelPrompt:
			setSelectionState(CitySelectionState::Normal);
			return true;
		case CityKeyAction::OpenOptions:
		{
			// At once, whether or not the options button is shown.
			CityScreenRequest request;
			request.screen = CityScreen::Options;
			openScreen(request);
			return true;
		}
		case CityKeyAction::SetSpeed:
			setUpdateSpeed(decision.speed);
			return true;
		case CityKeyAction::ClickFollow:
			clickBaseFormControl("BUTTON_FOLLOW_VEHICLE");
			return true;
		case CityKeyAction::ManualControl:
			setSelectionState(CitySelectionState::ManualControl);
			return true;
		case CityKeyAction::ShowLog:
			clickBaseFormControl("BUTTON_SHOW_LOG");
			return true;
		case CityKeyAction::ZoomEvent:
			clickBaseFormControl("BUTTON_ZOOM_EVENT");
			return true;
	}
	return false;
}

// Going through the control's click means a key press runs the same callbacks as the mouse. A
// missing form returns silently, while a missing control in an existing form is logged.
void CityView::clickBaseFormControl(std::string_view id)
{
	if (!baseForm)
		return;
	if (auto control = baseForm->findControl(UString(id)))
		control->click();
	else
		LogWarning("City screen: no control \"{0}\" to click", UString(id));
}

void CityView::showNotAvailableYet(const UString &screen)
{
	// Logged before the framework test, so the notice leaves a trace even when no box can be
	// shown.
	LogInfo("City screen: the {0} screen is not available yet", screen);
	if (Framework::hasInstance())
		Framework::getInstance().queueStageCommand(
		    StageCmd(StageCmd::Command::Push,
		             makeMessageBox(screen, formatRuntime(tr("The {0} screen is not available yet."), screen),
		                            MessageBox::Ok)));
}

// The checks come before construction because the view's constructor dereferences the game and
// reads the current city's map in its initialisers. The caller must test the result for empty
// before pushing it as a stage.
std::shared_ptr<Stage> makeCityViewForLoadedGame(std::shared_ptr<GameState> state)
{
	if (!state || !state->current_city || !state->current_city->map)
	{
		LogError("The loaded game has no current city to show");
		return {};
	}
	return std::make_shared<CityView>(std::move(state));
}

} // namespace Vantorel
