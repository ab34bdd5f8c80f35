// Reading through the CD archiver against reading the same bytes from a directory mount:
// a 64 MiB file read whole from a Mode1/2352 BIN image, and mounting and listing a tree of
// 10,000 files in 100 directories. Prints the figures of both and their ratios.
#include "framework/fs.h"
#include "framework/logger.h"
#include "support/cdimage.h"
#include "support/tempdir.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <physfs.h>

using namespace Vantorel;
using namespace Vantorel::TestSupport;

namespace
{

constexpr int Rounds = 5;
constexpr size_t BigFileSize = 64u << 20;
constexpr int Directories = 100;
constexpr int FilesPerDirectory = 100;

// The best of several rounds, in seconds.
double bestTime(const std::function<void()> &work)
{
	// Larger than any real time, so the first round replaces it.
	double best = 1e30;
	for (int i = 0; i < Rounds; i++)
	{
		auto start = std::chrono::steady_clock::now();
		work();
		std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
		best = std::min(best, took.count());
	}
	return best;
}

// Mounts once and times only opening and reading. The file is opened anew in each round, so every
// read starts at its beginning.
double readWhole(FileSystem &fs, const std::string &mount, const char *path)
{
	if (!fs.addPath(mount))
	{
		std::fprintf(stderr, "cannot mount %s\n", mount.c_str());
		return 0;
	}
	auto seconds = bestTime([&] {
		auto file = fs.open(path);
		if (!file.readAll())
			std::fprintf(stderr, "reading %s from %s failed\n", path, mount.c_str());
	});
	// Taken out again because the image and the directory both offer the same path: with the first
	// still mounted, the second call could read from the wrong one.
	PHYSFS_unmount(mount.c_str());
	return seconds;
}

// Here mounting and unmounting belong to the timed work, so each round starts from nothing. A
// wrong number of files is reported but does not stop the run.
double mountAndList(FileSystem &fs, const std::string &mount, size_t expected)
{
	return bestTime([&] {
		fs.addPath(mount);
		auto listed = fs.enumerateDirectory("tree", ".dat");
		if (listed.size() != expected)
			std::fprintf(stderr, "listed %zu of %zu files in %s\n", listed.size(), expected, mount.c_str());
		PHYSFS_unmount(mount.c_str());
	});
}

} // namespace

int main()
{
	// Lets through only messages at the level of Error or a lower value, so that lesser ones do
	// not cost time or mix with the figures.
	setLogFunction([](LogLevel level, UString, const UString &text) {
		if (level <= LogLevel::Error)
			std::fprintf(stderr, "%s\n", text.c_str());
	});
	// Declared first and so destroyed last: the files outlive the session and the file system that
	// read them.
	TempDir dir;
	PhysfsSession session;
	FileSystem fs({});
	const auto mode = CueTrackMode::Mode1_2352;

	{
		// The block frees the large file and its image before the second test builds its own.
		HostTree tree = {{"big.bin", patternBytes(BigFileSize, 1)}};
		writeHostTree(dir / "bigdir", tree);
		auto image = buildIsoImage(isoEntriesFor(tree));
		auto cue = writeCdImage(dir / "bigcd", "cd.bin", wrapSectors(image.bytes, mode), mode);
		double image_s = readWhole(fs, cue.string(), "big.bin");
		double dir_s = readWhole(fs, (dir / "bigdir").string(), "big.bin");
		// Counted in millions of bytes: 64 MiB is 67.1 MB, so a read of 0.5 s prints 134.2 MB/s.
		double mb = static_cast<double>(BigFileSize) / 1e6;
		std::printf("read 64 MiB, Mode1/2352 image: %8.1f MB/s\n", mb / image_s);
		std::printf("read 64 MiB, directory:        %8.1f MB/s\n", mb / dir_s);
		std::printf("image time / directory time:   %8.2f\n", image_s / dir_s);
	}

	{
		HostTree tree;
		// 100 directories of 100 files, 16 bytes each, so that the work lies in the entries and
		// not in the data.
		for (int d = 0; d < Directories; d++)
			for (int f = 0; f < FilesPerDirectory; f++)
				tree["tree/d" + std::to_string(d) + "/f" + std::to_string(f) + ".dat"] = patternBytes(16, f);
		writeHostTree(dir / "manydir", tree);
		auto image = buildIsoImage(isoEntriesFor(tree));
		auto cue = writeCdImage(dir / "manycd", "cd.bin", wrapSectors(image.bytes, mode), mode);
		double image_s = mountAndList(fs, cue.string(), tree.size());
		double dir_s = mountAndList(fs, (dir / "manydir").string(), tree.size());
		std::printf("mount and list 10,000 entries, Mode1/2352 image: %8.2f ms\n", image_s * 1e3);
		std::printf("list 10,000 entries, directory:                  %8.2f ms\n", dir_s * 1e3);
		std::printf("image time / directory time:                     %8.2f\n", image_s / dir_s);
	}
	return 0;
}
