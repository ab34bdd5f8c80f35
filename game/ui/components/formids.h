#pragma once

#include "forms/checkbox.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/graphic.h"
#include "forms/graphicbutton.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/multilistbox.h"
#include "forms/radiobutton.h"
#include "forms/scrollbar.h"
#include "forms/textbutton.h"
#include "forms/textedit.h"
#include "forms/ticker.h"
#include "forms/tristatebox.h"
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

// The ids a screen takes from its form, kept as one table at the top of the screen's .cpp:
// the form id, then each control id with the class the screen looks it up as. The data test
// walks every table of allFormIdTables() against the forms in data/.
namespace Vantorel
{

// The form element that makes a control of class T (the name messages give).
template <typename T> inline constexpr const char *formElementOf = "control";
template <> inline constexpr const char *formElementOf<Label> = "label";
template <> inline constexpr const char *formElementOf<Graphic> = "graphic";
template <> inline constexpr const char *formElementOf<TextButton> = "textbutton";
template <> inline constexpr const char *formElementOf<GraphicButton> = "graphicbutton";
template <> inline constexpr const char *formElementOf<CheckBox> = "checkbox";
template <> inline constexpr const char *formElementOf<TriStateBox> = "tristatebox";
template <> inline constexpr const char *formElementOf<RadioButton> = "radiobutton";
template <> inline constexpr const char *formElementOf<ScrollBar> = "scroll";
template <> inline constexpr const char *formElementOf<ListBox> = "listbox";
template <> inline constexpr const char *formElementOf<MultilistBox> = "multilistbox";
template <> inline constexpr const char *formElementOf<TextEdit> = "textedit";
template <> inline constexpr const char *formElementOf<Ticker> = "ticker";
template <> inline constexpr const char *formElementOf<Form> = "subform";

// One control id of a form and the class it must have.
struct FormControlId
{
	const char *id;
	const char *element;
	// Whether the control is of the class (or one derived from it).
	bool (*hasClass)(const Control &);
};

template <typename T> bool controlIsA(const Control &control)
{
	// Every control is a Control (a cast that cannot fail would be compared for nothing).
	if constexpr (std::is_base_of_v<T, Control>)
		return true;
	else
		return dynamic_cast<const T *>(&control) != nullptr;
}

// The entry for a control id looked up as class T.
template <typename T> constexpr FormControlId controlId(const char *id)
{
	return FormControlId{id, formElementOf<T>, &controlIsA<T>};
}

// The ids one screen takes from one form.
struct FormIdTable
{
	// The form id, as UI::getForm takes it.
	const char *formId;
	std::span<const FormControlId> controls;
};

// Attaches the callback to the form's control of that id and class, and returns the control.
// A form that lacks it (or has it of another class) gets nothing attached: the typed lookup
// has logged it, and the screen must cope with the empty result instead of calling through it.
template <typename T>
std::shared_ptr<T> connectControl(const std::shared_ptr<Control> &form, const UString &id, FormEventType type,
                                  std::function<void(FormsEvent *)> callback)
{
	auto control = form ? form->findControlTyped<T>(id) : nullptr;
	if (control)
		control->addCallback(type, std::move(callback));
	return control;
}

// Every screen's table, listed one by one (a table a static library would drop if it
// registered itself). A new screen adds its table here.
std::vector<const FormIdTable *> allFormIdTables();

} // namespace Vantorel
