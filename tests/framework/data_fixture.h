// The data tests' fixture: the synthetic CD tree and a data directory mounted in a resource
// manager of the test's choosing.
#pragma once

#include "framework/data.h"
#include "framework/data_internal.h"
#include "support/resource_tree.h"
#include "framework/image.h"
#include "framework/palette.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Vantorel
{

// The synthetic CD's files the tests read.
inline const UString CityPack = "ordaxis3/citydata/city.pck:ordaxis3/citydata/city.tab";
inline const UString StratPack = "ordaxis3/citydata/stratmap.pck:ordaxis3/citydata/stratmap.tab";
inline const UString ShadowPack = "ordaxis3/citydata/shadow.pck:ordaxis3/citydata/shadow.tab";
// Callers append a slice number, as in LofTemps + ":1".
inline const UString LofTemps = "LOFTEMPS:ordaxis3/tacdata/loftemps.dat:ordaxis3/tacdata/loftemps.tab";
inline const UString RawPalettePath = "ordaxis3/citydata/pal_01.dat";
inline const UString PcxPath = "ordaxis3/citydata/base.pcx";

// The ASSERT macros return from this helper alone: the calling test is marked as failed but
// carries on after the call.
inline void expectIndexed(const std::shared_ptr<Image> &image, const TestSupport::IndexedPicture &expected)
{
	// The cast also gives null for a null image, so a failed load is reported here instead of
	// being dereferenced.
	auto indexed = std::dynamic_pointer_cast<PaletteImage>(image);
	ASSERT_TRUE(indexed) << "not a palette image";
	ASSERT_EQ(indexed->size, (Vec2<unsigned>{expected.width, expected.height}));
	PaletteImageLock lock(indexed, ImageLockUse::Read);
	for (unsigned y = 0; y < expected.height; y++)
		for (unsigned x = 0; x < expected.width; x++)
			ASSERT_EQ(lock.get({x, y}), expected.at(x, y)) << "at " << x << "," << y;
}

// Compares pixel by pixel and stops at the first difference, so one wrong image gives one message.
// The expected colour is computed on demand from (x, y), which lets the two helpers below share
// this loop.
inline void expectColours(const std::shared_ptr<Image> &image, unsigned width, unsigned height,
                   const std::function<Colour(unsigned, unsigned)> &expected)
{
	auto rgb = std::dynamic_pointer_cast<RGBImage>(image);
	ASSERT_TRUE(rgb) << "not a true-colour image";
	ASSERT_EQ(rgb->size, (Vec2<unsigned>{width, height}));
	RGBImageLock lock(rgb, ImageLockUse::Read);
	for (unsigned y = 0; y < height; y++)
		for (unsigned x = 0; x < width; x++)
		{
			const Colour got = lock.get({x, y}), want = expected(x, y);
			// The channels are cast to int because a stream would print 8-bit values as
			// characters.
			ASSERT_TRUE(got == want) << "at " << x << "," << y << ": " << int(got.r) << "," << int(got.g) << ","
			                         << int(got.b) << "," << int(got.a) << " instead of " << int(want.r) << ","
			                         << int(want.g) << "," << int(want.b) << "," << int(want.a);
		}
}

// The palette needs an entry for each index in the picture, since the lookup is not range-checked.
inline void expectThroughPalette(const std::shared_ptr<Image> &image, const TestSupport::IndexedPicture &picture,
                          const std::vector<Colour> &palette)
{
	expectColours(image, picture.width, picture.height,
	              [&](unsigned x, unsigned y) { return palette[picture.at(x, y)]; });
}

inline void expectPicture(const std::shared_ptr<Image> &image, const TestSupport::RGBAPicture &picture)
{
	expectColours(image, picture.width, picture.height, [&](unsigned x, unsigned y) { return picture.at(x, y); });
}

// A CD tree and a data directory mounted in a resource manager of the test's choosing.
class DataTest : public ::testing::Test
{
  protected:
	// Declared first because the references below bind to its members, and members are initialised
	// in declaration order.
	TestSupport::ResourceTrees trees;
	const TestSupport::TempDir &dir = trees.dir;
	const TestSupport::ClassicCdTree &cd = trees.cd;
	const TestSupport::DataDirectory &dataDir = trees.data;
	std::unique_ptr<DataImpl> data;

	// Destroys the manager while the directories it has mounted still exist.
	void TearDown() override { data.reset(); }

	// Builds a new manager and destroys the previous one first, so two never exist together and a
	// reference from an earlier call is no longer valid. The registry is moved into the manager.
	DataImpl &makeData(DataCacheSizes sizes = DataCacheSizes(), DataRegistry registry = DataRegistry::standard())
	{
		data.reset();
		data = std::make_unique<DataImpl>(trees.paths(), std::move(registry), sizes);
		return *data;
	}

	// Call it before makeData(), which reads the alias files while constructing the manager. The
	// aliases are wrapped in the root node that the reader looks for.
	void writeAlias(const std::string &file, const std::string &aliases)
	{
		dir.write("data/aliases/" + file, "<vantorel>" + aliases + "</vantorel>");
	}
};

} // namespace Vantorel
