#pragma once

#include "framework/ustring.h"
#include <string_view>

namespace Vantorel
{

class Form;

// Empties the text of the form's Label of the id; a missing one is logged at error level as
// "Failed to find UI control matching \"{0}\"" with the id.
void clearSheetLabel(Form &form, const UString &id);

// The label grid of the info sheets: cells "LABEL_{row}_{column}" for rows 1 to `rows` and the
// column letters given, rows 16 pixels apart.
struct SheetGrid
{
	int rows;
	std::string_view columns;

	// Empties every cell, row by row; a missing one is logged as an error and skipped.
	void clear(Form &form) const;
	// Moves every cell's row to firstRowY + 16 × (row − 1); x and sizes stay. Missing cells are
	// skipped.
	void placeRows(Form &form, int firstRowY) const;
};

} // namespace Vantorel
