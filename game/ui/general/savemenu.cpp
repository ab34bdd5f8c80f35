/*
 * Lists the saves for one action (load, save or delete) and carries it out on the row the player
 * clicks. begin() copies a template row for each listed save and attaches the save's metadata,
 * which the later steps read back from the row. eventOccurred() turns button clicks into row
 * actions and a finished name edit into a save. Boxes, loading screens and the menu's own closing
 * go through the framework's stage queue, and callbacks that need the menu hold a shared pointer
 * to it. activeTextEdit marks the name edit in use; stopNameEdit() clears it.
 */
#include "game/ui/general/savemenu.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/renderer.h"
#include "framework/strings.h"
#include "game/state/gameclock.h"
#include "game/state/gamestate.h"
#include "game/state/savemetadata.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/campaignscreen.h"
#include "game/ui/general/framework_gamehost.h"
#include "game/ui/general/loadingscreen.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <ctime>

namespace Vantorel
{

namespace
{
// These names serve twice: to find the two rows in the list, and to tell by a clicked row's Name
// whether it stands for a new save or an existing one.
constexpr const char *NewSaveSlot = "NEW_SAVE_SLOT";
constexpr const char *ExistingSaveSlot = "EXISTING_SAVE_SLOT";

constexpr FormControlId saveMenuControls[] = {
    controlId<Label>("TEXT_FUNDS"),
    controlId<ListBox>("LISTBOX_OPTIONS"),
    controlId<Label>("LABEL_LOADGAME"),
    controlId<Label>("LABEL_SAVEGAME"),
    controlId<Label>("LABEL_DELETEGAME"),
    controlId<Control>(NewSaveSlot),
    controlId<Control>(ExistingSaveSlot),
    controlId<Label>("LABEL_NAME"),
    controlId<Label>("LABEL_TIME"),
    controlId<Label>("LABEL_INGAME_DAY"),
    controlId<Label>("LABEL_INGAME_TIME"),
    controlId<Label>("LABEL_DIFFICULTY"),
    controlId<TextEdit>("TEXTEDIT_SAVE_NAME"),
    controlId<TextButton>("BUTTON_QUIT"),
};
constexpr FormIdTable saveMenuTable{"savemenu", saveMenuControls};

// The row's child of that id and class, without logging a missing one (a row may lack a column).
template <typename T> std::shared_ptr<T> rowChild(const std::shared_ptr<Control> &row, const UString &id)
{
	return row ? std::dynamic_pointer_cast<T>(row->findControl(id)) : nullptr;
}

void setRowLabel(const std::shared_ptr<Control> &row, const UString &id, const UString &text)
{
	if (auto label = rowChild<Label>(row, id))
		label->setText(text);
}

// A form event of that kind raised by the control, delivered to it alone.
void deliverOwnEvent(const std::shared_ptr<Control> &control, FormEventType kind)
{
	FormsEvent event;
	event.forms().EventFlag = kind;
	event.forms().RaisedBy = control;
	control->eventOccured(&event);
}

void queue(StageCmd command) { Framework::getInstance().queueStageCommand(std::move(command)); }
} // namespace

const FormIdTable &saveMenuFormIds() { return saveMenuTable; }

const UString saveNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,. -_";

// The action is a plain int, so values outside the enum can arrive; they give an empty id and
// begin() then shows no title.
UString saveMenuTitleId(int action)
{
	switch (action)
	{
		case static_cast<int>(SaveMenuAction::Load):
		case static_cast<int>(SaveMenuAction::LoadWithWarning):
			return "LABEL_LOADGAME";
		case static_cast<int>(SaveMenuAction::Save):
			return "LABEL_SAVEGAME";
		case static_cast<int>(SaveMenuAction::Delete):
			return "LABEL_DELETEGAME";
		default:
			return "";
	}
}

// Saves that are not manual can be loaded but are not offered for overriding or deletion.
bool saveMenuListsSave(int action, SaveType type)
{
	return type == SaveType::Manual || action == static_cast<int>(SaveMenuAction::Load) ||
	       action == static_cast<int>(SaveMenuAction::LoadWithWarning);
}

UString saveDateText(int64_t secondsSinceEpoch)
{
	// Zero stands for no date and leaves the column blank instead of showing the epoch.
	if (secondsSinceEpoch == 0)
		return "";
	const auto seconds = static_cast<std::time_t>(secondsSinceEpoch);
	// Where time_t is narrower than 64 bits the cast can change the value; a blank is shown then,
	// not a wrong date.
	if (static_cast<int64_t>(seconds) != secondsSinceEpoch)
		return "";
	std::tm local{};
	// The re-entrant form: saves may be listed while a pool thread formats times of its own.
	if (!localtime_r(&seconds, &local))
		return "";
	char text[64];
	const size_t length = std::strftime(text, sizeof(text), "%d/%m/%y %T", &local);
	// strftime returns 0 when the result does not fit, and the buffer's contents are then
	// unspecified, so it is not read.
	return length ? UString(text, length) : UString();
}

SaveMenu::SaveMenu(int action, std::shared_ptr<GameState> state)
    : SaveMenu(action, std::move(state), SaveManager(Framework::getInstance().taskRunner()))
{
}

SaveMenu::SaveMenu(int action, std::shared_ptr<GameState> state, SaveManager manager)
    : DialogStage("savemenu"), currentState(std::move(state)), currentAction(action),
      saveManager(std::move(manager))
{
}

SaveMenu::~SaveMenu() = default;

// Each part of the form is optional: a missing label costs only its text, while a missing list or
// template row ends the filling early. The rows are added to whatever the list already holds, so a
// second call would list the saves again.
void SaveMenu::begin()
{
	if (!menuform)
		return;
	if (currentState)
		if (auto funds = menuform->findControlTyped<Label>("TEXT_FUNDS"))
			funds->setText(currentState->getPlayerBalanceText());
	auto list = menuform->findControlTyped<ListBox>("LISTBOX_OPTIONS");
	const UString title = saveMenuTitleId(currentAction);
	if (!title.empty())
		if (auto label = menuform->findControlTyped<Label>(title))
			label->setVisible(true);
	if (!list)
		return;
	if (currentAction == static_cast<int>(SaveMenuAction::Save))
		if (auto newSlot = list->findControl(NewSaveSlot))
			newSlot->setVisible(true);
	auto rowTemplate = list->findControl(ExistingSaveSlot);
	if (!rowTemplate)
	{
		LogError("The save menu's list has no row \"{0}\": no saves are listed", ExistingSaveSlot);
		return;
	}
	for (const auto &save : saveManager.getSaveList())
	{
		if (!saveMenuListsSave(currentAction, save.getType()))
			continue;
		auto row = rowTemplate->copyTo(list);
		// The row gets its own copy of the metadata, because the list being looped over is gone by
		// the time the row is clicked.
		row->setData(std::make_shared<SaveMetadata>(save));
		setRowLabel(row, "LABEL_NAME", save.getName());
		setRowLabel(row, "LABEL_TIME", saveDateText(save.getCreationDate()));
		const GameClock clock(save.getGameTicks());
		setRowLabel(row, "LABEL_INGAME_DAY", format("Day {0}", clock.getDay()));
		setRowLabel(row, "LABEL_INGAME_TIME", clock.getTimeString());
		setRowLabel(row, "LABEL_DIFFICULTY", save.getDifficulty());
		// The name edit stays hidden until a click on the row in save mode swaps it with the name
		// label.
		if (auto edit = rowChild<TextEdit>(row, "TEXTEDIT_SAVE_NAME"))
			edit->setVisible(false);
	}
	// Hidden only after the loop, so the copies are taken from the template before its visibility
	// changes.
	rowTemplate->setVisible(false);
}

void SaveMenu::eventOccurred(Event *e)
{
	if (!e)
		return;
	// Whether the keys belong to the name edit, as it stood before this key reached it: the
	// Escape that ends the editing must not close the menu as well.
	const bool editing = activeTextEdit && activeTextEdit->isEditing();
	if (menuform)
		menuform->eventOccured(e);
	if (e->type() == EventType::KeyDown)
	{
		if (!editing)
			clickOnConfirmKeys(e, "BUTTON_QUIT");
		// Key presses end here whether or not a name is being edited; what follows deals with form
		// events.
		return;
	}
	if (auto *click = formEventOfType(e, FormEventType::ButtonClick))
	{
		const auto &raisedBy = click->forms().RaisedBy;
		if (raisedBy->Name == "BUTTON_QUIT")
		{
			queue(StageCmd(StageCmd::Command::Pop, shared_from_this()));
			return;
		}
		// Any button other than the quit button is taken to sit directly in a save row, so its
		// parent is the row. A button without a parent is ignored by rowClicked().
		rowClicked(raisedBy->getParent());
		return;
	}
	if (auto *finished = formEventOfType(e, FormEventType::TextEditFinish))
	{
		const auto &raisedBy = finished->forms().RaisedBy;
		// Only the edit in use may trigger a save. Once stopNameEdit() has cleared activeTextEdit,
		// a late finish event from that edit is dropped here.
		if (!activeTextEdit || raisedBy != activeTextEdit)
			return;
		if (auto row = raisedBy->getParent())
			saveUnderName(activeTextEdit->getText(), row);
	}
}

// Sends the click to the handler of the menu's action. The handlers dereference the row without a
// test, so the null check here covers them.
void SaveMenu::rowClicked(const std::shared_ptr<Control> &row)
{
	if (!row)
		return;
	switch (currentAction)
	{
		case static_cast<int>(SaveMenuAction::Load):
			tryToLoadGame(row);
			return;
		case static_cast<int>(SaveMenuAction::LoadWithWarning):
			loadWithWarning(row);
			return;
		case static_cast<int>(SaveMenuAction::Delete):
			tryToDeleteSavedGame(row);
			return;
		case static_cast<int>(SaveMenuAction::Save):
		{
			auto edit = rowChild<TextEdit>(row, "TEXTEDIT_SAVE_NAME");
			// A further click on the row being edited changes nothing; starting again would
			// replace the typed text with the old name.
			if (edit && edit != activeTextEdit)
			{
				startNameEdit(edit, activeTextEdit);
				// Must follow startNameEdit(), which closes the previous edit through
				// stopNameEdit() and thereby resets activeTextEdit to null.
				activeTextEdit = edit;
			}
			return;
		}
		default:
			return;
	}
}

void SaveMenu::render()
{
	renderBelow();
	auto &fw = Framework::getInstance();
	// Black at alpha 128 of 255 darkens the stage below to about half before the form is drawn
	// over it.
	if (fw.renderer)
		fw.renderer->drawFilledRect({0, 0}, Vec2<float>(fw.windowSize()), Colour(0, 0, 0, 128));
	if (menuform)
		menuform->render();
}

void SaveMenu::tryToLoadGame(const std::shared_ptr<Control> &row)
{
	if (row->Name != ExistingSaveSlot)
		return;
	if (auto save = row->getData<SaveMetadata>())
		loadGame(*save);
}

void SaveMenu::loadWithWarning(const std::shared_ptr<Control> &row)
{
	if (row->Name != ExistingSaveSlot)
		return;
	// The shared pointer goes into the box's callback, so the metadata stays available until the
	// player answers.
	auto save = row->getData<SaveMetadata>();
	if (!save)
		return;
	auto self = std::static_pointer_cast<SaveMenu>(shared_from_this());
	queue(StageCmd(StageCmd::Command::Push,
	               makeMessageBox("Load game", "Unsaved progress will be lost. Continue?", MessageBox::YesNo,
	                              [self, save]() { self->loadGame(*save); })));
}

void SaveMenu::loadGame(const SaveMetadata &save)
{
	// The save is read into a fresh state, leaving currentState as it is while the load runs.
	auto state = std::make_shared<GameState>();
	attachToFramework(*state);
	auto loaded = std::make_shared<bool>(false);
	// The pool task does the load itself: the manager's own task then runs inline on it, so no
	// pool thread waits on another.
	const SaveManager inlineLoader(saveManager.getSaveDirectory(), [](std::function<void()> task) {
		task();
		return true;
	});
	// get() waits for the manager's result, so the flag is written before this task counts as
	// done.
	auto task = Framework::getInstance().threadPoolEnqueue(
	    [inlineLoader, save, state, loaded]() { *loaded = inlineLoader.loadGame(save, state).get(); });
	const UString path = save.getFile();
	// ReplaceAll takes this menu off the stack too, so the callback captures the state, task, flag
	// and path, but not the menu. The flag is read when the callback runs, not when the screen is
	// made.
	queue(StageCmd(StageCmd::Command::ReplaceAll,
	               std::make_shared<LoadingScreen>(
	                   nullptr, task, [state, task, loaded, path]() { return openLoadedGame(state, task, *loaded, path); },
	                   nullptr, 3, true)));
}

// Asks first, then deletes on Yes. The row is hidden rather than taken out of the list, and only
// when the manager reports success, so a save that could not be deleted remains visible.
void SaveMenu::tryToDeleteSavedGame(const std::shared_ptr<Control> &row)
{
	auto save = row->getData<SaveMetadata>();
	if (!save || row->Name != ExistingSaveSlot)
		return;
	auto self = std::static_pointer_cast<SaveMenu>(shared_from_this());
	queue(StageCmd(StageCmd::Command::Push,
	               makeMessageBox("Delete saved game", "Do you really want to delete " + save->getName() + "?",
	                              MessageBox::YesNo, [self, save, row]() {
		                              if (self->saveManager.deleteGame(save))
			                              row->setVisible(false);
	                              })));
}

// Yes starts the override in the background under newName, which may differ from the old name; the
// other answer closes the name edit and leaves the menu open for another choice.
void SaveMenu::askUserIfWantToOverrideSavedGame(const SaveMetadata &save, const UString &newName)
{
	auto self = std::static_pointer_cast<SaveMenu>(shared_from_this());
	// Copied because the reference may point to a local of saveUnderName(), which is gone long
	// before the player answers.
	auto old = std::make_shared<SaveMetadata>(save);
	queue(StageCmd(StageCmd::Command::Push,
	               makeMessageBox(tr("Override saved game"),
	                              formatRuntime(tr("Do you really want to override {0}?"), save.getName()),
	                              MessageBox::YesNo,
	                              [self, old, newName]() {
		                              self->saveInBackground(
		                                  [old, newName](const SaveManager &manager, std::shared_ptr<GameState> state) {
			                                  return manager.overrideGame(*old, newName, std::move(state));
		                                  });
	                              },
	                              [self]() { self->stopNameEdit(self->activeTextEdit); })));
}

// Opens the row's name edit in place of its label, closing the previous one first so that at most
// one row shows an edit.
void SaveMenu::startNameEdit(const std::shared_ptr<TextEdit> &edit, const std::shared_ptr<TextEdit> &previous)
{
	if (previous)
		stopNameEdit(previous);
	// The player's click was raised by the row's button, not by the edit, so the edit is handed a
	// click of its own.
	deliverOwnEvent(edit, FormEventType::MouseClick);
	edit->setVisible(true);
	edit->setAllowedCharacters(saveNameCharacters);
	edit->setMaxLength(MaxSaveNameLength);
	auto row = edit->getParent();
	auto name = rowChild<Label>(row, "LABEL_NAME");
	if (name)
		name->setVisible(false);
	// A new save starts with an empty name, an existing one with the name its label shows; a row
	// without that label also starts empty.
	edit->setText(row && row->Name == NewSaveSlot ? UString() : name ? name->getText() : UString());
}

// Puts the label back in place of the edit and forgets the edit in use. Typed text is not copied
// to the label, so the row shows its old name again. A null edit is accepted, since callbacks may
// run when no edit is active.
void SaveMenu::stopNameEdit(const std::shared_ptr<TextEdit> &edit)
{
	if (!edit)
		return;
	deliverOwnEvent(edit, FormEventType::AnyEvent);
	edit->setVisible(false);
	if (auto name = rowChild<Label>(edit->getParent(), "LABEL_NAME"))
		name->setVisible(true);
	// Has to stay last: callers pass activeTextEdit itself by reference, so edit becomes null with
	// this assignment.
	activeTextEdit = nullptr;
}

// An existing row asks before overriding its own save. The new row saves straight away unless a
// save of that name is found: typing "Base" there while "Base" exists leads to the same question,
// about the save that was found.
void SaveMenu::saveUnderName(const UString &name, const std::shared_ptr<Control> &row)
{
	if (row->Name != NewSaveSlot)
	{
		// A row without metadata has nothing to override, so its edit is simply closed.
		if (auto save = row->getData<SaveMetadata>())
			askUserIfWantToOverrideSavedGame(*save, name);
		else
			stopNameEdit(activeTextEdit);
		return;
	}
	if (auto existing = saveManager.findSaveGame(name))
	{
		askUserIfWantToOverrideSavedGame(*existing, name);
		return;
	}
	saveInBackground([name](const SaveManager &manager, std::shared_ptr<GameState> state) {
		return manager.newSaveGame(name, std::move(state));
	});
}

// Runs the given save function on a pool thread under a loading screen. Success closes the menu as
// well; failure leaves it open with the name edit closed, so the player can try again.
void SaveMenu::saveInBackground(std::function<bool(const SaveManager &, std::shared_ptr<GameState>)> save)
{
	auto self = std::static_pointer_cast<SaveMenu>(shared_from_this());
	// Starts as false, so only a save function that returns true counts as written.
	auto saved = std::make_shared<bool>(false);
	// The state is only read meanwhile: nothing below the loading screen steps the game.
	auto task = Framework::getInstance().threadPoolEnqueue(
	    [save = std::move(save), manager = saveManager, state = currentState, saved]() {
		    *saved = save(manager, state);
	    });
	queue(StageCmd(StageCmd::Command::Push,
	               std::make_shared<LoadingScreen>(
	                   nullptr, task,
	                   [self, saved]() -> std::shared_ptr<Stage> {
		                   // The loading screen leaves by itself; written, the menu goes after it.
		                   if (*saved)
			                   queue(StageCmd(StageCmd::Command::Pop, self));
		                   else
			                   self->stopNameEdit(self->activeTextEdit);
		                   return nullptr;
	                   },
	                   nullptr, 3, true)));
}

} // namespace Vantorel
