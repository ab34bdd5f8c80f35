#include "game/ui/components/formids.h"
#include "game/ui/city/cityview.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/startingbasescreen.h"
// The trading screens and the agent assignment form.
#include "game/ui/base/transactionscreen.h"
#include "game/ui/components/agentassignment.h"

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
	    // The trading screens and the agent assignment form.
	    &transactionScreenFormIds(),
	    &agentAssignmentFormIds(),
	};
	for (const auto *table : cityViewFormIdTables())
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
