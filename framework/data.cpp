/*
 * Finds, loads and caches the game's resources by name. A request first goes through the aliases
 * of its kind, then to a live cached object where that kind has a cache, and then to the readers
 * chosen by the name's prefix or tried in turn. Images, image sets, palettes and voxel slices call
 * each other while loading, so they share one recursive mutex and a nesting limit; samples, music
 * and font strings have mutexes of their own. The caches hold resources weakly, and the queues
 * beside them keep recent ones alive. A failed load returns null and is not remembered, so the
 * next request tries again.
 */
#include "framework/data.h"
#include "framework/atomicfile.h"
#include "framework/data_internal.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/morvresources/loftemps.h"
#include "framework/morvresources/pck.h"
#include "framework/morvresources/rawimage.h"
#include "framework/options.h"
#include "framework/palette.h"
#include "framework/resourcestring.h"
#include "framework/sample.h"
#include "framework/strings.h"
#include "framework/video.h"
#include "framework/voxel.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <sstream>

namespace Vantorel
{

namespace
{


// The resource manager whose loadImage resolves lazy images.
std::atomic<DataImpl *> lazyImageLoader = nullptr;

// Loads of images, image sets, palettes and voxel slices nest (a pack image with a
// palette, a palette read as an image, a voxel layer drawn as an image). Aliases of
// different kinds can make such nesting come back to its start ("x" an image alias of
// a RAW string whose palette is "x"), which would recurse until the stack ran out; a
// load nested deeper than this is refused instead.
constexpr int MaxLoadNesting = 16;
// Counted per thread, so loads running in other threads do not use up this thread's limit.
thread_local int loadNesting = 0;

class LoadNesting
{
  public:
	// The count is read before it is raised: 16 nested loads pass and the 17th is refused. A
	// refused load is counted as well, because the destructor lowers the count in both cases.
	explicit LoadNesting(const UString &path) : refused(loadNesting >= MaxLoadNesting)
	{
		loadNesting++;
		if (refused)
			LogError("Resource \"{0}\" nests too deeply in other loads - refusing it", path);
	}
	~LoadNesting() { loadNesting--; }
	LoadNesting(const LoadNesting &) = delete;
	LoadNesting &operator=(const LoadNesting &) = delete;
	const bool refused;
};

// Makes one of each registered factory's products, in registry order, skipping
// (with a warning) a missing factory or one that makes nothing.
template <typename Factories, typename Made, typename Create>
void createEach(const Factories &factories, std::vector<std::pair<UString, Made>> &made, const char *kind,
                Create create)
{
	for (auto &[name, factory] : factories)
	{
		Made item = factory ? create(*factory) : nullptr;
		if (!item)
		{
			LogWarning("Failed to load {0} {1}", kind, name);
			continue;
		}
		LogInfo("Initialised {0} {1}", kind, name);
		made.emplace_back(name, std::move(item));
	}
}

// The live resource cached under the name, or a fresh load of it, which is then
// cached and kept alive for a while.
template <typename T, typename Load>
std::shared_ptr<T> findOrLoad(WeakCache<T> &cache, StrongQueue<T> &queue, const UString &name, Load load)
{
	// The cache finds an object only while something still owns it, be it the queue or a user. A
	// hit does not push the object again, so its place in the queue is not renewed.
	if (auto live = cache.find(name))
		return live;
	std::shared_ptr<T> loaded = load(name);
	if (!loaded)
		return nullptr;
	queue.push(loaded);
	cache.store(name, loaded);
	return loaded;
}

} // namespace

// The words match exactly, case included. For an unknown word readAliasData warns and skips the
// alias.
std::optional<AliasKind> aliasKindFromWord(std::string_view word)
{
	if (word == "sample")
		return AliasKind::Sample;
	if (word == "music")
		return AliasKind::Music;
	if (word == "image")
		return AliasKind::Image;
	if (word == "imageset")
		return AliasKind::ImageSet;
	if (word == "palette")
		return AliasKind::Palette;
	if (word == "voxelslice")
		return AliasKind::VoxelSlice;
	return std::nullopt;
}

void AliasMap::add(const UString &name, const UString &value)
{
	// Only a direct self-reference is refused here. A longer loop, "a" to "b" and "b" to "a", is
	// accepted and is caught by resolve.
	if (name == value)
	{
		LogError("Refusing alias \"{0}\" to itself", name);
		return;
	}
	auto existing = aliases.find(name);
	if (existing != aliases.end())
	{
		if (existing->second != value)
			LogWarning("Replacing alias \"{0}\" - was \"{1}\" now \"{2}\"", name, existing->second, value);
		existing->second = value;
		return;
	}
	aliases.emplace(name, value);
}

// Follows aliases until a name has none: with "a" to "b" and "b" to "c", "a" gives "c". The result
// points to path itself or into the map, so path must outlive it and the map must not change while
// it is used; the loaders hold the kind's mutex for that. Null means the chain was too long.
const UString *AliasMap::resolve(const UString &path) const
{
	if (aliases.empty())
		return &path;
	const UString *current = &path;
	for (int depth = 0;; depth++)
	{
		auto found = aliases.find(*current);
		if (found == aliases.end())
			return current;
		// Reached when MaxAliasDepth aliases have been followed and yet another one applies. A
		// loop always ends here, and so does a straight chain of that length.
		if (depth == MaxAliasDepth)
		{
			LogError("Alias loop for \"{0}\"", path);
			return nullptr;
		}
		LogInfo("Using alias \"{0}\" for \"{1}\"", *current, found->second);
		current = &found->second;
	}
}

namespace
{

// Eight bytes of a string at a time, zero-padded past its end.
uint64_t loadWord(const char *bytes, size_t available)
{
	uint64_t word = 0;
	// memcpy works at any alignment, and the limit keeps the last read inside the string.
	std::memcpy(&word, bytes, std::min<size_t>(available, 8));
	return word;
}

// The eight bytes with the ASCII letters a to z upper-cased; bytes of 0x80 and above and
// all others are left as they are.
uint64_t upperWord(uint64_t word)
{
	constexpr uint64_t ones = 0x0101010101010101ull;
	constexpr uint64_t highBits = 0x8080808080808080ull;
	// With the high bits cleared, the largest byte sum below is 0x7F + 0x1F = 0x9E, so no byte
	// carries into its neighbour.
	const uint64_t low = word & ~highBits;
	const uint64_t atLeastA = low + (0x80 - 'a') * ones;
	const uint64_t aboveZ = low + (0x80 - 'z' - 1) * ones;
	// A byte keeps its high bit here only if it is at least 'a', not above 'z' and was below 0x80.
	// For 'g' (0x67) the sums are 0x86 and 0x6C, so it is marked; for '{' (0x7B) they are 0x9A and
	// 0x80, so it is not.
	const uint64_t lowerCase = atLeastA & ~aboveZ & ~word & highBits;
	// The mark 0x80 shifted by two is 0x20, the distance between the cases: 0x67 becomes 0x47,
	// 'G'.
	return word - (lowerCase >> 2);
}

} // namespace

size_t AsciiCaseInsensitiveHash::operator()(std::string_view text) const noexcept
{
	// A multiply-and-rotate mix over the upper-cased words, then the length.
	uint64_t hash = 0x9E3779B97F4A7C15ull;
	// Upper-casing goes through upperWord, as in AsciiCaseInsensitiveEqual. The two must change
	// together, or texts that compare equal would get different hashes and be lost in a table.
	// Words are read in the machine's byte order, so a hash has no meaning outside the running
	// program.
	for (size_t at = 0; at < text.size(); at += 8)
	{
		hash ^= upperWord(loadWord(text.data() + at, text.size() - at));
		hash *= 0xFF51AFD7ED558CCDull;
		// A multiplication carries differences only towards the higher bits; the rotation brings
		// them back down for the next round.
		hash = (hash << 29) | (hash >> 35);
	}
	// The zero padding makes a text and the same text with a trailing zero byte give equal words;
	// the length tells them apart.
	hash ^= text.size();
	hash *= 0xC4CEB9FE1A85EC53ull;
	return static_cast<size_t>(hash ^ (hash >> 32));
}

bool AsciiCaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
	// Equal sizes are needed first: they keep the reads of b in range and stop the zero padding
	// from matching a real zero byte.
	if (a.size() != b.size())
		return false;
	for (size_t at = 0; at < a.size(); at += 8)
		if (upperWord(loadWord(a.data() + at, a.size() - at)) != upperWord(loadWord(b.data() + at, b.size() - at)))
			return false;
	return true;
}

DataRegistry DataRegistry::standard()
{
	// Holds factories, not loaders. The DataImpl constructor makes the loaders, because some need
	// its file system; the names given here reappear in the logs and in the lists of loader names.
	DataRegistry registry;
	registry.imageLoaders["lodepng"] = std::make_unique<LodepngImageLoaderFactory>();
	registry.imageLoaders["pcx"] = std::make_unique<PCXImageLoaderFactory>();
	registry.imageWriters["lodepng"] = std::make_unique<LodepngImageWriterFactory>();
	registry.sampleLoaders["raw"] = getRawSampleLoaderFactory();
	registry.sampleLoaders["wav"] = getWavSampleLoaderFactory();
	registry.musicLoaders["raw"] = getRawMusicLoaderFactory();
	registry.musicLoaders["vorbis"] = getVorbisMusicLoaderFactory();
	return registry;
}

DataCacheSizes DataCacheSizes::fromOptions()
{
	// The sizes are taken at the time of the call. Queues already built from them do not follow a
	// later change of the options.
	DataCacheSizes sizes;
	sizes.image = Options::imageCacheSizeOption.get();
	sizes.imageSet = Options::imageSetCacheSizeOption.get();
	sizes.palette = Options::paletteCacheSizeOption.get();
	sizes.voxel = Options::voxelCacheSizeOption.get();
	sizes.fontString = Options::fontStringCacheSizeOption.get();
	return sizes;
}

// The caller owns the returned object and must delete it.
Data *Data::createData(std::vector<UString> paths) { return new DataImpl(std::move(paths)); }

DataImpl::DataImpl(std::vector<UString> paths, DataRegistry registry, DataCacheSizes cacheSizes)
    : Data(std::move(paths)), registry(std::move(registry)), imageQueue(cacheSizes.image),
      imageSetQueue(cacheSizes.imageSet), voxelQueue(cacheSizes.voxel), fontStringQueue(cacheSizes.fontString),
      paletteQueue(cacheSizes.palette)
{
	// this-> is needed: the parameter of the same name hides the member and has already been moved
	// from.
	createEach(this->registry.imageLoaders, imageLoaders, "image loader",
	           [](ImageLoaderFactory &factory) { return factory.create(); });
	createEach(this->registry.imageWriters, imageWriters, "image writer",
	           [](ImageWriterFactory &factory) { return factory.create(); });
	createEach(this->registry.sampleLoaders, sampleLoaders, "sample loader",
	           [this](SampleLoaderFactory &factory) { return factory.create(fs); });
	createEach(this->registry.musicLoaders, musicLoaders, "music loader",
	           [this](MusicLoaderFactory &factory) { return factory.create(fs); });

	// The most recently built manager serves the lazy images. The pointer is set before the
	// function that reads it is installed.
	lazyImageLoader = this;
	// The function captures nothing and fetches the manager when called, so it returns null once
	// that manager is gone. It asks for a non-lazy load; a lazy one would just produce another
	// placeholder.
	LazyImage::setLoadFunction([](const UString &path) -> std::shared_ptr<Image> {
		auto data = lazyImageLoader.load();
		return data ? data->loadImage(path, false) : nullptr;
	});

	readAllAliasFiles();
}

DataImpl::~DataImpl()
{
	// The exchange succeeds only if this manager is still the registered one, so destroying an
	// older manager leaves a newer one's function installed. A copy of this is passed because a
	// failed exchange overwrites it.
	DataImpl *self = this;
	if (lazyImageLoader.compare_exchange_strong(self, nullptr))
		LazyImage::setLoadFunction(nullptr);
}

// Aliases

AliasMap &DataImpl::aliasMap(AliasKind kind)
{
	// A new kind needs a case here, a word in aliasKindFromWord and an entry in the list of
	// clearAliases. In aliasMutex it falls under the image mutex unless it is given a case.
	switch (kind)
	{
		case AliasKind::Sample:
			return sampleAliases;
		case AliasKind::Music:
			return musicAliases;
		case AliasKind::Image:
			return imageAliases;
		case AliasKind::ImageSet:
			return imageSetAliases;
		case AliasKind::Palette:
			return paletteAliases;
		case AliasKind::VoxelSlice:
			return voxelSliceAliases;
	}
	LogAssert(false);
}

std::recursive_mutex &DataImpl::aliasMutex(AliasKind kind)
{
	// These are the mutexes the loads hold, so an alias cannot change while a load in another
	// thread uses the name resolve pointed to.
	switch (kind)
	{
		case AliasKind::Sample:
			return sampleMutex;
		case AliasKind::Music:
			return musicMutex;
		default:
			return imageMutex;
	}
}

void DataImpl::addAlias(AliasKind kind, const UString &name, const UString &value)
{
	std::lock_guard<std::recursive_mutex> lock(aliasMutex(kind));
	aliasMap(kind).add(name, value);
}

std::unordered_map<UString, UString> DataImpl::getAliases(AliasKind kind)
{
	std::lock_guard<std::recursive_mutex> lock(aliasMutex(kind));
	// The copy is made before the lock is released, so the caller may walk it freely.
	return aliasMap(kind).all();
}

void DataImpl::clearAliases()
{
	// The kinds are cleared one after another, not in a single step. Cached resources stay, as
	// they are stored under resolved names rather than aliases.
	for (auto kind : {AliasKind::Sample, AliasKind::Music, AliasKind::Image, AliasKind::ImageSet,
	                  AliasKind::Palette, AliasKind::VoxelSlice})
	{
		std::lock_guard<std::recursive_mutex> lock(aliasMutex(kind));
		aliasMap(kind).clear();
	}
}

void DataImpl::addSampleAlias(const UString &name, const UString &value) { addAlias(AliasKind::Sample, name, value); }
void DataImpl::addMusicAlias(const UString &name, const UString &value) { addAlias(AliasKind::Music, name, value); }
void DataImpl::addImageAlias(const UString &name, const UString &value) { addAlias(AliasKind::Image, name, value); }
void DataImpl::addImageSetAlias(const UString &name, const UString &value)
{
	addAlias(AliasKind::ImageSet, name, value);
}
void DataImpl::addPaletteAlias(const UString &name, const UString &value)
{
	addAlias(AliasKind::Palette, name, value);
}
void DataImpl::addVoxelSliceAlias(const UString &name, const UString &value)
{
	addAlias(AliasKind::VoxelSlice, name, value);
}

void DataImpl::readAllAliasFiles()
{
	// If two files define the same alias of one kind, the file enumerated later wins, with a
	// warning from AliasMap::add.
	for (const auto &path : fs.enumerateDirectory("aliases", ".alias"))
		readAliasFile(path);
}

void DataImpl::readAliasFile(const UString &path)
{
	LogInfo("Reading aliases from \"{0}\"", path);
	auto file = fs.open(path);
	if (!file)
	{
		LogWarning("Failed to open alias file \"{0}\"", path);
		return;
	}
	auto bytes = file.readAll();
	if (!bytes)
	{
		LogWarning("Failed to read data from alias file \"{0}\"", path);
		return;
	}
	readAliasData(bytes.get(), file.size(), path);
}

void DataImpl::readAliasData(const char *bytes, size_t size, const UString &path)
{
	pugi::xml_document doc;
	// A document that fails to parse is dropped whole, before a single alias of it is added. After
	// this point a bad entry costs just itself.
	auto parseResult = doc.load_buffer(bytes, size);
	if (!parseResult)
	{
		LogWarning("Failed to parse alias file at \"{0}\" - \"{1}\" at \"{2}\"", path, parseResult.description(),
		           parseResult.offset);
		return;
	}
	auto root = doc.child("vantorel");
	if (!root)
	{
		LogWarning("Failed to find \"vantorel\" root node in alias file at \"{0}\"", path);
		return;
	}
	for (auto aliasNode : root.children("alias"))
	{
		// pugixml returns an empty string for a missing attribute or text, so missing and empty
		// are treated alike here and below. As an example, an alias with id "logo", type "image"
		// and the text "ui/logo.png" makes image requests for "logo" load "ui/logo.png".
		const UString name = aliasNode.attribute("id").as_string();
		if (name.empty())
		{
			LogWarning("Alias with missing 'id' attribute in \"{0}\"", path);
			continue;
		}
		const UString type = aliasNode.attribute("type").as_string();
		if (type.empty())
		{
			LogWarning("Alias \"{0}\" with missing 'type' attribute in \"{1}\"", name, path);
			continue;
		}
		// The text is not trimmed: spaces around the value become part of the name.
		const UString value = aliasNode.text().get();
		if (value.empty())
		{
			LogWarning("Alias \"{0}\" with missing value in \"{1}\"", name, path);
			continue;
		}
		auto kind = aliasKindFromWord(type);
		if (!kind)
		{
			LogWarning("Alias \"{0}\" with unknown type \"{1}\"  in \"{2}\"", name, type, path);
			continue;
		}
		addAlias(*kind, name, value);
	}
}

// Registries

namespace
{
template <typename T> std::vector<UString> namesOf(const std::vector<std::pair<UString, T>> &list)
{
	std::vector<UString> names;
	for (auto &entry : list)
		names.push_back(entry.first);
	return names;
}
} // namespace

std::vector<UString> DataImpl::imageLoaderNames() const { return namesOf(imageLoaders); }
std::vector<UString> DataImpl::imageWriterNames() const { return namesOf(imageWriters); }
std::vector<UString> DataImpl::sampleLoaderNames() const { return namesOf(sampleLoaders); }
std::vector<UString> DataImpl::musicLoaderNames() const { return namesOf(musicLoaders); }

// Samples and music

std::shared_ptr<Sample> DataImpl::loadSample(UString path)
{
	std::lock_guard<std::recursive_mutex> lock(sampleMutex);
	const UString *resolved = sampleAliases.resolve(path);
	if (!resolved)
		return nullptr;
	const UString &name = *resolved;

	// Samples have no queue: the cache finds one only as long as a user still holds it, and after
	// that it is loaded again.
	if (auto live = sampleCache.find(name))
		return live;

	// The first loader that returns a sample wins. The sample's path is the resolved name, not the
	// alias asked for.
	for (auto &[loaderName, loader] : sampleLoaders)
	{
		auto sample = loader->loadSample(name);
		if (sample)
		{
			sampleCache.store(name, sample);
			sample->path = name;
			return sample;
		}
	}
	LogInfo("Failed to load sample \"{0}\"", name);
	return nullptr;
}

std::shared_ptr<MusicTrack> DataImpl::loadMusic(const UString &path)
{
	std::lock_guard<std::recursive_mutex> lock(musicMutex);
	const UString *resolved = musicAliases.resolve(path);
	if (!resolved)
		return nullptr;
	const UString &name = *resolved;
	// Tracks are not cached; a repeated request runs the loaders again.
	for (auto &[loaderName, loader] : musicLoaders)
	{
		auto track = loader->loadMusic(name);
		if (track)
		{
			track->path = name;
			return track;
		}
	}
	LogInfo("Failed to load music track \"{0}\"", name);
	return nullptr;
}

// Images

std::shared_ptr<Image> DataImpl::loadImage(const UString &path, bool lazy)
{
	std::lock_guard<std::recursive_mutex> lock(imageMutex);
	// Declared after the lock and before the first return, so refusals and early exits are counted
	// down again too.
	LoadNesting nesting(path);
	if (nesting.refused)
		return nullptr;
	if (path.empty())
		return nullptr;
	const UString *resolved = imageAliases.resolve(path);
	if (!resolved)
		return nullptr;
	return loadResolvedImage(*resolved, lazy);
}

std::shared_ptr<Image> DataImpl::loadResolvedImage(const UString &name, bool lazy)
{
	// Callers already hold this mutex, which works because it is recursive.
	std::lock_guard<std::recursive_mutex> lock(imageMutex);
	if (lazy)
	{
		// A lazy request succeeds without looking for the resource; a missing one shows up when
		// the image is really loaded. The placeholder goes into the queue but not into imageCache,
		// so two lazy requests give two objects.
		auto lazyImage = std::make_shared<LazyImage>();
		lazyImage->path = name;
		imageQueue.push(lazyImage);
		return lazyImage;
	}

	return findOrLoad(imageCache, imageQueue, name, [this](const UString &key) {
		auto image = loadImageUncached(key);
		// An image taken from a set is the set's own object, not a copy, so this path is written
		// on the image the set holds.
		if (image)
			image->path = key;
		return image;
	});
}

std::shared_ptr<Image> DataImpl::loadImageUncached(const UString &path)
{
	// The prefixes include the colon, so "PCK:" does not match a "PCKSTRAT:" name. They are
	// case-sensitive; a name without a known prefix is taken as a file path.
	if (path.starts_with("RAW:"))
		return loadRawImage(path, ResourceString(path));
	if (path.starts_with("PCK:") || path.starts_with("PCKSTRAT:") || path.starts_with("PCKSHADOW:"))
		return loadPackImage(path, ResourceString(path));

	std::shared_ptr<Image> image;
	if (path.starts_with("LOFTEMPS:"))
	{
		LogInfo("Loading LOFTEMPS \"{0}\" as image", path);
		auto slice = loadVoxelSlice(path);
		if (!slice)
		{
			LogInfo("Failed to load image \"{0}\"", path);
			return nullptr;
		}
		const auto size = slice->getSize();
		auto rgb = std::make_shared<RGBImage>(Vec2<unsigned>{static_cast<unsigned>(std::max(size.x, 0)),
		                                                     static_cast<unsigned>(std::max(size.y, 0))});
		RGBImageLock lock(rgb, ImageLockUse::Write);
		// Set bits become opaque white and clear bits transparent. loadVoxelSlice looks for the
		// same white when it turns an image into a slice, so the two must agree.
		for (unsigned y = 0; y < rgb->size.y; y++)
			for (unsigned x = 0; x < rgb->size.x; x++)
				lock.set({x, y}, slice->getBit({static_cast<int>(x), static_cast<int>(y)})
				                     ? Colour(255, 255, 255, 255)
				                     : Colour(0, 0, 0, 0));
		image = rgb;
	}
	else
	{
		for (auto &[loaderName, loader] : imageLoaders)
		{
			// The file is opened anew for each loader, so what a failed one has read does not
			// matter to the next. If it cannot be opened, trying further loaders is pointless.
			auto file = fs.open(path);
			if (!file)
				break;
			image = loader->loadImage(file);
			if (image)
				break;
		}
	}
	if (!image)
		LogInfo("Failed to load image \"{0}\"", path);
	return image;
}

std::shared_ptr<Image> DataImpl::imageFromSet(const UString &path, const std::shared_ptr<ImageSet> &set, int index)
{
	// The sign is tested first, before the cast. An index in range may still hold no image, which
	// is reported separately below.
	if (index < 0 || static_cast<size_t>(index) >= set->images.size())
	{
		LogError("Image index {0} out of range in \"{1}\" - the set has {2} images", index, path,
		         set->images.size());
		return nullptr;
	}
	auto image = set->images[index];
	if (!image)
		LogError("No image {0} in the set of \"{1}\"", index, path);
	return image;
}

std::shared_ptr<Image> DataImpl::loadRawImage(const UString &path, const ResourceString &fields)
{
	const size_t count = fields.size();
	// The forms are RAW:file:width:height, followed by a palette, an index, or an index and a
	// palette.
	if (count < 4 || count > 6)
	{
		LogError("Invalid RAW resource string: \"{0}\"", path);
		return nullptr;
	}

	std::shared_ptr<PaletteImage> image;
	size_t paletteField = 0;
	// An integer in field 4 is an image index, other text is a palette name. In
	// "RAW:a.raw:32:48:5:b.pal" the set is "RAW:a.raw:32:48", the image is number 5 and the
	// palette is field 5.
	if (count >= 5 && isInteger(fields[4]))
	{
		auto set = loadImageSet(fields.joined(4));
		if (!set)
			return nullptr;
		// The cast gives null for an index out of range and for an image that is not a palette
		// image; both end at the check below.
		image = std::dynamic_pointer_cast<PaletteImage>(imageFromSet(path, set, toInteger(fields[4])));
		if (count == 6)
			paletteField = 5;
	}
	else
	{
		image = RawImage::load(fs, fields[1], Vec2<int>{toInteger(fields[2]), toInteger(fields[3])});
		if (count >= 5)
			paletteField = 4;
	}
	if (!image)
	{
		LogError("Failed to load RAW image: \"{0}\"", path);
		return nullptr;
	}
	// Field 0 is the tag, so 0 can stand for "no palette". The image then stays a palette image.
	if (paletteField == 0)
		return image;

	auto palette = loadPalette(fields[paletteField]);
	if (!palette)
	{
		LogError("Failed to load palette for RAW image: \"{0}\"", path);
		return nullptr;
	}
	return image->toRGBImage(palette);
}

std::shared_ptr<Image> DataImpl::loadPackImage(const UString &path, const ResourceString &fields)
{
	const UString &tag = fields[0];
	const size_t count = fields.size();
	if (count < 3 || count > 5)
	{
		LogError("Invalid {0} resource string: \"{1}\"", tag, path);
		return nullptr;
	}
	if (count == 3)
	{
		// A pack without an index names the whole set, not an image.
		LogError("Invalid {0} resource string \"{1}\"", tag, path);
		return nullptr;
	}
	// For "PCK:a.pck:a.tab:7:b.pal" this is "PCK:a.pck:a.tab". Holding the set here keeps it
	// alive, so loading image 7 below finds it in the cache.
	auto set = loadImageSet(fields.joined(3));
	if (!set)
		return nullptr;
	if (count == 4)
		return imageFromSet(path, set, toInteger(fields[3]));

	// The indexed image is loaded under its own name, "PCK:a.pck:a.tab:7", so variants with
	// different palettes share it. That name passes through the image aliases again and may lead
	// to another type of image, hence the cast.
	auto indexed = loadImage(fields.joined(4), false);
	auto paletteImage = std::dynamic_pointer_cast<PaletteImage>(indexed);
	if (!paletteImage)
	{
		// A null image was a failed load rather than a wrong type, so this message would mislead.
		if (indexed)
			LogError("Image of \"{0}\" is not a palette image", path);
		return nullptr;
	}
	auto palette = loadPalette(fields[4]);
	if (!palette)
	{
		LogError("Failed to load palette for {0} image: \"{1}\"", tag, path);
		return nullptr;
	}
	return paletteImage->toRGBImage(palette);
}

std::shared_ptr<ImageSet> DataImpl::loadImageSet(const UString &path)
{
	std::lock_guard<std::recursive_mutex> lock(imageMutex);
	LoadNesting nesting(path);
	if (nesting.refused)
		return nullptr;
	const UString *resolved = imageSetAliases.resolve(path);
	if (!resolved)
		return nullptr;

	// The set is cached under its resolved name, so aliases of one set share one object.
	return findOrLoad(imageSetCache, imageSetQueue, *resolved, [this](const UString &name) {
		auto set = loadImageSetUncached(name);
		if (set)
			set->path = name;
		return set;
	});
}

std::shared_ptr<ImageSet> DataImpl::loadImageSetUncached(const UString &path)
{
	const ResourceString fields(path);
	if (path.starts_with("RAW:"))
	{
		if (fields.size() < 4)
		{
			LogError("Invalid RAW image set string: \"{0}\"", path);
			return nullptr;
		}
		return RawImage::loadSet(fs, fields[1], Vec2<int>{toInteger(fields[2]), toInteger(fields[3])});
	}
	const bool pck = path.starts_with("PCK:"), strat = path.starts_with("PCKSTRAT:"),
	           shadow = path.starts_with("PCKSHADOW:");
	if (pck || strat || shadow)
	{
		if (fields.size() < 3)
		{
			LogError("Invalid {0} image set string: \"{1}\"", fields[0], path);
			return nullptr;
		}
		// The three prefixes name the same pair of files but select different decoders; the shadow
		// one also takes a palette index.
		if (pck)
			return PCKLoader::load(fs, fields[1], fields[2]);
		if (strat)
			return PCKLoader::loadStrat(fs, fields[1], fields[2]);
		return PCKLoader::loadShadow(fs, fields[1], fields[2], DefaultShadowIndex);
	}
	LogError("Unknown image set format \"{0}\"", path);
	return nullptr;
}

// Palettes

std::shared_ptr<Palette> DataImpl::loadPalette(const UString &path)
{
	std::lock_guard<std::recursive_mutex> lock(imageMutex);
	LoadNesting nesting(path);
	if (nesting.refused)
		return nullptr;
	if (path.empty())
	{
		LogWarning("Invalid palette path");
		return nullptr;
	}
	const UString *resolved = paletteAliases.resolve(path);
	if (!resolved)
		return nullptr;

	return findOrLoad(paletteCache, paletteQueue, *resolved,
	                  [this](const UString &name) { return loadPaletteUncached(name); });
}

std::shared_ptr<Palette> DataImpl::loadPaletteUncached(const UString &path)
{
	// The first reader that succeeds decides, so the order matters for a file that more than one
	// of them accepts.
	if (auto palette = loadPCXPalette(fs, path))
	{
		LogInfo("Read \"{0}\" as PCX palette", path);
		return palette;
	}
	if (auto palette = loadPNGPalette(fs, path))
	{
		LogInfo("Read \"{0}\" as PNG palette", path);
		return palette;
	}
	// Read as an image without the image aliases: an image alias has no effect on palettes.
	if (auto image = std::dynamic_pointer_cast<RGBImage>(loadResolvedImage(path, false)))
	{
		const uint64_t count = static_cast<uint64_t>(image->size.x) * image->size.y;
		auto palette = std::make_shared<Palette>(static_cast<unsigned>(count));
		RGBImageLock lock(image, ImageLockUse::Read);
		unsigned index = 0;
		// Pixels become colours row by row: in an image 16 wide, pixel (3, 2) is colour 2 * 16 + 3
		// = 35.
		for (unsigned y = 0; y < image->size.y; y++)
			for (unsigned x = 0; x < image->size.x; x++)
				palette->setColour(index++, lock.get({x, y}));
		LogInfo("Read \"{0}\" as Image palette", path);
		return palette;
	}
	if (auto palette = loadRawPalette(fs, path))
	{
		LogInfo("Read \"{0}\" as RAW palette", path);
		return palette;
	}
	LogError("Failed to open palette \"{0}\"", path);
	return nullptr;
}

// Voxel slices

std::shared_ptr<LOFTemps> DataImpl::loadLOFTemps(const ResourceString &fields)
{
	// The key keeps the two file names apart, so "a:bc" and "ab:c" are different pairs.
	const UString key = toUpper(fields.joined(3));
	// Takes no lock itself; loadVoxelSlice calls it with imageMutex held. The key is upper-cased,
	// so spellings that differ in case share one object.
	if (auto live = voxelCache.find(key))
		return live;

	auto datFile = fs.open(fields[1]);
	if (!datFile)
	{
		LogError("Failed to open LOFTemps dat file \"{0}\"", fields[1]);
		return nullptr;
	}
	auto tabFile = fs.open(fields[2]);
	if (!tabFile)
	{
		LogError("Failed to open LOFTemps tab file \"{0}\"", fields[2]);
		return nullptr;
	}
	auto lofTemps = std::make_shared<LOFTemps>(datFile, tabFile);
	voxelCache.store(key, lofTemps);
	voxelQueue.push(lofTemps);
	return lofTemps;
}

std::shared_ptr<VoxelSlice> DataImpl::loadVoxelSlice(const UString &path)
{
	std::lock_guard<std::recursive_mutex> lock(imageMutex);
	LoadNesting nesting(path);
	if (nesting.refused)
		return nullptr;
	if (path.empty())
		return nullptr;
	const UString *resolved = voxelSliceAliases.resolve(path);
	if (!resolved)
		return nullptr;
	const UString &name = *resolved;

	std::shared_ptr<VoxelSlice> slice;
	if (name.starts_with("LOFTEMPS:"))
	{
		const ResourceString fields(name);
		if (fields.size() != 4)
		{
			LogError("Invalid LOFTEMPS string \"{0}\"", name);
			return nullptr;
		}
		auto lofTemps = loadLOFTemps(fields);
		if (!lofTemps)
			return nullptr;
		const int index = toInteger(fields[3]);
		// Without the test, -1 would turn into 4294967295 in the cast. A negative index leaves
		// slice null and is reported with the others below.
		if (index >= 0)
			slice = lofTemps->getSlice(static_cast<unsigned>(index));
		if (!slice)
		{
			LogError("Invalid idx {0}", index);
			LogError("Failed to load VoxelSlice \"{0}\"", name);
			return nullptr;
		}
	}
	else
	{
		// The load must not be lazy, since a placeholder would fail the cast. A palette image
		// fails it as well: pixels are compared as true colours.
		auto image = std::dynamic_pointer_cast<RGBImage>(loadImage(name, false));
		if (!image)
		{
			LogError("Failed to load VoxelSlice \"{0}\"", name);
			return nullptr;
		}
		slice = std::make_shared<VoxelSlice>(Vec2<int>{static_cast<int>(image->size.x), static_cast<int>(image->size.y)});
		RGBImageLock imageLock(image, ImageLockUse::Read);
		for (unsigned y = 0; y < image->size.y; y++)
			for (unsigned x = 0; x < image->size.x; x++)
				if (imageLock.get({x, y}) == Colour(255, 255, 255, 255))
					slice->setBit({static_cast<int>(x), static_cast<int>(y)}, true);
	}
	slice->path = name;
	return slice;
}

// Videos

std::shared_ptr<Video> DataImpl::loadVideo(const UString &path)
{
	// Videos use no aliases, cache or mutex of this class. The one accepted form is "SMK:" and a
	// file name.
	if (!path.starts_with("SMK:"))
	{
		LogError("Unknown video string \"{0}\"", path);
		return nullptr;
	}
	const ResourceString fields(path);
	if (fields.size() != 2)
	{
		LogError("Invalid SMK string: \"{0}\"", path);
		return nullptr;
	}
	auto file = fs.open(fields[1]);
	if (!file)
	{
		LogWarning("Failed to open SMK file \"{0}\"", fields[1]);
		return nullptr;
	}
	return loadSMKVideo(file);
}

// Rendered font strings

namespace
{
// One key for a font name and a text: the name's length first, so no two pairs meet.
UString fontStringKey(const UString &fontName, const UString &text)
{
	// Font "a" with text "bc" gives "1:abc" and font "ab" with "c" gives "2:abc"; without the
	// length both would be "abc".
	const auto length = std::to_string(fontName.size());
	UString key;
	key.reserve(length.size() + 1 + fontName.size() + text.size());
	key.append(length).append(1, ':').append(fontName).append(text);
	return key;
}
} // namespace

std::shared_ptr<PaletteImage> DataImpl::getFontStringCacheEntry(const UString &fontName, const UString &text)
{
	std::lock_guard<std::recursive_mutex> lock(fontStringMutex);
	if (fontName.empty())
	{
		LogError("invalid font_name");
		return nullptr;
	}
	// An empty text is no error, but putFontStringCacheEntry does not store it either, so it never
	// has an entry.
	if (text.empty())
		return nullptr;
	return fontStringCache.find(fontStringKey(fontName, text));
}

void DataImpl::putFontStringCacheEntry(const UString &fontName, const UString &text,
                                       std::shared_ptr<PaletteImage> &image)
{
	std::lock_guard<std::recursive_mutex> lock(fontStringMutex);
	if (fontName.empty())
	{
		LogError("invalid font_name");
		return;
	}
	if (text.empty())
		return;
	fontStringCache.store(fontStringKey(fontName, text), image);
	// The cache alone would lose the image as soon as the caller let go of it; the queue keeps it
	// for later frames.
	fontStringQueue.push(image);
}

// Writing images

bool DataImpl::writeImage(UString systemPath, std::shared_ptr<Image> image, std::shared_ptr<Palette> palette)
{
	namespace stdfs = std::filesystem;
	const stdfs::path target(systemPath);
	const stdfs::path directory = target.parent_path();
	// A bare file name has no parent, so there is nothing to create.
	if (!directory.empty())
	{
		std::error_code error;
		if (!stdfs::exists(directory, error))
		{
			// create_directories also returns false when the directory exists by now, for example
			// made by another thread; only an error code is a failure. Even then the function goes
			// on, and opening the file decides.
			if (!stdfs::create_directories(directory, error) && error)
				LogWarning("create_directories failed with \"{0}\"", error.message());
		}
		else if (!stdfs::is_directory(directory, error))
		{
			LogWarning("Cannot open {0}: {1} is not a directory", systemPath, directory.string());
			return false;
		}
	}

	// The image replaces the target only once it is complete: a failed write leaves the
	// target as it was.
	AtomicFile out(target);
	if (!out.isOpen())
	{
		LogWarning("Failed to open \"{0}\" for writing", systemPath);
		return false;
	}

	// Each writer writes into memory, so the output of one that fails half-way never
	// ends up in front of the next one's.
	std::optional<std::string> encoded;
	// At most one of the two matters below: a palette image is tried first, and an image that is
	// neither, or null, ends the write with an error.
	auto paletteImage = std::dynamic_pointer_cast<PaletteImage>(image);
	auto rgbImage = std::dynamic_pointer_cast<RGBImage>(image);
	for (auto &[writerName, writer] : imageWriters)
	{
		std::ostringstream buffer(std::ios::binary);
		if (paletteImage)
		{
			if (!palette)
			{
				LogInfo("Loading default palette \"{0}\"", DefaultWritePalette);
				// Stored in the parameter, so a second writer reuses it instead of loading it
				// again.
				palette = loadPalette(DefaultWritePalette);
				if (!palette)
				{
					LogWarning("Failed to write palette image - no palette supplied and failed to load default");
					return false;
				}
			}
			// The stream is tested too, so a writer that reports success after a failed write does
			// not count.
			if (writer->writeImage(paletteImage, buffer, palette) && buffer)
			{
				LogInfo("Successfully wrote palette image \"{0}\" using \"{1}\"", systemPath, writerName);
				encoded = buffer.str();
				break;
			}
			LogWarning("Failed to write palette image \"{0}\" using \"{1}\"", systemPath, writerName);
		}
		else if (rgbImage)
		{
			if (writer->writeImage(rgbImage, buffer) && buffer)
			{
				LogInfo("Successfully wrote RGB image \"{0}\" using \"{1}\"", systemPath, writerName);
				encoded = buffer.str();
				break;
			}
			LogWarning("Failed to write RGB image \"{0}\" using \"{1}\"", systemPath, writerName);
		}
		else
		{
			LogError("Unknown image type");
			return false;
		}
	}
	if (!encoded)
	{
		LogWarning("No writes succeeded for image \"{0}\"", systemPath);
		return false;
	}

	out.write(*encoded);
	// The result of the write is not looked at separately; commit is what tells whether the target
	// was replaced, and failedStep tells which message fits.
	if (!out.commit())
	{
		if (out.failedStep() == AtomicFile::Step::Replace)
			LogWarning("Failed to replace \"{0}\": {1}", systemPath, std::generic_category().message(out.error()));
		else
			LogWarning("Failed to write \"{0}\"", systemPath);
		return false;
	}
	return true;
}

} // namespace Vantorel
