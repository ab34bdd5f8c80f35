#pragma once

#include "framework/fs.h"
#include "support/cdimage.h"
#include "support/tempdir.h"
#include <memory>
#include <string>
#include <vector>

namespace Vantorel::TestSupport
{

// A temporary directory mounted as the whole virtual file system, for tests of
// readers that open their files through FileSystem. Files may be written at any time.
class MountedDir
{
  public:
	MountedDir();
	~MountedDir();
	MountedDir(const MountedDir &) = delete;
	MountedDir &operator=(const MountedDir &) = delete;

	FileSystem &fs() { return *fileSystem; }
	const TempDir &dir() const { return root; }
	void write(const std::string &virtualPath, const std::vector<unsigned char> &bytes) const
	{
		root.write(virtualPath, bytes);
	}

  private:
	PhysfsSession session;
	TempDir root;
	std::unique_ptr<FileSystem> fileSystem;
};

} // namespace Vantorel::TestSupport
