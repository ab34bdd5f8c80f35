#include "game/ui/components/formids.h"
#include "game/ui/city/cityview.h"

namespace Vantorel
{

std::vector<const FormIdTable *> allFormIdTables()
{
	std::vector<const FormIdTable *> tables;
	for (const auto *table : cityViewFormIdTables())
		tables.push_back(table);
	return tables;
}

} // namespace Vantorel
