#include "game/ui/components/formids.h"
#include "game/ui/base/basebuyscreen.h"
#include "game/ui/base/basescreen.h"
#include "game/ui/base/recruitscreen.h"
#include "game/ui/base/researchscreen.h"
#include "game/ui/base/researchselect.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/startingbasescreen.h"
// The agent and vehicle equipment screens.
#include "game/ui/base/vequipscreen.h"
#include "game/ui/general/aequipscreen.h"
// The city's dialogs and reports and the encyclopaedia.
#include "game/ui/city/alertscreen.h"
#include "game/ui/city/basedefensescreen.h"
#include "game/ui/city/baseselectscreen.h"
#include "game/ui/city/bribescreen.h"
#include "game/ui/city/buildingscreen.h"
#include "game/ui/city/infiltrationscreen.h"
#include "game/ui/city/locationscreen.h"
#include "game/ui/city/scorescreen.h"
#include "game/ui/city/weeklyfundingscreen.h"
#include "game/ui/codexium/codexiumcategoryview.h"
// The game's menus: save menu, options, notifications, message log, credits, debug tools.
#include "game/ui/general/gamemenus_formids.h"
// The trading screens and the agent assignment form.
#include "game/ui/base/transactionscreen.h"
#include "game/ui/components/agentassignment.h"
// Into and out of battle: the briefing, the pre-start screen, the turn question, the debriefing.
#include "game/ui/battle/battlebriefing.h"
#include "game/ui/battle/battledebriefing.h"
#include "game/ui/battle/battleprestart.h"
#include "game/ui/battle/battleturnbasedconfirmbox.h"
// The battle screen.
#include "game/ui/battle/battleview.h"

namespace Vantorel
{

std::vector<const FormIdTable *> allFormIdTables()
{
	std::vector<const FormIdTable *> tables{
	    &mainMenuFormIds(),
	    &difficultyMenuFormIds(),
	    &campaignOptionsButtonFormIds(),
	    &campaignOptionsFormIds(),
	    &startingBaseLocationFormIds(),
	    &startingBaseLayoutFormIds(),
	    // The agent and vehicle equipment screens.
	    &aequipScreenFormIds(),
	    &vequipScreenFormIds(),
	    // The trading screens and the agent assignment form.
	    &transactionScreenFormIds(),
	    &agentAssignmentFormIds(),
	};
	for (const auto *table : cityViewFormIdTables())
		tables.push_back(table);
	// The city's dialogs and reports and the encyclopaedia.
	for (const auto *table : {&buildingScreenFormIds(), &alertScreenFormIds(), &scoreScreenFormIds(),
	                          &weeklyFundingScreenFormIds(), &locationScreenFormIds(), &baseDefenseScreenFormIds(),
	                          &baseSelectScreenFormIds(), &infiltrationScreenFormIds(), &bribeScreenFormIds(),
	                          &diplomaticTreatyScreenFormIds(), &codexiumCategoryViewFormIds(), &codexiumViewFormIds()})
		tables.push_back(table);
	// The game's menus: save menu, options, notifications, message log, credits, debug tools.
	for (const auto *table : gameMenusFormIdTables())
		tables.push_back(table);
	// The base screen, the research screen, the project selection, the recruit screen and the
	// base purchase.
	for (const auto *table : {&baseScreenFormIds(), &researchScreenFormIds(), &researchSelectFormIds(),
	                          &recruitScreenFormIds(), &baseBuyScreenFormIds()})
		tables.push_back(table);
	// Into and out of battle.
	for (const auto *table : {&battleBriefingFormIds(), &battlePreStartFormIds(), &battleTurnBasedConfirmBoxFormIds(),
	                          &battleDebriefingFormIds()})
		tables.push_back(table);
	// The battle screen: its panel, tabs, overlays and hidden screen.
	for (const auto *table : battleViewFormIdTables())
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
