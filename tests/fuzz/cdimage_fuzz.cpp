// Arbitrary bytes as a Mode1/2048 CD image behind a cue sheet: the image is mounted, its
// whole tree listed and every file read whole through the file system. Nothing may crash,
// and every file the tree offers must read back in full.
#include "framework/fs.h"
#include "framework/logger.h"
#include "support/cdimage.h"
#include "support/tempdir.h"
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <physfs.h>

using namespace Vantorel;

namespace
{

struct Session
{
	TestSupport::TempDir dir;
	std::string cue;
	std::string bin;
	std::unique_ptr<FileSystem> fs;

	Session()
	{
		setLogFunction([](LogLevel, UString, const UString &) {});
		setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
		PHYSFS_init(nullptr);
		fs = std::make_unique<FileSystem>(std::vector<UString>{});
		bin = (dir / "cd.bin").string();
		cue = dir.write("cd.cue", TestSupport::cueSheetText("cd.bin", CueTrackMode::Mode1_2048)).string();
	}
};

void readTree(const FileSystem &fs, const std::string &path)
{
	char **names = PHYSFS_enumerateFiles(path.c_str());
	if (!names)
		return;
	for (char **name = names; *name; name++)
	{
		auto child = path.empty() ? std::string(*name) : path + "/" + *name;
		PHYSFS_Stat stat;
		if (!PHYSFS_stat(child.c_str(), &stat))
			continue;
		if (stat.filetype == PHYSFS_FILETYPE_DIRECTORY)
		{
			readTree(fs, child);
			continue;
		}
		auto file = fs.open(child);
		if (!file)
			continue;
		if (file.size() != static_cast<uint64_t>(stat.filesize) || !file.readAll())
			std::abort();
	}
	PHYSFS_freeList(names);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static Session session;
	{
		std::ofstream out(session.bin, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	if (!session.fs->addPath(session.cue))
		return 0;
	readTree(*session.fs, "");
	if (!PHYSFS_unmount(session.cue.c_str()))
		std::abort();
	return 0;
}
