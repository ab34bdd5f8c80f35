#include "framework/image.h"
#include "support/render_reference.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace Vantorel
{

namespace
{
// Runs the scene program with fixed arguments (no shell); its exit status.
int runScene(const std::string &renderer, const std::string &output)
{
	const std::string program = std::string(VANTOREL_BIN_DIR) + "/framework_render_scene";
	std::vector<char *> argv = {const_cast<char *>(program.c_str()), const_cast<char *>(renderer.c_str()),
	                            const_cast<char *>(output.c_str()), nullptr};
	pid_t pid = 0;
	if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
		return -1;
	int status = 0;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}
} // namespace

TEST(RendererDifferentialTest, BothRenderersDrawTheSameScene)
{
	TestSupport::TempDir dir;
	const auto gl2Path = (dir / "gl2.png").string(), glesPath = (dir / "gles.png").string();
	const int gl2Status = runScene("GL_2_0", gl2Path);
	const int glesStatus = runScene("GLES_3_0", glesPath);
	if (gl2Status == 77 || glesStatus == 77)
		GTEST_SKIP() << "no GL context on this machine";
	ASSERT_EQ(gl2Status, 0);
	ASSERT_EQ(glesStatus, 0);
	auto gl2 = TestSupport::readPNG(gl2Path), gles = TestSupport::readPNG(glesPath);
	ASSERT_TRUE(gl2);
	ASSERT_TRUE(gles);
	EXPECT_TRUE(TestSupport::imagesMatch(gl2, gles, 1, "differential_gl2_against_gles"));
}

} // namespace Vantorel
