/*
 * Builds the FileSystem over the temporary directory's path and destroys it before that directory.
 */
#include "support/mounteddir.h"

namespace Vantorel::TestSupport
{

MountedDir::MountedDir() : fileSystem(std::make_unique<FileSystem>(std::vector<UString>{root.path().string()})) {}

MountedDir::~MountedDir() { fileSystem.reset(); }

} // namespace Vantorel::TestSupport
