/*
 * Loads bitmap fonts and measures, draws, wraps and shortens text with them. KelvaranFont checks
 * an XML definition and collects one image path per character, and BitmapFont::loadFont() turns
 * these into palette images as wide as their ink needs. Text widths are sums of getGlyph() widths,
 * and wrapping and shortening measure through getTextWidth(). The font points to its Data object
 * without owning it, so that object must outlive the font's use. A character without a glyph adds
 * an entry to the glyph map, so even measuring can change the font.
 */
#include "framework/font.h"
#include "framework/data.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/palette.h"
#include "framework/strings.h"
#include <algorithm>
#include <climits>
#include <pugixml.hpp>

namespace Vantorel
{

namespace
{
// No font comes near this size in any direction; a definition beyond it would make
// every glyph and rendered string an allocation of gigabytes, so it is refused as invalid.
constexpr int MaxFontDimension = 256;
} // namespace

// make_shared needs this constructor to be public; the key type marks it as the class's own.
// loadFont() is what fills in the sizes and glyphs.
BitmapFont::BitmapFont(ConstructionKey, Data &data) : data(&data) {}

BitmapFont::~BitmapFont() = default;

std::shared_ptr<BitmapFont> KelvaranFont::loadFont(Data &data, const UString &path)
{
	auto file = data.fs.open(path);
	if (!file)
	{
		LogWarning("Failed to open font file at path \"{0}\"", path);
		return nullptr;
	}
	auto bytes = file.readAll();
	if (!bytes)
	{
		LogWarning("Failed to read font file at path \"{0}\"", path);
		return nullptr;
	}
	return loadFontData(data, bytes.get(), file.size(), path);
}

std::shared_ptr<BitmapFont> KelvaranFont::loadFontData(Data &data, const char *bytes, size_t size,
                                                       const UString &path)
{
	// A fault in the document, the root, the name or a size refuses the whole font with null,
	// while a bad glyph element further down costs only that glyph.
	pugi::xml_document doc;
	auto parseResult = doc.load_buffer(bytes, size);
	if (!parseResult)
	{
		LogWarning("Failed to parse font file at \"{0}\" - \"{1}\" at \"{2}\"", path, parseResult.description(),
		           parseResult.offset);
		return nullptr;
	}
	auto root = doc.child("vantorel");
	if (!root)
	{
		LogWarning("Failed to find \"vantorel\" root node in font file at \"{0}\"", path);
		return nullptr;
	}
	auto fontNode = root.child("morvfont");
	if (!fontNode)
	{
		LogWarning("Failed to find \"vantorel::morvfont\" node in font file at \"{0}\"", path);
		return nullptr;
	}

	const UString fontName = fontNode.attribute("name").as_string();
	if (fontName.empty())
	{
		LogError("morvfont element with no \"name\" attribute");
		return nullptr;
	}
	// A missing attribute reads as 0 and is refused with the other values out of range.
	const int height = fontNode.attribute("height").as_int(0);
	if (height <= 0 || height > MaxFontDimension)
	{
		LogError("morvfont \"{0}\" with invalid \"height\" attribute", fontName);
		return nullptr;
	}
	const int spaceWidth = fontNode.attribute("spacewidth").as_int(0);
	if (spaceWidth <= 0 || spaceWidth > MaxFontDimension)
	{
		LogError("morvfont \"{0}\" with invalid \"spacewidth\" attribute", fontName);
		return nullptr;
	}
	// A kerning of at least 1 also gives a glyph without ink some width in loadFont().
	const int kerning = fontNode.attribute("kerning").as_int(0);
	if (kerning <= 0 || kerning > MaxFontDimension)
	{
		LogError("morvfont \"{0}\" with invalid \"kerning\" attribute", fontName);
		return nullptr;
	}

	std::map<char32_t, UString> glyphPaths;
	for (auto glyphNode : fontNode.children("glyph"))
	{
		const UString glyphPath = glyphNode.attribute("glyph").as_string();
		if (glyphPath.empty())
		{
			LogError("morvfont \"{0}\" has glyph with missing glyph attribute - skipping glyph", fontName);
			continue;
		}
		const UString glyphString = glyphNode.attribute("string").as_string();
		if (glyphString.empty())
		{
			LogError("morvfont \"{0}\" has glyph with missing string attribute - skipping glyph", fontName);
			continue;
		}
		// Counted in code points, so a character of several UTF-8 bytes passes, but a letter
		// followed by a separate combining mark counts as two and is skipped.
		const auto codepoints = toU32String(glyphString);
		if (codepoints.size() != 1)
		{
			LogError("morvfont \"{0}\" glyph \"{1}\" has {2} codepoints, expected one - skipping glyph", fontName,
			         glyphString, codepoints.size());
			continue;
		}
		// The first glyph for a character wins.
		if (glyphPaths.find(codepoints[0]) != glyphPaths.end())
		{
			LogError("Font \"{0}\" has multiple glyphs for string \"{1}\" - skipping glyph", fontName, glyphString);
			continue;
		}
		glyphPaths[codepoints[0]] = glyphPath;
	}

	auto palette = data.loadPalette(fontNode.attribute("palette").as_string());
	return BitmapFont::loadFont(data, glyphPaths, spaceWidth, height, kerning, fontName, palette);
}

std::shared_ptr<BitmapFont> BitmapFont::loadFont(Data &data, const std::map<char32_t, UString> &glyphPaths,
                                                 int spaceWidth, int fontHeight, int kerning, UString name,
                                                 std::shared_ptr<Palette> palette)
{
	auto font = std::make_shared<BitmapFont>(ConstructionKey{}, data);
	font->spaceWidth = spaceWidth;
	font->fontHeight = fontHeight;
	font->kerning = kerning;
	font->name = std::move(name);
	font->palette = std::move(palette);

	// Sizes below zero (only reachable by calling this directly) make empty glyphs
	// rather than enormous ones.
	const unsigned glyphHeight = static_cast<unsigned>(std::max(fontHeight, 0));
	uint64_t totalWidth = 0;
	for (const auto &[codepoint, glyphPath] : glyphPaths)
	{
		auto image = data.loadImage(glyphPath, false);
		if (!image)
		{
			LogError("Failed to read glyph image \"{0}\"", glyphPath);
			continue;
		}
		auto source = std::dynamic_pointer_cast<PaletteImage>(image);
		if (!source)
		{
			LogError("Glyph image \"{0}\" doesn't look like a PaletteImage", glyphPath);
			continue;
		}

		// The rightmost column that holds a palette index other than 0; it stays 0 for an image
		// without ink.
		unsigned inkRight = 0;
		{
			// The lock ends with this block, before blit() reads the same image.
			PaletteImageLock lock(source, ImageLockUse::Read);
			for (unsigned y = 0; y < source->size.y; y++)
				for (unsigned x = 0; x < source->size.x; x++)
					if (lock.get({x, y}) != 0 && x > inkRight)
						inkRight = x;
		}
		// inkRight is a column index, so ink up to column 6 with a kerning of 2 gives a width of
		// 8: columns 0 to 6 and one blank one. The clamp keeps a negative kerning from a direct
		// caller from becoming a huge unsigned width.
		const int64_t width = std::clamp<int64_t>(static_cast<int64_t>(inkRight) + kerning, 0, INT_MAX);
		auto glyph = std::make_shared<PaletteImage>(Vec2<unsigned>{static_cast<unsigned>(width), glyphHeight});
		PaletteImage::blit(source, glyph);
		font->glyphs[codepoint] = glyph;
		totalWidth += static_cast<uint64_t>(width);
	}
	// A font in which no glyph loaded has no average width: it stays 0.
	if (!font->glyphs.empty())
		font->averageCharacterWidth = static_cast<int>(totalWidth / font->glyphs.size());

	// Set after the loop, so it replaces any glyph the paths gave for the blank, and after the
	// average, so spaceWidth does not count in it. getGlyph() falls back on this entry.
	font->glyphs[charToUnsigned(' ')] = std::make_shared<PaletteImage>(
	    Vec2<unsigned>{static_cast<unsigned>(std::max(spaceWidth, 0)), glyphHeight});
	return font;
}

std::shared_ptr<PaletteImage> BitmapFont::getGlyph(char32_t codepoint)
{
	auto found = glyphs.find(codepoint);
	if (found != glyphs.end())
		return found->second;
	LogWarning("Font {0} missing glyph for character \"{1}\" (codepoint {2})", name,
	           toUtf8String(U32String(1, codepoint)), static_cast<uint32_t>(codepoint));
	// loadFont() has set this entry, so the lookup does not add a null glyph.
	auto space = glyphs[charToUnsigned(' ')];
	glyphs[codepoint] = space;
	return space;
}

int BitmapFont::getTextWidth(const UString &text)
{
	int64_t width = 0;
	for (auto codepoint : toU32String(text))
		width += getGlyph(codepoint)->size.x;
	// Summed in 64 bits and capped, so a very long text cannot overflow to a negative width.
	return static_cast<int>(std::min<int64_t>(width, INT_MAX));
}

std::shared_ptr<PaletteImage> BitmapFont::getString(const UString &text)
{
	if (text.find('\n') != UString::npos)
		LogWarning("Multiline text not supported. Newline characters will be ignored. Text : \"{0}\"", text);
	const int height = getFontHeight();
	const int width = getTextWidth(text);

	// The key is the font's name and the text, so two fonts with the same name share their
	// entries.
	auto cached = data->getFontStringCacheEntry(name, text);
	if (cached)
		return cached;

	auto image = std::make_shared<PaletteImage>(
	    Vec2<unsigned>{static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0))});
	// Runs through the same glyphs as getTextWidth(), so they fill the image exactly: widths of 7,
	// 5 and 6 are drawn at 0, 7 and 12 in an image 18 wide.
	unsigned x = 0;
	for (auto codepoint : toU32String(text))
	{
		auto glyph = getGlyph(codepoint);
		PaletteImage::blit(glyph, image, {0, 0}, {x, 0});
		x += glyph->size.x;
	}
	data->putFontStringCacheEntry(name, text, image);
	return image;
}

int BitmapFont::getTextHeight(const UString &text, int maxWidth)
{
	return static_cast<int>(wordWrapText(text, maxWidth).size()) * fontHeight;
}

int BitmapFont::getFontHeight() const { return fontHeight; }

UString BitmapFont::getName() const { return name; }

int BitmapFont::getEstimatedCharacters(int width) const
{
	if (averageCharacterWidth == 0)
		return 0;
	// Rounded down: a width of 100 with an average of 7 gives 14.
	return width / averageCharacterWidth;
}

std::shared_ptr<Palette> BitmapFont::getPalette() const { return palette; }

UString BitmapFont::elidedText(const UString &text, int maxWidth)
{
	if (getTextWidth(text) <= maxWidth)
		return text;
	const UString dots = "...";
	auto points = toU32String(text);
	// Halving the kept length finds the longest fitting start in a few widths of the text.
	size_t fits = 0, tooLong = points.size();
	// `fits` is the longest start known or assumed to fit with the dots, `tooLong` one that does
	// not. Ten characters are tried at 5, then at 7 or 2, until the two are neighbours. This
	// relies on a longer start never being narrower.
	while (tooLong - fits > 1)
	{
		const size_t middle = fits + (tooLong - fits) / 2;
		if (getTextWidth(toUtf8String(points.substr(0, middle)) + dots) <= maxWidth)
			fits = middle;
		else
			tooLong = middle;
	}
	// The start of length 0 was assumed to fit but never measured, so the dots are checked alone
	// here.
	if (fits == 0 && getTextWidth(dots) > maxWidth)
		return UString();
	return toUtf8String(points.substr(0, fits)) + dots;
}

std::list<UString> BitmapFont::wordWrapText(const UString &text, int maxWidth)
{
	std::list<UString> lines;
	for (const auto &line : split(text, "\n"))
	{
		if (getTextWidth(line) <= maxWidth)
		{
			lines.push_back(line);
			continue;
		}
		auto words = split(line, " ");
		UString current;
		size_t next = 0;
		// Each pass either takes a word or empties `current`, so the loop ends. With every glyph 6
		// wide and a maxWidth of 50, "one two" (42) is kept, adding "three" makes 78, so "one two"
		// is pushed and "three" is tried again on a new line.
		while (next < words.size())
		{
			const UString candidate = current.empty() ? words[next] : current + " " + words[next];
			if (getTextWidth(candidate) < maxWidth)
			{
				current = candidate;
				next++;
			}
			else if (!current.empty())
			{
				lines.push_back(current);
				current.clear();
			}
			else
			{
				// A single word too wide for a line is kept whole; the next word then pushes it
				// out as a line of its own.
				LogWarning("No break in line \"{0}\" found - this will probably overflow the control", candidate);
				current = candidate;
				next++;
			}
		}
		if (!current.empty())
			lines.push_back(current);
	}
	return lines;
}

} // namespace Vantorel
