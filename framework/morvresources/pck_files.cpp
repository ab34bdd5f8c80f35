/*
 * Opens PCK/TAB pairs and the block data through the file system and passes their bytes to the
 * span-based loaders, which do the decoding. Ordinary packs also pass a callback, so the block
 * data is fetched only if the decoder asks for it. That data sits in one process-wide slot behind
 * a mutex. Shadow and strategy-map packs share a helper that takes the decoder as a parameter. A
 * file that cannot be opened or read gives a null result.
 */
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/morvresources/pck.h"
#include <mutex>

// The pack loaders that open their files through the file system.
namespace Vantorel
{

namespace
{

std::mutex &blockDataMutex()
{
	static std::mutex mutex;
	return mutex;
}

// Hold blockDataMutex() for as long as the returned reference is in use; the slot has no locking
// of its own.
PckBlockData &keptBlockData()
{
	static PckBlockData data;
	return data;
}

} // namespace

// Only the last TAB entry and the PCK size go on to the span overload, so the rest of the TAB is
// never read here.
unsigned guessTabMultiplier(IFile &pckFile, IFile &tabFile)
{
	const uint64_t tabSize = tabFile.size();
	if (tabSize < 4)
	{
		LogWarning("Tab size {0} too small for a single entry?", tabSize);
		return 0;
	}
	const auto position = tabFile.tellg();
	uint32_t lastEntry = 0;
	tabFile.seekg(static_cast<std::streamoff>(tabSize - 4), std::ios::beg);
	const bool read = tabFile.readule32(lastEntry);
	// A failed read leaves the stream in a state where seekg does nothing, so the state is cleared
	// before the position is restored.
	tabFile.clear();
	tabFile.seekg(position);
	if (!read)
	{
		LogWarning("Failed to read last tab offset");
		return 0;
	}
	// Lays the value out lowest byte first, as the overload expects TAB bytes: 0x00012345 becomes
	// 45 23 01 00 on any host.
	const uint8_t last[4] = {static_cast<uint8_t>(lastEntry), static_cast<uint8_t>(lastEntry >> 8),
	                         static_cast<uint8_t>(lastEntry >> 16), static_cast<uint8_t>(lastEntry >> 24)};
	return guessTabMultiplier(pckFile.size(), std::span<const uint8_t>(last, 4));
}

PckBlockData PCKLoader::getBlockData(const FileSystem &fs)
{
	std::lock_guard<std::mutex> lock(blockDataMutex());
	auto &kept = keptBlockData();
	// Tested under the lock, so threads arriving together wait for one read instead of each doing
	// their own. The failure paths below return before `kept` is set, which is what lets a later
	// call try again.
	if (kept)
		return kept;
	auto file = fs.open(PckBlockFileName);
	if (!file)
	{
		LogWarning("Failed to open ordaxis.blk");
		return nullptr;
	}
	auto bytes = readFileBytes(file);
	if (!bytes)
	{
		LogWarning("Failed to open ordaxis.blk");
		return nullptr;
	}
	auto span = bytes.span();
	// The span only views `bytes`, which ends with this call, so the data is copied into a vector
	// that the slot can share.
	kept = std::make_shared<const std::vector<uint8_t>>(span.begin(), span.end());
	LogInfo("Loaded {0} bytes of ordaxis.blk", kept->size());
	return kept;
}

void PCKLoader::resetBlockData()
{
	std::lock_guard<std::mutex> lock(blockDataMutex());
	// Drops only the slot's own reference; a caller still holding the pointer keeps its data
	// alive.
	keptBlockData().reset();
}

std::shared_ptr<ImageSet> PCKLoader::load(const FileSystem &fs, const UString &pckFilename,
                                          const UString &tabFilename)
{
	auto pckFile = fs.open(pckFilename);
	if (!pckFile)
	{
		LogError("Failed to open PCK file \"{0}\"", pckFilename);
		return nullptr;
	}
	auto tabFile = fs.open(tabFilename);
	if (!tabFile)
	{
		LogError("Failed to open TAB file \"{0}\"", tabFilename);
		return nullptr;
	}
	auto pck = readFileBytes(pckFile);
	auto tab = readFileBytes(tabFile);
	if (!pck || !tab)
		return nullptr;
	// The lambda refers to `fs` by reference, so the decoder must not keep it beyond this call.
	return load(pck.span(), tab.span(), [&fs]() { return getBlockData(fs); }, tabFilename);
}

namespace
{

using PackDecoder = std::function<std::shared_ptr<ImageSet>(std::span<const uint8_t>, std::span<const uint8_t>,
                                                             const UString &)>;

// Shadow and strategy-map packs open the TAB first.
std::shared_ptr<ImageSet> loadSimplePack(const FileSystem &fs, const UString &pckFilename,
                                         const UString &tabFilename, const PackDecoder &decode)
{
	// If both files are absent, the TAB is therefore the one named in the log.
	auto tabFile = fs.open(tabFilename);
	if (!tabFile)
	{
		LogWarning("Failed to open tab \"{0}\"", tabFilename);
		return nullptr;
	}
	auto pckFile = fs.open(pckFilename);
	if (!pckFile)
	{
		LogWarning("Failed to open PCK file \"{0}\"", pckFilename);
		return nullptr;
	}
	auto tab = readFileBytes(tabFile);
	auto pck = readFileBytes(pckFile);
	if (!pck || !tab)
		return nullptr;
	return decode(pck.span(), tab.span(), tabFilename);
}

} // namespace

std::shared_ptr<ImageSet> PCKLoader::loadShadow(const FileSystem &fs, const UString &pckFilename,
                                                const UString &tabFilename, unsigned shadedIdx)
{
	// The span arguments select the overload that decodes bytes, so this does not call itself
	// again.
	return loadSimplePack(fs, pckFilename, tabFilename, [shadedIdx](auto pck, auto tab, const UString &name) {
		return PCKLoader::loadShadow(pck, tab, shadedIdx, name);
	});
}

std::shared_ptr<ImageSet> PCKLoader::loadStrat(const FileSystem &fs, const UString &pckFilename,
                                               const UString &tabFilename)
{
	return loadSimplePack(fs, pckFilename, tabFilename,
	                      [](auto pck, auto tab, const UString &name) { return PCKLoader::loadStrat(pck, tab, name); });
}

} // namespace Vantorel
