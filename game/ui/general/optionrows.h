#pragma once

#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class CheckBox;
class ListBox;

// The check box of one bool option in an options list: the size of the list's rows
// (ListBox::itemArea), the faces "BUTTON_CHECKBOX_TRUE" and "BUTTON_CHECKBOX_FALSE", the
// option's full key as its data, checked as the option stands, and the description beside it
// over the rest of the row, wrapped to the row's height (also its tool tip). An unknown key is
// logged by the option store and shows unchecked.
std::shared_ptr<CheckBox> makeOptionCheckBox(const UString &key, const UString &description, const ListBox &list);

// Writes every check box item of the list back to the bool option its data names; items
// without a key are skipped.
void storeOptionCheckBoxes(const ListBox &list);

} // namespace Vantorel
