#include "game/ui/components/formids.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/startingbasescreen.h"
// The agent and vehicle equipment screens.
#include "game/ui/base/vequipscreen.h"
#include "game/ui/general/aequipscreen.h"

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
	};
	for (const auto *table : cityViewFormIdTables())
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
