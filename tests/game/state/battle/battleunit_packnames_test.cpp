// The file names of unit image and animation packs.
#include "game/state/battle/battleunit_packnames.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

// The name is cut off by length alone, so a foreign prefix of 25 characters passes. An ID no
// longer than the prefix, the empty one included, gives an empty name and a log line.
TEST(UnitAnimationPack, TheNameIsWhatFollowsThePrefixsLength)
{
	struct Case
	{
		UString id;
		UString expected;
		bool logged;
	} cases[] = {
	    {"BATTLEUNITIANIMATIONPACK_", "", true},   // 25 characters: the prefix alone
	    {"BATTLEUNITIANIMATIONPACKX", "", true},   // 25 characters, prefix not compared
	    {"BATTLEUNITIANIMATIONPACK_A", "A", false}, // 26
	    {"XXXXXXXXXXXXXXXXXXXXXXXXXhuman", "human", false},
	    {"", "", true},
	};
	for (const auto &c : cases)
	{
		// A new capture for each case, so a message logged by an earlier case cannot count for
		// this one.
		TestSupport::LogCapture log;
		EXPECT_EQ(getAnimationPackNameFromID(c.id), c.expected) << c.id;
		EXPECT_EQ(log.containsText("Invalid BattleUnitAnimationPack ID"), c.logged) << c.id;
	}
	TestSupport::LogCapture log;
	EXPECT_EQ(getImagePackNameFromID("BATTLEUNITIMAGEPACK_ordaxis3c"), "ordaxis3c");
	// The image prefix has 20 characters, so nothing is left for a name.
	EXPECT_EQ(getImagePackNameFromID("BATTLEUNITIMAGEPACK_"), "");
	EXPECT_TRUE(log.containsText("Invalid BattleUnitImagePack ID BATTLEUNITIMAGEPACK_"));
}

} // namespace
} // namespace Vantorel
