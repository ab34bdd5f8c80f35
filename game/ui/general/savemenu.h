#pragma once

#include "game/ui/general/dialogstage.h"
#include "framework/ustring.h"
#include "game/state/savemanager.h"
#include <cstdint>
#include <memory>

namespace Vantorel
{

class Control;
class Form;
class GameState;
class SaveMetadata;
class TextEdit;
struct FormIdTable;

// The ids the save menu takes from its form.
const FormIdTable &saveMenuFormIds();

// What the save menu is opened for.
enum class SaveMenuAction : int
{
	Load = 0,
	LoadWithWarning = 100,
	Save = 200,
	Delete = 300,
};

// The characters a save name may hold (typed or pasted) and its longest length.
extern const UString saveNameCharacters;
constexpr uint64_t MaxSaveNameLength = 32;

// The title label an action shows; empty for a value that is no action.
UString saveMenuTitleId(int action);
// Whether the list of that action shows a save of that type: loading lists every save,
// saving and deleting only the saves made from this menu.
bool saveMenuListsSave(int action, SaveType type);
// A save's creation date (seconds since the epoch) in local time as "%d/%m/%y %T"; empty for
// 0 or a date the system cannot convert.
UString saveDateText(int64_t secondsSinceEpoch);

// The saved games of the save directory for loading, saving or deleting, drawn over the
// darkened screen below. Questions are message boxes; a load goes through the loading screen
// and, when it fails, back to the main menu with a box saying so.
class SaveMenu : public DialogStage
{
  public:
	// action: a SaveMenuAction value (another shows no title and rows do nothing); the state
	// is empty when opened from the main menu. A missing form "savemenu" is logged; the menu
	// then only closes on Escape.
	SaveMenu(int action, std::shared_ptr<GameState> state);
	// The same with a save manager of the caller's (a directory of its own).
	SaveMenu(int action, std::shared_ptr<GameState> state, SaveManager manager);
	~SaveMenu() override;

	void begin() override;
	void eventOccurred(Event *e) override;
	void render() override;

	std::shared_ptr<TextEdit> getActiveEdit() const { return activeTextEdit; }

  private:
	std::shared_ptr<GameState> currentState;
	int currentAction;
	SaveManager saveManager;
	std::shared_ptr<TextEdit> activeTextEdit;

	void rowClicked(const std::shared_ptr<Control> &row);
	void tryToLoadGame(const std::shared_ptr<Control> &row);
	void loadWithWarning(const std::shared_ptr<Control> &row);
	void loadGame(const SaveMetadata &save);
	void tryToDeleteSavedGame(const std::shared_ptr<Control> &row);
	void askUserIfWantToOverrideSavedGame(const SaveMetadata &save, const UString &newName);
	void startNameEdit(const std::shared_ptr<TextEdit> &edit, const std::shared_ptr<TextEdit> &previous);
	void stopNameEdit(const std::shared_ptr<TextEdit> &edit);
	void saveUnderName(const UString &name, const std::shared_ptr<Control> &row);
	// Runs the save on a pool thread behind the loading screen, so frames go on being drawn;
	// once written the menu leaves, else it stays with the name edit closed (the failure is
	// logged by the save itself).
	void saveInBackground(std::function<bool(const SaveManager &, std::shared_ptr<GameState>)> save);
};

} // namespace Vantorel
