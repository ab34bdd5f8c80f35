#pragma once

#include <string>

namespace Vantorel
{

// The system's string type: UTF-8 text in a std::string.
using UString = std::string;

} // namespace Vantorel
