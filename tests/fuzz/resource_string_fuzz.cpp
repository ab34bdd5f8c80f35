// Random resource strings, one per line, into every image-like load of a resource
// manager over the fixture CD tree and data directory (one file of each kind).
#include "framework/data_internal.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/strings.h"
#include "support/resource_tree.h"
#include <cstdint>
#include <memory>

using namespace Vantorel;

namespace
{

struct Fixture
{
	TestSupport::ResourceTrees trees;
	std::unique_ptr<DataImpl> data;

	Fixture()
	{
		setLogFunction([](LogLevel, UString, const UString &) {});
		DataCacheSizes sizes;
		sizes.image = 8;
		sizes.imageSet = 2;
		sizes.palette = 2;
		data = std::make_unique<DataImpl>(trees.paths(), DataRegistry::standard(), sizes);
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	static Fixture fixture;
	auto &data = *fixture.data;
	const UString input(reinterpret_cast<const char *>(bytes), size);
	for (const auto &resource : split(input, "\n"))
	{
		data.loadImage(resource);
		if (auto lazy = std::dynamic_pointer_cast<LazyImage>(data.loadImage(resource, true)))
			lazy->getRealImage();
		data.loadImageSet(resource);
		data.loadVoxelSlice(resource);
		data.loadPalette(resource);
		data.loadVideo(resource);
	}
	return 0;
}
