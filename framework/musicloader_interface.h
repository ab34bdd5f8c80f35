#pragma once

#include "framework/sample.h"
#include "framework/ustring.h"
#include <memory>

namespace Vantorel
{

class FileSystem;

class MusicLoader
{
  public:
	virtual ~MusicLoader() = default;
	// The track a resource string names, or empty (also for strings of another form).
	virtual std::shared_ptr<MusicTrack> loadMusic(UString path) = 0;
};

class MusicLoaderFactory
{
  public:
	// The loader keeps the file system, which must outlive it, and opens its files through it.
	virtual std::unique_ptr<MusicLoader> create(FileSystem &fs) = 0;
	virtual ~MusicLoaderFactory() = default;
};

// "rawmusic:file:offset:length": 16-bit stereo 22050 Hz stretches of a raw file.
std::unique_ptr<MusicLoaderFactory> getRawMusicLoaderFactory();
// "ogg:file": Ogg Vorbis files.
std::unique_ptr<MusicLoaderFactory> getVorbisMusicLoaderFactory();

} // namespace Vantorel
