// Font definition bytes over the fixture trees' glyph images (the city pack and the
// 4 x 4 RAW set), then the font measuring, drawing and wrapping text.
#include "framework/font.h"
#include "framework/image.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <memory>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	static TestSupport::FuzzResourceManager fixture;
	auto font = KelvaranFont::loadFontData(*fixture.data, reinterpret_cast<const char *>(bytes), size, "fonts/fuzz.font");
	if (!font)
		return 0;
	const UString texts[] = {"", "A", "ABBA CAB", "a b  c\n\nd \xc3\xa9\n", "\xff\xfe broken \xc3"};
	for (const auto &text : texts)
	{
		font->getString(text);
		font->getTextWidth(text);
		for (int width : {0, 1, 7, 100})
			font->getTextHeight(text, width);
	}
	font->getEstimatedCharacters(100);
	font->getEstimatedCharacters(-5);
	font->getGlyph(U'\u20ac');
	return 0;
}
