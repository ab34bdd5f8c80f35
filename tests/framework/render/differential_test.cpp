/*
 * Runs the scene program once per renderer, each in its own process, and compares the two PNG
 * files the runs leave in a temporary directory.
 */
#include "framework/image.h"
#include "support/process.h"
#include "support/render_reference.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <iostream>

namespace Vantorel
{

namespace
{
// The scene program's exit code for one renderer.
int runScene(const std::string &renderer, const std::filesystem::path &output)
{
	auto result = TestSupport::runBuiltProgram("framework_render_scene", {renderer, output.string()},
	                                           output.parent_path());
	if (result.exitCode != 0)
		std::cerr << result.output;
	return result.exitCode;
}
} // namespace

TEST(RendererDifferentialTest, BothRenderersDrawTheSameScene)
{
	TestSupport::TempDir dir;
	const auto gl2Path = dir / "gl2.png", glesPath = dir / "gles.png";
	const int gl2Status = runScene("GL_2_0", gl2Path);
	const int glesStatus = runScene("GLES_3_0", glesPath);
	// The scene program exits with 77 when it gets no GL context. Testing this before the asserts
	// turns such a machine into a skip, not a failure.
	if (gl2Status == 77 || glesStatus == 77)
		GTEST_SKIP() << "no GL context on this machine";
	ASSERT_EQ(gl2Status, 0);
	ASSERT_EQ(glesStatus, 0);
	auto gl2 = TestSupport::readPNG(gl2Path), gles = TestSupport::readPNG(glesPath);
	ASSERT_TRUE(gl2);
	ASSERT_TRUE(gles);
	// Channels may differ by 1.
	EXPECT_TRUE(TestSupport::imagesMatch(gl2, gles, 1, "differential_gl2_against_gles"));
}

} // namespace Vantorel
