#pragma once

#include "framework/sample.h"
#include "framework/ustring.h"
#include <istream>
#include <memory>

namespace Vantorel
{

// An Ogg Vorbis track decoded from `stream`, which it keeps; `name` is the track's name
// and resource string. Empty, with one log line, when the stream is no playable Vorbis.
std::shared_ptr<MusicTrack> openVorbisTrack(const UString &name, std::unique_ptr<std::istream> stream);

} // namespace Vantorel
