#pragma once

#include "framework/ustring.h"
#include <fmt/format.h>
#include <utility>

namespace Vantorel
{

// "{0}"-style message formatting, checked at compile time.
template <typename... Args> UString format(fmt::format_string<Args...> fmtString, Args &&...args)
{
	return fmt::format(fmtString, std::forward<Args>(args)...);
}

// The same for a format text known only at run time (a translated message).
// A malformed format text gives the text itself rather than throwing.
template <typename... Args> UString formatRuntime(const UString &fmtString, Args &&...args)
{
	try
	{
		return fmt::format(fmt::runtime(fmtString), std::forward<Args>(args)...);
	}
	catch (const fmt::format_error &)
	{
		return fmtString;
	}
}

} // namespace Vantorel
