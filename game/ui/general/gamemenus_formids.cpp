/*
 * Collects the form id tables of the game's menus into one list by asking each menu for its own.
 */
#include "game/ui/general/gamemenus_formids.h"
#include "game/ui/general/cheatoptions.h"
#include "game/ui/general/creditsmenu.h"
#include "game/ui/general/debugmenu.h"
#include "game/ui/general/eventnotificationscreen.h"
#include "game/ui/general/ingameoptions.h"
#include "game/ui/general/messagelogscreen.h"
#include "game/ui/general/moreoptions.h"
#include "game/ui/general/savemenu.h"

namespace Vantorel
{

std::vector<const FormIdTable *> gameMenusFormIdTables()
{
	// The list holds pointers and owns no table, so the tables must outlive it. A new menu appears
	// in it only once its accessor is added here.
	return {
	    &saveMenuFormIds(),     &inGameOptionsFormIds(),     &moreOptionsFormIds(),
	    &cheatOptionsFormIds(), &eventNotificationFormIds(), &messageLogFormIds(),
	    &creditsMenuFormIds(),  &debugMenuFormIds(),
	};
}

} // namespace Vantorel
