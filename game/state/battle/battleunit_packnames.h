#pragma once

// The file names of unit image and animation packs, taken from their identifiers.

#include "framework/ustring.h"

namespace Vantorel
{

// The pack's file name: the identifier without as many leading characters as the type's prefix
// has (the prefix itself is not compared). An identifier no longer than the prefix logs "Invalid
// BattleUnitImagePack ID {0}" (or ... AnimationPack ...) and gives an empty name.
UString getImagePackNameFromID(const UString &id);
UString getAnimationPackNameFromID(const UString &id);

} // namespace Vantorel
