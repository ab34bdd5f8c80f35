// Alias file bytes read into a resource manager over the fixture trees, then every
// alias that was read resolved through the load of its kind.
#include "framework/image.h"
#include "support/fuzzing.h"
#include <cstdint>
#include <memory>

using namespace Vantorel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	using Load = void (*)(DataImpl &, const UString &);
	// The lambdas capture nothing, so they convert to the plain function pointer type. A new alias
	// kind is exercised only once it has a row here.
	static const std::pair<AliasKind, Load> loads[] = {
	    {AliasKind::Sample, [](DataImpl &d, const UString &name) { d.loadSample(name); }},
	    {AliasKind::Music, [](DataImpl &d, const UString &name) { d.loadMusic(name); }},
	    {AliasKind::Image,
	     [](DataImpl &d, const UString &name) {
		     d.loadImage(name);
		     // The second load asks for a lazy image, whose real image is only requested by
		     // getRealImage. The cast gives null when no LazyImage came back, and the step is
		     // skipped.
		     if (auto lazy = std::dynamic_pointer_cast<LazyImage>(d.loadImage(name, true)))
			     lazy->getRealImage();
	     }},
	    {AliasKind::ImageSet, [](DataImpl &d, const UString &name) { d.loadImageSet(name); }},
	    {AliasKind::Palette, [](DataImpl &d, const UString &name) { d.loadPalette(name); }},
	    {AliasKind::VoxelSlice, [](DataImpl &d, const UString &name) { d.loadVoxelSlice(name); }},
	};
	static TestSupport::FuzzResourceManager fixture;
	auto &data = *fixture.data;
	// The input has no terminating zero, so its length is passed along.
	data.readAliasData(reinterpret_cast<const char *>(bytes), size, "aliases/fuzz.alias");
	for (const auto &[kind, load] : loads)
		for (const auto &alias : data.getAliases(kind))
			load(data, alias.first);
	// The manager is static, so aliases left behind would affect the next input.
	data.clearAliases();
	return 0;
}
