#include "tools/extractors/common/strtab.h"
#include "framework/logger.h"
#include <unordered_map>
#include <string>
#include <utility>

namespace Vantorel
{

StringRunResult readStringRun(std::istream &file, int32_t start_offset, int32_t end_offset, bool makeUnique,
                              std::vector<UString> &out)
{
	if (!(end_offset > start_offset))
		return StringRunResult::BadRange;
	file.clear(file.rdstate() & ~std::ios::eofbit);
	if (start_offset >= 0)
		file.seekg(start_offset, std::ios::beg);
	else
		file.setstate(std::ios::failbit);
	if (!file)
		return StringRunResult::Unreadable;

	std::unordered_map<UString, int> seen;
	// Bytes come straight from the stream buffer (a get() per byte costs a sentry each); the end
	// of the stream sets the stream's state as get() would. The position is counted here rather
	// than asked of the stream, which costs a system call per byte on file streams.
	std::streambuf *buffer = file.rdbuf();
	constexpr int eof = std::char_traits<char>::eof();
	auto next = [&]() {
		const int c = buffer ? buffer->sbumpc() : eof;
		if (c == eof)
			file.setstate(std::ios::eofbit | std::ios::failbit);
		return c;
	};
	int64_t position = start_offset;
	bool lastWasNul = true;
	while (file && position <= end_offset)
	{
		UString text;
		int c = next();
		if (c != eof)
			position++;
		while (c != eof && c != 0 && position <= end_offset)
		{
			text += static_cast<char>(c);
			c = next();
			if (c != eof)
				position++;
		}
		lastWasNul = c == 0;
		if (makeUnique)
		{
			auto [it, first] = seen.try_emplace(text, 0);
			if (!first)
			{
				it->second++;
				text = text + " " + std::to_string(it->second);
				LogWarning("Munged string to make unique: \"{0}\"", text);
			}
		}
		out.push_back(std::move(text));
	}
	if (!lastWasNul)
		LogError("Table didn't end with NULL");
	return StringRunResult::Read;
}

StrTab::StrTab(std::istream &file, int32_t start_offset, int32_t end_offset, bool makeUnique)
{
	switch (readStringRun(file, start_offset, end_offset, makeUnique, readStrings))
	{
		case StringRunResult::BadRange:
			logAssert(__PRETTY_FUNCTION__, "end_offset > start_offset", __LINE__, __FILE__);
		case StringRunResult::Unreadable:
			logAssert(__PRETTY_FUNCTION__, "file", __LINE__, __FILE__);
		case StringRunResult::Read:
			break;
	}
}

StrTab::StrTab(std::vector<UString> strings) : readStrings(std::move(strings)) {}

UString StrTab::get(int32_t index) const
{
	if (index < 0 || static_cast<size_t>(index) >= readStrings.size())
	{
		LogError("Trying to read string table entry {0} - table size {1}", index, readStrings.size());
		return "";
	}
	return readStrings[static_cast<size_t>(index)];
}

} // namespace Vantorel
