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
	// The base screen, the research screen, the project selection, the recruit screen and the
	// base purchase.
	for (const auto *table : {&baseScreenFormIds(), &researchScreenFormIds(), &researchSelectFormIds(),
	                          &recruitScreenFormIds(), &baseBuyScreenFormIds()})
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
