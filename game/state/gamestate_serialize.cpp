#include "game/state/gamestate_serialize.h"
#include "framework/serialization/serialization_provider.h"
#include "framework/image.h"
#include "framework/sample.h"

namespace Vantorel
{

bool isValidSectionKey(std::string_view key)
{
	if (key.empty() || key.size() > maxSectionKeyLength)
		return false;
	auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
	auto plain = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
	// The key names the document's root element too, and an XML name cannot begin with a digit.
	if (!letter(key.front()))
		return false;
	for (char c : key)
	{
		if (!plain(c) && c != '.' && c != '-')
			return false;
	}
	// A final dot would put ".." into the document name (key + ".xml").
	// The archive must also take the key as a document name (it refuses device names such as
	// "nul"), or an entry would be written away and never read back.
	return key.find("..") == std::string_view::npos && key.back() != '.' && isSafeSectionName(key);
}

bool sameResourcePath(const Image &a, const Image &b) { return a.path == b.path; }
bool sameResourcePath(const LazyImage &a, const LazyImage &b) { return a.path == b.path; }
bool sameResourcePath(const Sample &a, const Sample &b) { return a.path == b.path; }

} // namespace Vantorel
