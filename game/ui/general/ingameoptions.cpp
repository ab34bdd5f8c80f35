/*
 * Drives the in-game options dialog, whose controls are a working copy of the global Options:
 * begin fills them and finish writes them back. A moved gain slider also changes the sound backend
 * at once, while its option waits for finish. Events pass through the base class first, which
 * deals with closing, and what remains is split into slider changes and button clicks that mostly
 * queue stage commands. Whether the state has a current battle decides which buttons are visible
 * and which notification options are listed.
 */
#include "game/ui/general/ingameoptions.h"
#include "forms/checkbox.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/sound.h"
#include "framework/strings.h"
#include "framework/format.h"
#include "game/state/battle/battle.h"
#include "game/state/gameeventtype.h"
#include "game/state/gamestate.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/cheatoptions.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include "game/ui/general/moreoptions.h"
#include "game/ui/general/optionrows.h"
#include "game/ui/general/savemenu.h"
#include "game/ui/skirmish/skirmish.h"
#include <SDL_keycode.h>

namespace Vantorel
{

namespace
{
constexpr FormControlId inGameOptionsControls[] = {
    controlId<ScrollBar>("GLOBAL_GAIN_SLIDER"),   controlId<ScrollBar>("MUSIC_GAIN_SLIDER"),
    controlId<ScrollBar>("SAMPLE_GAIN_SLIDER"),   controlId<CheckBox>("AUTO_SCROLL"),
    controlId<CheckBox>("TOOL_TIPS"),             controlId<CheckBox>("ACTION_MUSIC"),
    controlId<CheckBox>("AUTO_EXECUTE_ORDERS"),   controlId<TextButton>("BUTTON_EXIT_BATTLE"),
    controlId<TextButton>("BUTTON_SKIRMISH"),     controlId<Label>("TEXT_FUNDS"),
    controlId<Label>("LIST_NAME"),                controlId<ListBox>("NOTIFICATIONS_LIST"),
    controlId<TextButton>("BUTTON_OK"),           controlId<TextButton>("BUTTON_ABANDONGAME"),
    controlId<TextButton>("BUTTON_QUIT"),         controlId<TextButton>("BUTTON_SAVEGAME"),
    controlId<TextButton>("BUTTON_DELETESAVEDGAME"), controlId<TextButton>("BUTTON_LOADGAME"),
    controlId<TextButton>("BUTTON_NEXT_LIST"),    controlId<TextButton>("BUTTON_CHEATS"),
};
constexpr FormIdTable inGameOptionsTable{"ingameoptions", inGameOptionsControls};

// Ties a slider to its option and its backend channel, so that begin, finish and gainChanged all
// walk the same rows and cannot disagree about which belongs to which.
struct GainSlider
{
	const char *id;
	ConfigOptionInt *option;
	SoundBackend::Gain gain;
};
const GainSlider gainSliders[] = {
    {"GLOBAL_GAIN_SLIDER", &Options::audioGlobalGainOption, SoundBackend::Gain::Global},
    {"MUSIC_GAIN_SLIDER", &Options::audioMusicGainOption, SoundBackend::Gain::Music},
    {"SAMPLE_GAIN_SLIDER", &Options::audioSampleGainOption, SoundBackend::Gain::Sample},
};

struct BoolToggle
{
	const char *id;
	ConfigOptionBool *option;
};
// "TOOL_TIPS" is handled apart from these rows, because its option is a delay in milliseconds and
// not a bool.
const BoolToggle boolToggles[] = {
    {"AUTO_SCROLL", &Options::autoScrollOption},
    {"ACTION_MUSIC", &Options::actionMusicOption},
    {"AUTO_EXECUTE_ORDERS", &Options::autoExecuteOption},
};

// The form must not be null. A missing control and one of another type both end as a null slider
// and are logged, so callers only test the result.
std::shared_ptr<ScrollBar> gainSlider(const std::shared_ptr<Form> &form, const char *id)
{
	auto found = form->findControl(id);
	auto slider = std::dynamic_pointer_cast<ScrollBar>(found);
	if (!slider)
		LogError("Failed to cast \"{0}\" control to ScrollBar", id);
	return slider;
}

void queue(StageCmd command) { Framework::getInstance().queueStageCommand(std::move(command)); }
} // namespace

const FormIdTable &inGameOptionsFormIds() { return inGameOptionsTable; }

// Any positive delay counts as shown, but the check box can only give back 0 or 500. A stored
// delay of 200 therefore ticks the box and becomes 500 when the dialog finishes.
bool toolTipsShownFor(int delayMilliseconds) { return delayMilliseconds > 0; }
int toolTipDelayFor(bool shown) { return shown ? 500 : 0; }

InGameOptions::InGameOptions(std::shared_ptr<GameState> state)
    : DialogStage("ingameoptions"), state(std::move(state))
{
}

InGameOptions::~InGameOptions() = default;

void InGameOptions::begin()
{
	if (!menuform)
		return;
	for (const auto &g : gainSliders)
		if (auto slider = gainSlider(menuform, g.id))
			slider->setValue(g.option->get());
	for (const auto &t : boolToggles)
		if (auto box = menuform->findControlTyped<CheckBox>(t.id))
			box->setChecked(t.option->get());
	if (auto box = menuform->findControlTyped<CheckBox>("TOOL_TIPS"))
		box->setChecked(toolTipsShownFor(Options::toolTipDelayOption.get()));
	// The two buttons exclude each other: a running battle can be left, and a skirmish is offered
	// only outside one. A null state counts as no battle.
	const bool inBattle = state && state->current_battle;
	if (auto exit = menuform->findControlTyped<TextButton>("BUTTON_EXIT_BATTLE"))
		exit->setVisible(inBattle);
	if (auto skirmish = menuform->findControlTyped<TextButton>("BUTTON_SKIRMISH"))
		skirmish->setVisible(!inBattle);
	// Called directly to fill in the funds for the first showing; the same method refreshes them
	// when the dialog is on top again.
	resume();
	fillNotificationList();
}

void InGameOptions::resume()
{
	if (menuform && state)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(state->getPlayerBalanceText());
}

void InGameOptions::fillNotificationList()
{
	// Must come before the list is cleared, because clearing drops the check boxes together with
	// ticks that have not been stored yet.
	storeNotificationList();
	if (auto title = menuform->findControlTyped<Label>("LIST_NAME"))
		title->setText(tr("Message Toggles"));
	auto list = menuform->findControlTyped<ListBox>("NOTIFICATIONS_LIST");
	if (!list)
		return;
	list->clear();
	// The && binds tighter than the ?:, so a null state selects the city's options.
	const auto screen = state && state->current_battle ? NotificationScreen::Battle : NotificationScreen::City;
	for (const auto &entry : notificationOptions())
	{
		if (entry.screen != screen)
			continue;
		list->addItem(makeOptionCheckBox(entry.option->getKey(), entry.option->getDescription(), *list));
	}
}

void InGameOptions::storeNotificationList()
{
	if (!menuform)
		return;
	if (auto list = menuform->findControlTyped<ListBox>("NOTIFICATIONS_LIST"))
		storeOptionCheckBoxes(*list);
}

// Nothing here tells a confirmed close from any other, so the controls are stored as they stand.
void InGameOptions::finish()
{
	if (!menuform)
		return;
	for (const auto &g : gainSliders)
		if (auto slider = gainSlider(menuform, g.id))
			g.option->set(slider->getValue());
	for (const auto &t : boolToggles)
		if (auto box = menuform->findControlTyped<CheckBox>(t.id))
			t.option->set(box->isChecked());
	if (auto box = menuform->findControlTyped<CheckBox>("TOOL_TIPS"))
		Options::toolTipDelayOption.set(toolTipDelayFor(box->isChecked()));
	storeNotificationList();
}

void InGameOptions::eventOccurred(Event *e)
{
	// A null event also ends here, so the code below can use the event without a test.
	if (dialogEventDone(e))
		return;
	if (auto *change = formEventOfType(e, FormEventType::ScrollBarChange))
	{
		gainChanged(change->forms().RaisedBy->Name);
		return;
	}
	const UString clicked = clickedButtonId(e);
	if (!clicked.empty())
		buttonClicked(clicked);
}

void InGameOptions::gainChanged(const UString &id)
{
	auto &fw = Framework::getInstance();
	for (const auto &g : gainSliders)
	{
		if (id != g.id)
			continue;
		auto slider = gainSlider(menuform, g.id);
		// Without a sound backend there is nothing to adjust now, but the slider keeps its value
		// and finish still stores it.
		if (!slider || !fw.soundBackend)
			return;
		const int maximum = slider->getMaximum();
		// The backend gets a fraction of the slider's range: 15 out of 20 gives 0.75. The cast
		// makes this a float division, and a maximum of 0 gives silence instead of a division by
		// zero.
		fw.soundBackend->setGain(g.gain, maximum > 0 ? static_cast<float>(slider->getValue()) / maximum : 0.0f);
		return;
	}
}

// "BUTTON_OK" has no branch because dialogEventDone has already taken it; other unknown ids are
// ignored. Save, delete and load share one SaveMenu, told apart by the action passed as an int.
void InGameOptions::buttonClicked(const UString &id)
{
	if (id == "BUTTON_ABANDONGAME")
		queue(StageCmd(StageCmd::Command::ReplaceAll, std::make_shared<MainMenu>()));
	else if (id == "BUTTON_QUIT")
		queue(StageCmd(StageCmd::Command::Quit));
	else if (id == "BUTTON_SAVEGAME")
		queue(StageCmd(StageCmd::Command::Push,
		               std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::Save), state)));
	else if (id == "BUTTON_DELETESAVEDGAME")
		queue(StageCmd(StageCmd::Command::Push,
		               std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::Delete), state)));
	else if (id == "BUTTON_LOADGAME")
		queue(StageCmd(StageCmd::Command::Push,
		               std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::LoadWithWarning), state)));
	else if (id == "BUTTON_NEXT_LIST")
		queue(StageCmd(StageCmd::Command::Push, std::make_shared<MoreOptions>(state)));
	else if (id == "BUTTON_CHEATS")
		queue(StageCmd(StageCmd::Command::Push, std::make_shared<CheatOptions>(state)));
	else if (id == "BUTTON_EXIT_BATTLE")
		askAbortMission();
	else if (id == "BUTTON_SKIRMISH")
		queue(StageCmd(StageCmd::Command::Push, std::make_shared<Skirmish>(state)));
}

void InGameOptions::askAbortMission()
{
	auto battle = state ? state->current_battle : nullptr;
	if (!battle)
	{
		LogError("In-game options: no battle to abort");
		return;
	}
	const int lost = battle->killStrandedUnits(*state, battle->currentPlayer, true);
	// The callback captures this pointer and not the dialog, so it keeps the state alive and does
	// not depend on the dialog still existing when the player answers.
	auto game = state;
	queue(StageCmd(StageCmd::Command::Push,
	               makeMessageBox(tr("Abort Mission"), formatRuntime(tr("Units Lost: {0}"), lost), MessageBox::YesNo,
	                              [game]() {
		                              // The battle is tested again because the answer comes later
		                              // than the question, and it may have ended in between.
		                              if (!game->current_battle)
			                              return;
		                              // The order matters: the mission is aborted, the battle is
		                              // finished, and only then is the debriefing built from the
		                              // state these two calls leave. ReplaceAll clears the stack,
		                              // so no screen of the ended battle stays underneath.
		                              Battle::abortMission(*game);
		                              Battle::finishBattle(*game);
		                              Framework::getInstance().queueStageCommand(StageCmd(
		                                  StageCmd::Command::ReplaceAll, std::make_shared<BattleDebriefing>(game)));
	                              })));
}

// Returns the dialog as a plain Stage, so a caller can push it without knowing the class.
std::shared_ptr<Stage> makeInGameOptions(std::shared_ptr<GameState> state)
{
	return std::make_shared<InGameOptions>(std::move(state));
}

} // namespace Vantorel
