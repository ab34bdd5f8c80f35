/*
 * Walks a control tree and measures the text of its labels and text buttons with their own fonts,
 * adding a line to the caller's list for each text that needs more room than its control has. The
 * list is only appended to, so several forms can share it; faultLines turns it into one message.
 */
#include "support/form_text.h"
#include "forms/control.h"
#include "forms/label.h"
#include "forms/textbutton.h"
#include "framework/font.h"
#include <algorithm>

namespace Vantorel::TestSupport
{

void collectTextFaults(const Control &control, const std::string &path, std::vector<std::string> &faults,
                       bool shownOnly)
{
	// Returning here leaves out the children as well.
	if (shownOnly && !control.Visible)
		return;
	auto check = [&](const Label &label, const std::string &where) {
		const auto font = label.getFont();
		const auto text = label.getText();
		if (!font || text.empty() || label.scroller)
			return;
		// Wrapping may still leave a line wider than the control, so each is measured. Three lines
		// in a font 12 high need 36 and do not fit a height of 30.
		const auto lines = font->wordWrapText(text, label.Size.x);
		int widest = 0;
		for (const auto &line : lines)
			widest = std::max(widest, font->getTextWidth(line));
		const int height = static_cast<int>(lines.size()) * font->getFontHeight();
		if (widest > label.Size.x || height > label.Size.y)
			faults.push_back(where + " \"" + text + "\" needs " + std::to_string(widest) + " x " +
			                 std::to_string(height) + " in " + font->getName() + ", has " +
			                 std::to_string(label.Size.x) + " x " + std::to_string(label.Size.y));
	};
	const std::string here = path + "/" + (control.Name.empty() ? std::string("?") : control.Name);
	if (auto *label = dynamic_cast<const Label *>(&control))
		check(*label, here);
	if (auto *button = dynamic_cast<const TextButton *>(&control))
	{
		// The button's label takes the button's size when it is first drawn.
		auto label = button->getLabel();
		if (label)
		{
			// A temporary label with the button's size is measured, which leaves the button's own
			// label unchanged.
			Label sized(label->getText(), label->getFont());
			sized.Size = button->Size;
			check(sized, here);
		}
	}
	// The button's label may also be among its children. It was checked above with the button's
	// size, so it is passed over here.
	for (const auto &child : control.Controls)
		if (child && child.get() != (dynamic_cast<const TextButton *>(&control)
		                                 ? dynamic_cast<const TextButton *>(&control)->getLabel().get()
		                                 : nullptr))
			collectTextFaults(*child, here, faults, shownOnly);
}

std::string faultLines(const std::vector<std::string> &faults)
{
	std::string text;
	for (const auto &fault : faults)
		text += "  " + fault + "\n";
	return text;
}

} // namespace Vantorel::TestSupport
