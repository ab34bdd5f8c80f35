/*
 * Installs a log function that appends each record to a vector, and answers questions about that
 * vector by case-sensitive substring search. One mutex guards the vector, so records may arrive
 * from other threads while a test asks. Nested captures must end in reverse order of creation,
 * since each puts back the function it found.
 */
#include "support/logcapture.h"

namespace Vantorel::TestSupport
{

LogCapture::LogCapture() : previous(getLogFunction())
{
	setLogFunction([this](LogLevel level, UString prefix, const UString &text) {
		std::lock_guard<std::mutex> lock(mutex);
		captured.push_back({level, std::move(prefix), text});
	});
}

LogCapture::~LogCapture() { setLogFunction(previous); }

std::vector<LogCapture::Record> LogCapture::records() const
{
	std::lock_guard<std::mutex> lock(mutex);
	return captured;
}

bool LogCapture::contains(LogLevel level, const std::string &text) const
{
	std::lock_guard<std::mutex> lock(mutex);
	for (auto &r : captured)
		if (r.level == level && r.text.find(text) != std::string::npos)
			return true;
	return false;
}

bool LogCapture::containsText(const std::string &text) const
{
	std::lock_guard<std::mutex> lock(mutex);
	for (auto &r : captured)
		if (r.text.find(text) != std::string::npos)
			return true;
	return false;
}

size_t LogCapture::count(LogLevel level) const
{
	std::lock_guard<std::mutex> lock(mutex);
	size_t n = 0;
	for (auto &r : captured)
		if (r.level == level)
			n++;
	return n;
}

bool LogCapture::containsInOrder(const std::vector<std::pair<LogLevel, std::string>> &expected) const
{
	std::lock_guard<std::mutex> lock(mutex);
	// Each record can satisfy at most one expected entry, so two equal entries need two records.
	// An empty list matches at once.
	auto next = expected.begin();
	for (auto &r : captured)
		if (next != expected.end() && r.level == next->first && r.text.find(next->second) != std::string::npos)
			++next;
	return next == expected.end();
}

void LogCapture::clear()
{
	std::lock_guard<std::mutex> lock(mutex);
	captured.clear();
}

} // namespace Vantorel::TestSupport
