// Alias file bytes read into a resource manager over the fixture trees, then every
// alias that was read resolved through the load of its kind.
#include "framework/data_internal.h"
#include "framework/image.h"
#include "framework/logger.h"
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
	data.readAliasData(reinterpret_cast<const char *>(bytes), size, "aliases/fuzz.alias");
	for (auto kind : {AliasKind::Sample, AliasKind::Music, AliasKind::Image, AliasKind::ImageSet,
	                  AliasKind::Palette, AliasKind::VoxelSlice})
	{
		for (const auto &[name, value] : data.getAliases(kind))
		{
			switch (kind)
			{
				case AliasKind::Sample:
					data.loadSample(name);
					break;
				case AliasKind::Music:
					data.loadMusic(name);
					break;
				case AliasKind::Image:
					data.loadImage(name);
					if (auto lazy = std::dynamic_pointer_cast<LazyImage>(data.loadImage(name, true)))
						lazy->getRealImage();
					break;
				case AliasKind::ImageSet:
					data.loadImageSet(name);
					break;
				case AliasKind::Palette:
					data.loadPalette(name);
					break;
				case AliasKind::VoxelSlice:
					data.loadVoxelSlice(name);
					break;
			}
		}
	}
	data.clearAliases();
	return 0;
}
