/*
 * Loads headerless sound files named by a three-part resource string: the RAWSOUND prefix, a file
 * path and a sample rate. The string is checked before the file is opened, and each failed check
 * logs its reason and returns null. The file's bytes become the sample data unchanged.
 */
#include "framework/fs.h"
#include "framework/logger.h"
#include "framework/resourcestring.h"
#include "framework/sampleloader_interface.h"
#include "framework/strings.h"
#include <limits>
#include <set>

namespace Vantorel
{

namespace
{

const std::set<int> allowedRawSampleRates = {11025, 22050};

class RawSampleLoader final : public SampleLoader
{
  public:
	explicit RawSampleLoader(FileSystem &fs) : fs(fs) {}

	std::shared_ptr<Sample> loadSample(UString path) override
	{
		const ResourceString fields(path);
		if (fields.size() != 3)
		{
			LogInfo("String \"{0}\" doesn't look like a rawsample - need 3 elements (got {1})", path,
			        fields.size());
			return nullptr;
		}
		if (fields[0] != "RAWSOUND")
		{
			LogInfo("String \"{0}\" doesn't look like a rawsample - no RAWSOUND prefix", path);
			return nullptr;
		}
		int rate = toInteger(fields[2]);
		if (allowedRawSampleRates.count(rate) == 0)
		{
			LogWarning("Rawsound \"{0}\" has invalid sample rate of {1}", path, rate);
			return nullptr;
		}
		auto file = fs.open(fields[1]);
		if (!file)
		{
			LogWarning("Rawsound \"{0}\" failed to open file \"{1}\"", path, fields[1]);
			return nullptr;
		}
		uint64_t size = file.size();
		// The sample count is a 32-bit field, so a larger size would be cut short in the cast
		// below.
		if (size > std::numeric_limits<uint32_t>::max())
		{
			LogWarning("Rawsound \"{0}\" is too large ({1} bytes)", path, size);
			return nullptr;
		}
		auto bytes = file.readAll();
		// An empty file may yield no buffer; it is accepted and gives a sample with a count of 0.
		if (!bytes && size > 0)
		{
			LogWarning("Rawsound \"{0}\" failed to read file \"{1}\"", path, fields[1]);
			return nullptr;
		}
		auto sample = std::make_shared<Sample>();
		sample->format = {static_cast<uint32_t>(rate), 1, AudioFormat::SampleFormat::PCM_UINT8};
		// Mono 8-bit sound takes one byte per frame, so the byte size is the count: 22050 bytes at
		// rate 22050 last one second.
		sample->sampleCount = static_cast<uint32_t>(size);
		if (size > 0)
			sample->data.assign(bytes.get(), bytes.get() + size);
		return sample;
	}

  private:
	FileSystem &fs;
};

class RawSampleLoaderFactory final : public SampleLoaderFactory
{
  public:
	std::unique_ptr<SampleLoader> create(FileSystem &fs) override
	{
		return std::make_unique<RawSampleLoader>(fs);
	}
};

} // namespace

std::unique_ptr<SampleLoaderFactory> getRawSampleLoaderFactory()
{
	return std::make_unique<RawSampleLoaderFactory>();
}

} // namespace Vantorel
