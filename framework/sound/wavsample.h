#pragma once

#include "framework/sound.h"
#include "framework/ustring.h"
#include <SDL_rwops.h>
#include <memory>

namespace Vantorel
{

// Reads a mono WAV (8-bit unsigned or 16-bit signed little-endian) from `source`, which
// it closes; `where` names the file in the log. Empty, with one warning, on any failure.
std::shared_ptr<Sample> readWavSample(SDL_RWops *source, const UString &where);

} // namespace Vantorel
