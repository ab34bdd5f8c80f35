// Writes the seed corpus of the section-map key target: safe names, names that climb out of
// the folder, absolute and drive paths, control characters and over-long names.
#include "support/fuzzing.h"

int main(int argc, char **argv)
{
	const std::vector<std::string> seeds = {
	    "CITYMAP_HUMAN\nCITYMAP_ALIEN",
	    "../../escape\n..\n.\n./x",
	    "/etc/passwd\nC:\\windows\nC:evil\na/b\na\\b",
	    "a..b\n.hidden\n-dash\nok.name-1_2",
	    std::string(200, 'k') + "\n" + std::string(128, 'k'),
	    std::string("nul\0byte", 8) + "\ntab\tkey\nsp ace\n\xc3\xa9t\xc3\xa9",
	    "\n\n",
	};
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
