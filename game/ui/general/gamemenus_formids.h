#pragma once

#include <vector>

namespace Vantorel
{

struct FormIdTable;

// The tables of the game's menus: the save menu, the options screens, the notification and
// message log screens, the credits and the debug tools.
std::vector<const FormIdTable *> gameMenusFormIdTables();

} // namespace Vantorel
