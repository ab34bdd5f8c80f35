/*
 * Turns each event into one MainMenuAction and each action into at most one stage command.
 * eventOccurred() passes the event to the form first, then asks mainMenuKeyAction() for a key-down
 * or mainMenuButtonAction() for anything else, and its switch queues the command. The two mapping
 * functions touch neither window nor stages, so they can be called on their own. Uses of the form
 * check that it exists, which keeps the keys working without one.
 */
#include "game/ui/general/mainmenu.h"
#include "forms/form.h"
#include "game/ui/components/formids.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/sound.h"
#include "game/ui/general/creditsmenu.h"
#include "game/ui/general/debugmenu.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu_actions.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/savemenu.h"
#include "version.h"

namespace Vantorel
{

namespace
{
// Each id is paired with the control class expected for it. An id that the constructor or
// mainMenuButtonAction() starts to use belongs here too.
constexpr FormControlId mainMenuControls[] = {
    controlId<Label>("VERSION_LABEL"),        controlId<TextButton>("BUTTON_NEWGAME"),
    controlId<TextButton>("BUTTON_LOADGAME"), controlId<TextButton>("BUTTON_CREDITS"),
    controlId<TextButton>("BUTTON_DEBUG"),    controlId<TextButton>("BUTTON_QUIT"),
};
constexpr FormIdTable mainMenuTable{"mainmenu", mainMenuControls};
} // namespace

const FormIdTable &mainMenuFormIds() { return mainMenuTable; }


MainMenuAction mainMenuKeyAction(int keyCode)
{
	// 27 is SDL's code for Escape. SDL names letter keys by their lower-case character whatever
	// the modifiers, so Shift+D arrives as 'd' too.
	switch (keyCode)
	{
		case 27:
			return MainMenuAction::Quit;
		case 'd':
			return MainMenuAction::DebugMenu;
		default:
			return MainMenuAction::None;
	}
}

// The comparison is exact. The empty id that clickedButtonId() returns for an event that is no
// click matches nothing and ends as None.
MainMenuAction mainMenuButtonAction(const UString &buttonId)
{
	if (buttonId == "BUTTON_NEWGAME")
		return MainMenuAction::NewGame;
	if (buttonId == "BUTTON_LOADGAME")
		return MainMenuAction::LoadGame;
	if (buttonId == "BUTTON_CREDITS")
		return MainMenuAction::Credits;
	if (buttonId == "BUTTON_DEBUG")
		return MainMenuAction::DebugMenu;
	if (buttonId == "BUTTON_QUIT")
		return MainMenuAction::Quit;
	return MainMenuAction::None;
}

MainMenu::MainMenu() : menuform(ui().getForm("mainmenu"))
{
	if (!menuform)
	{
		LogError("Failed to load the form \"mainmenu\"");
		return;
	}
	if (auto version = menuform->findControlTyped<Label>("VERSION_LABEL"))
		version->setText(VANTOREL_VERSION);
}

MainMenu::~MainMenu() = default;

void MainMenu::begin()
{
	auto &fw = Framework::getInstance();
	// Without a jukebox the menu simply stays silent.
	if (fw.jukebox)
		fw.jukebox->play(JukeBox::PlayList::City, JukeBox::PlayMode::Shuffle);
}

void MainMenu::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	// The cast is valid only because the type was tested just before it; a key-down never reaches
	// the button mapping.
	const MainMenuAction action = e->type() == EventType::KeyDown
	                                  ? mainMenuKeyAction(static_cast<KeyboardEvent *>(e)->keyboard().keyCode)
	                                  : mainMenuButtonAction(clickedButtonId(e));
	auto &fw = Framework::getInstance();
	switch (action)
	{
		case MainMenuAction::None:
			return;
		case MainMenuAction::Quit:
			fw.queueStageCommand(StageCmd(StageCmd::Command::Quit));
			return;
		case MainMenuAction::NewGame:
			// Pushed rather than put in this menu's place, so the title menu stays on the stack
			// beneath; the other menus open the same way.
			fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<DifficultyMenu>()));
			return;
		case MainMenuAction::LoadGame:
			fw.queueStageCommand(StageCmd(StageCmd::Command::Push,
			                              std::make_shared<SaveMenu>(static_cast<int>(SaveMenuAction::Load), nullptr)));
			return;
		case MainMenuAction::Credits:
			fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<CreditsMenu>()));
			return;
		case MainMenuAction::DebugMenu:
			fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<DebugMenu>()));
			return;
	}
}

void MainMenu::update()
{
	if (menuform)
		menuform->update();
}

void MainMenu::render()
{
	if (menuform)
		menuform->render();
}

} // namespace Vantorel
