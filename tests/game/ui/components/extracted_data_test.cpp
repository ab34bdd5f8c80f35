// The screen harness on the extracted synthetic CD: the project's forms and fonts and the
// extracted data are found through one resource manager, the extracted data in front.
#include "forms/ui.h"
#include "framework/data.h"
#include "framework/framework.h"
#include "support/screen_harness.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using TestSupport::ScreenHarness;

TEST(ExtractedData, TheProjectDataAndTheExtractedDataMeetInOneResourceManager)
{
	if (!ScreenHarness::displayAvailable())
		GTEST_SKIP() << "needs an X display (Xvfb)";
	ScreenHarness harness(TestSupport::extractedDataOptions());
	auto &fs = harness.framework().data->fs;
	EXPECT_TRUE(fs.open("fonts/smallset.font")) << "the project's data";
	EXPECT_TRUE(fs.open("mods/base/modinfo.xml")) << "the extracted data";
	EXPECT_TRUE(ui().getFont("smalfont"));
}

} // namespace
} // namespace Vantorel
