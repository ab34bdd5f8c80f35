// Writes the seed corpus of the form target: the every-control form, forms that include
// others, odd sizes and positions, and broken documents.
#include "support/form_fixtures.h"
#include "support/fuzzing.h"

using Vantorel::TestSupport::formDocument;

// The sources "inner", "loop" and "everything" are form files that FormFuzzFixture writes in
// form_fuzz.cpp, so a name changed there has to change here too.
int main(int argc, char **argv)
{
	// The form "loop" includes itself, so "subforms" tests that nested includes come to an end.
	// "sizes" puts positions at both ends of the int range beside negative and oversized lengths.
	// In "scroll" the range is reversed, 10 down to -10, and one bar is shared by a label, a
	// button and a list. The last four are an unclosed document, a foreign root, a root without a
	// form, and no bytes.
	const std::vector<std::string> seeds = {
	    Vantorel::TestSupport::everyControlForm(),
	    formDocument("subforms", R"(<size width="100" height="100"/><subform id="A" src="inner"><position x="centre" y="5"/></subform>
<subform src="loop"/><subform src="everything"/><subform src="../../outside"/><subform src=""/>)"),
	    formDocument("sizes", R"(<size width="50%" height="1e9%"/><control id="C"><size width="-5" height="item"/>
<position x="0x7fffffff" y="-2147483648"/></control><listbox><item size="-7" spacing="999999999"/>
<orientation list="horizontal" scroll="vertical">vertical</orientation><control><size width="3" height="item"/></control></listbox>)"),
	    formDocument("scroll", R"(<scroll id="S"><size width="10" height="3"/><range min="10" max="-10"/></scroll>
<label scrollbarid="S" text="a b c d e f g h i j k l m n o p" tint="#zz"><size width="8" height="4"/><font>smallset</font></label>
<graphicbutton scrollprev="S" scrollnext="NONE"><image>images/green16.png</image></graphicbutton>
<multilistbox scrollbarid="S"><item size="0" spacing="-3"/><control><size width="10" height="10"/></control></multilistbox>)"),
	    formDocument("graphics", R"(<graphic><size width="100" height="30"/><image>images/tile40x20.png</image>
<imageposition>tile</imageposition><autosize>y</autosize></graphic><graphic><image>nothing.png</image>
<alignment horizontal="middle" vertical="bottom"/><imageposition>stretch</imageposition><size width="7" height="9"/></graphic>
<tristatebox><size width="8" height="9"/><image>images/state1.png</image></tristatebox>
<textedit text="&#xe9;&#xfc;"><size width="5" height="5"/><font>tall</font><alignment horizontal="right"/></textedit>
<ticker><font>missing</font></ticker><radiobutton groupid="G"/><radiobutton/>
<control><tooltip font="smallset" text="a&#10;b" background="fuchsia"><border width="-4" colour="#123456"/></tooltip></control>)"),
	    "<vantorel><form id=\"x\"><style><control><control>",
	    "<other/>",
	    "<vantorel/>",
	    "",
	};
	// Each seed is the bare document, because the target hands its whole input to the form loader.
	return Vantorel::TestSupport::writeSeedCorpus(argc, argv, seeds);
}
