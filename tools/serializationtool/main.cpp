// Vantorel_SerializationTool: reads one or two gamestate archives, applies the second over the
// first, and writes the result as a new archive, whole or as the differences from a parent
// gamestate ("delta"). With one input and no parent it converts an archive between the
// directory and zip forms and between indented and compact XML; with a parent it makes a
// patch of the kind a mod applies.
#include "framework/configfile.h"
#include "framework/data.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/sample.h"
#include "framework/serialization/serialize_basic.h"
#include "framework/voxel.h"
#include "game/state/gamestate.h"
#include <iostream>
#include <memory>

using namespace Vantorel;

namespace
{
ConfigOptionString deltaOption("", "delta", "Only output the differences from specified parent gamestate", "");
ConfigOptionString outputOption("", "output", "Path to write output archive to", "");
ConfigOptionBool packOption("", "pack", "Pack output into a zip instead of a directory", true);
ConfigOptionBool prettyOption("", "pretty", "Output more human-readable files (e.g. indent)", true);

// The resource manager of a conversion: images, samples and voxel slices named in the archives
// become objects that hold only their resource string, which is what the writers store. So
// every resource string comes through a conversion unchanged, whether or not the CD is at
// hand, and nothing is decoded. Everything else gives nothing.
class ResourceStrings : public Data
{
  public:
	ResourceStrings() : Data({}) {}

	std::shared_ptr<Sample> loadSample(UString path) override { return named<Sample>(path); }
	std::shared_ptr<Image> loadImage(const UString &path, bool) override { return named<LazyImage>(path); }
	std::shared_ptr<VoxelSlice> loadVoxelSlice(const UString &path) override
	{
		if (path.empty())
			return nullptr;
		auto slice = std::make_shared<VoxelSlice>(Vec2<int>{0, 0});
		slice->path = path;
		return slice;
	}
	std::shared_ptr<MusicTrack> loadMusic(const UString &) override { return nullptr; }
	std::shared_ptr<ImageSet> loadImageSet(const UString &) override { return nullptr; }
	std::shared_ptr<Palette> loadPalette(const UString &) override { return nullptr; }
	std::shared_ptr<Video> loadVideo(const UString &) override { return nullptr; }
	void addSampleAlias(const UString &, const UString &) override {}
	void addMusicAlias(const UString &, const UString &) override {}
	void addImageAlias(const UString &, const UString &) override {}
	void addImageSetAlias(const UString &, const UString &) override {}
	void addPaletteAlias(const UString &, const UString &) override {}
	void addVoxelSliceAlias(const UString &, const UString &) override {}
	std::shared_ptr<PaletteImage> getFontStringCacheEntry(const UString &, const UString &) override
	{
		return nullptr;
	}
	void putFontStringCacheEntry(const UString &, const UString &, std::shared_ptr<PaletteImage> &) override {}
	bool writeImage(UString, std::shared_ptr<Image>, std::shared_ptr<Palette>) override { return false; }

  private:
	template <typename T> static std::shared_ptr<T> named(const UString &path)
	{
		if (path.empty())
			return nullptr;
		auto object = std::make_shared<T>();
		object->path = path;
		return object;
	}
};

int usageError(const char *message)
{
	std::cerr << message;
	config().showHelp();
	return 1;
}

// Loads, merges and writes; no window, sound, framework or CD is needed.
int convert(const UString &input1, const UString &input2, const UString &output, bool pack, bool pretty)
{
	ResourceStrings resources;
	ScopedSerializationData installed(&resources);

	auto state = std::make_shared<GameState>();
	if (!state->loadGame(input1))
	{
		LogError("Failed to load input file \"{0}\"", input1);
		return 1;
	}
	if (!input2.empty() && !state->loadGame(input2))
	{
		LogError("Failed to load second input file \"{0}\"", input2);
		return 1;
	}
	auto reference = std::make_shared<GameState>();
	const UString delta = deltaOption.get();
	if (!delta.empty() && !reference->loadGame(delta))
	{
		LogError("Failed to load delta gamestate \"{0}\"", delta);
		return 1;
	}
	// A failed write (the output cannot be opened or written) ends the run with 1 as well; the
	// output replaces what was at its path whole, or leaves it as it was.
	if (!state->saveGame(output, *reference, pack, pretty))
	{
		LogError("Failed to write output gamestate to \"{0}\"", output);
		return 1;
	}
	return 0;
}
} // namespace

int main(int argc, char **argv)
{
	config().addPositionalArgument("input1", "Input file");
	config().addPositionalArgument("input2", "Input file");
	config().addPositionalArgument("input3", "FIXME: Only 2 inputs supported right now");
	if (config().parseOptions(argc, argv))
		return 1;

	const UString output = config().getString("output");
	if (output.empty())
		return usageError("Must provide output path\n");
	const UString input1 = config().getString("input1");
	if (input1.empty())
		return usageError("Must provide at least one input\n");
	const UString input2 = config().getString("input2");
	const UString input3 = config().getString("input3");
	if (!input3.empty())
		return usageError("Only 2 inputs are supported right now\n");

	return convert(input1, input2, output, packOption.get(), prettyOption.get());
}
