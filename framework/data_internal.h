#pragma once

#include "framework/data.h"
#include "framework/imageloader_interface.h"
#include "framework/musicloader_interface.h"
#include "framework/sampleloader_interface.h"
#include "framework/strings.h"
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace Vantorel
{

class LOFTemps;
class ResourceString;

// The kinds of resource an alias can name, with the word alias files use for each.
enum class AliasKind
{
	Sample,
	Music,
	Image,
	ImageSet,
	Palette,
	VoxelSlice,
};
// The kind an alias file's "type" word names (exact lower-case words), or nothing.
std::optional<AliasKind> aliasKindFromWord(std::string_view word);

// Alias chains longer than this are taken for a loop.
constexpr int MaxAliasDepth = 32;

// The aliases of one kind: name to value, both compared exactly.
class AliasMap
{
  public:
	// Refuses (with an error) a value equal to the name; reports a changed value.
	void add(const UString &name, const UString &value);
	// Follows the chain from `path` to a string that is no alias and returns it (`path`
	// itself when it is none). The pointer stays valid while the caller holds the kind's
	// mutex. Empty (with an error) when the chain does not end within MaxAliasDepth steps.
	const UString *resolve(const UString &path) const;
	void clear() { aliases.clear(); }
	const std::unordered_map<UString, UString> &all() const { return aliases; }

  private:
	std::unordered_map<UString, UString> aliases;
};

// ASCII case-insensitive hashing and comparison for the caches, whose keys are the
// resource strings upper-cased: a lookup needs no upper-cased copy of the string.
struct AsciiCaseInsensitiveHash
{
	size_t operator()(std::string_view text) const noexcept;
};
struct AsciiCaseInsensitiveEqual
{
	bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Weak references to loaded resources by key: by resource string in any letter case
// (stored upper-cased), or by the exact key. Entries whose resource has died are swept out
// now and then as the map grows, so it stays in proportion to what is alive however many
// distinct keys are stored.
template <typename T, bool AnyLetterCase = true> class WeakCache
{
  public:
	// The live resource stored under the key, or empty.
	std::shared_ptr<T> find(const UString &key) const
	{
		auto found = entries.find(key);
		return found == entries.end() ? nullptr : found->second.lock();
	}
	void store(const UString &key, const std::shared_ptr<T> &resource)
	{
		auto found = entries.find(key);
		if (found != entries.end())
		{
			found->second = resource;
			return;
		}
		entries.emplace(AnyLetterCase ? toUpper(key) : key, resource);
		if (entries.size() >= sweepAt)
		{
			std::erase_if(entries, [](const auto &entry) { return entry.second.expired(); });
			sweepAt = std::max<size_t>(MinimumSweepSize, entries.size() * 2);
		}
	}
	size_t size() const { return entries.size(); }

  private:
	static constexpr size_t MinimumSweepSize = 64;
	using Hash = std::conditional_t<AnyLetterCase, AsciiCaseInsensitiveHash, std::hash<UString>>;
	using Equal = std::conditional_t<AnyLetterCase, AsciiCaseInsensitiveEqual, std::equal_to<UString>>;
	std::unordered_map<UString, std::weak_ptr<T>, Hash, Equal> entries;
	size_t sweepAt = MinimumSweepSize;
};

// A fixed-length first-in first-out list of owners: once it is full, every push drops the
// oldest entry. Keeps recently loaded resources alive when nobody else holds them. It
// fills up as resources come in, so a length far beyond what is ever loaded (a typing
// slip in the configuration file) costs nothing up front.
template <typename T> class StrongQueue
{
  public:
	explicit StrongQueue(int length) : length(length > 0 ? static_cast<size_t>(length) : 0) {}
	void push(std::shared_ptr<T> entry)
	{
		if (length == 0)
			return;
		if (entries.size() == length)
			entries.pop_front();
		entries.push_back(std::move(entry));
	}
	size_t size() const { return entries.size(); }

  private:
	size_t length;
	std::deque<std::shared_ptr<T>> entries;
};

// The factories the resource manager makes its loaders and writers from, by name.
// Loaders are tried in name order. Registering a name again replaces its factory.
class DataRegistry
{
  public:
	std::map<UString, std::unique_ptr<ImageLoaderFactory>> imageLoaders;
	std::map<UString, std::unique_ptr<ImageWriterFactory>> imageWriters;
	std::map<UString, std::unique_ptr<SampleLoaderFactory>> sampleLoaders;
	std::map<UString, std::unique_ptr<MusicLoaderFactory>> musicLoaders;

	// The loaders and writers of the system: image "lodepng" and "pcx", writer "lodepng",
	// samples "raw" and "wav", music "raw" and "vorbis".
	static DataRegistry standard();
};

// The lengths of the strong queues.
class DataCacheSizes
{
  public:
	int image = 100;
	int imageSet = 10;
	int palette = 10;
	int voxel = 1;
	int fontString = 100;

	// The values of the Framework.Data options.
	static DataCacheSizes fromOptions();
};

// The palette a palette image is written with when none is given.
constexpr const char *DefaultWritePalette = "ordaxis3/citydata/pal_01.dat";

class DataImpl final : public Data
{
  public:
	DataImpl(std::vector<UString> paths, DataRegistry registry = DataRegistry::standard(),
	         DataCacheSizes cacheSizes = DataCacheSizes::fromOptions());
	~DataImpl() override;

	std::shared_ptr<Sample> loadSample(UString path) override;
	std::shared_ptr<MusicTrack> loadMusic(const UString &path) override;
	std::shared_ptr<Image> loadImage(const UString &path, bool lazy = false) override;
	std::shared_ptr<ImageSet> loadImageSet(const UString &path) override;
	std::shared_ptr<Palette> loadPalette(const UString &path) override;
	std::shared_ptr<VoxelSlice> loadVoxelSlice(const UString &path) override;
	std::shared_ptr<Video> loadVideo(const UString &path) override;

	void addSampleAlias(const UString &name, const UString &value) override;
	void addMusicAlias(const UString &name, const UString &value) override;
	void addImageAlias(const UString &name, const UString &value) override;
	void addImageSetAlias(const UString &name, const UString &value) override;
	void addPaletteAlias(const UString &name, const UString &value) override;
	void addVoxelSliceAlias(const UString &name, const UString &value) override;

	std::shared_ptr<PaletteImage> getFontStringCacheEntry(const UString &fontName, const UString &text) override;
	void putFontStringCacheEntry(const UString &fontName, const UString &text,
	                             std::shared_ptr<PaletteImage> &image) override;

	bool writeImage(UString systemPath, std::shared_ptr<Image> image, std::shared_ptr<Palette> palette) override;

	// Reads one alias file through fs.
	void readAliasFile(const UString &path);
	// Reads every "*.alias" file below "aliases".
	void readAllAliasFiles();
	// Reads the aliases of an alias file's bytes; `path` only names it in messages.
	void readAliasData(const char *bytes, size_t size, const UString &path);
	// Adds an alias of a kind (what the six add operations do).
	void addAlias(AliasKind kind, const UString &name, const UString &value);
	// Every alias of a kind, name to value.
	std::unordered_map<UString, UString> getAliases(AliasKind kind);
	// Forgets every alias (the fuzz target reads alias data over one resource manager).
	void clearAliases();

	// The names of the loaders and writers made at construction, in the order they are tried.
	std::vector<UString> imageLoaderNames() const;
	std::vector<UString> imageWriterNames() const;
	std::vector<UString> sampleLoaderNames() const;
	std::vector<UString> musicLoaderNames() const;

  private:
	// loadImage after the alias step.
	std::shared_ptr<Image> loadResolvedImage(const UString &name, bool lazy);
	std::shared_ptr<Image> loadImageUncached(const UString &path);
	std::shared_ptr<Image> loadPackImage(const UString &path, const ResourceString &fields);
	std::shared_ptr<Image> loadRawImage(const UString &path, const ResourceString &fields);
	std::shared_ptr<Image> imageFromSet(const UString &path, const std::shared_ptr<ImageSet> &set, int index);
	std::shared_ptr<ImageSet> loadImageSetUncached(const UString &path);
	std::shared_ptr<Palette> loadPaletteUncached(const UString &path);
	std::shared_ptr<LOFTemps> loadLOFTemps(const ResourceString &fields);
	AliasMap &aliasMap(AliasKind kind);
	std::recursive_mutex &aliasMutex(AliasKind kind);

	// The factories, then the loaders and writers made from them, in registry order.
	DataRegistry registry;
	std::vector<std::pair<UString, std::unique_ptr<ImageLoader>>> imageLoaders;
	std::vector<std::pair<UString, std::unique_ptr<ImageWriter>>> imageWriters;
	std::vector<std::pair<UString, std::unique_ptr<SampleLoader>>> sampleLoaders;
	std::vector<std::pair<UString, std::unique_ptr<MusicLoader>>> musicLoaders;

	// Images, image sets, palettes and voxel data load each other (a pack image with a
	// palette, a voxel layer drawn as an image), so one recursive mutex guards all four
	// kinds: per-kind mutexes taken in opposite orders on two threads would deadlock.
	std::recursive_mutex imageMutex;
	std::recursive_mutex sampleMutex;
	std::recursive_mutex musicMutex;
	std::recursive_mutex fontStringMutex;

	AliasMap imageAliases, imageSetAliases, paletteAliases, voxelSliceAliases, sampleAliases, musicAliases;

	WeakCache<Image> imageCache;
	WeakCache<ImageSet> imageSetCache;
	WeakCache<Palette> paletteCache;
	WeakCache<LOFTemps> voxelCache;
	WeakCache<Sample> sampleCache;
	// Keyed by font name and text together (see fontStringKey in data.cpp), exactly as given.
	WeakCache<PaletteImage, false> fontStringCache;

	StrongQueue<Image> imageQueue;
	StrongQueue<ImageSet> imageSetQueue;
	StrongQueue<LOFTemps> voxelQueue;
	StrongQueue<PaletteImage> fontStringQueue;
	StrongQueue<Palette> paletteQueue;
};

} // namespace Vantorel
