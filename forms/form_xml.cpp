/*
 * Converts the text and attributes of form elements into typed values. The named-value readers
 * share one table search and report whether a name matched, leaving the caller's value alone
 * otherwise, so a default set beforehand survives bad input. Numbers and colour channels are
 * forced into range instead of being rejected.
 */
#include "forms/form_xml.h"
#include "forms/forms_services.h"
#include "framework/image.h"
#include "framework/strings.h"
#include <algorithm>
#include <cstddef>
#include <pugixml.hpp>
#include <utility>

namespace Vantorel::FormXml
{

bool readBool(const UString &text)
{
	if (text.empty())
		return false;
	// Only the first character counts: "yes" and "10" are true, "on" and "01" are false.
	const char c = text[0];
	return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

// Text without a number counts as 0 and is then clamped too, so with low 1 and high 8 it gives 1.
// low must not exceed high, or std::clamp is undefined.
int readBoundedInt(const UString &text, int low, int high) { return std::clamp(toInteger(text), low, high); }

namespace
{

// value = the value named text in names; false (value unchanged) for a name not there.
template <typename E, size_t N>
bool readNamedValue(const UString &text, const std::pair<const char *, E> (&names)[N], E &value)
{
	for (const auto &[name, named] : names)
	{
		// The match is exact, including case: "Left" does not find "left".
		if (text == name)
		{
			value = named;
			return true;
		}
	}
	return false;
}

} // namespace

bool readAlignment(const UString &text, HorizontalAlignment &value)
{
	static constexpr std::pair<const char *, HorizontalAlignment> names[] = {
	    {"left", HorizontalAlignment::Left},
	    {"centre", HorizontalAlignment::Centre},
	    {"right", HorizontalAlignment::Right}};
	return readNamedValue(text, names, value);
}

bool readAlignment(const UString &text, VerticalAlignment &value)
{
	static constexpr std::pair<const char *, VerticalAlignment> names[] = {
	    {"top", VerticalAlignment::Top}, {"centre", VerticalAlignment::Centre}, {"bottom", VerticalAlignment::Bottom}};
	return readNamedValue(text, names, value);
}

bool readOrientation(const UString &text, Orientation &value)
{
	static constexpr std::pair<const char *, Orientation> names[] = {{"horizontal", Orientation::Horizontal},
	                                                                 {"vertical", Orientation::Vertical}};
	return readNamedValue(text, names, value);
}

void readAlignmentElement(const pugi::xml_node &node, HorizontalAlignment &h, VerticalAlignment &v)
{
	// A missing attribute reads as "", which matches no name, so the result can be ignored and h
	// stays as it was.
	readAlignment(node.attribute("horizontal").as_string(), h);
	readAlignment(node.attribute("vertical").as_string(), v);
}

Colour readColourAttributes(const pugi::xml_node &node)
{
	auto channel = [&node](const char *name, unsigned fallback) {
		// Masking wraps large values instead of capping them: 256 becomes 0 and 300 becomes 44.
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
	// The empty test must come first, since text[0] is read only when there is a character; empty
	// text goes to the name lookup.
	if (!text.empty() && text[0] == '#')
		return parseColour(text);
	return lookupNamedColour(text);
}

} // namespace Vantorel::FormXml
