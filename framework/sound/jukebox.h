#pragma once

#include "framework/sound.h"
#include <cstdint>
#include <memory>

namespace Vantorel
{

class Data;
class SoundBackend;

// A jukebox that loads tracks and playlists through `data` and plays through `backend`;
// both must outlive it. Its shuffle generator starts from `seed` as if that were the time.
std::unique_ptr<JukeBox> createJukebox(Data &data, SoundBackend &backend, uint64_t seed);
// The same over a backend that may be missing (logged): such a jukebox plays nothing.
std::unique_ptr<JukeBox> createJukebox(Data &data, SoundBackend *backend, uint64_t seed);

} // namespace Vantorel
