#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "framework/image.h"
#include "framework/strings.h"
#include <algorithm>
#include <pugixml.hpp>

namespace Vantorel::FormXml
{

bool readBool(const UString &text)
{
	if (text.empty())
		return false;
	const char c = text[0];
	return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

int readBoundedInt(const UString &text, int low, int high) { return std::clamp(toInteger(text), low, high); }

bool readAlignment(const UString &text, HorizontalAlignment &value)
{
	if (text == "left")
		value = HorizontalAlignment::Left;
	else if (text == "centre")
		value = HorizontalAlignment::Centre;
	else if (text == "right")
		value = HorizontalAlignment::Right;
	else
		return false;
	return true;
}

bool readAlignment(const UString &text, VerticalAlignment &value)
{
	if (text == "top")
		value = VerticalAlignment::Top;
	else if (text == "centre")
		value = VerticalAlignment::Centre;
	else if (text == "bottom")
		value = VerticalAlignment::Bottom;
	else
		return false;
	return true;
}

void readAlignmentElement(const pugi::xml_node &node, HorizontalAlignment &h, VerticalAlignment &v)
{
	readAlignment(node.attribute("horizontal").as_string(), h);
	readAlignment(node.attribute("vertical").as_string(), v);
}

Colour readColourAttributes(const pugi::xml_node &node)
{
	auto channel = [&node](const char *name, unsigned fallback) {
		return static_cast<uint8_t>(node.attribute(name).as_uint(fallback) & 0xffu);
	};
	return Colour(channel("r", 0), channel("g", 0), channel("b", 0), channel("a", 255));
}

void readImageElement(const pugi::xml_node &node, const char *element, std::shared_ptr<Image> &image)
{
	if (auto e = node.child(element))
		image = FormsServices::loadImage(e.text().as_string());
}

Colour readColourText(const UString &text)
{
	if (!text.empty() && text[0] == '#')
		return parseColour(text);
	return lookupNamedColour(text);
}

} // namespace Vantorel::FormXml
