// Writes the seed corpus of the mod description target.
#include "support/fuzzing.h"

int main(int argc, char **argv)
{
	// The first description fills in the optional lists with edge cases: difficulty 2 twice, then
	// -1, a missing one, "x", and 3 with no text. Its languages include en and en_GB, the pair the
	// target asks for, and an entry without an ID. The others hold only a name and id, a foreign
	// root, and a document cut off inside an element.
	const std::vector<std::string> seeds = {
	    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vantorel_modinfo><name>Base</name><author>A</author>"
	    "<version>1.0</version><description>D</description><link>http://example.org</link><id>base</id>"
	    "<datapath>data</datapath><statepath>state</statepath><minversion>0.1</minversion>"
	    "<difficulty_submods><entry difficulty=\"0\">easy</entry><entry difficulty=\"2\">hard</entry>"
	    "<entry difficulty=\"2\">again</entry><entry difficulty=\"-1\">bad</entry><entry>none</entry>"
	    "<entry difficulty=\"x\">zero</entry><entry difficulty=\"3\"></entry></difficulty_submods>"
	    "<requires><entry>other</entry><entry/></requires><conflicts><entry>rival</entry></conflicts>"
	    "<languages><entry><ID>en.UTF-8</ID><patch>p</patch><data>d</data></entry>"
	    "<entry><ID>en_GB.UTF-8</ID></entry><entry><patch>x</patch></entry></languages></vantorel_modinfo>",
	    "<vantorel_modinfo><name>Only</name><id>only</id></vantorel_modinfo>",
	    "<other/>",
	    "<vantorel_modinfo><name>",
	};
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
