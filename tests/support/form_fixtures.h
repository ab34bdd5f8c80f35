#pragma once

#include "framework/colour.h"
#include "support/resource_tree.h"
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Form files, fonts, images and a palette for the forms library, written into a data
// directory.
namespace Vantorel::TestSupport
{

class FormFixture
{
  public:
	// "palettes/forms.png": 256 entries; 0 transparent, 1 white, 2 red, 3 green, 4 blue,
	// 5 yellow, 6 black; the rest grey by index.
	std::vector<Colour> palette;
	// "fonts/smallset.font" (also "fonts/tall.font", height 16): glyphs drawn in palette index 1,
	// each as wide as `glyphWidths` says (spaces `spaceWidth`). Characters: A-Z, a-z, 0-9,
	// ".,-_:!?", and the non-ASCII "é" and "ü".
	int fontHeight = 10;
	int tallFontHeight = 16;
	int spaceWidth = 3;
	std::map<char32_t, int> glyphWidths;
	// Pictures by path: "images/red41x21.png" (opaque red), "images/tile40x20.png" (opaque
	// blue with a yellow first pixel), "images/green16.png" (16 x 16 opaque green),
	// "images/white12.png" (12 x 12 opaque white), "images/check.png" and
	// "images/uncheck.png" (10 x 10, opaque yellow and black), "images/state1.png",
	// "images/state2.png", "images/state3.png" (8 x 8 red, green, blue).
	std::map<std::string, RGBAPicture> images;

	// The width the font gives a text of these characters.
	int textWidth(const std::u32string &text) const;
};

// Writes the palette, fonts and images below the data directory.
FormFixture writeFormFixture(const std::filesystem::path &dataDir);

// A form document: root "vantorel", one "form" element with the id and one "style" element
// holding `styleContent`.
std::string formDocument(const std::string &id, const std::string &styleContent);
// Writes "forms/<id>.form" below the data directory; the id may name sub-directories.
void writeFormFile(const std::filesystem::path &dataDir, const std::string &id, const std::string &document);

// A form with one control of every kind, each with its own colours, laid out without overlaps
// in a 320 x 200 form (its id is "everything"). The text button, edit and labels use the
// "smallset" font; the form's palette is "palettes/forms.png".
std::string everyControlForm();

} // namespace Vantorel::TestSupport
