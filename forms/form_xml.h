#pragma once

#include "forms/forms_enums.h"
#include "framework/colour.h"
#include "framework/ustring.h"
#include <memory>

namespace pugi
{
class xml_node;
}

namespace Vantorel
{
class Image;
}

namespace Vantorel::FormXml
{

// When the node has a child element of that name, image = the picture its text names (empty
// when it does not load; the resource manager logs why). Without the element nothing changes.
void readImageElement(const pugi::xml_node &node, const char *element, std::shared_ptr<Image> &image);

// True when the text begins with "1", "t", "T", "y" or "Y".
bool readBool(const UString &text);
// The leading integer of the text (strtol rules), kept within [low, high]; 0 when none.
int readBoundedInt(const UString &text, int low, int high);
// "left", "centre", "right" (and "top", "centre", "bottom"); false for any other text.
bool readAlignment(const UString &text, HorizontalAlignment &value);
bool readAlignment(const UString &text, VerticalAlignment &value);
// "horizontal" or "vertical"; false (value unchanged) for any other text.
bool readOrientation(const UString &text, Orientation &value);
// The element's "horizontal" and "vertical" attributes; missing or unknown ones keep the value.
void readAlignmentElement(const pugi::xml_node &node, HorizontalAlignment &h, VerticalAlignment &v);
// Attributes "r", "g", "b" (default 0) and "a" (default 255), each kept to its low 8 bits.
Colour readColourAttributes(const pugi::xml_node &node);
// "#rgb"/"#rrggbb", else one of the named colours (unknown names give transparent black).
Colour readColourText(const UString &text);

} // namespace Vantorel::FormXml
