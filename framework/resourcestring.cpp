/*
 * Cuts the string once, on construction, and answers field lookups from the kept pieces.
 */
#include "framework/resourcestring.h"
#include "framework/strings.h"

namespace Vantorel
{

ResourceString::ResourceString(const UString &text) : whole(text), fields(split(text, ":")) {}

bool ResourceString::hasTag(std::string_view tag) const
{
	// The strict size test keeps the read of the ':' after the tag inside the string.
	return whole.size() > tag.size() && whole.compare(0, tag.size(), tag) == 0 && whole[tag.size()] == ':';
}

const UString &ResourceString::operator[](size_t index) const
{
	// Static, so the returned reference stays valid.
	static const UString none;
	return index < fields.size() ? fields[index] : none;
}

UString ResourceString::joined(size_t count) const
{
	UString result;
	for (size_t i = 0; i < count && i < fields.size(); i++)
	{
		if (i > 0)
			result += ":";
		result += fields[i];
	}
	return result;
}

} // namespace Vantorel
