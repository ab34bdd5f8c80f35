// Writes the seed corpus of the alias target: alias files naming the fixture trees'
// files, with chains, loops and the element problems the reader reports.
#include "support/fuzzing.h"

int main(int argc, char **argv)
{
	// Has no PCK: prefix, so each use below can add the prefix and its own suffix, such as an
	// index or a palette.
	const std::string city = "ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab";
	// In the first seed, chained leads to logo and logo to a file, so two steps are needed. The
	// fourth has a loop of two, a to b to a, and s naming itself. In the fifth, an id is itself a
	// PCK path that leads to x, whose target is that same path with a palette added. The last has
	// a missing id, a missing type, a blank target and a type spelt with a capital.
	const std::vector<std::string> seeds = {
	    "<vantorel><alias id=\"logo\" type=\"image\">images/rgb.png</alias>"
	    "<alias id=\"chained\" type=\"image\">logo</alias></vantorel>",
	    "<?xml version=\"1.0\"?><vantorel><alias id=\"set\" type=\"imageset\">PCK:" + city +
	        "</alias><alias id=\"pal\" type=\"palette\">ordaxis3/citydata/base.pcx</alias>"
	        "<alias id=\"slice\" type=\"voxelslice\">LOFTEMPS:ordaxis3/tacdata/loftemps.dat:"
	        "ordaxis3/tacdata/loftemps.tab:1</alias></vantorel>",
	    "<vantorel><alias id=\"beep\" type=\"sample\">RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050</alias>"
	    "<alias id=\"tune\" type=\"music\">rawmusic:ordaxis3/rawsound/extra/textbeep.raw:0:100</alias>"
	    "<alias id=\"wave\" type=\"sample\">WAV:ordaxis3/missing.wav</alias></vantorel>",
	    "<vantorel><alias id=\"a\" type=\"image\">b</alias><alias id=\"b\" type=\"image\">a</alias>"
	    "<alias id=\"s\" type=\"image\">s</alias></vantorel>",
	    "<vantorel><alias id=\"PCK:" + city + ":1\" type=\"image\">x</alias>"
	        "<alias id=\"x\" type=\"image\">PCK:" + city + ":1:ordaxis3/citydata/base.pcx</alias></vantorel>",
	    "<vantorel><alias type=\"image\">a</alias><alias id=\"n\">a</alias><alias id=\"e\" type=\"image\">  </alias>"
	    "<alias id=\"u\" type=\"Image\">images/rgb.png</alias></vantorel>",
	};
	// These seeds are raw alias text without part framing, because the target hands its whole
	// input to the reader.
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
