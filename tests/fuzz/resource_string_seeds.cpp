// Writes the seed corpus of the resource string target: one file per form, naming the
// files of the fixture trees.
#include "support/fuzzing.h"

int main(int argc, char **argv)
{
	// Shared stem of the PCK seeds: the pack, then its TAB file. The seeds append an index and, in
	// one case, a further file.
	const std::string city = "ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab";
	const std::string lofTemps = "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab";
	// The target splits its input at newlines, so a seed with a line break loads several strings
	// in one run, such as an index of 0x3 followed by an empty one. If a fixture file is renamed,
	// its path has to change here too, or the seed no longer gets as far as decoding.
	const std::vector<std::string> seeds = {
	    "PCK:" + city,
	    "PCK:" + city + ":2",
	    "PCK:" + city + ":0x3\nPCK:" + city + ":",
	    "PCK:" + city + ":1:ordaxis3/citydata/base.pcx",
	    "PCKSTRAT:ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab:1:ordaxis3/citydata/pal_01.dat",
	    "PCKSHADOW:ordaxis3/citydata/shadow.pck:ordaxis3/citydata/shadow.tab:0",
	    "RAW:ordaxis3/citydata/isobord1.dat:16:8\nRAW:ordaxis3/citydata/isobord1.dat:16:8:ordaxis3/citydata/pal_01.dat",
	    "RAW:ordaxis3/citydata/minibase.dat:4:4\nRAW:ordaxis3/citydata/minibase.dat:4:4:016:ordaxis3/citydata/base.pcx",
	    lofTemps + ":2",
	    "SMK:ordaxis3/smk/intro1.smk",
	    "images/rgb.png\nimages/voxel.png",
	    "palettes/pal.png\npalettes/big.png\nordaxis3/citydata/pal_01.dat\nordaxis3/citydata/base.pcx",
	};
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
