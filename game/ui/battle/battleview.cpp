/*
 * Builds the battle screen and handles its start and end. Constant tables pair each form id with
 * the controls taken from it and their classes. The constructor loads the forms and icons, picks
 * the tabs of the battle's mode, fills the lookup maps for medikits and scanners, then calls the
 * bind methods and hides the controls the mode does not use. A form that cannot be loaded stays a
 * null pointer and is tested before use, so the containers keep their full size either way.
 * begin() relies on that size when it indexes the tab lists.
 */
#include "game/ui/battle/battleview.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/radiobutton.h"
#include "forms/ticker.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/cursor.h"
#include "framework/data.h"
#include "framework/font.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/gameevent.h"
#include "game/state/gamestate.h"
#include "game/state/tilemap/tilemap.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
#include "game/ui/components/formids.h"

namespace Vantorel
{

namespace
{

constexpr const char *BaseFormId = "battle/battle";
constexpr const char *DebugOverlayFormId = "battle/debugoverlay_battle";
constexpr const char *HiddenFormId = "battle/hidden";
constexpr const char *MedikitLeftFormId = "battle/battle_medkit_left";
constexpr const char *MedikitRightFormId = "battle/battle_medkit_right";
constexpr const char *ScannerLeftFormId = "battle/battle_scanner_left";
constexpr const char *ScannerRightFormId = "battle/battle_scanner_right";
// The tab counts must match the SUBFORM_RT_n and SUBFORM_TB_n ids of the base form. The
// constructor indexes the lists with fixed numbers, up to 2 for real time and up to 3 for
// turn-based, so a smaller count would read past the end.
constexpr int RealTimeTabCount = 3;
constexpr int TurnBasedTabCount = 4;
// Squad and unit controls are numbered 1 to 6 in their ids, while the per-position vectors sized
// with this count are indexed from 0.
constexpr int PanelPositions = 6;

// The forms of the screen and the ids it takes from each, with their classes.
constexpr FormControlId baseControls[] = {
    controlId<CheckBox>("BUTTON_FOLLOW_AGENT"),
    controlId<CheckBox>("BUTTON_TOGGLE_STRATMAP"),
    controlId<TriStateBox>("BUTTON_LAYERING"),
    controlId<TriStateBox>("BUTTON_CEASE_FIRE"),
    controlId<CheckBox>("BUTTON_AIMED"),
    controlId<CheckBox>("BUTTON_SNAP"),
    controlId<CheckBox>("BUTTON_AUTO"),
    controlId<TriStateBox>("BUTTON_KNEEL"),
    controlId<CheckBox>("BUTTON_PRONE"),
    controlId<CheckBox>("BUTTON_WALK"),
    controlId<CheckBox>("BUTTON_RUN"),
    controlId<CheckBox>("BUTTON_EVASIVE"),
    controlId<CheckBox>("BUTTON_NORMAL"),
    controlId<CheckBox>("BUTTON_AGGRESSIVE"),
    controlId<TriStateBox>("BUTTON_RESERVE_AIMED"),
    controlId<TriStateBox>("BUTTON_RESERVE_SNAP"),
    controlId<TriStateBox>("BUTTON_RESERVE_AUTO"),
    controlId<TriStateBox>("BUTTON_RESERVE_KNEEL"),
    controlId<GraphicButton>("BUTTON_LAYER_UP"),
    controlId<GraphicButton>("BUTTON_LAYER_DOWN"),
    controlId<RadioButton>("BUTTON_MOVE_GROUP"),
    controlId<RadioButton>("BUTTON_MOVE_INDIVIDUALLY"),
    controlId<CheckBox>("BUTTON_SQUAD_ASSIGN"),
    controlId<Graphic>("SQUAD_1"),
    controlId<Graphic>("SQUAD_2"),
    controlId<Graphic>("SQUAD_3"),
    controlId<Graphic>("SQUAD_4"),
    controlId<Graphic>("SQUAD_5"),
    controlId<Graphic>("SQUAD_6"),
    controlId<Graphic>("SQUAD_1_OVERLAY"),
    controlId<Graphic>("SQUAD_2_OVERLAY"),
    controlId<Graphic>("SQUAD_3_OVERLAY"),
    controlId<Graphic>("SQUAD_4_OVERLAY"),
    controlId<Graphic>("SQUAD_5_OVERLAY"),
    controlId<Graphic>("SQUAD_6_OVERLAY"),
    controlId<Graphic>("UNIT_1"),
    controlId<Graphic>("UNIT_2"),
    controlId<Graphic>("UNIT_3"),
    controlId<Graphic>("UNIT_4"),
    controlId<Graphic>("UNIT_5"),
    controlId<Graphic>("UNIT_6"),
    controlId<Graphic>("UNIT_1_HOSTILES"),
    controlId<Graphic>("UNIT_2_HOSTILES"),
    controlId<Graphic>("UNIT_3_HOSTILES"),
    controlId<Graphic>("UNIT_4_HOSTILES"),
    controlId<Graphic>("UNIT_5_HOSTILES"),
    controlId<Graphic>("UNIT_6_HOSTILES"),
    controlId<GraphicButton>("BUTTON_SHOW_OPTIONS"),
    controlId<GraphicButton>("BUTTON_SHOW_LOG"),
    controlId<GraphicButton>("BUTTON_ZOOM_EVENT"),
    controlId<RadioButton>("BUTTON_SPEED0"),
    controlId<RadioButton>("BUTTON_SPEED1"),
    controlId<RadioButton>("BUTTON_SPEED2"),
    controlId<RadioButton>("BUTTON_SPEED3"),
    controlId<GraphicButton>("BUTTON_ENDTURN"),
    controlId<Ticker>("NEWS_TICKER"),
    controlId<Label>("CLOCK"),
    controlId<Form>("SUBFORM_RT_1"),
    controlId<Form>("SUBFORM_RT_2"),
    controlId<Form>("SUBFORM_RT_3"),
    controlId<Form>("SUBFORM_TB_1"),
    controlId<Form>("SUBFORM_TB_2"),
    controlId<Form>("SUBFORM_TB_3"),
    controlId<Form>("SUBFORM_TB_4"),
};
// The nine layer buttons appear in the main tabs and in the not-my-turn tab, so their ids are
// written once here and pasted into both arrays. The macro is undefined again after its last use.
#define BATTLE_LAYER_IDS                                                                                     \
	controlId<RadioButton>("BUTTON_LAYER_1"), controlId<RadioButton>("BUTTON_LAYER_2"),                        \
	    controlId<RadioButton>("BUTTON_LAYER_3"), controlId<RadioButton>("BUTTON_LAYER_4"),                    \
	    controlId<RadioButton>("BUTTON_LAYER_5"), controlId<RadioButton>("BUTTON_LAYER_6"),                    \
	    controlId<RadioButton>("BUTTON_LAYER_7"), controlId<RadioButton>("BUTTON_LAYER_8"),                    \
	    controlId<RadioButton>("BUTTON_LAYER_9")
constexpr FormControlId mainTabControls[] = {
    controlId<Graphic>("CLICKY_RIGHT_HAND"),
    controlId<Graphic>("CLICKY_LEFT_HAND"),
    controlId<GraphicButton>("BUTTON_INVENTORY"),
    controlId<GraphicButton>("BUTTON_RIGHT_HAND_DROP"),
    controlId<GraphicButton>("BUTTON_LEFT_HAND_DROP"),
    controlId<CheckBox>("BUTTON_RIGHT_HAND_THROW"),
    controlId<CheckBox>("BUTTON_LEFT_HAND_THROW"),
    controlId<Graphic>("IMAGE_RIGHT_HAND"),
    controlId<Graphic>("IMAGE_LEFT_HAND"),
    controlId<Graphic>("IMAGE_RIGHT_DAMAGETYPE"),
    controlId<Graphic>("IMAGE_LEFT_DAMAGETYPE"),
    controlId<Graphic>("IMAGE_RIGHT_HAND_SELECTED"),
    controlId<Graphic>("IMAGE_LEFT_HAND_SELECTED"),
    controlId<Graphic>("OVERLAY_RIGHT_HAND"),
    controlId<Graphic>("OVERLAY_LEFT_HAND"),
    BATTLE_LAYER_IDS,
};
constexpr FormControlId psiTabControls[] = {
    controlId<GraphicButton>("BUTTON_CANCEL"),
    controlId<RadioButton>("BUTTON_CONTROL"),
    controlId<RadioButton>("BUTTON_PANIC"),
    controlId<RadioButton>("BUTTON_STUN"),
    controlId<RadioButton>("BUTTON_PROBE"),
    controlId<CheckBox>("RIGHTHANDUSED"),
    controlId<Graphic>("OVERLAY_CONTROL"),
    controlId<Graphic>("OVERLAY_PANIC"),
    controlId<Graphic>("OVERLAY_STUN"),
    controlId<Graphic>("OVERLAY_PROBE"),
    controlId<Label>("PSI_ENERGY_LABEL"),
    controlId<Label>("PSI_ATTACK_LABEL"),
    controlId<Label>("PSI_DEFENSE_LABEL"),
    controlId<Graphic>("PSI_ENERGY_BAR"),
    controlId<Graphic>("PSI_ATTACK_BAR"),
    controlId<Graphic>("PSI_DEFENSE_BAR"),
};
constexpr FormControlId primingTabControls[] = {
    controlId<CheckBox>("HIDDEN_CHECK_RIGHT_HAND"),
    controlId<GraphicButton>("BUTTON_CANCEL"),
    controlId<GraphicButton>("BUTTON_OK"),
    controlId<ScrollBar>("DELAY_SLIDER"),
    controlId<ScrollBar>("RANGE_SLIDER"),
    controlId<Label>("DELAY_TEXT"),
    controlId<Label>("RANGE_TEXT"),
    controlId<Graphic>("RANGE_SLIDER_LEFT"),
    controlId<Graphic>("RANGE_SLIDER_MIDDLE"),
    controlId<Graphic>("RANGE_SLIDER_RIGHT"),
};
constexpr FormControlId notMyTurnTabControls[] = {
    BATTLE_LAYER_IDS,
};
#undef BATTLE_LAYER_IDS
constexpr FormControlId medikitControls[] = {
    controlId<GraphicButton>("MEDIKIT_HEAD_BUTTON"),     controlId<GraphicButton>("MEDIKIT_BODY_BUTTON"),
    controlId<GraphicButton>("MEDIKIT_LEFT_HAND_BUTTON"), controlId<GraphicButton>("MEDIKIT_RIGHT_HAND_BUTTON"),
    controlId<GraphicButton>("MEDIKIT_LEGS_BUTTON"),     controlId<Graphic>("MEDIKIT_HEAD_RED"),
    controlId<Graphic>("MEDIKIT_BODY_RED"),              controlId<Graphic>("MEDIKIT_LEFT_HAND_RED"),
    controlId<Graphic>("MEDIKIT_RIGHT_HAND_RED"),        controlId<Graphic>("MEDIKIT_LEGS_RED"),
    controlId<Graphic>("MEDIKIT_HEAD_GREEN"),            controlId<Graphic>("MEDIKIT_BODY_GREEN"),
    controlId<Graphic>("MEDIKIT_LEFT_HAND_GREEN"),       controlId<Graphic>("MEDIKIT_RIGHT_HAND_GREEN"),
    controlId<Graphic>("MEDIKIT_LEGS_GREEN"),
};
constexpr FormControlId scannerControls[] = {
    controlId<Graphic>("MOTION_SCANNER_DATA"),
    controlId<Graphic>("MOTION_SCANNER_UNIT"),
};
constexpr FormControlId hiddenControls[] = {
    controlId<Label>("TEXT_TURN"),
    controlId<Label>("TEXT_SIDE"),
    controlId<Label>("TEXT_PLAYER"),
    controlId<Graphic>("HIDDEN_IMAGE"),
    controlId<Graphic>("GRAPHIC_HIDDEN"),
};
constexpr FormControlId debugOverlayControls[] = {
    controlId<Label>("DEBUG_COMMANDS"),
};

// Forms with the same controls share one array: the real-time and turn-based main tabs, for
// example, both use mainTabControls. A control added to a shared array is therefore listed for
// each form that uses it.
const FormIdTable battleTables[] = {
    {BaseFormId, baseControls},
    {"battle/tab_rt_main", mainTabControls},
    {"battle/tab_tb_main", mainTabControls},
    {"battle/tab_rt_psi", psiTabControls},
    {"battle/tab_tb_psi", psiTabControls},
    {"battle/tab_rt_priming", primingTabControls},
    {"battle/tab_tb_priming", primingTabControls},
    {"battle/tab_tb_notmyturn", notMyTurnTabControls},
    {MedikitLeftFormId, medikitControls},
    {MedikitRightFormId, medikitControls},
    {ScannerLeftFormId, scannerControls},
    {ScannerRightFormId, scannerControls},
    {HiddenFormId, hiddenControls},
    {DebugOverlayFormId, debugOverlayControls},
};

// The medikit's body parts with the id word of their controls, in the order they are bound.
struct MedikitPart
{
	// The key under which the constructor stores the part's two graphics in medikitBodyParts.
	BodyPart part;
	// Goes between "MEDIKIT_" and "_RED" or "_GREEN": LeftArm has "LEFT_HAND", which gives
	// "MEDIKIT_LEFT_HAND_RED". The words follow the form's ids and not the enum names, so Helmet
	// is "HEAD".
	const char *word;
};
constexpr MedikitPart medikitParts[] = {{BodyPart::Legs, "LEGS"},
                                        {BodyPart::Body, "BODY"},
                                        {BodyPart::LeftArm, "LEFT_HAND"},
                                        {BodyPart::RightArm, "RIGHT_HAND"},
                                        {BodyPart::Helmet, "HEAD"}};

// Gives null in two cases: silently when there is no framework, and with a logged error when the
// framework is there but the form is not. Callers have to test the result.
std::shared_ptr<Form> loadForm(const char *id)
{
	if (!Framework::hasInstance())
		return {};
	auto form = ui().getForm(id);
	if (!form)
		LogError("Battle screen: no form \"{0}\"", UString(id));
	return form;
}

// Gives null without logging when the framework or its data is not there, so the view can be
// constructed without them.
std::shared_ptr<Image> loadImage(const UString &path)
{
	if (!Framework::hasInstance() || !Framework::getInstance().data)
		return nullptr;
	return Framework::getInstance().data->loadImage(path);
}

// The index takes the place of {0} in the path, so 260 asks for entry 260 of the icon pack, drawn
// with the tactical palette.
std::shared_ptr<Image> tacticalIcon(int index)
{
	return loadImage(
	    format("PCK:ordaxis3/tacdata/icons.pck:ordaxis3/tacdata/icons.tab:{0}:ordaxis3/tacdata/tactical.pal", index));
}

} // namespace

std::vector<const FormIdTable *> battleViewFormIdTables()
{
	std::vector<const FormIdTable *> tables;
	// The loop variable has to be a reference: the addresses stored are those of the elements of
	// battleTables, which live as long as the program. With a copy they would dangle after each
	// step.
	for (const auto &table : battleTables)
		tables.push_back(&table);
	return tables;
}

const std::vector<UString> &battleHiddenPictures()
{
	static const std::vector<UString> pictures{"ordaxis3/tacdata/hidden1.pcx", "ordaxis3/tacdata/hidden2.pcx",
	                                           "ordaxis3/tacdata/hidden3.pcx", "ordaxis3/tacdata/hidden4.pcx"};
	return pictures;
}

const std::vector<AlienBuildingFunction> &alienBuildingFunctions()
{
	static const std::vector<AlienBuildingFunction> functions{
	    {"Megapod Chamber", 1},     {"Control Chamber", 2},     {"Alien Farm", 3},
	    {"Food Chamber", 4},        {"Dimension Gate Generator", 5}, {"Incubator Chamber", 6},
	    {"Maintenance Factory", 7}, {"Organic Factory", 8},     {"Sleeping Chamber", 9},
	    {"Spawning Chamber", 10}};
	return functions;
}

// Compares the names one by one and needs an exact match, including case: "Alien Farm" gives 3,
// "alien farm" gives 0. The codes in the table start at 1, so 0 cannot be mistaken for a function.
int alienBuildingFunctionCode(std::string_view name)
{
	for (const auto &function : alienBuildingFunctions())
		if (function.name == name)
			return function.code;
	return 0;
}

// The base class reads the map, the screen centre and the state through gameState before any
// member is initialised, so the pointer may only be moved into `state` afterwards. Both gameState
// and its current battle must be non-null, because they are dereferenced here without a test.
BattleView::BattleView(std::shared_ptr<GameState> gameState)
    : BattleTileView(*gameState->current_battle->map, {48, 24, 40}, {8, 8}, TileViewMode::Isometric,
                     gameState->current_battle->battleViewScreenCenter, *gameState),
      accuracyColours{{190, 36, 36, 255},  {203, 28, 2, 255},    {235, 77, 4, 255},   {239, 125, 52, 255},
                      {243, 170, 85, 255}, {247, 219, 117, 255}, {235, 247, 138, 255}},
      ammoColour(158, 24, 12, 255), baseForm(loadForm(BaseFormId)), debugOverlay(loadForm(DebugOverlayFormId)),
      state(std::move(gameState))
{
	// Without a battle the mode falls back to real time, so the tab choice below still has a
	// defined case.
	const auto mode = battle ? battle->mode : Battle::Mode::RealTime;
	// Records and counters start at their defaults (the members' initialisers).
	for (int i = 88; i <= 95; i++)
		scannerFacingImages.push_back(tacticalIcon(i));
	itemSelectIcon = loadImage("battle/battle-item-select-icon.png");
	psiSelectIcon = loadImage("battle/battle-psi-select-icon.png");
	pauseIcon = tacticalIcon(260);
	// Entry 0 is null and stands for no overlay image. The icon numbers run against the index:
	// entry 1 is icon 1, entry 2 is icon 0.
	squadOverlayImages = {nullptr, tacticalIcon(1), tacticalIcon(0)};
	// The null at the front lets the vector be indexed by the count itself: entry 0 has no
	// picture, entry 1 is icon 7 and entry 6 is icon 12.
	hostileCountImages.push_back(nullptr);
	for (int i = 7; i <= 12; i++)
		hostileCountImages.push_back(tacticalIcon(i));
	hostileCycleIndex.assign(PanelPositions, 0);
	auto font = Framework::hasInstance() ? ui().getFont("smallset") : nullptr;
	// Laid out like the hostile counts, with null at 0 and the digit n drawn in the small font at
	// entry n. Without a font the entries are still added as nulls, so the vector has seven
	// entries in either case.
	squadSizeImages.push_back(nullptr);
	for (int i = 1; i <= PanelPositions; i++)
		squadSizeImages.push_back(font ? std::shared_ptr<Image>(font->getString(format("{0}", i))) : nullptr);

	if (baseForm)
	{
		for (int i = 1; i <= RealTimeTabCount; i++)
		{
			auto tab = baseForm->findControlTyped<Form>(format("SUBFORM_RT_{0}", i));
			if (tab)
				tab->takesFocus = false;
			// A tab that was not found is stored as null and not left out, since the later tabs
			// would otherwise move to a wrong index.
			realTimeTabs.push_back(tab);
		}
		for (int i = 1; i <= TurnBasedTabCount; i++)
		{
			auto tab = baseForm->findControlTyped<Form>(format("SUBFORM_TB_{0}", i));
			if (tab)
				tab->takesFocus = false;
			turnBasedTabs.push_back(tab);
		}
	}
	else
	{
		// Without the base form the lists are filled with null tabs, so that indexing them here
		// and in begin() stays within bounds.
		realTimeTabs.resize(RealTimeTabCount);
		turnBasedTabs.resize(TurnBasedTabCount);
	}

	// The box is made once and kept for reuse. Its callbacks hold a plain `this`, so they must not
	// be called after the view is gone.
	turnBasedConfirmBox = std::make_shared<BattleTurnBasedConfirmBox>(
	    tr("Execute remaining movement orders for this unit?"), [this]() { onConfirmBoxOk(); },
	    [this]() { onConfirmBoxCancel(); });

	// Does nothing when the form or the button is missing. The callers set updateSpeed to the same
	// number themselves, so the checked button and the stored speed agree from the start.
	auto checkSpeed = [this](int speed) {
		if (baseForm)
			if (auto button = baseForm->findControlTyped<RadioButton>(format("BUTTON_SPEED{0}", speed)))
				button->setChecked(true);
	};
	// Turn-based play starts at speed 2 with 0 as the last speed; real time starts at speed 0 with
	// 1 as the last speed. In real time notMyTurnTab stays null, as only the turn-based list has a
	// fourth tab.
	if (mode == Battle::Mode::TurnBased)
	{
		mainTab = turnBasedTabs[0];
		psiTab = turnBasedTabs[1];
		primingTab = turnBasedTabs[2];
		notMyTurnTab = turnBasedTabs[3];
		checkSpeed(2);
		updateSpeed = 2;
		lastSpeed = 0;
	}
	else if (mode == Battle::Mode::RealTime)
	{
		mainTab = realTimeTabs[0];
		psiTab = realTimeTabs[1];
		primingTab = realTimeTabs[2];
		checkSpeed(0);
		updateSpeed = 0;
		lastSpeed = 1;
	}
	// mainTab can be null here, when its form was not found or the mode is neither of the two
	// above.
	setActiveTab(mainTab);

	// In the maps keyed by hand, false is the left hand and true the right.
	medikitForms[false] = loadForm(MedikitLeftFormId);
	medikitForms[true] = loadForm(MedikitRightFormId);
	motionScannerForms[false] = loadForm(ScannerLeftFormId);
	motionScannerForms[true] = loadForm(ScannerRightFormId);
	overlayForms = {medikitForms[false], medikitForms[true], motionScannerForms[false], motionScannerForms[true]};
	// An overlay is shown while its form is enabled, so all four start disabled and the screen
	// opens without them.
	for (auto &form : overlayForms)
		if (form)
			form->Enabled = false;
	for (bool hand : {false, true})
	{
		const auto &medikit = medikitForms[hand];
		for (const auto &part : medikitParts)
		{
			const UString word(part.word);
			// The operator[] calls create the entry for every hand, part and colour, with null
			// where the form or control is missing. For Legs the two ids are "MEDIKIT_LEGS_RED"
			// and "MEDIKIT_LEGS_GREEN".
			medikitBodyParts[hand][part.part][false] =
			    medikit ? medikit->findControlTyped<Graphic>("MEDIKIT_" + word + "_RED") : nullptr;
			medikitBodyParts[hand][part.part][true] =
			    medikit ? medikit->findControlTyped<Graphic>("MEDIKIT_" + word + "_GREEN") : nullptr;
		}
	}
	for (bool hand : {false, true})
	{
		const auto &scanner = motionScannerForms[hand];
		// As with the medikit, both hands get an entry even when the scanner form is missing, and
		// that entry is null.
		motionScannerData[hand] = scanner ? scanner->findControlTyped<Graphic>("MOTION_SCANNER_DATA") : nullptr;
		motionScannerUnit[hand] = scanner ? scanner->findControlTyped<Graphic>("MOTION_SCANNER_UNIT") : nullptr;
	}
	bindMedikits();
	// Called here so that the options are read before the first frame. The class name spells out
	// what holds in a constructor anyway: a virtual call does not reach an override in a derived
	// class.
	BattleView::resume();
	bindBaseForm();
	bindLayerButtons();
	bindTabs();
	// These records hold what the panel last showed, and a control is rebuilt when its record
	// changes. They start at default values, one for each of the six positions.
	squadMemberInfos.assign(PanelPositions, AgentInfo{});
	hostileCounts.assign(PanelPositions, 0);
	squadInfos.assign(PanelPositions, SquadInfo{});
	// The base form carries the controls of both modes, so those belonging to the other mode are
	// hidden here. A control that is missing is passed over.
	if (baseForm && (mode == Battle::Mode::TurnBased || mode == Battle::Mode::RealTime))
	{
		auto hide = [this](const char *id) {
			if (auto control = baseForm->findControl(id))
				control->setVisible(false);
		};
		if (mode == Battle::Mode::TurnBased)
		{
			for (const char *id : {"BUTTON_SPEED0", "BUTTON_SPEED1", "BUTTON_SPEED2", "BUTTON_SPEED3", "CLOCK"})
				hide(id);
			// The click only raises a flag and does not end the turn inside the form's event
			// handling.
			connectControl<GraphicButton>(baseForm, "BUTTON_ENDTURN", FormEventType::ButtonClick,
			                              [this](FormsEvent *) { endTurnRequested = true; });
		}
		else
			for (const char *id : {"BUTTON_RESERVE_AIMED", "BUTTON_RESERVE_SNAP", "BUTTON_RESERVE_AUTO",
			                       "BUTTON_RESERVE_KNEEL", "BUTTON_ENDTURN"})
				hide(id);
	}
	// Stands outside the test for the base form, so it also runs when that form is missing.
	if (mode == Battle::Mode::TurnBased || mode == Battle::Mode::RealTime)
		updateLayerButtons();
}

BattleView::~BattleView() = default;

void BattleView::begin()
{
	BattleTileView::begin();
	if (Framework::hasInstance() && Framework::getInstance().jukebox)
		Framework::getInstance().jukebox->play(JukeBox::PlayList::Tactical, JukeBox::PlayMode::Shuffle);
	// The map's height decides how many layer buttons are seen: with 4 levels, buttons 1 to 4 are
	// visible and 5 to 9 hidden.
	const int levels = map.size.z;
	// These are the tabs that have layer buttons: the real-time main tab, the turn-based main tab
	// and the not-my-turn tab. The tabs of both modes are handled without asking for the mode,
	// which does no harm because the unused ones are not shown.
	for (const auto &tab : {realTimeTabs[0], turnBasedTabs[0], turnBasedTabs[3]})
	{
		if (!tab)
			continue;
		for (int n = 1; n <= 9; n++)
			if (auto button = tab->findControlTyped<RadioButton>(format("BUTTON_LAYER_{0}", n)))
				button->setVisible(n <= levels);
	}
	// No squad is current before the player picks one: the first squad with units is, so that
	// the unit buttons show its soldiers from the first frame.
	if (battle && battle->battleViewSquadIndex == -1)
		battle->battleViewSquadIndex = firstSquadWithUnits(*state);
	if (battle && battle->mode == Battle::Mode::TurnBased)
	{
		// The event needs the shared pointer from the state, which is separate from the `battle`
		// tested above. If it is empty, only the ticker notice is skipped, since the music, the
		// layer buttons and the squad are already set.
		auto self = state->current_battle;
		if (!self)
		{
			LogError("Battle screen: the battle is gone at the start of its turn");
			return;
		}
		// The event is built just for its text here: message() goes straight to the ticker, and
		// nothing in this method sends the event on.
		GameBattleEvent event(GameEventType::NewTurn, self);
		if (baseForm)
			if (auto ticker = baseForm->findControlTyped<Ticker>("NEWS_TICKER"))
				ticker->addMessage(event.message());
	}
}

void BattleView::finish()
{
	Stage::finish();
	// The cursor belongs to the framework and outlives this screen, so an image chosen during the
	// battle would otherwise stay on for the next stage.
	if (Framework::hasInstance() && Framework::getInstance().cursor)
		Framework::getInstance().cursor->imageIndex = 0;
}

} // namespace Vantorel
