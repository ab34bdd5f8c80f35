#include "game/ui/components/formids.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/startingbasescreen.h"
// The trading screens.
#include "game/ui/base/transactionscreen.h"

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
	    // The trading screens.
	    &transactionScreenFormIds(),
	};
	for (const auto *table : cityViewFormIdTables())
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
