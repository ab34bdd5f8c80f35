#pragma once

#include "framework/logger.h"
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel::TestSupport
{

// Records every log record while it lives (and passes none on), then restores
// the log function that was current before.
class LogCapture
{
  public:
	struct Record
	{
		LogLevel level;
		std::string prefix;
		std::string text;
	};

	LogCapture();
	~LogCapture();
	LogCapture(const LogCapture &) = delete;
	LogCapture &operator=(const LogCapture &) = delete;

	std::vector<Record> records() const;
	// True when some record of this level contains the text.
	bool contains(LogLevel level, const std::string &text) const;
	bool containsText(const std::string &text) const;
	size_t count(LogLevel level) const;
	// True when records of these levels containing these texts came in this order, with
	// any other records between them.
	bool containsInOrder(const std::vector<std::pair<LogLevel, std::string>> &expected) const;
	void clear();

  private:
	LogFunction previous;
	mutable std::mutex mutex;
	std::vector<Record> captured;
};

} // namespace Vantorel::TestSupport
