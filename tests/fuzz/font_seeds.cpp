// Writes the seed corpus of the font target: definitions over the fixture glyph images.
#include "support/fuzzing.h"

int main(int argc, char **argv)
{
	// Both prefixes end in a colon, and each glyph below appends its own index.
	const std::string pack = "PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:";
	const std::string raw = "RAW:ordaxis3/citydata/minibase.dat:4:4:";
	// The first definition covers the letters, space and e-acute that the target's texts use, from
	// both image sources. The second repeats "A", maps the two-character "AB", and leaves out a
	// string in one glyph and an image in another. The third has height 0 and no glyphs, and the
	// last has no morvfont element at all.
	const std::vector<std::string> seeds = {
	    "<?xml version=\"1.0\"?><vantorel><morvfont name=\"small\" height=\"8\" spacewidth=\"3\" kerning=\"1\" "
	    "palette=\"ordaxis3/citydata/pal_01.dat\"><glyph string=\"A\" glyph=\"" + pack + "0\"/>"
	        "<glyph string=\"B\" glyph=\"" + pack + "1\"/><glyph string=\"C\" glyph=\"" + raw + "5\"/>"
	        "<glyph string=\"&#xe9;\" glyph=\"" + raw + "16\"/><glyph string=\" \" glyph=\"" + pack + "2\"/>"
	        "</morvfont></vantorel>",
	    "<vantorel><morvfont name=\"f\" height=\"4\" spacewidth=\"1\" kerning=\"2\"><glyph string=\"A\" glyph=\"" +
	        pack + "3\"/><glyph string=\"A\" glyph=\"" + pack + "0\"/><glyph string=\"AB\" glyph=\"" + pack +
	        "0\"/><glyph glyph=\"" + pack + "0\"/><glyph string=\"C\"/><glyph string=\"D\" glyph=\"images/rgb.png\"/>"
	        "<glyph string=\"E\" glyph=\"missing.png\"/></morvfont></vantorel>",
	    "<vantorel><morvfont name=\"f\" height=\"0\" spacewidth=\"1\" kerning=\"1\"/></vantorel>",
	    "<vantorel><font/></vantorel>",
	};
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
