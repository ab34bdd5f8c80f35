// Random resource strings, one per line, into every image-like load of a resource
// manager over the fixture CD tree and data directory (one file of each kind).
#include "framework/image.h"
#include "framework/strings.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <memory>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	static TestSupport::FuzzResourceManager fixture;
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
