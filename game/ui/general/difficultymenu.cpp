/*
 * Runs the screen that starts a new campaign and the small options screen that opens over it. Each
 * event goes to the form first and is then checked for Escape or a button id, which either opens
 * or closes a screen, flips an option or becomes a difficulty stored in a fresh GameState. Both
 * screens change the stage stack only through commands queued on the Framework. They share the two
 * starting base options through the global Options: the options screen writes them, and the menu
 * reads them when a difficulty is clicked.
 */
#include "game/ui/general/difficultymenu.h"
#include "forms/form.h"
#include "game/ui/components/formids.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/options.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/ui/general/menu_events.h"
#include "game/ui/general/newgame.h"

namespace Vantorel
{

namespace
{
constexpr FormControlId difficultyControls[] = {
    controlId<TextButton>("BUTTON_DIFFICULTY1"), controlId<TextButton>("BUTTON_DIFFICULTY2"),
    controlId<TextButton>("BUTTON_DIFFICULTY3"), controlId<TextButton>("BUTTON_DIFFICULTY4"),
    controlId<TextButton>("BUTTON_DIFFICULTY5"), controlId<TextButton>("BUTTON_CAMPAIGN_OPTIONS"),
};
constexpr FormIdTable difficultyTable{"difficultymenu", difficultyControls};
// The same button is also listed in the menu's own table, because the DifficultyMenu constructor
// accepts it from either form.
constexpr FormControlId optionsButtonControls[] = {controlId<TextButton>("BUTTON_CAMPAIGN_OPTIONS")};
constexpr FormIdTable optionsButtonTable{"campaignoptionsbutton", optionsButtonControls};
constexpr FormControlId optionsControls[] = {controlId<TextButton>("LOCATION"), controlId<TextButton>("LAYOUT"),
                                             controlId<TextButton>("OK")};
constexpr FormIdTable optionsTable{"startingbaseoptions", optionsControls};
} // namespace

const FormIdTable &difficultyMenuFormIds() { return difficultyTable; }
const FormIdTable &campaignOptionsButtonFormIds() { return optionsButtonTable; }
const FormIdTable &campaignOptionsFormIds() { return optionsTable; }


namespace
{

UString onOff(bool value) { return value ? tr("On") : tr("Off"); }

} // namespace

std::optional<int> difficultyOfButton(const UString &buttonId)
{
	static const UString prefix = "BUTTON_DIFFICULTY";
	// The length is tested first, so back() below never meets an empty string, and
	// "BUTTON_DIFFICULTY12" is refused for being one character too long.
	if (buttonId.size() != prefix.size() + 1 || buttonId.compare(0, prefix.size(), prefix) != 0)
		return std::nullopt;
	const char digit = buttonId.back();
	if (digit < '1' || digit > '5')
		return std::nullopt;
	// "BUTTON_DIFFICULTY3" gives '3' - '1' = 2, so the result stays within 0 to 4.
	return digit - '1';
}

DifficultyMenu::DifficultyMenu() : menuform(ui().getForm("difficultymenu"))
{
	if (!menuform)
	{
		LogError("Failed to load the form \"difficultymenu\"");
		return;
	}
	// The separate piece is loaded only when the menu's form lacks the button. The typed lookup
	// comes after this step so that it can also find a button that was just attached.
	if (!menuform->findControl("BUTTON_CAMPAIGN_OPTIONS"))
	{
		auto button = ui().getForm("campaignoptionsbutton");
		if (button)
			button->setParent(menuform);
		else
			LogError("Failed to load the form \"campaignoptionsbutton\"");
	}
	if (auto options = menuform->findControlTyped<TextButton>("BUTTON_CAMPAIGN_OPTIONS"))
		options->setText(tr("Campaign Options"));
}

DifficultyMenu::~DifficultyMenu() = default;

// Undoes the lock set by a difficulty click, so that the menu can be used again after a return
// from the new game's screens.
void DifficultyMenu::resume() { locked = false; }

CampaignOptions::CampaignOptions() : form(ui().getForm("startingbaseoptions"))
{
	if (!form)
	{
		LogError("Failed to load the form \"startingbaseoptions\"");
		return;
	}
	if (auto ok = form->findControlTyped<TextButton>("OK"))
		ok->setText(tr("OK"));
	refreshTexts();
}

CampaignOptions::~CampaignOptions() = default;

void CampaignOptions::refreshTexts()
{
	// Checked here because eventOccurred calls this without testing the form itself.
	if (!form)
		return;
	if (auto location = form->findControlTyped<TextButton>("LOCATION"))
		location->setText(formatRuntime(tr("Choose Starting Base Location: {0}"),
		                                onOff(Options::chooseStartingBaseLocationOption.get())));
	if (auto layout = form->findControlTyped<TextButton>("LAYOUT"))
		layout->setText(formatRuntime(tr("Custom Starting Base Layout: {0}"),
		                              onOff(Options::customStartingBaseLayoutOption.get())));
}

void CampaignOptions::eventOccurred(Event *e)
{
	if (!e)
		return;
	if (form)
		form->eventOccured(e);
	const UString id = clickedButtonId(e);
	if (isKeyDown(e, 27) || id == "OK")
	{
		// The command names this stage, so the request is to close this screen and not whichever
		// one is on top later.
		Framework::getInstance().queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		return;
	}
	if (id.empty())
		return;
	if (id == "LOCATION")
		Options::chooseStartingBaseLocationOption.set(!Options::chooseStartingBaseLocationOption.get());
	else if (id == "LAYOUT")
		Options::customStartingBaseLayoutOption.set(!Options::customStartingBaseLayoutOption.get());
	// Reads both options back after a flip, so the labels show what is stored rather than a copy
	// kept by the screen.
	refreshTexts();
}

void CampaignOptions::update()
{
	if (form)
		form->update();
}

void CampaignOptions::render()
{
	if (form)
		form->render();
}

void DifficultyMenu::eventOccurred(Event *e)
{
	// The lock is tested before the form sees the event, so a locked menu does not even react
	// visually to clicks; update and render carry on.
	if (locked || !e)
		return;
	if (menuform)
		menuform->eventOccured(e);
	auto &fw = Framework::getInstance();
	if (isKeyDown(e, 27))
	{
		// Queued commands take effect later, and more events can arrive before then. Locking first
		// keeps a second Escape or a difficulty click from queueing another command.
		locked = true;
		fw.queueStageCommand(StageCmd(StageCmd::Command::Pop, shared_from_this()));
		return;
	}
	const UString id = clickedButtonId(e);
	if (id.empty())
		return;
	if (id == "BUTTON_CAMPAIGN_OPTIONS")
	{
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::make_shared<CampaignOptions>()));
		return;
	}
	if (const auto difficulty = difficultyOfButton(id))
	{
		// Each accepted click gets its own GameState. Only the difficulty is set here; the two
		// options travel beside it as arguments, with the values they have at this moment.
		auto state = std::make_shared<GameState>();
		state->difficulty = *difficulty;
		locked = true;
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push,
		                              makeNewGameLoadingScreen(state, Options::chooseStartingBaseLocationOption.get(),
		                                                       Options::customStartingBaseLayoutOption.get())));
		return;
	}
	LogWarning("Unknown button pressed: {0}", id);
}

void DifficultyMenu::update()
{
	if (menuform)
		menuform->update();
}

void DifficultyMenu::render()
{
	if (menuform)
		menuform->render();
}

} // namespace Vantorel
