#pragma once

// Whether the texts of a form fit their controls in their fonts.
#include <string>
#include <vector>

namespace Vantorel
{
class Control;
}

namespace Vantorel::TestSupport
{

// Where a label's or a text button's text below the control does not fit it in its font, one
// line per fault (the path of ids, the text, the room it needs and the room it has): wider
// than the control on a line of its own, or more lines than its height holds. A label with a
// scroll bar scrolls its text and always fits; a control without a font or text is skipped.
// With shownOnly, hidden controls and what they hold are skipped (the texts a player sees).
void collectTextFaults(const Control &control, const std::string &path, std::vector<std::string> &faults,
                       bool shownOnly = false);

// The faults one to a line, indented, for a test's message.
std::string faultLines(const std::vector<std::string> &faults);

} // namespace Vantorel::TestSupport
