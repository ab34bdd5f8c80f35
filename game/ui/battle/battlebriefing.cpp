/*
 * Works out a mission's date line, picture and text, and runs the screen that shows them while the
 * battle is built on the thread pool. makeBattleBriefing reads the content first and takes the
 * building as a function; begin queues it, update polls its future, and taskFinished shows the
 * mode buttons or leads back to the city. chooseMode then stores the mode and replaces every stage
 * with the pre-start screen. The order matters: the content comes from the game state, so it must
 * be read before the task that changes that state can start.
 */
#include "game/ui/battle/battlebriefing.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/event.h"
#include "framework/format.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/battle/battle.h"
#include "game/state/city/base.h"
#include "game/state/city/building.h"
#include "game/state/city/organisation.h"
#include "game/state/gamestate.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/cityview.h"
#include "game/ui/components/formids.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include <SDL_keycode.h>
#include <array>
#include <exception>
#include <string_view>
#include <utility>

namespace Vantorel
{

namespace
{
// The types must agree with the ones the constructor looks these controls up by.
constexpr FormControlId briefingControls[] = {
    controlId<Label>("TEXT_DATE"),
    controlId<Graphic>("BRIEFING_IMAGE"),
    controlId<Label>("TEXT_BRIEFING"),
    controlId<GraphicButton>("BUTTON_REAL_TIME"),
    controlId<GraphicButton>("BUTTON_TURN_BASED"),
};
constexpr FormIdTable briefingTable{"battle/briefing", briefingControls};

// Ends inside an open bracket that briefingText closes: "UFO Assault" gives "... (Text: UFO
// Assault)".
constexpr std::string_view textPrefix = "You must lorem ipisum etc. (Here be briefing text) (Text: ";

UString briefingText(std::string_view what) { return UString(textPrefix) + UString(what) + ")"; }

// Leaves the date empty; battleBriefingContent fills it in for every kind of mission.
BattleBriefingContent picture(const char *image, std::string_view what)
{
	return BattleBriefingContent{{}, image, briefingText(what)};
}

BattleBriefingContent extermination()
{
	return picture("ordaxis3/tacdata/brief.pcx", "Building Alien Extermination");
}

// The order of the tests decides the case. The player's own base comes first, whatever isRaid
// says; a building the aliens don't own is then a raid or an extermination by isRaid; for an alien
// building isRaid plays no part and the function picks the picture.
BattleBriefingContent buildingBriefing(const GameState &state, const UString &location, bool isRaid)
{
	const auto found = state.buildings.find(location);
	// An unknown id and an entry holding null both end as null here, so one test covers them.
	const auto building = found != state.buildings.end() ? found->second : nullptr;
	if (!building)
	{
		LogWarning("Briefing: no building \"{0}\"; the extermination briefing is shown", location);
		return extermination();
	}
	if (building->base && building->owner == state.getPlayer())
		return picture("ordaxis3/tacdata/brief4.pcx", state.player_bases.size() == 1
		                                                  ? "Building Last Base Assault"
		                                                  : "Building Non-Last Base Assault");
	const bool alienOwned = building->owner == state.getAliens();
	if (!isRaid && !alienOwned)
		return extermination();
	if (!alienOwned)
		return picture("ordaxis3/tacdata/brief2.pcx", "Building Raid");
	// A function reference that does not resolve gives an empty name, so the lookup and the
	// warning below need no null check.
	const auto function = building->function.getSp();
	const UString name = function ? function->name : UString();
	// Zero means the table has no such function. Any other code becomes part of the file name: 3
	// gives "alienm3.pcx".
	if (const int number = alienBuildingFunctionCode(name); number != 0)
		return BattleBriefingContent{{}, format("ordaxis3/tacdata/alienm{0}.pcx", number),
		                             briefingText(UString("Alien Building ") + name)};
	LogWarning("Briefing: the alien building \"{0}\" has the unknown function \"{1}\"; the extermination "
	           "briefing is shown",
	           location, name);
	return extermination();
}

} // namespace

const FormIdTable &battleBriefingFormIds() { return briefingTable; }

BattleBriefingContent battleBriefingContent(const GameState &state, const UString &location, bool isBuilding,
                                            bool isRaid)
{
	auto content = isBuilding ? buildingBriefing(state, location, isRaid)
	                          : picture("ordaxis3/tacdata/brief3.pcx", "UFO Assault");
	content.date =
	    format("{0}      {1}", state.gameTime.getLongDateString(), state.gameTime.getShortTimeString());
	return content;
}

// The state must not be null, as it is dereferenced here. It is passed on as a copy, not moved,
// because the same argument list also reads it and the order of evaluation is not fixed.
BattleBriefing::BattleBriefing(std::shared_ptr<GameState> state, StateRef<Organisation>, UString location,
                               bool isBuilding, bool isRaid, std::shared_future<void> loadingTask)
    : BattleBriefing(state, battleBriefingContent(*state, location, isBuilding, isRaid), std::move(loadingTask))
{
}

BattleBriefing::BattleBriefing(std::shared_ptr<GameState> gameState, BattleBriefingContent briefing,
                               std::shared_future<void> task)
    : form(ui().getForm(briefingTable.formId)), loadingTask(std::move(task)), state(std::move(gameState)),
      content(std::move(briefing))
{
	// The button pointers stay null without a form, which is why their later uses test them.
	if (!form)
	{
		LogError("Briefing: no form \"{0}\"", briefingTable.formId);
		return;
	}
	if (auto date = form->findControlTyped<Label>("TEXT_DATE"))
		date->setText(content.date);
	if (auto image = form->findControlTyped<Graphic>("BRIEFING_IMAGE"))
		image->setImage(Framework::getInstance().data->loadImage(content.image));
	if (auto text = form->findControlTyped<Label>("TEXT_BRIEFING"))
		text->setText(content.text);
	buttonRealTime = connectControl<GraphicButton>(form, "BUTTON_REAL_TIME", FormEventType::ButtonClick,
	                                               [this](FormsEvent *) { chooseMode(false); });
	buttonTurnBased = connectControl<GraphicButton>(form, "BUTTON_TURN_BASED", FormEventType::ButtonClick,
	                                                [this](FormsEvent *) { chooseMode(true); });
	// Hidden until taskFinished finds a battle to set the mode on.
	for (const auto &button : {buttonRealTime, buttonTurnBased})
		if (button)
			button->setVisible(false);
}

// Delegates with an empty future, so update does nothing until begin has put a real one in its
// place.
BattleBriefing::BattleBriefing(std::shared_ptr<GameState> gameState, BattleBriefingContent briefing,
                               std::function<void()> buildBattle)
    : BattleBriefing(std::move(gameState), std::move(briefing), std::shared_future<void>())
{
	pendingTask = std::move(buildBattle);
}

BattleBriefing::~BattleBriefing() = default;

void BattleBriefing::begin()
{
	// The exchange empties pendingTask, so a second begin cannot queue the building twice. With a
	// future given to the constructor there is nothing pending and that future is kept.
	if (pendingTask)
		loadingTask = Framework::getInstance().threadPoolEnqueue(std::exchange(pendingTask, nullptr));
}

void BattleBriefing::eventOccurred(Event *e)
{
	if (!e || !form)
		return;
	form->eventOccured(e);
	if (e->type() != EventType::KeyDown)
		return;
	// The keys click the buttons instead of calling chooseMode, so mouse and keyboard share one
	// path and its checks.
	const int key = static_cast<KeyboardEvent *>(e)->keyboard().keyCode;
	if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && buttonRealTime)
		buttonRealTime->click();
	else if (key == SDLK_SPACE && buttonTurnBased)
		buttonTurnBased->click();
}

void BattleBriefing::update()
{
	if (form)
		form->update();
	// A wait of zero seconds only polls, which keeps the screen drawing while the battle is built.
	// valid() has to come first, since waiting on an empty future is undefined.
	if (ready || !loadingTask.valid() ||
	    loadingTask.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
		return;
	// Set before the call, so the result is handled once however many updates follow.
	ready = true;
	taskFinished();
}

void BattleBriefing::taskFinished()
{
	bool failed = false;
	try
	{
		// get() rethrows here whatever the task threw on the pool thread. A task can also end
		// normally without making a battle, so current_battle is tested as well.
		loadingTask.get();
	}
	catch (const std::exception &e)
	{
		LogError("Briefing: building the battle failed: {0}", e.what());
		failed = true;
	}
	if (!failed && state && state->current_battle)
	{
		for (const auto &button : {buttonRealTime, buttonTurnBased})
			if (button)
				button->setVisible(true);
		return;
	}
	LogError("Briefing: no battle was made; back to the city");
	// Blocks chooseMode from now on, as the stage commands below are only queued and events may
	// still arrive.
	left = true;
	// Undone before the city view is made, so that the view is built from the restored state.
	if (auto undo = std::exchange(withoutBattle, nullptr))
		undo();
	auto &fw = Framework::getInstance();
	std::shared_ptr<Stage> back = state ? makeCityViewForLoadedGame(state) : nullptr;
	if (!back)
		back = std::make_shared<MainMenu>();
	// Queued ahead of the message box; the other way round, ReplaceAll would remove the box too.
	fw.queueStageCommand(StageCmd(StageCmd::Command::ReplaceAll, back));
	fw.queueStageCommand(StageCmd(StageCmd::Command::Push,
	                              makeMessageBox(tr("Battle Unavailable"),
	                                             tr("The tactical battle could not be made. See the log for details."),
	                                             MessageBox::Ok)));
}

void BattleBriefing::chooseMode(bool turnBased)
{
	if (left || !state || !state->current_battle)
		return;
	// A second click before the queued command runs is turned away by this flag.
	left = true;
	// The mode is set before the pre-start screen exists, because that screen reads it when it
	// shows an agent.
	state->current_battle->setMode(turnBased ? Battle::Mode::TurnBased : Battle::Mode::RealTime);
	Framework::getInstance().queueStageCommand(
	    StageCmd(StageCmd::Command::ReplaceAll, std::make_shared<BattlePreStart>(state)));
}

void BattleBriefing::render()
{
	if (form)
		form->render();
}

std::shared_ptr<BattleBriefing> makeBattleBriefing(std::shared_ptr<GameState> state, const UString &location,
                                                   bool isBuilding, bool isRaid, std::function<void()> buildBattle)
{
	if (!state || !buildBattle)
	{
		LogError("Briefing: no game or no battle to build");
		return {};
	}
	// Read into a local first, because the next call moves the state away.
	auto content = battleBriefingContent(*state, location, isBuilding, isRaid);
	return std::make_shared<BattleBriefing>(std::move(state), std::move(content), std::move(buildBattle));
}

} // namespace Vantorel
