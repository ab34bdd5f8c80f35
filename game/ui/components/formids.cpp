#include "game/ui/components/formids.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/startingbasescreen.h"
// The game's menus: save menu, options, notifications, message log, credits, debug tools.
#include "game/ui/general/gamemenus_formids.h"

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
	};
	for (const auto *table : cityViewFormIdTables())
		tables.push_back(table);
	// The game's menus: save menu, options, notifications, message log, credits, debug tools.
	for (const auto *table : gameMenusFormIdTables())
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
