/*
 * Writes a small, fully known set of form resources to disk and returns a description of it, so
 * that tests can compute expected colours and widths instead of measuring them. The palette comes
 * first, then the glyph widths, from which both fonts are written, and last the pictures. The form
 * text built here refers to those resources by path, so it needs a data directory that
 * writeFormFixture has filled.
 */
#include "support/form_fixtures.h"
#include "framework/strings.h"
#include <fstream>

namespace Vantorel::TestSupport
{

namespace
{
// Creates the missing parent directories itself, so callers can write to any path below the data
// directory in any order. An existing file is replaced.
void writeFile(const std::filesystem::path &path, const std::vector<unsigned char> &bytes)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Goes through the binary writer, so line ends and UTF-8 bytes reach the file unchanged.
void writeText(const std::filesystem::path &path, const std::string &text)
{
	writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A glyph of the given ink width: a frame of index 1 whose rightmost column is inked, so
// the font's width of it is inkWidth - 1 + kerning.
std::vector<unsigned char> glyphPixels(int width, int height)
{
	std::vector<unsigned char> pixels(static_cast<size_t>(width * height), 0);
	for (int y = 1; y < height - 1; y++)
	{
		pixels[static_cast<size_t>(y * width)] = 1;
		pixels[static_cast<size_t>(y * width + width - 1)] = 1;
	}
	for (int x = 0; x < width; x++)
		pixels[static_cast<size_t>(height / 2 * width + x)] = 1;
	return pixels;
}

// Writes one raw pixel file for each entry of glyphWidths and then the font's XML, which names
// them, so the widths must be complete before the call. Characters go into the XML unescaped; a
// new glyph such as '&', '<' or a double quote would need escaping.
void writeFont(const std::filesystem::path &dataDir, const std::string &name, int height, const FormFixture &fixture)
{
	std::string xml = "<vantorel><morvfont name=\"" + name + "\" height=\"" + std::to_string(height) +
	                  "\" spacewidth=\"" + std::to_string(fixture.spaceWidth) +
	                  "\" kerning=\"1\" palette=\"palettes/forms.png\">";
	for (const auto &[codepoint, width] : fixture.glyphWidths)
	{
		// Ink width is width (kerning 1 adds the gap after the last inked column).
		const std::string file = "fonts/" + name + "/" + std::to_string(static_cast<unsigned>(codepoint)) + ".raw";
		writeFile(dataDir / file, glyphPixels(width, height));
		xml += "<glyph string=\"" + toUtf8String(std::u32string(1, codepoint)) + "\" glyph=\"RAW:" + file + ":" +
		       std::to_string(width) + ":" + std::to_string(height) + "\"/>";
	}
	xml += "</morvfont></vantorel>";
	writeText(dataDir / ("fonts/" + name + ".font"), xml);
}

RGBAPicture solid(unsigned w, unsigned h, Colour c) { return RGBAPicture(w, h, c); }
} // namespace

// Adds up the widths without regard to the font, as both fonts are written from the same widths
// and spacing. "Hello World" gives 17 + 3 + 19 = 39. A character without a glyph counts as a
// space.
int FormFixture::textWidth(const std::u32string &text) const
{
	int width = 0;
	for (auto c : text)
	{
		if (c == U' ')
			width += spaceWidth;
		else if (auto it = glyphWidths.find(c); it != glyphWidths.end())
			width += it->second;
		else
			width += spaceWidth;
	}
	return width;
}

FormFixture writeFormFixture(const std::filesystem::path &dataDir)
{
	FormFixture fixture;
	// The loop below fills the whole palette with greys, and the named colours then overwrite
	// indices 0 to 6. Index 0 and index 6 are both black and differ only in alpha.
	fixture.palette.assign(256, Colour(0, 0, 0, 255));
	for (unsigned i = 0; i < 256; i++)
		fixture.palette[i] = Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 255);
	fixture.palette[0] = Colour(0, 0, 0, 0);
	fixture.palette[1] = Colour(255, 255, 255, 255);
	fixture.palette[2] = Colour(255, 0, 0, 255);
	fixture.palette[3] = Colour(0, 255, 0, 255);
	fixture.palette[4] = Colour(0, 0, 255, 255);
	fixture.palette[5] = Colour(255, 255, 0, 255);
	fixture.palette[6] = Colour(0, 0, 0, 255);
	// Palette index i becomes the pixel at column i % 16, row i / 16: index 37 lies at (5, 2).
	RGBAPicture palettePicture(16, 16);
	for (unsigned i = 0; i < 256; i++)
		palettePicture.set(i % 16, i / 16, fixture.palette[i]);
	writeFile(dataDir / "palettes/forms.png", encodePngRGBA(palettePicture));

	for (char32_t c = U'A'; c <= U'Z'; c++)
		fixture.glyphWidths[c] = 5;
	for (char32_t c = U'a'; c <= U'z'; c++)
		fixture.glyphWidths[c] = 4;
	// The narrow and wide letters must be set after the a-z loop, which would otherwise put them
	// back to 4. Uneven widths make a text's width depend on its letters and not just on their
	// number.
	fixture.glyphWidths[U'i'] = 2;
	fixture.glyphWidths[U'l'] = 2;
	fixture.glyphWidths[U'm'] = 6;
	for (char32_t c = U'0'; c <= U'9'; c++)
		fixture.glyphWidths[c] = 4;
	for (char32_t c : std::u32string(U".,-_:!?"))
		fixture.glyphWidths[c] = 2;
	fixture.glyphWidths[U'*'] = 3;
	// These two take two bytes each in UTF-8, so a text's byte count differs from its character
	// count.
	fixture.glyphWidths[U'é'] = 4;
	fixture.glyphWidths[U'ü'] = 4;
	// The two fonts differ only in name and height.
	writeFont(dataDir, "smallset", fixture.fontHeight, fixture);
	writeFont(dataDir, "tall", fixture.tallFontHeight, fixture);

	// Centred in the 50 x 25 graphic of everyControlForm, this picture leaves 9 spare columns and
	// 4 spare rows, so the horizontal centring has to deal with an odd remainder.
	fixture.images["images/red41x21.png"] = solid(41, 21, Colour(255, 0, 0, 255));
	auto tile = solid(40, 20, Colour(0, 0, 255, 255));
	// The single yellow pixel marks where each copy begins when the picture is tiled.
	tile.set(0, 0, Colour(255, 255, 0, 255));
	fixture.images["images/tile40x20.png"] = tile;
	fixture.images["images/green16.png"] = solid(16, 16, Colour(0, 255, 0, 255));
	fixture.images["images/white12.png"] = solid(12, 12, Colour(255, 255, 255, 255));
	fixture.images["images/check.png"] = solid(10, 10, Colour(255, 255, 0, 255));
	fixture.images["images/uncheck.png"] = solid(10, 10, Colour(0, 0, 0, 255));
	fixture.images["images/state1.png"] = solid(8, 8, Colour(255, 0, 0, 255));
	fixture.images["images/state2.png"] = solid(8, 8, Colour(0, 255, 0, 255));
	fixture.images["images/state3.png"] = solid(8, 8, Colour(0, 0, 255, 255));
	// Files are written from the map itself, so a picture added above reaches both the disk and
	// the returned fixture.
	for (const auto &[path, picture] : fixture.images)
		writeFile(dataDir / path, encodePngRGBA(picture));
	return fixture;
}

// The id and the style content are inserted as they are, so both must already be valid XML. The
// XML declaration has to stay at the very start of the document.
std::string formDocument(const std::string &id, const std::string &styleContent)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vantorel>\n<form id=\"" + id + "\">\n<style>\n" +
	       styleContent + "\n</style>\n</form>\n</vantorel>\n";
}

void writeFormFile(const std::filesystem::path &dataDir, const std::string &id, const std::string &document)
{
	writeText(dataDir / ("forms/" + id + ".form"), document);
}

// Some controls depend on each other or on sizes. LIST names SCROLL as its scroll bar, and RADIO1
// and RADIO2 share group G. TILED is 100 x 30 with a 40 x 20 picture, which makes two and a half
// tiles across and one and a half down, so partial tiles occur at both edges. When moving a
// control, keep the rectangles apart, because a pixel should belong to one control only.
std::string everyControlForm()
{
	return formDocument("everything", R"(
<palette>palettes/forms.png</palette>
<backcolour r="20" g="30" b="40"/>
<position x="0" y="0"/>
<size width="320" height="200"/>
<control id="PANEL">
  <backcolour r="60" g="60" b="60"/>
  <position x="4" y="4"/><size width="60" height="30"/>
  <graphic id="FIT"><position x="2" y="2"/><size width="50" height="25"/>
    <image>images/red41x21.png</image><alignment horizontal="centre" vertical="centre"/></graphic>
</control>
<graphic id="TILED"><position x="70" y="4"/><size width="100" height="30"/>
  <image>images/tile40x20.png</image><imageposition>tile</imageposition></graphic>
<graphicbutton id="GBUTTON"><position x="176" y="4"/><size width="0" height="0"/>
  <image>images/green16.png</image><imagedepressed>images/white12.png</imagedepressed></graphicbutton>
<label id="LABEL" text="Hello World"><position x="4" y="40"/><size width="100" height="12"/>
  <font>smallset</font><alignment horizontal="centre" vertical="top"/></label>
<label id="TINTED" text="Tint" tint="#f00"><position x="110" y="40"/><size width="40" height="12"/>
  <font>smallset</font></label>
<textbutton id="TBUTTON" text="OK"><position x="4" y="56"/><size width="50" height="20"/>
  <backcolour r="0" g="0" b="128"/><font>smallset</font></textbutton>
<checkbox id="CHECK"><position x="60" y="56"/><size width="10" height="10"/>
  <image>images/uncheck.png</image><imagechecked>images/check.png</imagechecked></checkbox>
<radiobutton id="RADIO1" groupid="G"><position x="74" y="56"/><size width="10" height="10"/>
  <image>images/uncheck.png</image><imagechecked>images/check.png</imagechecked></radiobutton>
<radiobutton id="RADIO2" groupid="G"><position x="88" y="56"/><size width="10" height="10"/>
  <image>images/uncheck.png</image><imagechecked>images/check.png</imagechecked></radiobutton>
<tristatebox id="TRI"><position x="102" y="56"/><size width="8" height="8"/>
  <image>images/state1.png</image><image2>images/state2.png</image2><image3>images/state3.png</image3></tristatebox>
<scroll id="SCROLL"><position x="300" y="4"/><size width="16" height="100"/>
  <backcolour r="0" g="64" b="0"/><grippercolour r="200" g="100" b="50"/><range min="0" max="10"/></scroll>
<textedit id="EDIT" text="edit"><position x="4" y="82"/><size width="80" height="12"/>
  <backcolour r="90" g="0" b="90"/><font>smallset</font></textedit>
<ticker id="TICKER"><position x="90" y="82"/><size width="100" height="15"/>
  <backcolour r="0" g="90" b="90"/><font>smallset</font></ticker>
<listbox id="LIST" scrollbarid="SCROLL"><position x="200" y="4"/><size width="90" height="100"/>
  <backcolour r="40" g="0" b="0"/><item size="20" spacing="2"/>
  <hovercolour r="255" g="255" b="0"/><selcolour r="255" g="255" b="255"/></listbox>
<multilistbox id="MULTI"><position x="4" y="100"/><size width="100" height="40"/>
  <backcolour r="0" g="0" b="60"/><item size="0" spacing="1"/><selcolour r="0" g="255" b="255"/></multilistbox>
<control id="DISABLED"><position x="120" y="110"/><size width="20" height="20"/><backcolour r="255" g="255" b="255"/></control>
)");
}

} // namespace Vantorel::TestSupport
