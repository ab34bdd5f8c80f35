#pragma once

#include "framework/ustring.h"
#include <cstddef>
#include <string_view>
#include <vector>

namespace Vantorel
{

// A resource string of the form "TAG:field:field…" ("PCK:file.pck:file.tab:3",
// "RAWSOUND:file:22050", "rawmusic:file:offset:length", "LOFTEMPS:dat:tab:index", …) cut at
// its ':'s as split() cuts: empty fields before the last ':' are left out ("PCK::a" has the
// fields "PCK" and "a"), the text after the last ':' is always the last field, even empty
// ("WAV:" has "WAV" and ""). Any text parses; whether the fields make sense is for the loader
// of the tag to say.
class ResourceString
{
  public:
	explicit ResourceString(const UString &text);

	// The string as given.
	const UString &text() const { return whole; }
	// Whether the string starts with the tag and its ':' ("PCK" matches "PCK:…", not "PCKSTRAT:…").
	bool hasTag(std::string_view tag) const;
	// The number of fields, the tag included.
	size_t size() const { return fields.size(); }
	// The field at the index (0 is the tag); "" past the last field.
	const UString &operator[](size_t index) const;
	// The first `count` fields joined by ':' again: the resource string of the part they name.
	UString joined(size_t count) const;

  private:
	UString whole;
	std::vector<UString> fields;
};

} // namespace Vantorel
