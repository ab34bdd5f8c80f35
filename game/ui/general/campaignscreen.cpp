/*
 * Picks the stage to show once a saved game has been loaded. openLoadedGame collects the outcome
 * of the load task, then hands a good state to makeCampaignScreen, which prefers a battle to the
 * city. Failures end in notLoadedScreen, whose NoticeOver stage puts two screens on the stack from
 * a single returned stage.
 */
#include "game/ui/general/campaignscreen.h"
#include "game/ui/battle/battleview.h"
#include "game/ui/city/cityview.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/textbutton.h"
#include "forms/ui.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "game/state/gamestate.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/messagebox.h"
#include <exception>

namespace Vantorel
{

namespace
{

class NoticeOver : public Stage
{
  public:
	NoticeOver(std::shared_ptr<Stage> under, std::shared_ptr<Stage> over) : under(std::move(under)), over(std::move(over)) {}
	void update() override
	{
		// Both pointers are moved out below, so a null `under` marks a stage that has already
		// queued its commands, and a further update queues nothing.
		if (!under)
			return;
		auto &fw = Framework::getInstance();
		// Replace goes in before Push, so the box lands above the new lower screen instead of
		// being replaced by it.
		fw.queueStageCommand(StageCmd(StageCmd::Command::Replace, std::move(under)));
		fw.queueStageCommand(StageCmd(StageCmd::Command::Push, std::move(over)));
	}

  private:
	std::shared_ptr<Stage> under;
	std::shared_ptr<Stage> over;
};

std::shared_ptr<Stage> notLoadedScreen()
{
	return stageWithNoticeOver(std::make_shared<MainMenu>(),
	                           makeMessageBox(tr("Load Game"), tr("Could not load the saved game. See the log for details."),
	                                          MessageBox::Ok));
}

} // namespace

std::shared_ptr<Stage> makeCampaignScreen(std::shared_ptr<GameState> state)
{
	if (state && state->current_battle)
		return std::make_shared<BattleView>(std::move(state));
	if (auto city = makeCityViewForLoadedGame(state))
		return city;
	return notLoadedScreen();
}

std::shared_ptr<Stage> openLoadedGame(std::shared_ptr<GameState> state, std::shared_future<void> task, bool loaded,
                                      const UString &path)
{
	try
	{
		// get() rethrows what the task threw, and calling it on a future without a shared state is
		// undefined, hence the valid() test.
		if (task.valid())
			task.get();
		if (loaded)
			return makeCampaignScreen(std::move(state));
	}
	catch (const std::exception &e)
	{
		LogError("Failed to load game \"{0}\": {1}", path, e.what());
	}
	return notLoadedScreen();
}

std::shared_ptr<Stage> stageWithNoticeOver(std::shared_ptr<Stage> under, std::shared_ptr<Stage> over)
{
	return std::make_shared<NoticeOver>(std::move(under), std::move(over));
}

} // namespace Vantorel
