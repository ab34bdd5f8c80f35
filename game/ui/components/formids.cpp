#include "game/ui/components/formids.h"

namespace Vantorel
{

std::vector<const FormIdTable *> allFormIdTables()
{
	return {
	};
}

} // namespace Vantorel
