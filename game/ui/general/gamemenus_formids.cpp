#include "game/ui/general/gamemenus_formids.h"
#include "game/ui/general/savemenu.h"

namespace Vantorel
{

std::vector<const FormIdTable *> gameMenusFormIdTables()
{
	return {
	    &saveMenuFormIds(),
	};
}

} // namespace Vantorel
