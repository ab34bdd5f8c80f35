/*
 * Builds the check box rows of an options list and writes their states back to the configuration.
 * The full option key stored as each box's data is the link between the two: the second function
 * needs nothing else to find the option.
 */
#include "game/ui/general/optionrows.h"
#include "forms/checkbox.h"
#include "forms/label.h"
#include "forms/listbox.h"
#include "forms/ui.h"
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "framework/logger.h"
#include <algorithm>
#include <exception>

namespace Vantorel
{

namespace
{
bool optionValue(const UString &key)
{
	try
	{
		return config().getBool(key);
	}
	catch (const std::exception &)
	{
		LogError("No bool option \"{0}\" to show", key);
		return false;
	}
}
} // namespace

std::shared_ptr<CheckBox> makeOptionCheckBox(const UString &key, const UString &description, const ListBox &list)
{
	const Vec2<int> row = list.itemArea();
	auto &fw = Framework::getInstance();
	std::shared_ptr<Image> checked, unchecked;
	// Without loaded data both faces stay null and the box is still built.
	if (fw.data)
	{
		checked = fw.data->loadImage("BUTTON_CHECKBOX_TRUE");
		unchecked = fw.data->loadImage("BUTTON_CHECKBOX_FALSE");
	}
	auto box = std::make_shared<CheckBox>(checked, unchecked);
	box->Size = row;
	box->setData(std::make_shared<UString>(key));
	box->setChecked(optionValue(key));
	auto font = ui().getFont("smalfont");
	auto label = box->createChild<Label>(description, font);
	label->Location = {24, 0};
	// The label starts 24 to the right, past the face; a row narrower than that gets width 0
	// instead of a negative one.
	label->Size = {std::max(row.x - 24, 0), row.y};
	label->TextVAlign = VerticalAlignment::Centre;
	label->ToolTipText = description;
	label->ToolTipFont = font;
	return box;
}

void storeOptionCheckBoxes(const ListBox &list)
{
	for (const auto &item : list.Controls)
	{
		auto box = std::dynamic_pointer_cast<CheckBox>(item);
		// A list may mix in other kinds of rows; those are passed over here.
		if (!box)
			continue;
		if (auto key = box->getData<UString>())
			config().set(*key, box->isChecked());
	}
}

} // namespace Vantorel
