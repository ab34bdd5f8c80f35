#pragma once

#include "framework/sample.h"
#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class FileSystem;

class SampleLoader
{
  public:
	virtual ~SampleLoader() = default;
	// The sample a resource string names, or empty (also for strings of another form).
	virtual std::shared_ptr<Sample> loadSample(UString path) = 0;
};

class SampleLoaderFactory
{
  public:
	// The loader keeps the file system, which must outlive it, and opens its files through it.
	virtual std::unique_ptr<SampleLoader> create(FileSystem &fs) = 0;
	virtual ~SampleLoaderFactory() = default;
};

// "RAWSOUND:file:rate": headerless 8-bit mono sounds.
std::unique_ptr<SampleLoaderFactory> getRawSampleLoaderFactory();
// "WAV:file": mono WAV files, 8-bit unsigned or 16-bit signed.
std::unique_ptr<SampleLoaderFactory> getWavSampleLoaderFactory();

} // namespace Vantorel
