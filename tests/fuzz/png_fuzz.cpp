// PNG pictures and PNG palettes; what loads is written back.
#include "framework/imageloader/lodepng_image.h"
#include "framework/imageloader_interface.h"
#include "support/fuzzing.h"
#include <sstream>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = (TestSupport::silenceOutput(), true);
	(void)quiet;
	std::span<const uint8_t> bytes(data, size);
	auto img = loadPNGImage(bytes, "fuzz.png");
	auto palette = loadPNGPalette(bytes, "fuzz.png");
	// A failed load is null and skips the write. Widening to 64 bits first keeps the product of
	// two large dimensions from wrapping below the limit; 64 by 64 is still written, 65 by 64 is
	// not.
	if (img && static_cast<uint64_t>(img->size.x) * img->size.y <= 4096)
	{
		std::ostringstream out;
		LodepngImageWriterFactory().create()->writeImage(img, out);
	}
	(void)palette;
	return 0;
}
