/*
 * Gathers error texts into one box at a time and fits text to the width of that box. add() keeps
 * the first text and counts the rest, take() hands out the joined text and empties the burst, and
 * closed() starts the quiet time during which take() gives nothing. The wrapping is separate from
 * the burst and counts code points, not bytes.
 */
#include "framework/error_burst.h"
#include "framework/format.h"
#include "framework/strings.h"
#include <algorithm>

namespace Vantorel
{

void ErrorBurst::add(UString text)
{
	if (!first)
		first = std::move(text);
	else
		more++;
}

std::optional<UString> ErrorBurst::take(Clock::time_point now)
{
	if (!first)
		return std::nullopt;
	// The records stay waiting, so a later call still shows them.
	if (lastClosed && now - *lastClosed < quietTime)
		return std::nullopt;
	UString text = std::move(*first);
	if (more > 0)
		text += format("\n\nand {0} more", more);
	first.reset();
	more = 0;
	return text;
}

void ErrorBurst::closed(Clock::time_point when) { lastClosed = when; }

namespace
{

// One line of no line break, broken to the limit.
void wrapLine(const U32String &line, size_t columns, U32String &out)
{
	size_t start = 0;
	while (line.size() - start > columns)
	{
		const size_t limit = start + columns;
		size_t next = 0;
		size_t end = 0;
		// Starts at the limit itself, since a blank found there is dropped: with 5 columns "hello
		// world" breaks at index 5 into "hello" and "world".
		for (size_t at = limit; at > start; at--)
		{
			if (line[at] == U' ')
			{
				end = at;
				next = at + 1;
				break;
			}
		}
		if (next == 0)
		{
			// A comma stays on its line, so it has to lie before the limit.
			for (size_t at = limit - 1; at > start; at--)
			{
				if (line[at] == U',')
				{
					end = at + 1;
					next = at + 1;
					break;
				}
			}
		}
		if (next == 0)
		{
			end = limit;
			next = limit;
		}
		out.append(line, start, end - start);
		out += U'\n';
		start = next;
		// No line starts with the blank after a comma.
		while (start < line.size() && line[start] == U' ')
			start++;
	}
	out.append(line, start, line.size() - start);
}

} // namespace

UString wrapToColumns(const UString &text, int columns)
{
	// With 0 columns wrapLine() would never move forward on a line that has text.
	const size_t limit = static_cast<size_t>(std::max(columns, 1));
	const U32String all = toU32String(text);
	U32String out;
	size_t start = 0;
	while (true)
	{
		const size_t end = all.find(U'\n', start);
		wrapLine(all.substr(start, end == U32String::npos ? U32String::npos : end - start), limit, out);
		if (end == U32String::npos)
			break;
		out += U'\n';
		start = end + 1;
	}
	return toUtf8String(out);
}

int errorBoxColumns(int windowWidth) { return std::clamp(windowWidth / 16, 40, 100); }

} // namespace Vantorel
