#include "game/ui/components/formids.h"
#include "game/ui/general/difficultymenu.h"
#include "game/ui/general/mainmenu.h"
#include "game/ui/general/startingbasescreen.h"

namespace Vantorel
{

std::vector<const FormIdTable *> allFormIdTables()
{
	return {
	    &mainMenuFormIds(),
	    &difficultyMenuFormIds(),
	    &campaignOptionsButtonFormIds(),
	    &campaignOptionsFormIds(),
	    &startingBaseLocationFormIds(),
	    &startingBaseLayoutFormIds(),
	};
}

} // namespace Vantorel
