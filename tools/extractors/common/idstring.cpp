#include "tools/extractors/common/idstring.h"
#include <cstring>

namespace Vantorel
{

UString toIdString(UString name)
{
	for (auto &c : name)
	{
		// Classified on the unsigned byte: bytes of 0x80 and above are never letters here.
		const auto byte = static_cast<unsigned char>(c);
		if (byte >= 'a' && byte <= 'z')
			c = static_cast<char>(byte - 'a' + 'A');
		else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
			continue;
		else if (byte == 0 || std::strchr(idKeptCharacters, c) == nullptr)
			c = '_';
	}
	return name;
}

} // namespace Vantorel
