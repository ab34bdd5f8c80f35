// The font loaders that work through the running framework's resource manager. They
// live apart from font.cpp so that programs and tests which hand in a resource manager
// of their own do not need the framework object.
#include "framework/data.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/palette.h"

namespace Vantorel
{

std::shared_ptr<BitmapFont> KelvaranFont::loadFont(const UString &path)
{
	return loadFont(*Framework::getInstance().data, path);
}

std::shared_ptr<BitmapFont> BitmapFont::loadFont(const std::map<char32_t, UString> &glyphPaths, int spaceWidth,
                                                 int fontHeight, int kerning, UString name,
                                                 std::shared_ptr<Palette> palette)
{
	return loadFont(*Framework::getInstance().data, glyphPaths, spaceWidth, fontHeight, kerning, std::move(name),
	                std::move(palette));
}

} // namespace Vantorel
