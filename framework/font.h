#pragma once

#include "framework/ustring.h"
#include <list>
#include <map>
#include <memory>

namespace Vantorel
{

class Data;
class Palette;
class PaletteImage;

// A font made of one palette image per character, all of one height. Strings are
// drawn on one line into a new palette image, which the resource manager caches by
// font name and text. A font is used by one thread at a time.
class BitmapFont
{
  private:
	struct ConstructionKey
	{
	};

	int spaceWidth = 0;
	int fontHeight = 0;
	int averageCharacterWidth = 0;
	int kerning = 0;
	std::map<char32_t, std::shared_ptr<PaletteImage>> glyphs;
	UString name;
	std::shared_ptr<Palette> palette;
	// The resource manager that loaded the glyphs and holds the rendered strings.
	Data *data = nullptr;

  public:
	BitmapFont(ConstructionKey, Data &data);
	virtual ~BitmapFont();

	// The glyph of a character; a character without one gets the space glyph (once
	// reported, then remembered).
	virtual std::shared_ptr<PaletteImage> getGlyph(char32_t codepoint);
	// The text drawn on one line (line breaks are drawn like any other character).
	virtual std::shared_ptr<PaletteImage> getString(const UString &text);
	virtual int getTextWidth(const UString &text);
	// The height of the text word-wrapped at maxWidth.
	virtual int getTextHeight(const UString &text, int maxWidth);
	virtual int getFontHeight() const;
	virtual UString getName() const;
	// How many average characters fit in the width; 0 for a font without glyphs.
	virtual int getEstimatedCharacters(int width) const;
	virtual std::shared_ptr<Palette> getPalette() const;

	// Splits the text at line breaks, and lines wider than maxWidth between words.
	std::list<UString> wordWrapText(const UString &text, int maxWidth);
	// The text when it fits maxWidth on one line; else as many of its first characters as fit
	// with "..." after them (only "..." or nothing when even that is too wide).
	UString elidedText(const UString &text, int maxWidth);

	// Builds the glyphs from the images the paths name, through the running framework's
	// resource manager. A glyph that does not load is left out; the font is always made.
	static std::shared_ptr<BitmapFont> loadFont(const std::map<char32_t, UString> &glyphPaths,
	                                            int spaceWidth, int fontHeight, int kerning,
	                                            UString name, std::shared_ptr<Palette> palette);
	// The same through the given resource manager.
	static std::shared_ptr<BitmapFont> loadFont(Data &data, const std::map<char32_t, UString> &glyphPaths,
	                                            int spaceWidth, int fontHeight, int kerning,
	                                            UString name, std::shared_ptr<Palette> palette);
};

// Reads font definitions: XML files that name one glyph image per character.
class KelvaranFont
{
  public:
	// Reads the definition at a virtual path through the running framework's resource manager.
	static std::shared_ptr<BitmapFont> loadFont(const UString &path);
	static std::shared_ptr<BitmapFont> loadFont(Data &data, const UString &path);
	// The same for the bytes of a definition; `path` only names it in messages.
	static std::shared_ptr<BitmapFont> loadFontData(Data &data, const char *bytes, size_t size,
	                                                const UString &path);
};

} // namespace Vantorel
