#pragma once

#include "framework/ustring.h"

namespace Vantorel
{

// The characters that identifiers keep besides letters and digits.
inline constexpr const char *idKeptCharacters = "-";

// The canonical form of a name inside an identifier, byte for byte and of the same length:
// ASCII letters upper-cased, digits and the kept characters as they are, every other byte
// (blanks, punctuation, control bytes, any byte of 0x80 and above) '_'. Any input is valid.
UString toIdString(UString name);

} // namespace Vantorel
