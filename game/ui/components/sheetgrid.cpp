/*
 * Blanks the label cells of an info sheet and sets their rows at an even pitch, finding each cell
 * in the form by an id built from its row and column.
 */
#include "game/ui/components/sheetgrid.h"
#include "forms/form.h"
#include "forms/label.h"
#include "framework/format.h"
#include "framework/logger.h"

namespace Vantorel
{

namespace
{
constexpr int RowPitch = 16;
UString cellId(int row, char column) { return format("LABEL_{0}_{1}", row, column); }
} // namespace

void clearSheetLabel(Form &form, const UString &id)
{
	// A control of another type fails the cast and is logged just like a missing one.
	if (auto label = std::dynamic_pointer_cast<Label>(form.findControl(id)))
		label->setText("");
	else
		LogError("Failed to find UI control matching \"{0}\"", id);
}

void SheetGrid::clear(Form &form) const
{
	for (int row = 1; row <= rows; row++)
		for (char column : columns)
			clearSheetLabel(form, cellId(row, column));
}

void SheetGrid::placeRows(Form &form, int firstRowY) const
{
	for (int row = 1; row <= rows; row++)
		for (char column : columns)
			if (auto label = form.findControl(cellId(row, column)))
			{
				// Row 1 lands on firstRowY itself; with firstRowY 100, row 3 lands on 132.
				label->Location.y = firstRowY + RowPitch * (row - 1);
				label->setDirty();
			}
}

} // namespace Vantorel
