/*
 * Splits resource strings at colons and checks the fields, the tag test and the rejoined prefixes.
 * Reading past the last field gives an empty string, so callers need no size check first.
 */
#include "framework/resourcestring.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Vantorel;

TEST(ResourceStringTest, FieldsAreCutAtColonsAsSplitCutsThem)
{
	struct Case
	{
		const char *text;
		std::vector<UString> fields;
	};
	// An empty field at the front or between two colons is dropped, but a trailing colon leaves an
	// empty last field: "PCK::a" has two fields and so does "WAV:".
	const Case cases[] = {
	    {"PCK:ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab:3", {"PCK", "ordaxis3/citydata/city.pck", "ordaxis3/citydata/city.tab", "3"}},
	    {"rawmusic:music:0x100:8000", {"rawmusic", "music", "0x100", "8000"}},
	    {"PCK::a", {"PCK", "a"}},
	    {"WAV:", {"WAV", ""}},
	    {":a", {"a"}},
	    {"", {""}},
	    {"plain/file.png", {"plain/file.png"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text);
		ResourceString resource(c.text);
		EXPECT_EQ(resource.text(), c.text);
		ASSERT_EQ(resource.size(), c.fields.size());
		for (size_t i = 0; i < c.fields.size(); i++)
			EXPECT_EQ(resource[i], c.fields[i]);
		// Past the end there is nothing, never a crash.
		EXPECT_EQ(resource[c.fields.size()], "");
		EXPECT_EQ(resource[100], "");
	}
}

TEST(ResourceStringTest, TagsMatchWholeAndPrefixesJoinBack)
{
	ResourceString resource("PCKSTRAT:a.pck:a.tab:7:pal.dat");
	EXPECT_TRUE(resource.hasTag("PCKSTRAT"));
	EXPECT_FALSE(resource.hasTag("PCK"));
	EXPECT_FALSE(resource.hasTag("pckstrat"));
	// Without a colon the text is a plain name and has no tag.
	EXPECT_FALSE(ResourceString("PCK").hasTag("PCK"));
	EXPECT_EQ(resource.joined(3), "PCKSTRAT:a.pck:a.tab");
	EXPECT_EQ(resource.joined(4), "PCKSTRAT:a.pck:a.tab:7");
	EXPECT_EQ(resource.joined(0), "");
	// A count beyond the fields is cut to the whole text.
	EXPECT_EQ(resource.joined(99), resource.text());
}
