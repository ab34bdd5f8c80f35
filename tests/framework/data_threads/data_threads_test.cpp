#include "framework/data_internal.h"
#include "framework/font.h"
#include "framework/image.h"
#include "framework/palette.h"
#include "framework/sound.h"
#include "framework/voxel.h"
#include "support/resource_tree.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace Vantorel
{

using namespace TestSupport;

// Eight threads load every kind of resource at once, through aliases and lazy images,
// with nested loads (pack images drawn through palettes, voxel layers as images) that
// take the image lock recursively. Small strong queues make resources die and reload
// while other threads look them up.
TEST(DataThreadsTest, EightThreadsMixingKinds)
{
	ResourceTrees trees;
	trees.dir.write("data/aliases/threads.alias",
	          "<vantorel><alias id=\"logo\" type=\"image\">images/rgb.png</alias>"
	          "<alias id=\"pal\" type=\"palette\">ordaxis3/citydata/base.pcx</alias></vantorel>");

	DataCacheSizes sizes;
	sizes.image = 3;
	sizes.imageSet = 1;
	sizes.palette = 1;
	sizes.voxel = 1;
	sizes.fontString = 2;
	DataImpl data(trees.paths(), DataRegistry::standard(), sizes);

	const UString pack = "ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab";
	const UString lofTemps = "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab:";
	std::atomic<int> failures = 0;
	auto expect = [&](bool ok) {
		if (!ok)
			failures++;
	};

	auto worker = [&](int thread) {
		for (int round = 0; round < 60; round++)
		{
			const int i = (round + thread) % 4;
			switch ((round * 7 + thread) % 10)
			{
				case 0:
					expect(data.loadImage("PCK:" + pack + ":" + std::to_string(i) + ":pal") != nullptr);
					break;
				case 1:
				{
					auto set = data.loadImageSet("PCK:" + pack);
					expect(set && set->images.size() == 4);
					break;
				}
				case 2:
				{
					auto palette = data.loadPalette(round % 2 ? "ordaxis3/citydata/pal_01.dat" : "palettes/pal.png");
					expect(palette && palette->colours.size() == 256);
					break;
				}
				case 3:
				{
					auto slice = data.loadVoxelSlice(lofTemps + std::to_string(i % 3));
					expect(slice && slice->getSize() == Vec2<int>{16, 16});
					break;
				}
				case 4:
					expect(data.loadImage(lofTemps + std::to_string(i % 3)) != nullptr);
					break;
				case 5:
				{
					auto lazy = std::dynamic_pointer_cast<LazyImage>(data.loadImage("logo", true));
					expect(lazy && lazy->getRealImage() != nullptr);
					break;
				}
				case 6:
				{
					auto sample = data.loadSample("RAWSOUND:ordaxis3/rawsound/extra/textbeep.raw:22050");
					expect(sample != nullptr);
					break;
				}
				case 7:
				{
					// Each thread has texts of its own: the entry it reads back is the image it holds.
					const UString text = "text " + std::to_string(thread) + "/" + std::to_string(i);
					auto image = std::make_shared<PaletteImage>(Vec2<unsigned>{4, 4});
					data.putFontStringCacheEntry("font", text, image);
					expect(data.getFontStringCacheEntry("font", text) == image);
					break;
				}
				case 8:
				{
					// The same string in two letter cases is one object while held.
					auto held = data.loadImage("RAW:ordaxis3/citydata/minibase.dat:4:4:" + std::to_string(i) +
					                           ":ordaxis3/citydata/pal_01.dat");
					auto again = data.loadImage("raw:ordaxis3/citydata/MINIBASE.dat:4:4:" + std::to_string(i) +
					                            ":ordaxis3/citydata/pal_01.dat");
					expect(held && held == again);
					break;
				}
				case 9:
					data.addImageSetAlias("set" + std::to_string(thread), "PCK:" + pack);
					expect(data.loadImageSet("set" + std::to_string(thread)) != nullptr);
					break;
			}
		}
	};

	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++)
		threads.emplace_back(worker, t);
	for (auto &t : threads)
		t.join();
	EXPECT_EQ(failures.load(), 0);
}

} // namespace Vantorel
