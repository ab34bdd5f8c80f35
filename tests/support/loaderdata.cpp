/*
 * Creates the host data directory before a DataImpl is built with it as the first path, and writes
 * fixture files below that same directory.
 */
#include "support/loaderdata.h"

namespace Vantorel::TestSupport
{

Data &LoaderDataTest::makeData(std::vector<UString> extraPaths)
{
	std::filesystem::create_directories(dir / "data");
	std::vector<UString> paths = {(dir / "data").string()};
	paths.insert(paths.end(), extraPaths.begin(), extraPaths.end());
	data = std::make_unique<DataImpl>(paths, DataRegistry(), DataCacheSizes());
	return *data;
}

void LoaderDataTest::write(const std::string &path, const std::vector<unsigned char> &bytes)
{
	dir.write("data/" + path, bytes);
}

} // namespace Vantorel::TestSupport
