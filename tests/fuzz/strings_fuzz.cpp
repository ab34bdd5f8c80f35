// Arbitrary text through the string, number and colour utilities, which read text from
// option values, form files and game data.
#include "framework/strings.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Vantorel;
using TestSupport::fuzzCheck;

namespace
{

UString withoutCommas(const UString &text)
{
	UString result;
	for (char c : text)
		if (c != ',')
			result += c;
	return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const UString text(reinterpret_cast<const char *>(data), size);

	// Decoding drops what is malformed; what is left is valid and survives a round trip.
	const U32String codePoints = toU32String(text);
	const UString cleaned = toUtf8String(codePoints);
	fuzzCheck(toU32String(cleaned) == codePoints, "UTF-8 round trip changed the code points");
	fuzzCheck(cleaned.size() <= text.size(), "decoding added bytes");
	if (!codePoints.empty())
	{
		const size_t offset = data[0] % (codePoints.size() + 1);
		const U32String erased = eraseCodePoints(codePoints, offset, size > 1 ? data[1] : 0);
		fuzzCheck(erased.size() <= codePoints.size(), "erasing added code points");
	}

	// Grouping only ever moves commas.
	const UString grouped = addThousandsSeparators(text);
	fuzzCheck(grouped == text || withoutCommas(grouped) == withoutCommas(text),
	      "thousands separators changed more than the commas");

	const UString delimiters = size > 0 ? text.substr(0, 1 + data[0] % 3) : UString();
	size_t pieceBytes = 0;
	for (const auto &piece : split(text, delimiters))
		pieceBytes += piece.size();
	fuzzCheck(pieceBytes <= text.size(), "split made text");

	fuzzCheck(toLower(text).size() == text.size() && toUpper(text).size() == text.size(),
	      "case mapping changed the length");
	if (!isInteger(text))
		fuzzCheck(toInteger(text) == 0, "a text that is no integer gave a value");
	(void)toFloat(text);

	const Colour colour = parseColour(text);
	fuzzCheck(colour.a == 255, "a parsed colour is not opaque");
	const Colour named = lookupNamedColour(text);
	fuzzCheck(named.a == 255 || named == Colour(0, 0, 0, 0), "a named colour is half transparent");
	return 0;
}
