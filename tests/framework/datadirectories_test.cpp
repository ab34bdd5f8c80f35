// Framework.Data as a list: the directories it names, mounted each in front of the ones before
// it, and the last one as the directory extracted data is written to.
#include "framework/data.h"
#include "framework/framework.h"
#include "support/config.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>

namespace Vantorel
{
namespace
{

using namespace TestSupport;

// Empty entries vanish wherever they stand: "a::b:" yields a and b, while an empty option and a
// lone colon both yield no directories.
TEST(DataDirectories, AColonSeparatedListSkipsEmptyEntries)
{
	struct Case
	{
		const char *option;
		std::vector<UString> paths;
	} cases[] = {
	    {"./data", {"./data"}},
	    {"/game/data:/extracted", {"/game/data", "/extracted"}},
	    {"a::b:", {"a", "b"}},
	    {"", {}},
	    {":", {}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(dataDirectories(c.option), c.paths) << c.option;
}

TEST(DataDirectories, LaterDirectoriesLieInFrontAndTheLastIsTheDataDirectory)
{
	// shared.form exists in both data directories with different content, so what is read shows
	// which directory wins. The other two files exist in one directory each and show that both
	// stay reachable.
	TempDir root;
	root.write("cd/music", "music");
	root.write("project/forms/shared.form", "project");
	root.write("project/forms/only_project.form", "project");
	root.write("extracted/forms/shared.form", "extracted");
	root.write("extracted/only_extracted.txt", "extracted");
	const auto project = (root / "project").string(), extracted = (root / "extracted").string();
	// The options must be parsed before the Framework is built, since its constructor mounts the
	// directories they name.
	ASSERT_FALSE(parseTestOptions({"--Logger.dialogLevel=0", "--Framework.CD=" + (root / "cd").string(),
	                               "--Framework.Data=" + project + ":" + extracted, "--Framework.ThreadPoolSize=1",
	                               "--Framework.AudioBackends=null"},
	                              "Vantorel"));
	Framework fw("Vantorel", false);
	auto read = [&](const char *path) {
		auto file = fw.data->fs.open(path);
		// A file that cannot be opened reads as empty text, which fails the comparison below
		// without touching an invalid file.
		if (!file)
			return std::string();
		auto bytes = file.readAll();
		return std::string(bytes.get(), static_cast<size_t>(file.size()));
	};
	EXPECT_EQ(read("forms/shared.form"), "extracted");
	EXPECT_EQ(read("forms/only_project.form"), "project");
	EXPECT_EQ(read("only_extracted.txt"), "extracted");
	EXPECT_EQ(fw.dataDirectory(), extracted);
}

} // namespace
} // namespace Vantorel
